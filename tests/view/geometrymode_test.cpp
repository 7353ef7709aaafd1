// Measure, the intersection points and Trim in the editor: what the status line says, what
// the overlay and the page mark, and the one step a trim makes.
#include <algorithm>
#include <string>

#include "fakehost.h"
#include "view/commands.h"

namespace lom::test {
namespace {

using enum CurveKind;

const RgbColor kIntersectionColor(200, 0, 200);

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

}  // namespace
}  // namespace lom::test
