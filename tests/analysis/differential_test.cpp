// Derivatives, curvature and arc length.
#include "analysis/differential.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "analysis/conversion.h"
#include "analysis_fixtures.h"

namespace lom {
namespace {

using test::Close;
using test::Describe;

// Checks GeometryAt and ArcLength against values worked out another way: circles, parabolas and
// straight lines with known answers, and difference quotients of PointAt for random curves.
// GeometryAt delivers the point and two derivatives for a parameter, with tangent, normal and
// curvature as optionals that stay empty where the curve has no direction, so the tests assert
// that curvature is present before they read it. ArcLength is held to exact lengths, to infinity
// where the weight vanishes, and to coordinates whose squares overflow. Most checks divide by the
// expected size, which makes one tolerance serve small and huge curves alike.
TEST(CurvatureTest, CircleArcsHaveTheReciprocalRadius) {
    for (const double r : {0.01, 1.0, 7.5, 300.0}) {
        const Curve arc = test::QuarterCircle(r);
        for (int i = 0; i <= 10; ++i) {
            const CurveGeometry g = GeometryAt(arc, i / 10.0);
            ASSERT_TRUE(g.curvature.has_value());
            EXPECT_NEAR(*g.curvature * r, 1.0, 1e-12) << "r = " << r << ", t = " << i / 10.0;
            // The arc runs anticlockwise: the normal points to the centre.
            EXPECT_TRUE(Close(*g.normal, (-1.0 / r) * g.point, 1e-12));
            // The tangent is the radius vector turned a quarter turn anticlockwise and scaled to
            // unit length: at (r, 0) it is (0, 1).
            EXPECT_TRUE(Close(*g.tangent, Vector2(-g.point.y / r, g.point.x / r), 1e-12));
        }
    }
    // Run the other way round, the same arc turns right.
    const double w = std::sqrt(0.5);
    // With end weights of 1, a middle weight of cos 45° at the corner of the end tangents gives an
    // exact quarter circle, here of radius 2. Curvature is signed, so the clockwise run from (0,
    // 2) to (2, 0) must give -1/2.
    const Curve backwards = test::BezierOf({{0, 2}, {2, 2, w}, {2, 0}});
    EXPECT_NEAR(*GeometryAt(backwards, 0.3).curvature, -0.5, 1e-12);
}

// y = x^2 through the vertex at the origin, made by several kinds: curvature 2 there.
TEST(CurvatureTest, ParabolaAtItsVertex) {
    struct Case {
        const char* name;
        Curve curve;
        double vertex;
    };
    // The parameter of the vertex depends on the kind. The Bezier curve has x = 2t - 1 and y = (2t
    // - 1)^2, so its vertex is at 0.5; three interpolated points sit at t = 0, 1, 2, so the middle
    // one is at 1. The Taylor entries are derivatives, not power coefficients: (0, 2) gives y =
    // 2(t - 0.5)^2 / 2. The Hermite knot 0 counts twice and takes both a point and a derivative.
    const Case cases[] = {
        {"Bezier", test::BezierOf({{-1, 1}, {0, -1}, {1, 1}}), 0.5},
        {"interpolation",
         test::Controlled(test::Homogeneous({{-1, 1}, {0, 0}, {1, 1}}), CurveKind::Interpolation),
         1.0},
        {"weighted interpolation",
         test::Controlled(test::Homogeneous({{-1, 1, 2}, {0, 0, 2}, {1, 1, 2}}),
                          CurveKind::Interpolation),
         1.0},
        {"Taylor", test::TaylorOf(0.5, {{0, 0}, {1, 0}, {0, 2}}), 0.5},
        {"Hermite", test::HermiteOf({{-2, 4}, {0, 0}, {1, 0}, {1, 1}}, {-2, 0, 1}, {1, 2, 1}), 0},
    };
    for (const Case& c : cases) {
        const CurveGeometry g = GeometryAt(c.curve, c.vertex);
        ASSERT_TRUE(g.curvature.has_value()) << c.name;
        EXPECT_TRUE(Close(g.point, Vector2(0, 0), 1e-14)) << c.name;
        // Curvature must not depend on the speed. The Bezier case has x' = 2 and y'' = 8 at the
        // vertex, which gives 2 * 8 / 2^3 = 2.
        EXPECT_NEAR(*g.curvature, 2.0, 1e-12) << c.name;
        EXPECT_TRUE(Close(*g.normal, Vector2(0, 1), 1e-12)) << c.name;
    }
}

TEST(CurvatureTest, OrderTwoSplineIsStraightInsideItsSegments) {
    const Curve polyline =
        test::Controlled(test::Homogeneous({{0, 0}, {2, 1, 3}, {3, -1}, {5, 4, 0.5}}),
                         CurveKind::BSpline, 2, CurveShape::BeginToEnd);
    // Starting half a step in avoids the start knot and any knot a whole number of steps after it;
    // at a corner the direction jumps. The uneven weights change the speed along a segment but not
    // its line.
    for (double t = polyline.tStart + 0.05; t < polyline.tEnd; t += 0.1) {
        const CurveGeometry g = GeometryAt(polyline, t);
        ASSERT_TRUE(g.curvature.has_value()) << t;
        EXPECT_NEAR(*g.curvature, 0.0, 1e-12) << t;
    }
}

// The derivatives against central differences of PointAt itself (with one Richardson
// step), inside every polynomial piece of random curves of every kind.
TEST(DerivativeTest, MatchDifferencesOfTheEvaluation) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> inside(0.1, 0.9);
    for (const test::KindShape ks : test::AllKindsAndShapes()) {
        for (int trial = 0; trial < 25; ++trial) {
            const Curve c = test::RandomCurve(rng, ks.kind, ks.shape);
            const PiecesResult pieces = ToBezierPieces(c);
            ASSERT_TRUE(pieces.ok);
            for (const BezierPiece& p : pieces.pieces) {
                const double width = p.tEnd - p.tStart;
                // t stays at least a tenth of the width from either end while the differences
                // reach only a thousandth of it, so no difference straddles a knot, where
                // derivatives may jump.
                const double t = p.tStart + inside(rng) * width;
                const double h = 1e-3 * std::fabs(width);
                const auto first = [&](double step) {
                    return (0.5 / step) * (c.PointAt(t + step) - c.PointAt(t - step));
                };
                const auto second = [&](double step) {
                    return (1.0 / (step * step)) *
                           (c.PointAt(t + step) - 2.0 * c.PointAt(t) + c.PointAt(t - step));
                };
                // The error of a central difference shrinks with h^2, so this combination cancels
                // its leading term. For t^3 at 0, first(h) is h^2 and first(h/2) is h^2/4, and 4 *
                // h^2/4 - h^2 gives the exact 0.
                const Vector2 d1 = (1.0 / 3.0) * (4.0 * first(h / 2) - first(h));
                const Vector2 d2 = (1.0 / 3.0) * (4.0 * second(h / 2) - second(h));
                const CurveGeometry g = GeometryAt(c, t);
                // The bound is relative for large derivatives and absolute below 1. The second
                // derivative gets a looser one because its rounding error is divided by the step
                // squared.
                const double scale = std::max({1.0, d1.Length(), d2.Length()});
                EXPECT_TRUE(Close(g.point, c.PointAt(t), 1e-12)) << Describe(c);
                EXPECT_LE((g.first - d1).Length(), 1e-7 * scale) << Describe(c) << " t " << t;
                EXPECT_LE((g.second - d2).Length(), 1e-5 * scale) << Describe(c) << " t " << t;
            }
        }
    }
}

TEST(DerivativeTest, DegeneratePointsAreFlaggedNotNaN) {
    struct Case {
        const char* name;
        Curve curve;
        double t;
    };
    // The first derivative vanishes in different ways: coincident control points, constant pieces,
    // a zero Taylor entry, a single point. The Taylor case still has a nonzero second derivative,
    // which must not make it regular.
    const Case cases[] = {
        {"doubled Bezier end", test::BezierOf({{0, 0}, {0, 0}, {1, 1}, {2, 0}}), 0.0},
        {"order one spline",
         test::Controlled(test::Homogeneous({{0, 0}, {1, 1}, {2, 0}}), CurveKind::BSpline, 1), 1.5},
        {"Taylor at rest", test::TaylorOf(0, {{1, 1}, {0, 0}, {1, 0}}), 0.0},
        {"single point", test::BezierOf({{3, 4}}), 0.5},
        {"Roeschel past its end",
         test::Controlled(test::Homogeneous({{0, 0}, {1, 1}, {2, 0}, {3, 1}}), CurveKind::Roeschel,
                          2, CurveShape::Ordinary),
         5.0},
    };
    for (const Case& c : cases) {
        const CurveGeometry g = GeometryAt(c.curve, c.t);
        EXPECT_FALSE(g.Regular()) << c.name;
        EXPECT_FALSE(g.curvature.has_value()) << c.name;
        EXPECT_FALSE(g.normal.has_value()) << c.name;
        EXPECT_TRUE(std::isfinite(g.first.x) && std::isfinite(g.second.x)) << c.name;
        EXPECT_TRUE(Close(g.point, c.curve.PointAt(c.t), 1e-14)) << c.name;
    }
}

TEST(ArcLengthTest, CircleArcs) {
    for (const double r : {0.5, 3.0, 40.0}) {
        const Curve arc = test::QuarterCircle(r);
        EXPECT_NEAR(ArcLength(arc, 0, 1) / (r * std::numbers::pi / 2), 1.0, 1e-9) << r;
        // Between inner parameters: the angle the points span.
        const Vector2 a = arc.PointAt(0.2);
        const Vector2 b = arc.PointAt(0.7);
        // The arc stays in the first quadrant, so the two angles can be subtracted without a wrap
        // at pi.
        const double angle = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
        // The limits are given in descending order, yet the length must come out positive.
        EXPECT_NEAR(ArcLength(arc, 0.7, 0.2) / (r * angle), 1.0, 1e-9) << r;
    }
}

TEST(ArcLengthTest, StraightPiecesAtUnevenSpeed) {
    // Collinear control points with uneven weights: a segment run at changing speed.
    const Curve segment = test::BezierOf({{0, 0}, {0.3, 0.4, 4}, {2.7, 3.6, 0.3}, {3, 4}});
    EXPECT_NEAR(ArcLength(segment, 0, 1) / 5.0, 1.0, 1e-9);
    // A polyline: its corners are the knots.
    const Curve polyline =
        test::Controlled(test::Homogeneous({{0, 0}, {3, 4, 2}, {3, 0}, {-1, 3, 0.5}}),
                         CurveKind::BSpline, 2, CurveShape::Ordinary);
    // The segments measure 5, 4 and 5.
    EXPECT_NEAR(ArcLength(polyline, polyline.tStart, polyline.tEnd) / 14.0, 1.0, 1e-9);
    EXPECT_EQ(ArcLength(polyline, 1.5, 1.5), 0.0);
}

TEST(ArcLengthTest, InfiniteWhereTheWeightCrossesZero) {
    // Weights 1, -0.5, 1 at t = 0, 1, 2: the weight has two roots in [0, 2].
    PointList3 crossing(3, RgbColor(Black), 0.05);
    // The weight is the first component, so (-0.5, -0.5, -1) stands for the point (1, 2) with
    // weight -0.5.
    crossing.points = {Vector3(1, 0, 0), Vector3(-0.5, -0.5, -1), Vector3(1, 2, 0)};
    const Curve c = test::Controlled(crossing, CurveKind::Interpolation);
    EXPECT_EQ(ArcLength(c, c.tStart, c.tEnd), std::numeric_limits<double>::infinity());
    // Before the first root the curve is finite.
    const double before = ArcLength(c, 0.0, 0.3);
    EXPECT_TRUE(std::isfinite(before));
    EXPECT_GT(before, 0.0);
    // A weight that stays positive however small the control weight.
    EXPECT_TRUE(std::isfinite(ArcLength(test::BezierOf({{0, 0}, {1, 1, 1e-3}, {2, 0}}), 0, 1)));
}

TEST(ArcLengthTest, HugeCoordinatesDoNotOverflow) {
    // A straight line of length 5e154 and 5e300: the squares of the speed overflow.
    for (const double scale : {1e154, 1e300}) {
        const Curve line =
            test::BezierOf({{0, 0}, {1.5 * scale, 2 * scale}, {3 * scale, 4 * scale}});
        EXPECT_NEAR(ArcLength(line, 0, 1) / (5 * scale), 1.0, 1e-12) << scale;
        const CurveGeometry g = GeometryAt(line, 0.5);
        ASSERT_TRUE(g.curvature.has_value()) << scale;
        // The middle control point is exactly half the end point, so the second difference is
        // exactly zero and the curvature can be compared without a tolerance.
        EXPECT_EQ(*g.curvature, 0.0) << scale;
    }
}

}  // namespace
}  // namespace lom
