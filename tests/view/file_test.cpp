// Save, Save As, Open, the EPS export, and the questions about unsaved work.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fakehost.h"
#include "io/drawingfile.h"
#include "support/settingsprint.h"
#include "support/tempdir.h"
#include "view/commands.h"

namespace lom::test {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

namespace fs = std::filesystem;

// Every file dialog proposes "drawing" and hides read-only files, asking before overwriting.
void ExpectDialog(const FileDialogSpec& d, const std::string& extension, const std::string& filter,
                  const std::string& title) {
    EXPECT_EQ(d.defaultExtension, extension);
    // This holds only while the view has no file name. After a save the dialog proposes the last
    // path instead, so SaveAsAlwaysAsksAndProposesTheLastName compares the proposed name itself.
    EXPECT_EQ(d.fileName, "drawing");
    EXPECT_EQ(d.filter, filter);
    EXPECT_EQ(d.title, title);
    EXPECT_EQ(d.options, 6);
}

// Gives each test its own view, host and temporary directory. File answers are full paths built
// with PathOf and queued on the host before the command that opens the dialog, because Next fails
// the test when its queue is empty.
class FileTest : public ViewFixture {
  protected:
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }

    // Leaves curve 0, a Bezier with 3 points, and curve 1, a Roeschel with 4, with nothing
    // selected and the drawing unsaved. Tests depend on these numbers: they click the Bezier's
    // middle control point at (1, 1), or the curve itself at t = 0.5, which is 0.25 * (0, 0) + 0.5
    // * (1, 1) + 0.25 * (2, 0) = (1, 0.5).
    void EnterTwoCurves() {
        Enter(Bezier, {{0, 0}, {1, 1}, {2, 0}});
        Enter(Roeschel, {{-3, -1}, {-2, 1}, {-1, -1}, {0, 2}});
    }

    // Writes a good drawing of one interpolation curve with a weighted point.
    std::string WriteOtherDrawing(const std::string& name) {
        PointList3 pts(3, RgbColor(Black), 0.025);
        pts.At(0) = {1, 5, 5};
        // Points are homogeneous with the weight first: weight 2 with 12 and 10 is the plane point
        // (6, 5).
        pts.At(1) = {2, 12, 10};
        pts.At(2) = {1, 7, 4};
        std::vector<Curve> drawing;
        drawing.emplace_back(pts, CurveSettings{Interpolation, 401, Chordal, 4, BeginToEnd, true,
                                                RgbColor(Green), 0.08});
        const std::string path = PathOf(name);
        // The file is written without going through the view, so the view's drawing, file name and
        // modified state stay as they were. ASSERT_TRUE cannot be used here, since it returns
        // without a value and this function returns a string.
        EXPECT_TRUE(WriteDrawingFile(path, drawing).ok);
        return path;
    }

    // Must stay declared before dir: members are initialized in declaration order, and dir reads
    // its path from temp_.
    TempDir temp_;
    fs::path dir{temp_.Path()};
};

TEST_F(FileTest, SaveWithNoCurvesSaysSo) {
    view.OnCommand(cmd::kFileSave);
    view.OnCommand(cmd::kSaveAs);
    EXPECT_EQ(host.Texts(HostMessage::Info),
              (std::vector<std::string>{"There are no curves! - Saving does not make sense!",
                                        "There are no curves! - Saving does not make sense!"}));
    EXPECT_TRUE(host.saveDialogs.empty());
}

TEST_F(FileTest, FirstSaveAsksThenSavesToTheSameFile) {
    EnterTwoCurves();
    const std::string path = PathOf("a.lom");
    host.saveFiles.push_back(path);
    view.OnCommand(cmd::kFileSave);
    ASSERT_EQ(host.saveDialogs.size(), 1u);
    ExpectDialog(host.saveDialogs[0], "lom", "Lom Files (*.lom)|*.lom||", "Save");
    EXPECT_EQ(view.FileName(), path);
    EXPECT_FALSE(view.AskFileName());
    EXPECT_FALSE(view.IsModified());
    // Each curve takes 47 bytes plus 24 for each control point, so 3 and 4 points give 94 + 72 +
    // 96 = 262 bytes. A change to the file layout has to change this sum.
    EXPECT_EQ(ReadAll(path).size(), 2u * 47 + 3 * 24 + 4 * 24);

    // The next save writes without asking.
    Enter(Interpolation, {{5, 5}, {6, 6}});
    EXPECT_TRUE(view.IsModified());
    // No path is queued, so a dialog here would fail the test in Next as well as raise the count
    // below.
    view.OnCommand(cmd::kFileSave);
    EXPECT_EQ(host.saveDialogs.size(), 1u);
    const DrawingReadResult back = ReadDrawingFile(path);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.curves.size(), 3u);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FileTest, SaveAsAlwaysAsksAndProposesTheLastName) {
    EnterTwoCurves();
    host.saveFiles.push_back(PathOf("first.lom"));
    view.OnCommand(cmd::kFileSave);
    host.saveFiles.push_back(PathOf("second.lom"));
    view.OnCommand(cmd::kSaveAs);
    ASSERT_EQ(host.saveDialogs.size(), 2u);
    // The proposal is the whole path of the last save, not just its file name.
    EXPECT_EQ(host.saveDialogs[1].fileName, PathOf("first.lom"));
    EXPECT_EQ(view.FileName(), PathOf("second.lom"));
    EXPECT_TRUE(fs::exists(PathOf("second.lom")));

    // Cancelled Save As: nothing written, the next Save asks again.
    host.saveFiles.push_back(std::nullopt);
    view.OnCommand(cmd::kSaveAs);
    // Cancelling keeps the old name but sets the ask flag, which is why the plain Save below opens
    // a dialog again.
    EXPECT_TRUE(view.AskFileName());
    EXPECT_EQ(view.FileName(), PathOf("second.lom"));
    host.saveFiles.push_back(PathOf("third.lom"));
    view.OnCommand(cmd::kFileSave);
    // Save, Save As, the cancelled Save As and the last Save make four dialogs.
    EXPECT_EQ(host.saveDialogs.size(), 4u);
    EXPECT_TRUE(fs::exists(PathOf("third.lom")));
}

TEST_F(FileTest, AWriteErrorChangesNothing) {
    EnterTwoCurves();
    host.saveFiles.push_back(PathOf("a.lom"));
    view.OnCommand(cmd::kFileSave);
    const std::string saved = ReadAll(PathOf("a.lom"));

    Enter(Interpolation, {{5, 5}, {6, 6}});
    // The parent directories do not exist, so the file cannot be created.
    host.saveFiles.push_back(PathOf("missing/dir/b.lom"));
    view.OnCommand(cmd::kSaveAs);
    EXPECT_EQ(host.Texts(HostMessage::Exclamation), std::vector<std::string>{"Cannot save file"});
    EXPECT_EQ(view.FileName(), PathOf("a.lom"));
    // The name stays a.lom, but the next Save will ask for a path rather than write over a.lom
    // straight away.
    EXPECT_TRUE(view.AskFileName());
    EXPECT_TRUE(view.IsModified());
    EXPECT_EQ(view.Curves().size(), 3u);
    // Comparing the bytes shows that the failed save left the earlier file with its two curves,
    // although the view now holds three.
    EXPECT_EQ(ReadAll(PathOf("a.lom")), saved);
}

TEST_F(FileTest, OpenReplacesTheDrawingAndLaterSavesGoThere) {
    const std::string other = WriteOtherDrawing("other.lom");
    host.openFiles.push_back(other);
    view.OnCommand(cmd::kFileOpen);
    ASSERT_EQ(host.openDialogs.size(), 1u);
    ExpectDialog(host.openDialogs[0], "lom", "Lom Files (*.lom)|*.lom||", "File open");

    ASSERT_EQ(view.Curves().size(), 1u);
    const Curve& c = view.Curves()[0];
    EXPECT_EQ(c.parametrization, Chordal);
    EXPECT_EQ(c.color, RgbColor(Green));
    EXPECT_EQ(c.controlPoints.At(1), Vector3(2, 12, 10));
    EXPECT_EQ(view.FileName(), other);
    EXPECT_FALSE(view.AskFileName());
    EXPECT_FALSE(view.IsModified());
    // Nothing was entered before, so this one refresh comes from the open, and lastPaint holds the
    // picture it drew.
    EXPECT_EQ(host.refreshes, 1);
    // The int argument selects the PensOf overload that takes a pen width, not the one with a
    // start index. The width is in logical units, 1000 to the cm: 0.08 * 1000 = 80.
    EXPECT_GT(PensOf(host.lastPaint, RgbColor(Green), 80), 0u);

    Enter(Bezier, {{0, 0}, {1, 1}});
    view.OnCommand(cmd::kFileSave);
    EXPECT_TRUE(host.saveDialogs.empty());
    EXPECT_EQ(ReadDrawingFile(other).curves.size(), 2u);
}

TEST_F(FileTest, AnEmptyFileOpensAsAnEmptyDrawing) {
    EnterTwoCurves();
    host.saveFiles.push_back(PathOf("a.lom"));
    view.OnCommand(cmd::kFileSave);
    // Opening and closing the stream is enough to create a file of zero bytes.
    std::ofstream(PathOf("empty.lom"), std::ios::binary).close();
    // The drawing was just saved, so no save question is scripted; one appearing here would fail
    // the test.
    EXPECT_TRUE(view.OpenDrawingPath(PathOf("empty.lom")));
    EXPECT_TRUE(view.Curves().empty());
    EXPECT_FALSE(view.AskFileName());
    EXPECT_EQ(view.FileName(), PathOf("empty.lom"));
}

TEST_F(FileTest, AFileThatCannotBeReadChangesNothing) {
    EnterTwoCurves();
    host.saveFiles.push_back(PathOf("a.lom"));
    view.OnCommand(cmd::kFileSave);

    // A missing file, and a damaged one (a record cut short).
    std::string damaged = ReadAll(PathOf("a.lom"));
    // Five bytes are fewer than the 24 of one control point, so the end of the file falls inside a
    // record.
    damaged.resize(damaged.size() - 5);
    std::ofstream(PathOf("damaged.lom"), std::ios::binary) << damaged;

    host.openFiles.push_back(PathOf("nothing-here.lom"));
    view.OnCommand(cmd::kFileOpen);
    EXPECT_FALSE(view.OpenDrawingPath(PathOf("damaged.lom")));

    const auto texts = host.Texts(HostMessage::Exclamation);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "File cannot be opened");
    // The reason stays in the status bar.
    EXPECT_NE(view.StatusMessage().find("nothing-here.lom"), std::string::npos);
    // Read after both failures, so this also shows that the damaged file's message did not replace
    // the status text of the missing one.
    EXPECT_NE(view.StatusMessage().find("No such file"), std::string::npos) << view.StatusMessage();
    EXPECT_NE(texts[1].find("damaged.lom"), std::string::npos) << texts[1];
    // The fixed words alone are 20 characters, so the message must be longer than 40.
    EXPECT_GT(texts[1].size(), std::string("The file  is damaged").size() + 20) << texts[1];
    EXPECT_EQ(view.Curves().size(), 2u);
    EXPECT_EQ(view.FileName(), PathOf("a.lom"));
    EXPECT_FALSE(view.AskFileName());
    EXPECT_EQ(host.refreshes, 0);

    // So a later Save still writes the drawing where it came from.
    Enter(Interpolation, {{5, 5}, {6, 6}});
    view.OnCommand(cmd::kFileSave);
    EXPECT_EQ(ReadDrawingFile(PathOf("a.lom")).curves.size(), 3u);
    EXPECT_EQ(ReadAll(PathOf("damaged.lom")), damaged);
}

TEST_F(FileTest, SaveAndReopenGiveTheSameDrawing) {
    EnterTwoCurves();
    view.OnCommand(cmd::kChangeWeight);
    // The weight dialog comes up on the click, not on the command, so the answer has to be queued
    // before Click. The click lands on the Bezier's middle control point.
    host.weights.push_back(2.5);
    Click(1, 1);
    host.saveFiles.push_back(PathOf("a.lom"));
    view.OnCommand(cmd::kFileSave);

    // This host is never attached to its view, so Refresh only counts and paints nothing.
    FakeHost otherHost;
    CLomView other(otherHost);
    ASSERT_TRUE(other.OpenDrawingPath(PathOf("a.lom")));
    EXPECT_EQ(SerializeDrawing(other.Curves()), SerializeDrawing(view.Curves()));
    ASSERT_EQ(other.Curves().size(), 2u);
    EXPECT_EQ(other.Curves()[1].kind, Roeschel);
    // The weight is the x component of a homogeneous point, so the value typed in the dialog is
    // found there after reading.
    EXPECT_EQ(other.Curves()[0].controlPoints.At(1).x, 2.5);
}

TEST_F(FileTest, ExportWritesTheDrawingAsEps) {
    view.OnCommand(cmd::kExportEps);
    EXPECT_EQ(host.Texts(HostMessage::Info),
              std::vector<std::string>{"There are no curves! - Export does not make sense!"});
    EXPECT_TRUE(host.saveDialogs.empty());

    EnterTwoCurves();
    host.saveFiles.push_back(std::nullopt);
    view.OnCommand(cmd::kExportEps);
    ASSERT_EQ(host.saveDialogs.size(), 1u);
    ExpectDialog(host.saveDialogs[0], "eps", "Eps Files (*.eps)|*.eps||", "Export as EPS");
    // A cancelled export must not leave even an empty file behind.
    EXPECT_TRUE(fs::is_empty(dir));

    host.saveFiles.push_back(PathOf("out.eps"));
    view.OnCommand(cmd::kExportEps);
    const std::string eps = ReadAll(PathOf("out.eps"));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(eps.rfind("%!PS", 0), 0u);
    EXPECT_NE(eps.find("stroke"), std::string::npos);
    EXPECT_NE(eps.find("fill"), std::string::npos);
    // Export leaves the drawing and its file state alone.
    EXPECT_EQ(view.Curves().size(), 2u);
    // The exported path is not taken over as the drawing's file: the first Save would still ask.
    EXPECT_TRUE(view.AskFileName());
    EXPECT_TRUE(view.IsModified());

    host.saveFiles.push_back(PathOf("missing/dir/out.eps"));
    view.OnCommand(cmd::kExportEps);
    ASSERT_EQ(host.Texts(HostMessage::Exclamation).size(), 1u);
    EXPECT_FALSE(fs::exists(PathOf("missing")));
}

TEST_F(FileTest, OpenAsksBeforeReplacingUnsavedWork) {
    const std::string other = WriteOtherDrawing("other.lom");
    EnterTwoCurves();

    // Cancel: no dialog, nothing changes.
    host.saveChanges.push_back(SaveChoice::Cancel);
    view.OnCommand(cmd::kFileOpen);
    EXPECT_EQ(host.Texts(HostMessage::SaveChanges).size(), 1u);
    // The question comes before the open dialog. No open path is queued, so reaching that dialog
    // would also fail the test.
    EXPECT_TRUE(host.openDialogs.empty());
    EXPECT_EQ(view.Curves().size(), 2u);

    // Save, but the save dialog is cancelled: the open is abandoned too.
    host.saveChanges.push_back(SaveChoice::Save);
    host.saveFiles.push_back(std::nullopt);
    view.OnCommand(cmd::kFileOpen);
    EXPECT_TRUE(host.openDialogs.empty());
    EXPECT_EQ(view.Curves().size(), 2u);

    // Save, and the save fails: the open is abandoned.
    host.saveChanges.push_back(SaveChoice::Save);
    host.saveFiles.push_back(PathOf("missing/x.lom"));
    EXPECT_FALSE(view.OpenDrawingPath(other));
    EXPECT_EQ(host.Texts(HostMessage::Exclamation), std::vector<std::string>{"Cannot save file"});
    EXPECT_EQ(view.Curves().size(), 2u);

    // Save succeeds, then the open goes ahead.
    host.saveChanges.push_back(SaveChoice::Save);
    // An accepted open runs in this order: save question, save dialog, write, open dialog. Each
    // answer comes from its own queue.
    host.saveFiles.push_back(PathOf("mine.lom"));
    host.openFiles.push_back(other);
    view.OnCommand(cmd::kFileOpen);
    EXPECT_EQ(ReadDrawingFile(PathOf("mine.lom")).curves.size(), 2u);
    EXPECT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(view.FileName(), other);

    // Discard: replaced without saving.
    Enter(Bezier, {{0, 0}, {1, 1}});
    host.saveChanges.push_back(SaveChoice::Discard);
    EXPECT_TRUE(view.OpenDrawingPath(PathOf("mine.lom")));
    EXPECT_EQ(view.Curves().size(), 2u);
    // Still one curve on disk: the Bezier added after opening was discarded, not saved.
    EXPECT_EQ(ReadDrawingFile(other).curves.size(), 1u);
}

TEST_F(FileTest, QueryCloseAsksOnlyAboutUnsavedWork) {
    EXPECT_TRUE(view.QueryClose());
    EnterTwoCurves();
    host.saveChanges.push_back(SaveChoice::Cancel);
    EXPECT_FALSE(view.QueryClose());
    host.saveChanges.push_back(SaveChoice::Discard);
    EXPECT_TRUE(view.QueryClose());
    // Discard lets the window close but does not mark the drawing as saved, so the same work is
    // asked about again.
    host.saveChanges.push_back(SaveChoice::Save);
    host.saveFiles.push_back(PathOf("a.lom"));
    EXPECT_TRUE(view.QueryClose());
    EXPECT_FALSE(view.IsModified());
    EXPECT_TRUE(view.QueryClose());
    // One question each for Cancel, Discard and Save; the calls on the empty and the saved drawing
    // added none.
    EXPECT_EQ(host.Texts(HostMessage::SaveChanges).size(), 3u);

    // Deleting every curve is a change that cannot be saved (an empty drawing is never
    // written), so there is nothing to ask about.
    view.OnCommand(cmd::kDeleteCurve);
    host.okCancel.push_back(true);
    Click(1, 0.5);
    // The command is given again for the second curve, whose first entered point is clicked.
    view.OnCommand(cmd::kDeleteCurve);
    host.okCancel.push_back(true);
    Click(-3, -1);
    ASSERT_TRUE(view.Curves().empty());
    // The modified flag alone does not decide: the drawing counts as changed, yet QueryClose
    // agrees without a fourth question.
    EXPECT_TRUE(view.IsModified());
    EXPECT_TRUE(view.QueryClose());
    EXPECT_EQ(host.Texts(HostMessage::SaveChanges).size(), 3u);

    // "New" asks the same about unsaved work and leaves a clean drawing.
    Enter(Bezier, {{0, 0}, {1, 1}});
    host.saveChanges.push_back(SaveChoice::Discard);
    view.OnCommand(cmd::kFileNew);
    EXPECT_EQ(host.Texts(HostMessage::SaveChanges).size(), 4u);
    EXPECT_TRUE(view.QueryClose());
}

TEST_F(FileTest, CancelledOperationsDoNotCountAsChanges) {
    EnterTwoCurves();
    host.saveFiles.push_back(PathOf("a.lom"));
    view.OnCommand(cmd::kFileSave);
    ASSERT_FALSE(view.IsModified());

    view.OnCommand(cmd::kSettings);
    // Each answer is queued before the click that opens its dialog.
    host.settings.push_back(std::nullopt);
    Click(1, 0.5);
    view.OnCommand(cmd::kChangeWeight);
    host.weights.push_back(std::nullopt);
    Click(1, 1);
    view.OnCommand(cmd::kDeleteCurve);
    host.okCancel.push_back(false);
    Click(1, 0.5);
    view.OnCommand(cmd::kDragPoint);
    Click(1, 1);
    Release(1, 1);  // no move: nothing changed
    view.OnCommand(cmd::kGrid);
    // One check covers all the steps above, the grid command included, since nothing in between
    // saves and clears the flag.
    EXPECT_FALSE(view.IsModified());

    // The same click with the deletion confirmed does set the flag, which shows that the position
    // really hits the curve.
    view.OnCommand(cmd::kDeleteCurve);
    host.okCancel.push_back(true);
    Click(1, 0.5);
    EXPECT_TRUE(view.IsModified());
}

}  // namespace
}  // namespace lom::test
