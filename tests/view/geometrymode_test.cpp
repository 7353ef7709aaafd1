// Measure, the intersection points and Trim in the editor: what the status line says, what
// the overlay and the page mark, and the one step a trim makes.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fakehost.h"
#include "view/commands.h"

namespace lom::test {
namespace {

using enum CurveKind;

const RgbColor kIntersectionColor(200, 0, 200);
const RgbColor kTickColor(0, 0, 200);

// The ticks of a list: their middles, which lie on the curve.
std::vector<Vector2> TickMiddles(const DisplayList& list) {
    std::vector<Vector2> out;
    list.ForEachPolyline([&](const auto& line) {
        if (line.color == kTickColor && line.Points().size() == 2)
            out.push_back(0.5 * (line.Points()[0] + line.Points()[1]));
    });
    return out;
}

class GeometryModeTest : public ViewFixture {
  protected:
    // Two straight lines crossing at (1, 1).
    void EnterCross() {
        Enter(Bezier, {{0, 0}, {2, 2}});
        Enter(Bezier, {{0, 2}, {2, 0}});
        view.Select(-1);
    }
    const std::string& Status() const { return view.StatusMessage(); }
};

TEST_F(GeometryModeTest, MeasureTellsLengthChordAndParametersAndStartsAgain) {
    // A quarter circle's Bezier arc is not needed: a line's length is known exactly, and a
    // bent Bezier curve shows the length differ from the chord.
    Enter(Bezier, {{0, 0}, {2, 0}});
    Enter(Bezier, {{0, 1}, {1, 3}, {2, 1}});
    const std::size_t steps = view.GetHistory().StepCount();
    view.OnCommand(cmd::kMeasure);
    EXPECT_EQ(view.ActiveCommand(), cmd::kMeasure);
    Click(0.5, 0);
    EXPECT_NE(Status().find("From t = 0.25"), std::string::npos) << Status();
    Click(1.5, 0);
    EXPECT_EQ(Status(), "Length 1 cm, chord 1 cm, t 0.25 to 0.75");
    // A third click starts again: a new first point.
    Click(1, 0);
    EXPECT_NE(Status().find("From t = 0.5"), std::string::npos) << Status();
    EXPECT_TRUE(view.OnKey(ViewKey::Enter));
    EXPECT_EQ(Status(), "Length of the curve 2 cm, chord 2 cm, t 0 to 1");

    // The arc: its ends at the same height, so the chord is 2 and the length more.
    Click(0, 1);
    EXPECT_TRUE(view.OnKey(ViewKey::Enter));
    EXPECT_NE(Status().find("chord 2 cm"), std::string::npos) << Status();
    const double length = std::stod(Status().substr(std::string("Length of the curve ").size()));
    EXPECT_GT(length, 2.5);
    EXPECT_LT(length, 3.0);
    EXPECT_EQ(view.GetHistory().StepCount(), steps);
}

TEST_F(GeometryModeTest, MeasureRefusesClicksOffTheCurveAndChangesNothing) {
    Enter(Bezier, {{0, 0}, {2, 0}});
    const std::uint64_t before = view.ChangeCount();
    view.OnCommand(cmd::kMeasure);
    Click(1, 1.5);
    EXPECT_EQ(Status(), "No curve here: click on a curve.");
    // Enter without a first point is not Measure's.
    EXPECT_FALSE(view.OnKey(ViewKey::Enter));
    Click(0.5, 0);
    Click(1, 1.5);
    EXPECT_EQ(Status(), "Click on the same curve.");
    EXPECT_EQ(view.ChangeCount(), before);
    EXPECT_TRUE(view.OnKey(ViewKey::Escape));
    EXPECT_EQ(view.Mode(), ModeMachine::Idle);
}

TEST_F(GeometryModeTest, TheMeasuredPointsShowWhileMeasureRunsOnly) {
    const RgbColor measured(0, 150, 0);
    Enter(Bezier, {{0, 0}, {2, 0}});
    view.OnCommand(cmd::kMeasure);
    Click(0.5, 0);
    EXPECT_GT(FillsOf(host.Overlay(), measured), 0u);
    // Another mode takes over: the point goes, and Measure starts afresh.
    view.OnCommand(cmd::kTrim);
    EXPECT_EQ(FillsOf(host.Overlay(), measured), 0u);
    view.OnCommand(cmd::kMeasure);
    EXPECT_EQ(FillsOf(host.Overlay(), measured), 0u);
    EXPECT_FALSE(view.OnKey(ViewKey::Enter));
}

TEST_F(GeometryModeTest, IntersectionsAreMarkedOnScreenAndPageUntilTheDrawingChanges) {
    EnterCross();
    Enter(Bezier, {{3, 0}, {3, 2}});  // meets neither
    view.Select(-1);
    view.OnCommand(cmd::kIntersections);
    EXPECT_EQ(Status(), "1 intersection of the curves.");
    EXPECT_GT(FillsOf(host.Overlay(), kIntersectionColor), 0u);
    DisplayList page;
    view.FillAnalysisList(page);
    int marks = 0;
    page.ForEachShape([&](const ShapeItem& shape) {
        if (shape.fillColor != kIntersectionColor) return;
        ++marks;
        Vector2 lo = shape.points.front(), hi = lo;
        for (Vector2 p : shape.points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        const Vector2 centre = 0.5 * (lo + hi);
        EXPECT_NEAR(centre.x, 1.0, 1e-6);
        EXPECT_NEAR(centre.y, 1.0, 1e-6);
    });
    EXPECT_EQ(marks, 1);

    // Of the selected curve only: the lone line meets nothing.
    view.Select(2);
    view.OnCommand(cmd::kIntersections);
    EXPECT_EQ(Status(), "0 intersections of the selected curve.");
    EXPECT_EQ(FillsOf(host.Overlay(), kIntersectionColor), 0u);

    view.Select(0);
    view.OnCommand(cmd::kIntersections);
    EXPECT_EQ(Status(), "1 intersection of the selected curve.");
    Enter(Bezier, {{0, 3}, {1, 3}});
    EXPECT_EQ(FillsOf(host.Overlay(), kIntersectionColor), 0u);
}

TEST_F(GeometryModeTest, TrimDeletesTheClickedPieceAsOneStep) {
    EnterCross();
    const std::size_t steps = view.GetHistory().StepCount();
    view.OnCommand(cmd::kTrim);
    Click(0.3, 0.3);
    ASSERT_EQ(view.Curves().size(), 2u);
    EXPECT_EQ(view.GetHistory().StepCount(), steps + 1);
    EXPECT_EQ(view.UndoName(), "Trim");
    // What is left of the first line runs from the crossing to (2, 2).
    const Curve& left = view.Curves()[0];
    const Vector2 a = left.PointAt(left.tStart);
    const Vector2 b = left.PointAt(left.tEnd);
    EXPECT_NEAR(a.x, 1.0, 1e-9);
    EXPECT_NEAR(a.y, 1.0, 1e-9);
    EXPECT_NEAR(b.x, 2.0, 1e-9);
    EXPECT_NEAR(b.y, 2.0, 1e-9);
    EXPECT_EQ(view.Curves()[0].kind, Nurbs);

    view.OnCommand(cmd::kEditUndo);
    ASSERT_EQ(view.Curves().size(), 2u);
    EXPECT_EQ(view.Curves()[0].kind, Bezier);
}

TEST_F(GeometryModeTest, TrimOfACurveThatMeetsNothingSaysWhyAndChangesNothing) {
    EnterCross();
    Enter(Bezier, {{3, 0}, {3, 2}});
    const std::uint64_t before = view.ChangeCount();
    view.OnCommand(cmd::kTrim);
    Click(3, 1);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_FALSE(host.messages.back().text.empty());
    EXPECT_EQ(view.ChangeCount(), before);
    EXPECT_EQ(view.Curves().size(), 3u);
}

TEST_F(GeometryModeTest, DivideMarksEqualPiecesAndSplitsAtThemAsOneStep) {
    Enter(Bezier, {{0, 0}, {3, 0}});
    view.OnCommand(cmd::kDivide);
    EXPECT_EQ(Status(), "Select a curve first: click on it.");
    view.Select(0);
    EXPECT_FALSE(view.IsCommandEnabled(cmd::kSplitAtMarks));

    host.divides.push_back(DivideDialogValues{false, 0, 1.25});
    view.OnCommand(cmd::kDivide);
    EXPECT_EQ(Status(), "3 pieces of 1.25 cm, the last 0.5 cm; length 3 cm.");
    DisplayList page;
    view.FillAnalysisList(page);
    std::vector<Vector2> ticks = TickMiddles(page);
    ASSERT_EQ(ticks.size(), 4u);
    std::sort(ticks.begin(), ticks.end(), [](Vector2 a, Vector2 b) { return a.x < b.x; });
    const double at[] = {0.0, 1.25, 2.5, 3.0};
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i].x, at[i], 1e-9);
        EXPECT_NEAR(ticks[i].y, 0.0, 1e-9);
    }

    // The dialog cancelled keeps the marks; bad input is refused and keeps them too.
    host.divides.push_back(std::nullopt);
    view.OnCommand(cmd::kDivide);
    host.divides.push_back(DivideDialogValues{true, 0, 1.0});
    view.OnCommand(cmd::kDivide);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_FALSE(host.messages.back().text.empty());
    EXPECT_TRUE(view.IsCommandEnabled(cmd::kSplitAtMarks));

    host.divides.push_back(DivideDialogValues{true, 4, 1.0});
    view.OnCommand(cmd::kDivide);
    EXPECT_EQ(Status(), "4 pieces of 0.75 cm; length 3 cm.");
    EXPECT_GT(PensOf(host.Overlay(), kTickColor), 0u);
    const std::size_t steps = view.GetHistory().StepCount();
    view.OnCommand(cmd::kSplitAtMarks);
    ASSERT_EQ(view.Curves().size(), 4u);
    EXPECT_EQ(view.GetHistory().StepCount(), steps + 1);
    EXPECT_EQ(view.UndoName(), "Split at the marks");
    for (std::size_t i = 0; i < 4; ++i) {
        const Curve& piece = view.Curves()[i];
        EXPECT_NEAR(piece.PointAt(piece.tStart).x, 0.75 * static_cast<double>(i), 1e-9);
        EXPECT_NEAR(piece.PointAt(piece.tEnd).x, 0.75 * static_cast<double>(i + 1), 1e-9);
    }
    // The change took the marks away.
    EXPECT_FALSE(view.IsCommandEnabled(cmd::kSplitAtMarks));
    DisplayList after;
    view.FillAnalysisList(after);
    EXPECT_TRUE(TickMiddles(after).empty());
}

TEST_F(GeometryModeTest, OffsetAddsKindEightCurvesAsOneStepAndRefusesBadValues) {
    Enter(Bezier, {{0, 0}, {1, 1}, {2, 0}});
    view.Select(0);
    // A distance of 0 and a tolerance of 0: a message each, nothing added.
    host.offsets.push_back(OffsetDialogValues{0.0, 0.001, OffsetSide::Both});
    host.offsets.push_back(OffsetDialogValues{0.2, 0.0, OffsetSide::Both});
    const std::uint64_t before = view.ChangeCount();
    const std::size_t messages = host.messages.size();
    view.OnCommand(cmd::kOffset);
    view.OnCommand(cmd::kOffset);
    EXPECT_EQ(host.messages.size(), messages + 2);
    EXPECT_EQ(view.ChangeCount(), before);
    EXPECT_EQ(view.Curves().size(), 1u);

    host.offsets.push_back(OffsetDialogValues{0.2, 0.001, OffsetSide::Both});
    const std::size_t steps = view.GetHistory().StepCount();
    view.OnCommand(cmd::kOffset);
    ASSERT_EQ(view.Curves().size(), 3u);
    EXPECT_EQ(view.GetHistory().StepCount(), steps + 1);
    EXPECT_EQ(view.UndoName(), "Offset");
    EXPECT_NE(Status().find("2 offset curves added; largest deviation "), std::string::npos)
        << Status();
    const double deviation = std::stod(Status().substr(Status().rfind("deviation ") + 10));
    EXPECT_LE(deviation, 0.001);
    // Both sides: the ends 0.2 from the base curve's ends, one above and one below.
    const Curve& base = view.Curves()[0];
    for (std::size_t k = 1; k < 3; ++k) {
        const Curve& o = view.Curves()[k];
        EXPECT_EQ(o.kind, Nurbs);
        const Vector2 d = o.PointAt(o.tStart) - base.PointAt(base.tStart);
        EXPECT_NEAR(std::hypot(d.x, d.y), 0.2, 1e-9);
    }
    view.OnCommand(cmd::kEditUndo);
    EXPECT_EQ(view.Curves().size(), 1u);
}

}  // namespace
}  // namespace lom::test
