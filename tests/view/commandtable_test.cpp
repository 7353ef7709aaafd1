// The command table drives dispatch, the check marks, the enabled states and the right
// click's repeat: each row is checked here through the view, not by its constants.
#include <set>

#include "fakehost.h"
#include "view/commands.h"
#include "view/commandtable.h"

namespace lom::test {
namespace {

class CommandTableTest : public ViewFixture {};

TEST_F(CommandTableTest, EveryNumberHasOneRowAndNumbersWithoutOneAreRefused) {
    std::set<int> seen;
    for (const ViewCommand& row : ViewCommands()) {
        EXPECT_TRUE(seen.insert(row.number).second) << row.number;
        EXPECT_NE(row.run, nullptr) << row.number;
        EXPECT_EQ(FindViewCommand(row.number), &row);
    }
    // The shell's own commands are not the view's.
    for (int shell : {cmd::kPrint, cmd::kZoomIn, cmd::kViewToolbar, cmd::kAppExit, 0, -1}) {
        EXPECT_EQ(FindViewCommand(shell), nullptr) << shell;
        EXPECT_FALSE(view.OnCommand(shell)) << shell;
    }
}

TEST_F(CommandTableTest, AModeIsCheckedWhileItRunsAndARightClickStartsItAgain) {
    // A selected NURBS curve: the knot modes work on one.
    Enter(CurveKind::Nurbs, {{0, 0}, {1, 1}, {2, 0}});
    view.Select(0);
    int modes = 0;
    for (const ViewCommand& row : ViewCommands()) {
        if (!row.mode) continue;
        SCOPED_TRACE(row.number);
        ++modes;
        EXPECT_TRUE(row.Checkable());
        ASSERT_TRUE(view.OnCommand(row.number));
        EXPECT_TRUE(view.IsCommandChecked(row.number));
        EXPECT_EQ(view.ActiveCommand(), row.number);
        ASSERT_TRUE(view.OnKey(ViewKey::Escape));
        EXPECT_FALSE(view.IsCommandChecked(row.number));
        // With no mode running, a right click starts the last one again.
        RightClick();
        EXPECT_EQ(view.ActiveCommand(), row.number);
        view.OnKey(ViewKey::Escape);
    }
    EXPECT_EQ(modes, 14);
}

TEST_F(CommandTableTest, TogglesAreCheckedByTheirStateAndSelectionCommandsEnabledByIt) {
    Enter(CurveKind::Bezier, {{0, 0}, {1, 1}, {2, 0}});
    for (int toggle : {cmd::kControlPolygons, cmd::kGrid, cmd::kCurvatureComb,
                       cmd::kContinuityMarks, cmd::kCurvatureReadout}) {
        SCOPED_TRACE(toggle);
        const bool before = view.IsCommandChecked(toggle);
        ASSERT_TRUE(view.OnCommand(toggle));
        EXPECT_NE(view.IsCommandChecked(toggle), before);
        ASSERT_TRUE(view.OnCommand(toggle));
        EXPECT_EQ(view.IsCommandChecked(toggle), before);
    }
    for (int command : {cmd::kEditCut, cmd::kEditCopy, cmd::kEditClear}) {
        view.Select(-1);
        EXPECT_FALSE(view.IsCommandEnabled(command)) << command;
        view.Select(0);
        EXPECT_TRUE(view.IsCommandEnabled(command)) << command;
    }
    EXPECT_TRUE(view.IsCommandEnabled(cmd::kEditUndo));
    EXPECT_FALSE(view.IsCommandEnabled(cmd::kEditRedo));
    EXPECT_TRUE(view.IsCommandEnabled(cmd::kEditPaste));
}

}  // namespace
}  // namespace lom::test
