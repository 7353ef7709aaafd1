// lomtool check: a student's drawing, or a folder of them, against a reference.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "io/drawingfile.h"
#include "toolrun.h"

namespace lom {
namespace {

namespace fs = std::filesystem;

// Checks lomtool's verdicts on small drawings of straight lines. Line builds a two-point curve,
// the fixture's Drawing writes curves to a file, and each test runs the tool against a shared
// two-line reference. The exit code carries the result: 0 for a pass, 1 when a drawing fails the
// comparison, and 2 with a single error line when the check itself cannot be carried out.
Curve Line(double x0, double y0, double x1, double y1, CurveKind kind = CurveKind::Bezier) {
    PointList3 pts(2, RgbColor(Black), 0.05);
    // Points are stored as weight, weight times x, weight times y; with weight 1 the coordinates
    // go in unchanged.
    pts.At(0) = {1, x0, y0};
    pts.At(1) = {1, x1, y1};
    return Curve(pts, CurveSettings{kind, 101, Parametrization::Uniform, 2, CurveShape::BeginToEnd,
                                    true, RgbColor(Black), 0.05});
}

class CheckCommand : public test::LomtoolTest {
  protected:
    // Returns the path even when writing fails; the expectation is not fatal, so the test goes on
    // and reports that failure too.
    std::string Drawing(const std::string& name, const std::vector<Curve>& curves) const {
        const std::string path = File(name);
        EXPECT_TRUE(WriteDrawingFile(path, curves).ok);
        return path;
    }
    // Written before each test body runs. The initializer may call Drawing because the base class,
    // which supplies File(), is already constructed.
    std::string reference_ = Drawing("reference.lom", {Line(0, 0, 4, 0), Line(0, 2, 4, 2)});
};

TEST_F(CheckCommand, ReportsEachCurveAndExitsWithTheVerdict) {
    // The same two lines in swapped order: curves are paired by where they lie, not by index. The
    // report follows the reference's order and names the reference index where the two differ.
    const std::string good = Drawing("good.lom", {Line(0, 2, 4, 2), Line(0, 0, 4, 0)});
    test::ToolResult r = Tool({"check", good, reference_});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "curve 1 (reference curve 0): 0 cm away (tolerance 0.01 cm)\n"
              "curve 0 (reference curve 1): 0 cm away (tolerance 0.01 cm)\n"
              "passed: all 2 reference curves have a curve within 0.01 cm of the same kind and "
              "order\n");

    // The first line starts 0.05 cm too high and meets the reference at its end, so the largest
    // distance is at t = 0 and exceeds 0.01. The third line is far from both references and must
    // be listed without affecting the count of 1 of 2.
    const std::string off =
        Drawing("off.lom", {Line(0, 0.05, 4, 0), Line(0, 2, 4, 2), Line(9, 9, 10, 9)});
    r = Tool({"check", off, reference_});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "curve 0: 0.05 cm away at t = 0 (tolerance 0.01 cm)\n"
              "curve 1: 0 cm away (tolerance 0.01 cm)\n"
              "curve 2: matches no reference curve (not counted)\n"
              "failed: 1 of 2 reference curves have no curve within 0.01 cm of the same kind "
              "and order\n");
    // The same drawing passes with a looser tolerance.
    EXPECT_EQ(Tool({"check", off, reference_, "--tolerance=0.1"}).exitCode, 0);
}

TEST_F(CheckCommand, JsonReportsPairsDifferencesAndExtras) {
    // This curve covers the first reference line exactly but is of another kind, so it is within
    // tolerance and still fails.
    const std::string student =
        Drawing("student.lom", {Line(0, 0, 4, 0, CurveKind::Interpolation)});
    const test::ToolResult r = Tool({"check", student, reference_, "--json"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["passed"], false);
    EXPECT_EQ(j["tolerance"], 0.01);
    // There is one pair per reference curve, matched or not. The assertion stops the test before
    // the indexing below could run past the array.
    ASSERT_EQ(j["pairs"].size(), 2u);
    EXPECT_EQ(j["pairs"][0]["student"], 0);
    EXPECT_EQ(j["pairs"][0]["within"], true);
    EXPECT_EQ(j["pairs"][0]["sameKindAndOrder"], false);
    EXPECT_EQ(j["pairs"][0]["differences"][0]["field"], "kind");
    // Kinds are reported as their numbers in text form, here 1 for Interpolation against 2 for
    // Bezier.
    EXPECT_EQ(j["pairs"][0]["differences"][0]["student"], "1");
    EXPECT_EQ(j["pairs"][0]["differences"][0]["reference"], "2");
    // A reference curve without a partner has null here, which cannot be mistaken for curve 0 or a
    // distance of 0.
    EXPECT_TRUE(j["pairs"][1]["student"].is_null());
    EXPECT_TRUE(j["pairs"][1]["distance"].is_null());
    EXPECT_EQ(j["extra"], nlohmann::json::array());
}

TEST_F(CheckCommand, AFolderIsCheckedFileByFileWithASummary) {
    const fs::path folder = File("class");
    fs::create_directory(folder);
    EXPECT_TRUE(
        WriteDrawingFile((folder / "anna.lom").string(), {Line(0, 0, 4, 0), Line(0, 2, 4, 2)}).ok);
    EXPECT_TRUE(WriteDrawingFile((folder / "ben.lom").string(), {Line(0, 0, 4, 0)}).ok);
    // An unreadable drawing gets its own line and its own place in the summary, on standard
    // output, and does not stop the other files from being checked. The text file is left out of
    // the count of 3.
    test::WriteAll((folder / "carl.lom").string(), "not a drawing");
    test::WriteAll((folder / "notes.txt").string(), "ignored");
    const test::ToolResult r = Tool({"check", folder.string(), reference_});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string out = r.out;
    EXPECT_NE(out.find("anna.lom: passed"), std::string::npos) << out;
    EXPECT_NE(out.find("ben.lom: failed: 1 of 2"), std::string::npos) << out;
    EXPECT_NE(out.find("carl.lom: cannot be checked: "), std::string::npos) << out;
    EXPECT_EQ(out.find("notes.txt"), std::string::npos) << out;
    EXPECT_NE(out.find("3 files: 1 passed, 1 failed, 1 could not be read\n"), std::string::npos)
        << out;
}

TEST_F(CheckCommand, MistakesExitWithTwoAndOneLine) {
    const std::string damaged = File("damaged.lom");
    test::WriteAll(damaged, "LOM?");
    // The damaged file is tried on both sides, as student and as reference. NaN has its own row
    // because it compares false with every number, so a plain test for values at or below 0 would
    // let it through.
    const std::vector<std::vector<std::string>> cases = {
        {"check", damaged, reference_},
        {"check", reference_, damaged},
        {"check", reference_, File("missing.lom")},
        {"check", reference_, reference_, "--tolerance", "0"},
        {"check", reference_, reference_, "--tolerance", "nan"},
        {"check", reference_, reference_, "--bogus"},
        {"check", reference_},
    };
    for (const std::vector<std::string>& args : cases) {
        const test::ToolResult r = Tool(args);
        SCOPED_TRACE(args.back());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        // Must hold before the next check, where size() - 1 would wrap around on an empty string.
        ASSERT_FALSE(r.err.empty());
        // The first line break is also the last character, so the message is exactly one complete
        // line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(r.err.rfind("lomtool: ", 0), 0u) << r.err;
    }
}

}  // namespace
}  // namespace lom
