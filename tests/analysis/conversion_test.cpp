// Exact conversions into rational Bezier curves.
#include "analysis/conversion.h"

#include <random>

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/continuity.h"
#include "analysis_fixtures.h"

namespace lom {
namespace {

using test::Close;
using test::Describe;

// Checks the exact conversions to Bezier form by sampling each result against the curve it came
// from. ToBezierPieces is run on random curves for each kind and shape, then on fixed curves with
// known piece counts and on curves it must refuse. SplitBezier and ElevateBezier get the same
// treatment on random Bezier curves. Pieces and halves have their own parameter from 0 to 1, so
// each comparison first maps it back to the original range. Refusals are pinned down to the exact
// error text, so rewording a message means changing these tests.
class PiecesTest : public ::testing::TestWithParam<test::KindShape> {};

// Every piece samples like the original at the mapped parameters, and the pieces cover the
// range in order.
TEST_P(PiecesTest, PiecesReproduceTheCurve) {
    const auto [kind, shape] = GetParam();
    std::mt19937 rng(1000 + 10 * static_cast<int>(kind) + static_cast<int>(shape));
    for (int trial = 0; trial < 40; ++trial) {
        Curve curve = test::RandomCurve(rng, kind, shape);
        // Colour and width get recognisable values so that the checks below can tell whether each
        // piece inherits them.
        curve.color = RgbColor(10, 20, 30);
        curve.lineWidth = 0.07;
        const PiecesResult r = ToBezierPieces(curve);
        ASSERT_TRUE(r.ok) << r.error << " " << Describe(curve);
        ASSERT_FALSE(r.pieces.empty());
        // The borders are compared exactly, here and between neighbours below, so the pieces leave
        // neither gap nor overlap in the parameter range.
        EXPECT_EQ(r.pieces.front().tStart, curve.tStart) << Describe(curve);
        EXPECT_EQ(r.pieces.back().tEnd, curve.tEnd) << Describe(curve);
        // The pieces share out the curve's samples.
        int samples = 0;
        for (const BezierPiece& piece : r.pieces) samples += piece.curve.sampleCount;
        // Sharing may round up but must not lose samples, with at most two extra per piece: 100
        // samples over 3 pieces may total 100 to 106.
        EXPECT_GE(samples, curve.sampleCount) << Describe(curve);
        EXPECT_LE(samples, curve.sampleCount + 2 * static_cast<int>(r.pieces.size()))
            << Describe(curve);
        for (std::size_t p = 0; p < r.pieces.size(); ++p) {
            const BezierPiece& piece = r.pieces[p];
            if (p > 0) {
                EXPECT_EQ(piece.tStart, r.pieces[p - 1].tEnd);
            }
            EXPECT_EQ(piece.curve.kind, CurveKind::Bezier);
            EXPECT_EQ(piece.curve.color, curve.color);
            EXPECT_EQ(piece.curve.lineWidth, curve.lineWidth);
            // A B-spline of order 1 jumps at its knots, and a NURBS curve at a knot of
            // full multiplicity, where it takes the next span's value.
            const bool jumps =
                p + 1 < r.pieces.size() &&
                ((kind == CurveKind::BSpline && curve.order <= 1) ||
                 (kind == CurveKind::Nurbs &&
                  std::count(curve.knotVector.data.begin(), curve.knotVector.data.end(),
                             piece.tEnd) >= curve.order));
            // At a jump the original already takes the next span's value at tEnd, while the piece
            // ends on its own, so s = 1 is left out and the last sample is 15/16. The final piece
            // has no successor and is checked up to its end.
            for (int i = 0; i <= (jumps ? 15 : 16); ++i) {
                const double s = i / 16.0;
                // Linear map from the piece's own parameter to the curve's: for a piece from 2 to
                // 4, s = 0.25 is compared at t = 2.5.
                const double t = piece.tStart + s * (piece.tEnd - piece.tStart);
                ASSERT_TRUE(Close(piece.curve.PointAt(s), curve.PointAt(t), 1e-12))
                    << Describe(curve) << ", piece " << p << " of " << r.pieces.size()
                    << ", s = " << s;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, PiecesTest, ::testing::ValuesIn(test::AllKindsAndShapes()),
                         [](const auto& row) {
                             return "Kind" + std::to_string(static_cast<int>(row.param.kind)) +
                                    "Shape" + std::to_string(static_cast<int>(row.param.shape));
                         });

// The number and degree of the pieces follow the kind's structure.
TEST(PiecesTest, OnePiecePerSpanOfTheKindsDegree) {
    const PointList3 six = test::Homogeneous({{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}, {5, 1}});
    struct Case {
        const char* name;
        Curve curve;
        std::size_t pieces;
        // Control points in each single piece, which is the piece's degree plus one.
        int controlPoints;
    };
    // The expected numbers follow from six points. Interpolation is one polynomial of degree 5,
    // hence 6 control points. The clamped spline of order 4 has 6 - 4 + 1 = 3 spans with 4 points
    // each, and the closed one has a span per point. In both Roeschel cases a piece has twice the
    // order in control points. The Hermite curve has 2 + 3 = 5 data vectors, so degree 4 and 5
    // points.
    const Case cases[] = {
        {"interpolation", test::Controlled(six, CurveKind::Interpolation), 1, 6},
        {"B-spline clamped", test::Controlled(six, CurveKind::BSpline, 4, CurveShape::BeginToEnd),
         3, 4},
        {"B-spline closed", test::Controlled(six, CurveKind::BSpline, 3, CurveShape::Closed), 6, 3},
        {"Roeschel ordinary", test::Controlled(six, CurveKind::Roeschel, 2, CurveShape::Ordinary),
         3, 4},
        {"Roeschel closed", test::Controlled(six, CurveKind::Roeschel, 3, CurveShape::Closed), 6,
         6},
        {"Taylor", test::TaylorOf(0, {{0, 0}, {1, 0}, {0, 1}}), 1, 3},
        {"Hermite", test::HermiteOf({{0, 0}, {1, 0}, {2, 1}, {3, 0}, {0, 1}}, {0, 1}, {2, 3}), 1,
         5},
    };
    for (const Case& c : cases) {
        const PiecesResult r = ToBezierPieces(c.curve);
        ASSERT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.pieces.size(), c.pieces) << c.name;
        for (const BezierPiece& p : r.pieces) {
            EXPECT_EQ(p.curve.controlPoints.count, c.controlPoints) << c.name;
        }
    }
}

TEST(PiecesTest, CurvesWithoutAnExactFormAreRefusedAndKept) {
    struct Case {
        const char* name;
        Curve curve;
        const char* error;
    };
    // The overflow case needs 1.5e308 + 1.5e308 = 3e308, above the largest double of about
    // 1.8e308. The message on close nodes counts from 0: nodes 1 and 2 are the values 1 and 1 +
    // 1e-8.
    const Case cases[] = {
        // Point and derivative near the largest double: the end point of the Bezier form is
        // their sum, which overflows, while the curve itself is drawn clipped.
        {"overflow", test::TaylorOf(0, {{1.5e308, 0}, {1.5e308, 0}}),
         "the Bezier control points would be too large for a drawing"},
        // Nodes the Hermite kernel cannot tell apart.
        {"close nodes", test::HermiteOf({{0, 0}, {1, 1}, {2, 0}}, {0, 1, 1 + 1e-8}, {1, 1, 1}),
         "the nodes 1 and 2 are too close for a Bezier form"},
    };
    for (const Case& c : cases) {
        // The conversion gets a copy, and the table entry serves as the reference that shows a
        // refused curve is left unchanged.
        Curve curve = c.curve;
        const PiecesResult r = ToBezierPieces(curve);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.pieces.empty()) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(curve.groupPoints.points, c.curve.groupPoints.points) << c.name;
        EXPECT_EQ(curve.controlPoints.points, c.curve.controlPoints.points) << c.name;
    }
}

TEST(SplitTest, HalvesFollowTheCurveAndMeetWithG2) {
    std::mt19937 rng(77);
    // Keeps the cut away from 0 and 1, which SplitBezier refuses, so each trial has to succeed.
    std::uniform_real_distribution<double> at(0.05, 0.95);
    for (int trial = 0; trial < 40; ++trial) {
        const Curve curve = test::RandomCurve(rng, CurveKind::Bezier, CurveShape::BeginToEnd);
        const double t = at(rng);
        const SplitResult r = SplitBezier(curve, t);
        ASSERT_TRUE(r.ok) << r.error;
        // A split keeps the degree, so both halves have as many control points as the original.
        EXPECT_EQ(r.first.controlPoints.count, curve.controlPoints.count);
        EXPECT_EQ(r.second.controlPoints.count, curve.controlPoints.count);
        for (int i = 0; i <= 16; ++i) {
            const double s = i / 16.0;
            // The first half covers 0 to t and the second t to 1. For t = 0.4 and s = 0.5 they are
            // compared with the original at 0.2 and 0.7.
            ASSERT_TRUE(Close(r.first.PointAt(s), curve.PointAt(s * t), 1e-12)) << trial;
            ASSERT_TRUE(Close(r.second.PointAt(s), curve.PointAt(t + s * (1 - t)), 1e-12)) << trial;
        }
        const JoinReport join = AnalyzeJoin(r.first, CurveEnd::End, r.second, CurveEnd::Start);
        // Straight or degenerate random curves cannot show more than they have.
        if (curve.controlPoints.count >= 3) {
            EXPECT_EQ(join.continuity, Continuity::G2) << trial;
        }
    }
}

TEST(SplitTest, RefusesOtherKindsAndParametersOutsideTheCurve) {
    const Curve bezier = test::QuarterCircle(1);
    const Curve spline =
        test::Controlled(test::Homogeneous({{0, 0}, {1, 1}, {2, 0}}), CurveKind::BSpline, 3);
    struct Case {
        const Curve* curve;
        double t;
        const char* error;
    };
    // The bounds themselves are refused, since a cut there would shrink one half to a point. NaN
    // has its own case because every ordered comparison with it is false, so a test for t <= 0 or
    // t >= 1 alone would let it through.
    const Case cases[] = {
        {&spline, 0.5, "only a Bezier curve can be split"},
        {&bezier, 0.0, "the split parameter must lie strictly between 0 and 1"},
        {&bezier, 1.0, "the split parameter must lie strictly between 0 and 1"},
        {&bezier, std::nan(""), "the split parameter must lie strictly between 0 and 1"},
    };
    for (const Case& c : cases) {
        const SplitResult r = SplitBezier(*c.curve, c.t);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(ElevateTest, KeepsEverySample) {
    std::mt19937 rng(78);
    for (int trial = 0; trial < 40; ++trial) {
        const Curve curve = test::RandomCurve(rng, CurveKind::Bezier, CurveShape::BeginToEnd);
        const CurveResult once = ElevateBezier(curve);
        ASSERT_TRUE(once.ok) << once.error;
        // Raising the result again shows that the output is itself valid input. Each step adds one
        // control point, hence the + 2 below.
        const CurveResult twice = ElevateBezier(once.curve);
        ASSERT_TRUE(twice.ok) << twice.error;
        EXPECT_EQ(twice.curve.controlPoints.count, curve.controlPoints.count + 2);
        for (int i = 0; i <= 32; ++i) {
            const double s = i / 32.0;
            ASSERT_TRUE(Close(twice.curve.PointAt(s), curve.PointAt(s), 1e-12)) << trial;
        }
    }
    // Two interpolated points make a straight line, which a Bezier curve could represent too, yet
    // the call is refused: the curve's kind decides, not its form.
    EXPECT_EQ(ElevateBezier(
                  test::Controlled(test::Homogeneous({{0, 0}, {1, 1}}), CurveKind::Interpolation))
                  .error,
              "only a Bezier curve can be raised in degree");
}

}  // namespace
}  // namespace lom
