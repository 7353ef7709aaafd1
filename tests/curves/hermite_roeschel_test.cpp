// Hermite Roeschel curves: knot vectors and windows per shape, interpolation of the group
// points and first derivatives, the order rules, data that cannot make a curve, and a
// seeded run over wild but acceptable inputs.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "curve_fixtures.h"
#include "curves/curve.h"
#include "curves/hermitescratch.h"
#include "support/settingsprint.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

// The curve's end parameter lies this far below its last usable knot, and nodes within a window
// have to be further apart than this. End parameters are compared exactly below, so the value has
// to match the one the curve uses.
constexpr double kEps = 1e-7;

// The grey colour and the width 0.04 differ from those given to the curve, so a later check can
// tell that the control points take theirs from this list.
PointList2 Items(std::initializer_list<Vector2> points) {
    PointList2 list(static_cast<int>(points.size()), RgbColor(Grey), 0.04);
    int i = 0;
    for (const Vector2 p : points) list.At(i++) = p;
    return list;
}

IntArray Ints(std::initializer_list<std::int32_t> values) {
    IntArray a(static_cast<int>(values.size()));
    int i = 0;
    for (const std::int32_t v : values) a.At(i++) = v;
    return a;
}

// Both ends are included: Range(0, 6) has seven values, one knot for each of seven single points.
std::vector<double> Range(int first, int last) {
    std::vector<double> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    return v;
}

using test::Finite;
using test::Near;

// Unlike the shared helper of the same name, this builds from derivative groups: the items are
// listed group after group, and the sizes tell where each group ends.
Curve Make(const PointList2& items, const IntArray& sizes, int order, CurveShape shape) {
    return Curve(items, sizes,
                 CurveSettings{.kind = CurveKind::HermiteRoeschel,
                               .order = order,
                               .shape = shape,
                               .color = RgbColor(Blue),
                               .lineWidth = 0.06});
}

// One-sided second-order difference (side +1 or -1): at a knot the curve is only C1, so
// each side is measured within its own polynomial piece.
Vector2 Slope(const Curve& c, double t, double side = 1.0) {
    // The formula is exact for quadratics: for f(t) = t * t at 0 it gives (4h² - 4h²) / 2h = 0. A
    // negative side makes h negative, so the same expression then looks to the left. Both t + h
    // and t + 2h have to stay inside one piece.
    const double h = side * 1e-4;
    return (1.0 / (2 * h)) * (4.0 * c.PointAt(t + h) - 3.0 * c.PointAt(t) - c.PointAt(t + 2 * h));
}

// The structure every built curve must have, whatever its data.
void ExpectConsistentWindows(const Curve& c) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's own
    // checks still run.
    const int k = c.order;
    const int bigN = c.LastExtendedIndex();
    ASSERT_GE(k, 1);
    ASSERT_LE(k, hermite::kMaxWindowOrder);
    // Only a closed curve, whose windows wrap around, may have more order than items.
    if (c.shape != Closed) {
        ASSERT_LE(k, c.lastIndex + 1);
    }
    ASSERT_EQ(c.WindowKnots().count, bigN + 1);
    // Each window takes k + 1 consecutive knots, so bigN + 1 knots hold bigN - k + 1 of them. With
    // order 3 and bigN 10 that makes 8 windows.
    ASSERT_EQ(c.LocalGroupPoints().size(), static_cast<std::size_t>(bigN - k + 1));
    ASSERT_EQ(c.LocalGroupSizes().size(), c.LocalGroupPoints().size());
    ASSERT_EQ(c.LocalNodes().size(), c.LocalGroupPoints().size());
    // Equal neighbours are allowed, because a group with derivatives repeats its knot.
    for (int i = 1; i <= bigN; ++i) ASSERT_LE(c.WindowKnots().At(i - 1), c.WindowKnots().At(i));
    for (std::size_t w = 0; w < c.LocalGroupPoints().size(); ++w) {
        ASSERT_EQ(c.LocalGroupPoints()[w].count, k + 1) << w;
        ASSERT_EQ(c.LocalNodes()[w].count, c.LocalGroupSizes()[w].count) << w;
        int sum = 0;
        // The sizes describe how the window's own items are divided, so they have to add up to k +
        // 1 even where a window cuts through a group of the full data.
        for (const int s : c.LocalGroupSizes()[w].data) sum += s;
        ASSERT_EQ(sum, k + 1) << w;
        for (int g = 1; g < c.LocalNodes()[w].count; ++g) {
            // Repeated knots are merged into one node with a larger group. Two groups at the same
            // node would demand two positions at one parameter, which no polynomial can meet.
            ASSERT_GT(c.LocalNodes()[w].At(g) - c.LocalNodes()[w].At(g - 1), kEps) << w;
        }
    }
    ASSERT_LT(c.tStart, c.tEnd);
}

// The x coordinate equals the index, so with unit knot spacing point i belongs to parameter i and
// a wrong offset is easy to read from a failure.
const PointList2 kZigzag = Items({{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}, {5, 2}, {6, 0}});
const IntArray kSingles = Ints({1, 1, 1, 1, 1, 1, 1});

// The last field pairs parameters with the points the curve has to pass there.
struct ZigzagCase {
    CurveShape shape;
    int bigN;
    std::vector<double> windowKnots;
    double tStart, tEnd;
    std::vector<std::pair<double, Vector2>> passes;
};

TEST(HermiteRoeschelCurve, ZigzagOfPlainPointsPerShape) {
    // The range runs from knot k - 1 to knot bigN - k + 1, less kEps. For order 3, Ordinary
    // therefore covers 2 to 4 and misses the outer points. BeginToEnd has each end knot three
    // times and covers 0 to 6. Closed appends five knots, 2k - 1, and covers 2 to 9, a full round
    // of seven: parameter 7 is point 0 again and 8 is point 1.
    const ZigzagCase cases[] = {
        {Ordinary, 6, Range(0, 6), 2.0, 4.0 - kEps, {{2, {2, 0}}, {3, {3, 2}}}},
        {BeginToEnd,
         10,
         {0, 0, 0, 1, 2, 3, 4, 5, 6, 6, 6},
         0.0,
         6.0 - kEps,
         {{0, {0, 0}}, {1, {1, 2}}, {2, {2, 0}}, {3, {3, 2}}, {4, {4, 0}}, {5, {5, 2}}}},
        {Closed,
         11,
         Range(0, 11),
         2.0,
         9.0 - kEps,
         {{2, {2, 0}}, {5, {5, 2}}, {6, {6, 0}}, {7, {0, 0}}, {8, {1, 2}}}},
    };
    for (const ZigzagCase& z : cases) {
        SCOPED_TRACE(z.shape);
        const Curve c = Make(kZigzag, kSingles, 3, z.shape);
        ExpectConsistentWindows(c);
        EXPECT_EQ(c.kind, HermiteRoeschel);
        EXPECT_EQ(c.order, 3);
        EXPECT_EQ(c.LastExtendedIndex(), z.bigN);
        EXPECT_EQ(c.WindowKnots().data, z.windowKnots);
        EXPECT_EQ(c.tStart, z.tStart);
        EXPECT_EQ(c.tEnd, z.tEnd);
        for (const auto& [t, p] : z.passes) EXPECT_TRUE(Near(c.PointAt(t), p, 1e-12)) << t;
    }
    // BeginToEnd puts two copies of the first and last inner window around the four inner ones.
    const Curve b = Make(kZigzag, kSingles, 3, BeginToEnd);
    // Seven items give four inner windows of four items each, and k - 1 = 2 copies at either end
    // bring the total to 8.
    ASSERT_EQ(b.LocalGroupPoints().size(), 8u);
    for (const int w : {0, 1})
        EXPECT_EQ(b.LocalGroupPoints()[w].points, b.LocalGroupPoints()[2].points);
    for (const int w : {6, 7})
        EXPECT_EQ(b.LocalGroupPoints()[w].points, b.LocalGroupPoints()[5].points);
    // The end parameter is kEps short of 6, so the last point is approached but not met; the
    // tolerance is looser than at the knots for that reason.
    EXPECT_TRUE(Near(b.PointAt(b.tEnd), {6, 0}, 1e-5));
    const Curve closed = Make(kZigzag, kSingles, 3, Closed);
    EXPECT_TRUE(Near(closed.PointAt(closed.tEnd), closed.PointAt(closed.tStart), 1e-5));
}

// Cut by the sizes below, the items are (0, 0) with derivative (1, 0), then (2, 2), then (4, 0)
// with (0, -1), then (6, 2), then (8, 0) with (1, 1). The vectors are derivatives, not positions,
// although they share the list.
const PointList2 kDerived =
    Items({{0, 0}, {1, 0}, {2, 2}, {4, 0}, {0, -1}, {6, 2}, {8, 0}, {1, 1}});
const IntArray kDerivedSizes = Ints({2, 1, 2, 1, 2});

// The expected content of one window, in the layout the curve stores: items in group order, one
// node per group and one size per group.
struct Window {
    std::vector<Vector2> items;
    std::vector<double> nodes;
    std::vector<std::int32_t> sizes;
};

TEST(HermiteRoeschelCurve, WindowsSlideThroughGroupsWithDerivatives) {
    const Curve c = Make(kDerived, kDerivedSizes, 2, Ordinary);
    ExpectConsistentWindows(c);
    EXPECT_EQ(c.order, 2);
    // A group's node is repeated once per item, so the pairs at 0, 2 and 4 appear twice.
    EXPECT_EQ(c.Knots().data, (std::vector<double>{0, 0, 1, 2, 2, 3, 4, 4}));
    EXPECT_EQ(c.nodes.data, Range(0, 4));
    EXPECT_EQ(c.LastExtendedIndex(), 7);
    EXPECT_EQ(c.tStart, 0.0);
    EXPECT_EQ(c.tEnd, 4.0 - kEps);
    // A window moves on by one knot, and a group contributes as many of its leading items as its
    // knot occurs in the window. The first window has knots 0, 0, 1 and takes the point and its
    // derivative; the second has 0, 1, 2 and takes (0, 0) again without the derivative, not the
    // item (1, 0) that stands next in the list.
    const Window expected[] = {
        {{{0, 0}, {1, 0}, {2, 2}}, {0, 1}, {2, 1}},
        {{{0, 0}, {2, 2}, {4, 0}}, {0, 1, 2}, {1, 1, 1}},
        {{{2, 2}, {4, 0}, {0, -1}}, {1, 2}, {1, 2}},
        {{{4, 0}, {0, -1}, {6, 2}}, {2, 3}, {2, 1}},
        {{{4, 0}, {6, 2}, {8, 0}}, {2, 3, 4}, {1, 1, 1}},
        {{{6, 2}, {8, 0}, {1, 1}}, {3, 4}, {1, 2}},
    };
    ASSERT_EQ(c.LocalGroupPoints().size(), 6u);
    for (std::size_t w = 0; w < 6; ++w) {
        SCOPED_TRACE(w);
        EXPECT_EQ(c.LocalGroupPoints()[w].points, expected[w].items);
        EXPECT_EQ(c.LocalNodes()[w].data, expected[w].nodes);
        EXPECT_EQ(c.LocalGroupSizes()[w].data, expected[w].sizes);
    }

    EXPECT_TRUE(Near(c.PointAt(0), {0, 0}, 1e-12));
    EXPECT_TRUE(Near(Slope(c, 0), {1, 0}, 1e-6));
    EXPECT_TRUE(Near(c.PointAt(1), {2, 2}, 1e-12));
    EXPECT_TRUE(Near(c.PointAt(2), {4, 0}, 1e-12));
    // Parameter 2 is where two pieces meet, and the group there prescribes a derivative, so the
    // slope is measured from either side and has to agree.
    EXPECT_TRUE(Near(Slope(c, 2, +1), {0, -1}, 1e-6));
    EXPECT_TRUE(Near(Slope(c, 2, -1), {0, -1}, 1e-6));
    EXPECT_TRUE(Near(c.PointAt(3), {6, 2}, 1e-12));

    // Derivatives are shown as the tip of an arrow from their point: (0, -1) at (4, 0) appears as
    // (4, -1), and (1, 1) at (8, 0) as (9, 1). The weight is 1 throughout.
    const Vector3 shown[] = {{1, 0, 0},  {1, 1, 0}, {1, 2, 2}, {1, 4, 0},
                             {1, 4, -1}, {1, 6, 2}, {1, 8, 0}, {1, 9, 1}};
    ASSERT_EQ(c.controlPoints.count, 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.controlPoints.At(i), shown[i]) << i;
    EXPECT_EQ(c.controlPoints.color, RgbColor(Grey));
    EXPECT_EQ(c.controlPoints.lineWidth, 0.04);
}

TEST(HermiteRoeschelCurve, ClosedCurveWithDerivativesReturnsToItsStart) {
    const Curve c = Make(kDerived, kDerivedSizes, 2, Closed);
    ExpectConsistentWindows(c);
    EXPECT_EQ(c.LastExtendedIndex(), 10);
    // Five groups make a period of 5, so the second round repeats the knots raised by 5: 0, 0, 1
    // become 5, 5, 6. It stops after the three extra knots that order 2 needs.
    EXPECT_EQ(c.WindowKnots().data, (std::vector<double>{0, 0, 1, 2, 2, 3, 4, 4, 5, 5, 6}));
    EXPECT_EQ(c.LocalGroupPoints().size(), 9u);
    EXPECT_EQ(c.tStart, 0.0);
    EXPECT_EQ(c.tEnd, 5.0 - kEps);
    EXPECT_TRUE(Near(c.PointAt(4), {8, 0}, 1e-12));
    // The last group is an interior point of a closed curve, so its derivative has to hold on both
    // sides, including the piece that leads back to the start.
    EXPECT_TRUE(Near(Slope(c, 4, +1), {1, 1}, 1e-6));
    EXPECT_TRUE(Near(Slope(c, 4, -1), {1, 1}, 1e-6));
    EXPECT_TRUE(Near(c.PointAt(c.tEnd), {0, 0}, 1e-5));
}

// A closed curve continues its data cyclically as far as its windows need, so an order
// above the number of items is kept: three points with order 5 give windows of six items
// that run around the triangle twice.
TEST(HermiteRoeschelCurve, ClosedCurveKeepsAnOrderAboveItsItems) {
    const PointList2 triangle = Items({{0, 0}, {4, 0}, {1, 3}});
    const Curve c = Make(triangle, Ints({1, 1, 1}), 5, Closed);
    ExpectConsistentWindows(c);
    EXPECT_EQ(c.order, 5);
    EXPECT_EQ(c.LastExtendedIndex(), 11);
    EXPECT_EQ(c.WindowKnots().data, Range(0, 11));
    ASSERT_EQ(c.LocalGroupPoints().size(), 7u);
    // Window 1 starts at the second point and wraps twice. Its nodes are 1 to 6 and not taken
    // modulo 3, so repeated points still have separate parameters.
    EXPECT_EQ(c.LocalGroupPoints()[1].points,
              (std::vector<Vector2>{{4, 0}, {1, 3}, {0, 0}, {4, 0}, {1, 3}, {0, 0}}));
    EXPECT_EQ(c.LocalNodes()[1].data, Range(1, 6));
    EXPECT_EQ(c.tStart, 4.0);
    EXPECT_EQ(c.tEnd, 7.0 - kEps);
    // The valid range starts at knot 4, so the round begins at point 4 % 3 = 1, the second corner,
    // and reaches the first corner at parameter 6.
    for (int t = 4; t <= 6; ++t) EXPECT_TRUE(Near(c.PointAt(t), triangle.At(t % 3), 1e-9)) << t;
    EXPECT_TRUE(Near(c.PointAt(c.tEnd), triangle.At(1), 1e-5));
    // Independently computed: the B-spline blend of the five quintic windows at t = 4.5.
    EXPECT_TRUE(Near(c.PointAt(4.5), {3.100433349609375, 1.860260009765625}, 1e-12));
}

TEST(HermiteRoeschelCurve, OrderIsRaisedToTheLargestGroup) {
    // order 1, a group of three: k = 3, and there the curve has the group's derivative.
    const PointList2 items = Items({{0, 0}, {1, 1}, {2, 0}, {1, 0}, {0, 3}, {3, 1}, {4, 0}});
    // The middle group holds the point (2, 0), its derivative (1, 0) and a second derivative. An
    // order of 1 would give windows of two items, too short to hold such a group whole.
    const Curve c = Make(items, Ints({1, 1, 3, 1, 1}), 1, BeginToEnd);
    ExpectConsistentWindows(c);
    EXPECT_EQ(c.order, 3);
    EXPECT_TRUE(Near(c.PointAt(2), {2, 0}, 1e-12));
    EXPECT_TRUE(Near(Slope(c, 2, +1), {1, 0}, 1e-6));
    EXPECT_TRUE(Near(Slope(c, 2, -1), {1, 0}, 1e-6));
    for (const double t : {0.0, 1.0, 3.0}) {
        // Items 2 to 4 all belong to the group at parameter 2, so parameter 3 corresponds to item
        // 5. Below 2 the parameter and the index are the same.
        const Vector2 p = items.At(t < 2 ? static_cast<int>(t) : 5);
        EXPECT_TRUE(Near(c.PointAt(t), p, 1e-12)) << t;
    }
}

// One case names the data, the order asked for and the order expected, plus one parameter with the
// point the curve has to reach there.
struct OrderCase {
    const char* what;
    PointList2 items;
    IntArray sizes;
    int order;
    CurveShape shape;
    int expectedOrder;
    double t;
    Vector2 expected;
};

// An order beyond the data must neither read past the knots (Ordinary) nor leave
// BeginToEnd without an inner window.
TEST(HermiteRoeschelCurve, OrderBeyondTheDataIsLowered) {
    // Ordinary needs knot k - 1 to lie before knot bigN - k + 1. Three points have knots 0, 1, 2:
    // order 2 would start and end at 1, so order 1 remains. Two pairs have knots 0, 0, 1, 1 and
    // allow 2. BeginToEnd needs one window of k + 1 items, so three items allow order 2. INT_MAX
    // also catches sums formed before the order is lowered, since adding 1 to it overflows.
    const OrderCase cases[] = {
        {"Ordinary, three points, order 10",
         Items({{0, 0}, {2, 0}, {2, 2}}),
         Ints({1, 1, 1}),
         10,
         Ordinary,
         1,
         0.5,
         {1, 0}},
        {"Ordinary, two pairs, order 50",
         Items({{0, 0}, {1, 0}, {3, 1}, {0, 1}}),
         Ints({2, 2}),
         50,
         Ordinary,
         2,
         0.0,
         {0, 0}},
        {"Ordinary, order INT_MAX",
         Items({{0, 0}, {2, 0}, {2, 2}}),
         Ints({1, 1, 1}),
         INT_MAX,
         Ordinary,
         1,
         1.5,
         {2, 1}},
        {"BeginToEnd, two points, order 5",
         Items({{0, 0}, {4, 2}}),
         Ints({1, 1}),
         5,
         BeginToEnd,
         1,
         0.5,
         {2, 1}},
        // Q(t) = p0 + d0 t + (p1 - p0 - d0) t^2 with p0 = (0, 0), d0 = (1, 0), p1 = (2, 2).
        {"BeginToEnd, point with tangent and a point, order 9",
         Items({{0, 0}, {1, 0}, {2, 2}}),
         Ints({2, 1}),
         9,
         BeginToEnd,
         2,
         0.5,
         {0.75, 0.5}},
    };
    for (const OrderCase& o : cases) {
        SCOPED_TRACE(o.what);
        const Curve c = Make(o.items, o.sizes, o.order, o.shape);
        ExpectConsistentWindows(c);
        EXPECT_EQ(c.order, o.expectedOrder);
        EXPECT_TRUE(Near(c.PointAt(o.t), o.expected, 1e-12));
    }
}

TEST(HermiteRoeschelCurve, OrderIsCappedForHugeGroupsAndOrders) {
    PointList2 many(60, RgbColor(), 0.05);
    for (int i = 0; i < 60; ++i) many.At(i) = Vector2(i, (i % 2) * 3.0);
    IntArray singles(60);
    for (int i = 0; i < 60; ++i) singles.At(i) = 1;
    // A closed curve has no limit from its item count, so the fixed cap is what stops the order of
    // 1000.
    const Curve closed = Make(many, singles, 1000, Closed);
    ExpectConsistentWindows(closed);
    EXPECT_EQ(closed.order, hermite::kMaxWindowOrder);

    // A group larger than the cap: windows then hold its point and lowest derivatives.
    PointList2 deep(41, RgbColor(), 0.05);
    deep.At(0) = Vector2(1, 2);
    deep.At(1) = Vector2(1, 0);
    deep.At(40) = Vector2(5, 5);
    // The group of 40 first raises the order from 4, then the cap lowers it again. The cap has to
    // be applied last, or the window order would exceed its bound.
    const Curve b = Make(deep, Ints({40, 1}), 4, BeginToEnd);
    ExpectConsistentWindows(b);
    EXPECT_EQ(b.order, hermite::kMaxWindowOrder);
    EXPECT_TRUE(Near(b.PointAt(0), {1, 2}, 1e-12));
    EXPECT_TRUE(Near(Slope(b, 0), {1, 0}, 1e-6));
}

// Items and sizes that do not describe at least two complete groups.
struct RefusedCase {
    const char* what;
    PointList2 items;
    IntArray sizes;
};

// Data that cannot make such a curve keep everything that was given, build no windows and
// draw the first point.
TEST(HermiteRoeschelCurve, DataWithoutTwoGroupsDrawOnlyTheFirstPoint) {
    const RefusedCase cases[] = {
        {"no data (a copy of a curve without groups)", PointList2(), IntArray()},
        {"one group", Items({{3, 4}, {1, 0}, {0, 1}}), Ints({3})},
        {"sizes beyond the items", Items({{3, 4}, {1, 0}}), Ints({2, 2})},
        {"a group of size zero", Items({{3, 4}, {1, 0}}), Ints({2, 0})},
        {"no sizes", Items({{3, 4}, {1, 0}}), IntArray()},
    };
    for (const RefusedCase& r : cases) {
        SCOPED_TRACE(r.what);
        const Curve c = Make(r.items, r.sizes, 7, BeginToEnd);
        EXPECT_EQ(c.kind, HermiteRoeschel);
        // The refused data stay readable as given, and the order is neither clipped nor raised. A
        // later save or copy thus still has the original values.
        EXPECT_EQ(c.groupPoints.points, r.items.points);
        EXPECT_EQ(c.groupSizes.data, r.sizes.data);
        EXPECT_EQ(c.order, 7);
        EXPECT_EQ(c.shape, BeginToEnd);
        EXPECT_EQ(c.controlPoints.count, r.items.count);
        EXPECT_TRUE(c.LocalGroupPoints().empty());
        EXPECT_EQ(c.WindowKnots().count, 0);
        // With no windows the range has zero length, so code that divides by the length has to
        // expect zero.
        EXPECT_EQ(c.tStart, c.tEnd);
        const Vector2 first = r.items.count > 0 ? r.items.At(0) : Vector2();
        // The parameter has no influence here: values before, at and after the range give the same
        // point.
        for (const double t : {-1.0, c.tStart, 2.0}) EXPECT_EQ(c.PointAt(t), first);
    }
}

TEST(HermiteRoeschelCurve, UnknownShapesAreBuiltAsOrdinaryAndKept) {
    const Curve ordinary = Make(kDerived, kDerivedSizes, 2, Ordinary);
    // The values directly beside the named shapes are covered as well as distant ones. The number
    // itself is kept, while the windows are built as for Ordinary.
    for (const int shape : {-1, 3, 1000, INT_MIN}) {
        SCOPED_TRACE(shape);
        const Curve c = Make(kDerived, kDerivedSizes, 2, CurveShape{shape});
        EXPECT_EQ(static_cast<int>(c.shape), shape);
        EXPECT_EQ(c.WindowKnots().data, ordinary.WindowKnots().data);
        ASSERT_EQ(c.LocalGroupPoints().size(), ordinary.LocalGroupPoints().size());
        for (const double t : {0.0, 1.3, 3.9}) EXPECT_EQ(c.PointAt(t), ordinary.PointAt(t));
    }
}

TEST(HermiteRoeschelCurve, RebuildingFromItsOwnOrderGivesTheSameCurve) {
    for (const CurveShape shape : {Ordinary, BeginToEnd, Closed}) {
        SCOPED_TRACE(shape);
        const Curve first = Make(kZigzag, kSingles, 40, shape);
        // The first curve has already lowered the order of 40, for Ordinary to 3. Building again
        // from the lowered order must not lower it further, or a curve would change each time it
        // is stored and rebuilt.
        const Curve again = Make(first.groupPoints, first.groupSizes, first.order, shape);
        EXPECT_EQ(again.order, first.order);
        EXPECT_EQ(again.WindowKnots().data, first.WindowKnots().data);
        for (double t = first.tStart; t < first.tEnd; t += 0.37) {
            EXPECT_EQ(again.PointAt(t), first.PointAt(t));
        }
    }
}

// The settings dialog and the end of a drag call Compute: the curve is rebuilt from its groups
// with the new order and shape, exactly as its file would be read back; the markers stay.
TEST(HermiteRoeschelCurve, ComputeRebuildsTheWindowsForNewSettings) {
    struct Case {
        int order;
        CurveShape shape;
    };
    // Each change starts from a closed curve of order 2, so the cases raise the order, ask for
    // less than the largest group allows, and switch the shape. Order 1 is raised to 2 again
    // because the data contain pairs.
    for (const Case change : {Case{2, Closed}, Case{1, Ordinary}, Case{5, BeginToEnd},
                              Case{8, Closed}, Case{3, Ordinary}}) {
        SCOPED_TRACE(::testing::Message() << "order " << change.order << " shape " << change.shape);
        Curve c = Make(kDerived, kDerivedSizes, 2, Closed);
        PointList3 moved = c.controlPoints;
        // A moved marker is passed in to separate the two kinds of data: it has to appear in the
        // control points, yet the curve must still equal one built from the unmoved groups.
        moved.At(0) = Vector3(1.0, 7.0, -3.0);
        c.Compute(moved, CurveSettings{HermiteRoeschel, 401, Uniform, change.order, change.shape,
                                       true, RgbColor(Blue), 0.06});
        const Curve fresh = Make(kDerived, kDerivedSizes, change.order, change.shape);
        EXPECT_EQ(c.order, fresh.order);
        EXPECT_EQ(c.shape, fresh.shape);
        EXPECT_EQ(c.tStart, fresh.tStart);
        EXPECT_EQ(c.tEnd, fresh.tEnd);
        for (double t = fresh.tStart; t < fresh.tEnd; t += 0.25)
            EXPECT_EQ(c.PointAt(t), fresh.PointAt(t));
        EXPECT_EQ(c.controlPoints.At(0), Vector3(1.0, 7.0, -3.0));
        // Compute sets the marker width, whereas the constructor had taken 0.04 from the items.
        EXPECT_EQ(c.controlPoints.lineWidth, 0.025);
    }
}

// Inputs the file reader lets through: at least two groups of at least one item adding up
// to the items, any order and shape value, any finite coordinates.
TEST(HermiteRoeschelCurve, SeededWildInputsStayInBoundsAndFinite) {
    std::mt19937 rng(77031);
    // Half of the largest double is the upper scale because the difference of two such coordinates
    // with opposite signs still fits. The distributions below use fixed index ranges, so they have
    // to change together with the lengths of these three tables.
    const double scales[] = {
        1e-300, 1e-7, 1.0, 1e6, 1e150, 1e300, std::numeric_limits<double>::max() / 2};
    const int orders[] = {INT_MIN, -3, 0, 1, 2, 3, 4, 5, 6, 8, 33, 1000, INT_MAX};
    const CurveShape shapes[] = {CurveShape{INT_MIN}, CurveShape{-1}, Ordinary,
                                 BeginToEnd,          Closed,         CurveShape{3},
                                 CurveShape{INT_MAX}};
    std::uniform_int_distribution<int> pickScale(0, 6);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    auto wild = [&] { return unit(rng) * scales[pickScale(rng)]; };
    for (int round = 0; round < 400; ++round) {
        const int groups = std::uniform_int_distribution<int>(2, 12)(rng);
        // One round in ten allows groups of up to 40 items, which drives the order into its cap;
        // the others stay at 5 or fewer.
        const bool deep = round % 10 == 0;
        std::uniform_int_distribution<int> groupSize(1, deep ? 40 : 5);
        IntArray sizes(groups);
        int total = 0;
        // The inner assignment stores the size first and its value is then added, so the total
        // always equals the sum of the sizes, as the constructor requires.
        for (int g = 0; g < groups; ++g) total += sizes.At(g) = groupSize(rng);
        PointList2 items(total, RgbColor(), 0.05);
        for (int i = 0; i < total; ++i) items.At(i) = Vector2(wild(), wild());
        const int order = orders[std::uniform_int_distribution<int>(0, 12)(rng)];
        const CurveShape shape = shapes[std::uniform_int_distribution<int>(0, 6)(rng)];

        SCOPED_TRACE(::testing::Message() << "round " << round << " order " << order << " shape "
                                          << shape << " groups " << groups);
        const Curve c = Make(items, sizes, order, shape);
        ExpectConsistentWindows(c);
        const double mid = 0.5 * (c.tStart + c.tEnd);
        // The parameters include points well outside the range, up to 1e300, where an unlimited
        // power of t would overflow.
        for (const double t : {c.tStart, mid, c.tEnd, c.tStart - 3.0, c.tEnd + 1e9, 1e300}) {
            ASSERT_TRUE(Finite(c.PointAt(t))) << "t = " << t;
        }
    }
}

}  // namespace
}  // namespace lom
