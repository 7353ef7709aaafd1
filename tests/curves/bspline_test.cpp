// Rational B-spline curves: knot vectors by shape, de Boor evaluation, weights.
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "curve_fixtures.h"
#include "curves/curve.h"
#include "support/settingsprint.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

using test::Make;
using test::Near;
using test::Points;

// Checks B-spline curves in two stages: first the knot vector, extended point list and parameter
// range that Compute builds for each shape, then the points evaluated from them. PlainDeBoor and
// Basis are slow references that read the curve's own knots and extended points, so they test the
// evaluation and not the construction; the knot table covers that. Row supplies simple points of
// weight 1 where positions hardly matter, and seeded random points with varied weights feed the
// comparisons. Weight changes are checked by comparing the edited curve with one computed afresh
// from its control points.
PointList3 Row(int count) {
    PointList3 pts(count, RgbColor(Black), 0.05);
    for (int i = 0; i < count; ++i) pts.At(i) = Vector3(1, i, (i * 7) % 3);
    return pts;
}

struct KnotCase {
    const char* name;
    int points;
    int order;
    CurveShape shape;
    std::vector<double> knots;
    // Highest index in the extended point list. Open shapes keep the point count, while a closed
    // curve appends order - 1 repeats: 5 points of order 4 give 8 entries, so 7.
    int lastExtended;
    double tStart, tEnd;
};

class BSplineKnotTest : public ::testing::TestWithParam<KnotCase> {};

// The cases follow two rules: there are lastExtended + 1 + order knots, with the order taken after
// clipping, and the range runs from knot order - 1 to knot lastExtended + 1. FivePointsClosed has
// 8 + 4 = 12 knots and the range 3 to 8. Knots are small integers, so they are compared exactly.
TEST_P(BSplineKnotTest, KnotVectorAndRange) {
    const KnotCase& c = GetParam();
    const Curve curve = Make(Row(c.points), BSpline, c.order, c.shape);
    EXPECT_EQ(curve.Knots().data, c.knots);
    EXPECT_EQ(curve.LastExtendedIndex(), c.lastExtended);
    EXPECT_EQ(curve.ExtendedPoints().count, c.lastExtended + 1);
    EXPECT_EQ(curve.tStart, c.tStart);
    EXPECT_EQ(curve.tEnd, c.tEnd);
}

// TwoPointsClipped asks for order 4 but has two points, so it is built with order 2 and gets the
// knots 0, 0, 1, 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BSplineKnotTest,
    ::testing::Values(
        KnotCase{"TwoPointsClipped", 2, 4, BeginToEnd, {0, 0, 1, 1}, 1, 0, 1},
        KnotCase{"FourPointsClamped", 4, 4, BeginToEnd, {0, 0, 0, 0, 1, 1, 1, 1}, 3, 0, 1},
        KnotCase{"FivePointsClamped", 5, 4, BeginToEnd, {0, 0, 0, 0, 1, 2, 2, 2, 2}, 4, 0, 2},
        KnotCase{"FivePointsOrdinary", 5, 4, Ordinary, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 4, 3, 5},
        KnotCase{"FivePointsClosed", 5, 4, Closed, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 7, 3, 8},
        KnotCase{"OrderOneOrdinary", 3, 1, Ordinary, {0, 1, 2, 3}, 2, 0, 3},
        KnotCase{"OrderOneClamped", 3, 1, BeginToEnd, {0, 1, 2, 3}, 2, 0, 3},
        KnotCase{"OrderOneClosed", 3, 1, Closed, {0, 1, 2, 3}, 2, 0, 3},
        // An order below 1 is computed as order 1.
        KnotCase{"OrderZero", 3, 0, BeginToEnd, {0, 1, 2, 3}, 2, 0, 3},
        KnotCase{"OrderNegative", 3, -5, Closed, {0, 1, 2, 3}, 2, 0, 3}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(BSplineTest, ClosedCurveRepeatsTheFirstPoints) {
    const Curve c = Make(Row(5), BSpline, 4, Closed);
    const int repeats[] = {0, 1, 2, 3, 4, 0, 1, 2};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.ExtendedPoints().At(i), c.controlPoints.At(repeats[i]));
    // The range 3 to 8 has one unit span for each of the five points, so its two ends are the same
    // place on the loop.
    EXPECT_TRUE(Near(c.PointAt(3), c.PointAt(8), 1e-14));
}

TEST(BSplineTest, ClampedCurveWithFullOrderIsTheBezierCurve) {
    const PointList3 pts = Points({{0, 0}, {1, 3, 2.0}, {3, 2, 0.5}, {4, 0}, {6, 1, 1.5}});
    for (int count : {2, 4, 5}) {
        PointList3 sub(count, RgbColor(Black), 0.05);
        for (int i = 0; i < count; ++i) sub.At(i) = pts.At(i);
        // With the order equal to the point count, the clamped knots are just zeros and ones with
        // no knot between. The single span is 0 to 1, so both curves can be compared at the same
        // t.
        const Curve spline = Make(sub, BSpline, count, BeginToEnd);
        const Curve bezier = Make(sub, Bezier);
        for (int i = 0; i <= 10; ++i) {
            EXPECT_TRUE(Near(spline.PointAt(i / 10.0), bezier.PointAt(i / 10.0), 1e-14))
                << count << " points, t = " << i / 10.0;
        }
    }
}

TEST(BSplineTest, EndsOfClampedAndClosedCurves) {
    const PointList3 pts = Points({{0, 0}, {1, 3, 2.0}, {3, 2, 0.5}, {4, 0}, {6, 1, 1.5}, {7, 4}});
    // Order 1 is left out: such a curve jumps between points, so a closed one does not end where
    // it starts.
    for (int k = 2; k <= 6; ++k) {
        const Curve clamped = Make(pts, BSpline, k, BeginToEnd);
        EXPECT_TRUE(Near(clamped.PointAt(clamped.tStart), {0, 0}, 1e-14)) << k;
        EXPECT_TRUE(Near(clamped.PointAt(clamped.tEnd), {7, 4}, 1e-14)) << k;
        const Curve closed = Make(pts, BSpline, k, Closed);
        EXPECT_TRUE(Near(closed.PointAt(closed.tEnd), closed.PointAt(closed.tStart), 1e-14)) << k;
    }
}

TEST(BSplineTest, OrderOneJumpsFromPointToPoint) {
    const PointList3 pts = Points({{0, 0}, {5, 1}, {2, 7}});
    for (int order : {1, 0, -2}) {
        const Curve c = Make(pts, BSpline, order, Ordinary);
        EXPECT_EQ(c.order, order);  // stored as given
        EXPECT_EQ(c.PointAt(0.3), Vector2(0, 0));
        // Spans are half-open: t = 1.5 lies in [1, 2) and picks point 1, and the knot t = 2
        // already belongs to point 2. At t = 3 no span follows, so the last point is kept.
        EXPECT_EQ(c.PointAt(1.5), Vector2(5, 1));
        EXPECT_EQ(c.PointAt(2.0), Vector2(2, 7));
        EXPECT_EQ(c.PointAt(3.0), Vector2(2, 7));
    }
}

TEST(BSplineTest, UnknownShapeKeepsThePreviousKnotVector) {
    Curve c = Make(Row(5), BSpline, 4, BeginToEnd);
    const std::vector<double> knots = c.Knots().data;
    const Vector2 mid = c.PointAt(1.0);
    // Same order and point count as before, so the clamped knots still fit the curve and can be
    // kept, together with the range that ends at 2.
    c.Compute(c.controlPoints,
              CurveSettings{BSpline, 401, Uniform, 4, CurveShape{7}, true, RgbColor(Black), 0.05});
    EXPECT_EQ(c.Knots().data, knots);
    EXPECT_EQ(c.tEnd, 2.0);
    EXPECT_EQ(c.PointAt(1.0), mid);

    // With nothing of this order to keep (a new curve, or another order), it is built as an
    // ordinary curve.
    const Curve fresh = Make(Row(5), BSpline, 3, CurveShape{7});
    const Curve ordinary = Make(Row(5), BSpline, 3, Ordinary);
    EXPECT_EQ(fresh.Knots().data, ordinary.Knots().data);
    EXPECT_EQ(fresh.PointAt(3.5), ordinary.PointAt(3.5));
    c.Compute(c.controlPoints,
              CurveSettings{BSpline, 401, Uniform, 2, CurveShape{7}, true, RgbColor(Black), 0.05});
    // The nine knots kept for order 4 would not fit order 2, which needs 5 + 2 = 7. The new range
    // is 1 to 5, so t = 2.5 lies inside it.
    EXPECT_EQ(c.Knots().count, 5 + 2);
    EXPECT_TRUE(test::Finite(c.PointAt(2.5)));
}

TEST(BSplineTest, WeightChangeOfAClosedCurveUpdatesTheRepeatedPoints) {
    Curve c = Make(Row(6), BSpline, 4, Closed);  // n = 5
    // Order 4 repeats three points, so extended entries 6, 7 and 8 mirror points 0, 1 and 2.
    // SetWeight has to write both places, or the loop would come apart at its seam.
    for (int i : {0, 1, 2}) {
        c.SetWeight(i, 3.0);
        EXPECT_EQ(c.ExtendedPoints().At(i), c.controlPoints.At(i)) << i;
        EXPECT_EQ(c.ExtendedPoints().At(6 + i), c.controlPoints.At(i)) << i;
        EXPECT_DOUBLE_EQ(c.ExtendedPoints().At(6 + i).x, 3.0);
    }
    const Vector3 before = c.ExtendedPoints().At(6);
    // Point 3 has no repeat, so entry 6, the copy of point 0, must stay as it was.
    c.SetWeight(3, 0.5);
    EXPECT_EQ(c.ExtendedPoints().At(3), c.controlPoints.At(3));
    EXPECT_EQ(c.ExtendedPoints().At(6), before);
    // Still closed, and the same as a curve computed from the new weights.
    EXPECT_TRUE(Near(c.PointAt(c.tEnd), c.PointAt(c.tStart), 1e-14));
    const Curve recomputed = Make(c.controlPoints, BSpline, 4, Closed);
    // Steps of 0.25 are exact in binary, so t reaches tEnd without rounding and the closing point
    // is compared too.
    for (double t = c.tStart; t <= c.tEnd; t += 0.25)
        EXPECT_EQ(c.PointAt(t), recomputed.PointAt(t));
}

TEST(BSplineTest, WeightChangeOfAnOpenCurveNeedsNoRecomputation) {
    Curve c = Make(Row(6), BSpline, 3, BeginToEnd);
    c.SetWeight(2, 4.0);
    // A weight of zero is stored as -1e-7. The recomputed curve starts from the stored control
    // points and so sees the same value.
    c.SetWeight(5, 0.0);
    const Curve recomputed = Make(c.controlPoints, BSpline, 3, BeginToEnd);
    for (double t = c.tStart; t <= c.tEnd; t += 0.25)
        EXPECT_EQ(c.PointAt(t), recomputed.PointAt(t));
}

// de Boor's scheme written out plainly over the curve's own data.
Vector3 PlainDeBoor(const Curve& c, double t) {
    const int k = c.order < 1 ? 1 : c.order;
    const int N = c.LastExtendedIndex();
    // Counts the knots up to t, but stops at N + 1 so that the end of the range falls into the
    // last span. With knots 0,0,0,0,1,2,2,2,2 and N = 4, t = 2 stops at p = 5 and gives r = 4, the
    // span from 1 to 2. A t below tStart is not allowed: r would be less than k - 1 and r - h
    // would turn negative.
    int p = 0;
    while (c.Knots().At(p) <= t && p < N + 1) ++p;
    const int r = p - 1;
    std::vector<Vector3> q(static_cast<std::size_t>(k));
    for (int h = 0; h < k; ++h) q[static_cast<std::size_t>(h)] = c.ExtendedPoints().At(r - h);
    for (int j = 1; j < k; ++j) {
        // Going upwards allows the update in place, since q[h] needs q[h + 1] from the previous
        // round. The knots in the divisor enclose the span from r to r + 1, so it is not zero as
        // long as that span has a length.
        for (int h = 0; h < k - j; ++h) {
            const double a =
                (t - c.Knots().At(r - h)) / (c.Knots().At(r - h + k - j) - c.Knots().At(r - h));
            q[static_cast<std::size_t>(h)] =
                a * q[static_cast<std::size_t>(h)] + (1 - a) * q[static_cast<std::size_t>(h) + 1];
        }
    }
    return q[0];
}

// The B-spline basis by the Cox-de Boor recursion (right-continuous, closed at the last
// knot).
double Basis(const std::vector<double>& u, int i, int k, double t) {
    if (k == 1) {
        if (u[i] <= t && t < u[i + 1]) return 1;
        // Closes the last span that has a length. With knots 0,0,1,1 and t = 1, interval 1 (from 0
        // to 1) counts and the empty interval 2 does not, so the basis values still add up to 1.
        return t == u.back() && u[i] < t && t == u[i + 1] ? 1 : 0;
    }
    double v = 0;
    // A term over coinciding knots counts as zero and is skipped, which avoids 0/0. For knots
    // 0,0,1,1 with i = 0 and k = 2 only the second term remains, giving 1 - t.
    if (u[i + k - 1] != u[i]) v += (t - u[i]) / (u[i + k - 1] - u[i]) * Basis(u, i, k - 1, t);
    if (u[i + k] != u[i + 1]) {
        v += (u[i + k] - t) / (u[i + k] - u[i + 1]) * Basis(u, i + 1, k - 1, t);
    }
    return v;
}

double RelativeError(Vector3 a, Vector3 b) {
    // Below length 1 the error is absolute, so a reference near zero does not blow it up. The
    // length covers all three homogeneous components, so a wrong weight counts as well.
    const double scale = std::max(1.0, b.Length());
    return (a - b).Length() / scale;
}

TEST(BSplineTest, EvaluationAgreesWithPlainDeBoorAndTheBasisSum) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> coord(-20, 20), weight(0.1, 5);
    for (int count : {3, 10, 25}) {
        for (int order = 1; order <= 12 && order <= count; ++order) {
            PointList3 pts(count, RgbColor(Black), 0.05);
            for (int i = 0; i < count; ++i) {
                const double w = weight(rng);
                pts.At(i) = Vector3(w, w * coord(rng), w * coord(rng));
            }
            for (CurveShape shape : {Ordinary, BeginToEnd, Closed}) {
                const Curve c = Make(pts, BSpline, order, shape);
                for (int s = 0; s <= 50; ++s) {
                    // Multiplying before dividing makes s = 50 land exactly on tEnd, because the
                    // range ends are small integers.
                    const double t = c.tStart + (c.tEnd - c.tStart) * s / 50.0;
                    const Vector3 ours = c.EvaluateBSpline(t);
                    ASSERT_LE(RelativeError(ours, PlainDeBoor(c, t)), 1e-12)
                        << count << " points, order " << order << ", shape " << shape << ", t "
                        << t;
                    // Order 1 is evaluated from the left at the end of the range.
                    if (order == 1 && s == 50) continue;
                    Vector3 sum;
                    for (int i = 0; i <= c.LastExtendedIndex(); ++i) {
                        sum = sum + Basis(c.Knots().data, i, order, t) * c.ExtendedPoints().At(i);
                    }
                    ASSERT_LE(RelativeError(ours, sum), 1e-11)
                        << count << " points, order " << order << ", shape " << shape << ", t "
                        << t;
                }
            }
        }
    }
}

TEST(BSplineTest, OutsideTheRangeTheEndSpansAreUsed) {
    const Curve c = Make(Points({{0, 0}, {1, 3}, {3, 2}, {4, 0}, {6, 1}}), BSpline, 3, Ordinary);
    // Below the range the first span is extended, above it the last one; both stay finite.
    for (double t : {-5.0, 0.0, 1.9, 6.0, 40.0}) {
        EXPECT_TRUE(test::Finite(c.PointAt(t))) << t;
    }
    // The range is 2 to 5, and t = 8 lies even beyond the last knot 7. The plain scheme stops at
    // the span from 4 to 5 and extends it, as the curve should.
    EXPECT_LE(RelativeError(c.EvaluateBSpline(8.0), PlainDeBoor(c, 8.0)), 1e-12);
}

TEST(BSplineTest, SpansAtAndNextToTheKnotsAgreeWithPlainDeBoor) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(-9, 9), weight(0.2, 4);
    PointList3 pts(9, RgbColor(Black), 0.05);
    for (int i = 0; i < 9; ++i) {
        const double w = weight(rng);
        pts.At(i) = Vector3(w, w * coord(rng), w * coord(rng));
    }
    for (int order = 1; order <= 7; ++order) {
        for (CurveShape shape : {Ordinary, BeginToEnd, Closed}) {
            Curve c = Make(pts, BSpline, order, shape);
            // Changing a weight after Compute makes the comparison cover evaluation from edited
            // data too, including the repeated points of closed curves.
            c.SetWeight(3, 2.5);
            // Below the range the plain scheme has no span; above it both use the last.
            std::vector<double> ts = {c.tEnd + 1.75};
            for (int i = 0; i < c.Knots().count; ++i) {
                const double u = c.Knots().At(i);
                // Each knot is joined by its two neighbouring doubles, where a span search is most
                // likely to be off by one. Just below knot 4 the span from 3 to 4 applies, at 4
                // and just above it the next one.
                ts.insert(ts.end(), {u, std::nextafter(u, -1e9), std::nextafter(u, 1e9)});
            }
            for (double t : ts) {
                if (t < c.tStart) continue;
                ASSERT_LE(RelativeError(c.EvaluateBSpline(t), PlainDeBoor(c, t)), 1e-12)
                    << "order " << order << ", shape " << shape << ", t " << t;
            }
        }
    }
}

TEST(BSplineTest, HugeControlPointsGiveFinitePointsInTheRange) {
    // A quarter of the largest double leaves room for differences: big - (-big) is half the
    // maximum and still finite. Inside the range each step averages two points with factors from 0
    // to 1, so the values do not grow.
    const double big = std::numeric_limits<double>::max() / 4;
    const PointList3 pts =
        Points({{big, -big}, {-big, big}, {big, big}, {-big, -big}, {big, 0}, {0, -big}});
    for (int order = 2; order <= 6; ++order) {
        for (CurveShape shape : {Ordinary, BeginToEnd, Closed}) {
            const Curve c = Make(pts, BSpline, order, shape);
            for (int s = 0; s <= 40; ++s) {
                const double t = c.tStart + (c.tEnd - c.tStart) * s / 40.0;
                ASSERT_TRUE(test::Finite(c.PointAt(t))) << order << " " << shape << " " << t;
            }
        }
    }
}

}  // namespace
}  // namespace lom
