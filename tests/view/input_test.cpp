// Modes, point input of new curves, the right-click repeat and the toggles.
#include "fakehost.h"
#include "support/settingsprint.h"
#include "view/commands.h"

namespace lom::test {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

using InputTest = ViewFixture;

TEST_F(InputTest, StartsIdleWithTogglesAndNoDrawing) {
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(view.CurrentDragKind(), 0);
    EXPECT_TRUE(view.Curves().empty());
    EXPECT_TRUE(view.AskFileName());
    EXPECT_TRUE(view.FileName().empty());
    EXPECT_FALSE(view.IsModified());
    EXPECT_TRUE(view.IsCommandChecked(cmd::kControlPolygons));
    EXPECT_FALSE(view.IsCommandChecked(cmd::kGrid));
    EXPECT_FALSE(view.IsCommandChecked(cmd::kDeleteCurve));
}

// True from OnCommand means the view took the command, not that something changed: undo and redo
// return it here although no curve was ever entered. False leaves the command to others, as with 0
// and 12345.
TEST_F(InputTest, OnlyTheViewsCommandsAreHandled) {
    for (int c : {cmd::kSmoothLines, cmd::kPrintSetup, cmd::kPrint, cmd::kPrintPreview,
                  cmd::kAppAbout, cmd::kAppExit, cmd::kViewToolbar, 0, 12345})
        EXPECT_FALSE(view.OnCommand(c)) << c;
    for (int c : {cmd::kNewBezier, cmd::kSettings, cmd::kDragPoint, cmd::kRefresh, cmd::kEditUndo,
                  cmd::kEditRedo})
        EXPECT_TRUE(view.OnCommand(c)) << c;
}

// edgesDuringInput tells whether the overlay shows the black control polygon while the points are
// still being clicked.
struct KindCase {
    CurveKind kind;
    bool edgesDuringInput;
};

class EnterEachKind : public ViewFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EnterEachKind, ClicksBecomeACurveOnRightClick) {
    const KindCase k = GetParam();
    // The command is computed, so the ids of the new-curve commands must run in the order of
    // CurveKind: value 1 gives kNewInterpolation itself, value 2 the id after it.
    view.OnCommand(cmd::kNewInterpolation + static_cast<int>(k.kind) - 1);
    EXPECT_EQ(view.Mode(), static_cast<int>(k.kind));
    // The input mode holds one surface for as long as it lasts; the right click that ends it must
    // bring the count back to 0.
    EXPECT_EQ(host.liveSurfaces, 1);
    // The strokes are told apart by pen width alone: 0 is the rubber band, 35 the polygon edges,
    // 50 the curve. Widths and points are in thousandths of a centimetre, so a line width of 0.05
    // becomes 50.
    auto strokesOfWidth = [](const RecordingSurface& r, int width) {
        std::vector<Stroke> out;
        for (const Stroke& s : Strokes(r))
            if (s.width == width) out.push_back(s);
        return out;
    };
    Click(0, 0);
    // One point: its marker and a rubber band to the mouse, no curve yet.
    Move(0.5, -0.5);
    {
        const RecordingSurface overlay = host.Overlay();
        EXPECT_EQ(FillsOf(overlay, RgbColor(White)), 1u);
        EXPECT_TRUE(strokesOfWidth(overlay, 50).empty());
        const std::vector<Stroke> band = strokesOfWidth(overlay, 0);
        ASSERT_EQ(band.size(), 1u);
        EXPECT_EQ(band[0].points, (std::vector<LogicalPoint>{Logical(0, 0), Logical(0.5, -0.5)}));
    }
    Click(1, 1);
    // From the second point on, the curve grows as the points come.
    EXPECT_EQ(strokesOfWidth(host.Overlay(), 50).size(), 1u);
    Click(2.5, -1);
    Move(3, 3);

    // One marker per point, white filled; the black polygon edges only for Bezier and B-spline.
    const RecordingSurface overlay = host.Overlay();
    EXPECT_EQ(FillsOf(overlay, RgbColor(White)), 3u);
    const std::vector<Stroke> edges = strokesOfWidth(overlay, 35);
    if (k.edgesDuringInput) {
        ASSERT_EQ(edges.size(), 1u);
        EXPECT_EQ(edges[0].color, RgbColor(Black));
        // The edges join the clicked points and stop at the last one. The mouse is at (3, 3) by
        // now, and it is the rubber band that reaches it.
        EXPECT_EQ(edges[0].points,
                  (std::vector<LogicalPoint>{Logical(0, 0), Logical(1, 1), Logical(2.5, -1)}));
    } else {
        EXPECT_TRUE(edges.empty());
    }
    const std::vector<Stroke> live = strokesOfWidth(overlay, 50);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].color, RgbColor(Black));
    EXPECT_EQ(strokesOfWidth(overlay, 0).back().points.back(), Logical(3, 3));
    // What is shown during input goes to the overlay; no pen is ever selected on the screen
    // itself.
    EXPECT_EQ(host.screen.Count(SurfaceCall::SelectPen), 0u);

    RightClick();
    ASSERT_EQ(view.Curves().size(), 1u);
    const Curve& c = view.Curves()[0];
    EXPECT_EQ(c.kind, k.kind);
    // lastIndex is an index, not a count: three clicks give 2. The right click ends the input
    // without adding a point.
    EXPECT_EQ(c.lastIndex, 2);
    EXPECT_EQ(PointOf(c, 1), Vector2(1, 1));
    EXPECT_EQ(PointOf(c, 2), Vector2(2.5, -1));
    // Control points are homogeneous with the weight in x, so a clicked point starts with weight
    // 1.
    EXPECT_EQ(c.controlPoints.At(2).x, 1.0);
    EXPECT_EQ(c.sampleCount, 401);
    EXPECT_EQ(c.parametrization, Uniform);
    EXPECT_EQ(c.order, 3);  // 4 limited to the number of points
    EXPECT_EQ(c.shape, BeginToEnd);
    EXPECT_TRUE(c.showPolygon);
    EXPECT_EQ(c.color, RgbColor(Black));
    EXPECT_EQ(c.lineWidth, 0.05);
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(host.liveSurfaces, 0);
    EXPECT_TRUE(view.IsModified());

    // The finished curve is in the picture, as the overlay showed it: a black line 0.5 mm
    // wide ending at the last point. It is selected; without that the overlay is empty again.
    EXPECT_EQ(view.Selection(), 0);
    view.Select(-1);
    // An overlay with nothing to show still records two calls, so 2 and not 0 means empty.
    EXPECT_EQ(host.Overlay().Calls().size(), 2u);
    const std::vector<Stroke> line = strokesOfWidth(host.Picture(), 50);
    ASSERT_EQ(line.size(), 1u);
    // The live curve and the finished one must have identical points, or the curve would jump at
    // the right click.
    EXPECT_EQ(line[0].points, live[0].points);
    EXPECT_EQ(line[0].color, RgbColor(Black));
    EXPECT_EQ(line[0].width, 50);
    EXPECT_GE(line[0].points.size(), 401u);
    // The end sample lies on the last point up to the rounding of evaluation and truncation.
    EXPECT_NEAR(line[0].points.back().x, 2500, 1);
    EXPECT_NEAR(line[0].points.back().y, -1000, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnterEachKind,
                         ::testing::Values(KindCase{Interpolation, false}, KindCase{Bezier, true},
                                           KindCase{BSpline, true}, KindCase{Roeschel, false}));

TEST_F(InputTest, RightClickWithoutPointsDrawsNothing) {
    view.OnCommand(cmd::kNewBezier);
    // The count is taken after the command, so that it measures the right click alone.
    const std::size_t before = host.screen.Calls().size();
    RightClick();
    EXPECT_EQ(host.screen.Calls().size(), before);
    EXPECT_TRUE(view.Curves().empty());
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(host.liveSurfaces, 0);
}

// One point is too few for a curve: the right click drops it and ends up with no history step and
// an unmodified drawing.
TEST_F(InputTest, RightClickAfterOnePointTakesItsMarkerAway) {
    view.OnCommand(cmd::kNewInterpolation);
    Click(1, 1);
    EXPECT_EQ(FillsOf(host.Overlay(), RgbColor(White)), 1u);
    RightClick();
    EXPECT_TRUE(view.Curves().empty());
    EXPECT_EQ(host.Overlay().Calls().size(), 2u);
    EXPECT_FALSE(view.IsModified());
    EXPECT_FALSE(view.GetHistory().CanUndo());
}

TEST_F(InputTest, TwoBezierPointsMakeACurveOfTwoControlPoints) {
    Enter(Bezier, {{0, 0}, {2, 0}});
    ASSERT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(view.Curves()[0].lastIndex, 1);
    // The default order 4 is limited to the number of points, which is 2 here.
    EXPECT_EQ(view.Curves()[0].order, 2);
    EXPECT_EQ(PensOf(host.Picture(), RgbColor(Black), 25), 1u);
}

TEST_F(InputTest, SecondRightClickStartsTheNextCurveOfTheSameKind) {
    Enter(BSpline, {{0, 0}, {1, 0}});
    // Enter has already finished the first curve with its own right click. This one comes with no
    // input running, so it repeats the command instead of ending it.
    RightClick();
    EXPECT_EQ(view.Mode(), static_cast<int>(BSpline));
    Click(0, 1);
    Click(1, 1);
    RightClick();
    ASSERT_EQ(view.Curves().size(), 2u);
    EXPECT_EQ(view.Curves()[1].kind, BSpline);
    EXPECT_EQ(PointOf(view.Curves()[1], 0), Vector2(0, 1));
}

TEST_F(InputTest, RightClickRepeatsTheLastEditingCommand) {
    // Nothing to repeat at start.
    RightClick();
    EXPECT_EQ(view.Mode(), 0);
    // surfacesAcquired counts all acquisitions so far, unlike liveSurfaces, so it would also
    // reveal a surface taken and given back at once.
    EXPECT_EQ(host.surfacesAcquired, 0);

    // An editing command on an empty drawing only remembers itself.
    view.OnCommand(cmd::kDeleteCurve);
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(host.surfacesAcquired, 0);
    RightClick();
    EXPECT_EQ(view.Mode(), 0);

    Enter(Interpolation, {{0, 0}, {1, 1}});
    view.OnCommand(cmd::kSettings);
    // Modes of new curves are the positive kind values; the settings command waits for its click
    // in mode -1.
    EXPECT_EQ(view.Mode(), -1);
    // An empty answer stands for a cancelled dialog. It must be queued before the click, which
    // hits the straight line from (0, 0) to (1, 1) and opens the dialog.
    host.settings.push_back(std::nullopt);
    Click(0.5, 0.5);
    EXPECT_EQ(view.Mode(), 0);
    // A cancelled command is still the one that is repeated.
    RightClick();
    EXPECT_EQ(view.Mode(), -1);
    EXPECT_EQ(host.liveSurfaces, 1);
}

// The two discarded points would have been enough for a curve, so a single curve at the end shows
// that the new command dropped them rather than finished them.
TEST_F(InputTest, NewCurveCommandDiscardsAnUnfinishedInput) {
    view.OnCommand(cmd::kNewBezier);
    Click(5, 5);
    Click(6, 6);
    Enter(Roeschel, {{0, 0}, {1, 0}});
    ASSERT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(view.Curves()[0].kind, Roeschel);
    EXPECT_EQ(view.Curves()[0].lastIndex, 1);
    EXPECT_EQ(PointOf(view.Curves()[0], 0), Vector2(0, 0));
}

struct SnapCase {
    Vector2 click;
    Vector2 snapped;
};

class SnapToGridTest : public ViewFixture, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(SnapToGridTest, EnteredPointsLieOnTheHalfCentimetreGridWhenItIsOn) {
    const SnapCase s = GetParam();
    view.OnCommand(cmd::kGrid);
    EXPECT_TRUE(view.IsCommandChecked(cmd::kGrid));
    // The second point is there because one point makes no curve; it lies on the grid already.
    Enter(Interpolation, {s.click, {3, 3}});
    ASSERT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(PointOf(view.Curves()[0], 0), s.snapped);
}

// Halves round up, towards the larger number, for both signs: 0.25 goes to 0.5, but -0.25 goes to
// 0 and -0.75 to -0.5. Rounding halves away from zero would fail the fourth case.
INSTANTIATE_TEST_SUITE_P(Cases, SnapToGridTest,
                         ::testing::Values(SnapCase{{0.275, -0.725}, {0.5, -0.5}},
                                           SnapCase{{0.25, 0.25}, {0.5, 0.5}},
                                           SnapCase{{0.225, 0.725}, {0.0, 0.5}},
                                           SnapCase{{-0.25, -0.75}, {0.0, -0.5}},
                                           SnapCase{{-3.1, 2.0}, {-3.0, 2.0}}));

TEST_F(InputTest, PointsAreExactWithTheGridOff) {
    Enter(Interpolation, {{0.275, -0.725}, {3, 3}});
    const Vector2 p = PointOf(view.Curves()[0], 0);
    EXPECT_DOUBLE_EQ(p.x, 0.275);
    EXPECT_DOUBLE_EQ(p.y, -0.725);
}

TEST_F(InputTest, ControlPolygonToggleSetsEveryCurveButNotNewOnes) {
    Enter(Bezier, {{0, 0}, {1, 1}});
    view.OnCommand(cmd::kControlPolygons);
    EXPECT_FALSE(view.IsCommandChecked(cmd::kControlPolygons));
    EXPECT_FALSE(view.Curves()[0].showPolygon);
    EXPECT_EQ(host.refreshes, 1);
    // The repaint shows the curve without polygon or markers.
    EXPECT_EQ(host.lastPaint.Count(SurfaceCall::Fill), 0u);
    // The one pen left is that of the curve.
    EXPECT_EQ(host.lastPaint.Count(SurfaceCall::SelectPen), 1u);

    Enter(Bezier, {{0, 2}, {1, 3}});
    EXPECT_TRUE(view.Curves()[1].showPolygon);
    // The first curve is hidden and the second shown at this point. Both must end up shown, which
    // proves that the toggle sets one value for all curves; inverting each would hide the second.
    view.OnCommand(cmd::kControlPolygons);
    EXPECT_TRUE(view.Curves()[0].showPolygon);
    EXPECT_TRUE(view.Curves()[1].showPolygon);
}

}  // namespace
}  // namespace lom::test
