// Picking and the editing operations: settings, drags, weight, duplicate, delete, "New".
// What an operation shows while its question or dialog is up is in the overlay; the
// picture always shows the drawing in its own colours.
#include <cmath>

#include "fakehost.h"
#include "view/commands.h"
#include "view/curveshift.h"

namespace lom::test {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

// Shared base of the editing tests. Answers to dialogs are queued in the host before the click
// that opens them, and the tests then compare the picture, the overlay and the curves.
class EditTest : public ViewFixture {
  protected:
    // A black Bezier arc through (0, 0), (1, 1), (2, 0).
    void EnterArc() { Enter(Bezier, {{0, 0}, {1, 1}, {2, 0}}); }

    // Number of calls made on the screen itself so far. An unchanged count after an operation
    // shows that it drew nothing there directly.
    std::size_t Mark() const { return host.screen.Calls().size(); }

    // Sends a refresh first, then searches pens and fills in both the new paint and the overlay. A
    // highlight colour left behind in the curve would show in one, a forgotten overlay in the
    // other. It replaces host.lastPaint.
    bool RepaintShows(RgbColor color) {
        view.OnCommand(cmd::kRefresh);
        const RecordingSurface overlay = host.Overlay();
        return PensOf(host.lastPaint, color) > 0 || FillsOf(host.lastPaint, color) > 0 ||
               PensOf(overlay, color) > 0 || FillsOf(overlay, color) > 0;
    }
    // Nothing but the mapping: the overlay shows nothing.
    bool OverlayEmpty() const { return host.Overlay().Calls().size() == 2; }
};

TEST_F(EditTest, NearestCurveTiesGoToTheFirstInTheList) {
    Enter(Bezier, {{0, 0}, {2, 0}});
    Enter(Bezier, {{0, 0.4}, {2, 0.4}});
    // The click is 0.2 from both lines, so the earlier curve wins. At y = 0.25 the distances are
    // 0.25 and 0.15, and the second curve is nearer.
    EXPECT_EQ(view.FindNearestCurve({1, 0.2}), 0);
    EXPECT_EQ(view.FindNearestCurve({1, 0.25}), 1);
    // From (1.9, 0.3) the end (2, 0.4) is about 0.14 away and the end (2, 0) about 0.32, so the
    // later curve's point is picked.
    const auto pick = view.FindNearestControlPoint({1.9, 0.3});
    EXPECT_EQ(pick.curve, 1);
    EXPECT_EQ(pick.point, 1);

    // Delete picks the same way.
    view.OnCommand(cmd::kDeleteCurve);
    host.okCancel.push_back(true);
    Click(1, 0.2);
    ASSERT_EQ(view.Curves().size(), 1u);
    // The curve left over is the second one, so the tie went to the first here too.
    EXPECT_EQ(PointOf(view.Curves()[0], 0), Vector2(0, 0.4));
}

// Curve and point are expected separately, since a click on the middle of a line reaches the curve
// but none of its control points.
struct ReachCase {
    const char* name;
    Vector2 click;
    int curve;  // picked curve, -1 for none
    int point;  // picked control point (of curve 0), -1 for none
};

class PickReach : public EditTest, public ::testing::WithParamInterface<ReachCase> {};

// 3 mm on the screen is 0.3 world units at 100 %; the line runs from (0, 0) to (4, 0).
TEST_P(PickReach, PicksOnlyWithinThreeMillimetres) {
    // The curve and the point are looked up on their own, without a running command, so this
    // checks the reach alone.
    const ReachCase k = GetParam();
    Enter(Bezier, {{0, 0}, {4, 0}});
    EXPECT_EQ(view.FindNearestCurve(k.click), k.curve);
    EXPECT_EQ(view.FindNearestControlPoint(k.click).point, k.point);
}

// NearAnEnd is about 0.22 from (4, 0) and so reaches both the curve and point 1. BeyondTheEnd is
// 0.31 past that end: the line is not extended beyond its ends. The names become part of the test
// names, so they must be unique and plain alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, PickReach,
                         ::testing::Values(ReachCase{"OnTheLine", {2, 0}, 0, -1},
                                           ReachCase{"JustInside", {2, 0.29}, 0, -1},
                                           ReachCase{"JustOutside", {2, 0.31}, -1, -1},
                                           ReachCase{"BeyondTheEnd", {4.31, 0}, -1, -1},
                                           ReachCase{"NearAnEnd", {4.2, 0.1}, 0, 1},
                                           ReachCase{"FarAway", {-6, 5}, -1, -1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(EditTest, AMissSaysSoAndKeepsTheCommandRunning) {
    EnterArc();
    view.OnCommand(cmd::kDeleteCurve);
    Click(5, 5);
    EXPECT_EQ(view.StatusMessage(), "No curve within 3 mm of the click.");
    // The mode is still that of the delete command, and no question was asked, so the user can
    // simply click again.
    EXPECT_EQ(view.Mode(), -7);
    EXPECT_TRUE(host.messages.empty());
    host.okCancel.push_back(true);
    // (1, 0.5) lies on the arc: at t = 0.5 it is a quarter of each end plus half of (1, 1).
    Click(1, 0.5);
    EXPECT_TRUE(view.Curves().empty());
    EXPECT_EQ(view.StatusMessage(), "");

    Enter(Bezier, {{0, 0}, {4, 0}});
    view.OnCommand(cmd::kDragPoint);
    // The click is right on the line but 2 away from both ends. Dragging a point needs a control
    // point in reach; the curve itself does not count.
    Click(2, 0);
    EXPECT_EQ(view.StatusMessage(), "No control point within 3 mm of the click.");
    EXPECT_EQ(view.CurrentDragKind(), 0);
    EXPECT_EQ(view.Mode(), -2);
}

// The click is 0.03 from the first curve, 0.07 from the second and almost 5 from the third, so the
// round consists of two curves.
TEST_F(EditTest, ASecondClickAtTheSamePlacePicksTheNextCurve) {
    Enter(Bezier, {{0, 0}, {4, 0}});
    Enter(Bezier, {{0, 0.1}, {4, 0.1}});
    Enter(Bezier, {{0, 5}, {4, 5}});
    std::vector<Vector2> firstPoints;
    for (int i = 0; i < 3; ++i) {
        view.OnCommand(cmd::kDeleteCurve);
        // Each question is refused, so the list stays as it is and the next pick can go on from
        // the last one.
        host.okCancel.push_back(false);
        Click(2, 0.03);
        // The curve the question is about is the highlighted one.
        const std::vector<Stroke> s = Strokes(host.overlayAtDialog);
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.front().color, RgbColor(Yellow));
        // The first point of the highlighted stroke tells which curve was picked. There are 1000
        // logical units to one world unit.
        firstPoints.push_back(
            {s.front().points.front().x / 1000.0, s.front().points.front().y / 1000.0});
    }
    // Nearest first, then the next one in reach, then round again.
    EXPECT_EQ(firstPoints, (std::vector<Vector2>{{0, 0}, {0, 0.1}, {0, 0}}));
    // Elsewhere the nearest comes first again.
    view.OnCommand(cmd::kDeleteCurve);
    host.okCancel.push_back(true);
    // Here the second curve is 0.02 away and the first 0.08, so the second is deleted and the
    // first remains.
    Click(3, 0.08);
    ASSERT_EQ(view.Curves().size(), 2u);
    EXPECT_EQ(PointOf(view.Curves()[0], 0), Vector2(0, 0));
}

TEST_F(EditTest, SettingsShowTheCurveAndApplyTheAcceptedValues) {
    EnterArc();
    view.OnCommand(cmd::kSettings);
    // These values differ from those the new curve has, so a field that is not carried over is
    // noticed below.
    SettingsDialogValues v;
    v.lineWidth = 0.1;
    v.showPolygon = false;
    v.order = 2;
    v.color = RgbColor(Red);
    v.kind = BSpline;
    v.parametrization = Chordal;
    v.shape = Closed;
    host.settings.push_back(v);
    const std::size_t start = Mark();
    Click(1, 0.5);

    ASSERT_EQ(host.settingsShown.size(), 1u);
    const SettingsDialogValues& shown = host.settingsShown[0];
    // The dialog must open with the values of the picked curve, not with defaults of its own or
    // those of an earlier dialog.
    EXPECT_EQ(shown.lineWidth, 0.05);
    EXPECT_TRUE(shown.showPolygon);
    EXPECT_EQ(shown.order, 3);
    EXPECT_EQ(shown.color, RgbColor(Black));
    EXPECT_EQ(shown.kind, Bezier);
    EXPECT_EQ(shown.parametrization, Uniform);
    EXPECT_EQ(shown.shape, BeginToEnd);
    // The picked curve was highlighted while the dialog was open, and only then.
    EXPECT_GT(PensOf(host.overlayAtDialog, RgbColor(Yellow)), 0u);
    EXPECT_TRUE(OverlayEmpty());
    EXPECT_TRUE(host.screen.Calls().size() == start);

    const Curve& c = view.Curves()[0];
    EXPECT_EQ(c.kind, BSpline);
    EXPECT_EQ(c.order, 2);
    EXPECT_EQ(c.shape, Closed);
    EXPECT_EQ(c.parametrization, Chordal);
    EXPECT_FALSE(c.showPolygon);
    EXPECT_EQ(c.color, RgbColor(Red));
    // The control points carry their own colour beside the curve's, and both must follow the
    // dialog.
    EXPECT_EQ(c.controlPoints.color, RgbColor(Red));
    // The control points also have a line width of their own, which does not become the 0.1 chosen
    // for the curve.
    EXPECT_EQ(c.controlPoints.lineWidth, 0.025);
    EXPECT_EQ(c.lineWidth, 0.1);
    EXPECT_EQ(c.sampleCount, 401);
    EXPECT_EQ(PointOf(c, 1), Vector2(1, 1));
    // The picture shows it red and 1 mm wide.
    EXPECT_EQ(PensOf(host.Picture(), RgbColor(Red), 100), 1u);
    EXPECT_EQ(PensOf(host.Picture(), RgbColor(Black)), 0u);
    EXPECT_EQ(view.Mode(), 0);
    // Counts surfaces still held. Zero means that those made for the highlight were given back.
    EXPECT_EQ(host.liveSurfaces, 0);
    EXPECT_FALSE(RepaintShows(RgbColor(Yellow)));
}

TEST_F(EditTest, CancelledSettingsLeaveTheCurveInItsOwnColours) {
    EnterArc();
    view.OnCommand(cmd::kSettings);
    // An empty optional is the dialog's Cancel.
    host.settings.push_back(std::nullopt);
    Click(1, 0.5);
    const Curve& c = view.Curves()[0];
    EXPECT_EQ(c.kind, Bezier);
    // The colour is checked in the curve and in both of its point lists, since highlighting must
    // not leave yellow in one of them.
    EXPECT_EQ(c.color, RgbColor(Black));
    EXPECT_EQ(c.controlPoints.color, RgbColor(Black));
    EXPECT_EQ(c.groupPoints.color, RgbColor(Black));
    EXPECT_EQ(PensOf(host.Picture(), RgbColor(Black), 50), 1u);
    EXPECT_TRUE(OverlayEmpty());
    EXPECT_FALSE(RepaintShows(RgbColor(Yellow)));
    EXPECT_EQ(host.liveSurfaces, 0);
}

TEST_F(EditTest, SettingsAcceptedWithoutAKindRowKeepTheKind) {
    EnterArc();
    view.OnCommand(cmd::kSettings);
    SettingsDialogValues v;
    // Kind 0 is none of the curve kinds. It means that no kind was chosen, so the curve keeps its
    // own while the colour is still applied.
    v.kind = CurveKind{0};
    v.color = RgbColor(Blue);
    v.order = 3;
    host.settings.push_back(v);
    Click(1, 0.5);
    EXPECT_EQ(view.Curves()[0].kind, Bezier);
    EXPECT_EQ(view.Curves()[0].color, RgbColor(Blue));
}

struct PointDragCase {
    const char* name;
    bool grid;
    Vector2 to;
    Vector2 expected;  // position of the dragged point afterwards
};

class PointDragTest : public EditTest, public ::testing::WithParamInterface<PointDragCase> {};

// The middle point gets weight 2 first, so a drag that moved the stored triple without regard to
// the weight would end at the wrong place.
TEST_P(PointDragTest, TheCurveFollowsEveryMoveAndKeepsItsWeight) {
    const PointDragCase k = GetParam();
    EnterArc();
    view.OnCommand(cmd::kChangeWeight);
    host.weights.push_back(2.0);
    Click(1, 1);
    if (k.grid) view.OnCommand(cmd::kGrid);
    // Taken after the grid command, so that just the refreshes of the drag itself are counted.
    const int refreshes = host.refreshes;

    view.OnCommand(cmd::kDragPoint);
    // The press is about 0.14 from the point at (1, 1), within reach but not on it. The command is
    // over once the drag has begun, hence mode 0.
    Click(1.1, 0.9);
    EXPECT_EQ(view.CurrentDragKind(), 1);
    EXPECT_EQ(view.Mode(), 0);
    // The picture leaves the curve out; the overlay carries it, in its own colour.
    EXPECT_EQ(PensOf(host.Picture(), RgbColor(Black), 50), 0u);
    EXPECT_EQ(PensOf(host.Overlay(), RgbColor(Black), 50), 1u);

    // An intermediate position, which must leave no trace in the result.
    Move(3, 3);
    Move(k.to.x, k.to.y);
    // The overlay's curve bends towards the point's new place; the model waits for the
    // release.
    const Curve& during = view.Curves()[0];
    EXPECT_EQ(PointOf(during, 1), Vector2(1, 1));
    const std::vector<Stroke> live = Strokes(host.Overlay());
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.front().color, RgbColor(Black));
    EXPECT_EQ(live.front().width, 50);
    // The button is released far from the last move. The point stays where that move put it, and
    // (7, 7) is ignored.
    Release(7, 7);

    const Curve& c = view.Curves()[0];
    EXPECT_EQ(view.CurrentDragKind(), 0);
    // One refresh for the whole drag: the moves were shown in the overlay alone.
    EXPECT_EQ(host.refreshes, refreshes + 1);
    EXPECT_EQ(host.liveSurfaces, 0);
    EXPECT_EQ(c.color, RgbColor(Black));
    EXPECT_EQ(c.controlPoints.color, RgbColor(Black));
    EXPECT_EQ(c.controlPoints.At(1).x, 2.0);
    // The expected place is the pointer's, snapped if the grid is on; the small offset between
    // press and point is not added.
    EXPECT_DOUBLE_EQ(PointOf(c, 1).x, k.expected.x);
    EXPECT_DOUBLE_EQ(PointOf(c, 1).y, k.expected.y);
    EXPECT_EQ(PointOf(c, 0), Vector2(0, 0));
    EXPECT_FALSE(RepaintShows(RgbColor(Yellow)));
    EXPECT_EQ(view.Selection(), 0);
    // The dragged curve stays selected. The selection is removed first so that the overlay can be
    // checked for leftovers of the drag.
    view.Select(-1);
    EXPECT_TRUE(OverlayEmpty());
    // The repaint shows the curve in its colour again, where the overlay had it last.
    EXPECT_GT(PensOf(host.lastPaint, RgbColor(Black), 50), 0u);
    std::vector<LogicalPoint> painted;
    for (const Stroke& stroke : Strokes(host.lastPaint))
        if (stroke.width == 50) painted = stroke.points;
    // The same logical points as in the last overlay mean that the curve does not jump when the
    // drag ends.
    EXPECT_EQ(painted, live.front().points);
    EXPECT_EQ(view.UndoName(), "Drag point");
}

// On the grid both coordinates go to the nearest multiple of 0.5: 1.35 is 2.7 steps and becomes
// 1.5, 1.8 is 3.6 steps and becomes 2.
INSTANTIATE_TEST_SUITE_P(Cases, PointDragTest,
                         ::testing::Values(PointDragCase{"Free", false, {1.5, 2}, {1.5, 2}},
                                           PointDragCase{"OnGrid", true, {1.35, 1.8}, {1.5, 2}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(EditTest, CurveDragMovesEveryPointByTheSameVector) {
    EnterArc();
    const Curve before = view.Curves()[0];
    const Vector2 press(0.9, 0.4);
    // The press is beside the curve. The drag holds the curve at its point nearest to the press,
    // so the movement is measured from there and not from the press.
    const Vector2 anchor = before.NearestPoint(press);
    // The host's clock is set by hand, so the times between the events do not depend on how fast
    // the test runs.
    host.now = 100;
    view.OnCommand(cmd::kDragCurve);
    Click(press.x, press.y);
    EXPECT_EQ(view.CurrentDragKind(), 2);
    host.now = 300;
    Move(3, -2);
    host.now = 350;
    Release(3, -2);
    const Curve& c = view.Curves()[0];
    const Vector2 delta = Vector2(3, -2) - anchor;
    for (int i = 0; i <= 2; ++i) {
        EXPECT_NEAR(PointOf(c, i).x, PointOf(before, i).x + delta.x, 1e-12);
        EXPECT_NEAR(PointOf(c, i).y, PointOf(before, i).y + delta.y, 1e-12);
    }
}

TEST_F(EditTest, CurveDragOnTheGridMovesByMultiplesOfHalfACentimetre) {
    EnterArc();
    view.OnCommand(cmd::kGrid);
    const Curve before = view.Curves()[0];
    view.OnCommand(cmd::kDragCurve);
    Click(0.9, 0.4);
    // Three moves of (0.7, -0.3), none of them a multiple of the grid step, so a movement that was
    // not snapped would show.
    for (int step = 1; step <= 3; ++step) {
        host.now += 101;
        Move(0.9 + 0.7 * step, 0.4 - 0.3 * step);
    }
    Release(0, 0);
    const Curve& c = view.Curves()[0];
    const Vector2 d = PointOf(c, 0) - PointOf(before, 0);
    // Without this check a curve that had not moved at all would pass, because zero is a multiple
    // of 0.5 as well.
    EXPECT_NE(d, Vector2(0, 0));
    EXPECT_DOUBLE_EQ(std::remainder(d.x, 0.5), 0.0);
    EXPECT_DOUBLE_EQ(std::remainder(d.y, 0.5), 0.0);
    // The other points must move by the same amount. Snapping each point on its own could change
    // the shape.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_DOUBLE_EQ(PointOf(c, i).x - PointOf(before, i).x, d.x);
        EXPECT_DOUBLE_EQ(PointOf(c, i).y - PointOf(before, i).y, d.y);
    }
}

TEST_F(EditTest, ARepaintDuringADragDoesNotRedirectIt) {
    Enter(Bezier, {{0, 0}, {1, 0}});
    Enter(Bezier, {{0, 5}, {1, 5}});
    view.OnCommand(cmd::kDragPoint);
    Click(0, 0);
    // Repaints before and after the move go through both curves. The drag has to stay with the
    // curve it began on and not go over to the last one painted.
    host.Refresh();
    host.now += 200;
    Move(0, -1);
    host.Refresh();
    Release(0, -1);
    EXPECT_EQ(PointOf(view.Curves()[0], 0), Vector2(0, -1));
    EXPECT_EQ(PointOf(view.Curves()[1], 0), Vector2(0, 5));
    EXPECT_EQ(view.Curves()[1].color, RgbColor(Black));
}

TEST_F(EditTest, ACommandDuringADragEndsItFirst) {
    EnterArc();
    view.OnCommand(cmd::kDragPoint);
    Click(0, 0);
    host.now += 200;
    Move(0, -1);
    // No release arrives; the next command finishes the drag with its last position.
    view.OnCommand(cmd::kSettings);
    EXPECT_EQ(view.CurrentDragKind(), 0);
    EXPECT_EQ(view.Curves()[0].color, RgbColor(Black));
    EXPECT_EQ(PointOf(view.Curves()[0], 0), Vector2(0, -1));
    // The interrupting command is not lost: after ending the drag it is the one running.
    EXPECT_EQ(view.Mode(), -1);
}

TEST_F(EditTest, WeightChangeKeepsThePositionAndRedrawsTheCurve) {
    EnterArc();
    view.OnCommand(cmd::kChangeWeight);
    host.weights.push_back(3.0);
    const std::size_t start = Mark();
    // The click is about 0.14 from the point at (1, 1); its current weight, 1, is what the dialog
    // offers.
    Click(1.1, 1.1);
    ASSERT_EQ(host.weightsShown.size(), 1u);
    EXPECT_EQ(host.weightsShown[0], 1.0);
    // The picked point is marked red on yellow while the dialog is open.
    EXPECT_EQ(PensOf(host.overlayAtDialog, RgbColor(Red), 13), 1u);
    EXPECT_EQ(FillsOf(host.overlayAtDialog, RgbColor(Yellow)), 1u);
    EXPECT_EQ(host.screen.Calls().size(), start);
    const Curve& c = view.Curves()[0];
    // Weight 3 at position (1, 1) is stored as (3, 3, 3): the two products are scaled along with
    // the weight.
    EXPECT_EQ(c.controlPoints.At(1), Vector3(3, 3, 3));
    EXPECT_EQ(c.color, RgbColor(Black));
    EXPECT_EQ(PensOf(host.Picture(), RgbColor(Black), 50), 1u);
    EXPECT_TRUE(OverlayEmpty());
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(host.liveSurfaces, 0);
}

TEST_F(EditTest, CancelledWeightChangeRestoresThePointsLook) {
    EnterArc();
    view.OnCommand(cmd::kSettings);
    // Green differs from the black of a new curve, so restoring a default instead of the curve's
    // own colour would be noticed.
    SettingsDialogValues v;
    v.color = RgbColor(Green);
    v.kind = Bezier;
    host.settings.push_back(v);
    Click(1, 0.5);
    view.OnCommand(cmd::kChangeWeight);
    host.weights.push_back(std::nullopt);
    Click(2, 0);
    // The point at (2, 0) still has weight 1, stored as (1, 2, 0).
    EXPECT_EQ(view.Curves()[0].controlPoints.At(2), Vector3(1, 2, 0));
    // Marked while the dialog was up; afterwards the markers are the curve's own again.
    EXPECT_EQ(FillsOf(host.overlayAtDialog, RgbColor(Yellow)), 1u);
    EXPECT_TRUE(OverlayEmpty());
    // One outline and one filling for each of the three control points, the picked one included.
    EXPECT_EQ(PensOf(host.Picture(), RgbColor(Green), 13), 3u);
    EXPECT_EQ(FillsOf(host.Picture(), RgbColor(White)), 3u);
    // A cancelled dialog must not leave a step in the history, or Undo would appear to do nothing.
    EXPECT_FALSE(view.GetHistory().UndoName() == "Change weight");
}

TEST_F(EditTest, WeightsNearZeroKeepPickingAndRepaintFinite) {
    EnterArc();
    // The position comes from a division by the weight, so these values put it at risk. The point
    // has to be found at (1, 1) again for the following weight to be taken, and the checks below
    // see the last one.
    for (double weight : {0.0, 1e-9, -1e-7}) {
        view.OnCommand(cmd::kChangeWeight);
        host.weights.push_back(weight);
        Click(1, 1);
    }
    const Curve& c = view.Curves()[0];
    EXPECT_EQ(c.controlPoints.At(1).x, -1e-7);
    EXPECT_EQ(PointOf(c, 1), Vector2(1, 1));
    // With almost no weight the middle point hardly pulls, and the curve is nearly the straight
    // line from (0, 0) to (2, 0). The click is therefore about 0.2 away.
    EXPECT_EQ(view.FindNearestCurve({1, 0.2}), 0);
    view.OnCommand(cmd::kRefresh);
    EXPECT_GT(host.lastPaint.Count(SurfaceCall::LineTo), 400u);
    // Dragging and duplicating such a curve still works.
    view.OnCommand(cmd::kDragCurve);
    Click(1, 0.2);
    // The curve is held near (1, 0) and moves by about (1, 0.2), which puts it under the click at
    // (2, 0.2) that duplicates it.
    Move(2, 0.2);
    Release(2, 0.2);
    view.OnCommand(cmd::kDuplicateCurve);
    host.okCancel.push_back(true);
    Click(2, 0.2);
    ASSERT_EQ(view.Curves().size(), 2u);
    for (const Curve& k : view.Curves())
        for (Vector2 p : {k.PointAt(0.0), k.PointAt(0.5), k.PointAt(1.0)})
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(EditTest, DuplicateAsksAndAppendsAnEqualCurve) {
    EnterArc();
    // The curve first gets unusual settings, so that a duplicate made with default values would
    // differ.
    view.OnCommand(cmd::kSettings);
    SettingsDialogValues v;
    v.color = RgbColor(Blue);
    v.kind = BSpline;
    v.shape = Closed;
    v.order = 3;
    v.lineWidth = 0.07;
    host.settings.push_back(v);
    Click(1, 0.5);

    view.OnCommand(cmd::kDuplicateCurve);
    host.okCancel.push_back(false);
    Click(1, 0.7);
    EXPECT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(host.Texts(HostMessage::OkCancel).back(), "You want to duplicate this curve?");
    EXPECT_EQ(view.Curves()[0].color, RgbColor(Blue));

    view.OnCommand(cmd::kDuplicateCurve);
    host.okCancel.push_back(true);
    Click(1, 0.7);
    ASSERT_EQ(view.Curves().size(), 2u);
    const Curve& a = view.Curves()[0];
    const Curve& b = view.Curves()[1];
    EXPECT_EQ(b.kind, BSpline);
    EXPECT_EQ(b.shape, Closed);
    EXPECT_EQ(b.order, 3);
    EXPECT_EQ(b.color, RgbColor(Blue));
    EXPECT_EQ(b.lineWidth, 0.07);
    // Aside by the paste's offset, so that it can be seen, and selected.
    EXPECT_EQ(b.controlPoints.points, MovedCurve(a, kPasteOffset).controlPoints.points);
    // Points on the curve must shift by exactly the offset too, which holds only if the offset is
    // multiplied by the weight in the stored triples.
    for (double t : {0.0, 0.3, 0.7}) {
        EXPECT_DOUBLE_EQ(b.PointAt(t).x, a.PointAt(t).x + kPasteOffset.x);
        EXPECT_DOUBLE_EQ(b.PointAt(t).y, a.PointAt(t).y + kPasteOffset.y);
    }
    EXPECT_EQ(view.Selection(), 1);
    EXPECT_EQ(host.liveSurfaces, 0);
    EXPECT_EQ(view.Mode(), 0);
}

TEST_F(EditTest, DeleteAsksAndRemovesOnlyOnOk) {
    EnterArc();
    // The second curve is far from the click and of another kind, so the one that is left can be
    // told by its kind.
    Enter(Interpolation, {{5, 5}, {6, 5}});
    view.OnCommand(cmd::kDeleteCurve);
    host.okCancel.push_back(false);
    const std::size_t start = Mark();
    Click(1, 0.5);
    EXPECT_EQ(view.Curves().size(), 2u);
    EXPECT_EQ(host.Texts(HostMessage::OkCancel).back(), "Do you really want to cancel this curve?");
    EXPECT_GT(PensOf(host.overlayAtDialog, RgbColor(Yellow)), 0u);
    // The highlight was in the overlay while the question was up; the screen itself got no calls.
    EXPECT_EQ(host.screen.Calls().size(), start);
    EXPECT_TRUE(OverlayEmpty());
    EXPECT_EQ(view.Curves()[0].color, RgbColor(Black));
    EXPECT_EQ(view.Curves()[0].controlPoints.color, RgbColor(Black));

    RightClick();  // repeats "Delete curve"
    host.okCancel.push_back(true);
    Click(1, 0.5);
    ASSERT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(view.Curves()[0].kind, Interpolation);
    // The picture has the other curve only, and nothing is left highlighted.
    EXPECT_EQ(PensOf(host.Picture(), RgbColor(Black), 50), 1u);
    EXPECT_TRUE(OverlayEmpty());
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(host.liveSurfaces, 0);
}

TEST_F(EditTest, NewDrawingAsksAboutUnsavedWorkAndCanBeUndone) {
    EnterArc();
    // A command is left running on purpose, to see what New does to the mode.
    view.OnCommand(cmd::kSettings);
    // Cancel stops the whole command: the drawing, and its state as changed, stay as they were.
    host.saveChanges.push_back(SaveChoice::Cancel);
    view.OnCommand(cmd::kFileNew);
    EXPECT_EQ(host.Texts(HostMessage::SaveChanges).back(),
              "The drawing has been changed. Save the changes?");
    EXPECT_EQ(view.Curves().size(), 1u);
    EXPECT_TRUE(view.IsModified());

    host.saveChanges.push_back(SaveChoice::Discard);
    view.OnCommand(cmd::kFileNew);
    EXPECT_TRUE(view.Curves().empty());
    // The new drawing has no file yet, so a name has to be asked for when it is saved.
    EXPECT_TRUE(view.AskFileName());
    EXPECT_FALSE(view.IsModified());
    EXPECT_EQ(view.UndoName(), "New drawing");
    // The settings mode is still on; a click now finds nothing and ends it.
    EXPECT_EQ(view.Mode(), -1);
    // A miss normally keeps the command running, but in an empty drawing there is nothing to pick,
    // so the mode ends and no dialog opens.
    Click(1, 1);
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(host.liveSurfaces, 0);
    EXPECT_TRUE(host.settingsShown.empty());

    // Nothing unsaved: New asks to be sure, and No keeps the drawing.
    host.yesNo.push_back(false);
    view.OnCommand(cmd::kFileNew);
    EXPECT_EQ(host.Texts(HostMessage::YesNo).back(), "Start a new drawing?");
    // The undo step is still the one of the earlier New, so the refused command added none.
    EXPECT_EQ(view.UndoName(), "New drawing");

    // Undo brings the old drawing back, as unsaved work.
    view.OnCommand(cmd::kEditUndo);
    ASSERT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(PointOf(view.Curves()[0], 1), Vector2(1, 1));
    // The discarded changes were never saved, so the drawing that comes back has to count as
    // modified.
    EXPECT_TRUE(view.IsModified());
}

}  // namespace
}  // namespace lom::test
