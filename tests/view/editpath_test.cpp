// The one edit path: a drawing edit of replacements, insertions and removals is checked
// against the limits on what it changes, recorded as one named step, counted in the
// revision and told to the host with the indices it touched; Undo and Redo are told the same
// way.
#include <string>
#include <vector>

#include "fakehost.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"
#include "support/builders.h"
#include "support/tempdir.h"
#include "view/commands.h"
#include "view/drawing.h"

namespace lom::test {
namespace {

// A two-point line whose sample count names it.
Curve Line(int samples) {
    return CurveOf({{1, 0, 0}, {1, 1, 1}},
                   CurveSettings{.kind = CurveKind::Bezier, .sampleCount = samples});
}

// The sample count stands in for the curve, so one vector comparison checks which curves are
// present and in what order. The curves a test compares this way need distinct counts, or a swap
// would go unnoticed.
std::vector<int> Names(const std::vector<Curve>& curves) {
    std::vector<int> names;
    for (const Curve& c : curves) names.push_back(c.sampleCount);
    return names;
}

// One row of the table, run from 11, 12, 13. The edit is a plain function pointer, so a
// captureless lambda fits and the test builds the edit by calling it. In both change records,
// `changed` holds indices in the drawing as it is after that direction has run, and `removed`
// holds indices as they were before it.
struct EditCase {
    const char* what;
    DrawingEdit (*edit)();
    std::vector<int> after;
    Host::DrawingChange done;    // Apply and Redo
    Host::DrawingChange undone;  // Undo
};

// The lists are later compared as vectors, so their order counts: removing 2 and then 0 is still
// expected as {0, 2}, ascending.
Host::DrawingChange Change(std::vector<int> changed, std::vector<int> removed) {
    Host::DrawingChange c;
    c.changed = std::move(changed);
    c.removed = std::move(removed);
    return c;
}

class EditPathCases : public ::testing::TestWithParam<EditCase> {};

// Starting from the curves 11, 12, 13.
TEST_P(EditPathCases, AppliesRecordsAndNamesTheIndices) {
    const EditCase& k = GetParam();
    Drawing drawing;
    ASSERT_TRUE(
        drawing
            .Apply(DrawingEdit("Start").Insert(0, Line(11)).Insert(1, Line(12)).Insert(2, Line(13)))
            .ok);
    // Both baselines are read after the set-up edit, so the checks below count just the steps of
    // the case itself.
    const std::uint64_t revision = drawing.Revision();
    const std::size_t steps = drawing.GetHistory().StepCount();

    const Result<const HistoryStep*> applied = drawing.Apply(k.edit());
    ASSERT_TRUE(applied.ok) << applied.error;
    // An ok result can still be told apart from one that carries a step; the pointer is
    // dereferenced below, so a null must stop the test here.
    ASSERT_NE(applied.value, nullptr);
    EXPECT_EQ(Names(drawing.Curves()), k.after);
    EXPECT_EQ(drawing.Revision(), revision + 1);
    EXPECT_EQ(drawing.GetHistory().StepCount(), steps + 1);
    EXPECT_EQ(drawing.GetHistory().UndoName(), "Edit");
    // The flag picks the direction of the same step: false describes doing it, true describes
    // undoing it.
    const Host::DrawingChange done = ChangeOf(*applied.value, false);
    EXPECT_FALSE(done.all);
    EXPECT_EQ(done.changed, k.done.changed);
    EXPECT_EQ(done.removed, k.done.removed);

    // Undo hands back the step it took back, which is what the reversed change is derived from.
    // The revision does not return to its old value: apply, undo and redo make it +1, +2 and +3,
    // so a drawing that looks the same again still has a new revision.
    const HistoryStep* undone = drawing.Undo();
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(Names(drawing.Curves()), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(drawing.Revision(), revision + 2);
    EXPECT_EQ(ChangeOf(*undone, true).changed, k.undone.changed);
    EXPECT_EQ(ChangeOf(*undone, true).removed, k.undone.removed);

    ASSERT_NE(drawing.Redo(), nullptr);
    EXPECT_EQ(Names(drawing.Curves()), k.after);
    EXPECT_EQ(drawing.Revision(), revision + 3);
}

// The later rows show how operations within one edit see each other's results, while the reported
// indices do not. In "insert then remove behind it", the insertion gives 20, 11, 12, 13, so
// Remove(2) takes out 12. That curve stood at 1 before the edit, hence removed {1} and not {2};
// undoing puts it back at 1 and drops the curve at 0.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditPathCases,
    ::testing::Values(
        EditCase{"replace",
                 [] { return std::move(DrawingEdit("Edit").Replace(1, Line(20))); },
                 {11, 20, 13},
                 Change({1}, {}),
                 Change({1}, {})},
        EditCase{"append",
                 [] { return std::move(DrawingEdit("Edit").Insert(3, Line(20))); },
                 {11, 12, 13, 20},
                 Change({3}, {}),
                 Change({}, {3})},
        EditCase{"insert first",
                 [] { return std::move(DrawingEdit("Edit").Insert(0, Line(20))); },
                 {20, 11, 12, 13},
                 Change({0}, {}),
                 Change({}, {0})},
        EditCase{"remove",
                 [] { return std::move(DrawingEdit("Edit").Remove(1)); },
                 {11, 13},
                 Change({}, {1}),
                 Change({1}, {})},
        EditCase{
            "split in two",
            [] { return std::move(DrawingEdit("Edit").Replace(0, Line(20)).Insert(1, Line(21))); },
            {20, 21, 12, 13},
            Change({0, 1}, {}),
            Change({0}, {1})},
        EditCase{"remove two",
                 [] { return std::move(DrawingEdit("Edit").Remove(2).Remove(0)); },
                 {12},
                 Change({}, {0, 2}),
                 Change({0, 2}, {})},
        EditCase{"remove the first two",
                 [] { return std::move(DrawingEdit("Edit").Remove(0).Remove(0)); },
                 {13},
                 Change({}, {0, 1}),
                 Change({0, 1}, {})},
        EditCase{"insert then remove behind it",
                 [] { return std::move(DrawingEdit("Edit").Insert(0, Line(20)).Remove(2)); },
                 {20, 11, 13},
                 Change({0}, {1}),
                 Change({1}, {0})},
        EditCase{"remove then insert in its place",
                 [] { return std::move(DrawingEdit("Edit").Remove(0).Insert(0, Line(20))); },
                 {20, 12, 13},
                 Change({0}, {0}),
                 Change({0}, {0})}),
    [](const auto& param) {
        // GoogleTest accepts only letters, digits and underscores in the name of a parameterized
        // case, so "insert first" becomes "insert_first". The names must also stay unique within
        // the suite.
        std::string name = param.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

// 200 curves of the largest sample count: the drawing is at its limit.
Drawing FullDrawing() {
    Drawing drawing;
    DrawingEdit fill("Fill");
    // All 200 insertions go into one edit, and i always equals the number of curves inserted so
    // far, so each one appends.
    for (int i = 0; i < 200; ++i) fill.Insert(i, Line(kMaxSampleCount));
    // An ASSERT macro returns without a value and would not compile in a function that returns a
    // Drawing, so this has to be an EXPECT.
    EXPECT_TRUE(drawing.Apply(std::move(fill)).ok);
    return drawing;
}

TEST(EditPathLimits, AnEditBeyondTheLimitsChangesNothingAndSaysWhy) {
    Drawing drawing = FullDrawing();
    // The refusal below depends on the drawing being exactly full, so this stops the test if the
    // limits no longer fit 200 curves.
    ASSERT_EQ(SampleTotal(drawing.Curves()), kMaxDrawingSamples);
    const std::uint64_t revision = drawing.Revision();
    const std::size_t steps = drawing.GetHistory().StepCount();

    // The first operation alone would fit; the edit as a whole does not: both are taken back.
    DrawingEdit edit("Paste");
    // With 100000 samples per curve, the replacement brings the total down to 19900002 and the
    // insertion lifts it to 20000002, two over the limit. RefusedAs supplies the opening words of
    // the error message.
    edit.RefusedAs("Nothing was pasted").Replace(0, Line(2)).Insert(200, Line(kMaxSampleCount));
    const Result<const HistoryStep*> refused = drawing.Apply(std::move(edit));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error,
              "Nothing was pasted: the sample counts of the curves add up to 20000002, more than "
              "the 20000000 a drawing may have.");
    EXPECT_EQ(drawing.Curves().size(), 200u);
    // Curve 0 still has its full count, which shows that the replacement did not survive the
    // refusal of the insertion.
    EXPECT_EQ(drawing.Curves()[0].sampleCount, kMaxSampleCount);
    EXPECT_EQ(drawing.Revision(), revision);
    EXPECT_EQ(drawing.GetHistory().StepCount(), steps);

    // What frees samples first makes room: the limit counts the drawing after the change.
    DrawingEdit room("Edit");
    // Here 2 + 199 * 100000 + 99998 comes to exactly 20000000: reaching the limit is allowed,
    // exceeding it is not.
    room.Replace(0, Line(2)).Insert(200, Line(kMaxSampleCount - 2));
    EXPECT_TRUE(drawing.Apply(std::move(room)).ok);
    EXPECT_EQ(SampleTotal(drawing.Curves()), kMaxDrawingSamples);
}

TEST(EditPathLimits, AnIndexOutsideTheDrawingChangesNothing) {
    Drawing drawing;
    ASSERT_TRUE(drawing.Apply(DrawingEdit("Start").Insert(0, Line(11))).ok);
    // The replacement is valid by itself, but index 1 lies past the end of a one-curve drawing, so
    // the edit fails at its second operation. Without RefusedAs the message opens with the general
    // "The change was not made".
    const Result<const HistoryStep*> refused =
        drawing.Apply(std::move(DrawingEdit("Edit").Replace(0, Line(20)).Remove(1)));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "The change was not made: this curve is no longer in the drawing.");
    EXPECT_EQ(Names(drawing.Curves()), (std::vector<int>{11}));
    EXPECT_EQ(drawing.GetHistory().UndoName(), "Start");
}

// ---- Through the view: every command's edit is told to the host -------------------------

class EditPathView : public ViewFixture {};

TEST_F(EditPathView, InsertReplaceRemoveAndUndoAreToldWithTheirIndices) {
    Enter(CurveKind::Bezier, {{0, 0}, {1, 1}, {2, 0}});
    Enter(CurveKind::Bezier, {{0, 3}, {1, 4}, {2, 3}});
    ASSERT_EQ(host.drawingChanges.size(), 2u);
    EXPECT_EQ(host.drawingChanges[1].changed, (std::vector<int>{1}));
    EXPECT_EQ(view.UndoName(), "New Bezier curve");

    // Replaced: the settings of the second curve.
    const std::uint64_t count = view.ChangeCount();
    const int invalidates = host.invalidates;
    view.OnCommand(cmd::kSettings);
    SettingsDialogValues v = view.Curves()[1].Settings();
    v.color = RgbColor(Red);
    // The dialog's answer has to be queued before the click, because the click is what picks the
    // curve and brings up the settings. The point (1, 3.5) is the middle of the second curve: 0.25
    // * 3 + 0.5 * 4 + 0.25 * 3 = 3.5.
    host.settings.push_back(v);
    Click(1, 3.5);
    ASSERT_EQ(host.drawingChanges.size(), 3u);
    EXPECT_EQ(host.drawingChanges[2].changed, (std::vector<int>{1}));
    EXPECT_TRUE(host.drawingChanges[2].removed.empty());
    EXPECT_EQ(view.ChangeCount(), count + 1);
    EXPECT_EQ(host.invalidates, invalidates + 1);
    EXPECT_EQ(view.UndoName(), "Settings");

    // Removed: the selected first curve; the selection goes with it.
    view.Select(0);
    // Read after Select, so that the selection made for the set-up is not counted as the one
    // caused by the deletion.
    const int selections = host.selectionChanges;
    view.OnCommand(cmd::kEditClear);
    ASSERT_EQ(host.drawingChanges.size(), 4u);
    EXPECT_EQ(host.drawingChanges[3].removed, (std::vector<int>{0}));
    EXPECT_EQ(view.Selection(), -1);
    EXPECT_EQ(host.selectionChanges, selections + 1);
    EXPECT_EQ(view.UndoName(), "Delete curve");

    // Undo puts it back (told as a curve at 0) and repaints at once; Redo removes it again.
    const int refreshes = host.refreshes;
    view.OnCommand(cmd::kEditUndo);
    ASSERT_EQ(host.drawingChanges.size(), 5u);
    EXPECT_EQ(host.drawingChanges[4].changed, (std::vector<int>{0}));
    EXPECT_EQ(host.refreshes, refreshes + 1);
    EXPECT_EQ(view.Curves().size(), 2u);
    view.OnCommand(cmd::kEditRedo);
    ASSERT_EQ(host.drawingChanges.size(), 6u);
    EXPECT_EQ(host.drawingChanges[5].removed, (std::vector<int>{0}));
    EXPECT_EQ(view.Curves().size(), 1u);
    // The remaining curve is the recoloured second one, now at index 0; undoing and redoing the
    // deletion left the earlier settings step in place.
    EXPECT_EQ(view.Curves()[0].color, RgbColor(Red));
}

TEST_F(EditPathView, TheSelectionFollowsInsertionsBeforeIt) {
    Enter(CurveKind::Bezier, {{0, 0}, {1, 1}, {2, 0}});
    Enter(CurveKind::Bezier, {{0, 3}, {1, 4}, {2, 3}});
    view.Select(1);
    view.OnCommand(cmd::kEditCut);
    view.Select(0);
    view.OnCommand(cmd::kEditUndo);  // the cut curve comes back after the selected one
    EXPECT_EQ(view.Selection(), 0);
    view.Select(1);
    // Redo repeats the cut of curve 1, which is selected at this point, so the selection is
    // dropped. The undo that follows restores the curve but not its selection.
    view.OnCommand(cmd::kEditRedo);
    view.OnCommand(cmd::kEditUndo);
    EXPECT_EQ(view.Selection(), -1);  // the selected curve went with the redo
}

TEST_F(EditPathView, ModesAreToldWhenTheyStartAndEnd) {
    // Counted relative to this value, since the fixture may already have caused mode changes.
    const int before = host.modeChanges;
    view.OnCommand(cmd::kNewBezier);
    EXPECT_EQ(host.modeChanges, before + 1);
    Click(0, 0);
    EXPECT_EQ(host.modeChanges, before + 1);  // the same mode goes on
    view.OnKey(ViewKey::Escape);
    EXPECT_EQ(host.modeChanges, before + 2);
}

TEST_F(EditPathView, ARefusedEditIsNotToldAndKeepsTheDrawing) {
    TempDir dir;
    std::vector<Curve> full;
    for (int i = 0; i < 200; ++i) full.push_back(Line(kMaxSampleCount));
    // The total is now 199 * 100000 + 99990 = 19999990, which leaves room for exactly 10 more
    // samples: a curve of 11 is refused and one of 10 fits.
    full.back() = Line(kMaxSampleCount - 10);
    ASSERT_TRUE(WriteDrawingFile(dir.File("full.lom"), full).ok);
    ASSERT_TRUE(view.OpenDrawingPath(dir.File("full.lom")));
    // Taken after opening, so a change told for the opening itself does not count against the
    // paste.
    const std::size_t told = host.drawingChanges.size();

    // Paste beyond the limit: the message names it, nothing changes.
    host.clipboard = {Line(11)};
    view.OnCommand(cmd::kEditPaste);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().text,
              "Nothing was pasted: the sample counts of the curves add up to 20000001, more than "
              "the 20000000 a drawing may have.");
    EXPECT_EQ(view.Curves().size(), 200u);
    EXPECT_EQ(host.drawingChanges.size(), told);
    // The drawing was just opened from its file, so a refused paste must not mark it as modified.
    EXPECT_FALSE(view.IsModified());

    // Within the room the change leaves, the same paste goes in.
    host.clipboard = {Line(10)};
    view.OnCommand(cmd::kEditPaste);
    EXPECT_EQ(view.Curves().size(), 201u);
    ASSERT_EQ(host.drawingChanges.size(), told + 1);
    EXPECT_EQ(host.drawingChanges.back().changed, (std::vector<int>{200}));
    // The pasted curve is appended at index 200 and becomes the selected one.
    EXPECT_EQ(view.Selection(), 200);
}

}  // namespace
}  // namespace lom::test
