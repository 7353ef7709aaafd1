// The parts of the SVG import that need no document: the shared arc routine (from ends and
// bulge, without a centre), SVG's arcs, and the value grammars.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interchange/arcpieces.h"
#include "interchange/svgcss.h"
#include "interchange/svggeometry.h"
#include "interchange/svgvalues.h"

namespace lom {
namespace {

Vector2 PieceAt(const ArcPiece& q, double t) {
    const double b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t), b2 = t * t;
    const Vector3 h = b0 * q[0] + b1 * q[1] + b2 * q[2];
    return h.FromHomogeneous();
}

// From 1e-17 to 1e17: below 1e-9 no arc (a straight segment); above, pieces of at most a
// quarter turn, joined, ending on the vertices exactly, whose middle rises bulge * chord / 2
// above the chord's middle (the arc's sagitta) and which stay on one circle.
TEST(ArcPiecesTest, BulgesFromNoiseToNearlyFullCircles) {
    const Vector2 a(1, 2), b(4, 6);  // a chord of 5
    const Vector2 chord = b - a, left(-chord.y, chord.x);
    for (int e = -17; e <= 17; ++e) {
        for (const double sign : {1.0, -1.0}) {
            const double bulge = sign * std::pow(10.0, e);
            const std::vector<ArcPiece> pieces = BulgeArcPieces(a, b, bulge);
            if (std::fabs(bulge) < kStraightBulge) {
                EXPECT_TRUE(pieces.empty()) << bulge;
                continue;
            }
            ASSERT_FALSE(pieces.empty()) << bulge;
            const double angle = 4 * std::atan(bulge);
            const auto n = static_cast<double>(pieces.size());
            EXPECT_LE(std::fabs(angle) / n, std::numbers::pi / 2 * (1 + 1e-9)) << bulge;
            // The fewest such pieces.
            EXPECT_TRUE(n == 1 || std::fabs(angle) / (n - 1) > std::numbers::pi / 2) << bulge;
            EXPECT_EQ(pieces.front()[0].FromHomogeneous(), a);
            EXPECT_EQ(pieces.back()[2].FromHomogeneous(), b);
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                EXPECT_NEAR(pieces[i][1].x, std::cos(angle / n / 2), 1e-12) << bulge;
                if (i > 0) {
                    EXPECT_EQ(pieces[i][0], pieces[i - 1][2]) << bulge;
                }
            }
            // The arc's middle.
            const std::size_t k = pieces.size() / 2;
            const Vector2 top =
                pieces.size() % 2 == 1 ? PieceAt(pieces[k], 0.5) : pieces[k][0].FromHomogeneous();
            const Vector2 want = 0.5 * (a + b) - (bulge / 2) * left;
            const double scale = std::max(5.0, std::fabs(bulge) * 5);
            EXPECT_NEAR(top.x, want.x, 1e-12 * scale) << bulge;
            EXPECT_NEAR(top.y, want.y, 1e-12 * scale) << bulge;
            // Where the centre is not too far to compute, every sample is on the circle: the
            // centre lies on the chord's normal through its middle, (1 - b^2) / (4 b) chords
            // to the left.
            if (std::fabs(bulge) >= 1e-3 && std::fabs(bulge) <= 1e3) {
                const Vector2 c = 0.5 * (a + b) + ((1 - bulge * bulge) / (4 * bulge)) * left;
                const double r = (a - c).Length();
                for (const ArcPiece& q : pieces) {
                    for (int s = 0; s <= 8; ++s) {
                        EXPECT_NEAR((PieceAt(q, s / 8.0) - c).Length(), r, 1e-12 * r) << bulge;
                    }
                }
            }
        }
    }
}

// An arc of bulge 1e-8 over a chord of a kilometre stays within 5e-6 of it: built from its
// ends it has no far centre to lose precision on.
TEST(ArcPiecesTest, ANearlyStraightArcHugsItsChord) {
    const Vector2 a(0, 0), b(1e5, 0);
    const std::vector<ArcPiece> pieces = BulgeArcPieces(a, b, 1e-8);
    ASSERT_EQ(pieces.size(), 1u);
    for (int s = 0; s <= 16; ++s) {
        const Vector2 p = PieceAt(pieces[0], s / 16.0);
        EXPECT_LE(std::fabs(p.y), 1e-8 * 1e5 / 2 * (1 + 1e-9));
        EXPECT_LE(p.y, 0.0);  // a positive bulge turns left: the arc lies to the right
    }
}

TEST(SvgArcTest, RadiiAnyWayTooSmallGrowToAHalfCircle) {
    for (const double r : {0.5, 1e-100, 1e-160, 1e-300, 5e-324}) {
        svg::Outline out;
        out.MoveTo({0, 0});
        out.ArcTo(r, r, 0, false, true, {2, 0});
        ASSERT_EQ(out.Pieces().size(), 2u) << r;
        // Through (1, -1) with y down and a positive sweep: the half circle above.
        const Vector3 mid = out.Pieces()[0].points[2];
        EXPECT_NEAR(mid.FromHomogeneous().x, 1.0, 1e-12) << r;
        EXPECT_NEAR(mid.FromHomogeneous().y, -1.0, 1e-12) << r;
    }
}

TEST(SvgValuesTest, NumbersLengthsAndLists) {
    EXPECT_EQ(svg::ParseNumber("12."), 12.0);
    EXPECT_EQ(svg::ParseNumber(" -.5e1 "), -5.0);
    EXPECT_EQ(svg::ParseNumber("+3"), 3.0);
    EXPECT_EQ(svg::ParseNumber("1e999"), std::nullopt);
    EXPECT_EQ(svg::ParseNumber("nan"), std::nullopt);
    EXPECT_EQ(svg::ParseNumber("0x10"), std::nullopt);
    EXPECT_EQ(svg::ParseNumber("."), std::nullopt);
    const auto em = svg::ParseLength("2em");  // the exponent needs digits
    ASSERT_TRUE(em);
    EXPECT_EQ(em->value, 2.0);
    EXPECT_EQ(em->unit, svg::Unit::Em);
    EXPECT_EQ(svg::ParseLength(" 10MM ")->unit, svg::Unit::Mm);
    EXPECT_EQ(svg::ParseLength("10 cm"), std::nullopt);
    const svg::NumberList list = svg::ParseNumberList("1-2.5.5,3e1 ,4");
    EXPECT_TRUE(list.complete);
    EXPECT_EQ(list.numbers, (std::vector<double>{1, -2.5, 0.5, 30, 4}));
    EXPECT_FALSE(svg::ParseNumberList("1,,2").complete);
}

TEST(SvgValuesTest, TransformLists) {
    const auto m = svg::ParseTransform("translate(10-5)rotate(90,1,1)scale(2-3)");
    ASSERT_TRUE(m);
    // (1, 0) -> scale -> (2, 0) -> rotate about (1, 1) -> (2, 2) -> translate -> (12, -3).
    const Vector2 p = m->Map({1, 1, 0}).FromHomogeneous();
    EXPECT_NEAR(p.x, 12, 1e-12);
    EXPECT_NEAR(p.y, -3, 1e-12);
    for (const char* bad : {"rotate(1", "scale()", "matrix(1 2 3)", "frob(1)", "scale(1) x"}) {
        EXPECT_EQ(svg::ParseTransform(bad), std::nullopt) << bad;
    }
}

TEST(SvgCssTest, DeclarationsAndSelectors) {
    const std::vector<svg::Declaration> d = svg::ParseDeclarations(
        " Stroke : red ; fill:url(data:x;y) ; stroke-width:2 ! IMPORTANT;;junk");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].property, "stroke");
    EXPECT_EQ(d[0].value, "red");
    EXPECT_EQ(d[1].value, "url(data:x;y)");
    EXPECT_TRUE(d[2].important);
    EXPECT_EQ(d[2].value, "2");

    svg::StyleSheet sheet;
    sheet.Add(
        "svg g > path.a { stroke: red } g path { fill: blue } .b, #i { color: green }"
        " a + b { x: y } p[x] { x: y }");
    EXPECT_EQ(sheet.Unsupported(), 2u);
    const svg::StyledElement root{"svg", "", "", nullptr};
    const svg::StyledElement g{"g", "", "", &root};
    const svg::StyledElement a{"a", "", "", &g};
    const svg::StyledElement direct{"path", "i", "x a", &g};
    const svg::StyledElement deeper{"path", "", "a b", &a};
    const auto properties = [&](const svg::StyledElement& e) {
        std::string s;
        for (const svg::Declaration* x : sheet.Matching(e)) s += x->property + " ";
        return s;
    };
    // By specificity: "g path" (0,0,2), "svg g > path.a" (0,1,3), "#i" (1,0,0).
    EXPECT_EQ(properties(direct), "fill stroke color ");
    EXPECT_EQ(properties(deeper), "fill color ");
    EXPECT_EQ(properties(g), "");
}

}  // namespace
}  // namespace lom
