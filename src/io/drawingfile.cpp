// Reading and writing drawing records: the byte layout, the checks a file must pass
// before any curve is built from it, and the conversion between records and curves.
#include "io/drawingfile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "io/drawinglimits.h"

namespace lom {

namespace {

// Three 8-byte doubles per point: weight, w*x and w*y. ReadControlPoints multiplies by it to check
// the space before it allocates.
constexpr std::size_t kHomogeneousPointSize = 24;
// Two 8-byte doubles per point, x and y, as ReadPlanePoints takes them.
constexpr std::size_t kPlanePointSize = 16;

// Walks one record; every failure becomes a message that names the record.
class RecordReader {
  public:
    // The start is kept twice: pos_ moves with every read, while start_ stays put so that an error
    // can say where the record begins. The start must not lie beyond the end of the bytes.
    RecordReader(std::span<const std::uint8_t> bytes, std::size_t start, std::size_t index)
        : bytes_(bytes), pos_(start), start_(start), index_(index) {}

    std::size_t Position() const { return pos_; }
    // The subtraction cannot wrap, because Take moves pos_ only after checking that the bytes are
    // there.
    std::size_t Left() const { return bytes_.size() - pos_; }
    const std::string& Error() const { return error_; }

    // Returns false in every case, so a reader can store the message and leave in one statement:
    // return in.Fail(...). A second call would replace the first message, so callers stop at the
    // first failure.
    bool Fail(const std::string& problem) {
        error_ = "record " + std::to_string(index_) + " at byte " + std::to_string(start_) + ": " +
                 problem;
        return false;
    }

    bool Int32(std::int32_t& out, const char* field) {
        std::uint32_t v = 0;
        if (!Take(4, field)) return false;
        // Take has already moved pos_, so the field starts at pos_ - 4. The bytes are
        // little-endian and are gathered from the highest down: 01 02 00 00 gives 0x0201, which is
        // 513.
        for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[pos_ - 4 + static_cast<std::size_t>(i)];
        // The bit pattern is kept, so FF FF FF FF becomes -1. Counts and indices can therefore
        // arrive negative and need their own check.
        out = static_cast<std::int32_t>(v);
        return true;
    }
    bool Byte(std::uint8_t& out, const char* field) {
        if (!Take(1, field)) return false;
        out = bytes_[pos_ - 1];
        return true;
    }
    bool Color(RgbColor& out, const char* field) {
        if (!Take(3, field)) return false;
        out = RgbColor(bytes_[pos_ - 3], bytes_[pos_ - 2], bytes_[pos_ - 1]);
        return true;
    }
    // Doubles must be finite: every one of them ends up in a computation.
    bool Double(double& out, const std::string& field) {
        if (!Take(8, field.c_str())) return false;
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | bytes_[pos_ - 8 + static_cast<std::size_t>(i)];
        out = std::bit_cast<double>(v);
        // The field is already consumed when this fails, which does no harm because a failed
        // record ends the whole read.
        if (!std::isfinite(out)) return Fail("the " + field + " is not a finite number");
        return true;
    }

  private:
    // The one place where bytes are consumed. Success means the last `size` bytes before pos_ are
    // valid to read; failure leaves pos_ where it was, so the message shows the field's own
    // position.
    bool Take(std::size_t size, const char* field) {
        if (Left() < size) {
            return Fail(std::string("the file ends inside the ") + field + " (byte " +
                        std::to_string(pos_) + ", " + std::to_string(Left()) + " of " +
                        std::to_string(size) + " bytes left)");
        }
        pos_ += size;
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_;
    std::size_t start_;
    std::size_t index_;
    std::string error_;
};

// Refuses a count before anything is allocated for it: the data it announces must fit
// into what is left of the file.
bool CheckFits(RecordReader& in, std::uint64_t needed, const std::string& what) {
    // Exactly filling the rest of the file is allowed. The position does not move, so this can be
    // asked ahead of the reads it covers.
    if (needed <= in.Left()) return true;
    return in.Fail(what + " need " + std::to_string(needed) + " bytes, but only " +
                   std::to_string(in.Left()) + " are left");
}

// Needs r.groupPoints filled beforehand, since the sizes are checked against its length. The
// callers have also checked that `groups` sizes fit into the file, which bounds the resize.
bool ReadGroupSizes(RecordReader& in, DrawingRecord& r, std::size_t groups) {
    r.groupSizes.resize(groups);
    // Kept in 64 bits so that many sizes near the 32-bit maximum still add up correctly instead of
    // wrapping round to a matching total.
    std::uint64_t sum = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        const std::string name = "size of group " + std::to_string(g);
        if (!in.Int32(r.groupSizes[g], name.c_str())) return false;
        // Checked before the cast below, which would turn a negative size into a huge unsigned
        // number.
        if (r.groupSizes[g] < 1) {
            return in.Fail("group " + std::to_string(g) + " has size " +
                           std::to_string(r.groupSizes[g]) +
                           "; every group needs at least one point");
        }
        sum += static_cast<std::uint64_t>(r.groupSizes[g]);
    }
    // The groups must share out the points exactly: sizes 2, 3 and 1 need six points, neither five
    // nor seven.
    if (sum != r.groupPoints.size()) {
        return in.Fail("the group sizes add up to " + std::to_string(sum) +
                       ", but the record holds " + std::to_string(r.groupPoints.size()) +
                       " points");
    }
    return true;
}

// Allocates for `count` at once, so each caller runs CheckFits first.
bool ReadPlanePoints(RecordReader& in, DrawingRecord& r, std::size_t count) {
    r.groupPoints.resize(count);
    for (std::size_t j = 0; j < count; ++j) {
        const std::string name = "point " + std::to_string(j);
        if (!in.Double(r.groupPoints[j].x, name + " x")) return false;
        if (!in.Double(r.groupPoints[j].y, name + " y")) return false;
    }
    return true;
}

// Group count of kinds 6 and 7, checked against the points before anything is read.
bool ReadGroupCount(RecordReader& in, std::size_t points, std::size_t& groups) {
    std::int32_t m = 0;
    if (!in.Int32(m, "lastGroupIndex")) return false;
    if (m < 0) {
        return in.Fail("lastGroupIndex " + std::to_string(m) +
                       ": a curve needs at least one group");
    }
    // The file stores the last index, so 2 means three groups. Widening before adding 1 keeps the
    // largest 32-bit index from overflowing.
    groups = static_cast<std::size_t>(m) + 1;
    // Every group takes at least one point, so more groups than points can never add up. The test
    // also bounds `groups` before anything is sized by it.
    if (groups > points) {
        return in.Fail("lastGroupIndex " + std::to_string(m) + " announces " +
                       std::to_string(groups) + " groups, more than the " + std::to_string(points) +
                       " points can fill");
    }
    return true;
}

// Stores the homogeneous triple in a Vector3 with the weight in x, w*x in y and w*y in z.
// PutRecord writes them in the same order. Nothing is divided by the weight here.
bool ReadControlPoints(RecordReader& in, DrawingRecord& r, std::size_t points) {
    if (!CheckFits(in, points * kHomogeneousPointSize, std::to_string(points) + " points")) {
        return false;
    }
    r.controlPoints.resize(points);
    for (std::size_t j = 0; j < points; ++j) {
        const std::string name = "control point " + std::to_string(j);
        Vector3& p = r.controlPoints[j];
        if (!in.Double(p.x, name + " weight")) return false;
        if (!in.Double(p.y, name + " w*x")) return false;
        if (!in.Double(p.z, name + " w*y")) return false;
    }
    return true;
}

// Kind 8: the order, the points, the index of the last knot and the knots.
bool ReadNurbs(RecordReader& in, DrawingRecord& r, std::size_t points) {
    // The order has to be in range before it enters the knot count below and the call to
    // NurbsKnotError.
    if (r.order < kMinNurbsOrder || r.order > kMaxNurbsOrder) {
        return in.Fail("order " + std::to_string(r.order) + " is outside " +
                       std::to_string(kMinNurbsOrder) + " to " + std::to_string(kMaxNurbsOrder) +
                       " for a NURBS curve");
    }
    if (!ReadControlPoints(in, r, points)) return false;
    std::int32_t last = 0;
    if (!in.Int32(last, "last knot index")) return false;
    // There are points + order knots, so the last index is one less: 5 points of order 4 give 5 -
    // 1 + 4 = 8, which means 9 knots. The 64-bit sum cannot overflow with a large point count.
    const std::int64_t expected = static_cast<std::int64_t>(points) - 1 + r.order;
    if (last != expected) {
        return in.Fail("last knot index " + std::to_string(last) + " does not match " +
                       std::to_string(points) + " points of order " + std::to_string(r.order) +
                       " (it must be " + std::to_string(expected) + ")");
    }
    const std::size_t count = static_cast<std::size_t>(last) + 1;
    if (!CheckFits(in, count * 8, std::to_string(count) + " knots")) return false;
    r.knots.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!in.Double(r.knots[i], "knot " + std::to_string(i))) return false;
    }
    // Runs last because it needs the complete knot list. It takes the index of the last point
    // rather than the count, and an empty text means the knots are accepted.
    const std::string problem = NurbsKnotError(r.knots, r.order, static_cast<int>(points) - 1);
    if (!problem.empty()) return in.Fail(problem);
    return true;
}

// Reads what follows the common fields, which depends on the kind. ReadRecord has already refused
// unknown kinds, so the default branch serves the remaining known ones, whose body is control
// points alone.
bool ReadBody(RecordReader& in, DrawingRecord& r, std::size_t points) {
    const std::string pointText = std::to_string(points) + " points";
    switch (r.Kind()) {
        case CurveKind::Taylor:
            // Read before the space check, so that Left() covers just the points.
            if (!in.Double(r.t0, "t0")) return false;
            if (!CheckFits(in, points * kPlanePointSize, pointText)) return false;
            return ReadPlanePoints(in, r, points);
        case CurveKind::Hermite: {
            std::size_t groups = 0;
            if (!ReadGroupCount(in, points, groups)) return false;
            // Each group adds 12 bytes, an 8-byte node and a 4-byte size. With 5 points and 2
            // groups that is 80 + 24 = 104 bytes, checked once for all three arrays.
            if (!CheckFits(in, points * kPlanePointSize + groups * 12,
                           pointText + " and " + std::to_string(groups) + " groups")) {
                return false;
            }
            if (!ReadPlanePoints(in, r, points)) return false;
            // The layout is all points, then all nodes, then all sizes. The sizes come last, when
            // the points they are compared with are present.
            r.nodes.resize(groups);
            for (std::size_t g = 0; g < groups; ++g) {
                if (!in.Double(r.nodes[g], "node " + std::to_string(g))) return false;
            }
            if (!ReadGroupSizes(in, r, groups)) return false;
            // Equal nodes would divide by zero in every evaluation.
            std::vector<std::pair<double, std::size_t>> sorted;
            sorted.reserve(groups);
            for (std::size_t g = 0; g < groups; ++g) sorted.emplace_back(r.nodes[g], g);
            // Sorting brings equal nodes next to each other, so comparing neighbours is enough.
            // The paired index lets the message name the original positions: nodes 0, 1, 0 sort to
            // (0,0), (0,2), (1,1) and report nodes 0 and 2. The order is well defined because
            // Double has refused NaN.
            std::sort(sorted.begin(), sorted.end());
            for (std::size_t g = 1; g < groups; ++g) {
                if (sorted[g].first == sorted[g - 1].first) {
                    const auto [a, b] = std::minmax(sorted[g - 1].second, sorted[g].second);
                    return in.Fail("nodes " + std::to_string(a) + " and " + std::to_string(b) +
                                   " are equal; the nodes of a Hermite curve must differ");
                }
            }
            return true;
        }
        case CurveKind::HermiteRoeschel: {
            std::size_t groups = 0;
            if (!ReadGroupCount(in, points, groups)) return false;
            // A lastGroupIndex of 0 passes ReadGroupCount, since one group is enough there, so
            // this kind needs its own test.
            if (groups < 2) {
                return in.Fail(
                    "a Hermite Roeschel curve needs at least two groups, this one "
                    "has 1");
            }
            // This kind stores no nodes, so a group costs just the 4 bytes of its size.
            if (!CheckFits(in, points * kPlanePointSize + groups * 4,
                           pointText + " and " + std::to_string(groups) + " groups")) {
                return false;
            }
            if (!ReadPlanePoints(in, r, points)) return false;
            return ReadGroupSizes(in, r, groups);
        }
        case CurveKind::Nurbs:
            return ReadNurbs(in, r, points);
        default:
            return ReadControlPoints(in, r, points);
    }
}

// The sequence of reads is the file format: 47 bytes common to all kinds, then the body. PutRecord
// must write the same fields in the same order, because no field carries a tag or a length.
bool ReadRecord(RecordReader& in, DrawingRecord& r) {
    std::int32_t n = 0;
    if (!in.Int32(n, "lastIndex")) return false;
    if (n < 0) {
        return in.Fail("lastIndex " + std::to_string(n) + ": a curve needs at least one point");
    }
    if (!in.Int32(r.order, "order")) return false;
    if (!in.Int32(r.kind, "kind")) return false;
    // Must pass before ReadBody, which picks the layout of the remaining bytes by kind.
    if (!IsKnownKind(r.Kind())) {
        return in.Fail("unknown kind " + std::to_string(r.kind) + " (kinds are 1 to " +
                       std::to_string(kKindCount) + ")");
    }
    if (!in.Int32(r.shape, "shape")) return false;
    if (!in.Int32(r.parametrization, "parametrization")) return false;
    // The raw byte is kept, not reduced to 0 or 1, so SerializeRecords can write back the value it
    // was given. Settings() treats anything but 0 as true.
    if (!in.Byte(r.showPolygon, "showPolygon byte")) return false;
    if (!in.Int32(r.sampleCount, "sampleCount")) return false;
    // The lower bound also ensures the count is positive when ParseDrawingRecords adds it to its
    // unsigned total.
    if (r.sampleCount < 2 || r.sampleCount > kMaxSampleCount) {
        return in.Fail("sampleCount " + std::to_string(r.sampleCount) + " is outside 2 to " +
                       std::to_string(kMaxSampleCount));
    }
    if (!in.Color(r.color, "curve colour")) return false;
    if (!in.Double(r.lineWidth, "line width")) return false;
    if (!in.Color(r.pointListColor, "point-list colour")) return false;
    if (!in.Double(r.pointListLineWidth, "point-list line width")) return false;
    // Widened before the 1 is added, for the same reason as the group count. At least one point is
    // certain here because n was refused when negative.
    return ReadBody(in, r, static_cast<std::size_t>(n) + 1);
}

void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    // Lowest byte first, matching Int32: 513 is written as 01 02 00 00. Shifting the unsigned copy
    // keeps the bits of negative values intact.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutDouble(std::vector<std::uint8_t>& out, double value) {
    // Writes the bit pattern rather than a rounded text form, so a finite double comes back from
    // RecordReader::Double bit for bit.
    const auto v = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutColor(std::vector<std::uint8_t>& out, RgbColor c) {
    out.push_back(c.red);
    out.push_back(c.green);
    out.push_back(c.blue);
}

// The format stores last indices instead of counts, so 3 becomes 2. An empty list becomes -1,
// which the reader refuses.
std::int32_t LastIndexOf(std::size_t count) {
    return static_cast<std::int32_t>(count) - 1;
}

// The counterpart of ReadRecord and ReadBody; a change to the layout has to be made on both sides.
// It checks nothing, so the arrays must already suit the kind.
void PutRecord(std::vector<std::uint8_t>& out, const DrawingRecord& r) {
    PutInt32(out, LastIndexOf(r.PointCount()));
    PutInt32(out, r.order);
    PutInt32(out, r.kind);
    PutInt32(out, r.shape);
    PutInt32(out, r.parametrization);
    out.push_back(r.showPolygon);
    PutInt32(out, r.sampleCount);
    PutColor(out, r.color);
    PutDouble(out, r.lineWidth);
    PutColor(out, r.pointListColor);
    PutDouble(out, r.pointListLineWidth);
    if (r.Kind() == CurveKind::Taylor) PutDouble(out, r.t0);
    // The group count stands before the points, where ReadGroupCount expects it. A Taylor record
    // has t0 in this place and no groups.
    if (r.Kind() == CurveKind::Hermite || r.Kind() == CurveKind::HermiteRoeschel) {
        PutInt32(out, LastIndexOf(r.groupSizes.size()));
    }
    if (HasPointGroups(r.Kind())) {
        for (const Vector2& p : r.groupPoints) {
            PutDouble(out, p.x);
            PutDouble(out, p.y);
        }
        if (r.Kind() == CurveKind::Hermite) {
            for (double t : r.nodes) PutDouble(out, t);
        }
        if (r.Kind() == CurveKind::Hermite || r.Kind() == CurveKind::HermiteRoeschel) {
            for (std::int32_t s : r.groupSizes) PutInt32(out, s);
        }
    } else {
        for (const Vector3& p : r.controlPoints) {
            PutDouble(out, p.x);
            PutDouble(out, p.y);
            PutDouble(out, p.z);
        }
    }
    // The knots follow the control points, led by their last index, as ReadNurbs reads them.
    if (r.Kind() == CurveKind::Nurbs) {
        PutInt32(out, LastIndexOf(r.knots.size()));
        for (double u : r.knots) PutDouble(out, u);
    }
}

}  // namespace

// The kind decides which of the two arrays counts, so it must be set before this is asked. The
// other array is ignored even if it is filled.
std::size_t DrawingRecord::PointCount() const {
    return HasPointGroups(Kind()) ? groupPoints.size() : controlPoints.size();
}

// All or nothing: a failure in any record empties the result and leaves just the error, so a
// caller never receives the first part of a drawing.
DrawingRecordsResult ParseDrawingRecords(std::span<const std::uint8_t> bytes) {
    DrawingRecordsResult result;
    if (std::string tooLarge = FileSizeLimitError(bytes.size()); !tooLarge.empty()) {
        result.error = std::move(tooLarge);
        return result;
    }
    try {
        std::size_t pos = 0;
        std::uint64_t samples = 0;
        // Fewer bytes than a first field are no record: up to three stray bytes end the file.
        while (bytes.size() - pos >= 4) {
            // The number of records read so far is the zero-based index that error messages show.
            RecordReader in(bytes, pos, result.value.size());
            DrawingRecord record;
            if (!ReadRecord(in, record)) {
                result.error = in.Error();
                result.value.clear();
                return result;
            }
            // Records have no length field; the next one begins where this reader stopped.
            pos = in.Position();
            samples += static_cast<std::uint64_t>(record.sampleCount);
            result.value.push_back(std::move(record));
        }
        // The whole total, not the record that crossed the limit: the user has to cut the
        // drawing as a whole.
        if (std::string tooMany = SampleLimitError(samples); !tooMany.empty()) {
            result.error = std::move(tooMany);
            result.value.clear();
            return result;
        }
    } catch (const std::bad_alloc&) {
        result.value.clear();
        // clear() alone keeps the capacity. This asks for the memory back before the message,
        // which may itself need some, is assigned.
        result.value.shrink_to_fit();
        result.error = "not enough memory to read the drawing";
        return result;
    }
    result.ok = true;
    return result;
}

// Writes the records field by field without building curves, so settings that a kind does not use
// are written unchanged too.
std::vector<std::uint8_t> SerializeRecords(const std::vector<DrawingRecord>& records) {
    std::vector<std::uint8_t> out;
    for (const DrawingRecord& r : records) PutRecord(out, r);
    return out;
}

// Covers just what CurveSettings holds. The point-list colour and width, t0 and the arrays are not
// part of it; CurveFromRecord hands them over separately.
CurveSettings DrawingRecord::Settings() const {
    CurveSettings s;
    s.kind = Kind();
    s.sampleCount = sampleCount;
    s.parametrization = static_cast<Parametrization>(parametrization);
    s.order = order;
    s.shape = static_cast<CurveShape>(shape);
    s.showPolygon = showPolygon != 0;
    s.color = color;
    s.lineWidth = lineWidth;
    return s;
}

// The reverse of Settings(). The point-list fields, t0 and the arrays keep their values, so
// RecordFromCurve fills them in afterwards.
void DrawingRecord::SetSettings(const CurveSettings& s) {
    kind = static_cast<std::int32_t>(s.kind);
    sampleCount = s.sampleCount;
    parametrization = static_cast<std::int32_t>(s.parametrization);
    order = s.order;
    shape = static_cast<std::int32_t>(s.shape);
    showPolygon = s.showPolygon ? 1 : 0;
    color = s.color;
    lineWidth = s.lineWidth;
}

// Copies just the arrays the kind uses and leaves the others empty, in line with what PutRecord
// writes for that kind.
DrawingRecord RecordFromCurve(const Curve& curve) {
    DrawingRecord r;
    r.SetSettings(curve.Settings());
    if (HasPointGroups(curve.kind)) {
        r.pointListColor = curve.groupPoints.color;
        r.pointListLineWidth = curve.groupPoints.lineWidth;
        r.groupPoints = curve.groupPoints.points;
        // A Taylor curve keeps its t0 as its first knot. Without any knot the record's default t0
        // stays.
        if (curve.kind == CurveKind::Taylor && curve.Knots().count > 0) r.t0 = curve.Knots().At(0);
        if (curve.kind == CurveKind::Hermite) r.nodes = curve.nodes.data;
        if (curve.kind != CurveKind::Taylor) r.groupSizes = curve.groupSizes.data;
    } else {
        r.pointListColor = curve.controlPoints.color;
        r.pointListLineWidth = curve.controlPoints.lineWidth;
        r.controlPoints = curve.controlPoints.points;
        if (curve.kind == CurveKind::Nurbs) r.knots = curve.knotVector.data;
    }
    return r;
}

Curve CurveFromRecord(const DrawingRecord& r) {
    // Every setting goes to the curve, also those its kind does not use, so that the curve
    // writes back exactly as it was read.
    const CurveSettings settings = r.Settings();
    // Taken from the array that matches the kind, so each point list below is created with the
    // size of the vector then assigned to it.
    const int count = static_cast<int>(r.PointCount());
    if (!HasPointGroups(r.Kind())) {
        PointList3 points(count, r.pointListColor, r.pointListLineWidth);
        points.points = r.controlPoints;
        if (r.Kind() == CurveKind::Nurbs) {
            DoubleArray knots(static_cast<int>(r.knots.size()));
            knots.data = r.knots;
            return Curve(points, knots, settings);
        }
        return Curve(points, settings);
    }
    PointList2 groups(count, r.pointListColor, r.pointListLineWidth);
    groups.points = r.groupPoints;
    // Stays empty for a Taylor record, which returns below without using it.
    IntArray sizes(static_cast<int>(r.groupSizes.size()));
    sizes.data = r.groupSizes;
    // The constructor is chosen by what defines the curve: t0 with points, or points with nodes
    // and sizes. The last return, with sizes alone, is for Hermite Roeschel.
    if (r.Kind() == CurveKind::Taylor) return Curve(r.t0, groups, settings);
    if (r.Kind() == CurveKind::Hermite) {
        DoubleArray nodes(static_cast<int>(r.nodes.size()));
        nodes.data = r.nodes;
        return Curve(groups, nodes, sizes, settings);
    }
    return Curve(groups, sizes, settings);
}

// Works in two stages: all records are read and checked before the first curve is built. An error
// from the first stage is passed on unchanged.
DrawingReadResult ParseDrawing(std::span<const std::uint8_t> bytes) {
    DrawingReadResult result;
    DrawingRecordsResult records = ParseDrawingRecords(bytes);
    if (!records.ok) {
        result.error = std::move(records.error);
        return result;
    }
    try {
        // Inside the try block because this allocation can fail as well as those made for the
        // curves.
        result.curves.reserve(records.value.size());
        for (const DrawingRecord& r : records.value) result.curves.push_back(CurveFromRecord(r));
    } catch (const std::bad_alloc&) {
        result.curves.clear();
        result.curves.shrink_to_fit();
        result.error = "not enough memory to read the drawing";
        return result;
    }
    result.ok = true;
    return result;
}

// Goes through the same records as reading does, so PutRecord is the single place that knows the
// written layout.
std::vector<std::uint8_t> SerializeDrawing(const std::vector<Curve>& curves) {
    std::vector<std::uint8_t> out;
    Curve scratch;
    for (const Curve& curve : curves) {
        // The copy is rebuilt from the defining data alone, so equal drawings give equal bytes.
        scratch.Assign(curve);
        PutRecord(out, RecordFromCurve(scratch));
    }
    return out;
}

}  // namespace lom
