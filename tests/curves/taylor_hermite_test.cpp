// Taylor and Hermite curves: the expansion and interpolation kernels against closed-form
// polynomials, the curves built from groups, the rebuild after a drag, and robustness
// against group data that do not fit together.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "curve_fixtures.h"
#include "curves/curve.h"
#include "support/settingsprint.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

// Builds the flat item list that the Taylor and Hermite constructors take, in the order given: for
// each group the point first, then its first, second and higher derivatives as plain vectors, not
// divided by factorials.
PointList2 Items(std::initializer_list<Vector2> points, RgbColor color = RgbColor(),
                 double width = 0.05) {
    PointList2 list(static_cast<int>(points.size()), color, width);
    int i = 0;
    for (const Vector2 p : points) list.At(i++) = p;
    return list;
}

DoubleArray Doubles(std::initializer_list<double> values) {
    DoubleArray a(static_cast<int>(values.size()));
    int i = 0;
    for (const double v : values) a.At(i++) = v;
    return a;
}

IntArray Ints(std::initializer_list<std::int32_t> values) {
    IntArray a(static_cast<int>(values.size()));
    int i = 0;
    for (const std::int32_t v : values) a.At(i++) = v;
    return a;
}

using test::Finite;
using test::Near;

// P(s) = (s^3 - s, 2 s^2 + 1) expanded about 2: P(2) = (6, 9), P'(2) = (11, 8),
// P''(2) = (12, 4), P'''(2) = (6, 0).
TEST(EvaluateTaylor, EveryElementIsThePolynomialOfItsDegree) {
    for (const double t : {2.0, 1.5, 3.0, -1.0, 2.25}) {
        SCOPED_TRACE(t);
        PointList2 list = Items({{6, 9}, {11, 8}, {12, 4}, {6, 0}});
        // Works in place: derivatives go in, and element k comes out as the Taylor polynomial of
        // degree k, so the last element is the full value. For t = 3, d = 1 and the list becomes
        // (6, 9), (17, 17), (23, 19), (24, 19); the last is (27 - 3, 18 + 1). At t = 2 every
        // element is (6, 9).
        Curve::EvaluateTaylor(t, 2.0, list);
        const double d = t - 2.0;
        EXPECT_TRUE(Near(list.At(0), {6.0, 9.0}, 1e-12));
        EXPECT_TRUE(Near(list.At(1), {6.0 + 11.0 * d, 9.0 + 8.0 * d}, 1e-12));
        EXPECT_TRUE(
            Near(list.At(2), {6.0 + 11.0 * d + 6.0 * d * d, 9.0 + 8.0 * d + 2.0 * d * d}, 1e-12));
        EXPECT_TRUE(Near(list.At(3), {t * t * t - t, 2.0 * t * t + 1.0}, 1e-12));
    }
}

// A single item is the polynomial of degree zero, the same for any t, and an empty list has to
// pass through without an element being touched.
TEST(EvaluateTaylor, ShortListsStayAsTheyAre) {
    PointList2 single = Items({{3, -4}});
    Curve::EvaluateTaylor(7.0, 1.0, single);
    EXPECT_EQ(single.At(0), Vector2(3, -4));
    PointList2 empty;
    Curve::EvaluateTaylor(7.0, 1.0, empty);
    EXPECT_EQ(empty.count, 0);
}

TEST(TaylorCurve, ParabolaFromPointAndTwoDerivatives) {
    // The second derivative (0, 2) contributes 2 / 2 * t^2, which makes the curve (t, t^2). The
    // list and the settings differ in colour and width so that the checks below can tell which one
    // each part of the curve took.
    const PointList2 groups = Items({{0, 0}, {1, 0}, {0, 2}}, RgbColor(Red), 0.1);
    const Curve c(
        0.0, groups,
        CurveSettings{.kind = CurveKind::Taylor, .color = RgbColor(Blue), .lineWidth = 0.07});
    EXPECT_EQ(c.kind, Taylor);
    EXPECT_EQ(c.parametrization, Uniform);
    EXPECT_EQ(c.lastIndex, 2);
    EXPECT_EQ(c.sampleCount, 401);
    EXPECT_EQ(c.color, RgbColor(Blue));
    // A Taylor curve has no second node to end at, so its range is the expansion point minus and
    // plus one. The point itself is kept as the only knot.
    EXPECT_DOUBLE_EQ(c.tStart, -1.0);
    EXPECT_DOUBLE_EQ(c.tEnd, 1.0);
    ASSERT_EQ(c.Knots().count, 1);
    EXPECT_EQ(c.Knots().At(0), 0.0);
    for (const double t : {-1.0, -0.3, 0.0, 0.5, 1.0}) {
        EXPECT_TRUE(Near(c.PointAt(t), {t, t * t}, 1e-12)) << "t = " << t;
    }
    ASSERT_EQ(c.controlPoints.count, 3);
    // Control points are stored as (weight, x, y) with weight 1. The first is the point, the
    // others are tips, meaning point plus derivative; they keep the colour and width of the item
    // list, not those of the settings.
    EXPECT_EQ(c.controlPoints.At(0), Vector3(1, 0, 0));
    EXPECT_EQ(c.controlPoints.At(1), Vector3(1, 1, 0));
    EXPECT_EQ(c.controlPoints.At(2), Vector3(1, 0, 2));
    EXPECT_EQ(c.controlPoints.color, RgbColor(Red));
    EXPECT_EQ(c.controlPoints.lineWidth, 0.1);
}

TEST(TaylorCurve, ExpansionPointShiftsRangeAndTips) {
    const Curve c(3.0, Items({{1, 1}, {1, 0}, {0, 2}}), CurveSettings{.kind = CurveKind::Taylor});
    EXPECT_DOUBLE_EQ(c.tStart, 2.0);
    EXPECT_DOUBLE_EQ(c.tEnd, 4.0);
    // Half a unit past the expansion point gives (1 + 0.5, 1 + 0.25). The tips below are (1, 1) +
    // (1, 0) = (2, 1) and (1, 1) + (0, 2) = (1, 3).
    EXPECT_TRUE(Near(c.PointAt(3.5), {1.5, 1.25}, 1e-12));
    EXPECT_EQ(c.controlPoints.At(1), Vector3(1, 2, 1));
    EXPECT_EQ(c.controlPoints.At(2), Vector3(1, 1, 3));
}

TEST(TaylorCurve, SingleItemIsOnePoint) {
    const Curve c(1.0, Items({{2, 5}}), CurveSettings{.kind = CurveKind::Taylor});
    for (const double t : {0.0, 1.0, 2.0}) EXPECT_EQ(c.PointAt(t), Vector2(2, 5));
}

TEST(TaylorCurve, SettingsChangeRestartsAboutZeroWithTheSameShape) {
    Curve c(5.0, Items({{1, 2}, {0.5, -1}, {2, 1}, {0, 3}}),
            CurveSettings{.kind = CurveKind::Taylor});
    std::vector<Vector2> before;
    // Taken before Compute replaces the curve's data. The parameters run over the whole old range,
    // 4 to 6, in steps of 0.25.
    for (int i = 0; i <= 8; ++i) before.push_back(c.PointAt(4.0 + 0.25 * i));

    const PointList3 moved = c.controlPoints;
    // Compute receives only control points, which do not carry the expansion point, so the curve
    // restarts about 0. The derivatives are recovered from the tips, and the shape stays the same
    // with its parameter shifted by 5: old t = 4 corresponds to new t = -1.
    c.Compute(moved, CurveSettings{Taylor, 401, Uniform, 4, BeginToEnd, true, RgbColor(), 0.05});
    ASSERT_EQ(c.Knots().count, 1);
    EXPECT_EQ(c.Knots().At(0), 0.0);
    EXPECT_DOUBLE_EQ(c.tStart, -1.0);
    EXPECT_DOUBLE_EQ(c.tEnd, 1.0);
    // The groups rebuilt by Compute carry half the line width of the settings, 0.05 / 2, unlike
    // groups passed to the constructor.
    EXPECT_EQ(c.groupPoints.lineWidth, 0.025);
    for (int i = 0; i <= 8; ++i) {
        const Vector2 p = c.PointAt(-1.0 + 0.25 * i);
        EXPECT_NEAR(p.x, before[i].x, 1e-12);
        EXPECT_NEAR(p.y, before[i].y, 1e-12);
    }
}

TEST(TaylorCurve, DraggingTheTipChangesTheDerivative) {
    Curve c(0.0, Items({{0, 0}, {1, 0}, {0, 2}}), CurveSettings{.kind = CurveKind::Taylor});
    PointList3 moved = c.controlPoints;
    moved.At(1) = Vector3(1, 2, 1);  // tip of the first derivative dragged to (2, 1)
    c.Compute(moved, CurveSettings{Taylor, 401, Uniform, 4, BeginToEnd, true, RgbColor(), 0.05});
    // The derivative is the dragged tip minus the point, (2, 1) - (0, 0). The point did not move,
    // so the second derivative stays (0, 2).
    EXPECT_EQ(c.groupPoints.At(1), Vector2(2, 1));
    EXPECT_TRUE(Near(c.PointAt(0.5), {1.0, 0.5 + 0.25}, 1e-12));  // (2t, t + t^2)
}

// One blend: a is the value belonging to node s, b the one belonging to node e, and expected is
// the point at t on the straight line through both.
struct BlendCase {
    Vector2 a, b;
    double s, e, t;
    Vector2 expected;
};

TEST(NevilleBlend, JoinsTwoInterpolants) {
    const BlendCase cases[] = {
        {{1, 2}, {5, -2}, 0.0, 2.0, 0.0, {1, 2}},         // at s: A
        {{1, 2}, {5, -2}, 0.0, 2.0, 2.0, {5, -2}},        // at e: B
        {{1, 2}, {5, -2}, 0.0, 2.0, 1.0, {3, 0}},         // halfway: the mean
        {{1, 2}, {5, -2}, 0.0, 2.0, 4.0, {9, -6}},        // beyond e: extrapolated
        {{1, 2}, {5, -2}, 3.0, -1.0, 1.0, {3, 0}},        // nodes in falling order
        {{1, 2}, {5, -2}, 1.0, 1.0 + 1e-9, 1.0, {1, 2}},  // nodes too close: A kept
    };
    for (const BlendCase& c : cases) {
        // The result is a + (t - s) / (e - s) * (b - a), with no clamping of the factor. For t = 4
        // on nodes 0 and 2 the factor is 2, giving (1, 2) + 2 * (4, -4) = (9, -6). With nodes 3
        // and -1, t = 1 gives -2 / -4 = 0.5, so the order of the nodes does not matter.
        const Vector2 r = Curve::NevilleBlend(c.a, c.b, c.s, c.e, c.t);
        EXPECT_NEAR(r.x, c.expected.x, 1e-12) << c.s << " " << c.e << " " << c.t;
        EXPECT_NEAR(r.y, c.expected.y, 1e-12) << c.s << " " << c.e << " " << c.t;
    }
}

// Q(s) = (s^5 - 2 s^3 + s, s^4 / 2 - s^2 + 3): six conditions determine it exactly.
Vector2 QDerivative(int order, double s) {
    switch (order) {
        case 0:
            return {std::pow(s, 5) - 2 * std::pow(s, 3) + s, 0.5 * std::pow(s, 4) - s * s + 3};
        case 1:
            return {5 * std::pow(s, 4) - 6 * s * s + 1, 2 * std::pow(s, 3) - 2 * s};
        case 2:
            return {20 * std::pow(s, 3) - 12 * s, 6 * s * s - 2};
        case 3:
            return {60 * s * s - 12, 12 * s};
        case 4:
            return {120 * s, 12};
        case 5:
            return {120, 0};
        default:
            return {};
    }
}

// The two lists run in parallel: a group of size n at a node prescribes the value and the first n
// - 1 derivatives there. The sizes must add up to 6, the number of conditions that fix a
// polynomial of degree 5.
struct HermiteLayout {
    std::vector<double> nodes;
    std::vector<std::int32_t> sizes;
};

Curve HermiteOfQ(const HermiteLayout& layout) {
    // The item list gets its length on construction, so the sizes are summed before anything is
    // filled in.
    int total = 0;
    for (const int s : layout.sizes) total += s;
    PointList2 items(total, RgbColor(), 0.05);
    DoubleArray nodes(static_cast<int>(layout.nodes.size()));
    IntArray sizes(static_cast<int>(layout.sizes.size()));
    // Runs on across the groups and is not reset, because the groups lie end to end in one list.
    // With sizes {2, 3, 1} the groups take items 0 to 1, 2 to 4 and 5, while i restarts at order 0
    // for each.
    int r = 0;
    for (std::size_t g = 0; g < layout.sizes.size(); ++g) {
        nodes.At(static_cast<int>(g)) = layout.nodes[g];
        sizes.At(static_cast<int>(g)) = layout.sizes[g];
        for (int i = 0; i < layout.sizes[g]; ++i) items.At(r++) = QDerivative(i, layout.nodes[g]);
    }
    return Curve(items, nodes, sizes, CurveSettings{.kind = CurveKind::Hermite});
}

TEST(HermiteCurve, ReproducesThePolynomialForEveryGrouping) {
    const HermiteLayout layouts[] = {
        {{0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}},  // plain Lagrange
        {{1, -1}, {3, 3}},
        {{2, -1, 0.5}, {2, 3, 1}},  // nodes out of order
        {{3, 0, 1.5, -2}, {1, 2, 2, 1}},
        {{-1, 1}, {5, 1}},
        {{0.25}, {6}},  // one group: the Taylor polynomial
    };
    for (const HermiteLayout& layout : layouts) {
        const Curve c = HermiteOfQ(layout);
        SCOPED_TRACE(::testing::PrintToString(layout.sizes));
        // Several parameters lie outside the nodes of some layouts, so extrapolation is checked
        // too. The tolerance grows with the value: at t = 2.5, Q.x is about 68.9 and the allowed
        // error about 7e-8.
        for (const double t : {-2.0, -0.7, 0.0, 0.3, 1.0, 1.9, 2.5}) {
            const Vector2 q = QDerivative(0, t);
            const Vector2 p = c.PointAt(t);
            EXPECT_NEAR(p.x, q.x, 1e-9 * (1 + std::fabs(q.x))) << "t = " << t;
            EXPECT_NEAR(p.y, q.y, 1e-9 * (1 + std::fabs(q.y))) << "t = " << t;
        }
    }
}

TEST(HermiteCurve, MatchesValuesAndDerivativesAtTheNodes) {
    // Data that no polynomial of degree 3 reproduces by accident.
    const PointList2 items = Items({{0, 0}, {2, 1}, {3, -1}, {-1, 4}});
    const DoubleArray nodes = Doubles({0.0, 1.5});
    const IntArray sizes = Ints({2, 2});
    const Curve c(items, nodes, sizes, CurveSettings{.kind = CurveKind::Hermite});
    const double h = 1e-5;
    for (int g = 0; g < 2; ++g) {
        const double z = nodes.At(g);
        const Vector2 value = c.PointAt(z);
        // Both groups have two items, so 2 * g is the value at node g and 2 * g + 1 its
        // derivative.
        EXPECT_TRUE(Near(value, {items.At(2 * g).x, items.At(2 * g).y}, 1e-12));
        // A central difference, whose error shrinks with h squared. At the first node it evaluates
        // at -1e-5, just below the range, so PointAt must extrapolate there rather than clamp.
        const Vector2 slope = (1.0 / (2 * h)) * (c.PointAt(z + h) - c.PointAt(z - h));
        EXPECT_TRUE(Near(slope, {items.At(2 * g + 1).x, items.At(2 * g + 1).y}, 1e-6));
    }
}

TEST(HermiteCurve, SmallExamplesAndRanges) {
    // Point (0, 0) and slope (1, 0) at 0 together with point (1, 1) at 1 give (t, t^2). The range
    // goes from the first node to the last.
    const Curve parabola(Items({{0, 0}, {1, 0}, {1, 1}}), Doubles({0, 1}), Ints({2, 1}),
                         CurveSettings{.kind = CurveKind::Hermite});
    EXPECT_TRUE(Near(parabola.PointAt(0.5), {0.5, 0.25}, 1e-12));
    EXPECT_DOUBLE_EQ(parabola.tStart, 0.0);
    EXPECT_DOUBLE_EQ(parabola.tEnd, 1.0);
    EXPECT_EQ(parabola.lastGroupIndex, 1);
    EXPECT_EQ(parabola.parametrization, Uniform);

    // Groups of one item prescribe no derivatives, so this is plain interpolation: (t, 2t - t^2),
    // which at 1.5 is (1.5, 3 - 2.25).
    const Curve lagrange(Items({{0, 0}, {1, 1}, {2, 0}}), Doubles({0, 1, 2}), Ints({1, 1, 1}),
                         CurveSettings{.kind = CurveKind::Hermite});
    EXPECT_TRUE(Near(lagrange.PointAt(1.5), {1.5, 0.75}, 1e-12));
    EXPECT_DOUBLE_EQ(lagrange.tEnd, 2.0);

    // With one group the nodes span no interval, so the range becomes the node minus and plus one,
    // as for a Taylor curve.
    const Curve single(Items({{1, 1}, {1, 0}, {0, 2}}), Doubles({2}), Ints({3}),
                       CurveSettings{.kind = CurveKind::Hermite});
    EXPECT_DOUBLE_EQ(single.tStart, 1.0);
    EXPECT_DOUBLE_EQ(single.tEnd, 3.0);
    EXPECT_TRUE(Near(single.PointAt(2.5), {1.5, 1.25}, 1e-12));
}

TEST(HermiteCurve, ControlPointsShowPointsAndTipsPerGroup) {
    const PointList2 items =
        Items({{1, 1}, {0, 2}, {5, 5}, {3, 0}, {1, -1}, {2, 2}}, RgbColor(Green), 0.3);
    const Curve c(items, Doubles({0, 1, 2}), Ints({2, 3, 1}),
                  CurveSettings{.kind = CurveKind::Hermite, .showPolygon = false});
    ASSERT_EQ(c.controlPoints.count, 6);
    // Each tip is measured from the point of its own group: (1, 1) + (0, 2) = (1, 3) in the first,
    // then (5, 5) + (3, 0) = (8, 5) and (5, 5) + (1, -1) = (6, 4) in the second. The last group is
    // a point without tips.
    const Vector3 expected[] = {{1, 1, 1}, {1, 1, 3}, {1, 5, 5}, {1, 8, 5}, {1, 6, 4}, {1, 2, 2}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c.controlPoints.At(i), expected[i]) << i;
    EXPECT_EQ(c.controlPoints.color, RgbColor(Green));
    EXPECT_EQ(c.controlPoints.lineWidth, 0.3);
    EXPECT_FALSE(c.showPolygon);
}

struct BrokenGroups {
    const char* what;
    PointList2 items;
    DoubleArray nodes;
    IntArray sizes;
};

// Group data that do not describe the items are kept as given and never read past: the
// evaluation leaves the items alone and the curve is a single point.
TEST(HermiteCurve, DataThatDoNotFitAreKeptAndNotEvaluated) {
    // Each case breaks a different rule. The zero and negative sizes still add up to the two
    // items, 2 + 0 and -1 + 3, so comparing the sum alone would let them through; with too few
    // nodes the sizes fit and only the node count is off.
    const BrokenGroups cases[] = {
        {"nothing at all", PointList2(), DoubleArray(), IntArray()},
        {"sizes sum beyond the items", Items({{1, 2}, {3, 4}}), Doubles({0, 1}), Ints({2, 2})},
        {"sizes short of the items", Items({{1, 2}, {3, 4}, {0, 7}}), Doubles({0, 1}),
         Ints({1, 1})},
        {"a size of zero", Items({{1, 2}, {3, 4}}), Doubles({0, 1}), Ints({2, 0})},
        {"a negative size", Items({{1, 2}, {3, 4}}), Doubles({0, 1}), Ints({-1, 3})},
        {"fewer nodes than groups", Items({{1, 2}, {3, 4}}), Doubles({0}), Ints({1, 1})},
        {"no groups", Items({{1, 2}, {3, 4}}), Doubles({0, 1}), IntArray()},
    };
    for (const BrokenGroups& b : cases) {
        SCOPED_TRACE(b.what);
        // EvaluateHermite writes into the list it is given, so it gets a copy and the original
        // stays available for the comparison.
        PointList2 work = b.items;
        Curve::EvaluateHermite(0.5, work, b.nodes, b.sizes);
        EXPECT_EQ(work.points, b.items.points);

        const Curve c(b.items, b.nodes, b.sizes, CurveSettings{.kind = CurveKind::Hermite});
        EXPECT_EQ(c.groupPoints.points, b.items.points);
        EXPECT_EQ(c.nodes.data, b.nodes.data);
        EXPECT_EQ(c.groupSizes.data, b.sizes.data);
        EXPECT_EQ(c.controlPoints.count, b.items.count);
        EXPECT_TRUE(std::isfinite(c.tStart) && std::isfinite(c.tEnd));
        const Vector2 p = c.PointAt(c.tStart);
        EXPECT_TRUE(Finite(p));
        // Exact equality: data that do not fit must give one fixed point for any parameter,
        // including one far outside the range.
        for (const double t : {0.5, c.tEnd, 100.0}) EXPECT_EQ(c.PointAt(t), p);
    }
    const Curve emptyTaylor(2.0, PointList2(), CurveSettings{.kind = CurveKind::Taylor});
    EXPECT_EQ(emptyTaylor.PointAt(2.0), Vector2());
    EXPECT_EQ(emptyTaylor.controlPoints.count, 0);
}

TEST(HermiteCurve, NearlyEqualNodesAndHugeValuesStayFinite) {
    // Dividing by the node gap of 1e-12 would turn a step of (2, 2) into 2e12. Only finiteness is
    // asked for here, not accuracy.
    const Curve close(Items({{1, 2}, {3, 4}, {5, 6}}), Doubles({0, 1e-12, 1}), Ints({1, 1, 1}),
                      CurveSettings{.kind = CurveKind::Hermite});
    for (const double t : {0.0, 0.5, 1.0}) EXPECT_TRUE(Finite(close.PointAt(t))) << t;

    // A quarter of the largest double leaves room for the tips, since big + big is still
    // representable. The evaluation has less room: a derivative of about 4.5e307 times a node
    // distance of 2e300 overflows if multiplied out directly.
    const double big = std::numeric_limits<double>::max() / 4;
    const Curve huge(Items({{big, -big}, {big, big}, {-big, big}}), Doubles({-1e300, 1e300}),
                     Ints({2, 1}), CurveSettings{.kind = CurveKind::Hermite});
    for (const double t : {huge.tStart, 0.0, huge.tEnd}) EXPECT_TRUE(Finite(huge.PointAt(t))) << t;
    for (int i = 0; i < huge.controlPoints.count; ++i) {
        const Vector3 p = huge.controlPoints.At(i);
        EXPECT_TRUE(std::isfinite(p.y) && std::isfinite(p.z)) << i;
    }
}

TEST(HermiteCurve, EvaluationLeavesTheCurveAloneAndRunsInParallel) {
    const Curve c = HermiteOfQ({{3, 0, 1.5, -2}, {1, 2, 2, 1}});
    // The evaluation kernels overwrite their list, so PointAt must not run them on the curve's own
    // groups. This copy shows whether it did.
    const PointList2 itemsBefore = c.groupPoints;
    std::vector<Vector2> serial;
    for (int i = 0; i <= 400; ++i) serial.push_back(c.PointAt(-2.0 + i * 0.0125));

    // Sized before the threads start, so the references they capture stay valid, and each thread
    // appends only to its own vector. The results are compared exactly with the serial run, which
    // any shared scratch data could upset.
    std::vector<std::vector<Vector2>> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results) {
        threads.emplace_back([&c, &r] {
            for (int i = 0; i <= 400; ++i) r.push_back(c.PointAt(-2.0 + i * 0.0125));
        });
    }
    for (auto& th : threads) th.join();
    for (const auto& r : results) EXPECT_EQ(r, serial);
    EXPECT_EQ(c.groupPoints.points, itemsBefore.points);
}

// Inputs the file reader lets through: any finite coordinates and nodes (distinct), any
// group layout that adds up. Every evaluation must stay finite.
TEST(HermiteCurve, SeededWildInputsGiveFinitePoints) {
    // The fixed seed makes a rerun of the same build draw the same inputs, so the round number in
    // a failure message is enough to find the case again.
    std::mt19937 rng(20240611);
    const double scales[] = {
        1e-300, 1e-7, 1.0, 1e6, 1e150, 1e300, std::numeric_limits<double>::max() / 2};
    // Mixes magnitudes from tiny to half the largest double, a limit at which the sum or
    // difference of two values still fits. The index range 0 to 6 must match the seven scales.
    auto wild = [&] {
        std::uniform_int_distribution<int> pick(0, 6);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        return unit(rng) * scales[pick(rng)];
    };
    std::uniform_real_distribution<double> near(-5.0, 5.0);
    for (int round = 0; round < 300; ++round) {
        std::uniform_int_distribution<int> groupCount(1, 8);
        std::uniform_int_distribution<int> groupSize(1, 6);
        const int groups = groupCount(rng);
        IntArray sizes(groups);
        DoubleArray nodes(groups);
        int total = 0;
        for (int g = 0; g < groups; ++g) {
            sizes.At(g) = groupSize(rng);
            total += sizes.At(g);
            // Draws again until the node differs from all earlier ones. Only exact equality is
            // excluded, so very close nodes remain possible. Every third round takes nodes of wild
            // magnitude, the others stay within -5 to 5.
            do {
                nodes.At(g) = round % 3 == 0 ? wild() : near(rng);
            } while ([&] {
                for (int h = 0; h < g; ++h)
                    if (nodes.At(h) == nodes.At(g)) return true;
                return false;
            }());
        }
        PointList2 items(total, RgbColor(), 0.05);
        for (int i = 0; i < total; ++i) items.At(i) = Vector2(wild(), wild());

        const Curve hermite(items, nodes, sizes, CurveSettings{.kind = CurveKind::Hermite});
        // Reuses the same items as one single group, so a Taylor curve here can have up to 48
        // items, far more than a Hermite group.
        const Curve taylor(wild(), items, CurveSettings{.kind = CurveKind::Taylor});
        for (const Curve* c : {&hermite, &taylor}) {
            // Each end is halved before the addition so that two huge ends of the same sign cannot
            // overflow in the sum.
            const double mid = 0.5 * c->tStart + 0.5 * c->tEnd;
            // Besides the range itself, this covers parameters far outside it, where high powers
            // of the distance grow fastest.
            for (const double t : {c->tStart, mid, c->tEnd, c->tEnd + 1e6, -1e300}) {
                ASSERT_TRUE(Finite(c->PointAt(t))) << "round " << round << " kind " << c->kind;
            }
        }
    }
}

}  // namespace
}  // namespace lom
