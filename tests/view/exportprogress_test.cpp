// The progress of the EPS export: what the host hears, and what a cancel leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "fakehost.h"
#include "io/drawingfile.h"
#include "output/drawingpicture.h"
#include "output/epswriter.h"
#include "view/commands.h"

namespace lom::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The file without its %%CreationDate line, the one line that differs between two exports.
std::string WithoutDate(const std::string& eps) {
    const std::size_t at = eps.find("%%CreationDate:");
    if (at == std::string::npos) return eps;
    return eps.substr(0, at) + eps.substr(eps.find('\n', at) + 1);
}

// Records every progress report; the clock moves `stepMs` at each, and the report with
// index `cancelAt` cancels.
class ProgressHost : public FakeHost {
  public:
    bool ReportProgress(double fraction) override {
        reports.push_back(fraction);
        now += stepMs;
        return !(cancelAt && reports.size() == *cancelAt + 1);
    }

    std::vector<double> reports;
    std::optional<std::size_t> cancelAt;
    std::int64_t stepMs = 50;
};

class ExportProgressTest : public ::testing::Test {
  protected:
    ExportProgressTest() {
        dir = fs::temp_directory_path() /
              ("lom_view_exportprogress_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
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
    ~ExportProgressTest() override { fs::remove_all(dir); }

    std::string Export() {
        const std::string path = (dir / "out.eps").string();
        host.saveFiles.push_back(path);
        view.OnCommand(cmd::kExportEps);
        return path;
    }

    fs::path dir;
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
    const std::string exported = WithoutDate(ReadAll(path));
    DisplayList list;
    AddDrawing(list, view.Curves());
    EpsWriter plain;
    ASSERT_TRUE(plain.WriteDisplayList(list, path).ok);
    EXPECT_TRUE(exported == WithoutDate(ReadAll(path)));  // megabytes: no diff printed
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

}  // namespace
}  // namespace lom::test
