// The paint and print hooks and the view's drawing helpers.
#include <algorithm>
#include <map>

#include "fakehost.h"
#include "view/commands.h"

namespace lom::test {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

// Checks drawing by recording the calls made on a surface and counting strokes, pens and fills by
// colour and width. Paint runs the two hooks in the order a repaint needs, mapping first and
// drawing second, while other tests call one drawing helper on a fresh surface to see its output
// alone. Pen widths tell the parts apart: 50 for curves, 25 for control polygons, 13 for marker
// outlines.
class HooksTest : public ViewFixture {
  protected:
    RecordingSurface Paint() {
        RecordingSurface s(kDotsPerMm);
        view.OnPrepareDC(s);
        view.OnDraw(s);
        return s;
    }
};

// These two colours are how the tests recognise grid lines, so no curve in them may use either.
const RgbColor kMinor(220, 220, 220);
const RgbColor kMajor(120, 120, 120);

TEST_F(HooksTest, PrepareSetsTheMillimetreMappingWithTheOriginInside) {
    RecordingSurface s(kDotsPerMm);
    view.OnPrepareDC(s);
    ASSERT_GE(s.Calls().size(), 2u);
    EXPECT_EQ(s.Calls()[0].kind, SurfaceCall::MappingMode);
    EXPECT_EQ(s.Calls()[0].value, kMappingHimetric);
    EXPECT_EQ(s.Calls()[1].kind, SurfaceCall::ViewportOrigin);
    // The middle of the paper, 14.5 cm and 9.9 cm from its edges: 145 mm * 4 = 580 and 99 mm * 4 =
    // 396 dots.
    EXPECT_EQ(s.Calls()[1].point, (LogicalPoint{580, 396}));
    // Every operation surface is prepared the same way.
    view.OnCommand(cmd::kNewBezier);
    ASSERT_GE(host.screen.Calls().size(), 2u);
    EXPECT_EQ(host.screen.Calls()[1].point, (LogicalPoint{580, 396}));
}

TEST_F(HooksTest, GridCrossesThePaperOnlyEveryHalfCentimetreMinorFirstWithWideAxes) {
    RecordingSurface s(kDotsPerMm);
    view.DrawGrid(s);
    const LogicalPoint origin = Logical(0, 0);
    // A difference of two mapped points, so the position of the origin drops out.
    const int cm = Logical(1, 0).x - origin.x;
    // The positions of the lines across their direction, by (horizontal, major).
    std::map<std::pair<bool, bool>, std::vector<int>> at;
    bool majorSeen = false;
    for (const Stroke& line : Strokes(s)) {
        ASSERT_EQ(line.points.size(), 2u);
        const LogicalPoint a = line.points[0], b = line.points[1];
        const bool horizontal = a.y == b.y;
        ASSERT_TRUE(horizontal || a.x == b.x);
        // Every line runs across the paper (29 cm x 19.8 cm about the origin) and no
        // further: the desk around it has no grid.
        if (horizontal) {
            EXPECT_EQ(a.x, Logical(-14.5, 0).x);
            EXPECT_EQ(b.x, Logical(14.5, 0).x);
        } else {
            EXPECT_EQ(a.y, Logical(0, -9.9).y);
            EXPECT_EQ(b.y, Logical(0, 9.9).y);
        }
        const bool major = line.color == kMajor;
        EXPECT_TRUE(major || line.color == kMinor);
        // The minor lines lie under the major ones.
        EXPECT_FALSE(majorSeen && !major);
        // Once set it stays set, so a minor line after the first major one fails.
        majorSeen = majorSeen || major;
        const int position = horizontal ? a.y : a.x;
        // Only the axes are wide.
        const bool axis = major && position == (horizontal ? origin.y : origin.x);
        // In himetric units of 0.01 mm: 0.5 mm for the axes and 0.35 mm for the rest.
        EXPECT_EQ(line.width, axis ? 50 : 35);
        at[{horizontal, major}].push_back(position);
    }
    // Major lines every centimetre from edge to edge, minor lines half way between them.
    const auto expectSpacing = [cm](std::vector<int> positions, int from, int to) {
        // Sorted because the order within a group is free; a line drawn twice then shows up as a
        // gap of 0.
        std::sort(positions.begin(), positions.end());
        ASSERT_FALSE(positions.empty());
        EXPECT_EQ(positions.front(), from);
        EXPECT_EQ(positions.back(), to);
        for (std::size_t i = 1; i < positions.size(); ++i)
            EXPECT_EQ(positions[i] - positions[i - 1], cm) << i;
    };
    const auto y = [](double wy) { return Logical(0, wy).y; };
    const auto x = [](double wx) { return Logical(wx, 0).x; };
    // Nineteen lines from -9 to 9. The min and max make the check independent of which way the
    // logical y axis runs.
    expectSpacing(at[{true, true}], std::min(y(-9), y(9)), std::max(y(-9), y(9)));
    expectSpacing(at[{false, true}], x(-14), x(14));
    expectSpacing(at[{true, false}], std::min(y(-9.5), y(9.5)), std::max(y(-9.5), y(9.5)));
    // Thirty lines, the outermost exactly on the paper's left and right edges.
    expectSpacing(at[{false, false}], x(-14.5), x(14.5));
}

TEST_F(HooksTest, GridLiesUnderTheCurvesOnScreenButIsNeverPrinted) {
    EXPECT_EQ(Paint().Calls().size(), 2u);  // empty drawing, no grid: only the mapping
    Enter(Bezier, {{0, 0}, {1, 1}});
    view.OnCommand(cmd::kGrid);
    const std::vector<Stroke> s = Strokes(Paint());
    const auto isGrid = [](const Stroke& line) {
        return line.color == kMinor || line.color == kMajor;
    };
    // Every grid line first, then the curve.
    const auto firstCurve = std::find_if_not(s.begin(), s.end(), isGrid);
    ASSERT_NE(firstCurve, s.begin());
    ASSERT_NE(firstCurve, s.end());
    EXPECT_EQ(firstCurve->color, RgbColor(Black));
    EXPECT_TRUE(std::none_of(firstCurve, s.end(), isGrid));
    // Valid as a count because the checks above found the grid lines all at the front.
    const std::size_t gridLines = static_cast<std::size_t>(firstCurve - s.begin());

    view.OnBeginPrinting();
    const RecordingSurface page = Paint();
    EXPECT_EQ(PensOf(page, kMinor) + PensOf(page, kMajor), 0u);
    EXPECT_EQ(Strokes(page).size(), s.size() - gridLines);
    view.OnEndPrinting();
    // The grid must come back after printing, which shows that printing did not switch it off for
    // good.
    EXPECT_EQ(Strokes(Paint()).size(), s.size());
}

TEST_F(HooksTest, RepaintDrawsEveryCurveWithPolygonAndMarkers) {
    Enter(Bezier, {{0, 0}, {1, 1}, {2, 0}});
    Enter(Interpolation, {{0, 3}, {1, 4}});
    const RecordingSurface s = Paint();
    // Two curves, one Bezier polygon, five markers (filled white, outlined in black).
    EXPECT_EQ(PensOf(s, RgbColor(Black), 50), 2u);
    EXPECT_EQ(PensOf(s, RgbColor(Black), 25), 1u);
    // Three markers for the Bezier curve and two for the interpolation, which has markers but no
    // polygon.
    EXPECT_EQ(FillsOf(s, RgbColor(White)), 5u);
    EXPECT_EQ(PensOf(s, RgbColor(Black), 13), 5u);
}

TEST_F(HooksTest, ClosedBSplinePolygonReturnsToItsStartAndRoeschelShowsOnlyMarkers) {
    // The points are symmetric about (1.5, 0.5), where the open curve passes and the click below
    // hits it; the second curve is the same, three higher.
    Enter(BSpline, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
    Enter(Roeschel, {{0, 3}, {1, 4}, {2, 3}, {3, 4}});
    for (int i = 0; i < 2; ++i) {
        view.OnCommand(cmd::kSettings);
        SettingsDialogValues v;
        // The dialog's kind is applied too, so each curve has to be given its own kind again.
        v.kind = i == 0 ? BSpline : Roeschel;
        v.shape = Closed;
        v.order = 3;
        host.settings.push_back(v);
        if (i == 0)
            Click(1.5, 0.5);
        else
            Click(1.5, 3.5);
    }
    ASSERT_EQ(view.Curves()[0].shape, Closed);
    ASSERT_EQ(view.Curves()[1].shape, Closed);

    RecordingSurface spline(kDotsPerMm);
    view.DrawControlPolygon(spline, view.Curves()[0]);
    const std::vector<Stroke> s = Strokes(spline);
    // One polygon and four marker outlines.
    ASSERT_EQ(s.size(), 1u + 4u);
    EXPECT_EQ(s[0].width, 25);
    // Four points and the first one again; the repeated point gets no marker of its own, hence
    // four fills.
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
    // Hiding polygons hides their markers as well.
    EXPECT_TRUE(hidden.Calls().empty());

    // A copy, so the feedback colour does not reach the drawing.
    PointList3 points = view.Curves()[0].controlPoints;
    points.color = RgbColor(Blue);
    RecordingSurface feedback(kDotsPerMm);
    // Takes only points, kind and shape, and draws whether or not polygons are switched on.
    view.DrawPointsPolygon(feedback, points, Bezier, BeginToEnd);
    EXPECT_EQ(PensOf(feedback, RgbColor(Blue), 25), 1u);
    EXPECT_EQ(PensOf(feedback, RgbColor(Blue), 13), 3u);
    EXPECT_EQ(FillsOf(feedback, RgbColor(White)), 3u);
}

}  // namespace
}  // namespace lom::test
