// Our rational B-spline and Bezier evaluation against an independent spline library.
#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "curves/curve.h"
#include "sislcurve.h"
#include "support/settingsprint.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

// Points are homogeneous (w, w*x, w*y). Weights of at least 0.05 keep the divisor positive over
// the range, where the basis values are not negative and sum to one.
PointList3 RandomPoints(std::mt19937& rng, int count) {
    std::uniform_real_distribution<double> coord(-50, 50), weight(0.05, 8);
    PointList3 pts(count, RgbColor(Black), 0.05);
    for (int i = 0; i < count; ++i) {
        const double w = weight(rng);
        pts.At(i) = Vector3(w, w * coord(rng), w * coord(rng));
    }
    return pts;
}

::testing::AssertionResult Agree(Vector2 ours, Vector2 peer) {
    // The error is relative to the larger peer coordinate, but to no less than 1, so points near
    // the origin get an absolute bound. A peer of (40, -3) allows 4e-9 in either coordinate.
    const double scale = std::max({1.0, std::fabs(peer.x), std::fabs(peer.y)});
    const double d = std::max(std::fabs(ours.x - peer.x), std::fabs(ours.y - peer.y)) / scale;
    if (d <= 1e-10) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "ours (" << ours.x << ", " << ours.y << "), peer ("
                                         << peer.x << ", " << peer.y << "), relative " << d;
}

// Parameters spread over the range, with every knot of the range and both ends.
std::vector<double> Parameters(std::mt19937& rng, const Curve& c) {
    std::uniform_real_distribution<double> inside(c.tStart, c.tEnd);
    std::vector<double> ts = {c.tStart, c.tEnd};
    for (int i = 0; i < 60; ++i) ts.push_back(inside(rng));
    for (double u : c.Knots().data) {
        // The bounds are strict because both ends are in the list already. Interior knots matter
        // because the evaluation changes span there.
        if (u > c.tStart && u < c.tEnd) ts.push_back(u);
    }
    return ts;
}

TEST(SislOracleTest, RationalBSplinesOfEveryShapeAndOrder) {
    std::mt19937 rng(1993);
    std::uniform_int_distribution<int> extra(0, 12);
    for (int order = 1; order <= 8; ++order) {
        for (CurveShape shape : {Ordinary, BeginToEnd, Closed}) {
            for (int trial = 0; trial < 6; ++trial) {
                const int count = order + extra(rng);
                const Curve c(RandomPoints(rng, count),
                              CurveSettings{BSpline, 401, Uniform, order, shape, true,
                                            RgbColor(Black), 0.05});
                // The peer takes its order from c, so a silently lowered order would still agree
                // while testing the wrong case. At least `order` points are drawn to prevent that.
                ASSERT_EQ(c.order, order);
                // Knots and extended points come from c itself, so this compares the evaluation
                // only, not how the knot vector was built.
                test::SislCurvePtr peer = test::SislFromBSpline(c);
                ASSERT_NE(peer, nullptr);
                // The library reads this as a first guess for the knot span and writes back the
                // one it found, so each new curve starts again from 0.
                int left = 0;
                for (double t : Parameters(rng, c)) {
                    Vector2 expected;
                    // This runs before the order 1 skip, so the library's status is checked at the
                    // knots too.
                    ASSERT_TRUE(test::SislPointAt(peer.get(), t, left, expected));
                    // A piecewise constant curve jumps at its knots; compare between them.
                    if (order == 1 && std::floor(t) == t) continue;
                    EXPECT_TRUE(Agree(c.PointAt(t), expected))
                        << "order " << order << ", shape " << shape << ", " << count
                        << " points, t = " << t;
                }
            }
        }
    }
}

TEST(SislOracleTest, NurbsCurvesOverRandomKnots) {
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> gap(0.001, 4);
    std::uniform_int_distribution<int> extra(0, 30);
    for (int order = 2; order <= 12; ++order) {
        for (bool clamped : {true, false}) {
            for (int trial = 0; trial < 4; ++trial) {
                const int count = order + extra(rng);
                std::vector<double> u;
                double at = -3.0;
                for (int i = 0; i < count + order; ++i) {
                    const bool end = i < order || i >= count;
                    // Clamped, `at` stands still inside both end groups and steps once at i ==
                    // count, where the last group begins. Order 2 with 3 points gives -3, -3, a,
                    // b, b with -3 < a < b. Unclamped, each knot steps, the first included. Either
                    // way the range is not empty.
                    if (!(clamped && end && i != count)) at += gap(rng);
                    u.push_back(at);
                }
                DoubleArray knots(static_cast<int>(u.size()));
                knots.data = u;
                const Curve c(RandomPoints(rng, count), knots,
                              CurveSettings{Nurbs, 401, Uniform, order, BeginToEnd, true,
                                            RgbColor(Black), 0.05});
                // The constructor replaces knots that do not fit by uniform ones. The peer is
                // built from u, so both curves must really use the same vector.
                ASSERT_EQ(c.knotVector.data, u);
                test::SislCurvePtr peer = test::MakeSislCurve(c.controlPoints.points, u, order);
                ASSERT_NE(peer, nullptr);
                int left = 0;
                for (double t : Parameters(rng, c)) {
                    Vector2 expected;
                    ASSERT_TRUE(test::SislPointAt(peer.get(), t, left, expected));
                    EXPECT_TRUE(Agree(c.PointAt(t), expected))
                        << "order " << order << ", " << count << " points, t = " << t;
                }
            }
        }
    }
}

TEST(SislOracleTest, RationalBezierCurvesAsBSplinesOfFullOrder) {
    std::mt19937 rng(2718);
    // The peer's order is the number of points: one point gives order 1 over knots 0, 1, and 16
    // points give order 16 over 32 knots.
    for (int points = 1; points <= 16; ++points) {
        for (int trial = 0; trial < 5; ++trial) {
            const Curve c(
                RandomPoints(rng, points),
                CurveSettings{Bezier, 401, Uniform, 4, BeginToEnd, true, RgbColor(Black), 0.05});
            test::SislCurvePtr peer = test::SislFromBezier(c);
            ASSERT_NE(peer, nullptr);
            int left = 0;
            for (double t : Parameters(rng, c)) {
                Vector2 expected;
                ASSERT_TRUE(test::SislPointAt(peer.get(), t, left, expected));
                EXPECT_TRUE(Agree(c.PointAt(t), expected)) << points << " points, t = " << t;
            }
        }
    }
}

TEST(SislOracleTest, TheMappingItselfIsRight) {
    // A known rational value: weights 1, 2, 1 over (0, 0), (1, 2), (2, 0) give (1, 4/3) at 0.5.
    PointList3 pts(3, RgbColor(Black), 0.05);
    // At 0.5 the Bernstein values are 1/4, 1/2, 1/4. The weights sum to 0.25 + 1 + 0.25 = 1.5, w*x
    // to 1.5 and w*y to 2, hence (1, 4/3). A swapped coefficient would show here.
    pts.At(0) = Vector3(1, 0, 0);
    pts.At(1) = Vector3(2, 2, 4);
    pts.At(2) = Vector3(1, 2, 0);
    const Curve c(pts,
                  CurveSettings{Bezier, 401, Uniform, 4, BeginToEnd, true, RgbColor(Black), 0.05});
    test::SislCurvePtr peer = test::SislFromBezier(c);
    int left = 0;
    Vector2 p;
    ASSERT_TRUE(test::SislPointAt(peer.get(), 0.5, left, p));
    EXPECT_NEAR(p.x, 1.0, 1e-14);
    EXPECT_NEAR(p.y, 4.0 / 3.0, 1e-14);
}

}  // namespace
}  // namespace lom
