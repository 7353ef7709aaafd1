// The file record of kind 8: the points, the index of the last knot and the knots; every
// check of the reader with its message, and a round trip that keeps every byte.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "io/drawingfile.h"
#include "recordbytes.h"

namespace lom {
namespace {

using test::RecordBytes;

// A record of kind 8 with the given order, points (x, y at weight w) and knots; `last`
// is the stored index of the last knot (by default the right one).
RecordBytes Nurbs(std::int32_t order, const std::vector<Vector3>& points,
                  const std::vector<double>& knots, std::int32_t last = -2) {
    RecordBytes b;
    b.Header(static_cast<std::int32_t>(points.size()) - 1, CurveKind::Nurbs, order);
    for (const Vector3& p : points) b.F64(p.x).F64(p.y).F64(p.z);
    b.I32(last == -2 ? static_cast<std::int32_t>(knots.size()) - 1 : last);
    for (double u : knots) b.F64(u);
    return b;
}

const std::vector<Vector3> kFour{{1, 0, 0}, {2, 2, 4}, {1, 3, 0}, {0.5, 2, 1}};

TEST(NurbsRecord, ReadsAndWritesBackByteForByte) {
    const RecordBytes b = Nurbs(3, kFour, {-1, 0, 0.25, 0.5, 2, 2, 3});
    const DrawingReadResult read = ParseDrawing(b.bytes);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.curves.size(), 1u);
    const Curve& c = read.curves[0];
    EXPECT_EQ(c.kind, CurveKind::Nurbs);
    EXPECT_EQ(c.order, 3);
    EXPECT_EQ(c.knotVector.data, (std::vector<double>{-1, 0, 0.25, 0.5, 2, 2, 3}));
    EXPECT_EQ(c.tStart, 0.25);
    EXPECT_EQ(c.tEnd, 2.0);
    EXPECT_EQ(SerializeDrawing(read.curves), b.bytes);
    // The last knot index sits right after the points, the knots after it.
    const std::size_t afterPoints = b.bytes.size() - 4 - 7 * 8;
    EXPECT_EQ(test::Int32At(b.bytes, afterPoints), 6);
    EXPECT_EQ(test::DoubleAt(b.bytes, afterPoints + 4), -1.0);
}

TEST(NurbsRecord, EveryDamageIsRefusedWithItsMessage) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    std::vector<Case> cases;
    const std::string at = "record 0 at byte 0: ";
    const std::vector<double> good{0, 0, 0, 0.5, 1, 1, 1};
    cases.push_back({"order 1", Nurbs(1, kFour, {0, 0, 1, 1, 1}).bytes,
                     at + "order 1 is outside 2 to 30 for a NURBS curve"});
    cases.push_back({"order 31", Nurbs(31, kFour, good).bytes,
                     at + "order 31 is outside 2 to 30 for a NURBS curve"});
    cases.push_back({"last knot index", Nurbs(3, kFour, good, 7).bytes,
                     at + "last knot index 7 does not match 4 points of order 3 (it must be 6)"});
    {
        RecordBytes b = Nurbs(3, kFour, good);
        b.bytes.resize(b.bytes.size() - 12);
        cases.push_back(
            {"knots cut short", b.bytes, at + "7 knots need 56 bytes, but only 44 are left"});
    }
    {
        RecordBytes b = Nurbs(3, kFour, good);
        b.bytes.resize(b.bytes.size() - 58);
        cases.push_back({"no knot index", b.bytes,
                         at + "the file ends inside the last knot index (byte 143, 2 of 4 bytes "
                              "left)"});
    }
    cases.push_back({"infinite knot", Nurbs(3, kFour, {0, 0, 0, inf, 1, 1, 1}).bytes,
                     at + "the knot 3 is not a finite number"});
    cases.push_back({"decreasing", Nurbs(3, kFour, {0, 0, 0, 0.5, 0.4, 1, 1}).bytes,
                     at + "knot 4 is smaller than knot 3; knots must not decrease"});
    cases.push_back({"multiplicity", Nurbs(3, kFour, {0, 0.5, 0.5, 0.5, 0.5, 1, 1}).bytes,
                     at + "knot 4 has multiplicity 4, more than the order 3"});
    cases.push_back({"empty range", Nurbs(4, kFour, {0, 0, 1, 1, 1, 1, 2, 3}).bytes,
                     at + "the parameter range from knot 3 to knot 4 is empty"});
    cases.push_back({"too few points", Nurbs(4, {{1, 0, 0}, {1, 1, 1}}, {0, 0, 0, 0, 1, 1}).bytes,
                     at + "a curve of order 4 needs at least 4 points, this one has 2"});
    for (const Case& c : cases) {
        const DrawingReadResult read = ParseDrawing(c.bytes);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_TRUE(read.curves.empty()) << c.name;
        EXPECT_EQ(read.error, c.message) << c.name;
    }
}

}  // namespace
}  // namespace lom
