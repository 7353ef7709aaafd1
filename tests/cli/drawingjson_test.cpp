// The dump/build JSON form of drawings: exact round trips and clear errors.
#include "drawingjson/drawingjson.h"

#include <gtest/gtest.h>

#include <limits>

#include "drawingjson/json.h"
#include "geometry/sampling.h"
#include "recordbytes.h"
#include "support/settingsprint.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

using test::RecordBytes;

// Records of every kind, with values the curve model would change (order 9 on two points,
// a showPolygon byte of 2, odd shapes) and doubles that are hard to print.
std::vector<std::uint8_t> AwkwardFile() {
    RecordBytes b;
    // Two points of three doubles each. Negative zero loses its sign if printed as 0, 5e-324 is
    // the smallest positive double, and 1/3 needs 17 significant digits to come back unchanged.
    b.Header(1, Bezier, 9, 5, 3, 2).F64(0.1).F64(-0.0).F64(1e-300).F64(3).F64(5e-324).F64(1.0 / 3);
    // Last index 0 means a single point, the shortest list a record can hold.
    b.Header(0, Interpolation).F64(1).F64(1e300).F64(-123456.789);
    // The first double is t0, followed by three x, y pairs for last index 2. The sample count 2 is
    // the smallest the reader accepts.
    b.Header(2, Taylor, -1, 2, 1, 0, 2).F64(0.3).F64(0).F64(0).F64(1).F64(0).F64(0).F64(2);
    // The integer 1 is the last group index, so there are two groups. Three x, y pairs follow,
    // then one node per group, -0.5 and 0.5.
    b.Header(2, Hermite).I32(1).F64(0).F64(0).F64(1).F64(0).F64(1).F64(1).F64(-0.5).F64(0.5);
    // The group sizes 2 and 1 add up to the three pairs above.
    b.I32(2).I32(1);
    // Three groups this time, sized 2, 1 and 2 for the five pairs. This kind stores no nodes, so
    // the sizes follow the points directly.
    b.Header(4, HermiteRoeschel, 1, 2, 7).I32(2);
    b.F64(0).F64(0).F64(1).F64(0).F64(2).F64(2).F64(4).F64(0).F64(0).F64(-1);
    b.I32(2).I32(1).I32(2);
    // The sample count 100000 is the largest the reader accepts, the other end of the range from
    // the Taylor record.
    b.Header(1, BSpline, 2, 2, 0, 0, 100000).F64(2).F64(2).F64(2).F64(1).F64(1).F64(1);
    b.Header(1, Roeschel, 2, 0, 2).F64(1).F64(0).F64(0).F64(1).F64(1).F64(1);
    b.Header(1, Nurbs, 2, 7).F64(0.5).F64(0).F64(0.1).F64(3).F64(3).F64(3);
    // Last knot index 3 gives four knots, which is two points plus order 2, as the reader demands.
    // They rise from negative zero to 1e300.
    b.I32(3).F64(-0.0).F64(0.1).F64(1.0 / 3).F64(1e300);
    return b.bytes;
}

TEST(DrawingJson, DumpBuildsBackToTheSameBytes) {
    const std::vector<std::uint8_t> file = AwkwardFile();
    const DrawingRecordsResult records = ParseDrawingRecords(file);
    ASSERT_TRUE(records.ok) << records.error;
    // One record for each of the eight kinds.
    ASSERT_EQ(records.value.size(), 8u);
    const std::string dumped = DumpRecordsJson(records.value);
    const RecordsFromJsonResult built = RecordsFromJson(dumped);
    ASSERT_TRUE(built.ok) << built.error << "\n" << dumped;
    // Comparing bytes is stricter than comparing values: -0.0 equals 0.0 as a double but differs
    // in its sign bit.
    EXPECT_EQ(SerializeRecords(built.value), file);
    // The dump uses the file's own names.
    for (const char* name :
         {"\"lastIndex\"", "\"order\"", "\"kind\"", "\"shape\"", "\"parametrization\"",
          "\"showPolygon\"", "\"sampleCount\"", "\"color\"", "\"lineWidth\"", "\"t0\"",
          "\"lastGroupIndex\"", "\"groupPoints\"", "\"nodes\"", "\"groupSizes\"",
          "\"controlPoints\"", "\"knots\""}) {
        EXPECT_NE(dumped.find(name), std::string::npos) << name;
    }
    // An empty drawing still has its curves member, since a document without it is refused.
    EXPECT_EQ(DumpRecordsJson({}), "{\n  \"curves\": []\n}\n");
    const RecordsFromJsonResult empty = RecordsFromJson(DumpRecordsJson({}));
    ASSERT_TRUE(empty.ok) << empty.error;
    EXPECT_TRUE(empty.value.empty());
}

TEST(DrawingJson, LeftOutSettingsTakeTheNewCurveDefaults) {
    const RecordsFromJsonResult built =
        RecordsFromJson(R"({"curves": [{"kind": 2, "controlPoints": [[1, 0, 0], [1, 1, 1]]}]})");
    ASSERT_TRUE(built.ok) << built.error;
    ASSERT_EQ(built.value.size(), 1u);
    const DrawingRecord& r = built.value[0];
    // The order stays 4 although there are only two points; a record keeps the value as given, and
    // clipping is left to the curve model.
    EXPECT_EQ(r.order, 4);
    EXPECT_EQ(r.Settings().shape, BeginToEnd);
    EXPECT_EQ(r.Settings().parametrization, Uniform);
    EXPECT_EQ(r.showPolygon, 1);
    EXPECT_EQ(r.sampleCount, 401);
    EXPECT_EQ(r.color, RgbColor(Black));
    EXPECT_EQ(r.lineWidth, 0.05);
    // The point list has a line width of its own, half the curve's default, so the two must not be
    // filled from one value.
    EXPECT_EQ(r.pointListLineWidth, 0.025);
    EXPECT_EQ(r.controlPoints[1], Vector3(1, 1, 1));

    // A NURBS curve without knots: clamped and uniform over [0, 1].
    const RecordsFromJsonResult nurbs = RecordsFromJson(
        R"({"curves": [{"kind": 8, "order": 3, "controlPoints": [[1, 0, 0], [1, 1, 1], [1, 2, 0], [1, 3, 1]]}]})");
    ASSERT_TRUE(nurbs.ok) << nurbs.error;
    // Four points of order 3 need 4 + 3 = 7 knots: three zeros and three ones clamp the ends,
    // which leaves one inner knot at 0.5.
    EXPECT_EQ(nurbs.value[0].knots, (std::vector<double>{0, 0, 0, 0.5, 1, 1, 1}));
}

TEST(DrawingJson, MistakesAreReportedWithTheirPlace) {
    struct Case {
        const char* text;
        std::string error;
    };
    // Lines and columns count from 1. An unknown member is reported at its value: in {"curve": []}
    // the bracket is the 11th character. A missing member is reported at the opening brace of its
    // curve, column 13 in these texts. Mistakes found only when the finished records are read back
    // have no text position, so they name the record and its byte offset instead.
    const Case cases[] = {
        {R"([])", "line 1, column 1: the document: expected an object with a member \"curves\""},
        {R"({"curve": []})",
         "line 1, column 11: the document: \"curve\" is not a member of a drawing"},
        {R"({"curves": {}})", "line 1, column 12: the document: expected an array \"curves\""},
        {R"({"curves": [{"controlPoints": []}]})",
         "line 1, column 13: curves[0]: the member \"kind\" is missing"},
        {R"({"curves": [{"kind": 9}]})", "line 1, column 22: curves[0].kind: kinds are 1 to 8"},
        {R"({"curves": [{"kind": 1, "colour": [0, 0, 0]}]})",
         "line 1, column 35: curves[0]: \"colour\" is not a member of a kind 1 curve"},
        {R"({"curves": [{"kind": 5, "nodes": [0]}]})",
         "line 1, column 34: curves[0]: \"nodes\" is not a member of a kind 5 curve"},
        {R"({"curves": [{"kind": 1, "order": 4.5, "controlPoints": [[1, 0, 0]]}]})",
         "line 1, column 34: curves[0].order: expected a 32-bit integer"},
        {R"({"curves": [{"kind": 1, "order": 2147483648, "controlPoints": [[1, 0, 0]]}]})",
         "line 1, column 34: curves[0].order: expected a 32-bit integer"},
        {R"({"curves": [{"kind": 1, "color": [0, 256, 0], "controlPoints": [[1, 0, 0]]}]})",
         "line 1, column 38: curves[0].color[1]: expected an integer from 0 to 255"},
        {R"({"curves": [{"kind": 1, "color": "red", "controlPoints": [[1, 0, 0]]}]})",
         "line 1, column 34: curves[0].color: expected [red, green, blue]"},
        {R"({"curves": [{"kind": 1, "lineWidth": 1e999, "controlPoints": [[1, 0, 0]]}]})",
         "line 1, column 38: curves[0].lineWidth: expected a finite number"},
        {R"({"curves": [{"kind": 1}]})",
         "line 1, column 13: curves[0]: the member \"controlPoints\" is missing"},
        {R"({"curves": [{"kind": 1, "controlPoints": []}]})",
         "line 1, column 42: curves[0].controlPoints: a curve needs at least one point"},
        {R"({"curves": [{"kind": 1, "controlPoints": [[1, 0]]}]})",
         "line 1, column 43: curves[0].controlPoints[0]: expected [w, w*x, w*y]"},
        {R"({"curves": [{"kind": 6, "groupPoints": [[0, "a"]]}]})",
         "line 1, column 45: curves[0].groupPoints[0][1]: expected a finite number"},
        {R"({"curves": [{"kind": 1, "lastIndex": 1, "controlPoints": [[1, 0, 0]]}]})",
         "line 1, column 38: curves[0].lastIndex: 1 does not match the 1 entries given (it is "
         "the index of the last one)"},
        {R"({"curves": [{"kind": 5, "groupPoints": [[0, 0]]}]})",
         "line 1, column 13: curves[0]: the member \"t0\" is missing"},
        {R"({"curves": [{"kind": 6, "groupPoints": [[0, 0], [1, 1]], "groupSizes": [1, 1]}]})",
         "line 1, column 13: curves[0]: the member \"nodes\" is missing"},
        {R"({"curves": [{"kind": 6, "groupPoints": [[0, 0], [1, 1]], "nodes": [0], "groupSizes": [1, 1]}]})",
         "line 1, column 86: curves[0]: nodes and groupSizes must have one entry per group (1 and "
         "2)"},
        // What the reader refuses comes with the reader's message.
        {R"({"curves": [{"kind": 6, "groupPoints": [[0, 0], [1, 1]], "nodes": [2, 2], "groupSizes": [1, 1]}]})",
         "the drawing would not read back: record 0 at byte 0: nodes 0 and 1 are equal; the "
         "nodes of a Hermite curve must differ"},
        {R"({"curves": [{"kind": 8, "order": 1, "controlPoints": [[1, 0, 0], [1, 1, 1]]}]})",
         "the drawing would not read back: record 0 at byte 0: order 1 is outside 2 to 30 for a "
         "NURBS curve"},
        {R"({"curves": [{"kind": 8, "order": 2, "controlPoints": [[1, 0, 0], [1, 1, 1]], "knots": [0, 1, 2]}]})",
         "the drawing would not read back: record 0 at byte 0: last knot index 2 does not match 2 "
         "points of order 2 (it must be 3)"},
        {R"({"curves": [{"kind": 8, "knots": [0], "controlPoints": [[1, 0, 0]]}]})",
         "the drawing would not read back: record 0 at byte 0: last knot index 0 does not match 1 "
         "points of order 4 (it must be 4)"},
        {R"({"curves": [{"kind": 8, "knots": [0, "a"], "controlPoints": [[1, 0, 0]]}]})",
         "line 1, column 38: curves[0].knots[1]: expected a finite number"},
        {R"({"curves": [{"kind": 3, "knots": [0, 1], "controlPoints": [[1, 0, 0]]}]})",
         "line 1, column 34: curves[0]: \"knots\" is not a member of a kind 3 curve"},
        {R"({"curves": [{"kind": 2, "sampleCount": 1, "controlPoints": [[1, 0, 0]]}]})",
         "the drawing would not read back: record 0 at byte 0: sampleCount 1 is outside 2 to "
         "100000"},
        {R"({"curves": [{"kind": 1, "controlPoints": [[1, 0, 0]]}, {"kind": 7, "groupPoints": [[0, 0]], "groupSizes": [1]}]})",
         "the drawing would not read back: record 1 at byte 71: a Hermite Roeschel curve needs at "
         "least two groups, this one has 1"},
        {"{\"curves\": [\n  {\"kind\": 1,,}]}",
         "line 2, column 14: expected a member name in quotes"},
    };
    for (const Case& c : cases) {
        const RecordsFromJsonResult r = RecordsFromJson(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        // The whole message is compared, so a change of wording or position in the parser or the
        // reader has to be repeated in the table.
        EXPECT_EQ(r.error, c.error) << c.text;
        // Nothing is handed back on failure, not even the valid first curve when the second one is
        // refused.
        EXPECT_TRUE(r.value.empty()) << c.text;
    }
}

TEST(DrawingJson, SampleListsMarkersAndThePolylineOfEveryCurve) {
    PointList3 points(3, RgbColor(), 0.025);
    // Weights 2, 1 and 0.5 make the stored numbers differ from the plane positions, so a marker
    // written without dividing by its weight would be noticed.
    points.points = {{2, 2, 4}, {1, 3, 0}, {0.5, 2, 0.5}};
    std::vector<Curve> curves;
    curves.emplace_back(points,
                        CurveSettings{Bezier, 5, Uniform, 4, BeginToEnd, true, RgbColor(), 0.05});
    const std::string text = SampleJson(curves);
    const json::ParseResult parsed = json::Parse(text);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const json::Document& doc = parsed.value;
    const json::Json& curve = doc.Root().at("curves").at(0);
    EXPECT_EQ(doc.Integer(curve.at("kind")), 2);
    // Exact equality is intended here and below: the numbers must be printed with enough digits to
    // parse back to the same double.
    EXPECT_EQ(doc.Double(curve.at("tStart")), curves[0].tStart);
    EXPECT_EQ(doc.Double(curve.at("tEnd")), curves[0].tEnd);
    // Markers at the plane positions: (2/2, 4/2), (3, 0), (2/0.5, 0.5/0.5).
    const json::Json& markers = curve.at("controlPoints");
    // Asserted before markers[2] is read.
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(doc.Double(markers[0][0]), 1.0);
    EXPECT_EQ(doc.Double(markers[0][1]), 2.0);
    EXPECT_EQ(doc.Double(markers[2][0]), 4.0);
    EXPECT_EQ(doc.Double(markers[2][1]), 1.0);
    // The samples are those of the shared sampling routine, to the last bit.
    std::vector<Vector2> expected;
    // The expected points come from calling the routine directly on the same curve, so the test
    // checks what is written, not the curve mathematics.
    SampleCurve(curves[0], expected);
    const json::Json& samples = curve.at("samples");
    ASSERT_EQ(samples.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(doc.Double(samples[i][0]), expected[i].x) << i;
        EXPECT_EQ(doc.Double(samples[i][1]), expected[i].y) << i;
    }
}

// A stream that notes the largest piece handed to it and can fail after some bytes.
class PieceCounter : public std::streambuf {
  public:
    // The limit is a count of characters; the largest size_t makes a stream that in practice never
    // fails.
    explicit PieceCounter(std::size_t failAfter) : failAfter_(failAfter) {}
    std::size_t total = 0;
    std::size_t largest = 0;

  protected:
    // Only the length is used; the text is dropped. The limit is tested before the piece is added,
    // so the piece that crosses it is still accepted whole and the next one is refused. Returning
    // fewer characters than asked makes the ostream set its bad state.
    std::streamsize xsputn(const char*, std::streamsize n) override {
        if (total >= failAfter_) return 0;
        total += static_cast<std::size_t>(n);
        largest = std::max(largest, static_cast<std::size_t>(n));
        return n;
    }
    // No put area is set up, so single characters arrive here. They count as pieces of length 1,
    // and the null pointer is harmless because xsputn does not read it. End-of-file reports a
    // refusal.
    int_type overflow(int_type c) override {
        return xsputn(nullptr, 1) == 1 ? c : traits_type::eof();
    }

  private:
    std::size_t failAfter_;
};

TEST(DrawingJson, SampleStreamsItsOutputAndStopsWhenTheStreamFails) {
    PointList3 points(4, RgbColor(), 0.025);
    points.points = {{1, 0, 0}, {1, 1, 2}, {1, 3, 2}, {1, 4, 0}};
    std::vector<Curve> curves;
    for (int i = 0; i < 4; ++i) {
        // Four curves at the largest sample count make the text big enough to tell streaming from
        // building it all in memory.
        curves.emplace_back(points, CurveSettings{Bezier, kMaxSampleCount, Uniform, 4, BeginToEnd,
                                                  true, RgbColor(), 0.05});
    }
    PieceCounter whole(std::numeric_limits<std::size_t>::max());
    std::ostream out(&whole);
    EXPECT_TRUE(WriteSampleJson(out, curves));
    // Streaming must produce as many characters as the version that returns a string.
    EXPECT_EQ(whole.total, SampleJson(curves).size());
    EXPECT_GT(whole.total, 8'000'000u);
    EXPECT_LT(whole.largest, 256u * 1024);  // never the whole text at once

    // Since a crossing piece is taken whole, the total can pass 100,000. With pieces below
    // 262,144, as checked above, it stays under 362,144 and so within the bound of 400,000.
    PieceCounter failing(100'000);
    std::ostream broken(&failing);
    // The return value is how a caller learns that the output is incomplete.
    EXPECT_FALSE(WriteSampleJson(broken, curves));
    EXPECT_LT(failing.total, 400'000u);  // stopped soon after the failure
}

}  // namespace
}  // namespace lom
