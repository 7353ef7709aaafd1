// lomtool measure, divide and intersect, run as a user runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <numbers>

#include "io/drawingfile.h"
#include "toolrun.h"

namespace lom {
namespace {

using nlohmann::json;

// Checks the measuring, dividing, intersecting and offsetting commands against curves whose
// results can be worked out by hand. Bezier builds a curve from weighted points, Drawing assembles
// five of them, and SetUp saves these as d.lom before each test. Run is for commands that must
// succeed and returns their parsed JSON; refused commands go through Tool directly so that their
// error text can be compared. Expected curve indices follow the order in which Drawing adds the
// curves, so a change there shifts them throughout the tests.
Curve Bezier(std::initializer_list<Vector3> pts) {
    PointList3 list(static_cast<int>(pts.size()), RgbColor(Black), 0.05);
    list.points = pts;
    // The order equals the number of points, as a single Bezier segment requires: three points
    // give order 3, degree 2.
    return Curve(list, CurveSettings{CurveKind::Bezier, 401, Parametrization::Uniform,
                                     static_cast<int>(pts.size()), CurveShape::BeginToEnd, true,
                                     RgbColor(Blue), 0.05});
}

// This is cos 45 degrees, the middle weight that turns a quadratic into an exact quarter circle.
// Points are stored as (w, w*x, w*y), so the corner (1, 1) with this weight has the same number in
// all three places.
const double kHalfRoot = std::sqrt(0.5);

// 0: the unit quarter circle; 1: the diagonal from (0, 0) to (2, 2); 2: a cubic with a loop;
// 3 and 4: lines along the x axis sharing [0.5, 1].
std::vector<Curve> Drawing() {
    std::vector<Curve> c;
    c.push_back(Bezier({{1, 1, 0}, {kHalfRoot, kHalfRoot, kHalfRoot}, {1, 0, 1}}));
    c.push_back(Bezier({{1, 0, 0}, {1, 2, 2}}));
    // With y from 5 upwards the loop stays clear of the other curves, which do not rise above 2,
    // and can meet only itself.
    c.push_back(Bezier({{1, -1, 5}, {1, 2, 7}, {1, -2, 7}, {1, 1, 5}}));
    c.push_back(Bezier({{1, 0, 0}, {1, 1, 0}}));
    // Here x = 0.5 + 2.5 t, so x = 1 lies at t = 0.2.
    c.push_back(Bezier({{1, 0.5, 0}, {1, 3, 0}}));
    return c;
}

class GeometryCommands : public test::LomtoolTest {
  protected:
    void SetUp() override { ASSERT_TRUE(WriteDrawingFile(File("d.lom"), Drawing()).ok); }

    json Run(const std::vector<std::string>& args) const {
        const test::ToolResult r = Tool(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // With exceptions turned off, malformed output gives a discarded value instead of an
        // exception from the parser.
        return json::parse(r.out, nullptr, false);
    }
};

TEST_F(GeometryCommands, MeasureTheWholeCurveOrBetweenTwoParameters) {
    const json whole = Run({"measure", File("d.lom"), "--curve", "0"});
    EXPECT_EQ(whole["curve"], 0);
    EXPECT_EQ(whole["from"], 0.0);
    EXPECT_EQ(whole["to"], 1.0);
    // A quarter of the unit circle is pi/2 long, and its ends (1, 0) and (0, 1) are sqrt(2) apart.
    EXPECT_NEAR(whole["length"].get<double>(), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(whole["chord"].get<double>(), std::sqrt(2.0), 1e-15);
    // The range is given backwards: the parameters are echoed in that order, but the length stays
    // positive. The arc is symmetric, so t = 0.5 is its 45 degree point and half the quarter
    // measures pi/4.
    const json part = Run({"measure", File("d.lom"), "--curve=0", "--from", "0.5", "--to=0"});
    EXPECT_EQ(part["from"], 0.5);
    EXPECT_EQ(part["to"], 0.0);
    EXPECT_NEAR(part["length"].get<double>(), std::numbers::pi / 4, 1e-12);
}

TEST_F(GeometryCommands, DivideByCountAndByLength) {
    const json byCount = Run({"divide", File("d.lom"), "--curve", "0", "--count", "4"});
    // Four parts have five marks, because both ends are included.
    ASSERT_EQ(byCount["points"].size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const json& p = byCount["points"][i];
        // On a unit circle arc length equals angle, so one value gives the expected s and, through
        // cosine and sine, the expected point.
        const double angle = std::numbers::pi / 8 * static_cast<double>(i);
        EXPECT_NEAR(p["s"].get<double>(), angle, 1e-12);
        EXPECT_NEAR(p["point"][0].get<double>(), std::cos(angle), 1e-12);
        EXPECT_NEAR(p["point"][1].get<double>(), std::sin(angle), 1e-12);
    }
    // Compared exactly: the last mark must carry the end of the range itself, not a parameter
    // close to it.
    EXPECT_EQ(byCount["points"][4]["t"], 1.0);
    // The diagonal is 2.83 cm long: marks at 0, 1, 2 and the end.
    const json byLength = Run({"divide", File("d.lom"), "--curve", "1", "--length", "1"});
    EXPECT_NEAR(byLength["length"].get<double>(), 2 * std::sqrt(2.0), 1e-14);
    ASSERT_EQ(byLength["points"].size(), 4u);
    EXPECT_NEAR(byLength["points"][2]["s"].get<double>(), 2.0, 1e-14);
    EXPECT_EQ(byLength["points"][3]["t"], 1.0);
}

TEST_F(GeometryCommands, IntersectEveryPairOnce) {
    const json all = Run({"intersect", File("d.lom")});
    const json& points = all["intersections"];
    ASSERT_EQ(points.size(), 5u) << all.dump();
    const std::vector<std::pair<int, int>> pairs = {{0, 1}, {0, 3}, {0, 4}, {1, 3}, {2, 2}};
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(points[i]["curves"][0], pairs[i].first);
        EXPECT_EQ(points[i]["curves"][1], pairs[i].second);
        EXPECT_EQ(points[i]["kind"], "crossing");
    }
    EXPECT_NEAR(points[0]["point"][0].get<double>(), kHalfRoot, 1e-15);
    // A self-crossing has two parameters on the same curve, and the smaller comes first.
    EXPECT_LT(points[4]["t"][0].get<double>(), points[4]["t"][1].get<double>());
    ASSERT_EQ(all["overlaps"].size(), 1u);
    EXPECT_EQ(all["overlaps"][0]["curves"], json::parse("[3, 4]"));
    // The shared stretch from x = 0.5 to x = 1 is given in each curve's own parameter; on curve 4
    // it ends at (1 - 0.5) / 2.5 = 0.2.
    EXPECT_EQ(all["overlaps"][0]["t"], json::parse("[[0.5, 1], [0, 0.2]]"));

    const json one = Run({"intersect", File("d.lom"), "--curve", "1", "--with", "0"});
    ASSERT_EQ(one["intersections"].size(), 1u);
    // The lower index comes first even though the command named curve 1 before curve 0.
    EXPECT_EQ(one["intersections"][0]["curves"], json::parse("[0, 1]"));
    EXPECT_TRUE(one["overlaps"].empty());
    const json withOthers = Run({"intersect", File("d.lom"), "--curve", "3"});
    // Without --with, curve 3 is tested against the rest: it meets curves 0 and 1 in points and
    // overlaps curve 4.
    EXPECT_EQ(withOthers["intersections"].size(), 2u);
    EXPECT_EQ(withOthers["overlaps"].size(), 1u);
}

TEST_F(GeometryCommands, OffsetAddsNurbsCurves) {
    const json r = Run({"offset", File("d.lom"), File("out.lom"), "--curve", "0", "--distance",
                        "0.25", "--side", "both", "--tolerance", "1e-4"});
    // The drawing had curves 0 to 4, so the two sides are appended as 5 and 6, left before right.
    EXPECT_EQ(r["curves"], json::parse("[5, 6]"));
    EXPECT_LE(r["maxDeviation"].get<double>(), 1e-4);
    EXPECT_GT(r["maxDeviation"].get<double>(), 0.0);
    const DrawingReadResult read = ReadDrawingFile(File("out.lom"));
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.curves.size(), 7u);
    EXPECT_EQ(read.curves[0].kind, CurveKind::Bezier);
    // The unit arc runs anticlockwise: its left is inside.
    for (const auto& [index, radius] : {std::pair{5, 0.75}, std::pair{6, 1.25}}) {
        const Curve& c = read.curves[static_cast<std::size_t>(index)];
        EXPECT_EQ(c.kind, CurveKind::Nurbs);
        for (int i = 0; i <= 20; ++i) {
            // The samples span the curve's own range, since a NURBS curve need not run from 0 to
            // 1.
            const double u = c.tStart + (c.tEnd - c.tStart) * i / 20;
            // The arc is centred on the origin, so distance from the origin is the radius: 1 -
            // 0.25 inside and 1 + 0.25 outside.
            EXPECT_NEAR(c.PointAt(u).Length(), radius, 1e-4);
        }
    }
}

TEST_F(GeometryCommands, BadInputIsRefusedWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string d = File("d.lom");
    // Number parsers commonly accept "nan", and it fails every comparison, so it needs a row of
    // its own. The step 1e-9 is a valid length, but on an arc 1.57 long it asks for about 1.57e9
    // marks, far over the limit.
    const Case cases[] = {
        {{"measure", d, "--curve", "5"}, "--curve must be a whole number from 0 to 4, not \"5\""},
        {{"measure", d, "--curve", "0", "--from", "nan"},
         "--from must be a number from 0 to 1 (the range of curve 0), not \"nan\""},
        {{"measure", d}, "usage: lomtool measure FILE.lom --curve N [--from T0] [--to T1]"},
        {{"divide", d, "--curve", "0"},
         "usage: lomtool divide FILE.lom --curve N (--count M | --length L)"},
        {{"divide", d, "--curve", "0", "--count", "0"},
         "--count must be a whole number from 1 to 1000000, not \"0\""},
        {{"divide", d, "--curve", "0", "--length", "0"},
         "--length must be a length above 0 (cm), not \"0\""},
        {{"divide", d, "--curve", "0", "--length", "1e-9"},
         "curve 0: the step gives more than 1000000 marks"},
        {{"intersect", d, "--with", "1"},
         "usage: lomtool intersect FILE.lom [--curve A] [--with B]"},
        {{"intersect", d, "--curve", "-1"},
         "--curve must be a whole number from 0 to 4, not \"-1\""},
    };
    for (const Case& c : cases) {
        const test::ToolResult r = Tool(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err, "lomtool: " + c.message + "\n");
    }
    // An offset refused writes nothing: a new file is not made, an old one stays.
    const std::string out = File("out.lom");
    const std::string kept = File("kept.lom");
    ASSERT_TRUE(WriteDrawingFile(kept, {Drawing()[1]}).ok);
    // The bytes are taken before the refused runs; comparing them afterwards shows that the last
    // row, which targets this existing file, did not rewrite it.
    const std::string before = test::ReadAll(kept);
    const Case offsets[] = {
        {{"offset", d, out, "--curve", "0", "--distance", "0"},
         "--distance must be a number other than 0 (cm), not \"0\""},
        {{"offset", d, out, "--curve", "0", "--distance", "nan"},
         "--distance must be a number other than 0 (cm), not \"nan\""},
        {{"offset", d, out, "--curve", "5", "--distance", "1"},
         "--curve must be a whole number from 0 to 4, not \"5\""},
        {{"offset", d, out, "--curve", "0", "--distance", "1", "--tolerance", "0"},
         "--tolerance must be a length above 1e-8 (cm), not \"0\""},
        {{"offset", d, out, "--curve", "0", "--distance", "1", "--side", "up"},
         "--side must be left, right or both, not \"up\""},
        {{"offset", d, kept, "--curve", "0", "--distance", "0"},
         "--distance must be a number other than 0 (cm), not \"0\""},
    };
    for (const Case& c : offsets) {
        const test::ToolResult r = Tool(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err, "lomtool: " + c.message + "\n");
    }
    // One check after the loop is enough, because no case is expected to create the file.
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(test::ReadAll(kept), before);
}

}  // namespace
}  // namespace lom
