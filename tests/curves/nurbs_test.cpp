// Kind 8, rational B-splines over their own knot vector: evaluation against the defining
// recursion of the basis, the range, breaks, and what Compute, SetWeight and Assign keep.
#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "curve_fixtures.h"
#include "curves/curve.h"

namespace lom {
namespace {

using test::Near;
using test::Points;

// N_{i,k}(t) by the Cox-de Boor recursion on half-open spans, the last non-empty span of
// the range closed at its end, written from the definition only.
double Basis(const std::vector<double>& u, int i, int k, double t, double end) {
    if (k == 1) {
        // At the range's end, the span that ends there counts.
        if (t == end) return u[i] < u[i + 1] && u[i + 1] == end ? 1.0 : 0.0;
        return u[i] <= t && t < u[i + 1] ? 1.0 : 0.0;
    }
    double v = 0.0;
    const double a = u[i + k - 1] - u[i];
    const double b = u[i + k] - u[i + 1];
    if (a > 0) v += (t - u[i]) / a * Basis(u, i, k - 1, t, end);
    if (b > 0) v += (u[i + k] - t) / b * Basis(u, i + 1, k - 1, t, end);
    return v;
}

Vector2 Reference(const PointList3& p, const std::vector<double>& u, int k, double t) {
    const int n = p.count - 1;
    const double end = u[static_cast<std::size_t>(n + 1)];
    double w = 0, x = 0, y = 0;
    for (int i = 0; i <= n; ++i) {
        const double b = Basis(u, i, k, t, end);
        w += b * p.At(i).x;
        x += b * p.At(i).y;
        y += b * p.At(i).z;
    }
    return {x / w, y / w};
}

DoubleArray Knots(const std::vector<double>& values) {
    DoubleArray a(static_cast<int>(values.size()));
    a.data = values;
    return a;
}

CurveSettings Nurbs(int order) {
    return test::Settings(CurveKind::Nurbs, order);
}

PointList3 RandomPoints(std::mt19937& rng, int count) {
    std::uniform_real_distribution<double> coord(-20, 20), weight(0.2, 5);
    PointList3 pts(count, RgbColor(Black), 0.05);
    for (int i = 0; i < count; ++i) {
        const double w = weight(rng);
        pts.At(i) = Vector3(w, w * coord(rng), w * coord(rng));
    }
    return pts;
}

// Non-decreasing knots with random gaps, some repeated up to the order, clamped or not.
std::vector<double> AnyKnots(std::mt19937& rng, int n, int k, bool clamped) {
    std::uniform_real_distribution<double> gap(0.01, 3);
    std::uniform_int_distribution<int> repeat(1, k);
    std::bernoulli_distribution often(0.2);
    std::vector<double> u;
    double at = -2.5;
    if (clamped) u.assign(static_cast<std::size_t>(k), at);
    while (static_cast<int>(u.size()) < n + 1 + (clamped ? 0 : k)) {
        at += gap(rng);
        const int times = often(rng) ? repeat(rng) : 1;
        for (int j = 0; j < times && static_cast<int>(u.size()) < n + 1 + (clamped ? 0 : k); ++j) {
            u.push_back(at);
        }
    }
    if (clamped) {
        at += gap(rng);
        u.resize(static_cast<std::size_t>(n + k + 1), at);
    }
    return u;
}

// The same, drawn again until the range is not empty.
std::vector<double> RandomKnots(std::mt19937& rng, int n, int k, bool clamped) {
    for (;;) {
        std::vector<double> u = AnyKnots(rng, n, k, clamped);
        if (NurbsKnotError(u, k, n).empty()) return u;
    }
}

TEST(NurbsTest, PointsAgreeWithTheBasisRecursionForEveryOrderAndKnotVector) {
    std::mt19937 rng(88);
    for (int k : {2, 3, 4, 5, 6, 7, 9, 13}) {
        for (bool clamped : {true, false}) {
            for (int trial = 0; trial < 6; ++trial) {
                const int n = k - 1 + trial * 3;
                const PointList3 p = RandomPoints(rng, n + 1);
                std::vector<double> u = RandomKnots(rng, n, k, clamped);
                ASSERT_EQ(NurbsKnotError(u, k, n), "") << k;
                const Curve c(p, Knots(u), Nurbs(k));
                EXPECT_EQ(c.kind, CurveKind::Nurbs);
                EXPECT_EQ(c.tStart, u[static_cast<std::size_t>(k - 1)]);
                EXPECT_EQ(c.tEnd, u[static_cast<std::size_t>(n + 1)]);
                std::vector<double> ts;
                std::uniform_real_distribution<double> inside(c.tStart, c.tEnd);
                for (int i = 0; i < 40; ++i) ts.push_back(inside(rng));
                for (double t : u) {
                    if (t >= c.tStart && t <= c.tEnd) ts.push_back(t);
                }
                for (double t : ts) {
                    const Vector2 expected = Reference(p, u, k, t);
                    const double scale = std::max(1.0, std::hypot(expected.x, expected.y));
                    EXPECT_TRUE(Near(c.PointAt(t), expected, 1e-10 * scale))
                        << "order " << k << (clamped ? " clamped" : " unclamped") << " t " << t;
                    const Vector3 h = c.EvaluateNurbs(t);
                    EXPECT_TRUE(Near(h.FromHomogeneous(), expected, 1e-10 * scale));
                }
            }
        }
    }
}

TEST(NurbsTest, ABreakIsDrawnThroughItsPointAndTheEndsAreHeld) {
    // Order 3 with knot 1 of multiplicity 3: two pieces, the first ending at point 2, the
    // second starting at point 3.
    const PointList3 p = Points({{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0, 2}, {5, 1}});
    const Curve c(p, Knots({0, 0, 0, 1, 1, 1, 2, 2, 2}), Nurbs(3));
    EXPECT_TRUE(Near(c.PointAt(1.0), {3, 2}, 1e-15));
    EXPECT_TRUE(Near(c.PointAt(std::nextafter(1.0, 0.0)), {2, 0}, 1e-12));
    EXPECT_TRUE(Near(c.PointAt(0.0), {0, 0}, 1e-15));
    EXPECT_TRUE(Near(c.PointAt(2.0), {5, 1}, 1e-15));
    // Outside the range the first and last pieces go on.
    EXPECT_TRUE(Near(c.PointAt(-0.5), {-1, -3}, 1e-12));
    // A break of multiplicity k at the range's end: the last point is still reached from
    // the left.
    const Curve e(Points({{0, 0}, {1, 1}, {2, 0}, {3, 3}}), Knots({0, 0, 0, 1, 1, 1, 2}), Nurbs(3));
    EXPECT_EQ(e.tEnd, 1.0);
    EXPECT_TRUE(Near(e.PointAt(1.0), {2, 0}, 1e-15));
}

TEST(NurbsTest, KnotVectorsAreCheckedWithAMessage) {
    const std::vector<double> good{0, 0, 0, 0.5, 1, 1, 1};
    EXPECT_EQ(NurbsKnotError(good, 3, 3), "");
    struct Case {
        std::vector<double> u;
        int k;
        int n;
        const char* message;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {{0, 0, 0, 1, 1, 1}, 3, 3, "the knot vector has 6 knots; 4 points of order 3 need 7"},
        {{0, 0, 0, nan, 1, 1, 1}, 3, 3, "knot 3 is not a finite number"},
        {{0, 0, 0, 2, 1, 1, 1}, 3, 3, "knot 4 is smaller than knot 3; knots must not decrease"},
        {{0, 0, 0, 0, 1, 1, 1}, 3, 3, "knot 3 has multiplicity 4, more than the order 3"},
        {{0, 1, 1, 1, 1, 2, 3}, 3, 3, "knot 4 has multiplicity 4, more than the order 3"},
        {{0, 1, 1, 1, 2, 3}, 3, 2, "the parameter range from knot 2 to knot 3 is empty"},
        {{0, 0, 0, 1, 1}, 3, 1, "a curve of order 3 needs at least 3 points, this one has 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(NurbsKnotError(c.u, c.k, c.n), c.message);
}

TEST(NurbsTest, ComputeKeepsFittingKnotsAndStartsClampedUniformOtherwise) {
    const PointList3 p = Points({{0, 0}, {1, 2}, {3, 3}, {4, 0}, {6, 1}});
    const std::vector<double> u{0, 0, 0, 0, 0.1, 2, 2, 2, 2};
    Curve c(p, Knots(u), Nurbs(4));
    // A drag: the same number of points keeps the knots.
    PointList3 moved = p;
    moved.At(2) = Vector3(1, 3, 4);
    c.Compute(moved, c.Settings());
    EXPECT_EQ(c.knotVector.data, u);
    EXPECT_TRUE(Near(c.PointAt(1.0), Reference(moved, u, 4, 1.0), 1e-12));
    // A point more: clamped and uniform over [0, 1].
    PointList3 more = Points({{0, 0}, {1, 2}, {3, 3}, {4, 0}, {6, 1}, {7, 2}});
    c.Compute(more, c.Settings());
    EXPECT_EQ(c.knotVector.data, (std::vector<double>{0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1}));
    EXPECT_EQ(c.tStart, 0.0);
    EXPECT_EQ(c.tEnd, 1.0);
    // Bad knots given to the constructor are replaced the same way.
    const Curve bad(p, Knots({3, 2, 1}), Nurbs(3));
    EXPECT_EQ(bad.knotVector.data, (std::vector<double>{0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1}));
    // Orders outside 2 to 30 become the nearest one, so the curve is saved as it is drawn.
    const Curve low(p, Knots({}), Nurbs(1));
    EXPECT_EQ(low.order, 2);
    EXPECT_EQ(low.knotVector.count, 5 + 2);
    PointList3 many(40, RgbColor(Black), 0.05);
    for (int i = 0; i < 40; ++i) many.At(i) = Vector3(1, i, i % 3);
    EXPECT_EQ(Curve(many, Knots({}), Nurbs(35)).order, 30);
    // Another kind drops the knots.
    Curve other(p, Knots(u), Nurbs(4));
    other.Compute(p, test::Settings(CurveKind::BSpline, 4));
    EXPECT_EQ(other.knotVector.count, 0);
}

TEST(NurbsTest, WeightsAndCopiesGiveTheSameCurveAsABuildFromScratch) {
    std::mt19937 rng(7);
    const PointList3 p = RandomPoints(rng, 9);
    const std::vector<double> u = RandomKnots(rng, 8, 4, false);
    Curve c(p, Knots(u), Nurbs(4));
    c.SetWeight(3, 6.5);
    PointList3 expectedPoints = p;
    const Vector3 q = p.At(3);
    expectedPoints.At(3) = (6.5 / q.x) * q;
    Curve copy;
    copy.Assign(c);
    EXPECT_EQ(copy.knotVector.data, u);
    for (int i = 0; i <= 20; ++i) {
        const double t = c.tStart + (c.tEnd - c.tStart) * i / 20.0;
        const Vector2 expected = Reference(expectedPoints, u, 4, t);
        EXPECT_TRUE(Near(c.PointAt(t), expected, 1e-9));
        EXPECT_TRUE(Near(copy.PointAt(t), expected, 1e-9));
    }
    // A copy onto itself keeps everything.
    copy.Assign(copy);
    EXPECT_EQ(copy.knotVector.data, u);
    EXPECT_TRUE(Near(copy.PointAt(c.tStart), c.PointAt(c.tStart), 0.0));
}

}  // namespace
}  // namespace lom

namespace lom {
namespace {

// The points a curve is made of: lastIndex + 1 of them, never more than the list holds.
TEST(CurveTest, ValidControlPointsFollowLastIndexWithinTheList) {
    Curve c(test::Points({{0, 0}, {1, 1}, {2, 0}}), test::Settings(CurveKind::Bezier));
    EXPECT_EQ(c.ValidControlPoints().size(), 3u);
    EXPECT_EQ(c.ValidControlPoints().data(), c.controlPoints.points.data());
    c.lastIndex = 1;
    EXPECT_EQ(c.ValidControlPoints().size(), 2u);
    c.lastIndex = 7;
    EXPECT_EQ(c.ValidControlPoints().size(), 3u);
    c.lastIndex = -4;
    EXPECT_TRUE(c.ValidControlPoints().empty());
}

}  // namespace
}  // namespace lom
