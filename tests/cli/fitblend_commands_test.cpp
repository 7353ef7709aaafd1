// lomtool fit, blend and match, run as a user runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "io/drawingfile.h"
#include "toolrun.h"

namespace lom {
namespace {

using nlohmann::json;

// Runs the curve-fitting, blending and end-matching commands on small drawings and checks both the
// JSON they print and the drawing they write. Controlled turns plain points into a curve, Drawing
// saves such curves and returns the path for the command line, and Read loads a result back for
// inspection. Successful runs are checked for the index of the new or changed curve and for its
// geometry. Refused runs must print nothing on standard output and leave no output file.
Curve Controlled(const std::vector<Vector2>& pts, CurveKind kind) {
    PointList3 list(static_cast<int>(pts.size()), RgbColor(Black), 0.05);
    // The first component is the weight; with weight 1 the other two are the point's x and y
    // unchanged.
    for (std::size_t i = 0; i < pts.size(); ++i)
        list.At(static_cast<int>(i)) = Vector3(1, pts[i].x, pts[i].y);
    return Curve(list, CurveSettings{kind, 401, Parametrization::Uniform, 4, CurveShape::BeginToEnd,
                                     true, RgbColor(Blue), 0.05});
}

class FitBlendCommands : public test::LomtoolTest {
  protected:
    std::string Drawing(const std::string& name, const std::vector<Curve>& curves) const {
        const std::string path = File(name);
        // EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(WriteDrawingFile(path, curves).ok);
        return path;
    }
    std::vector<Curve> Read(const std::string& path) const {
        DrawingReadResult r = ReadDrawingFile(path);
        EXPECT_TRUE(r.ok) << r.error;
        // A member of a local object is not moved implicitly, so without std::move the curves
        // would be copied. Callers check the size before they index, since a failed read does not
        // stop the test here.
        return std::move(r.curves);
    }
};

TEST_F(FitBlendCommands, FitAppendsTheCurveAndReportsItsDeviations) {
    // The heading and the "#" line must both be skipped: the 41 parameters expected below match
    // the 41 samples alone.
    std::string text = "x,y\n# measured\n";
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0 * 3;
        // std::to_string keeps six decimals. The last sample becomes 3.000000,0.141120, about 8e-9
        // from sin(3), well within the 1e-6 allowed at the curve's end.
        text += std::to_string(t) + "," + std::to_string(std::sin(t)) + "\n";
    }
    test::WriteAll(File("points.csv"), text);
    // The target already holds curve 0, so the fitted curve must be appended as curve 1 instead of
    // replacing the file.
    const std::string out = Drawing("out.lom", {Controlled({{0, 5}, {1, 6}}, CurveKind::Bezier)});
    test::ToolResult r = Tool({"fit", File("points.csv"), out, "--order", "4", "--points", "8"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    json j = json::parse(r.out);
    EXPECT_EQ(j["curve"], 1);
    EXPECT_EQ(j["controlPoints"].size(), 8u);
    // A B-spline has as many knots as control points plus order: 8 + 4 = 12.
    EXPECT_EQ(j["knots"].size(), 12u);
    EXPECT_EQ(j["parameters"].size(), 41u);
    EXPECT_LT(j["maxDeviation"].get<double>(), 0.01);
    // A root mean square cannot exceed the largest of the values it is taken from.
    EXPECT_LE(j["rmsDeviation"].get<double>(), j["maxDeviation"].get<double>());
    std::vector<Curve> curves = Read(out);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[1].kind, CurveKind::Nurbs);
    EXPECT_NEAR(curves[1].PointAt(curves[1].tEnd).y, std::sin(3.0), 1e-6);

    // The control points of a drawing's curve as data, into a new file, by tolerance.
    const std::string polygon = Drawing(
        "polygon.lom", {Controlled({{0, 0}, {1, 2}, {2, 3}, {3, 3}, {4, 2}, {5, 0}, {6, -1}},
                                   CurveKind::Interpolation)});
    // No point count is given here; the tolerance takes its place. new.lom does not exist yet, so
    // the result is curve 0.
    r = Tool({"fit", polygon, File("new.lom"), "--curve", "0", "--order", "3", "--tolerance=0.5",
              "--parametrization", "centripetal", "--ends", "free"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    j = json::parse(r.out);
    EXPECT_EQ(j["curve"], 0);
    EXPECT_LE(j["maxDeviation"].get<double>(), 0.5);
}

TEST_F(FitBlendCommands, BlendAndMatchJoinCurveEnds) {
    // Curve 0 ends at its last control point (-2, 3) and curve 1 starts at (2, -1), which leaves a
    // gap between the two ends that the commands join.
    const std::string in =
        Drawing("two.lom", {Controlled({{-8, 0}, {-6, 2}, {-4, 1}, {-2, 3}}, CurveKind::BSpline),
                            Controlled({{2, -1}, {4, 1}, {6, -2}, {8, 0}}, CurveKind::Bezier)});
    test::ToolResult r = Tool({"blend", in, File("blended.lom"), "--from", "0:end", "--to",
                               "1:start", "--continuity", "G3", "--bulge", "1,1.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The text is compared as printed, so spacing and number format count as well. The single
    // --continuity value applies to both ends.
    EXPECT_EQ(r.out, "{\"curve\": 2, \"start\": \"G3\", \"end\": \"G3\", \"bulge\": [1, 1.5]}\n");
    EXPECT_EQ(Read(File("blended.lom")).size(), 3u);

    r = Tool({"match", in, File("matched.lom"), "--curve", "1:start", "--to", "0:end"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "{\"curve\": 1, \"grade\": \"G2\"}\n");
    const std::vector<Curve> matched = Read(File("matched.lom"));
    // Matching reshapes curve 1 in place, so the count stays at two, whereas the blend above added
    // a third.
    ASSERT_EQ(matched.size(), 2u);
    // The start of the Bezier curve has moved from (2, -1) to the end of curve 0.
    const Vector2 joined = matched[1].PointAt(matched[1].tStart);
    EXPECT_NEAR(joined.x, -2, 1e-12);
    EXPECT_NEAR(joined.y, 3, 1e-12);
}

TEST_F(FitBlendCommands, MistakesAreOneLineAndWriteNothing) {
    test::WriteAll(File("few.txt"), "0 0\n1 1\n");
    test::WriteAll(File("bad.txt"), "0 0\n1 1\nthree four\n");
    const std::string in =
        Drawing("two.lom", {Controlled({{-8, 0}, {-6, 2}, {-4, 1}, {-2, 3}}, CurveKind::BSpline),
                            Controlled({{2, -1}, {4, 1}, {6, -2}, {8, 0}}, CurveKind::Bezier)});
    // The cases share this path. It is never created beforehand, so its absence after each run
    // shows that the run wrote nothing.
    const std::string out = File("out.lom");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // An empty message means that the wording is not compared, while exit code, empty standard
    // output and missing file still are. The bad.txt row shows that input lines are counted from
    // 1.
    const std::vector<Case> cases = {
        {{"fit", File("few.txt"), out, "--order", "4", "--points", "4"},
         "cannot fit \"" + File("few.txt") +
             "\": A curve of order 4 needs at least 4 points, not 2."},
        {{"fit", File("bad.txt"), out, "--order", "2", "--points", "2"},
         "\"" + File("bad.txt") + "\", line 3: not a point of two numbers"},
        {{"fit", File("few.txt"), out, "--order", "2"}, ""},
        {{"fit", in, out, "--order", "3", "--points", "3"},
         "--curve N says which curve of \"" + in + "\" gives the points"},
        {{"blend", in, out, "--from", "0:middle", "--to", "1:start"},
         "--from needs N:start or N:end, not \"0:middle\""},
        {{"blend", in, out, "--from", "0:end", "--to", "5:start"},
         "--to: there is no curve 5 (the drawing has 2)"},
        {{"blend", in, out, "--from", "0:end", "--to", "1:start", "--continuity", "G4"},
         "--continuity knows G1 to G3, not \"G4\""},
        {{"match", in, out, "--curve", "0:end", "--to", "1:start"},
         "cannot match curve 0: Match End changes Bezier curves only."},
    };
    for (const Case& c : cases) {
        const test::ToolResult r = Tool(c.args);
        SCOPED_TRACE(c.args[0] + " " + c.message);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        if (!c.message.empty()) {
            EXPECT_EQ(r.err, "lomtool: " + c.message + "\n");
        }
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

}  // namespace
}  // namespace lom
