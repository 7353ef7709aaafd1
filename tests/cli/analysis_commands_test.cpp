// lomtool analyze, construct and convert, and export --comb, run as a user runs them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <numbers>

#include "analysis/continuity.h"
#include "files/boundedread.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"
#include "output/analysispicture.h"
#include "output/analysisplots.h"
#include "output/drawingpicture.h"
#include "output/svgwriter.h"
#include "toolrun.h"

namespace lom {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the command line tool on small drawings and checks its exit code, standard output, standard
// error and written files against values worked out by hand or computed in process by the library.
// Curves are built in memory, written to a file by the fixture, and handed to the tool by path;
// its JSON is parsed, or its output drawing read back and compared. The curves of Joined are
// shared by several tests, which refer to them by index, so their order and end points are part of
// the expectations. Exact comparisons rest on doubles surviving the drawing file, the command line
// and the JSON unchanged; tolerances stand where two computations may round differently.
struct WeightedPoint {
    double x, y, w = 1.0;
};

// Builds a curve from plain points with weights. The default order of 4 is also passed for two or
// three points, where the model clips it, so callers give an order just where it matters to the
// test.
Curve Controlled(std::initializer_list<WeightedPoint> pts, CurveKind kind, int order = 4,
                 CurveShape shape = CurveShape::BeginToEnd, int samples = 401) {
    PointList3 list(static_cast<int>(pts.size()), RgbColor(Black), 0.05);
    int i = 0;
    // Homogeneous form, weight first and coordinates multiplied by it: {3, -1, 2} is stored as (2,
    // 6, -2), and dividing by the weight gives (3, -1) again.
    for (const WeightedPoint& p : pts) list.At(i++) = Vector3(p.w, p.w * p.x, p.w * p.y);
    return Curve(list, CurveSettings{kind, samples, Parametrization::Uniform, order, shape, true,
                                     RgbColor(Blue), 0.05});
}

// The middle weight, cos 45 degrees, that turns a quadratic Bezier curve over a right-angled
// corner into an exact quarter circle. At t = 1/2 curve 0 has x = (0.25 + 0.5 * 0.7071) / (0.5 +
// 0.5 * 0.7071) = 0.7071, and y the same.
const double kHalfRoot = std::sqrt(0.5);

// Four curves whose ends meet in the three grades: the quarter circles 0 and 1 of the unit
// circle (G2), the line 2 running into the start of 0 along its tangent (G1), and the
// corner where 3 leaves the end of 1 (G0).
std::vector<Curve> Joined() {
    std::vector<Curve> c;
    c.push_back(Controlled({{1, 0}, {1, 1, kHalfRoot}, {0, 1}}, CurveKind::Bezier));
    c.push_back(Controlled({{0, 1}, {-1, 1, kHalfRoot}, {-1, 0}}, CurveKind::Bezier));
    // Ends at (1, 0) heading straight up, as curve 0 starts there. The line has curvature 0 and
    // the circle 1, which keeps this join at G1.
    c.push_back(Controlled({{1, -1}, {1, -0.5}, {1, 0}}, CurveKind::Bezier));
    // Curve 1 arrives at (-1, 0) heading down while this one leaves along (-1, -1), so the
    // tangents differ and the join is G0.
    c.push_back(Controlled({{-1, 0}, {-2, -1}}, CurveKind::Bezier));
    return c;
}

// Throws when the element is missing or null, so a point the tool reports as null ends the test
// here instead of being read as a number.
Vector2 Point(const json& p) {
    return {p.at(0).get<double>(), p.at(1).get<double>()};
}

class AnalysisCommands : public test::LomtoolTest {
  protected:
    // Writes the curves under the fixture's path for the name and returns that path. A failed
    // write is recorded as a test failure, but the path is returned all the same and the test goes
    // on.
    std::string Drawing(const std::string& name, const std::vector<Curve>& curves) const {
        const std::string path = File(name);
        EXPECT_TRUE(WriteDrawingFile(path, curves).ok);
        return path;
    }

    using Run = test::ToolResult;

    // For runs that must succeed: exit code 0 and nothing on standard error. Both are
    // expectations, so parsing is still tried after a failure.
    json ToolJson(const std::vector<std::string>& args) const {
        const Run r = Tool(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // Parsing without exceptions gives a discarded value for malformed output; the callers'
        // first lookup in it then throws and fails the test.
        return json::parse(r.out, nullptr, false);
    }

    // Reads in binary so that files can be compared byte for byte. A file that cannot be opened
    // gives an empty string.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(AnalysisCommands, AnalyzeReportsTheDrawnSamplesWithDerivativesAndCurvature) {
    std::vector<Curve> curves = Joined();
    // A rational B-spline with its own sample count, 37 instead of 401, so the number of points
    // must come from each curve. Its ends touch none of the others, which keeps the list of joins
    // below at three.
    curves.push_back(Controlled({{0, 0}, {1, 2}, {3, -1, 2}, {4, 1}, {6, 0}}, CurveKind::BSpline, 3,
                                CurveShape::BeginToEnd, 37));
    const std::string path = Drawing("a.lom", curves);
    const json doc = ToolJson({"analyze", path});
    const json sample = ToolJson({"sample", path});
    // Fatal on a mismatch, because the loop indexes both documents by the position in curves.
    ASSERT_EQ(doc.at("curves").size(), curves.size());
    for (std::size_t i = 0; i < curves.size(); ++i) {
        SCOPED_TRACE(i);
        const json& c = doc["curves"][i];
        EXPECT_EQ(c.at("kind"), static_cast<int>(curves[i].kind));
        // Compared without tolerance: the range must come back as the same double after the
        // drawing file and the JSON.
        EXPECT_EQ(c.at("tStart").get<double>(), curves[i].tStart);
        EXPECT_EQ(c.at("tEnd").get<double>(), curves[i].tEnd);
        // The same points as sample prints, at the parameters the samples are taken at.
        const json& drawn = sample["curves"][i]["samples"];
        // Computed from the curve in memory, while the tool works on the one it read from the
        // file.
        const std::vector<double> t = SampleParameters(curves[i]);
        ASSERT_EQ(c.at("points").size(), drawn.size());
        ASSERT_EQ(t.size(), drawn.size());
        for (std::size_t j = 0; j < drawn.size(); ++j) {
            EXPECT_EQ(c["points"][j].at("t").get<double>(), t[j]);
            EXPECT_EQ(Point(c["points"][j].at("point")), Point(drawn[j]));
        }
    }
    // The unit quarter circles: curvature 1 throughout, length pi / 2; the radius is
    // perpendicular to the velocity and the acceleration's normal part is speed^2 / r.
    for (const int i : {0, 1}) {
        const json& c = doc["curves"][i];
        EXPECT_NEAR(c.at("arcLength").get<double>(), std::numbers::pi / 2, 1e-9);
        for (const json& p : c["points"]) {
            EXPECT_NEAR(p.at("curvature").get<double>(), 1.0, 1e-9);
            const Vector2 x = Point(p["point"]), d1 = Point(p["d1"]), d2 = Point(p["d2"]);
            // Differentiating x * x + y * y = 1 once gives x . d1 = 0, and once more d1 . d1 + x .
            // d2 = 0. Both hold whatever the speed along the arc, so they test the derivatives
            // without knowing the parametrization.
            EXPECT_NEAR(x.x * d1.x + x.y * d1.y, 0.0, 1e-9);
            EXPECT_NEAR(-(x.x * d2.x + x.y * d2.y), d1.x * d1.x + d1.y * d1.y, 1e-9);
        }
    }
    // Curve 3 is the straight line from (-1, 0) to (-2, -1), of length sqrt(1 + 1).
    EXPECT_NEAR(doc["curves"][3].at("arcLength").get<double>(), std::sqrt(2.0), 1e-12);
    // All control points of curve 2 lie on x = 1, so its curvature is 0 at each sample; 7 is just
    // one of them.
    EXPECT_EQ(doc["curves"][2]["points"][7].at("curvature").get<double>(), 0.0);

    const json joins = doc.at("joins");
    ASSERT_EQ(joins.size(), 3u) << joins.dump();
    // Pairs have the lower index first and are listed in ascending order, and the ends follow the
    // order of the pair: for {0, 2} it is the start of 0 that meets the end of 2.
    const struct {
        int first, second;
        const char* firstEnd;
        const char* secondEnd;
        const char* grade;
    } expected[] = {
        {0, 1, "end", "start", "G2"}, {0, 2, "start", "end", "G1"}, {1, 3, "end", "start", "G0"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(joins[i].at("curves"), json::array({expected[i].first, expected[i].second}));
        EXPECT_EQ(joins[i].at("ends"), json::array({expected[i].firstEnd, expected[i].secondEnd}));
        EXPECT_EQ(joins[i].at("grade"), expected[i].grade);
    }
}

TEST_F(AnalysisCommands, AnalyzeOneCurveAtEvenStepsWithNullAtACusp) {
    std::vector<Curve> curves = Joined();
    // A cubic with a cusp at t = 1/2.
    curves.push_back(Controlled({{0, 0}, {2, 2}, {0, 2}, {2, 0}}, CurveKind::Bezier));
    const std::string path = Drawing("b.lom", curves);
    // Five even steps over 0 to 1 put sample 2 exactly on the cusp.
    json doc = ToolJson({"analyze", path, "--curve", "4", "--samples", "5"});
    ASSERT_EQ(doc.at("curves").size(), 1u);
    const json& points = doc["curves"][0].at("points");
    ASSERT_EQ(points.size(), 5u);
    // Quarters are exact in binary, so the parameters can be compared for equality.
    for (std::size_t j = 0; j < 5; ++j) EXPECT_EQ(points[j].at("t").get<double>(), 0.25 * j);
    // Curvature divides by a power of the speed, which is 0 here, so there is no number to report.
    // The derivative itself is still given, as is the curvature at the neighbouring sample.
    EXPECT_TRUE(points[2].at("curvature").is_null());
    EXPECT_EQ(Point(points[2].at("d1")), Vector2(0, 0));
    EXPECT_TRUE(points[1].at("curvature").is_number());
    // The cusp curve runs from (0, 0) to (2, 0), where no other curve ends.
    EXPECT_EQ(doc.at("joins").size(), 0u);
    // Only the joins curve 1 takes part in.
    doc = ToolJson({"analyze", path, "--curve=1", "--samples=2"});
    // The index is the curve's place in the drawing, although it is the first entry of this
    // answer.
    EXPECT_EQ(doc["curves"][0].at("index"), 1);
    ASSERT_EQ(doc.at("joins").size(), 2u);
    EXPECT_EQ(doc["joins"][0].at("curves"), json::array({0, 1}));
    EXPECT_EQ(doc["joins"][1].at("curves"), json::array({1, 3}));
}

// Where the truth is infinite, null: the arc length of a curve whose weight crosses 0, a
// level point of weight 0 (its weight stays 0).
TEST_F(AnalysisCommands, NullWhereTheCurvePassesThroughInfinity) {
    // Through weights 1, -0.5, 1 at t = 0, 1, 2 the first curve's weight is 1.5 (t - 1)^2 - 0.5,
    // which is 0 near t = 0.42 and 1.58. The second curve's weight stays positive over its range,
    // so its length is finite even though a step of its construction meets weight 0.
    std::vector<Curve> curves = {
        Controlled({{0, 0}, {1, 2, -0.5}, {2, 0}}, CurveKind::Interpolation),
        Controlled({{0, 0}, {1, 1, 2}, {2, 0}, {3, 1, 0.5}, {4, 0}}, CurveKind::Interpolation),
    };
    const std::string path = Drawing("inf.lom", curves);
    const json doc = ToolJson({"analyze", path, "--samples", "3"});
    EXPECT_TRUE(doc["curves"][0].at("arcLength").is_null());
    EXPECT_TRUE(doc["curves"][1].at("arcLength").is_number());
    // Neville's level 1 at t = 4 between weights 1 (t = 2) and 0.5 (t = 3): 1 + 2 (0.5 - 1).
    const json c = ToolJson({"construct", path, "--curve", "1", "--t", "4"});
    EXPECT_EQ(c["weights"][1][2], 0.0);
    EXPECT_TRUE(c["levels"][1][2].is_null());
    // The neighbour between t = 1 and t = 2 has weight 2 + 3 (1 - 2) = -1 at t = 4: negative, but
    // not 0, so it is still a point.
    EXPECT_TRUE(c["levels"][1][1].is_array());
    // t = 4 is the last node, so the result is the last control point, and the null in between
    // does not spoil it.
    EXPECT_EQ(Point(c.at("point")), Vector2(4, 0));
}

// Ends of many curves in one point: a bounded list and what it leaves out.
TEST_F(AnalysisCommands, JoinsOfManyCurvesInOnePointAreBounded) {
    // Identical lines: all 200 starts meet in (0, 0) and all 200 ends in (1, 1), so each end has
    // 199 others to join.
    const std::vector<Curve> curves(200, Controlled({{0, 0}, {1, 1}}, CurveKind::Bezier));
    const std::string path = Drawing("same.lom", curves);
    const json one = ToolJson({"analyze", path, "--curve", "7", "--samples", "2"});
    // The selected curve has two ends, each with its own bound.
    EXPECT_LE(one.at("joins").size(), 2u * kMaxJoinsPerEnd);
    // What the bound cuts off must be counted, either as joins found but not listed or as ends
    // never compared. The sum is tested because the split between the two is left open.
    EXPECT_GT(one.at("joinsUnlisted").get<std::uint64_t>() +
                  one.at("endsUncompared").get<std::uint64_t>(),
              0u);
    for (const json& j : one.at("joins")) {
        // Since the lower index comes first, curve 7 is second in pairs with curves 0 to 6 and
        // first in the others.
        EXPECT_TRUE(j["curves"][0] == 7 || j["curves"][1] == 7);
    }
    const json all = ToolJson({"analyze", path, "--samples", "2"});
    EXPECT_LE(all.at("joins").size(), curves.size() * 2 * kMaxJoinsPerEnd);
}

TEST_F(AnalysisCommands, ConstructGivesLevelsWeightsAndBasisDownToThePoint) {
    const std::vector<Curve> curves = {
        Controlled({{0, 0}, {1, 3}, {4, 3, 2}, {5, 0}}, CurveKind::Bezier),
        Controlled({{0, 0}, {1, 2}, {3, -1, 2}, {4, 1}, {6, 0}, {7, 2}}, CurveKind::BSpline, 3),
        Controlled({{0, 0}, {1, 2}, {3, 1}, {4, -1}, {6, 0}, {7, 2}}, CurveKind::Roeschel, 3),
    };
    const std::string path = Drawing("c.lom", curves);
    // Levels start with the points that act at t: all 4 of the Bezier curve, but 3 for the two
    // curves of order 3. The Roeschel curve is taken at the middle of its range.
    const struct {
        int curve;
        double t;
        std::size_t levels;  // the points of the first level
    } cases[] = {{0, 0.3, 4}, {1, 2.5, 3}, {2, 0.5 * (curves[2].tStart + curves[2].tEnd), 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.curve);
        const Curve& curve = curves[static_cast<std::size_t>(c.curve)];
        char t[64];
        // 17 significant digits bring back the same double when the tool parses the argument,
        // which the exact comparison with PointAt below depends on.
        std::snprintf(t, sizeof t, "%.17g", c.t);
        const json doc =
            ToolJson({"construct", path, "--curve", std::to_string(c.curve), "--t", t});
        EXPECT_EQ(doc.at("curve"), c.curve);
        EXPECT_EQ(doc.at("kind"), static_cast<int>(curve.kind));
        const Vector2 point = curve.PointAt(c.t);
        EXPECT_EQ(Point(doc.at("point")), point);
        const json& levels = doc.at("levels");
        const json& weights = doc.at("weights");
        // Fatal, as are the next checks on sizes, because the loop and back() below index into
        // these arrays.
        ASSERT_EQ(levels.size(), weights.size());
        ASSERT_FALSE(levels.empty());
        // Every level has one point less than the one before; the last is C(t).
        for (std::size_t l = 0; l < levels.size(); ++l) {
            // For the Bezier curve the sizes run 4, 3, 2, 1; the weights are shaped the same way.
            EXPECT_EQ(levels[l].size(), c.levels - l);
            EXPECT_EQ(weights[l].size(), c.levels - l);
        }
        const Vector2 last = Point(levels.back()[0]);
        EXPECT_NEAR(last.x, point.x, 1e-12);
        EXPECT_NEAR(last.y, point.y, 1e-12);
        // The control points times their blending functions give the point.
        const json& basis = doc.at("basis");
        ASSERT_EQ(basis.size(), static_cast<std::size_t>(curve.controlPoints.count));
        Vector2 sum;
        double total = 0.0;
        for (std::size_t i = 0; i < basis.size(); ++i) {
            const double b = basis[i].get<double>();
            // The basis values multiply the plain points, not the homogeneous ones, so the control
            // weights must already be contained in them; that is also why they add up to 1 for the
            // rational curves.
            sum = sum + b * curve.controlPoints.At(static_cast<int>(i)).FromHomogeneous();
            total += b;
        }
        EXPECT_NEAR(total, 1.0, 1e-12);
        EXPECT_NEAR(sum.x, point.x, 1e-12);
        EXPECT_NEAR(sum.y, point.y, 1e-12);
        if (curve.kind == CurveKind::Roeschel) {
            // The windows' points at t, blended by their weights, give the point.
            const json& pieces = doc.at("pieces");
            // One piece for each of the three windows that act at t, matching the size of the
            // first level.
            ASSERT_EQ(pieces.size(), 3u);
            Vector2 blended;
            for (const json& p : pieces)
                blended = blended + p.at("blend").get<double>() * Point(p.at("point"));
            EXPECT_NEAR(blended.x, point.x, 1e-12);
            EXPECT_NEAR(blended.y, point.y, 1e-12);
        } else {
            EXPECT_FALSE(doc.contains("pieces"));
        }
    }
}

TEST_F(AnalysisCommands, ConstructOfATaylorCurveListsItsSums) {
    PointList2 items(3, RgbColor(Black), 0.05);
    // The items are derivatives, so item k enters the sum as items[k] * t^k / k!.
    items.points = {{1, 0}, {0, 1}, {-1, 0}};  // cos, sin about t0 = 0 to second order
    const Curve taylor(0.0, items, CurveSettings{.kind = CurveKind::Taylor});
    const std::string path = Drawing("t.lom", {taylor});
    const json doc = ToolJson({"construct", path, "--curve", "0", "--t", "0.5"});
    EXPECT_FALSE(doc.contains("weights"));
    // A single expansion point makes a single piece, whose values are the partial sums, one for
    // each item.
    ASSERT_EQ(doc.at("pieces").size(), 1u);
    const json& values = doc["pieces"][0].at("values");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(Point(values[0]), Vector2(1, 0));
    EXPECT_EQ(Point(values[1]), Vector2(1, 0.5));
    // The last term at t = 0.5 is (-1, 0) * 0.25 / 2 = (-0.125, 0). All values here are exact in
    // binary, hence the equality.
    EXPECT_EQ(Point(values[2]), Vector2(0.875, 0.5));
    EXPECT_EQ(Point(doc.at("point")), Vector2(0.875, 0.5));
}

TEST_F(AnalysisCommands, ConvertReplacesCurvesByTheirBezierPieces) {
    const std::vector<Curve> curves = {
        Controlled({{0, 0}, {1, 2}, {3, -1, 2}, {4, 1}, {6, 0}, {7, 2}}, CurveKind::BSpline, 4,
                   CurveShape::Closed),
        Controlled({{0, 0}, {1, 2}, {3, 1}}, CurveKind::Interpolation),
        Controlled({{0, 0}, {1, 2}, {3, 1}, {4, -1}, {6, 0}}, CurveKind::Roeschel, 2),
    };
    const std::string path = Drawing("d.lom", curves);
    const std::string out = File("out.lom");
    Run r = Tool({"convert", path, out, "--to", "bezier"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    DrawingReadResult read = ReadDrawingFile(out);
    ASSERT_TRUE(read.ok) << read.error;
    // A closed B-spline of 6 points has 6 unit spans; the parabola is one piece.
    const Curve& bspline = curves[0];
    const int spans = static_cast<int>(std::lround(bspline.tEnd - bspline.tStart));
    ASSERT_EQ(spans, 6);
    // Six pieces of the B-spline, one of the parabola and at least one of the Roeschel curve, in
    // the order of the source curves.
    ASSERT_GE(read.curves.size(), 8u);
    for (int i = 0; i < spans; ++i) {
        const Curve& piece = read.curves[static_cast<std::size_t>(i)];
        EXPECT_EQ(piece.kind, CurveKind::Bezier);
        EXPECT_EQ(piece.controlPoints.count, 4);
        for (const double s : {0.0, 0.3, 1.0}) {
            // Piece i runs over 0 to 1 for the i-th unit span: s = 0.3 in piece 2 is tStart + 2.3
            // on the B-spline.
            const Vector2 a = piece.PointAt(s), b = bspline.PointAt(bspline.tStart + i + s);
            EXPECT_NEAR(a.x, b.x, 1e-12);
            EXPECT_NEAR(a.y, b.y, 1e-12);
        }
    }
    const Curve& parabola = read.curves[6];
    for (const double s : {0.0, 0.4, 1.0}) {
        // The source starts at t = 0 and the piece covers its whole range, so s only has to be
        // scaled by tEnd.
        const Vector2 a = parabola.PointAt(s), b = curves[1].PointAt(s * curves[1].tEnd);
        EXPECT_NEAR(a.x, b.x, 1e-12);
        EXPECT_NEAR(a.y, b.y, 1e-12);
    }

    // --curve: only that curve is replaced, the others stay as they were.
    r = Tool({"convert", path, out, "--to=bezier", "--curve", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    read = ReadDrawingFile(out);
    // The parabola becomes one piece, so the count stays 3 and the neighbours keep their indices.
    ASSERT_EQ(read.curves.size(), 3u);
    EXPECT_EQ(SerializeDrawing({read.curves[0]}), SerializeDrawing({curves[0]}));
    EXPECT_EQ(read.curves[1].kind, CurveKind::Bezier);
    EXPECT_EQ(SerializeDrawing({read.curves[2]}), SerializeDrawing({curves[2]}));
}

// Curves left alone keep their records byte for byte, also an order the model clips (4 for
// three points); the pieces of a curve with few samples keep their share of its segments.
TEST_F(AnalysisCommands, ConvertOfOneCurveLeavesTheOthersRecords) {
    DrawingRecord bezier;
    bezier.kind = static_cast<std::int32_t>(CurveKind::Bezier);
    bezier.order = 4;
    bezier.controlPoints = {{1, 0, 0}, {1, 1, 2}, {1, 3, 1}};
    DrawingRecord interpolation = bezier;
    interpolation.kind = static_cast<std::int32_t>(CurveKind::Interpolation);
    // More than the three control points can use; the value has to reach the output as it is.
    interpolation.order = 9;
    DrawingRecord closed;
    closed.kind = static_cast<std::int32_t>(CurveKind::BSpline);
    closed.order = 3;
    closed.shape = static_cast<std::int32_t>(CurveShape::Closed);
    closed.sampleCount = 7;
    closed.controlPoints = {{1, 0, 0}, {1, 2, 0}, {1, 2, 2}, {1, 0, 2}};
    // The curve to convert lies in the middle, so an untouched record is checked both before and
    // after the inserted pieces.
    const std::vector<std::uint8_t> input = SerializeRecords({bezier, closed, interpolation});
    const std::string path = File("stored.lom");
    // The serialized records are written directly, because going through Curve would clip the
    // stored orders. The temporary stream is closed at the end of this statement, before the tool
    // opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()),
               static_cast<std::streamsize>(input.size()));
    const std::string out = File("converted.lom");
    const Run r = Tool({"convert", path, out, "--to", "bezier", "--curve", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Result<std::vector<std::uint8_t>> written = ReadBoundedFile(out, kDrawingFileLimit);
    ASSERT_TRUE(written.ok);
    // Read back as records, not as curves, for the same reason: clipping on reading would hide a
    // changed order.
    const DrawingRecordsResult records = ParseDrawingRecords(written.value);
    ASSERT_TRUE(records.ok) << records.error;
    // A closed quadratic B-spline of 4 points: 4 pieces.
    ASSERT_EQ(records.value.size(), 6u);
    EXPECT_EQ(SerializeRecords({records.value.front()}), SerializeRecords({bezier}));
    EXPECT_EQ(SerializeRecords({records.value.back()}), SerializeRecords({interpolation}));
    // 6 segments over 4 equal spans: 2 segments, 3 samples a piece, not a straight line.
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(records.value[i].sampleCount, 3) << i;
}

TEST_F(AnalysisCommands, ConvertRefusesWhatTheDrawingLimitsForbidAndWritesNothing) {
    // 199 curves of 100000 samples and a B-spline of 50004 points drawn with 2 samples: the
    // pieces get at least 2 samples each, and the drawing would pass the 20000000 samples a
    // drawing may have.
    std::vector<Curve> curves;
    // These take 199 * 100000 = 19900000 samples, which leaves 100000. At order 4 the 50004 points
    // below make 50001 pieces, and 2 samples each come to 100002.
    for (int i = 0; i < 199; ++i) {
        curves.push_back(
            Controlled({{0, 0}, {1, 1}}, CurveKind::Bezier, 4, CurveShape::BeginToEnd, 100000));
    }
    PointList3 many(50004, RgbColor(Black), 0.05);
    for (int i = 0; i < many.count; ++i) many.At(i) = Vector3(1, i * 1e-3, (i % 7) * 1e-3);
    // With just 2 samples for this curve the input adds up to 19900002 and is itself a valid
    // drawing; it is the conversion that goes over the limit.
    curves.emplace_back(many, CurveSettings{.kind = CurveKind::BSpline, .sampleCount = 2});
    const std::string path = Drawing("big.lom", curves);
    const std::string out = File("out.lom");
    Run r = Tool({"convert", path, out, "--to", "bezier"});
    EXPECT_EQ(r.exitCode, 1);
    // rfind from position 0 tests that the message starts with this text; the total itself is left
    // out of the comparison.
    EXPECT_EQ(r.err.rfind("lomtool: cannot convert \"" + path +
                              "\": the sample counts of the curves add up to ",
                          0),
              0u)
        << r.err;
    EXPECT_NE(r.err.find("more than the 20000000 a drawing may have\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(out));
    // An existing output stays as it was.
    const std::string small = Drawing("small.lom", Joined());
    // Puts a known drawing where the refused conversion would write, so its bytes can be compared
    // afterwards.
    ASSERT_TRUE(WriteDrawingFile(out, Joined()).ok);
    const std::string before = Read(out);
    EXPECT_EQ(Tool({"convert", path, out, "--to", "bezier"}).exitCode, 1);
    EXPECT_EQ(Read(out), before);
    // Converting only a small curve keeps within the limits.
    r = Tool({"convert", path, out, "--to", "bezier", "--curve", "0"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(Read(out), before);
}

// A NURBS curve: inserted knots come out again, the removal's distance on standard output,
// the step of one insertion as JSON, and every kind to NURBS.
TEST_F(AnalysisCommands, KnotsGoInAndOutOfNurbsCurves) {
    const std::vector<Curve> curves = {
        Controlled({{0, 0}, {1, 2}, {3, -1, 2}, {4, 1}, {6, 0}}, CurveKind::BSpline, 3),
        Controlled({{0, 0}, {1, 2}, {3, 1}}, CurveKind::Bezier),
    };
    const std::string path = Drawing("k.lom", curves);
    const std::string nurbs = File("nurbs.lom");
    Run r = Tool({"convert", path, nurbs, "--to", "nurbs"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    DrawingReadResult read = ReadDrawingFile(nurbs);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.curves.size(), 2u);
    EXPECT_EQ(read.curves[0].kind, CurveKind::Nurbs);
    // A B-spline already has a knot vector, and the conversion must take it over unchanged. A
    // Bezier curve of three points gets the one with a triple knot at each end of 0 to 1.
    EXPECT_EQ(read.curves[0].knotVector.data, curves[0].Knots().data);
    EXPECT_EQ(read.curves[1].knotVector.data, (std::vector<double>{0, 0, 0, 1, 1, 1}));

    const std::string more = File("more.lom");
    // The knot goes in twice, so the 5 + 3 = 8 knots of curve 0 become 10.
    r = Tool({"convert", nurbs, more, "--insert-knot", "1.5", "--times", "2", "--curve", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    read = ReadDrawingFile(more);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.curves[0].knotVector.count, curves[0].Knots().count + 2);
    EXPECT_EQ(read.curves[1].knotVector.count, 6);  // only curve 0

    const std::string back = File("back.lom");
    // Removal without a count takes out both copies: the knots must equal the original ones again.
    r = Tool({"convert", more, back, "--remove-knot", "1.5", "--curve", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.out.rfind("distance ", 0), 0u) << r.out;
    // Nine characters skip the word and its space. Knots that were merely inserted do not shape
    // the curve, so the distance is rounding error.
    EXPECT_LT(std::stod(r.out.substr(9)), 1e-12);
    read = ReadDrawingFile(back);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.curves[0].knotVector.data, curves[0].Knots().data);

    // 2 is one of the curve's own knots, where two different pieces meet, so removing it changes
    // the shape by more than the tolerance allows.
    r = Tool({"convert", nurbs, back, "--remove-knot", "2", "--tolerance", "1e-6", "--curve", "0"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("lomtool: curve 0: removing the knot 2 would move the curve by ", 0), 0u)
        << r.err;

    r = Tool({"construct", nurbs, "--curve", "0", "--insert-knot", "1.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json step = json::parse(r.out);
    // The knots are 0 0 0 1 2 3 3 3, and 1.5 lies between those with indices 3 and 4. It is not a
    // knot of this file, hence multiplicity 0.
    EXPECT_EQ(step["span"], 3);
    EXPECT_EQ(step["multiplicity"], 0);
    EXPECT_EQ(step["oldPoints"].size(), 5u);
    EXPECT_EQ(step["newPoints"].size(), 6u);
    EXPECT_EQ(step["newWeights"].size(), 6u);
    // An insertion blends degree minus multiplicity new points, here 2 - 0, and each of them has
    // its ratio.
    EXPECT_EQ(step["ratios"].size(), 2u);
    EXPECT_EQ(step["newKnots"].size(), step["oldKnots"].size() + 1);
    EXPECT_EQ(step["oldWeights"][2], 2.0);
}

TEST_F(AnalysisCommands, MistakesAreOneLineErrors) {
    const std::string path = Drawing("e.lom", Joined());
    DoubleArray nodes(2);
    // Two nodes 5e-8 apart can be stored in a drawing but are refused when the Bezier form is
    // asked for.
    nodes.data = {0, 5e-8};
    IntArray sizes(2);
    sizes.data = {1, 1};
    PointList2 items(2, RgbColor(Black), 0.05);
    items.points = {{0, 0}, {1, 1}};
    const std::string close = Drawing(
        "close.lom", {Curve(items, nodes, sizes, CurveSettings{.kind = CurveKind::Hermite})});
    // Shared by all the convert cases; the check after the loop shows that none of them created
    // it.
    const std::string out = File("never.lom");
    const std::string q = "\"";
    // Messages are given without the program's name and the line end. The ranges in them come from
    // the drawing: four curves allow 0 to 3, and curve 0 runs from 0 to 1.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"analyze", path, "--curve", "4"},
         "--curve must be a whole number from 0 to 3, not \"4\""},
        // Two at least: tStart and tEnd.
        {{"analyze", path, "--samples", "1"},
         "--samples must be a whole number from 2 to 100000, not \"1\""},
        {{"analyze", path, "--samples", "1.5"},
         "--samples must be a whole number from 2 to 100000, not \"1.5\""},
        {{"analyze", path, "--samples"}, "--samples needs a value"},
        {{"analyze", path, "--curve", "1", "--curve", "2"}, "--curve is given twice"},
        {{"analyze", path, "--comb"}, "unknown option \"--comb\""},
        {{"analyze", path, path}, "usage: lomtool analyze FILE.lom [--curve N] [--samples N]"},
        {{"construct", path, "--curve", "0"},
         "usage: lomtool construct FILE.lom --curve N (--t T | --insert-knot T)"},
        {{"construct", path, "--curve", "0", "--insert-knot", "0.5"},
         "curve 0: the curve is not a NURBS curve"},
        {{"construct", path, "--curve", "0", "--t", "1.5"},
         "--t must be a number from 0 to 1 (the range of curve 0), not \"1.5\""},
        {{"construct", path, "--curve", "0", "--t", "nan"},
         "--t must be a number from 0 to 1 (the range of curve 0), not \"nan\""},
        {{"convert", path, out},
         "usage: lomtool convert FILE.lom OUT.lom (--to bezier|nurbs | --insert-knot T [--times "
         "R] | --remove-knot T [--tolerance D] | --refine | --simplify [--tolerance D]) [--curve "
         "N]"},
        {{"convert", path, out, "--to", "bspline"}, "--to knows bezier and nurbs, not \"bspline\""},
        {{"convert", path, out, "--insert-knot", "0.5"}, q + path + q + " has no NURBS curve"},
        {{"convert", path, out, "--insert-knot", "x"}, "--insert-knot must be a number, not \"x\""},
        {{"convert", path, out, "--to", "nurbs", "--tolerance", "1"},
         "--tolerance goes with --remove-knot or --simplify"},
        {{"convert", close, out, "--to", "bezier"},
         "curve 0: the nodes 0 and 1 are too close for a Bezier form"},
        {{"convert", File("missing.lom"), out, "--to", "bezier"},
         "cannot open " + q + File("missing.lom") + q + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        const Run r = Tool(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        // The whole of standard error is compared, so a second line or a usage text after the
        // message would fail the case.
        EXPECT_EQ(r.err, "lomtool: " + c.message + "\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(AnalysisCommands, ExportWithCombsDrawsTheLibrarysCombs) {
    const std::vector<Curve> curves = Joined();
    const std::string path = Drawing("f.lom", curves);
    ASSERT_EQ(Tool({"export", path, File("plain.svg")}).exitCode, 0);
    const Run r = Tool({"export", path, File("comb.svg"), "--comb"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    DisplayList list;
    // The expected picture is built in process with the library's own drawing functions, so this
    // tests what the tool passes to them and not how the picture looks.
    AddDrawing(list, curves);
    // lomtool writes the curves that have pieces of degree 3 or less as path segments.
    EXPECT_EQ(Read(File("plain.svg")), SvgDocument(list, SvgWindow(), curves));
    // Added to the same list after the plain picture has been compared: combs follow the whole
    // drawing, in the order of the curves.
    for (const Curve& c : curves) AddComb(list, c);
    EXPECT_EQ(Read(File("comb.svg")), SvgDocument(list, SvgWindow(), curves));
    // Guards against combs that add nothing, in which case both comparisons above would hold
    // without the option having any effect.
    EXPECT_NE(Read(File("comb.svg")), Read(File("plain.svg")));
}

}  // namespace
}  // namespace lom
