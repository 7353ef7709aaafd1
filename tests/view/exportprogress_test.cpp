// The progress of the EPS export: what the host hears, and what a cancel leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fakehost.h"
#include "io/drawingfile.h"
#include "output/drawingpicture.h"
#include "output/epswriter.h"
#include "support/tempdir.h"
#include "view/commands.h"

namespace lom::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Records every progress report; the clock moves `stepMs` at each, and the report with
// index `cancelAt` cancels.
class ProgressHost : public FakeHost {
  public:
    void SetProgressLabel(const std::string& text) override { label = text; }
    bool ReportProgress(double fraction) override {
        reports.push_back(fraction);
        now += stepMs;
        return !(cancelAt && reports.size() == *cancelAt + 1);
    }

    std::vector<double> reports;
    std::string label;  // what the progress is called
    std::optional<std::size_t> cancelAt;
    std::int64_t stepMs = 50;
};

class ExportProgressTest : public ::testing::Test {
  protected:
    ExportProgressTest() {
        host.Attach(view);

        // Four curves of the largest sample count: several progress steps of the replay.
        std::vector<Curve> drawing;
        for (int i = 0; i < 4; ++i) {
            PointList3 pts(3, RgbColor(Black), 0.025);
            pts.At(0) = {1, -5.0 + i, -3};
            pts.At(1) = {1, 0.5 * i, 4};
            pts.At(2) = {1, 5.0 - i, -2};
            drawing.emplace_back(
                pts, CurveSettings{CurveKind::Bezier, static_cast<int>(kMaxSampleCount)});
        }
        const std::string source = (dir / "drawing.lom").string();
        EXPECT_TRUE(WriteDrawingFile(source, drawing).ok);
        EXPECT_TRUE(view.OpenDrawingPath(source));
        fs::remove(source);
    }

    std::string Export() {
        const std::string path = (dir / "out.eps").string();
        host.saveFiles.push_back(path);
        view.OnCommand(cmd::kExportEps);
        return path;
    }

    TempDir temp_;
    fs::path dir{temp_.Path()};
    ProgressHost host;
    CLomView view{host};
};

TEST_F(ExportProgressTest, ProgressRunsFromZeroToOneAndLeavesTheBytesAlone) {
    const std::string path = Export();
    ASSERT_GE(host.reports.size(), 3u);
    EXPECT_EQ(host.reports.front(), 0.0);
    EXPECT_EQ(host.reports.back(), 1.0);
    for (std::size_t i = 1; i < host.reports.size(); ++i) {
        EXPECT_LT(host.reports[i - 1], host.reports[i]) << "report " << i;
    }
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(view.StatusMessage(), "");

    // The same list written without any progress, to the same name (the title holds it),
    // gives the same file.
    const std::string exported = ReadEpsWithoutDate(path);
    DisplayList list;
    AddDrawing(list, view.Curves());
    EpsWriter plain;
    ASSERT_TRUE(plain.WriteDisplayList(list, path).ok);
    EXPECT_TRUE(exported == ReadEpsWithoutDate(path));  // megabytes: no diff printed
}

TEST_F(ExportProgressTest, ReportsComeNoCloserThanAFewMilliseconds) {
    // A clock that stands still lets only the start and the end through.
    host.stepMs = 0;
    Export();
    EXPECT_EQ(host.reports, (std::vector<double>{0.0, 1.0}));
}

TEST_F(ExportProgressTest, ACancelledExportLeavesTheOldFile) {
    // A full run first, to know the reports of one export.
    const std::string path = Export();
    const std::size_t reports = host.reports.size();
    ASSERT_GE(reports, 3u);
    struct Case {
        const char* name;
        std::size_t cancelAt;  // index of the cancelling report
    };
    for (const Case& c :
         {Case{"at the start", 0}, Case{"midway", reports / 2}, Case{"at the end", reports - 1}}) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary) << "old";
        host.reports.clear();
        host.cancelAt = c.cancelAt;
        Export();
        EXPECT_EQ(host.reports.size(), c.cancelAt + 1) << "no report after the cancel";
        EXPECT_EQ(ReadAll(path), "old");
        EXPECT_EQ(FileNames(dir), std::vector<std::string>{"out.eps"});
        EXPECT_EQ(view.StatusMessage(), "Export cancelled.");
        EXPECT_TRUE(host.messages.empty());
    }

    // The next export that runs through replaces the file and clears the message.
    host.cancelAt.reset();
    Export();
    EXPECT_EQ(ReadAll(path).rfind("%!PS", 0), 0u);
    EXPECT_EQ(view.StatusMessage(), "");
}

TEST_F(ExportProgressTest, ACancelIntoANewNameLeavesNoFile) {
    host.cancelAt = 1;
    Export();
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(view.StatusMessage(), "Export cancelled.");
}

// Every format goes through the one export path: the same progress, cancel and message.
TEST_F(ExportProgressTest, EveryFormatReportsProgressAndCancelsAlike) {
    struct Case {
        int command;
        const char* file;
    };
    for (const Case& c : {Case{cmd::kExportEps, "out.eps"}, Case{cmd::kExportSvg, "out.svg"},
                          Case{cmd::kExportPdf, "out.pdf"}, Case{cmd::kExportPng, "out.png"},
                          Case{cmd::kExportDxf, "out.dxf"}}) {
        SCOPED_TRACE(c.file);
        const std::string path = (dir / c.file).string();
        host.reports.clear();
        host.cancelAt.reset();
        host.saveFiles.push_back(path);
        view.OnCommand(c.command);
        ASSERT_GE(host.reports.size(), 2u);
        EXPECT_EQ(host.reports.front(), 0.0);
        EXPECT_EQ(host.reports.back(), 1.0);
        EXPECT_EQ(host.label, "Exporting the drawing");
        EXPECT_TRUE(fs::exists(path));
        fs::remove(path);

        host.reports.clear();
        host.cancelAt = 0;
        host.saveFiles.push_back(path);
        view.OnCommand(c.command);
        EXPECT_EQ(host.reports.size(), 1u);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(view.StatusMessage(), "Export cancelled.");
        EXPECT_TRUE(host.messages.empty());
    }
}

// File > Import reads beside the window with the exports' progress and Cancel.
TEST_F(ExportProgressTest, AnImportReportsProgressAndACancelKeepsTheDrawing) {
    const std::string example =
        (fs::path(LOM_SOURCE_DIR) / "examples" / "interchange.dxf").string();
    const std::size_t steps = view.GetHistory().StepCount();
    host.cancelAt = 0;
    host.openFiles.push_back(example);
    view.OnCommand(cmd::kImport);
    EXPECT_EQ(host.reports, std::vector<double>{0.0});
    EXPECT_EQ(host.label, "Importing the drawing");
    EXPECT_EQ(view.Curves().size(), 4u);
    EXPECT_EQ(view.GetHistory().StepCount(), steps);
    EXPECT_FALSE(view.IsModified());
    EXPECT_EQ(view.StatusMessage(), "Import cancelled.");
    EXPECT_TRUE(host.messages.empty());

    host.reports.clear();
    host.cancelAt.reset();
    host.openFiles.push_back(example);
    view.OnCommand(cmd::kImport);
    ASSERT_GE(host.reports.size(), 2u);
    EXPECT_EQ(host.reports.front(), 0.0);
    EXPECT_EQ(host.reports.back(), 1.0);
    for (double f : host.reports) {
        EXPECT_GE(f, 0.0);
        EXPECT_LE(f, 1.0);
    }
    EXPECT_GT(view.Curves().size(), 4u);
    EXPECT_EQ(view.UndoName(), "Import");
    EXPECT_EQ(view.StatusMessage().rfind("Imported ", 0), 0u) << view.StatusMessage();
}

}  // namespace
}  // namespace lom::test
