// The curve object: the common part of Compute, evaluation by kind, weights and copies.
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
using test::Points;

// Exercises what curves of different kinds share: storing settings, clipping the order, choosing
// the evaluation by kind, changing weights and copying. Compute takes control points and settings
// and fills the derived lists and the range, which PointAt then reads. Kinds 5 to 7 also work from
// groups of points, nodes and sizes, which have constructors of their own. A curve whose data does
// not allow evaluation yields the origin, and several tests rely on that. Assign is checked for
// independence, for self-assignment and for settings that a rebuild alone would not bring back.
TEST(CurveTest, DefaultCurveIsEmpty) {
    Curve c;
    EXPECT_EQ(c.tStart, 0.0);
    EXPECT_EQ(c.tEnd, 1.0);
    EXPECT_EQ(c.sampleCount, 2);
    EXPECT_EQ(c.color, RgbColor(Black));
    EXPECT_DOUBLE_EQ(c.lineWidth, 0.05);
    EXPECT_EQ(c.controlPoints.count, 0);
    EXPECT_EQ(c.ExtendedPoints().count, 0);
    EXPECT_EQ(c.groupPoints.count, 0);
    EXPECT_EQ(c.Knots().count, 0);
    EXPECT_DOUBLE_EQ(c.controlPoints.lineWidth, 0.05);
    // Nothing to evaluate, and nothing read out of range.
    EXPECT_EQ(c.PointAt(0.5), Vector2(0, 0));
}

struct OrderCase {
    int points;
    // The order passed in the settings; stored is the smaller of this and the point count, so 20
    // with five points becomes 5 and 2 stays 2.
    int given;
    int stored;
};

class OrderClipTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrderClipTest, OrderNeverExceedsThePointCount) {
    const OrderCase& c = GetParam();
    PointList3 pts(c.points, RgbColor(Black), 0.05);
    for (int i = 0; i < c.points; ++i) pts.At(i) = Vector3(1, i, i % 2);
    // Three kinds with quite different computations, because the clipping belongs to the part of
    // Compute that they share.
    for (CurveKind kind : {Interpolation, Bezier, BSpline}) {
        const Curve curve = Make(pts, kind, c.given);
        EXPECT_EQ(curve.order, c.stored) << "kind " << kind;
        EXPECT_EQ(curve.lastIndex, c.points - 1);
    }
}

// An order of 0 is stored unchanged. Code that uses the order must therefore cope with values
// below 1, as B-spline evaluation does by treating them as 1.
INSTANTIATE_TEST_SUITE_P(Cases, OrderClipTest,
                         ::testing::Values(OrderCase{3, 4, 3}, OrderCase{2, 4, 2},
                                           OrderCase{5, 20, 5}, OrderCase{5, 2, 2},
                                           OrderCase{4, 4, 4},
                                           // no lower bound in the common part
                                           OrderCase{4, 0, 0}));

TEST(CurveTest, ComputeStoresTheSettingsAndTheControlPolygonWidth) {
    PointList3 pts = Points({{0, 0}, {1, 1}, {2, 0}});
    pts.color = RgbColor(Red);
    pts.lineWidth = 0.3;
    Curve c(pts, CurveSettings{BSpline, 77, Centripetal, 3, Closed, false, RgbColor(Blue), 0.2});
    EXPECT_EQ(c.kind, BSpline);
    EXPECT_EQ(c.sampleCount, 77);
    EXPECT_EQ(c.parametrization, Centripetal);
    EXPECT_EQ(c.order, 3);
    EXPECT_EQ(c.shape, Closed);
    EXPECT_FALSE(c.showPolygon);
    EXPECT_EQ(c.color, RgbColor(Blue));
    EXPECT_DOUBLE_EQ(c.lineWidth, 0.2);
    EXPECT_EQ(c.controlPoints.color, RgbColor(Red));
    // The polygon width is a fixed 0.025, taken neither from the list (0.3) nor from the curve
    // width in the settings (0.2). The colour, in contrast, comes from the list.
    EXPECT_DOUBLE_EQ(c.controlPoints.lineWidth, 0.025);
    EXPECT_EQ(c.controlPoints.At(1), Vector3(1, 1, 1));
    // The caller's list is not touched.
    EXPECT_DOUBLE_EQ(pts.lineWidth, 0.3);

    // Recomputing the same curve from its own control points is harmless.
    c.Compute(c.controlPoints, CurveSettings{Interpolation, 401, Uniform, 4, BeginToEnd, true,
                                             RgbColor(Black), 0.05});
    EXPECT_EQ(c.controlPoints.count, 3);
    EXPECT_EQ(c.controlPoints.At(2), Vector3(1, 2, 0));
    // Uniform interpolation places the three points at 0, 1 and 2, which ends the range at 2.
    EXPECT_EQ(c.tEnd, 2.0);
}

// Every constructor stores the settings it is given, also values outside the named ones,
// and Settings() gives them back; only the order may change: clipped to the point count for
// control points, derived from the groups for kind 7.
TEST(CurveTest, SettingsComeBackAsGiven) {
    const PointList2 groups = [] {
        PointList2 g(3, RgbColor(), 0.05);
        g.At(0) = {0, 0};
        g.At(1) = {1, 0};
        g.At(2) = {1, 1};
        return g;
    }();
    // The sizes split the three items into a group of two and a group of one, and each group has
    // its own node. They have to add up to the item count.
    IntArray sizes(2);
    sizes.At(0) = 2;
    sizes.At(1) = 1;
    DoubleArray nodes(2);
    nodes.At(0) = 0;
    nodes.At(1) = 1;
    const PointList3 pts = Points({{0, 0}, {1, 1}, {2, 0}});
    struct Case {
        CurveKind kind;
        int order;
        CurveShape shape;
        Parametrization parametrization;
        int storedOrder;
    };
    // Casts such as CurveShape{9} produce values without a name, which must come back unchanged.
    // Bezier's order 7 is clipped to its three points, Taylor keeps 9 although its group has only
    // three items, and HermiteRoeschel replaces 9 by 1.
    const Case cases[] = {
        {Interpolation, 2, CurveShape{9}, Parametrization{-4}, 2},
        {Bezier, 7, Closed, Centripetal, 3},
        {BSpline, 3, CurveShape{-1}, Chordal, 3},
        {Roeschel, 0, Ordinary, Parametrization{3}, 0},
        {Taylor, 9, CurveShape{5}, Centripetal, 9},
        {Hermite, -2, Closed, Parametrization{8}, -2},
        {HermiteRoeschel, 9, CurveShape{4}, Chordal, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << k.kind);
        const CurveSettings given{k.kind,  57,    k.parametrization, k.order,
                                  k.shape, false, RgbColor(Green),   0.3};
        Curve c;
        // The group kinds take different arguments, so each goes through its own constructor; the
        // remaining kinds share the one for control points.
        switch (k.kind) {
            case Taylor:
                c = Curve(1.5, groups, given);
                break;
            case Hermite:
                c = Curve(groups, nodes, sizes, given);
                break;
            case HermiteRoeschel:
                c = Curve(groups, sizes, given);
                break;
            default:
                c = Curve(pts, given);
                break;
        }
        CurveSettings expected = given;
        expected.order = k.storedOrder;
        EXPECT_EQ(c.Settings(), expected);
        // The fields are read directly as well, so a wrong stored value cannot hide behind a
        // Settings() that returns the expected one.
        EXPECT_EQ(c.order, k.storedOrder);
        EXPECT_EQ(c.shape, k.shape);
        EXPECT_EQ(c.parametrization, k.parametrization);
    }
}

TEST(CurveTest, UnknownKindsAreStoredAndDrawnAsTheOrigin) {
    for (int kind : {0, 9, -1, 1000}) {
        const Curve c = Make(Points({{1, 1}, {2, 3}, {4, 1}}), CurveKind{kind});
        EXPECT_EQ(static_cast<int>(c.kind), kind);
        // Make asks for order 4, so a stored 3 shows that the common part of Compute runs for
        // unknown kinds too.
        EXPECT_EQ(c.order, 3);
        EXPECT_EQ(c.controlPoints.count, 3);
        for (double t : {-1.0, 0.0, 0.5, 1.0, 7.0}) EXPECT_EQ(c.PointAt(t), Vector2(0, 0)) << kind;
        Curve copy;
        // Copying rebuilds the curve, so the unknown kind has to pass through Compute a second
        // time without being replaced.
        copy.Assign(c);
        EXPECT_EQ(static_cast<int>(copy.kind), kind);
        EXPECT_EQ(copy.PointAt(0.5), Vector2(0, 0));
    }
}

// A Hermite curve set up by hand (its own computation lives elsewhere): two groups.
Curve HandMadeHermite() {
    Curve c;
    c.kind = Hermite;
    // Items 0 and 1 belong to the first group and item 2 to the second. Lists, sizes,
    // lastGroupIndex and range are set by hand here, so a change to one has to be matched in the
    // others.
    c.groupPoints.Reset(3, RgbColor(Green), 0.05);
    c.groupPoints.At(0) = {0, 0};
    c.groupPoints.At(1) = {1, 0};
    c.groupPoints.At(2) = {1, 1};
    c.nodes.Resize(2);
    c.nodes.At(0) = 0;
    c.nodes.At(1) = 1;
    c.groupSizes.Resize(2);
    c.groupSizes.At(0) = 2;
    c.groupSizes.At(1) = 1;
    // Index of the last group, not the number of groups: two groups give 1.
    c.lastGroupIndex = 1;
    c.tStart = 0;
    c.tEnd = 1;
    return c;
}

TEST(CurveTest, ComputeOfKindSixOrSevenChangesOnlySettingsAndControlPoints) {
    for (CurveKind kind : {Hermite, HermiteRoeschel}) {
        // A fresh curve for each kind, so that changes from the first pass cannot hide in the
        // second.
        Curve c = HandMadeHermite();
        c.Compute(Points({{5, 5}, {6, 6}, {7, 5}}),
                  CurveSettings{kind, 99, Chordal, 2, Closed, false, RgbColor(Red), 0.1});
        EXPECT_EQ(c.groupPoints.count, 3);
        EXPECT_EQ(c.groupPoints.At(2), Vector2(1, 1));
        EXPECT_EQ(c.nodes.count, 2);
        EXPECT_EQ(c.groupSizes.At(0), 2);
        EXPECT_EQ(c.tStart, 0.0);
        EXPECT_EQ(c.tEnd, 1.0);
        // The new control points do arrive, with weight 1 in front, while the groups, nodes and
        // range above still describe the old curve. For these kinds the two sets of data are
        // independent.
        EXPECT_EQ(c.controlPoints.At(0), Vector3(1, 5, 5));
        EXPECT_EQ(c.sampleCount, 99);
        EXPECT_EQ(c.order, 2);
        EXPECT_EQ(c.shape, Closed);
    }
}

TEST(CurveTest, HermiteCurveWithoutGroupsIsDrawnAsTheOrigin) {
    // The general constructor gives a kind-6 curve no groups; evaluating it reads none.
    const Curve c = Make(Points({{1, 1}, {2, 3}}), Hermite);
    EXPECT_EQ(c.PointAt(0.5), Vector2(0, 0));
    Curve broken = HandMadeHermite();
    // The sizes now claim 2 + 5 = 7 items where only three exist. Evaluation has to notice the
    // mismatch before reading, or it would run past the end of the list.
    broken.groupSizes.At(1) = 5;  // sizes no longer add up to the items
    EXPECT_EQ(broken.PointAt(0.5), Vector2(0, 0));
}

TEST(CurveTest, ComputeOfKindFiveRebuildsTheGroupFromTheControlPoints) {
    // The second point carries weight 2: the group takes the difference of the weighted
    // coordinates, the control points keep the weight.
    const PointList3 pts = Points({{1, 2}, {2, 2, 2.0}, {1, 4}});
    Curve c(pts, CurveSettings{Taylor, 401, Chordal, 4, BeginToEnd, true, RgbColor(Red), 0.07});
    EXPECT_EQ(c.kind, Taylor);
    // A Taylor curve computed from control points gets a single knot at 0, and its range reaches
    // one unit to either side.
    ASSERT_EQ(c.Knots().count, 1);
    EXPECT_EQ(c.Knots().At(0), 0.0);
    EXPECT_EQ(c.tStart, -1.0);
    EXPECT_EQ(c.tEnd, 1.0);
    ASSERT_EQ(c.groupPoints.count, 3);
    EXPECT_EQ(c.groupPoints.At(0), Vector2(1, 2));
    // The second point is stored as (2, 4, 4) and the first as (1, 1, 2), so the difference is (3,
    // 2). Dividing by the weight first would give (1, 0) instead.
    EXPECT_EQ(c.groupPoints.At(1), Vector2(4 - 1, 4 - 2));
    EXPECT_EQ(c.groupPoints.At(2), Vector2(0, 2));
    // The group gets the same fixed polygon width as the control points, whatever curve width was
    // asked for.
    EXPECT_DOUBLE_EQ(c.groupPoints.lineWidth, 0.025);
    EXPECT_EQ(c.controlPoints.At(1), Vector3(2, 4, 4));
    EXPECT_EQ(c.parametrization, Chordal);
    EXPECT_EQ(c.order, 3);
    EXPECT_EQ(c.color, RgbColor(Red));
}

struct WeightCase {
    double given;
    double stored;
};

class SetWeightTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(SetWeightTest, KeepsThePositionAndGuardsTinyWeights) {
    const WeightCase& c = GetParam();
    Curve curve = Make(Points({{0, 0}, {3, -2, 0.5}, {5, 1}}), Bezier);
    // The point starts as (0.5, 1.5, -1). A new weight rescales all three components, so 2.0 gives
    // (2, 6, -4) and the position stays at (3, -2).
    curve.SetWeight(1, c.given);
    const Vector3 p = curve.controlPoints.At(1);
    EXPECT_DOUBLE_EQ(p.x, c.stored);
    // The position is the quotient of stored components, so it must hold for negative and guarded
    // weights too; only rounding is allowed for.
    EXPECT_NEAR(p.y / p.x, 3.0, 1e-12);
    EXPECT_NEAR(p.z / p.x, -2.0, 1e-12);
    // The other points are untouched.
    EXPECT_EQ(curve.controlPoints.At(0), Vector3(1, 0, 0));
}

// Weights closer to zero than 1e-7 are moved out to that distance with their sign kept, so the
// later division stays finite. Zero itself goes to the negative side.
INSTANTIATE_TEST_SUITE_P(Weights, SetWeightTest,
                         ::testing::Values(WeightCase{2.0, 2.0}, WeightCase{-3.0, -3.0},
                                           WeightCase{0.0, -1e-7}, WeightCase{5e-8, 1e-7},
                                           WeightCase{-5e-8, -1e-7},
                                           // exactly the threshold is accepted here
                                           WeightCase{1e-7, 1e-7}, WeightCase{-1e-7, -1e-7}));

TEST(CurveTest, SetWeightOfAPointWithATinyWeightDividesByTheGuard) {
    Curve c = Make(Points({{0, 0}, {1, 1}}), Bezier);
    // Written straight into the list, because SetWeight would not store a weight this small.
    // Dividing 5e-8 by the guard 1e-7 gives 0.5, whereas the true weight would give 1.
    c.controlPoints.At(1) = Vector3(5e-8, 5e-8, 0);  // weight below the guard: shown at (0.5, 0)
    c.SetWeight(1, 1.0);
    // The point stays where it was shown, with the weight asked for.
    EXPECT_EQ(c.controlPoints.At(1), Vector3(1.0, 0.5, 0));
}

TEST(CurveTest, SetWeightChangesTheDrawnBezierCurve) {
    Curve c = Make(Points({{0, 0}, {1, 2}, {2, 0}}), Bezier);
    EXPECT_TRUE(test::Near(c.PointAt(0.5), {1, 1}, 1e-15));
    // No Compute follows: the curve must pick up the new weight at the next evaluation. The
    // doubled middle weight lifts the point from 1 to 2 / 1.5.
    c.SetWeight(1, 2.0);
    EXPECT_TRUE(test::Near(c.PointAt(0.5), {1, 4.0 / 3.0}, 1e-15));
}

TEST(CurveTest, SetWeightOutsideTheControlPointsChangesNothing) {
    Curve c = Make(Points({{0, 0}, {1, 2}, {2, 0}}), BSpline, 3, Closed);
    const std::vector<Vector3> before = c.controlPoints.points;
    const std::vector<Vector3> extended = c.ExtendedPoints().points;
    // Index 3 is just past the control points but valid in the extended list, which has 3 + 2
    // entries here. The bounds check must therefore use the control points, or the repeat of point
    // 0 would change.
    c.SetWeight(3, 2.0);
    c.SetWeight(-1, 2.0);
    EXPECT_EQ(c.controlPoints.points, before);
    EXPECT_EQ(c.ExtendedPoints().points, extended);
}

TEST(CurveTest, AssignRebuildsAnEqualIndependentCopy) {
    Curve source(Points({{0, 0}, {1, 2, 3.0}, {3, 1}, {4, 4}}),
                 CurveSettings{Roeschel, 123, Centripetal, 2, Closed, false, RgbColor(Red), 0.3});
    // The target starts as another kind with other points, so anything left over from it would
    // show up below.
    Curve copy = Make(Points({{9, 9}, {8, 8}}), Bezier);
    copy.Assign(source);
    EXPECT_EQ(copy.kind, Roeschel);
    EXPECT_EQ(copy.sampleCount, 123);
    EXPECT_EQ(copy.parametrization, Centripetal);
    EXPECT_EQ(copy.order, 2);
    EXPECT_EQ(copy.shape, Closed);
    EXPECT_FALSE(copy.showPolygon);
    // Computed with black and 0.05, then given the source's colour and width.
    EXPECT_EQ(copy.color, RgbColor(Red));
    EXPECT_DOUBLE_EQ(copy.lineWidth, 0.3);
    EXPECT_EQ(copy.controlPoints.points, source.controlPoints.points);
    EXPECT_EQ(copy.ExtendedPoints().points, source.ExtendedPoints().points);
    EXPECT_EQ(copy.Knots().data, source.Knots().data);
    EXPECT_EQ(copy.tStart, source.tStart);
    EXPECT_EQ(copy.tEnd, source.tEnd);
    // Adding 0.1 gathers rounding errors, but both curves receive the very same t, so exact
    // equality still holds.
    for (double t = source.tStart; t <= source.tEnd; t += 0.1) {
        EXPECT_EQ(copy.PointAt(t), source.PointAt(t));
    }
    // Independent: changing the source later leaves the copy alone.
    const Vector3 kept = copy.controlPoints.At(1);
    // Point 1 is stored as (3, 3, 6) in both curves. Shared storage would rescale it in the copy
    // as well.
    source.SetWeight(1, 0.25);
    EXPECT_EQ(copy.controlPoints.At(1), kept);
}

TEST(CurveTest, AssignKeepsTheWeightsOfAnInterpolationCurve) {
    const Curve source = Make(Points({{0, 0}, {1, 1, 2.0}, {2, 0, 0.5}}), Interpolation);
    Curve copy;
    copy.Assign(source);
    // Weight 2 at (1, 1) is stored as (2, 2, 2). The weights have to reach the copy even though it
    // is rebuilt by Compute.
    EXPECT_EQ(copy.controlPoints.At(1), Vector3(2, 2, 2));
    EXPECT_EQ(copy.controlPoints.At(2), Vector3(0.5, 1, 0));
    EXPECT_EQ(copy.PointAt(0.5), source.PointAt(0.5));
}

TEST(CurveTest, AssignToItselfKeepsEveryKind) {
    for (CurveKind kind : {Interpolation, Bezier, BSpline, Roeschel}) {
        Curve c(Points({{0, 0}, {1, 2}, {3, 1}, {4, 4}, {5, 0}}),
                CurveSettings{kind, 401, Chordal, 3, Closed, true, RgbColor(Green), 0.1});
        // The parameter sits 60 percent along the range and is worked out again after the
        // assignment, so a shifted range would be noticed as well.
        const Vector2 before = c.PointAt(0.4 * c.tStart + 0.6 * c.tEnd);
        c.Assign(c);
        EXPECT_EQ(c.kind, kind);
        EXPECT_EQ(c.controlPoints.count, 5);
        // Assign computes in black before it sets the source's colour. When both are the same
        // object that step would overwrite the colour, so it has to be kept aside first.
        EXPECT_EQ(c.color, RgbColor(Green));
        EXPECT_EQ(c.PointAt(0.4 * c.tStart + 0.6 * c.tEnd), before) << kind;
    }
}

// Kinds 5 to 7 are rebuilt by computations that leave some settings alone; the copy still
// takes them over, so it is saved exactly as the original.
TEST(CurveTest, AssignOfTheDerivativeKindsTakesOverTheStoredSettings) {
    struct Case {
        CurveKind kind;
        bool takesOrderAndShape;
    };
    // HermiteRoeschel derives its order from the groups, so order and shape are not expected to
    // follow the source there.
    for (const Case& k : {Case{Taylor, true}, Case{Hermite, true}, Case{HermiteRoeschel, false}}) {
        Curve source = HandMadeHermite();
        // The same hand-made data serves all three kinds; only the label and the settings below
        // differ.
        source.kind = k.kind;
        source.order = 3;
        source.shape = Closed;
        source.parametrization = Centripetal;
        source.color = RgbColor(Blue);
        source.lineWidth = 0.4;
        // Used for a separate copy and again for self-assignment, where the values to take over
        // could be overwritten by the rebuild before they are read.
        auto check = [&](const Curve& target) {
            EXPECT_EQ(target.parametrization, Centripetal) << k.kind;
            if (k.takesOrderAndShape) {
                EXPECT_EQ(target.order, 3) << k.kind;
                EXPECT_EQ(target.shape, Closed) << k.kind;
            }
            EXPECT_EQ(target.color, RgbColor(Blue));
            EXPECT_DOUBLE_EQ(target.lineWidth, 0.4);
        };
        Curve copy;
        copy.Assign(source);
        check(copy);
        source.Assign(source);
        check(source);
    }
}

}  // namespace
}  // namespace lom
