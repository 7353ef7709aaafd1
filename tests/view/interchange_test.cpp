// File > Import... and Export as DXF...: an import adds the file's curves as one step of the
// history and asks the shell to show the whole drawing; a file that cannot be read changes
// nothing, not even the modified state; the export writes the curves and leaves the drawing
// alone.
#include <filesystem>
#include <fstream>

#include "fakehost.h"
#include "interchange/import.h"
#include "io/drawingfile.h"
#include "support/tempdir.h"
#include "view/commands.h"

namespace lom::test {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own for the files it writes, and the path of the example
// drawing in the source tree.
class InterchangeTest : public ViewFixture {
  protected:
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
    // The temporary stream is closed at the end of its statement, so the file is complete when the
    // path is returned. Binary mode keeps the line ends as they are given.
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(PathOf(name), std::ios::binary) << text;
        return PathOf(name);
    }
    static std::string Example() {
        return (fs::path(LOM_SOURCE_DIR) / "examples" / "interchange.dxf").string();
    }

    // temp_ must stay declared before dir: members are initialised in that order, and dir takes
    // its path from temp_.
    TempDir temp_;
    fs::path dir{temp_.Path()};
};

TEST_F(InterchangeTest, AnImportIsOneStepAndShowsTheWholeDrawing) {
    Enter(CurveKind::Bezier, {{0, 0}, {1, 1}, {2, 0}});
    const std::string before = view.UndoName();
    const std::size_t steps = view.GetHistory().StepCount();

    host.openFiles.push_back(Example());
    EXPECT_TRUE(view.OnCommand(cmd::kImport));
    ASSERT_EQ(host.openDialogs.size(), 1u);
    EXPECT_EQ(host.openDialogs[0].filter,
              "Drawings of other programs (*.dxf *.svg)|*.dxf;*.svg|DXF Files (*.dxf)|*.dxf|SVG "
              "Files (*.svg)|*.svg||");
    EXPECT_EQ(host.openDialogs[0].title, "Import");
    // One curve was entered and the example holds 16.
    ASSERT_EQ(view.Curves().size(), 17u);
    // The curves as the file gives them, after the drawing's own.
    const ImportResult file = ImportFile(Example());
    ASSERT_TRUE(file.ok);
    for (std::size_t i = 0; i < file.curves.size(); ++i) {
        // Comparing the serialized bytes covers all that a drawing file stores of a curve; i + 1
        // skips the curve entered by hand.
        EXPECT_EQ(SerializeDrawing({view.Curves()[i + 1]}), SerializeDrawing({file.curves[i]}));
    }
    EXPECT_EQ(view.GetHistory().StepCount(), steps + 1);
    EXPECT_EQ(view.UndoName(), "Import");
    EXPECT_TRUE(view.IsModified());
    EXPECT_EQ(host.fits, 1);
    // Something that cannot be imported, here a text, is counted in the status line and does not
    // make the import fail.
    EXPECT_EQ(view.StatusMessage(), "Imported 16 curves; not imported: 1 text.");
    EXPECT_TRUE(host.messages.empty());

    // A single undo must take all 16 curves away and bring the earlier step's name back.
    view.OnCommand(cmd::kEditUndo);
    EXPECT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(view.UndoName(), before);
    view.OnCommand(cmd::kEditRedo);
    EXPECT_EQ(view.Curves().size(), 17u);
}

TEST_F(InterchangeTest, AFileThatCannotBeImportedChangesNothing) {
    Enter(CurveKind::Bezier, {{0, 0}, {1, 1}, {2, 0}});
    // Saving first clears the modified state; otherwise the check at the end could not tell
    // whether a failed import had set it.
    host.saveFiles.push_back(PathOf("saved.lom"));
    view.OnCommand(cmd::kFileSave);
    ASSERT_FALSE(view.IsModified());
    const std::vector<std::uint8_t> drawing = SerializeDrawing(view.Curves());
    const std::size_t steps = view.GetHistory().StepCount();

    // The message names the line of the entity, not that of the bad value: ARC is the sixth line
    // of this text.
    const std::string damaged =
        Write("damaged.dxf",
              "0\nSECTION\n2\nENTITIES\n0\nARC\n10\n0\n20\n0\n40\n-1\n0\nENDSEC\n0\nEOF\n");
    // This file can be read, but it has nothing to import, which is refused as well.
    const std::string textOnly =
        Write("text.dxf", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\nlom\n0\nENDSEC\n0\nEOF\n");
    host.openFiles.push_back(std::nullopt);  // cancelled
    view.OnCommand(cmd::kImport);
    host.openFiles.push_back(damaged);
    view.OnCommand(cmd::kImport);
    host.openFiles.push_back(textOnly);
    view.OnCommand(cmd::kImport);
    host.openFiles.push_back(PathOf("missing.dxf"));
    view.OnCommand(cmd::kImport);

    const std::vector<std::string> shown = host.Texts(HostMessage::Exclamation);
    // Four attempts give three messages, because cancelling the dialog is silent.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0],
              "Cannot import \"" + damaged + "\": ARC at line 6: the radius -1 is not positive");
    EXPECT_EQ(shown[1],
              "Cannot import \"" + textOnly + "\": it holds no curves (not imported: 1 text)");
    // rfind with position 0 tests for a prefix; the reason that follows is left out of the
    // comparison and appears if the test fails.
    EXPECT_EQ(shown[2].rfind("Cannot open \"" + PathOf("missing.dxf") + "\": ", 0), 0u) << shown[2];
    EXPECT_EQ(SerializeDrawing(view.Curves()), drawing);
    EXPECT_EQ(view.GetHistory().StepCount(), steps);
    EXPECT_FALSE(view.IsModified());
    EXPECT_EQ(host.fits, 0);
}

TEST_F(InterchangeTest, ExportAsDxfWritesTheCurvesAndLeavesTheDrawingAlone) {
    // Without curves the command stops at the message, before a file name is asked for.
    view.OnCommand(cmd::kExportDxf);
    EXPECT_EQ(host.Texts(HostMessage::Info),
              std::vector<std::string>{"There are no curves! - Export does not make sense!"});
    EXPECT_TRUE(host.saveDialogs.empty());

    Enter(CurveKind::Bezier, {{0, 0}, {1, 1}, {2, 0}});
    Enter(CurveKind::BSpline, {{-3, -1}, {-2, 1}, {-1, -1}, {0, 2}, {1, 0}});
    host.saveFiles.push_back(std::nullopt);
    view.OnCommand(cmd::kExportDxf);
    ASSERT_EQ(host.saveDialogs.size(), 1u);
    EXPECT_EQ(host.saveDialogs[0].defaultExtension, "dxf");
    EXPECT_EQ(host.saveDialogs[0].filter, "DXF Files (*.dxf)|*.dxf||");
    EXPECT_EQ(host.saveDialogs[0].title, "Export as DXF");
    // Cancelling the dialog must not leave a file behind.
    EXPECT_TRUE(fs::is_empty(dir));

    host.saveFiles.push_back(PathOf("out.dxf"));
    view.OnCommand(cmd::kExportDxf);
    const ImportResult back = ImportFile(PathOf("out.dxf"));
    ASSERT_TRUE(back.ok) << back.error;
    ASSERT_EQ(back.curves.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Curve& c = view.Curves()[i];
        EXPECT_EQ(back.curves[i].kind, CurveKind::Nurbs);  // every spline comes in as one
        // Both curves are evaluated at the original's tEnd, so this also relies on the parameter
        // range surviving the round trip.
        EXPECT_TRUE(std::hypot(back.curves[i].PointAt(c.tEnd).x - c.PointAt(c.tEnd).x,
                               back.curves[i].PointAt(c.tEnd).y - c.PointAt(c.tEnd).y) < 1e-12);
    }
    EXPECT_EQ(view.Curves().size(), 2u);
    // An export is not a save: the drawing still has no file name of its own and still counts as
    // modified.
    EXPECT_TRUE(view.AskFileName());
    EXPECT_TRUE(view.IsModified());

    host.saveFiles.push_back(PathOf("missing/dir/out.dxf"));
    view.OnCommand(cmd::kExportDxf);
    const std::vector<std::string> shown = host.Texts(HostMessage::Exclamation);
    // The earlier message about missing curves was an Info, so the failed export gives the only
    // Exclamation.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Cannot export file: cannot save \"" + PathOf("missing/dir/out.dxf") +
                                 "\": cannot create a file in",
                             0),
              0u)
        << shown[0];
    // The export must not create the missing directories on its way to failing.
    EXPECT_FALSE(fs::exists(PathOf("missing")));
}

}  // namespace
}  // namespace lom::test
