// The paint and print hooks and the view's drawing helpers.
#include "fakehost.h"
#include "view/commands.h"

namespace lom::test {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

// Calls the hooks directly on recording surfaces, so each test can check the exact drawing calls
// and their order.
class HooksTest : public ViewFixture {
  protected:
    // Runs the hooks in the order a repaint needs: the mapping must be set before anything is
    // drawn. The recording therefore begins with two mapping calls.
    RecordingSurface Paint() {
        RecordingSurface s(kDotsPerMm);
        view.OnPrepareDC(s);
        view.OnDraw(s);
        return s;
    }
};

const RgbColor kMinor(220, 220, 220);
const RgbColor kMajor(120, 120, 120);

TEST_F(HooksTest, PrepareSetsTheMillimetreMappingWithTheOriginInside) {
    RecordingSurface s(kDotsPerMm);
    view.OnPrepareDC(s);
    // Guards the indexing below.
    ASSERT_GE(s.Calls().size(), 2u);
    EXPECT_EQ(s.Calls()[0].kind, SurfaceCall::MappingMode);
    EXPECT_EQ(s.Calls()[0].value, kMappingHimetric);
    EXPECT_EQ(s.Calls()[1].kind, SurfaceCall::ViewportOrigin);
    EXPECT_EQ(s.Calls()[1].point, (LogicalPoint{580, 396}));
    // Every operation surface is prepared the same way.
    view.OnCommand(cmd::kNewBezier);
    ASSERT_GE(host.screen.Calls().size(), 2u);
    EXPECT_EQ(host.screen.Calls()[1].point, (LogicalPoint{580, 396}));
}

TEST_F(HooksTest, GridHasItsLinesInOrderWithWideAxes) {
    RecordingSurface s(kDotsPerMm);
    view.DrawGrid(s);
    const std::vector<Stroke> lines = Strokes(s);
    // Minor lines first, 32 horizontal and 41 vertical, then major ones, 33 horizontal and 41
    // vertical. The minor horizontals run from -15.5 to 15.5 in steps of 1, which makes 32.
    ASSERT_EQ(lines.size(), 32u + 41u + 33u + 41u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // 32 + 41 = 73 minor lines precede the major ones.
        const bool minor = i < 73;
        EXPECT_EQ(lines[i].color, minor ? kMinor : kMajor) << i;
        EXPECT_EQ(lines[i].points.size(), 2u) << i;
    }
    EXPECT_EQ(lines[0].points[0], Logical(-20, -15.5));
    EXPECT_EQ(lines[0].points[1], Logical(20, -15.5));
    EXPECT_EQ(lines[72].points[0], Logical(20.5, -16));
    // The major horizontals start at -16, so the one at index 16 lies at y = 0. In the same way
    // the vertical at index 20, counted from -20, lies at x = 0.
    EXPECT_EQ(lines[73 + 16].points[0], Logical(-20, 0));
    EXPECT_EQ(lines[73 + 33 + 20].points[0], Logical(0, -16));
    std::vector<std::size_t> wide;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].width == 50)
            wide.push_back(i);
        else
            EXPECT_EQ(lines[i].width, 35) << i;
    // The two axes, at indices 89 and 126, and no other line.
    EXPECT_EQ(wide, (std::vector<std::size_t>{73 + 16, 73 + 33 + 20}));
}

TEST_F(HooksTest, GridLiesUnderTheCurvesOnScreenButIsNeverPrinted) {
    EXPECT_EQ(Paint().Calls().size(), 2u);  // empty drawing, no grid: only the mapping
    Enter(Bezier, {{0, 0}, {1, 1}});
    view.OnCommand(cmd::kGrid);
    const RecordingSurface screen = Paint();
    const std::vector<Stroke> s = Strokes(screen);
    // The grid takes the first 147 strokes, so index 147 is the first stroke of the curve.
    ASSERT_GT(s.size(), 147u);
    EXPECT_EQ(s[0].color, kMinor);
    EXPECT_EQ(s[146].color, kMajor);
    EXPECT_EQ(s[147].color, RgbColor(Black));

    view.OnBeginPrinting();
    const RecordingSurface page = Paint();
    EXPECT_EQ(PensOf(page, kMinor) + PensOf(page, kMajor), 0u);
    // Leaving out the grid must not cost any other stroke.
    EXPECT_EQ(Strokes(page).size(), s.size() - 147);
    view.OnEndPrinting();
    // The end of printing has to bring the grid back on the screen.
    EXPECT_EQ(Strokes(Paint()).size(), s.size());
}

TEST_F(HooksTest, RepaintDrawsEveryCurveWithPolygonAndMarkers) {
    Enter(Bezier, {{0, 0}, {1, 1}, {2, 0}});
    Enter(Interpolation, {{0, 3}, {1, 4}});
    const RecordingSurface s = Paint();
    // Two curves, one Bezier polygon, five markers (filled white, outlined in black).
    EXPECT_EQ(PensOf(s, RgbColor(Black), 50), 2u);
    EXPECT_EQ(PensOf(s, RgbColor(Black), 25), 1u);
    EXPECT_EQ(FillsOf(s, RgbColor(White)), 5u);
    EXPECT_EQ(PensOf(s, RgbColor(Black), 13), 5u);
}

TEST_F(HooksTest, ClosedBSplinePolygonReturnsToItsStartAndRoeschelShowsOnlyMarkers) {
    Enter(BSpline, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
    Enter(Roeschel, {{0, 3}, {1, 4}, {2, 3}, {3, 4}});
    for (int i = 0; i < 2; ++i) {
        view.OnCommand(cmd::kSettings);
        SettingsDialogValues v;
        v.kind = i == 0 ? BSpline : Roeschel;
        v.shape = Closed;
        v.order = 3;
        host.settings.push_back(v);
        // The four points of either curve are symmetric about the clicked spot, so the click meets
        // the middle of the curve.
        if (i == 0)
            Click(1.5, 0.5);
        else
            Click(1.5, 3.5);
    }
    // Confirms that both clicks hit and the settings were applied before the polygons are looked
    // at.
    ASSERT_EQ(view.Curves()[0].shape, Closed);
    ASSERT_EQ(view.Curves()[1].shape, Closed);

    RecordingSurface spline(kDotsPerMm);
    view.DrawControlPolygon(spline, view.Curves()[0]);
    const std::vector<Stroke> s = Strokes(spline);
    // One polygon line and the outlines of four markers.
    ASSERT_EQ(s.size(), 1u + 4u);
    EXPECT_EQ(s[0].width, 25);
    // The four points and the first one again, which closes the line.
    ASSERT_EQ(s[0].points.size(), 5u);
    EXPECT_EQ(s[0].points.front(), s[0].points.back());
    EXPECT_EQ(spline.Count(SurfaceCall::Fill), 4u);

    RecordingSurface roeschel(kDotsPerMm);
    view.DrawControlPolygon(roeschel, view.Curves()[1]);
    EXPECT_EQ(PensOf(roeschel, RgbColor(Black), 25), 0u);
    EXPECT_EQ(roeschel.Count(SurfaceCall::Fill), 4u);
}

TEST_F(HooksTest, HiddenPolygonIsStillDrawnAsDragFeedback) {
    Enter(Bezier, {{0, 0}, {1, 1}, {2, 0}});
    view.OnCommand(cmd::kControlPolygons);
    RecordingSurface hidden(kDotsPerMm);
    view.DrawControlPolygon(hidden, view.Curves()[0]);
    // Hidden means no call at all, not even a change of pen.
    EXPECT_TRUE(hidden.Calls().empty());

    // A copy, so that its colour can be changed. The drawing call below gets points, kind and
    // shape but no curve, and so the hidden flag has no part in it.
    PointList3 points = view.Curves()[0].controlPoints;
    points.color = RgbColor(Blue);
    RecordingSurface feedback(kDotsPerMm);
    view.DrawPointsPolygon(feedback, points, Bezier, BeginToEnd);
    EXPECT_EQ(PensOf(feedback, RgbColor(Blue), 25), 1u);
    EXPECT_EQ(PensOf(feedback, RgbColor(Blue), 13), 3u);
    EXPECT_EQ(FillsOf(feedback, RgbColor(White)), 3u);
}

}  // namespace
}  // namespace lom::test
