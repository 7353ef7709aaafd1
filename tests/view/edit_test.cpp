// Picking and the editing operations: settings, drags, weight, duplicate, delete, "New".
#include <cmath>

#include "fakehost.h"
#include "view/commands.h"

namespace lom::test {
namespace {

class EditTest : public ViewFixture {
  protected:
    // A black Bezier arc through (0, 0), (1, 1), (2, 0).
    void EnterArc() { Enter(Bezier, {{0, 0}, {1, 1}, {2, 0}}); }

    std::size_t Mark() const { return host.screen.Calls().size(); }

    bool RepaintShows(RgbColor color) {
        view.OnCommand(cmd::kRefresh);
        return PensOf(host.lastPaint, color) > 0 || FillsOf(host.lastPaint, color) > 0;
    }
};

TEST_F(EditTest, NearestCurveTiesGoToTheFirstInTheList) {
    Enter(Bezier, {{0, 0}, {2, 0}});
    Enter(Bezier, {{0, 2}, {2, 2}});
    EXPECT_EQ(view.FindNearestCurve({1, 1}), 0);
    EXPECT_EQ(view.FindNearestCurve({1, 1.2}), 1);
    const auto pick = view.FindNearestControlPoint({1.9, 1.2});
    EXPECT_EQ(pick.curve, 1);
    EXPECT_EQ(pick.point, 1);

    // Delete picks the same way.
    view.OnCommand(cmd::kDeleteCurve);
    host.okCancel.push_back(true);
    Click(1, 1);
    ASSERT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(PointOf(view.Curves()[0], 0), Vector2(0, 2));
}

TEST_F(EditTest, SettingsShowTheCurveAndApplyTheAcceptedValues) {
    EnterArc();
    view.OnCommand(cmd::kSettings);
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
    EXPECT_EQ(shown.lineWidth, 0.05);
    EXPECT_TRUE(shown.showPolygon);
    EXPECT_EQ(shown.order, 3);
    EXPECT_EQ(shown.color, RgbColor(Black));
    EXPECT_EQ(shown.kind, Bezier);
    EXPECT_EQ(shown.parametrization, Uniform);
    EXPECT_EQ(shown.shape, BeginToEnd);
    // The picked curve was highlighted before the dialog opened.
    EXPECT_GT(PensOf(host.screen, RgbColor(Yellow), start), 0u);
    EXPECT_EQ(PensOf(host.screen, RgbColor(Yellow), host.screenAtDialog), 0u);

    const Curve& c = view.Curves()[0];
    EXPECT_EQ(c.kind, BSpline);
    EXPECT_EQ(c.order, 2);
    EXPECT_EQ(c.shape, Closed);
    EXPECT_EQ(c.parametrization, Chordal);
    EXPECT_FALSE(c.showPolygon);
    EXPECT_EQ(c.color, RgbColor(Red));
    EXPECT_EQ(c.controlPoints.color, RgbColor(Red));
    EXPECT_EQ(c.controlPoints.lineWidth, 0.025);
    EXPECT_EQ(c.lineWidth, 0.1);
    EXPECT_EQ(c.sampleCount, 401);
    EXPECT_EQ(PointOf(c, 1), Vector2(1, 1));
    // Erased in white, then drawn red and 1 mm wide.
    EXPECT_GT(PensOf(host.screen, RgbColor(White), 50, host.screenAtDialog), 0u);
    EXPECT_EQ(PensOf(host.screen, RgbColor(Red), 100, host.screenAtDialog), 1u);
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(host.liveSurfaces, 0);
    EXPECT_FALSE(RepaintShows(RgbColor(Yellow)));
}

TEST_F(EditTest, CancelledSettingsLeaveTheCurveInItsOwnColours) {
    EnterArc();
    view.OnCommand(cmd::kSettings);
    host.settings.push_back(std::nullopt);
    Click(1, 0.5);
    const Curve& c = view.Curves()[0];
    EXPECT_EQ(c.kind, Bezier);
    EXPECT_EQ(c.color, RgbColor(Black));
    EXPECT_EQ(c.controlPoints.color, RgbColor(Black));
    EXPECT_EQ(c.groupPoints.color, RgbColor(Black));
    EXPECT_EQ(PensOf(host.screen, RgbColor(Black), 50, host.screenAtDialog), 1u);
    EXPECT_EQ(PensOf(host.screen, RgbColor(White), host.screenAtDialog), 0u);
    EXPECT_FALSE(RepaintShows(RgbColor(Yellow)));
    EXPECT_EQ(host.liveSurfaces, 0);
}

TEST_F(EditTest, SettingsAcceptedWithoutAKindRowKeepTheKind) {
    EnterArc();
    view.OnCommand(cmd::kSettings);
    SettingsDialogValues v;
    v.kind = 0;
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
    std::int64_t elapsed;  // since the press, at the move
    Vector2 to;
    Vector2 expected;  // position of the dragged point afterwards
};

class PointDragTest : public EditTest, public ::testing::WithParamInterface<PointDragCase> {};

TEST_P(PointDragTest, MovesThePointAtMostEvery100msAndKeepsItsWeight) {
    const PointDragCase k = GetParam();
    EnterArc();
    view.OnCommand(cmd::kChangeWeight);
    host.weights.push_back(2.0);
    Click(1, 1);
    if (k.grid) view.OnCommand(cmd::kGrid);
    const int refreshes = host.refreshes;

    host.now = 5000;
    view.OnCommand(cmd::kDragPoint);
    Click(1.1, 0.9);
    EXPECT_EQ(view.CurrentDragKind(), 1);
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(view.Curves()[0].color, RgbColor(White));  // off the screen while dragged

    host.now += k.elapsed;
    const std::size_t beforeMove = Mark();
    Move(k.to.x, k.to.y);
    const bool redrawn = k.elapsed > 100;
    EXPECT_EQ(host.screen.Calls().size() > beforeMove, redrawn);
    if (redrawn) {
        // Erase in white, then the polygon and markers in the curve's colour.
        const std::vector<Stroke> s = Strokes(host.screen, beforeMove);
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.front().color, RgbColor(White));
        EXPECT_EQ(s.back().color, RgbColor(Black));
    }
    if (redrawn) {
        // A later move within 100 ms of that redraw is not applied.
        host.now += 50;
        Move(7, 7);
    }
    Release(7, 7);

    const Curve& c = view.Curves()[0];
    EXPECT_EQ(view.CurrentDragKind(), 0);
    EXPECT_EQ(host.refreshes, refreshes + 1);
    EXPECT_EQ(host.liveSurfaces, 0);
    EXPECT_EQ(c.color, RgbColor(Black));
    EXPECT_EQ(c.controlPoints.color, RgbColor(Black));
    EXPECT_EQ(c.controlPoints.At(1).x, 2.0);
    EXPECT_DOUBLE_EQ(PointOf(c, 1).x, k.expected.x);
    EXPECT_DOUBLE_EQ(PointOf(c, 1).y, k.expected.y);
    EXPECT_EQ(PointOf(c, 0), Vector2(0, 0));
    EXPECT_FALSE(RepaintShows(RgbColor(Yellow)));
    // The repaint shows the curve in its colour again, not white.
    EXPECT_GT(PensOf(host.lastPaint, RgbColor(Black), 50), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointDragTest,
    ::testing::Values(PointDragCase{"Within100ms", false, 100, {1.5, 2}, {1, 1}},
                      PointDragCase{"Past100ms", false, 101, {1.5, 2}, {1.5, 2}},
                      PointDragCase{"Past100msOnGrid", true, 150, {1.35, 1.8}, {1.5, 2}},
                      PointDragCase{"Within100msOnGrid", true, 10, {1.35, 1.8}, {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditTest, CurveDragMovesEveryPointByTheSameVector) {
    EnterArc();
    const Curve before = view.Curves()[0];
    const Vector2 press(0.9, 0.4);
    const Vector2 anchor = before.NearestPoint(press);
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
    for (int step = 1; step <= 3; ++step) {
        host.now += 101;
        Move(0.9 + 0.7 * step, 0.4 - 0.3 * step);
    }
    Release(0, 0);
    const Curve& c = view.Curves()[0];
    const Vector2 d = PointOf(c, 0) - PointOf(before, 0);
    EXPECT_NE(d, Vector2(0, 0));
    EXPECT_DOUBLE_EQ(std::remainder(d.x, 0.5), 0.0);
    EXPECT_DOUBLE_EQ(std::remainder(d.y, 0.5), 0.0);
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
    EXPECT_EQ(view.Mode(), -1);
}

TEST_F(EditTest, WeightChangeKeepsThePositionAndRedrawsTheCurve) {
    EnterArc();
    view.OnCommand(cmd::kChangeWeight);
    host.weights.push_back(3.0);
    const std::size_t start = Mark();
    Click(1.1, 1.1);
    ASSERT_EQ(host.weightsShown.size(), 1u);
    EXPECT_EQ(host.weightsShown[0], 1.0);
    // The picked point is marked red on yellow while the dialog is open.
    EXPECT_EQ(PensOf(host.screen, RgbColor(Red), 13, start), 1u);
    EXPECT_EQ(FillsOf(host.screen, RgbColor(Yellow), start), 1u);
    const Curve& c = view.Curves()[0];
    EXPECT_EQ(c.controlPoints.At(1), Vector3(3, 3, 3));
    EXPECT_EQ(c.color, RgbColor(Black));
    EXPECT_GT(PensOf(host.screen, RgbColor(White), 50, host.screenAtDialog), 0u);
    EXPECT_EQ(PensOf(host.screen, RgbColor(Black), 50, host.screenAtDialog), 1u);
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(host.liveSurfaces, 0);
}

TEST_F(EditTest, CancelledWeightChangeRestoresThePointsLook) {
    EnterArc();
    view.OnCommand(cmd::kSettings);
    SettingsDialogValues v;
    v.color = RgbColor(Green);
    v.kind = Bezier;
    host.settings.push_back(v);
    Click(1, 0.5);
    view.OnCommand(cmd::kChangeWeight);
    host.weights.push_back(std::nullopt);
    Click(2, 0);
    EXPECT_EQ(view.Curves()[0].controlPoints.At(2), Vector3(1, 2, 0));
    // Outline in the curve's colour, white fill, nothing else.
    EXPECT_EQ(PensOf(host.screen, RgbColor(Green), 13, host.screenAtDialog), 1u);
    EXPECT_EQ(FillsOf(host.screen, RgbColor(White), host.screenAtDialog), 1u);
    EXPECT_EQ(Strokes(host.screen, host.screenAtDialog).size(), 1u);
}

TEST_F(EditTest, WeightsNearZeroKeepPickingAndRepaintFinite) {
    EnterArc();
    for (double weight : {0.0, 1e-9, -1e-7}) {
        view.OnCommand(cmd::kChangeWeight);
        host.weights.push_back(weight);
        Click(1, 1);
    }
    const Curve& c = view.Curves()[0];
    EXPECT_EQ(c.controlPoints.At(1).x, -1e-7);
    EXPECT_EQ(PointOf(c, 1), Vector2(1, 1));
    EXPECT_EQ(view.FindNearestCurve({1, 0.3}), 0);
    view.OnCommand(cmd::kRefresh);
    EXPECT_GT(host.lastPaint.Count(SurfaceCall::LineTo), 400u);
    // Dragging and duplicating such a curve still works.
    view.OnCommand(cmd::kDragCurve);
    Click(1, 0.3);
    host.now += 500;
    Move(2, 0.3);
    Release(2, 0.3);
    view.OnCommand(cmd::kDuplicateCurve);
    host.okCancel.push_back(true);
    Click(0, 0);
    ASSERT_EQ(view.Curves().size(), 2u);
    for (const Curve& k : view.Curves())
        for (Vector2 p : {k.PointAt(0.0), k.PointAt(0.5), k.PointAt(1.0)})
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(EditTest, DuplicateAsksAndAppendsAnEqualCurve) {
    EnterArc();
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
    Click(1, 0.5);
    EXPECT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(host.Texts(HostMessage::OkCancel).back(), "You want to duplicate this curve?");
    EXPECT_EQ(view.Curves()[0].color, RgbColor(Blue));

    view.OnCommand(cmd::kDuplicateCurve);
    host.okCancel.push_back(true);
    Click(1, 0.5);
    ASSERT_EQ(view.Curves().size(), 2u);
    const Curve& a = view.Curves()[0];
    const Curve& b = view.Curves()[1];
    EXPECT_EQ(b.kind, BSpline);
    EXPECT_EQ(b.shape, Closed);
    EXPECT_EQ(b.order, 3);
    EXPECT_EQ(b.color, RgbColor(Blue));
    EXPECT_EQ(b.lineWidth, 0.07);
    EXPECT_EQ(b.controlPoints.points, a.controlPoints.points);
    for (double t : {0.0, 0.3, 0.7}) EXPECT_EQ(b.PointAt(t), a.PointAt(t));
    EXPECT_EQ(host.liveSurfaces, 0);
    EXPECT_EQ(view.Mode(), 0);
}

TEST_F(EditTest, DeleteAsksAndRemovesOnlyOnOk) {
    EnterArc();
    Enter(Interpolation, {{5, 5}, {6, 5}});
    view.OnCommand(cmd::kDeleteCurve);
    host.okCancel.push_back(false);
    const std::size_t start = Mark();
    Click(1, 0.5);
    EXPECT_EQ(view.Curves().size(), 2u);
    EXPECT_EQ(host.Texts(HostMessage::OkCancel).back(), "Do you really want to cancel this curve?");
    EXPECT_GT(PensOf(host.screen, RgbColor(Yellow), start), 0u);
    EXPECT_EQ(view.Curves()[0].color, RgbColor(Black));
    EXPECT_EQ(view.Curves()[0].controlPoints.color, RgbColor(Black));

    RightClick();  // repeats "Delete curve"
    host.okCancel.push_back(true);
    const std::size_t second = Mark();
    Click(1, 0.5);
    ASSERT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(view.Curves()[0].kind, Interpolation);
    EXPECT_GT(PensOf(host.screen, RgbColor(White), 50, second), 0u);
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(host.liveSurfaces, 0);
}

TEST_F(EditTest, NewDrawingAsksAndEmptiesOnYes) {
    EnterArc();
    view.OnCommand(cmd::kSettings);
    host.yesNo.push_back(false);
    view.OnCommand(cmd::kFileNew);
    EXPECT_EQ(host.Texts(HostMessage::YesNo).back(), "Start a new drawing?");
    EXPECT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(host.invalidates, 0);

    host.yesNo.push_back(true);
    view.OnCommand(cmd::kFileNew);
    EXPECT_TRUE(view.Curves().empty());
    EXPECT_EQ(host.invalidates, 1);
    EXPECT_TRUE(view.AskFileName());
    EXPECT_FALSE(view.IsModified());
    // The settings mode is still on; a click now finds nothing and ends it.
    EXPECT_EQ(view.Mode(), -1);
    Click(1, 1);
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(host.liveSurfaces, 0);
    EXPECT_TRUE(host.settingsShown.empty());
}

}  // namespace
}  // namespace lom::test
