// Roeschel curves: extended points, parameter values, evaluation and weights.
#include <algorithm>
#include <cmath>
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

Curve Roe(const PointList3& pts, int order, CurveShape shape,
          Parametrization parametrization = Uniform) {
    return Make(pts, Roeschel, order, shape, parametrization);
}

// Point i lies at x = i and neighbours are sqrt 5 apart, so only the chord from the last point
// back to the first, 6 long, differs from the rest.
PointList3 Zigzag() {
    return Points({{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}, {5, 2}, {6, 0}});
}

// Entry i of the extended list must equal control point sources[i] exactly, weight included. A
// wrong count ends only this helper, which keeps the loop from reading past the list; the calling
// test goes on.
void ExpectExtended(const Curve& c, const std::vector<int>& sources) {
    ASSERT_EQ(c.ExtendedPoints().count, static_cast<int>(sources.size()));
    EXPECT_EQ(c.LastExtendedIndex(), static_cast<int>(sources.size()) - 1);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(c.ExtendedPoints().At(static_cast<int>(i)), c.controlPoints.At(sources[i])) << i;
    }
}

TEST(RoeschelTest, NewCurveOfTwoPointsIsTheSegment) {
    const Curve c = Roe(Points({{1, 1}, {5, 3}}), 4, BeginToEnd);
    EXPECT_EQ(c.order, 2);
    // Order 4 is lowered to 2 for two points, and each end point is then taken twice. The range
    // runs from u_1 = 1 to u_2 = 2, drawn in by 0.0001 at both ends.
    ExpectExtended(c, {0, 0, 1, 1});
    EXPECT_EQ(c.Knots().data, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_DOUBLE_EQ(c.tStart, 1.0001);
    EXPECT_DOUBLE_EQ(c.tEnd, 1.9999);
    EXPECT_TRUE(Near(c.PointAt(1.5), {3, 2}, 1e-14));
    for (double t = c.tStart; t <= c.tEnd; t += 0.05) {
        const Vector2 p = c.PointAt(t);
        // on the line through both points: x - 1 = 2 (y - 1)
        EXPECT_NEAR(p.x - 1, 2 * (p.y - 1), 1e-13) << t;
    }
}

TEST(RoeschelTest, ZigzagBeginToEnd) {
    const PointList3 pts = Zigzag();
    const Curve c = Roe(pts, 3, BeginToEnd);
    EXPECT_EQ(c.LastExtendedIndex(), 10);
    ExpectExtended(c, {0, 0, 0, 1, 2, 3, 4, 5, 6, 6, 6});
    // Each end is taken three times, so point i sits at entry i + 2 and, with uniform steps, at t
    // = i + 2. Point 6 is left out: its parameter 8 lies just past tEnd, so it is checked at tEnd
    // with a wider tolerance.
    for (int i = 0; i <= 5; ++i) {
        EXPECT_TRUE(Near(c.PointAt(i + 2), pts.At(i).FromHomogeneous(), 1e-13)) << i;
    }
    EXPECT_DOUBLE_EQ(c.tEnd, 7.9999);
    EXPECT_TRUE(Near(c.PointAt(c.tEnd), {6, 0}, 2e-4));
}

TEST(RoeschelTest, ZigzagOrdinary) {
    const Curve c = Roe(Zigzag(), 3, Ordinary);
    EXPECT_EQ(c.order, 3);
    EXPECT_EQ(c.LastExtendedIndex(), 6);
    // Nothing is repeated in this shape, so the range is u_2 to u_4 and only points 2, 3 and 4 are
    // reached. In general it runs from u_{k-1} to u_{N-k+1}, here with N = 6 and k = 3.
    EXPECT_DOUBLE_EQ(c.tStart, 2.0001);
    EXPECT_DOUBLE_EQ(c.tEnd, 3.9999);
    EXPECT_TRUE(Near(c.PointAt(2), {2, 0}, 1e-13));
    EXPECT_TRUE(Near(c.PointAt(3), {3, 2}, 1e-13));
    EXPECT_TRUE(Near(c.PointAt(c.tEnd), {4, 0}, 2e-4));
}

TEST(RoeschelTest, ZigzagClosed) {
    const Curve c = Roe(Zigzag(), 3, Closed);
    EXPECT_EQ(c.LastExtendedIndex(), 11);
    // The first 2k - 1 = 5 points are appended to the 7. The range goes from u_2 to u_9, and
    // entries 2 and 9 are both point 2, so the curve closes there and not at point 0.
    ExpectExtended(c, {0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4});
    EXPECT_DOUBLE_EQ(c.tStart, 2.0001);
    EXPECT_DOUBLE_EQ(c.tEnd, 8.9999);
    EXPECT_TRUE(Near(c.PointAt(6), {6, 0}, 1e-13));
    EXPECT_TRUE(Near(c.PointAt(7), {0, 0}, 1e-13));
    EXPECT_TRUE(Near(c.PointAt(8), {1, 2}, 1e-13));
    EXPECT_TRUE(Near(c.PointAt(c.tEnd), {2, 0}, 2e-4));
    EXPECT_TRUE(Near(c.PointAt(c.tStart), {2, 0}, 2e-4));
}

TEST(RoeschelTest, ChordalClosedWrapsToTheFirstPoint) {
    const Curve c = Roe(Zigzag(), 3, Closed, Chordal);
    ASSERT_EQ(c.Knots().count, 12);
    // Steps of 1 up to u_3, chords of the zigzag (all sqrt 5) keep steps of 1 up to u_8,
    // the chord back from (6, 0) to (0, 0) is 6: u_9 = 8 + 6 / sqrt 5, then steps of 1.
    for (int i = 0; i <= 8; ++i) EXPECT_DOUBLE_EQ(c.Knots().At(i), i) << i;
    // 6 / sqrt 5 is about 2.683, so uniform spacing, which would give 9 here, cannot pass.
    EXPECT_NEAR(c.Knots().At(9), 8 + 6 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(c.Knots().At(9), 10.683, 1e-3);
    EXPECT_DOUBLE_EQ(c.Knots().At(10), c.Knots().At(9) + 1);
    EXPECT_DOUBLE_EQ(c.Knots().At(11), c.Knots().At(9) + 2);
    // u_9 itself lies 0.0001 past the drawn range.
    for (int i = 2; i <= 8; ++i) {
        EXPECT_TRUE(
            Near(c.PointAt(c.Knots().At(i)), c.ExtendedPoints().At(i).FromHomogeneous(), 1e-12))
            << i;
    }
}

TEST(RoeschelTest, CentripetalAndOtherParametrizations) {
    const PointList3 pts = Points({{0, 0}, {1, 0}, {3, 0}, {7, 0}, {8, 0}});
    const Curve centripetal = Roe(pts, 2, BeginToEnd, Centripetal);
    // BeginToEnd, k = 2, N = 6: chords 1, 2, 4, 1 give steps 1, 1, sqrt 2, 2, 1, then 1.
    const double u3 = 2 + std::sqrt(2.0);
    // The first chord is 1 long, so each later step is the square root of its chord: sqrt 2, then
    // sqrt 4 = 2, then 1.
    const std::vector<double> expected = {0, 1, 2, u3, u3 + 2, u3 + 3, u3 + 4};
    ASSERT_EQ(centripetal.Knots().count, 7);
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(centripetal.Knots().At(i), expected[i], 1e-12) << i;

    // Values other than 0, 1, 2 are chordal.
    const Curve chordal = Roe(pts, 2, BeginToEnd, Chordal);
    // The chordal vector here is 0, 1, 2, 4, 8, 9, 10, so t = 3.3 falls in a span of length 2. A
    // fallback to uniform or centripetal spacing would change the knots.
    for (int value : {3, -1, 42}) {
        const Curve other = Roe(pts, 2, BeginToEnd, Parametrization{value});
        EXPECT_EQ(other.Knots().data, chordal.Knots().data) << value;
        EXPECT_EQ(other.tEnd, chordal.tEnd);
        EXPECT_EQ(other.PointAt(3.3), chordal.PointAt(3.3));
    }
}

TEST(RoeschelTest, WeightedPointIsStillMet) {
    const PointList3 plain = Zigzag();
    for (double w : {2.0, 0.5}) {
        PointList3 weighted = plain;
        // Scaling all three homogeneous components changes the weight and leaves the point itself
        // in place.
        weighted.At(3) = w * weighted.At(3);
        const Curve a = Roe(plain, 3, BeginToEnd);
        const Curve b = Roe(weighted, 3, BeginToEnd);
        // Point 3 is entry 5, so it is met at t = 5 whatever its weight. The spans on both sides
        // must move, or the weight would have had no effect.
        EXPECT_TRUE(Near(b.PointAt(5), {3, 2}, 1e-13));
        EXPECT_FALSE(Near(b.PointAt(5.5), a.PointAt(5.5), 1e-3)) << w;
        EXPECT_FALSE(Near(b.PointAt(4.5), a.PointAt(4.5), 1e-3)) << w;
    }
}

TEST(RoeschelTest, OrderOneIsTheControlPolygon) {
    const PointList3 pts = Points({{0, 0}, {2, 2}, {4, 0}, {4, 4}});
    for (CurveShape shape : {Ordinary, BeginToEnd, Closed}) {
        const Curve c = Roe(pts, 1, shape);
        for (int i = 0; i + 1 <= c.LastExtendedIndex(); ++i) {
            const Vector2 a = c.ExtendedPoints().At(i).FromHomogeneous();
            const Vector2 b = c.ExtendedPoints().At(i + 1).FromHomogeneous();
            const double t = i + 0.25;
            // How many segments lie in the range depends on the shape, so those outside it are
            // skipped. Inside, all weights are 1 and the knots are integers, so a quarter of the
            // way along is a plain blend.
            if (t < c.tStart || t > c.tEnd) continue;
            EXPECT_TRUE(Near(c.PointAt(t), 0.75 * a + 0.25 * b, 1e-14)) << shape << " " << i;
        }
    }
}

TEST(RoeschelTest, ClosedWithFewPointsWrapsMoreThanOnce) {
    const Curve c = Roe(Points({{0, 0}, {2, 0}, {1, 2}}), 3, Closed);
    // Three points get five more entries, so the list passes the seam twice: entries 0, 3 and 6
    // are all point 0.
    ExpectExtended(c, {0, 1, 2, 0, 1, 2, 0, 1});
    EXPECT_EQ(c.LastExtendedIndex(), 7);
    for (int i = 2; i <= 4; ++i) {
        EXPECT_TRUE(Near(c.PointAt(i), c.ExtendedPoints().At(i).FromHomogeneous(), 1e-13)) << i;
    }
}

TEST(RoeschelTest, WeightChangeUpdatesEveryCopy) {
    const PointList3 pts = Zigzag();  // n = 6
    struct Case {
        CurveShape shape;
        int index;
        std::vector<int> copies;
    };
    // In a closed curve of 7 points, point i returns at entry i + 7 if the list reaches that far.
    // The last entry is 11, so point 4 has a copy there and point 5, which would need entry 12,
    // has none.
    for (const Case& c : {Case{BeginToEnd, 0, {0, 1, 2}}, Case{BeginToEnd, 6, {8, 9, 10}},
                          Case{BeginToEnd, 3, {5}}, Case{Closed, 0, {0, 7}},
                          Case{Closed, 4, {4, 11}}, Case{Closed, 5, {5}}, Case{Ordinary, 2, {2}}}) {
        Curve curve = Roe(pts, 3, c.shape);
        // This has to be a copy, because SetWeight changes the curve's own list.
        const std::vector<Vector3> before = curve.ExtendedPoints().points;
        curve.SetWeight(c.index, 2.5);
        for (int i = 0; i <= curve.LastExtendedIndex(); ++i) {
            const bool copy = std::find(c.copies.begin(), c.copies.end(), i) != c.copies.end();
            const Vector3 expected =
                copy ? curve.controlPoints.At(c.index) : before[static_cast<std::size_t>(i)];
            EXPECT_EQ(curve.ExtendedPoints().At(i), expected)
                << "shape " << c.shape << ", index " << c.index << ", entry " << i;
        }
        // The patched curve is the curve computed from the new weights.
        const Curve recomputed = Roe(curve.controlPoints, 3, c.shape);
        for (double t = curve.tStart; t <= curve.tEnd; t += 0.3) {
            // Exact equality holds because the patched list has to match the rebuilt one entry for
            // entry.
            EXPECT_EQ(curve.PointAt(t), recomputed.PointAt(t));
        }
    }
}

// `order` is what is asked for and `stored` what the curve keeps: the largest k up to `order` with
// 2k <= points. Six points allow 3, so 4 becomes 3; eight points allow 4, so 4 stays.
struct LoweredCase {
    int points;
    int order;
    int stored;
};

class RoeschelFewPointsTest : public ::testing::TestWithParam<LoweredCase> {};

// An ordinary curve needs n >= 2k - 1; with fewer points the order is lowered.
TEST_P(RoeschelFewPointsTest, OrdinaryLowersTheOrder) {
    const LoweredCase& c = GetParam();
    PointList3 pts(c.points, RgbColor(Black), 0.05);
    // The x values all differ, so no chord is zero and the floor for coincident points plays no
    // part.
    for (int i = 0; i < c.points; ++i) pts.At(i) = Vector3(1, i, i % 2 ? 1.0 : -0.5 * i);
    for (Parametrization parametrization : {Uniform, Chordal, Centripetal}) {
        const Curve curve = Roe(pts, c.order, Ordinary, parametrization);
        EXPECT_EQ(curve.order, c.stored);
        EXPECT_EQ(curve.Knots().count, c.points);
        // With n = 2k - 1 the range is the single span from u_{k-1} to u_k. One point fewer would
        // leave it empty, which is why the order must drop.
        EXPECT_LT(curve.tStart, curve.tEnd);
        for (int i = 0; i <= 50; ++i) {
            const double t = curve.tStart + (curve.tEnd - curve.tStart) * i / 50.0;
            ASSERT_TRUE(test::Finite(curve.PointAt(t)));
        }
        // Still through the points in the range.
        const int k = c.stored;
        // The last index is n - k, since the next parameter, u_{n-k+1}, is the end of the range
        // and lies 0.0001 past tEnd. Six points of order 3 leave only i = 2.
        for (int i = k - 1; i < c.points - k; ++i) {
            EXPECT_TRUE(
                Near(curve.PointAt(curve.Knots().At(i)), pts.At(i).FromHomogeneous(), 1e-12));
        }
        Curve copy;
        copy.Assign(curve);
        EXPECT_EQ(copy.order, c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RoeschelFewPointsTest,
                         ::testing::Values(LoweredCase{4, 4, 2}, LoweredCase{5, 4, 2},
                                           LoweredCase{6, 4, 3}, LoweredCase{7, 4, 3},
                                           LoweredCase{8, 4, 4}, LoweredCase{2, 4, 1},
                                           LoweredCase{3, 2, 1}, LoweredCase{6, 3, 3}));

TEST(RoeschelTest, OrderBelowOneIsComputedAsOrderOne) {
    const PointList3 pts = Points({{0, 0}, {2, 2}, {4, 0}, {4, 4}});
    for (CurveShape shape : {Ordinary, BeginToEnd, Closed}) {
        for (int order : {0, -3}) {
            const Curve c = Roe(pts, order, shape, Chordal);
            const Curve one = Roe(pts, 1, shape, Chordal);
            // Unlike an order that is too high, one below 1 is stored as given. Code that reads
            // `order` can therefore see 0 or -3 while the knots, points and range are those of
            // order 1.
            EXPECT_EQ(c.order, order);
            EXPECT_EQ(c.Knots().data, one.Knots().data);
            EXPECT_EQ(c.ExtendedPoints().points, one.ExtendedPoints().points);
            EXPECT_EQ(c.tStart, one.tStart);
            EXPECT_EQ(c.tEnd, one.tEnd);
            EXPECT_EQ(c.PointAt(1.5), one.PointAt(1.5));
        }
    }
}

TEST(RoeschelTest, SinglePointIsThatPoint) {
    for (CurveShape shape : {Ordinary, BeginToEnd, Closed}) {
        const Curve c = Roe(Points({{2, 3, 4.0}}), 4, shape, Chordal);
        // Order 4 is lowered to 1 for each shape, the ordinary one included. The weight of 4 must
        // cancel out in the result.
        EXPECT_EQ(c.order, 1);
        EXPECT_TRUE(Near(c.PointAt(c.tStart), {2, 3}, 1e-15)) << shape;
        EXPECT_TRUE(Near(c.PointAt(0.0), {2, 3}, 1e-15)) << shape;
    }
}

// Coincident consecutive points under chordal or centripetal spacing: a zero previous chord
// is floored at 1e-5, a zero next chord repeats a parameter value. Neither may leave NaN or
// infinity anywhere.
struct CoincidentCase {
    // This becomes the suffix of the test's name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    PointList3 points;
};

class RoeschelCoincidentTest : public ::testing::TestWithParam<CoincidentCase> {};

TEST_P(RoeschelCoincidentTest, EverythingStaysFinite) {
    const CoincidentCase& c = GetParam();
    // Uniform spacing is left out because it does not depend on the distances between points.
    for (Parametrization parametrization : {Chordal, Centripetal}) {
        for (CurveShape shape : {Ordinary, BeginToEnd, Closed}) {
            for (int order : {1, 2, 3, 4}) {
                const Curve curve = Roe(c.points, order, shape, parametrization);
                for (int i = 0; i < curve.Knots().count; ++i) {
                    ASSERT_TRUE(std::isfinite(curve.Knots().At(i)));
                    if (i > 0) {
                        // Equal neighbours are allowed, since a zero chord adds nothing to the
                        // parameter. Only a decrease is an error.
                        ASSERT_LE(curve.Knots().At(i - 1), curve.Knots().At(i));
                    }
                }
                ASSERT_TRUE(std::isfinite(curve.tStart) && std::isfinite(curve.tEnd));
                for (int i = 0; i <= 400; ++i) {
                    const double t = curve.tStart + (curve.tEnd - curve.tStart) * i / 400.0;
                    ASSERT_TRUE(test::Finite(curve.PointAt(t)))
                        << "parametrization " << parametrization << ", shape " << shape
                        << ", order " << order << ", t " << t;
                }
                // Every extended point whose parameter lies in the range is met.
                for (int i = 0; i < curve.Knots().count; ++i) {
                    const double u = curve.Knots().At(i);
                    if (u < curve.tStart || u > curve.tEnd) continue;
                    // Entries can share a parameter, but the curve has one place there, and it
                    // must be that of the first of them. With parameters 3, 3 at entries 5 and 6,
                    // entry 6 steps back to 5 and both compare with entry 5.
                    int first = i;
                    while (first > 0 && curve.Knots().At(first - 1) == u) --first;
                    EXPECT_TRUE(Near(curve.PointAt(u),
                                     curve.ExtendedPoints().At(first).FromHomogeneous(), 1e-9))
                        << "parametrization " << parametrization << ", shape " << shape
                        << ", order " << order << ", knot " << i;
                }
            }
        }
    }
}

// The pairs put the zero chord at the start, in the middle and at the end. Triple has two zero
// chords in a row, so a floored chord is followed by another zero. WeightsDiffer has equal places
// with unequal weights. In ClosedSeam the first and last points coincide, so the zero chord arises
// only when the curve wraps round.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoeschelCoincidentTest,
    ::testing::Values(
        CoincidentCase{"FirstPair", Points({{0, 0}, {0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}})},
        CoincidentCase{"MiddlePair", Points({{0, 0}, {1, 1}, {2, 0}, {2, 0}, {3, 1}, {4, 0}})},
        CoincidentCase{"LastPair", Points({{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {4, 0}})},
        CoincidentCase{"Triple", Points({{0, 0}, {1, 1}, {1, 1}, {1, 1}, {3, 1}, {4, 0}})},
        CoincidentCase{"WeightsDiffer", Points({{0, 0}, {1, 1, 3.0}, {1, 1, 0.2}, {2, 0}, {3, 1}})},
        CoincidentCase{"AllEqual", Points({{1, 1}, {1, 1}, {1, 1}, {1, 1}})},
        CoincidentCase{"ClosedSeam", Points({{0, 0}, {1, 1}, {2, 0}, {0, 0}})}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RoeschelTest, CoincidentStartFloorsThePreviousChord) {
    // BeginToEnd, k = 2: the first step computed from chords uses H0, H1, H2 with H0 = H1.
    const Curve c = Roe(Points({{0, 0}, {0, 0}, {3, 0}, {4, 0}}), 2, BeginToEnd, Chordal);
    // The step before is 1, the previous chord 0 is taken as 1e-5 and the next chord is 3, so u_3
    // = 2 + 300000 = 300002. Without the floor this would divide by zero.
    EXPECT_DOUBLE_EQ(c.Knots().At(3), 2 + 3 / 1e-5);
    EXPECT_TRUE(Near(c.PointAt(c.Knots().At(3)), {3, 0}, 1e-9));
}

TEST(RoeschelTest, CoincidentEndOfAClampedCurveEndsThere) {
    const PointList3 pts = Points({{0, 0}, {1, 1}, {2, 0}, {3, 1}, {3, 1}});
    for (Parametrization parametrization : {Chordal, Centripetal}) {
        const Curve c = Roe(pts, 3, BeginToEnd, parametrization);
        // All distinct points are met, and the curve ends at the doubled one.
        for (int i = 0; i <= 3; ++i) {
            bool met = false;
            for (int j = 0; j < c.Knots().count; ++j) {
                const double u = c.Knots().At(j);
                // The range is drawn in by 0.0001 at both ends, so the parameters of the first and
                // last points lie just outside it. The margin of 1e-3 lets them count.
                if (u >= c.tStart - 1e-3 && u <= c.tEnd + 1e-3) {
                    met = met || Near(c.PointAt(u), pts.At(i).FromHomogeneous(), 2e-4);
                }
            }
            EXPECT_TRUE(met) << "point " << i << ", parametrization " << parametrization;
        }
        // tEnd stops just short of the last parameter, so the curve is only close to the doubled
        // point here, hence the wide tolerance.
        EXPECT_TRUE(Near(c.PointAt(c.tEnd), {3, 1}, 1e-3));
    }
}

}  // namespace
}  // namespace lom
