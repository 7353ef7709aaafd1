// SVG export of exact pieces: curves of degree 1 to 3 without rational weights as path
// segments that are the curve itself (to the file's four decimals, far below a pixel at
// 1200 dpi), the old polyline within a pixel of them, and polylines for everything else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "analysis/conversion.h"
#include "output/drawingpicture.h"
#include "output/svgwriter.h"
#include "support/tempdir.h"

namespace lom {
namespace {

PointList3 Points(std::initializer_list<Vector3> xyw) {
    PointList3 l(static_cast<int>(xyw.size()), RgbColor(Black), 0.025);
    int i = 0;
    for (const Vector3& p : xyw) l.At(i++) = Vector3(p.z, p.z * p.x, p.z * p.y);
    return l;
}

CurveSettings Of(CurveKind kind, int order = 4, CurveShape shape = CurveShape::BeginToEnd) {
    return CurveSettings{kind,  401,  Parametrization::Uniform, order,
                         shape, true, RgbColor(Blue),           0.05};
}

std::vector<Curve> Drawing() {
    std::vector<Curve> curves;
    curves.emplace_back(Points({{-8, 0, 1}, {-7, 3, 1}, {-4, 2, 1}, {-3, -2, 1}, {-1, 1, 1}}),
                        Of(CurveKind::BSpline, 4, CurveShape::Closed));
    DoubleArray u(9);
    u.data = {0, 0, 0, 1, 1, 1, 2.5, 2.5, 2.5};
    curves.emplace_back(Points({{0, 0, 1}, {1, 3, 1}, {2, 0, 1}, {3, 1, 1}, {4, 3, 1}, {5, 1, 1}}),
                        u, Of(CurveKind::Nurbs, 3));                             // Q, a jump
    curves.emplace_back(Points({{6, 0, 1}, {8, 2, 1}}), Of(CurveKind::Bezier));  // L
    curves.emplace_back(Points({{0, -5, 1}, {2, -2, 1}, {4, -5, 1}}), Of(CurveKind::Interpolation));
    // Rational, and of degree 4: polylines.
    curves.emplace_back(Points({{6, -5, 1}, {7, -2, 3}, {9, -5, 1}}), Of(CurveKind::Bezier));
    curves.emplace_back(Points({{-8, -6, 1}, {-7, -3, 1}, {-5, -7, 1}, {-4, -3, 1}, {-2, -6, 1}}),
                        Of(CurveKind::Bezier));
    return curves;
}

struct Segment {
    std::vector<Vector2> points;  // the start point, then the segment's own
};

// Every segment of every <path> in the file, in order.
std::vector<std::vector<Segment>> Paths(const std::string& svg) {
    std::vector<std::vector<Segment>> out;
    const std::regex path("<path d=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator();
         ++it) {
        std::istringstream d((*it)[1].str());
        std::vector<Segment> segments;
        Vector2 at;
        std::string token;
        char command = 0;
        std::vector<Vector2> points;
        const auto finish = [&] {
            if (command == 'M' && !points.empty()) at = points.back();
            if (command != 'M' && command != 0) {
                Segment s{{at}};
                s.points.insert(s.points.end(), points.begin(), points.end());
                segments.push_back(s);
                at = points.back();
            }
            points.clear();
        };
        while (d >> token) {
            if (std::isalpha(static_cast<unsigned char>(token[0]))) {
                finish();
                command = token[0];
                token = token.substr(1);
                if (token.empty()) continue;
            }
            const std::size_t comma = token.find(',');
            points.emplace_back(std::stod(token.substr(0, comma)),
                                -std::stod(token.substr(comma + 1)));
        }
        finish();
        out.push_back(segments);
    }
    return out;
}

Vector2 BezierAt(std::vector<Vector2> q, double s) {
    for (std::size_t l = 1; l < q.size(); ++l) {
        for (std::size_t i = 0; i + l < q.size(); ++i) q[i] = (1.0 - s) * q[i] + s * q[i + 1];
    }
    return q[0];
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(SvgExactPieces, PolynomialCurvesOfDegreeUpToThreeArePathSegmentsThroughTheCurve) {
    const std::vector<Curve> curves = Drawing();
    for (const CurveSamples mode : {CurveSamples::Shared, CurveSamples::Streamed}) {
        DisplayList list;
        AddDrawing(list, curves, mode);
        const std::string svg = SvgDocument(list, SvgWindow(), curves);
        const std::vector<std::vector<Segment>> paths = Paths(svg);
        // The B-spline (C), the NURBS curve with its jump (Q), the line (L), the parabola (Q).
        ASSERT_EQ(paths.size(), 4u);
        EXPECT_EQ(Count(svg, " C"), 5);
        EXPECT_EQ(Count(svg, " Q"), 3);
        EXPECT_EQ(Count(svg, " L"), 1);
        EXPECT_EQ(Count(svg, "M"), 5);
        // Without the curves, every curve is a polyline as before.
        const std::string plain = SvgDocument(list);
        EXPECT_EQ(Count(plain, "<path"), 0);
        EXPECT_EQ(Count(plain, "<polyline"), Count(svg, "<polyline") + 4);

        // The list is drawn newest first: the last curve's path comes first.
        const std::size_t exact[] = {3, 2, 1, 0};
        for (std::size_t p = 0; p < paths.size(); ++p) {
            const Curve& c = curves[exact[p]];
            const PiecesResult pieces = ToBezierPieces(c);
            ASSERT_TRUE(pieces.ok);
            ASSERT_EQ(paths[p].size(), pieces.pieces.size());
            std::vector<Vector2> samples;
            SampleCurve(c, samples);
            for (std::size_t j = 0; j < paths[p].size(); ++j) {
                const BezierPiece& piece = pieces.pieces[j];
                for (int i = 0; i <= 64; ++i) {
                    const double s = i / 64.0;
                    const double t = piece.tStart + s * (piece.tEnd - piece.tStart);
                    const double inside = i == 64 ? std::nextafter(t, piece.tStart) : t;
                    const Vector2 drawn = BezierAt(paths[p][j].points, s);
                    // The curve itself, to the four decimals the file keeps.
                    EXPECT_LT((drawn - c.PointAt(inside)).Length(), 2e-4) << "curve " << exact[p];
                    // The polyline drawn before lies within a pixel at 1200 dpi, but for the
                    // sample steps on either side of a jump, which it bridged with a line.
                    const double step = (c.tEnd - c.tStart) / (c.sampleCount - 1);
                    const bool jumpsAfter =
                        j + 1 < paths[p].size() &&
                        !(paths[p][j].points.back() == paths[p][j + 1].points.front());
                    const bool jumpsBefore =
                        j > 0 && !(paths[p][j - 1].points.back() == paths[p][j].points.front());
                    if ((jumpsAfter && t > piece.tEnd - step) ||
                        (jumpsBefore && t < piece.tStart + step)) {
                        continue;
                    }
                    double nearest = 1e9;
                    for (std::size_t k = 0; k + 1 < samples.size(); ++k) {
                        const Vector2 a = samples[k], b = samples[k + 1], ab = b - a;
                        const double len2 = ab.x * ab.x + ab.y * ab.y;
                        const double f =
                            len2 > 0
                                ? std::clamp(((drawn - a).x * ab.x + (drawn - a).y * ab.y) / len2,
                                             0.0, 1.0)
                                : 0.0;
                        nearest = std::min(nearest, (a + f * ab - drawn).Length());
                    }
                    EXPECT_LT(nearest, 2.54 / 1200) << "curve " << exact[p];
                }
            }
        }
    }
    // rsvg-convert draws it.
    test::TempDir dir;
    const std::string path = dir.File("exact.svg");
    DisplayList list;
    AddDrawing(list, curves);
    ASSERT_TRUE(WriteSvg(list, path, SvgWindow(), {}, {}, curves).ok);
    const std::string cmd = "rsvg-convert -f png -o " + test::ShellQuote(path + ".png") + " " +
                            test::ShellQuote(path) + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(SvgExactPieces, ACurveReachingFarBeyondTheSheetStaysAPolyline) {
    const std::vector<Curve> curves = {
        Curve(Points({{0, 0, 1}, {500, 3, 1}, {2, 0, 1}}), Of(CurveKind::Bezier))};
    DisplayList list;
    AddDrawing(list, curves);
    const std::string svg = SvgDocument(list, SvgWindow(), curves);
    EXPECT_EQ(Count(svg, "<path"), 0);
    EXPECT_GE(Count(svg, "<polyline"), 1);
}

}  // namespace
}  // namespace lom
