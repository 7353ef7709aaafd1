// The drawing file's byte layout, its reader's checks and the round trip through the
// curve model.
#include "io/drawingfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "recordbytes.h"
#include "support/settingsprint.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

using test::DoubleAt;
using test::Int32At;
using test::RecordBytes;

// The reader refuses both NaN and infinity in its double fields. The rejection cases place these
// values in one field at a time, so that the expected message can name that field.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Valid records of every kind whose settings the model keeps as they are, so that they
// read and write back unchanged.
std::vector<std::uint8_t> InterpolationRecord() {
    // Four control points, each stored as weight, w*x, w*y, so the second one (2, 2, 4) is the
    // point (1, 2) with weight 2. The size is 47 header bytes plus 4 * 24, which makes 143. Later
    // tests rely on that number as the start of record 1, so adding a point here shifts their
    // offsets and messages.
    RecordBytes b;
    b.Header(3, Interpolation, 4, 1, 1);
    b.F64(1).F64(0).F64(0).F64(2).F64(2).F64(4).F64(1).F64(2).F64(0).F64(0.5).F64(1.5).F64(1);
    return b.bytes;
}
std::vector<std::uint8_t> ControlPointRecord(CurveKind kind, std::int32_t order,
                                             std::int32_t shape) {
    // Five points of weight 1 on a zigzag: x runs from 0 to 4 and y alternates between 0 and 2.
    // With five points an order up to 5 stays within the point count. A higher one would be
    // changed by the model, and the record would no longer write back unchanged.
    RecordBytes b;
    b.Header(4, kind, order, shape, 0);
    for (int i = 0; i < 5; ++i) b.F64(1).F64(i).F64(i % 2 ? 2.0 : 0.0);
    return b.bytes;
}
std::vector<std::uint8_t> TaylorRecord() {
    RecordBytes b;
    // The header arguments after the kind are order 3, shape 2, parametrization 1, showPolygon 0
    // and 51 samples. The payload is t0 = 0.5 followed by three plain x, y pairs without weights,
    // as lastIndex 2 announces.
    b.Header(2, Taylor, 3, 2, 1, 0, 51);
    b.F64(0.5).F64(0).F64(0).F64(1).F64(0).F64(0).F64(2);
    return b.bytes;
}
std::vector<std::uint8_t> HermiteRecord() {
    RecordBytes b;
    // The order 7 exceeds the three points and still has to survive reading, because the model
    // leaves this field alone for a Hermite curve. After the header come lastGroupIndex 1, three
    // points, the nodes 0 and 1, and the group sizes 2 and 1, which must add up to the three
    // points.
    b.Header(2, Hermite, 7, 0, 2);
    b.I32(1);
    b.F64(0).F64(0).F64(1).F64(0).F64(1).F64(1);
    b.F64(0).F64(1);
    b.I32(2).I32(1);
    return b.bytes;
}
std::vector<std::uint8_t> HermiteRoeschelRecord() {
    RecordBytes b;
    // This kind stores no nodes: the group sizes follow the points directly. lastGroupIndex 2
    // means three groups, and their sizes 2 + 1 + 2 account for the five points that lastIndex 4
    // announces.
    b.Header(4, HermiteRoeschel, 2, 0, 1);
    b.I32(2);
    b.F64(0).F64(0).F64(1).F64(0).F64(2).F64(2).F64(4).F64(0).F64(0).F64(-1);
    b.I32(2).I32(1).I32(2);
    return b.bytes;
}

// Records follow each other without padding or a separator, so a file is just its records joined
// and an empty list gives an empty file.
std::vector<std::uint8_t> Concat(const std::vector<std::vector<std::uint8_t>>& parts) {
    RecordBytes b;
    for (const auto& p : parts) b.Append(p);
    return b.bytes;
}

PointList3 UnitPoints(std::vector<Vector2> ps, RgbColor color = RgbColor(Blue)) {
    // The width 0.3 given here is not what ends up in the file: the layout test expects 0.025 for
    // a curve built from such a list.
    PointList3 list(static_cast<int>(ps.size()), color, 0.3);
    for (std::size_t i = 0; i < ps.size(); ++i) list.points[i] = ps[i].ToHomogeneous();
    return list;
}

PointList2 Groups(std::vector<Vector2> ps) {
    PointList2 list(static_cast<int>(ps.size()), RgbColor(Green), 0.02);
    list.points = ps;
    return list;
}

IntArray Sizes(std::vector<std::int32_t> s) {
    IntArray a(static_cast<int>(s.size()));
    a.data = s;
    return a;
}

// One curve of each kind, built the ways the editor and the reader build them.
std::vector<Curve> OneCurveOfEachKind() {
    // The order matters, because the size test picks the Taylor, Hermite and Hermite Roeschel
    // curves by the indices 4, 5 and 6. Append new curves at the end.
    std::vector<Curve> curves;
    PointList3 weighted = UnitPoints({{0, 0}, {1, 2}, {3, 2}, {4, 0}});
    // Scaling the whole homogeneous vector changes the weight but not the place: (1, 1, 2) becomes
    // (2.5, 2.5, 5), which is still the point (1, 2). Scaling only the first component would move
    // the point.
    weighted.points[1] = 2.5 * weighted.points[1];
    curves.emplace_back(weighted, CurveSettings{Interpolation, 401, Chordal, 4, BeginToEnd, true,
                                                RgbColor(Red), 0.05});
    curves.emplace_back(
        UnitPoints({{0, 0}, {1, 3}, {2, 0}}),
        CurveSettings{Bezier, 201, Uniform, 4, BeginToEnd, false, RgbColor(Black), 0.1});
    curves.emplace_back(
        UnitPoints({{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}}),
        CurveSettings{BSpline, 401, Uniform, 3, Closed, true, RgbColor(Grey), 0.05});
    curves.emplace_back(
        UnitPoints({{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}}),
        CurveSettings{Roeschel, 401, Centripetal, 3, Ordinary, true, RgbColor(Green), 0.05});
    curves.emplace_back(0.75, Groups({{0, 0}, {1, 0}, {0, 2}}),
                        CurveSettings{.kind = CurveKind::Taylor,
                                      .sampleCount = 101,
                                      .color = RgbColor(Blue),
                                      .lineWidth = 0.04});
    // Hermite needs one node per group and sizes that add up to the points: nodes 0 and 1 go with
    // sizes 2 and 1 for three points. The reader refuses equal nodes, so they must differ for the
    // round trip to succeed.
    DoubleArray nodes(2);
    nodes.data = {0.0, 1.0};
    curves.emplace_back(Groups({{0, 0}, {1, 0}, {1, 1}}), nodes, Sizes({2, 1}),
                        CurveSettings{.kind = CurveKind::Hermite,
                                      .sampleCount = 301,
                                      .showPolygon = false,
                                      .color = RgbColor(Red),
                                      .lineWidth = 0.06});
    // Eight points split into five groups of 2, 1, 2, 1 and 2. The sizes must still add up to the
    // point count if points are added, otherwise the written file is rejected when read back.
    curves.emplace_back(Groups({{0, 0}, {1, 0}, {2, 2}, {4, 0}, {0, -1}, {6, 2}, {8, 0}, {1, 1}}),
                        Sizes({2, 1, 2, 1, 2}),
                        CurveSettings{.kind = CurveKind::HermiteRoeschel,
                                      .order = 2,
                                      .shape = Ordinary,
                                      .color = RgbColor(Black)});
    return curves;
}

TEST(DrawingFileLayout, InterpolationRecordWithFourPoints) {
    PointList3 points = UnitPoints({{0, 0}, {1, 2}, {3, 2}, {4, 0}}, RgbColor(Green));
    // Doubling the homogeneous vector turns (1, 3, 2) into (2, 6, 4). With weight 1 the stored w*x
    // could not be told from a plain x, so this point is the one that shows which form the file
    // uses.
    points.points[2] = 2.0 * points.points[2];
    std::vector<Curve> curves;
    curves.emplace_back(points, CurveSettings{Interpolation, 401, Chordal, 4, BeginToEnd, true,
                                              RgbColor(Red), 0.05});
    const std::vector<std::uint8_t> bytes = SerializeDrawing(curves);

    // 47 header bytes plus four control points of 24 bytes. The fields are packed without
    // alignment: the single showPolygon byte puts all later fields at offsets that are not
    // multiples of their size, so they must be read bytewise and not through a struct laid over
    // the buffer.
    ASSERT_EQ(bytes.size(), 143u);
    EXPECT_EQ(Int32At(bytes, 0), 3);     // lastIndex
    EXPECT_EQ(Int32At(bytes, 4), 4);     // order
    EXPECT_EQ(Int32At(bytes, 8), 1);     // kind
    EXPECT_EQ(Int32At(bytes, 12), 1);    // shape
    EXPECT_EQ(Int32At(bytes, 16), 1);    // parametrization
    EXPECT_EQ(bytes[20], 1);             // showPolygon is one byte ...
    EXPECT_EQ(Int32At(bytes, 21), 401);  // ... so the sample count starts at 21
    EXPECT_EQ(bytes[25], 255);
    EXPECT_EQ(bytes[26], 0);
    EXPECT_EQ(bytes[27], 0);
    EXPECT_EQ(DoubleAt(bytes, 28), 0.05);
    EXPECT_EQ(bytes[36], 0);
    EXPECT_EQ(bytes[37], 190);
    EXPECT_EQ(bytes[38], 0);
    EXPECT_EQ(DoubleAt(bytes, 39), 0.025);  // the model's width for control points
    // Control point 2 as weight, w*x, w*y.
    EXPECT_EQ(DoubleAt(bytes, 47 + 2 * 24), 2.0);
    EXPECT_EQ(DoubleAt(bytes, 47 + 2 * 24 + 8), 6.0);
    EXPECT_EQ(DoubleAt(bytes, 47 + 2 * 24 + 16), 4.0);
}

TEST(DrawingFileLayout, TaylorFileWithOnePointIs71Bytes) {
    RecordBytes b;
    b.Header(0, Taylor).F64(2.5).F64(1.0).F64(-1.0);
    // 47 header bytes, 8 for t0 and 16 for the one point. lastIndex is 0 here, the smallest value
    // the reader takes, since it is the point count minus one.
    ASSERT_EQ(b.bytes.size(), 71u);
    const DrawingReadResult read = ParseDrawing(b.bytes);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.curves.size(), 1u);
    const Curve& c = read.curves[0];
    EXPECT_EQ(c.kind, Taylor);
    EXPECT_EQ(c.lastIndex, 0);
    // The parameter interval reaches 1 to either side of t0, so t0 = 2.5 gives 1.5 to 3.5. The
    // file does not store the interval; it follows from t0.
    EXPECT_EQ(c.tStart, 1.5);
    EXPECT_EQ(c.tEnd, 3.5);
    EXPECT_EQ(c.groupPoints.color, RgbColor(40, 50, 60));
    EXPECT_EQ(SerializeDrawing(read.curves), b.bytes);
}

TEST(DrawingFileLayout, RecordSizesOfTheGroupKinds) {
    const std::vector<Curve> curves = OneCurveOfEachKind();
    // Taylor: 47 + 8 + 16 * 3; Hermite: 47 + 4 + 16 * 3 + 12 * 2; Hermite Roeschel:
    // 47 + 4 + 16 * 8 + 4 * 5.
    EXPECT_EQ(SerializeDrawing({curves[4]}).size(), 103u);
    EXPECT_EQ(SerializeDrawing({curves[5]}).size(), 123u);
    EXPECT_EQ(SerializeDrawing({curves[6]}).size(), 199u);
    const std::vector<std::uint8_t> taylor = SerializeDrawing({curves[4]});
    EXPECT_EQ(DoubleAt(taylor, 47), 0.75);              // t0 first
    // 55 is the header plus t0; two points of 16 bytes and one 8-byte x lead to the y of point 2.
    EXPECT_EQ(DoubleAt(taylor, 55 + 16 * 2 + 8), 2.0);  // then the points, x before y
    const std::vector<std::uint8_t> hermite = SerializeDrawing({curves[5]});
    EXPECT_EQ(Int32At(hermite, 47), 1);              // lastGroupIndex
    // 51 is the header plus lastGroupIndex, and 48 the three points. Node 0 comes first, so node 1
    // is 8 bytes further; the two nodes end at +16, where the 4-byte sizes begin.
    EXPECT_EQ(DoubleAt(hermite, 51 + 48 + 8), 1.0);  // node 1 after the points
    EXPECT_EQ(Int32At(hermite, 51 + 48 + 16), 2);    // then the sizes
    EXPECT_EQ(Int32At(hermite, 51 + 48 + 20), 1);
}

TEST(DrawingFileRead, EmptyFileIsAnEmptyDrawing) {
    const DrawingReadResult read = ParseDrawing({});
    EXPECT_TRUE(read.ok);
    EXPECT_TRUE(read.error.empty());
    EXPECT_TRUE(read.curves.empty());
}

TEST(DrawingFileRead, UpToThreeStrayBytesEndTheFile) {
    // A record starts with the 4-byte lastIndex, so one to three remaining bytes cannot hold even
    // that field and are ignored. From four bytes on, the reader takes them as a new record and a
    // cut becomes an error.
    for (std::size_t stray = 1; stray <= 3; ++stray) {
        std::vector<std::uint8_t> bytes = InterpolationRecord();
        bytes.insert(bytes.end(), stray, 0x7f);
        const DrawingReadResult read = ParseDrawing(bytes);
        ASSERT_TRUE(read.ok) << stray << ": " << read.error;
        EXPECT_EQ(read.curves.size(), 1u);
    }
}

TEST(DrawingFileRead, BuildsEachKindWithItsStoredSettings) {
    const std::vector<std::uint8_t> file =
        Concat({InterpolationRecord(), TaylorRecord(), HermiteRecord(), HermiteRoeschelRecord()});
    const DrawingReadResult read = ParseDrawing(file);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.curves.size(), 4u);

    const Curve& interpolation = read.curves[0];
    EXPECT_EQ(interpolation.kind, Interpolation);
    EXPECT_EQ(interpolation.lastIndex, 3);
    EXPECT_EQ(interpolation.parametrization, Chordal);
    // The stored vector is kept as it is, weight 2 included; the reader does not divide by the
    // weight. Dividing would give (1, 1, 2) and lose the weight for the next write.
    EXPECT_EQ(interpolation.controlPoints.At(1), Vector3(2, 2, 4));
    EXPECT_EQ(interpolation.color, RgbColor(10, 20, 30));
    EXPECT_EQ(interpolation.controlPoints.color, RgbColor(40, 50, 60));

    // Settings that the constructors of kinds 5 to 7 do not take still come from the file.
    const Curve& taylor = read.curves[1];
    EXPECT_EQ(taylor.kind, Taylor);
    EXPECT_FALSE(taylor.showPolygon);
    EXPECT_EQ(taylor.sampleCount, 51);
    EXPECT_EQ(taylor.order, 3);
    EXPECT_EQ(taylor.shape, Closed);
    EXPECT_EQ(taylor.parametrization, Chordal);
    EXPECT_EQ(taylor.Knots().At(0), 0.5);

    const Curve& hermite = read.curves[2];
    EXPECT_EQ(hermite.kind, Hermite);
    EXPECT_EQ(hermite.order, 7);
    EXPECT_EQ(hermite.shape, Ordinary);
    EXPECT_EQ(hermite.parametrization, Centripetal);
    EXPECT_EQ(hermite.lastGroupIndex, 1);
    EXPECT_EQ(hermite.nodes.data, (std::vector<double>{0, 1}));
    EXPECT_EQ(hermite.groupSizes.data, (std::vector<std::int32_t>{2, 1}));

    const Curve& roeschel = read.curves[3];
    EXPECT_EQ(roeschel.kind, HermiteRoeschel);
    EXPECT_EQ(roeschel.order, 2);
    EXPECT_EQ(roeschel.parametrization, Chordal);
    EXPECT_EQ(roeschel.groupSizes.data, (std::vector<std::int32_t>{2, 1, 2}));
    EXPECT_EQ(roeschel.groupPoints.At(4), Vector2(0, -1));
}

TEST(DrawingFileRead, AcceptsValuesTheModelCopesWith) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    RecordBytes orderTooLarge, oddShape, showByte, fewestSamples, mostSamples;
    // Each record differs from a plain one only in the value under test: order 9 for two points,
    // shape 7 with parametrization 5, showPolygon 2, and the sample counts 2 and 100000, which are
    // the two ends of the accepted range. The loop checks only that they are accepted, not what
    // the model makes of them.
    orderTooLarge.Header(1, BSpline, 9).F64(1).F64(0).F64(0).F64(1).F64(1).F64(1);
    oddShape.Header(1, Bezier, 4, 7, 5).F64(1).F64(0).F64(0).F64(1).F64(1).F64(1);
    showByte.Header(1, Bezier, 4, 1, 0, 2).F64(1).F64(0).F64(0).F64(1).F64(1).F64(1);
    fewestSamples.Header(1, Bezier, 2, 1, 0, 1, 2).F64(1).F64(0).F64(0).F64(1).F64(1).F64(1);
    mostSamples.Header(0, Taylor, 4, 1, 0, 1, 100000).F64(0).F64(1).F64(1);
    const std::vector<Case> cases = {
        {"order above the point count", orderTooLarge.bytes},
        {"shape and parametrization out of range", oddShape.bytes},
        {"showPolygon byte 2", showByte.bytes},
        {"two samples", fewestSamples.bytes},
        {"100000 samples", mostSamples.bytes},
    };
    for (const Case& c : cases) {
        const DrawingReadResult read = ParseDrawing(c.bytes);
        EXPECT_TRUE(read.ok) << c.name << ": " << read.error;
        EXPECT_EQ(read.curves.size(), 1u) << c.name;
    }
    const DrawingReadResult shown = ParseDrawing(showByte.bytes);
    ASSERT_TRUE(shown.ok);
    // A showPolygon byte other than 0 reads as true and is written as 1, so such a file does not
    // come back byte for byte through the curve model. The record layer, tested at the end, does
    // keep the 2.
    EXPECT_TRUE(shown.curves[0].showPolygon);
    EXPECT_EQ(SerializeDrawing(shown.curves)[20], 1);
}

struct Rejection {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // Compared for equality, so the wording, record number and byte offset are all part of what
    // the tests fix. A changed message in the reader needs the same change here.
    std::string message;  // the whole message
};

std::vector<Rejection> Rejections() {
    std::vector<Rejection> cases;
    auto add = [&](const char* name, RecordBytes b, std::string message) {
        cases.push_back({name, b.bytes, std::move(message)});
    };
    const std::vector<std::uint8_t> good = InterpolationRecord();
    {
        RecordBytes b;
        // The bad record follows a good one, so the message must count it as record 1 and give its
        // start, byte 143. It also shows that curves read before the error are not handed out.
        b.Append(good).Header(-1, Bezier);
        add("no points", b, "record 1 at byte 143: lastIndex -1: a curve needs at least one point");
    }
    {
        RecordBytes b;
        b.Header(-7, Bezier);
        add("negative count", b,
            "record 0 at byte 0: lastIndex -7: a curve needs at least one point");
    }
    {
        RecordBytes b;
        // lastIndex + 1 is 2147483648, which no longer fits in 32 signed bits, and times 24 it is
        // 51539607552. The reader therefore has to count in a wider type, and compare the need
        // with the remaining 24 bytes before it allocates anything of that size.
        b.Header(0x7fffffff, Bezier).F64(1).F64(0).F64(0);
        add("count beyond the file", b,
            "record 0 at byte 0: 2147483648 points need 51539607552 bytes, but only 24 are left");
    }
    {
        RecordBytes b;
        b.Append(good).Header(3, Interpolation).F64(1).F64(0);
        add("points cut short", b,
            "record 1 at byte 143: 4 points need 96 bytes, but only 16 are left");
    }
    {
        RecordBytes b;
        // Two whole fields and one byte of the third: 143 + 8 = 151 is where the kind starts. For
        // a cut inside a field the message gives that field's position as well as the record's.
        b.Append(good).I32(3).I32(4).U8(1);
        add("cut short in the kind", b,
            "record 1 at byte 143: the file ends inside the kind (byte 151, 1 of 4 bytes left)");
    }
    {
        RecordBytes b;
        b.Header(0, 0).F64(1).F64(0).F64(0);
        add("kind 0", b, "record 0 at byte 0: unknown kind 0 (kinds are 1 to 8)");
    }
    {
        RecordBytes b;
        b.Header(0, 9).F64(1).F64(0).F64(0);
        add("kind 9", b, "record 0 at byte 0: unknown kind 9 (kinds are 1 to 8)");
    }
    {
        RecordBytes b;
        // The least 32-bit value checks that the range test holds at the extreme and that the
        // number is printed with its sign.
        b.Header(0, INT32_MIN).F64(1).F64(0).F64(0);
        add("the least kind", b, "record 0 at byte 0: unknown kind -2147483648 (kinds are 1 to 8)");
    }
    // 1 and 100001 lie just outside the range on either side, while 0 and -3 cover the values that
    // are no count at all. The message is built from the number, so more values can be added to
    // the list alone.
    for (std::int32_t samples : {1, 0, -3, 100001}) {
        RecordBytes b;
        b.Header(0, Bezier, 4, 1, 0, 1, samples).F64(1).F64(0).F64(0);
        cases.push_back({"sample count", b.bytes,
                         "record 0 at byte 0: sampleCount " + std::to_string(samples) +
                             " is outside 2 to 100000"});
    }
    {
        RecordBytes b;
        // The header is written field by field to get the NaN into the line width. The bytes end
        // right after it, yet the message is about the number and not about a short file, so the
        // reader must check the width before it goes on to the next field.
        b.I32(0).I32(4).I32(Bezier).I32(1).I32(0).U8(1).I32(401).Rgb(0, 0, 0).F64(kNaN);
        add("NaN line width", b, "record 0 at byte 0: the line width is not a finite number");
    }
    {
        RecordBytes b;
        // The record holds a complete header and no points. The expected message shows the order
        // of the checks: the point-list width is judged before the reader asks whether the
        // announced points fit.
        b.I32(0).I32(4).I32(Bezier).I32(1).I32(0).U8(1).I32(401).Rgb(0, 0, 0).F64(1);
        b.Rgb(0, 0, 0).F64(-kInf);
        add("infinite point-list width", b,
            "record 0 at byte 0: the point-list line width is not a finite number");
    }
    {
        RecordBytes b;
        b.Header(1, BSpline).F64(1).F64(0).F64(0).F64(kInf).F64(0).F64(0);
        add("infinite weight", b,
            "record 0 at byte 0: the control point 1 weight is not a finite number");
    }
    {
        RecordBytes b;
        b.Header(0, Taylor).F64(kNaN).F64(0).F64(0);
        add("NaN t0", b, "record 0 at byte 0: the t0 is not a finite number");
    }
    {
        RecordBytes b;
        b.Header(1, Taylor).F64(0).F64(0).F64(0).F64(0).F64(kNaN);
        add("NaN group point", b, "record 0 at byte 0: the point 1 y is not a finite number");
    }
    {
        RecordBytes b;
        // Everything but the second node is valid: two groups, two points, and the sizes 1 and 1.
        // That way no earlier or later check can answer in place of the one for finite nodes.
        b.Header(1, Hermite).I32(1).F64(0).F64(0).F64(1).F64(1).F64(0).F64(kNaN).I32(1).I32(1);
        add("NaN node", b, "record 0 at byte 0: the node 1 is not a finite number");
    }
    {
        RecordBytes b;
        b.Header(1, Hermite).I32(-1).F64(0).F64(0).F64(1).F64(1);
        add("negative group count", b,
            "record 0 at byte 0: lastGroupIndex -1: a curve needs at least one group");
    }
    {
        RecordBytes b;
        // Each group needs at least one point, so three groups cannot share two points. The 32
        // bytes left are also too few for the group data, so this expectation fixes that the group
        // count is checked before the byte count.
        b.Header(1, Hermite).I32(2).F64(0).F64(0).F64(1).F64(1);
        add("more groups than points", b,
            "record 0 at byte 0: lastGroupIndex 2 announces 3 groups, more than the 2 points "
            "can fill");
    }
    {
        RecordBytes b;
        // As with the point count, adding 1 to the largest 32-bit value must happen in a wider
        // type. A wrapped, negative count would slip past the comparison with the two points.
        b.Header(1, HermiteRoeschel).I32(0x7fffffff).F64(0).F64(0).F64(1).F64(1);
        add("group count far too large", b,
            "record 0 at byte 0: lastGroupIndex 2147483647 announces 2147483648 groups, more "
            "than the 2 points can fill");
    }
    {
        RecordBytes b;
        // Three points take 48 bytes and each of the two Hermite groups takes 12, 8 for its node
        // and 4 for its size, which makes 72. Only seven doubles, 56 bytes, follow lastGroupIndex.
        b.Header(2, Hermite).I32(1).F64(0).F64(0).F64(1).F64(1).F64(2).F64(2).F64(0);
        add("group data cut short", b,
            "record 0 at byte 0: 3 points and 2 groups need 72 bytes, but only 56 are left");
    }
    {
        RecordBytes b;
        // The sizes 2 and 0 add up to the two points, so the check of the sum would let them
        // through. Only the check of each single size catches the empty group.
        b.Header(1, Hermite).I32(1).F64(0).F64(0).F64(1).F64(1).F64(0).F64(1).I32(2).I32(0);
        add("group of size 0", b,
            "record 0 at byte 0: group 1 has size 0; every group needs at least one point");
    }
    {
        RecordBytes b;
        b.Header(2, Hermite).I32(1).F64(0).F64(0).F64(1).F64(1).F64(2).F64(2);
        b.F64(0).F64(1).I32(1).I32(1);
        add("sizes short of the points", b,
            "record 0 at byte 0: the group sizes add up to 2, but the record holds 3 points");
    }
    {
        RecordBytes b;
        b.Header(2, HermiteRoeschel).I32(1).F64(0).F64(0).F64(1).F64(1).F64(2).F64(2);
        // The two sizes add up to 4294967294, which in 32 signed bits would wrap to -2. The exact
        // number in the message requires a wider sum.
        b.I32(0x7fffffff).I32(0x7fffffff);
        add("sizes beyond the points", b,
            "record 0 at byte 0: the group sizes add up to 4294967294, but the record holds 3 "
            "points");
    }
    {
        RecordBytes b;
        b.Header(2, Hermite).I32(2).F64(0).F64(0).F64(1).F64(1).F64(2).F64(2);
        // The equal nodes 3 and 3 stand at 0 and 2 with a different one between them, so comparing
        // neighbours only would miss them. The message names both positions.
        b.F64(3).F64(1).F64(3).I32(1).I32(1).I32(1);
        add("equal nodes", b,
            "record 0 at byte 0: nodes 0 and 2 are equal; the nodes of a Hermite curve must "
            "differ");
    }
    {
        RecordBytes b;
        // One group holding both points is consistent in itself: the size 2 matches the count. It
        // fails only the rule of this kind that asks for at least two groups.
        b.Header(1, HermiteRoeschel).I32(0).F64(0).F64(0).F64(1).F64(1).I32(2);
        add("one group", b,
            "record 0 at byte 0: a Hermite Roeschel curve needs at least two groups, this one "
            "has 1");
    }
    return cases;
}

TEST(DrawingFileRead, RejectsDamagedFilesWithAMessageAndNoCurves) {
    for (const Rejection& c : Rejections()) {
        const DrawingReadResult read = ParseDrawing(c.bytes);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_EQ(read.error, c.message) << c.name;
        EXPECT_TRUE(read.curves.empty()) << c.name;
    }
}

TEST(DrawingFileRead, EveryCutAfterTheFirstFieldIsRejected) {
    const std::vector<std::vector<std::uint8_t>> records = {
        InterpolationRecord(), TaylorRecord(), HermiteRecord(), HermiteRoeschelRecord()};
    for (const auto& record : records) {
        const std::vector<std::uint8_t> file = Concat({InterpolationRecord(), record});
        // The cuts start once the second record's lastIndex is complete, at 143 + 4, because
        // shorter remainders count as stray bytes and are accepted. They stop one byte before the
        // full file, which is valid.
        for (std::size_t cut = 143 + 4; cut < file.size(); ++cut) {
            const std::vector<std::uint8_t> part(file.begin(),
                                                 file.begin() + static_cast<long>(cut));
            const DrawingReadResult read = ParseDrawing(part);
            ASSERT_FALSE(read.ok) << "kind " << Int32At(record, 8) << " cut at " << cut;
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix. The rest of the message depends on where the cut falls.
            EXPECT_EQ(read.error.rfind("record 1 at byte 143: ", 0), 0u) << read.error;
            EXPECT_TRUE(read.curves.empty());
        }
    }
}

TEST(DrawingFileRead, CutInsideAHeaderFieldNamesTheField) {
    // Each number is the length that is left of a Taylor record. 6 leaves two bytes of the order,
    // which starts at 4. showPolygon is a single byte, so it can only be missing entirely, at 20.
    // The last cut, 50, lies three bytes into t0, which starts at 47.
    const std::vector<std::pair<std::size_t, std::string>> cuts = {
        {6, "order"},
        {10, "kind"},
        {14, "shape"},
        {18, "parametrization"},
        {20, "showPolygon byte"},
        {23, "sampleCount"},
        {27, "curve colour"},
        {30, "line width"},
        {37, "point-list colour"},
        {46, "point-list line width"},
        {50, "t0"},
    };
    const std::vector<std::uint8_t> taylor = TaylorRecord();
    for (const auto& [cut, field] : cuts) {
        const std::vector<std::uint8_t> part(taylor.begin(),
                                             taylor.begin() + static_cast<long>(cut));
        const DrawingReadResult read = ParseDrawing(part);
        // The text before and the space after the field name pin the whole name. Without them
        // "line width" would also be found in "point-list line width", and a wrong field could
        // pass.
        EXPECT_NE(read.error.find("the file ends inside the " + field + " "), std::string::npos)
            << cut << ": " << read.error;
    }
}

TEST(DrawingFileRoundTrip, WrittenFilesReadAndWriteBackByteForByte) {
    const std::vector<Curve> curves = OneCurveOfEachKind();
    for (const Curve& curve : curves) {
        // The comparison is between the first and the second writing, not with the numbers the
        // curve was built from, since the model sets some of them itself, such as the
        // control-point width.
        const std::vector<std::uint8_t> first = SerializeDrawing({curve});
        const DrawingReadResult read = ParseDrawing(first);
        ASSERT_TRUE(read.ok) << "kind " << curve.kind << ": " << read.error;
        ASSERT_EQ(read.curves.size(), 1u);
        EXPECT_EQ(read.curves[0].kind, curve.kind);
        EXPECT_EQ(SerializeDrawing(read.curves), first) << "kind " << curve.kind;
    }
    // The whole drawing in one file keeps the order of the curves.
    const std::vector<std::uint8_t> all = SerializeDrawing(curves);
    const DrawingReadResult read = ParseDrawing(all);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.curves.size(), curves.size());
    for (std::size_t i = 0; i < curves.size(); ++i) EXPECT_EQ(read.curves[i].kind, curves[i].kind);
    EXPECT_EQ(SerializeDrawing(read.curves), all);
}

TEST(DrawingFileRoundTrip, HandMadeRecordsOfEveryKindWriteBackUnchanged) {
    // These start from bytes that the writer did not produce, so an error that reader and writer
    // share, which the test above would not notice, shows up here. The three control-point records
    // vary the order and shape, with 5 as the highest order five points allow.
    const std::vector<std::vector<std::uint8_t>> records = {InterpolationRecord(),
                                                            ControlPointRecord(Bezier, 5, 1),
                                                            ControlPointRecord(BSpline, 3, 2),
                                                            ControlPointRecord(Roeschel, 2, 0),
                                                            TaylorRecord(),
                                                            HermiteRecord(),
                                                            HermiteRoeschelRecord()};
    for (const auto& record : records) {
        const DrawingReadResult read = ParseDrawing(record);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(SerializeDrawing(read.curves), record) << "kind " << Int32At(record, 8);
    }
}

TEST(DrawingFileRoundTrip, RecordsSerializeAsTheyWereParsed) {
    // The record layer keeps what the model would change: an order above the point count
    // and a showPolygon byte of 2.
    RecordBytes b;
    b.Header(1, Bezier, 9, 1, 0, 2).F64(1).F64(0).F64(0).F64(1).F64(1).F64(1);
    const std::vector<std::uint8_t> file =
        Concat({b.bytes, TaylorRecord(), HermiteRecord(), HermiteRoeschelRecord()});
    // These two calls work on the records directly and build no curves. The same first record read
    // with ParseDrawing would write back differently, with at least showPolygon turned into 1.
    const DrawingRecordsResult records = ParseDrawingRecords(file);
    ASSERT_TRUE(records.ok) << records.error;
    ASSERT_EQ(records.value.size(), 4u);
    EXPECT_EQ(records.value[0].order, 9);
    EXPECT_EQ(records.value[0].showPolygon, 2);
    EXPECT_EQ(SerializeRecords(records.value), file);
}

}  // namespace
}  // namespace lom
