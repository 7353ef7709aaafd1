// lomtool export: every format from one drawing, read back by real readers, the same
// picture the libraries make, and one-line failures that leave no file behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "io/drawingfile.h"
#include "output/drawingpicture.h"
#include "output/epswriter.h"
#include "output/svgwriter.h"
#include "support/settingsprint.h"
#include "toolrun.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

namespace fs = std::filesystem;

using test::ReadAll;
using test::ShellQuote;
using test::ToolResult;
using test::TwoCurves;

// Exports one two-curve drawing through the command-line tool and judges the result from outside:
// by exit code, by the text on the output streams and by the files left in the test directory.
// SetUp stores the drawing in dir_, Tool runs the command there, and Check hands an exported file
// to an independent reader program. The tests compare exports with what the output libraries make
// from the same curves, then walk through tables of refused command lines. Check keeps its
// reader's output in check.txt, so a test that needs that text must read it before the next Check.
class ExportCommand : public test::LomtoolTest {
  protected:
    void SetUp() override {
        drawing_ = File("drawing.lom");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its input drawing.
        ASSERT_TRUE(WriteDrawingFile(drawing_, TwoCurves()).ok);
    }

    // Run as on a machine without a display.
    ToolResult Tool(const std::vector<std::string>& args) const {
        // The prefix takes these variables out of the child's environment, so PNG and PDF output
        // must work with no display or Qt platform named from outside.
        return test::RunLomtool(args, dir_,
                                "env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY ");
    }
    // A reader of the format must accept the file without a word.
    void Check(const std::string& reader) const {
        const ToolResult r = [&] {
            // The reader text goes to the shell as it stands, so callers must quote the paths in
            // it. Stderr is redirected after stdout, which puts both streams into check.txt.
            const std::string command =
                reader + " >" + ShellQuote((dir_ / "check.txt").string()) + " 2>&1";
            const int status = std::system(command.c_str());
            ToolResult out;
            // std::system returns a wait status, not an exit code. A reader killed by a signal has
            // no exit code and gets -1, which cannot pass for 0; one that is not installed makes
            // the shell exit with 127 and fails the check too.
            out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            out.out = ReadAll(dir_ / "check.txt");
            return out;
        }();
        EXPECT_EQ(r.exitCode, 0) << reader << "\n" << r.out;
    }
    std::string drawing_;
};

TEST_F(ExportCommand, EveryFormatReadsBack) {
    // The upper-case name shows that the ending is matched without regard to case.
    for (const char* name : {"out.eps", "out.svg", "out.pdf", "OUT.PNG"}) {
        const ToolResult r = Tool({"export", drawing_, File(name)});
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err;
        EXPECT_EQ(r.err, "") << name;
        EXPECT_EQ(r.out, "") << name;
    }
    // The nullpage device interprets the file but draws nothing; -dBATCH and -dNOPAUSE keep
    // Ghostscript from waiting for input.
    Check("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + ShellQuote(File("out.eps")));
    Check("rsvg-convert -f png -o " + ShellQuote(File("svg.png")) + " " +
          ShellQuote(File("out.svg")));
    Check("pdfinfo " + ShellQuote(File("out.pdf")));
    const std::string info = ReadAll(dir_ / "check.txt");
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +842 x 595 pts \\(A4\\)"))) << info;
    const QImage png(QString::fromStdString(File("OUT.PNG")));
    // A4 is 297 by 210 mm: 297 / 25.4 * 150 = 1753.9 and 210 / 25.4 * 150 = 1240.2, rounded to
    // whole pixels.
    EXPECT_EQ(png.size(), QSize(1754, 1240));  // A4 landscape at the default 150 dpi
}

TEST_F(ExportCommand, SamePictureAsTheLibraries) {
    DisplayList list;
    AddDrawing(list, TwoCurves());
    ASSERT_EQ(Tool({"export", drawing_, File("tool.svg")}).exitCode, 0);
    EXPECT_EQ(ReadAll(File("tool.svg")), SvgDocument(list));

    // The EPS agrees with the writer's own file but for the creation time and the title.
    ASSERT_EQ(Tool({"export", drawing_, File("tool.eps")}).exitCode, 0);
    EpsWriter writer;
    ASSERT_TRUE(writer.WriteDisplayList(list, File("direct.eps")).ok);
    // Both patterns take out a whole line with its newline, so the remaining text must agree byte
    // for byte. The time depends on the moment of the run, the title on the output path.
    const auto comparable = [](const std::string& text) {
        const std::string noDate =
            std::regex_replace(text, std::regex("%%CreationDate: [^\n]*\n"), "");
        return std::regex_replace(noDate, std::regex("%%Title: [^\n]*\n"), "");
    };
    const std::string fromTool = ReadAll(File("tool.eps"));
    // Having been dropped from the comparison, the title is checked by itself: it must carry the
    // path given on the command line.
    EXPECT_NE(fromTool.find("%%Title: " + File("tool.eps") + " \n"), std::string::npos);
    EXPECT_EQ(comparable(fromTool), comparable(ReadAll(File("direct.eps"))));

    ASSERT_EQ(Tool({"export", drawing_, File("small.png"), "--dpi", "50"}).exitCode, 0);
    // 297 / 25.4 * 50 = 584.6 and 210 / 25.4 * 50 = 413.4; at 40 dpi the same sums give 467.7 and
    // 330.7. The two runs also cover both spellings, "--dpi N" and "--dpi=N".
    EXPECT_EQ(QImage(QString::fromStdString(File("small.png"))).size(), QSize(585, 413));
    ASSERT_EQ(Tool({"export", drawing_, File("small2.png"), "--dpi=40"}).exitCode, 0);
    EXPECT_EQ(QImage(QString::fromStdString(File("small2.png"))).size(), QSize(468, 331));
}

TEST_F(ExportCommand, FailuresAreOneLineAndWriteNothing) {
    const std::string empty = File("empty.lom");
    ASSERT_TRUE(WriteDrawingFile(empty, {}).ok);
    const std::string missingDir = File("no/such/dir/x.eps");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"export", drawing_, File("x.jpg")},
         "cannot tell the format of \"" + File("x.jpg") +
             "\" (use .eps, .svg, .pdf, .png or .dxf)"},
        {{"export", drawing_, File("x.eps"), "--dpi", "300"}, "--dpi applies to PNG output only"},
        {{"export", drawing_, File("x.png"), "--dpi", "abc"},
         "--dpi must be a whole number from 10 to 1200, not \"abc\""},
        {{"export", drawing_, File("x.png"), "--dpi", "5000"},
         "--dpi must be a whole number from 10 to 1200, not \"5000\""},
        {{"export", drawing_, File("x.png"), "--dpi"}, "--dpi needs a value"},
        {{"export", drawing_, File("x.png"), "--scale", "2"}, "unknown option \"--scale\""},
        {{"export", empty, File("x.svg")},
         "\"" + empty + "\": there are no curves, nothing to export"},
        {{"export", drawing_},
         "usage: lomtool export FILE.lom OUT.eps|OUT.svg|OUT.pdf|OUT.png|OUT.dxf [--dpi N] "
         "[--comb] [--construction N:T] [--basis N[:T]] [--compare N] [--raise N]"},
    };
    for (const auto& c : cases) {
        const ToolResult r = Tool(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_EQ(r.err, "lomtool: " + c.message + "\n");
    }
    // Unreadable input and unwritable output: the reason is named on one line.
    for (const auto& args : {std::vector<std::string>{"export", File("missing.lom"), File("x.svg")},
                             std::vector<std::string>{"export", drawing_, missingDir},
                             std::vector<std::string>{"export", drawing_, File("no/dir/x.pdf")},
                             std::vector<std::string>{"export", drawing_, File("no/dir/x.png")}}) {
        const ToolResult r = Tool(args);
        EXPECT_EQ(r.exitCode, 1) << args[2];
        // rfind from position 0 can match at the front only, so this asks for the prefix. The
        // reason after it is left open, and the newline count holds it to one line.
        EXPECT_EQ(r.err.rfind("lomtool: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename());
    // Directory order is unspecified, so the names are sorted before the comparison. The exact
    // list also catches a partial or temporary file under an unexpected name.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"drawing.lom", "empty.lom", "err.txt", "out.txt"}));
}

// What the editor draws about a curve, on request: each option adds to the plain picture;
// a curve the drawing lacks, a parameter outside the range or a kind the option does not
// fit is one line, and nothing is written.
TEST_F(ExportCommand, CurveOptionsAddWhatTheEditorShowsAndRefuseWhatDoesNotFit) {
    ASSERT_EQ(Tool({"export", drawing_, File("plain.eps")}).exitCode, 0);
    const std::string plain = ReadAll(File("plain.eps"));
    const auto body = [](std::string eps) {
        const std::size_t date = eps.find("%%CreationDate");
        if (date != std::string::npos) eps.erase(date, eps.find('\n', date) - date);
        return eps;
    };
    // The first element spells out its type so that the loop can deduce it for the bare braces
    // that follow. Indices count from 0; "1:5" passes because the range of curve 1 reaches 5,
    // unlike that of curve 0, which ends at 1.
    for (const std::vector<std::string>& option :
         {std::vector<std::string>{"--construction", "0:0.4"},
          {"--basis", "1"},
          {"--basis", "1:5"},
          {"--raise", "0"}}) {
        SCOPED_TRACE(option[0] + " " + option[1]);
        std::vector<std::string> args{"export", drawing_, File("with.eps")};
        args.insert(args.end(), option.begin(), option.end());
        const ToolResult r = Tool(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string with = ReadAll(File("with.eps"));
        // The name with.eps is shorter than plain.eps, so the path in the title cannot account for
        // the growth.
        EXPECT_GT(with.size(), plain.size());
        EXPECT_NE(body(with), body(plain));
    }
    fs::remove(File("with.eps"));
    // With two curves the valid indices are 0 and 1, so "2:0.5" is the first index past the end.
    // The last two rows name existing curves of a kind the option does not take.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--construction", "0"},
         "--construction needs N:T (a curve's index and a parameter), not \"0\""},
        {{"--construction", "2:0.5"}, "--construction: there is no curve 2 (the drawing has 2)"},
        {{"--construction", "0:1.5"},
         "--construction: t must lie from 0 to 1 (the range of curve 0), not 1.5"},
        {{"--basis", "one"}, "--basis needs N or N:T (a curve's index), not \"one\""},
        {{"--basis"}, "--basis needs a value"},
        {{"--compare", "0"},
         "--compare applies to interpolation and Roeschel curves only, not to curve 0"},
        {{"--raise", "1"}, "--raise: curve 1: only a Bezier curve can be raised in degree"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"export", drawing_, File("x.eps")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolResult r = Tool(args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_EQ(r.err, "lomtool: " + c.message + "\n");
        // Checked inside the loop, so a file written by mistake is blamed on the case that made
        // it.
        EXPECT_FALSE(fs::exists(File("x.eps"))) << c.message;
    }
}

}  // namespace
}  // namespace lom
