// The selection, edits of a curve's data as history steps, typed points and the clipboard
// commands of the view.
#include "curves/curve_fixtures.h"
#include "fakehost.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"
#include "support/tempdir.h"
#include "view/commands.h"
#include "view/curveshift.h"
#include "view/curvetable.h"

namespace lom::test {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

const RgbColor kSelectionBlue(0, 120, 215);

class CurveDataTest : public ViewFixture {
  protected:
    std::vector<std::uint8_t> Bytes() const { return SerializeDrawing(view.Curves()); }

    // A Bezier arc along y = 0 to 2 and a straight interpolation curve at y = 3.
    void EnterTwo() {
        Enter(Bezier, {{0, 0}, {1, 2}, {2, 0}});
        Enter(Interpolation, {{0, 3}, {2, 3}});
    }

    bool OverlayShowsSelection() { return PensOf(host.Overlay(), kSelectionBlue) > 0; }

    TempDir dir;
};

TEST_F(CurveDataTest, ClicksSelectWithinThreeMillimetresAndCycle) {
    Enter(Interpolation, {{0, 0}, {4, 0}});
    Enter(Interpolation, {{0, 0.1}, {4, 0.1}});
    const std::size_t steps = view.GetHistory().StepCount();
    EXPECT_EQ(view.Selection(), -1);

    // 0.25 cm below the lower line: only it is in reach.
    Click(2, -0.25);
    EXPECT_EQ(view.Selection(), 0);
    EXPECT_TRUE(OverlayShowsSelection());
    EXPECT_EQ(PensOf(host.Picture(), kSelectionBlue), 0u);
    // Between both: the nearer first, then the other at the same place, then round again.
    Click(2, 0.075);
    EXPECT_EQ(view.Selection(), 1);
    Click(2, 0.075);
    EXPECT_EQ(view.Selection(), 0);
    Click(2, 0.075);
    EXPECT_EQ(view.Selection(), 1);
    // Empty paper clears it; 3.5 mm away is empty paper.
    Click(2, -0.35);
    EXPECT_EQ(view.Selection(), -1);
    EXPECT_FALSE(OverlayShowsSelection());

    // Tab and Shift+Tab step through the curves and wrap; Escape clears.
    EXPECT_TRUE(view.OnKey(ViewKey::NextCurve));
    EXPECT_EQ(view.Selection(), 0);
    EXPECT_TRUE(view.OnKey(ViewKey::NextCurve));
    EXPECT_TRUE(view.OnKey(ViewKey::NextCurve));
    EXPECT_EQ(view.Selection(), 0);
    EXPECT_TRUE(view.OnKey(ViewKey::PreviousCurve));
    EXPECT_EQ(view.Selection(), 1);
    EXPECT_TRUE(view.OnKey(ViewKey::Escape));
    EXPECT_EQ(view.Selection(), -1);
    EXPECT_FALSE(view.OnKey(ViewKey::Escape));

    // The selection is no change of the drawing.
    EXPECT_EQ(view.GetHistory().StepCount(), steps);

    // While a command runs, a click is the command's and Tab does nothing.
    view.OnKey(ViewKey::NextCurve);
    view.OnCommand(cmd::kNewBezier);
    EXPECT_FALSE(view.OnKey(ViewKey::NextCurve));
    Click(2, 0.1);
    EXPECT_EQ(view.Selection(), 0);
    view.OnKey(ViewKey::Escape);
}

TEST_F(CurveDataTest, SelectionStaysOnItsCurveThroughRemovalsAndUndo) {
    EnterTwo();
    Enter(Bezier, {{5, 5}, {6, 6}});
    view.Select(2);
    // Deleting an earlier curve through the command keeps the selection on its curve.
    view.OnCommand(cmd::kDeleteCurve);
    host.okCancel.push_back(true);
    Click(1, 1);
    ASSERT_EQ(view.Curves().size(), 2u);
    EXPECT_EQ(view.Selection(), 1);
    EXPECT_EQ(PointOf(*view.SelectedCurve(), 0), Vector2(5, 5));
    // Undo brings the deleted curve back before it, Redo takes it away again.
    view.OnCommand(cmd::kEditUndo);
    EXPECT_EQ(view.Selection(), 2);
    view.OnCommand(cmd::kEditRedo);
    EXPECT_EQ(view.Selection(), 1);
    EXPECT_EQ(PointOf(*view.SelectedCurve(), 0), Vector2(5, 5));
    // Undoing the selected curve's own making leaves nothing selected.
    view.OnCommand(cmd::kEditUndo);
    view.OnCommand(cmd::kEditUndo);
    EXPECT_EQ(view.Curves().size(), 2u);
    EXPECT_EQ(view.Selection(), -1);
    // Opening a drawing forgets the selection.
    view.Select(0);
    host.saveFiles.push_back(dir.File("two.lom"));
    view.OnCommand(cmd::kSaveAs);
    ASSERT_TRUE(view.OpenDrawingPath(dir.File("two.lom")));
    EXPECT_EQ(view.Selection(), -1);
}

// An edit of the table, a refused value, an inserted and a deleted row: each applied
// through the view is one step that Undo and Redo take back and forth.
TEST_F(CurveDataTest, TableEditsAreStepsOfTheHistory) {
    EnterTwo();
    view.Select(0);
    const std::vector<std::uint8_t> start = Bytes();
    const Curve& arc = view.Curves()[0];

    const TableEdit refused = EditCell(arc, 1, 0, "1.2.3");
    EXPECT_FALSE(refused.curve);
    EXPECT_EQ(refused.error, "\"1.2.3\" is not a number.");

    const TableEdit edits[] = {
        EditCell(arc, 1, 1, "2.75"),
        InsertRow(arc, 0, InsertWhat::Point),
        DeleteRow(arc, 2),
    };
    for (const TableEdit& edit : edits) {
        ASSERT_TRUE(edit.curve) << edit.error;
        EXPECT_EQ(view.ReplaceCurveData(0, *edit.curve), "");
        EXPECT_EQ(view.UndoName(), "Edit curve data");
        const std::vector<std::uint8_t> edited = Bytes();
        EXPECT_EQ(edited, SerializeDrawing({*edit.curve, view.Curves()[1]}));
        EXPECT_TRUE(view.IsModified());
        EXPECT_EQ(view.Selection(), 0);

        view.OnCommand(cmd::kEditUndo);
        EXPECT_EQ(Bytes(), start);
        view.OnCommand(cmd::kEditRedo);
        EXPECT_EQ(Bytes(), edited);
        view.OnCommand(cmd::kEditUndo);
        EXPECT_EQ(Bytes(), start);
    }
    EXPECT_EQ(view.ReplaceCurveData(5, view.Curves()[0]),
              "This curve is no longer in the drawing.");
    EXPECT_EQ(Bytes(), start);
}

TEST_F(CurveDataTest, SelectedCurveIsTheOneOnScreenDuringADrag) {
    EnterTwo();
    view.Select(0);
    const std::uint64_t before = view.ChangeCount();
    view.OnCommand(cmd::kDragCurve);
    Click(1, 1);  // on the arc's top
    Move(2, 2);
    EXPECT_GT(view.ChangeCount(), before);
    // The selected curve moves with the mouse, before the drawing has it.
    EXPECT_TRUE(Near(PointOf(*view.SelectedCurve(), 0), Vector2(1, 1), 0.05));
    EXPECT_EQ(PointOf(view.Curves()[0], 0), Vector2(0, 0));
    Release(2, 2);
    EXPECT_EQ(view.SelectedCurve(), &view.Curves()[0]);
    EXPECT_TRUE(Near(PointOf(view.Curves()[0], 0), Vector2(1, 1), 0.05));
}

TEST_F(CurveDataTest, TypedPointsLandExactlyInTheSavedFile) {
    view.OnCommand(cmd::kGrid);  // snapping is on for clicks, not for typed points
    EXPECT_FALSE(view.AddTypedPoint({1, 1}));
    view.OnCommand(cmd::kNewBSpline);
    Click(0.3, 0.3);  // snapped to (0.5, 0.5)
    EXPECT_TRUE(view.AddTypedPoint({0.1, -2.7182818284590451}));
    EXPECT_TRUE(view.AddTypedPoint({1e-9, 123456.789}));
    RightClick();
    ASSERT_EQ(view.Curves().size(), 1u);

    host.saveFiles.push_back(dir.File("typed.lom"));
    view.OnCommand(cmd::kSaveAs);
    const std::string bytes = ReadAll(dir.File("typed.lom"));
    const DrawingRecordsResult read =
        ParseDrawingRecords({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    ASSERT_TRUE(read.ok) << read.error;
    const std::vector<Vector3> expected = {
        {1, 0.5, 0.5}, {1, 0.1, -2.7182818284590451}, {1, 1e-9, 123456.789}};
    EXPECT_EQ(read.value[0].controlPoints, expected);
}

TEST_F(CurveDataTest, CopyCutPasteAndDelete) {
    EnterTwo();
    EXPECT_FALSE(view.IsCommandEnabled(cmd::kEditCopy));
    view.OnCommand(cmd::kEditCopy);
    EXPECT_EQ(view.StatusMessage(), "Select a curve first: click on it.");
    EXPECT_TRUE(host.clipboard.empty());

    view.Select(0);
    EXPECT_TRUE(view.IsCommandEnabled(cmd::kEditCopy));
    view.OnCommand(cmd::kEditCopy);
    ASSERT_EQ(host.clipboard.size(), 1u);
    EXPECT_EQ(SerializeDrawing(host.clipboard), SerializeDrawing({view.Curves()[0]}));

    // A paste on top of its original steps aside, is selected, and is one step.
    const std::size_t steps = view.GetHistory().StepCount();
    view.OnCommand(cmd::kEditPaste);
    ASSERT_EQ(view.Curves().size(), 3u);
    EXPECT_EQ(view.GetHistory().StepCount(), steps + 1);
    EXPECT_EQ(view.UndoName(), "Paste");
    EXPECT_EQ(view.Selection(), 2);
    EXPECT_TRUE(LiesOn(view.Curves()[2], MovedCurve(view.Curves()[0], kPasteOffset)));
    EXPECT_EQ(view.Curves()[2].color, view.Curves()[0].color);

    // Cut: on the clipboard and out of the drawing, one step.
    const std::vector<std::uint8_t> cutFrom = Bytes();
    view.Select(1);
    const std::vector<std::uint8_t> line = SerializeDrawing({view.Curves()[1]});
    view.OnCommand(cmd::kEditCut);
    EXPECT_EQ(SerializeDrawing(host.clipboard), line);
    EXPECT_EQ(view.Curves().size(), 2u);
    EXPECT_EQ(view.Selection(), -1);
    EXPECT_EQ(view.UndoName(), "Cut");
    view.OnCommand(cmd::kEditUndo);
    EXPECT_EQ(Bytes(), cutFrom);
    view.OnCommand(cmd::kEditRedo);
    // Pasted where nothing lies, the curve comes back where it was.
    view.OnCommand(cmd::kEditPaste);
    EXPECT_EQ(SerializeDrawing({view.Curves().back()}), line);

    // Delete takes the selected curve; Undo brings it back.
    view.Select(0);
    const std::vector<std::uint8_t> beforeDelete = Bytes();
    view.OnCommand(cmd::kEditClear);
    EXPECT_EQ(view.Curves().size(), 2u);
    EXPECT_EQ(view.UndoName(), "Delete curve");
    view.OnCommand(cmd::kEditUndo);
    EXPECT_EQ(Bytes(), beforeDelete);
}

TEST_F(CurveDataTest, PasteOfBadTextOrBeyondTheLimitsChangesNothing) {
    EnterTwo();
    const std::vector<std::uint8_t> start = Bytes();
    const std::size_t steps = view.GetHistory().StepCount();
    const std::string bad = "The clipboard text is not a drawing: line 1, column 1: nonsense";
    host.clipboardError = bad;
    view.OnCommand(cmd::kEditPaste);
    host.clipboardError.clear();
    view.OnCommand(cmd::kEditPaste);  // an empty clipboard
    EXPECT_EQ(host.Texts(HostMessage::Info),
              (std::vector<std::string>{bad, "The clipboard holds no curves."}));

    // 200 curves of 100000 samples each use up what a drawing may have.
    Curve big = Make(Points({{0, 0}, {1, 1}}), Bezier);
    big.sampleCount = kMaxSampleCount;
    host.clipboard.assign(static_cast<std::size_t>(kMaxDrawingSamples / kMaxSampleCount), big);
    view.OnCommand(cmd::kEditPaste);
    EXPECT_EQ(host.Texts(HostMessage::Info).back(),
              "Nothing was pasted: the sample counts of the curves add up to 20000802, more "
              "than the 20000000 a drawing may have.");
    EXPECT_EQ(Bytes(), start);
    EXPECT_EQ(view.GetHistory().StepCount(), steps);
    EXPECT_EQ(view.Selection(), -1);
}

}  // namespace
}  // namespace lom::test
