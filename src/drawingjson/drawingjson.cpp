// Dump and build of drawing records as JSON, and the sample and info outputs.
#include "drawingjson/drawingjson.h"

#include <limits>
#include <optional>
#include <sstream>

#include "drawingjson/json.h"
#include "geometry/sampling.h"

namespace lom {

// Looks the number up in the kind table. A number without a row yields "unknown" instead of
// failing, so InfoLine can print whatever kind a curve carries.
const char* KindName(int kind) {
    const KindRow* row = KindRowOf(static_cast<CurveKind>(kind));
    return row != nullptr ? row->name : "unknown";
}

// The cast to the enum does not check the number, so the default case catches values that name no
// shape. ParseCurve itself reads shape as any 32-bit integer.
const char* ShapeName(int shape) {
    switch (static_cast<CurveShape>(shape)) {
        case CurveShape::Ordinary:
            return "Ordinary";
        case CurveShape::BeginToEnd:
            return "BeginToEnd";
        case CurveShape::Closed:
            return "Closed";
        default:
            return "unknown";
    }
}

// Works like ShapeName: a number outside the enum falls to the default case and prints as
// "unknown".
const char* ParametrizationName(int parametrization) {
    switch (static_cast<Parametrization>(parametrization)) {
        case Parametrization::Uniform:
            return "Uniform";
        case Parametrization::Chordal:
            return "Chordal";
        case Parametrization::Centripetal:
            return "Centripetal";
        default:
            return "unknown";
    }
}

namespace {

using json::AppendDouble;
using json::Json;

// The components are bytes; std::to_string promotes them to int, so 65 is written as 65 and not as
// the character A. The order red, green, blue is the one Builder::Color reads back.
void AppendColor(std::string& out, RgbColor c) {
    out += "[" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
           std::to_string(c.blue) + "]";
}

// The weight comes first and the coordinates are already multiplied by it, which is the [w, w*x,
// w*y] that ParseCurve expects. The point (2, 3) with weight 2 is written as [2, 4, 6].
void AppendHomogeneous(std::string& out, const Vector3& p) {
    out += '[';
    AppendDouble(out, p.x);
    out += ", ";
    AppendDouble(out, p.y);
    out += ", ";
    AppendDouble(out, p.z);
    out += ']';
}

// ---- Reading the dump format ----

class Builder {
  public:
    // Keeps a reference, not a copy, so the document must outlive the builder. RecordsFromJson
    // declares the parse result before the builder for this reason.
    explicit Builder(const json::Document& document) : doc_(document) {}

    // Stores the message and returns false, so a reading method can fail with a single return
    // statement. A second call overwrites the first message; callers therefore stop at the first
    // failure. The value passed as `at` gives the position, so it should be the innermost one that
    // is wrong.
    bool Fail(const Json& at, const std::string& where, const std::string& problem) {
        error_ = doc_.PositionOf(at) + ": " + where + ": " + problem;
        return false;
    }
    const std::string& Error() const { return error_; }

    // The number is fetched as 64 bits and compared with the limits before it is narrowed:
    // 2147483648 is refused rather than wrapped to a negative number. On failure `out` keeps its
    // value.
    bool Int32(const Json& v, const std::string& where, std::int32_t& out) {
        const std::optional<std::int64_t> i = doc_.Integer(v);
        if (!i || *i < std::numeric_limits<std::int32_t>::min() ||
            *i > std::numeric_limits<std::int32_t>::max()) {
            return Fail(v, where, "expected a 32-bit integer");
        }
        out = static_cast<std::int32_t>(*i);
        return true;
    }
    // The range is tested before the cast, since 256 would otherwise turn into 0 unnoticed.
    bool Byte(const Json& v, const std::string& where, std::uint8_t& out) {
        const std::optional<std::int64_t> i = doc_.Integer(v);
        if (!i || *i < 0 || *i > 255) return Fail(v, where, "expected an integer from 0 to 255");
        out = static_cast<std::uint8_t>(*i);
        return true;
    }
    bool Double(const Json& v, const std::string& where, double& out) {
        const std::optional<double> d = doc_.Double(v);
        if (!d) return Fail(v, where, "expected a finite number");
        out = *d;
        return true;
    }
    // The && chain stops at the first bad component, so the message names that one, for example
    // color[1]. Components before it have been stored by then; a failed record must not be used.
    bool Color(const Json& v, const std::string& where, RgbColor& out) {
        if (!v.is_array() || v.size() != 3) return Fail(v, where, "expected [red, green, blue]");
        return Byte(v[0], where + "[0]", out.red) && Byte(v[1], where + "[1]", out.green) &&
               Byte(v[2], where + "[2]", out.blue);
    }
    // An array of `width` numbers per item, or of plain numbers when width is 0.
    bool Doubles(const Json& v, const std::string& where, std::size_t width,
                 std::vector<double>& out) {
        // The result is flat: with width 3, item i lands in out[3 * i] to out[3 * i + 2] when
        // `out` starts empty. Values are appended and `out` is not cleared, so callers pass an
        // empty list.
        if (!v.is_array()) return Fail(v, where, "expected an array");
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Json& item = v[i];
            const std::string at = where + "[" + std::to_string(i) + "]";
            if (width == 0) {
                // The slot is made first because Double writes through a reference. If the number
                // is bad, the zero slot stays at the end, and the caller gives up the whole
                // record.
                out.emplace_back();
                if (!Double(item, at, out.back())) return false;
                continue;
            }
            if (!item.is_array() || item.size() != width) {
                // The text knows just the two widths in use, 2 for group points and 3 for
                // homogeneous control points. Another width would need its own wording here.
                return Fail(item, at, width == 2 ? "expected [x, y]" : "expected [w, w*x, w*y]");
            }
            for (std::size_t c = 0; c < width; ++c) {
                out.emplace_back();
                if (!Double(item[c], at + "[" + std::to_string(c) + "]", out.back())) {
                    return false;
                }
            }
        }
        return true;
    }

    // Returns null when the member is absent. The pointer refers into the document and is valid as
    // long as that is. Callers make sure first that the value is an object.
    static const Json* Find(const Json& object, const char* name) {
        const auto it = object.find(name);
        return it == object.end() ? nullptr : &*it;
    }

    // Fills `r` from one object. The kind is read first because it decides which members may occur
    // and which point list is required; the counts are compared last, when the lists are filled.
    // The lists are appended to, so `r` must be a fresh record. On failure it is left partly
    // filled.
    bool ParseCurve(const Json& v, const std::string& where, DrawingRecord& r) {
        if (!v.is_object()) return Fail(v, where, "expected an object");
        const Json* kind = Find(v, "kind");
        if (!kind) return Fail(v, where, "the member \"kind\" is missing");
        if (!Int32(*kind, where + ".kind", r.kind)) return false;
        if (!IsKnownKind(r.Kind())) {
            return Fail(*kind, where + ".kind", "kinds are 1 to " + std::to_string(kKindCount));
        }
        const bool groups = HasPointGroups(r.Kind());
        // Tells whether a member may occur for this kind. Taylor takes groupPoints and t0 but no
        // groupSizes; of the two kinds with groupSizes, only Hermite takes nodes as well. Members
        // that AppendRecord writes must be accepted here, or a dump could not be read back.
        auto allowed = [&](const std::string& name) {
            static const char* common[] = {"kind",        "comment",        "lastIndex",
                                           "order",       "shape",          "parametrization",
                                           "showPolygon", "sampleCount",    "color",
                                           "lineWidth",   "pointListColor", "pointListLineWidth"};
            for (const char* c : common) {
                if (name == c) return true;
            }
            if (r.Kind() == CurveKind::Nurbs) return name == "controlPoints" || name == "knots";
            if (!groups) return name == "controlPoints";
            if (name == "groupPoints") return true;
            if (r.Kind() == CurveKind::Taylor) return name == "t0";
            if (name == "lastGroupIndex" || name == "groupSizes") return true;
            return r.Kind() == CurveKind::Hermite && name == "nodes";
        };
        // All names are checked before the values are read. A misspelt optional member would
        // otherwise be skipped in silence and leave the record's default in place.
        for (const auto& [name, value] : v.items()) {
            if (!allowed(name)) {
                return Fail(value, where,
                            json::Quote(name) + " is not a member of a kind " +
                                std::to_string(r.kind) + " curve");
            }
        }
        // Only single values are taken here; the lists and the counts need checks against each
        // other and follow below. A member that is absent leaves the field as the record was
        // created.
        for (const auto& [name, value] : v.items()) {
            const std::string at = where + "." + name;
            bool good = true;
            if (name == "order") good = Int32(value, at, r.order);
            if (name == "shape") good = Int32(value, at, r.shape);
            if (name == "parametrization") good = Int32(value, at, r.parametrization);
            if (name == "showPolygon") good = Byte(value, at, r.showPolygon);
            if (name == "sampleCount") good = Int32(value, at, r.sampleCount);
            if (name == "color") good = Color(value, at, r.color);
            if (name == "lineWidth") good = Double(value, at, r.lineWidth);
            if (name == "pointListColor") good = Color(value, at, r.pointListColor);
            if (name == "pointListLineWidth") good = Double(value, at, r.pointListLineWidth);
            if (name == "t0") good = Double(value, at, r.t0);
            // The comment is checked but not stored, so a later dump of the record does not
            // contain it.
            if (name == "comment" && !value.is_string())
                good = Fail(value, at, "expected a string");
            if (!good) return false;
        }

        const char* pointsName = groups ? "groupPoints" : "controlPoints";
        const Json* points = Find(v, pointsName);
        if (!points) {
            return Fail(v, where, std::string("the member \"") + pointsName + "\" is missing");
        }
        std::vector<double> flat;
        if (!Doubles(*points, where + "." + pointsName, groups ? 2 : 3, flat)) return false;
        // With at least one point assured, the last index is never below 0 and the knot call below
        // gets a valid last point index.
        if (flat.empty()) {
            return Fail(*points, where + "." + pointsName, "a curve needs at least one point");
        }
        if (groups) {
            // Doubles has refused every item of another length, so the size of `flat` is a
            // multiple of 2 and i + 1 stays in range. The same holds for 3 in the other branch.
            for (std::size_t i = 0; i < flat.size(); i += 2) {
                r.groupPoints.emplace_back(flat[i], flat[i + 1]);
            }
        } else {
            for (std::size_t i = 0; i < flat.size(); i += 3) {
                r.controlPoints.emplace_back(flat[i], flat[i + 1], flat[i + 2]);
            }
        }
        if (r.Kind() == CurveKind::Nurbs) {
            // Knots may be absent. ClampedUniformKnots is then given the index of the last point,
            // not the count: 3 for four control points.
            const Json* knots = Find(v, "knots");
            if (knots) {
                if (!Doubles(*knots, where + ".knots", 0, r.knots)) return false;
            } else if (r.order >= kMinNurbsOrder && r.order <= kMaxNurbsOrder) {
                // Left out: clamped and uniform over [0, 1]; a bad order is refused below.
                r.knots =
                    ClampedUniformKnots(static_cast<int>(r.controlPoints.size()) - 1, r.order).data;
            }
        }
        // The value itself was read in the loop over the members. Only its presence is tested
        // here, because a forgotten t0 would otherwise pass as the record's default.
        if (r.Kind() == CurveKind::Taylor && !Find(v, "t0")) {
            return Fail(v, where, "the member \"t0\" is missing");
        }
        if (r.Kind() == CurveKind::Hermite) {
            const Json* nodes = Find(v, "nodes");
            if (!nodes) return Fail(v, where, "the member \"nodes\" is missing");
            if (!Doubles(*nodes, where + ".nodes", 0, r.nodes)) return false;
        }
        // Both kinds split their points into groups, but only Hermite has nodes in the file, so
        // the sizes are read apart from them.
        if (r.Kind() == CurveKind::Hermite || r.Kind() == CurveKind::HermiteRoeschel) {
            const Json* sizes = Find(v, "groupSizes");
            if (!sizes) return Fail(v, where, "the member \"groupSizes\" is missing");
            if (!sizes->is_array()) return Fail(*sizes, where + ".groupSizes", "expected an array");
            for (std::size_t i = 0; i < sizes->size(); ++i) {
                r.groupSizes.emplace_back();
                if (!Int32((*sizes)[i], where + ".groupSizes[" + std::to_string(i) + "]",
                           r.groupSizes.back())) {
                    return false;
                }
            }
            // Three nodes with two sizes are refused here. The sum of the sizes is not compared
            // with the number of points at this place; HermiteInPlace makes that comparison itself
            // and returns false when they differ.
            if (r.Kind() == CurveKind::Hermite && r.nodes.size() != r.groupSizes.size()) {
                return Fail(*sizes, where,
                            "nodes and groupSizes must have one entry per group (" +
                                std::to_string(r.nodes.size()) + " and " +
                                std::to_string(r.groupSizes.size()) + ")");
            }
        }
        // The counts are optional; when given they must agree with the lists.
        if (!Count(v, where, "lastIndex", r.PointCount())) return false;
        if (r.Kind() == CurveKind::Hermite || r.Kind() == CurveKind::HermiteRoeschel) {
            if (!Count(v, where, "lastGroupIndex", r.groupSizes.size())) return false;
        }
        return true;
    }

  private:
    // An absent count is fine. A given one is the index of the last entry, so with four points
    // lastIndex must be 3, and an empty list goes with -1. The addition is done in 64 bits because
    // 2147483647 + 1 would overflow 32.
    bool Count(const Json& v, const std::string& where, const char* name, std::size_t size) {
        const Json* given = Find(v, name);
        if (!given) return true;
        std::int32_t value = 0;
        const std::string at = where + "." + name;
        if (!Int32(*given, at, value)) return false;
        if (static_cast<std::int64_t>(value) + 1 != static_cast<std::int64_t>(size)) {
            return Fail(*given, at,
                        std::to_string(value) + " does not match the " + std::to_string(size) +
                            " entries given (it is the index of the last one)");
        }
        return true;
    }

    const json::Document& doc_;
    std::string error_;
};

// The items of a list one to a line, indented below `indent`.
template <typename T, typename Append>
void AppendList(std::string& out, const std::vector<T>& items, Append append, const char* indent) {
    // An empty list stays on the line of its name; the general path would spread the brackets over
    // two lines.
    if (items.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += indent;
        out += "  ";
        append(out, items[i]);
        // JSON allows no comma after the last item, so that one gets the line break alone.
        out += i + 1 < items.size() ? ",\n" : "\n";
    }
    out += indent;
    out += ']';
}

// The comma goes before each value except the first, so an empty list comes out as [] without a
// case of its own.
template <typename T, typename Append>
void AppendInline(std::string& out, const std::vector<T>& values, Append append) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        append(out, values[i]);
    }
    out += ']';
}

// Writes one record as an object that ParseCurve accepts. The kind goes first and without a comma;
// each later member brings its own leading comma through `member`. That lets the members that
// depend on the kind be left out freely, but nothing may be written through `member` before the
// kind.
void AppendRecord(std::string& out, const DrawingRecord& r) {
    const char* in = "      ";
    auto member = [&](const char* name) {
        out += ",\n";
        out += in;
        out += '"';
        out += name;
        out += "\": ";
    };
    // Takes a 32-bit integer so that showPolygon, a byte, is printed as a number; added to the
    // string directly it would become a character.
    auto appendInt = [](std::string& o, std::int32_t i) { o += std::to_string(i); };
    out += "    {\n";
    out += in;
    out += "\"kind\": " + std::to_string(r.kind);
    member("lastIndex");
    // The count is made signed before 1 is taken off, so an empty list gives -1 and not a huge
    // unsigned number. Count accepts exactly this value on reading.
    out += std::to_string(static_cast<long long>(r.PointCount()) - 1);
    member("order");
    appendInt(out, r.order);
    member("shape");
    appendInt(out, r.shape);
    member("parametrization");
    appendInt(out, r.parametrization);
    member("showPolygon");
    appendInt(out, r.showPolygon);
    member("sampleCount");
    appendInt(out, r.sampleCount);
    member("color");
    AppendColor(out, r.color);
    member("lineWidth");
    AppendDouble(out, r.lineWidth);
    member("pointListColor");
    AppendColor(out, r.pointListColor);
    member("pointListLineWidth");
    AppendDouble(out, r.pointListLineWidth);
    if (r.Kind() == CurveKind::Taylor) {
        member("t0");
        AppendDouble(out, r.t0);
    }
    if (r.Kind() == CurveKind::Hermite || r.Kind() == CurveKind::HermiteRoeschel) {
        member("lastGroupIndex");
        out += std::to_string(static_cast<long long>(r.groupSizes.size()) - 1);
    }
    if (HasPointGroups(r.Kind())) {
        member("groupPoints");
        AppendList(out, r.groupPoints, json::AppendPoint, in);
        if (r.Kind() == CurveKind::Hermite) {
            member("nodes");
            AppendInline(out, r.nodes, AppendDouble);
        }
        // The points of a Taylor curve form a single group, so there are no sizes to write.
        if (r.Kind() != CurveKind::Taylor) {
            member("groupSizes");
            AppendInline(out, r.groupSizes, appendInt);
        }
    } else {
        member("controlPoints");
        AppendList(out, r.controlPoints, AppendHomogeneous, in);
    }
    if (r.Kind() == CurveKind::Nurbs) {
        member("knots");
        AppendInline(out, r.knots, AppendDouble);
    }
    out += "\n    }";
}

}  // namespace

// Builds the text in the writer's buffer, record by record, and gives up with false as soon as the
// writer reports a failure. The output may then be incomplete, so callers must look at the result.
bool WriteRecordsJson(std::ostream& out, const std::vector<DrawingRecord>& records) {
    json::Writer writer(out);
    std::string& buffer = writer.Buffer();
    buffer += "{\n  \"curves\": [";
    for (std::size_t i = 0; i < records.size(); ++i) {
        buffer += i == 0 ? "\n" : ",\n";
        AppendRecord(buffer, records[i]);
        if (!writer.Pass()) return false;
    }
    // Without records the closing bracket follows the opening one directly, giving an empty array
    // on one line.
    buffer += records.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return writer.Flush();
}

std::string DumpRecordsJson(const std::vector<DrawingRecord>& records) {
    std::ostringstream out;
    WriteRecordsJson(out, records);
    // Calling str() on the moved stream hands over its string instead of copying it, which matters
    // for large drawings.
    return std::move(out).str();
}

// Parses the text, builds the records and tests them against the binary reader. Each early return
// sets the error; `ok` is set only at the very end, after all checks, so `value` is meaningful
// only when `ok` is true.
RecordsFromJsonResult RecordsFromJson(std::string_view text) {
    RecordsFromJsonResult result;
    const json::ParseResult parsed = json::Parse(text);
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    Builder builder(parsed.value);
    const Json& top = parsed.value.Root();
    if (!top.is_object()) {
        builder.Fail(top, "the document", "expected an object with a member \"curves\"");
        result.error = builder.Error();
        return result;
    }
    // Unknown names are refused at the top level too, so a misspelt "curves" is reported under the
    // name that was written and not merely as missing.
    for (const auto& [name, value] : top.items()) {
        if (name != "curves" && name != "comment") {
            builder.Fail(value, "the document",
                         json::Quote(name) + " is not a member of a drawing");
            result.error = builder.Error();
            return result;
        }
    }
    const Json* curves = Builder::Find(top, "curves");
    if (!curves || !curves->is_array()) {
        // The position reported is that of "curves" when it is there but not an array, and that of
        // the whole document when it is absent.
        builder.Fail(curves ? *curves : top, "the document", "expected an array \"curves\"");
        result.error = builder.Error();
        return result;
    }
    // One fresh record per curve is created in advance. ParseCurve relies on this, both for its
    // empty lists and for the defaults of optional members.
    std::vector<DrawingRecord> records(curves->size());
    for (std::size_t i = 0; i < curves->size(); ++i) {
        if (!builder.ParseCurve((*curves)[i], "curves[" + std::to_string(i) + "]", records[i])) {
            result.error = builder.Error();
            return result;
        }
    }
    // Whatever the reader would refuse is refused here, with the reader's message.
    const DrawingRecordsResult check = ParseDrawingRecords(SerializeRecords(records));
    if (!check.ok) {
        result.error = "the drawing would not read back: " + check.error;
        return result;
    }
    // The records built from the JSON are returned; those read back for the check serve only to
    // find errors and are dropped.
    result.value = std::move(records);
    result.ok = true;
    return result;
}

// Writes each curve's range, control points and sampled points. Unlike WriteRecordsJson, it calls
// the writer after every point and not just after every curve, because a single curve may have
// very many samples.
bool WriteSampleJson(std::ostream& out, const std::vector<Curve>& curves) {
    json::Writer writer(out);
    std::string& buffer = writer.Buffer();
    buffer += "{\"curves\": [";
    std::vector<Vector2> samples;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const Curve& c = curves[i];
        buffer += i == 0 ? "\n" : ",\n";
        buffer += "{\"kind\": " + std::to_string(static_cast<int>(c.kind)) + ", \"tStart\": ";
        AppendDouble(buffer, c.tStart);
        buffer += ", \"tEnd\": ";
        AppendDouble(buffer, c.tEnd);
        buffer += ", \"controlPoints\": [";
        for (int j = 0; j < c.controlPoints.count; ++j) {
            if (j > 0) buffer += ", ";
            // The control points are written here as plain [x, y], divided by their weight: the
            // homogeneous (2, 4, 6) appears as [2, 3]. A dump keeps all three numbers instead.
            json::AppendPoint(buffer, c.controlPoints.At(j).FromHomogeneous());
            if (!writer.Pass()) return false;
        }
        buffer += "], \"samples\": [";
        // One list serves all curves so its memory is reused; clearing it keeps the previous
        // curve's samples out of this one's.
        samples.clear();
        SampleCurve(c, samples);
        for (std::size_t j = 0; j < samples.size(); ++j) {
            if (j > 0) buffer += ", ";
            json::AppendPoint(buffer, samples[j]);
            if (!writer.Pass()) return false;
        }
        buffer += "]}";
    }
    buffer += curves.empty() ? "]}\n" : "\n]}\n";
    return writer.Flush();
}

std::string SampleJson(const std::vector<Curve>& curves) {
    std::ostringstream out;
    WriteSampleJson(out, curves);
    return std::move(out).str();
}

// Kind, shape and parametrization are printed as number and name together, so a value whose name
// is "unknown" can still be identified. The line ends with its own line break, which InfoText
// relies on when it joins lines.
std::string InfoLine(std::size_t index, const Curve& c) {
    const int kind = static_cast<int>(c.kind);
    const int shape = static_cast<int>(c.shape);
    const int parametrization = static_cast<int>(c.parametrization);
    return std::to_string(index) + ": kind " + std::to_string(kind) + " " + KindName(kind) +
           ", points " + std::to_string(c.lastIndex + 1) + ", order " + std::to_string(c.order) +
           ", shape " + std::to_string(shape) + " " + ShapeName(shape) + ", parametrization " +
           std::to_string(parametrization) + " " + ParametrizationName(parametrization) +
           ", samples " + std::to_string(c.sampleCount) + ", colour " +
           std::to_string(c.color.red) + " " + std::to_string(c.color.green) + " " +
           std::to_string(c.color.blue) + ", width " + json::FormatDouble(c.lineWidth) + "\n";
}

// The index counts from 0, matching the curves[0] style of the reading errors. No curves give an
// empty string.
std::string InfoText(const std::vector<Curve>& curves) {
    std::string out;
    for (std::size_t i = 0; i < curves.size(); ++i) out += InfoLine(i, curves[i]);
    return out;
}

}  // namespace lom
