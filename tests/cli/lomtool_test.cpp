// lomtool as a user runs it: exit codes, one-line errors, and the file subcommands.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "drawingjson/json.h"
#include "geometry/sampling.h"
#include "io/drawingfile.h"
#include "recordbytes.h"
#include "support/settingsprint.h"
#include "toolrun.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

namespace fs = std::filesystem;

using ToolRun = test::ToolResult;
using test::ReadAll;
using test::WriteAll;

// A plain name as messages give it.
std::string Quoted(const fs::path& path) {
    // The path goes in unescaped, so this fits names without control characters. The test of odd
    // names spells out its escaped form by itself.
    return "\"" + path.string() + "\"";
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before any tool run reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class Lomtool : public test::LomtoolTest {
  protected:
    // A failure is one line on stderr and exit code 1.
    static void ExpectFailure(const ToolRun& run, const std::string& message) {
        // The caller's own line is not part of the report here; callers that loop add a
        // SCOPED_TRACE to tell their cases apart.
        EXPECT_EQ(run.exitCode, 1);
        // The whole of stderr is compared, so a second line, a missing newline or a stray warning
        // fails as well as a wrong message.
        EXPECT_EQ(run.err, "lomtool: " + message + "\n");
    }
};

TEST_F(Lomtool, HelpAndUsageErrors) {
    const ToolRun help = Tool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // A result of 0 from rfind with start 0 means that the text begins with the string; the same
    // prefix test is used further down. The full help text goes to the log on failure.
    EXPECT_EQ(help.out.rfind("usage: lomtool COMMAND", 0), 0u) << help.out;
    // The two spaces before the name and the one after it match an entry in the command list, not
    // the bare word somewhere in the prose.
    for (const char* command : {"info", "sample", "dump", "build"}) {
        EXPECT_NE(help.out.find(std::string("  ") + command + " "), std::string::npos) << command;
    }
    // Usage errors share exit code 1 with failures at work. The test creates none of the files
    // named here, so the arguments have to be counted before any file is opened, or the message
    // would be about a missing file.
    ExpectFailure(Tool({}), "no command given (see lomtool --help)");
    ExpectFailure(Tool({"draw", "x.lom"}), "unknown command \"draw\" (see lomtool --help)");
    ExpectFailure(Tool({"info"}), "usage: lomtool info FILE.lom");
    ExpectFailure(Tool({"build", "a.json"}), "usage: lomtool build FILE.json OUT.lom");
    ExpectFailure(Tool({"sample", "a.lom", "b.lom"}), "usage: lomtool sample FILE.lom");
}

// Every command reads its arguments with the one option parser: an option a command does not
// have is named as such, in either form, never taken for a file name.
TEST_F(Lomtool, UnknownOptionsAreNamedTheSameByEveryCommand) {
    // Some cases give the value as a separate argument, some after an equals sign, and some have
    // none. The message holds the bare option name each time, so "--curve=0" is expected back as
    // "--curve".
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"info", "a.lom", "--curve", "0"}, "unknown option \"--curve\""},
        {{"sample", "--curve=0", "a.lom"}, "unknown option \"--curve\""},
        {{"dump", "--verbose"}, "unknown option \"--verbose\""},
        {{"build", "a.json", "b.lom", "--force"}, "unknown option \"--force\""},
        {{"import", "a.svg", "b.lom", "--scale=2"}, "unknown option \"--scale\""},
        {{"export", "a.lom", "b.svg", "--scale=2"}, "unknown option \"--scale\""},
        {{"analyze", "a.lom", "--scale=2"}, "unknown option \"--scale\""},
    };
    for (const auto& c : cases) {
        // ExpectFailure reports its own lines, so the trace adds the command that failed.
        SCOPED_TRACE(c.args[0]);
        ExpectFailure(Tool(c.args), c.message);
    }
}

TEST_F(Lomtool, BuildDumpAndInfo) {
    const fs::path source = dir_ / "drawing.json";
    // The two curves leave out different fields, which makes the info output below check the
    // defaults too: the first has no sampleCount and shows 401, the second has no order, shape,
    // colour or width and shows 4, 1, 0 0 0 and 0.05. The group sizes 2 and 1 add up to the three
    // group points.
    WriteAll(source, R"({"curves": [
        {"kind": 3, "order": 3, "shape": 2, "color": [255, 0, 0], "lineWidth": 0.1,
         "controlPoints": [[1, 0, 0], [1, 1, 2], [2, 4, 0], [1, 3, -1]]},
        {"kind": 6, "sampleCount": 50, "groupPoints": [[0, 0], [1, 0], [1, 1]],
         "nodes": [0, 1], "groupSizes": [2, 1]}]})");
    const fs::path drawing = dir_ / "drawing.lom";
    const ToolRun build = Tool({"build", source.string(), drawing.string()});
    // The later steps read the file built here, so a failure stops the test and shows the tool's
    // own message.
    ASSERT_EQ(build.exitCode, 0) << build.err;
    EXPECT_TRUE(build.out.empty());
    EXPECT_TRUE(build.err.empty());

    const ToolRun info = Tool({"info", drawing.string()});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.out,
              "0: kind 3 BSpline, points 4, order 3, shape 2 Closed, parametrization 0 Uniform, "
              "samples 401, colour 255 0 0, width 0.1\n"
              "1: kind 6 Hermite, points 3, order 4, shape 1 BeginToEnd, parametrization 0 "
              "Uniform, samples 50, colour 0 0 0, width 0.05\n");

    // dump, then build from the dump: the same bytes.
    const ToolRun dump = Tool({"dump", drawing.string()});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const fs::path dumped = dir_ / "dumped.json";
    // The shell empties out.txt before the next run starts, so the dump needs a file of its own to
    // be built from.
    WriteAll(dumped, dump.out);
    const fs::path again = dir_ / "again.lom";
    ASSERT_EQ(Tool({"build", dumped.string(), again.string()}).exitCode, 0);
    // Equal bytes mean that no field was dropped and no number rounded on the way through the JSON
    // text.
    EXPECT_EQ(ReadAll(again), ReadAll(drawing));
    EXPECT_NE(dump.out.find("\"nodes\": [0, 1]"), std::string::npos) << dump.out;
}

TEST_F(Lomtool, SampleIsTheDrawnPolyline) {
    const fs::path drawing = dir_ / "drawing.lom";
    PointList3 points(3, RgbColor(), 0.025);
    // Points are weight first, then the coordinates multiplied by it: {2, 2, 6} has weight 2 and
    // lies at (1, 3).
    points.points = {{1, 0, 0}, {2, 2, 6}, {1, 4, 0}};
    std::vector<Curve> curves;
    curves.emplace_back(points,
                        CurveSettings{Bezier, 17, Uniform, 4, BeginToEnd, true, RgbColor(), 0.05});
    ASSERT_TRUE(WriteDrawingFile(drawing.string(), curves).ok);

    const ToolRun sample = Tool({"sample", drawing.string()});
    ASSERT_EQ(sample.exitCode, 0) << sample.err;
    const json::ParseResult parsed = json::Parse(sample.out);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const json::Document& doc = parsed.value;
    const json::Json& curve = doc.Root().at("curves").at(0);
    // The expected samples come from the file as read back, not from `curves`, so both sides start
    // from the same stored values.
    const DrawingReadResult read = ReadDrawingFile(drawing.string());
    ASSERT_TRUE(read.ok);
    std::vector<Vector2> expected;
    SampleCurve(read.curves[0], expected);
    const json::Json& samples = curve.at("samples");
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(samples.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The doubles are compared exactly, so the printed numbers need enough digits to read back
        // as the same values.
        EXPECT_EQ(doc.Double(samples[i][0]), expected[i].x) << i;
        EXPECT_EQ(doc.Double(samples[i][1]), expected[i].y) << i;
    }
    const json::Json& markers = curve.at("controlPoints");
    ASSERT_EQ(markers.size(), 3u);
    // The control points are printed projected, with the weight divided out: 2 / 2 = 1 and 6 / 2 =
    // 3.
    EXPECT_EQ(doc.Double(markers[1][0]), 1.0);
    EXPECT_EQ(doc.Double(markers[1][1]), 3.0);
}

TEST_F(Lomtool, BadFilesFailWithOneLineAndLeaveTheTargetAlone) {
    const fs::path damaged = dir_ / "damaged.lom";
    test::RecordBytes b;
    // By the expected message, the 2 in the header stands for three points. Each takes three
    // doubles, so 3 * 24 = 72 bytes are needed, while the two doubles written here leave 16.
    b.Header(2, Bezier).F64(1).F64(0);
    WriteBytes(damaged, b.bytes);
    for (const char* command : {"info", "sample", "dump"}) {
        ExpectFailure(
            Tool({command, damaged.string()}),
            Quoted(damaged) + ": record 0 at byte 0: 3 points need 72 bytes, but only 16 are left");
    }
    const fs::path missing = dir_ / "missing.lom";
    const ToolRun none = Tool({"info", missing.string()});
    EXPECT_EQ(none.exitCode, 1);
    // Only the start is compared; the reason after the colon is left open.
    EXPECT_EQ(none.err.rfind("lomtool: cannot open " + Quoted(missing) + ": ", 0), 0u) << none.err;

    const fs::path target = dir_ / "kept.lom";
    // The old text shows whether a failed build touched the target; it is compared after both
    // failures below.
    WriteAll(target, "old contents");
    const fs::path broken = dir_ / "broken.json";
    // The comma after the 2 is missing. In the second line the brace is at column 3, the value 2
    // at column 12 and the next quote, where the parser notices, at column 14.
    WriteAll(broken, "{\"curves\": [\n  {\"kind\": 2 \"controlPoints\": []}]}");
    ExpectFailure(Tool({"build", broken.string(), target.string()}),
                  Quoted(broken) + ": line 2, column 14: expected ',' or '}' in an object");
    const fs::path refused = dir_ / "refused.json";
    // This is well-formed JSON, so it gets past the parser and is refused as a drawing. The
    // message therefore gives a record and a byte instead of a line and a column.
    WriteAll(refused, R"({"curves": [{"kind": 7, "groupPoints": [[0, 0]], "groupSizes": [1]}]})");
    ExpectFailure(Tool({"build", refused.string(), target.string()}),
                  Quoted(refused) +
                      ": the drawing would not read back: record 0 at byte 0: a Hermite Roeschel "
                      "curve needs at least two groups, this one has 1");
    EXPECT_EQ(ReadAll(target), "old contents");
    // A good drawing into a folder that does not exist.
    const fs::path good = dir_ / "good.json";
    WriteAll(good, R"({"curves": [{"kind": 2, "controlPoints": [[1, 0, 0], [1, 1, 1]]}]})");
    const fs::path nowhere = dir_ / "no" / "such.lom";
    const ToolRun unwritable = Tool({"build", good.string(), nowhere.string()});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(unwritable.err.rfind(
                  "lomtool: cannot save " + Quoted(nowhere) + ": cannot create a file in \"", 0),
              0u)
        << unwritable.err;
    // The check above covers only the beginning of the message, so the single line is checked
    // separately.
    EXPECT_EQ(std::count(unwritable.err.begin(), unwritable.err.end(), '\n'), 1);
}

TEST_F(Lomtool, NamesAreQuotedWithTheirControlCharactersEscaped) {
    // A name with a line break and a terminal colour code in it.
    const std::string odd = "bad\nname\x1b[31m";
    // Here the backslashes are ordinary characters: the line break becomes a backslash and an n,
    // and the escape byte becomes the four characters \x1b.
    const std::string shown = "bad\\nname\\x1b[31m";
    const fs::path damaged = dir_ / (odd + ".lom");
    test::RecordBytes b;
    b.Header(2, Bezier).F64(1).F64(0);
    WriteBytes(damaged, b.bytes);
    const fs::path json = dir_ / (odd + ".json");
    WriteAll(json, "{\"curves\": 1}");
    const fs::path good = dir_ / "good.json";
    WriteAll(good, R"({"curves": [{"kind": 2, "controlPoints": [[1, 0, 0], [1, 1, 1]]}]})");
    const fs::path drawing = dir_ / "good.lom";
    // The export cases need a drawing that reads well, so that they fail on the output name and
    // not on the input.
    ASSERT_EQ(Tool({"build", good.string(), drawing.string()}).exitCode, 0);
    const std::string in = dir_.string() + "/";
    // An empty `start` pins just the "lomtool: " prefix; the search for `shown` in the loop still
    // requires the escaped name. The build case into a missing folder ends without a closing
    // quote, as the rest of its message is left open.
    const struct {
        std::vector<std::string> args;
        std::string start;  // the message begins so
    } cases[] = {
        {{"info", damaged.string()}, "\"" + in + shown + ".lom\": record 0 at byte 0: "},
        {{"dump", damaged.string()}, "\"" + in + shown + ".lom\": record 0 at byte 0: "},
        {{"sample", (dir_ / odd).string()}, "cannot open \"" + in + shown + "\": "},
        {{"build", json.string(), (dir_ / "x.lom").string()}, "\"" + in + shown + ".json\": "},
        {{"build", good.string(), (dir_ / odd / "x.lom").string()},
         "cannot save \"" + in + shown + "/x.lom\": cannot create a file in \"" + in + shown},
        {{"export", drawing.string(), (dir_ / (odd + ".jpg")).string()},
         "cannot tell the format of \"" + in + shown + ".jpg\""},
        {{"export", drawing.string(), (dir_ / odd / "x.svg").string()}, ""},
        {{"export", drawing.string(), (dir_ / odd / "x.pdf").string()}, ""},
        {{odd}, "unknown command \"" + shown + "\""},
    };
    for (const auto& c : cases) {
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args[0];
        // A line break copied raw from the name would make this count 2.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("lomtool: " + c.start, 0), 0u) << run.err;
        EXPECT_NE(run.err.find(shown), std::string::npos) << run.err;
    }
}

// Running out of memory is a failure like any other. The limit is on the address space,
// which the address sanitizer needs by the terabyte.
TEST_F(Lomtool, RunningOutOfMemoryIsAOneLineFailure) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit cannot be combined with the address sanitizer";
#else
    // About 11 MB of JSON whose document takes far more than the limit below.
    const fs::path big = dir_ / "big.json";
    {
        // The block closes the stream, so the whole file is on disk before the tool runs.
        std::ofstream out(big, std::ios::binary);
        out << R"({"curves": [{"kind": 2, "controlPoints": [[1, 0, 0])";
        // Each repeat adds 11 characters, which gives the 11 MB.
        for (int i = 0; i < 1'000'000; ++i) out << ", [1, 2, 3]";
        out << "]}]}";
    }
    const fs::path target = dir_ / "target.lom";
    WriteAll(target, "old contents");
    // The limit counts in kilobytes, about 256 MB here. It is set in the shell that std::system
    // starts, so it binds the tool and not the test process. The paths stand between plain single
    // quotes and must not contain one.
    const std::string command = "ulimit -v 250000 && '" LOMTOOL_PATH "' build '" + big.string() +
                                "' '" + target.string() + "' > '" + (dir_ / "out.txt").string() +
                                "' 2> '" + (dir_ / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // A tool killed by a signal would show as an abnormal exit or as a shell code above 128, so 1
    // means that it ended by itself.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadAll(dir_ / "err.txt"), "lomtool: not enough memory\n");
    EXPECT_EQ(ReadAll(target), "old contents");
    // The folder listing shows that no half-written or temporary file stays behind.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"big.json", "err.txt", "out.txt", "target.lom"}));
#endif
}

TEST_F(Lomtool, OutputThatCannotBeWrittenIsAFailure) {
    // This drawing comes from the examples' build folder and has to exist there before the test
    // runs.
    const fs::path drawing = fs::path(LOM_EXAMPLES_BUILD_DIR) / "taylor.lom";
    const fs::path err = dir_ / "stderr.txt";
    for (const std::string& command :
         {std::string("--help"), "info '" + drawing.string() + "'",
          "sample '" + drawing.string() + "'", "dump '" + drawing.string() + "'"}) {
        // Every write to /dev/full fails for lack of space. Tool() sends the output to out.txt, so
        // the command line is put together here. Buffered output may fail as late as the final
        // flush, and that too has to end in exit code 1.
        const std::string line =
            "'" LOMTOOL_PATH "' " + command + " > /dev/full 2> '" + err.string() + "'";
        const int status = std::system(line.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), 1) << command;
        EXPECT_EQ(ReadAll(err), "lomtool: cannot write the output\n") << command;
    }
}

}  // namespace
}  // namespace lom
