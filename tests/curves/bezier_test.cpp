// Rational Bezier curves: de Casteljau and the subdivision polygon it leaves behind.
#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include <gtest/gtest.h>

#include "curve_fixtures.h"
#include "curves/curve.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

using test::Make;
using test::Near;
using test::Points;

// Evaluates rational Bezier curves along two routes, PointAt and EvaluateBezier with a work list,
// and holds them against each other and against known points. Control points are homogeneous (w,
// w*x, w*y), so results are divided by their first component before being compared in the plane.
// After a call with a work list, entry 0 holds the curve point and the entries together form the
// control polygon of the stretch from t to 1.
TEST(BezierTest, RangeIsTheUnitInterval) {
    const Curve c = Make(Points({{0, 0}, {1, 2}, {2, 0}}), Bezier);
    EXPECT_EQ(c.tStart, 0.0);
    EXPECT_EQ(c.tEnd, 1.0);
}

TEST(BezierTest, ComputeLeavesKnotsAndExtendedPointsAlone) {
    Curve c = Make(Points({{0, 0}, {1, 2}, {2, 0}, {3, 3}}), BSpline);
    // Starting as a B-spline gives the curve lists worth keeping. They are copied by value because
    // Compute works on the same object; references would compare the lists with themselves.
    const std::vector<double> knots = c.Knots().data;
    const std::vector<Vector3> extended = c.ExtendedPoints().points;
    c.Compute(c.controlPoints,
              CurveSettings{Bezier, 401, Uniform, 4, BeginToEnd, true, RgbColor(Black), 0.05});
    EXPECT_EQ(c.Knots().data, knots);
    EXPECT_EQ(c.ExtendedPoints().points, extended);
}

struct PointCase {
    const char* name;
    PointList3 points;
    double t;
    Vector2 expected;
};

class BezierPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(BezierPointTest, PointAt) {
    const PointCase& c = GetParam();
    EXPECT_TRUE(Near(Make(c.points, Bezier).PointAt(c.t), c.expected, 1e-15));
}

// Weighted works out as w = 0.25*1 + 0.5*2 + 0.25*1 = 1.5, w*x = 0.5*2 + 0.25*2 = 1.5 and w*y =
// 0.5*4 = 2, hence (1, 4/3).
INSTANTIATE_TEST_SUITE_P(
    Cases, BezierPointTest,
    ::testing::Values(
        PointCase{"SegmentMidpoint", Points({{1, 1}, {3, 5}}), 0.5, {2, 3}},
        PointCase{"Parabola", Points({{0, 0}, {1, 2}, {2, 0}}), 0.5, {1, 1}},
        PointCase{"Weighted", Points({{0, 0}, {1, 2, 2.0}, {2, 0}}), 0.5, {1, 4.0 / 3.0}},
        PointCase{"StartsAtFirst", Points({{1, 0}, {5, 5, 3.0}, {2, 7}}), 0.0, {1, 0}},
        PointCase{"EndsAtLast", Points({{1, 0, 0.2}, {5, 5, 3.0}, {2, 7, 0.5}}), 1.0, {2, 7}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(BezierTest, WeightedHomogeneousPoint) {
    const Curve c = Make(Points({{0, 0}, {1, 2, 2.0}, {2, 0}}), Bezier);
    PointList3 work;
    c.EvaluateBezier(0.5, work);
    // Halving these numbers is exact in doubles, so equality can be demanded: the first round
    // gives (1.5, 1, 2) and (1.5, 2, 2), the second their mean.
    EXPECT_EQ(work.At(0), Vector3(1.5, 1.5, 2));
    EXPECT_EQ(c.EvaluateBezier(0.5), Vector3(1.5, 1.5, 2));
}

TEST(BezierTest, WorkListAtTheEnds) {
    const PointList3 pts = Points({{0, 0}, {1, 2, 2.0}, {2, 0}, {4, 1, 0.5}});
    const Curve c = Make(pts, Bezier);
    PointList3 work;
    c.EvaluateBezier(1.0, work);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(work.At(j), pts.At(3)) << j;
    // The list still holds four copies of the last point, so this call passes only if it refills
    // the list from the control points.
    c.EvaluateBezier(0.0, work);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(work.At(j), pts.At(j)) << j;
}

TEST(BezierTest, ExtrapolationGivesTheContinuationPolygon) {
    const Curve c = Make(Points({{0, 0}, {1, 0}, {2, 0}, {3, 0}}), Bezier);
    PointList3 work;
    c.EvaluateBezier(1.5, work);
    // The curve is x = 3t, so t = 1.5 lies at 4.5. Read from the back, the list runs from the old
    // end at 3 to the new point in steps of 0.5.
    const Vector2 expected[] = {{3, 0}, {3.5, 0}, {4, 0}, {4.5, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(work.At(3 - i).FromHomogeneous(), expected[i], 1e-15)) << i;
    }
}

// sum B_i w_i P_i / sum B_i w_i with the Bernstein polynomials written out.
Vector2 Bernstein(const PointList3& pts, double t) {
    const int n = pts.count - 1;
    double w = 0, x = 0, y = 0;
    for (int i = 0; i <= n; ++i) {
        // tgamma(m + 1) is m!, which makes the quotient the binomial coefficient. pow(0, 0) is 1,
        // so the end values of t need no special case.
        const double b = std::tgamma(n + 1.0) / (std::tgamma(i + 1.0) * std::tgamma(n - i + 1.0)) *
                         std::pow(t, i) * std::pow(1 - t, n - i);
        w += b * pts.At(i).x;
        x += b * pts.At(i).y;
        y += b * pts.At(i).z;
    }
    return {x / w, y / w};
}

TEST(BezierTest, AgreesWithTheBernsteinFormAndTheWorkListEvaluation) {
    std::mt19937 rng(20240607);
    std::uniform_real_distribution<double> coord(-10, 10), weight(0.2, 3);
    for (int degree : {1, 3, 7, 20, 70}) {
        PointList3 pts(degree + 1, RgbColor(Black), 0.05);
        for (int i = 0; i <= degree; ++i) {
            const double w = weight(rng);
            pts.At(i) = Vector3(w, w * coord(rng), w * coord(rng));
        }
        const Curve c = Make(pts, Bezier);
        PointList3 work;
        for (int i = 0; i <= 20; ++i) {
            const double t = i / 20.0;
            c.EvaluateBezier(t, work);
            // The allocation-free path sums the Bernstein form instead of subdividing; both
            // are accurate to a few units in the last place.
            const Vector2 subdivided = work.At(0).FromHomogeneous();
            const double size = std::max({1.0, std::fabs(subdivided.x), std::fabs(subdivided.y)});
            EXPECT_TRUE(Near(c.PointAt(t), subdivided, 1e-12 * size)) << degree << " " << t;
            // Degree 70 is held against de Casteljau only; the written-out sum joins in up to
            // degree 20, with a wider tolerance.
            if (degree <= 20) {
                EXPECT_TRUE(Near(c.PointAt(t), Bernstein(pts, t), 1e-11)) << degree << " " << t;
            }
        }
    }
}

// Degrees whose binomials leave the doubles (and a degree 1000 with large coordinates, whose
// Horner coefficients would): the sum from the largest basis value agrees with de
// Casteljau, in O(n) a point.
TEST(BezierTest, HighDegreesAgreeWithDeCasteljau) {
    for (const auto& [count, size] : {std::pair{1500, 1.0}, std::pair{1001, 1e6}}) {
        PointList3 pts(count, RgbColor(Black), 0.05);
        for (int i = 0; i < count; ++i) {
            const double w = 1.0 + 0.5 * std::sin(0.01 * i);
            pts.At(i) = Vector3(w, w * size * 0.01 * i, w * size * std::sin(0.05 * i));
        }
        const Curve c = Make(pts, Bezier);
        PointList3 work;
        // At t = 0.5 the first basis value of degree 1499 is 2^-1499, which underflows to zero, so
        // a sum started there would lose everything.
        for (const double t : {0.0, 1e-4, 0.37, 0.5, 0.999, 1.0}) {
            c.EvaluateBezier(t, work);
            const Vector2 want = work.At(0).FromHomogeneous();
            const Vector2 got = c.PointAt(t);
            // The tolerance grows with coordinate size and point count: 1.5e-9 for the first case,
            // about 1e-3 for the second, whose x values reach 1e7.
            EXPECT_NEAR(got.x, want.x, 1e-12 * size * count) << count << " t " << t;
            EXPECT_NEAR(got.y, want.y, 1e-12 * size * count) << count << " t " << t;
        }
    }
}

}  // namespace
}  // namespace lom
