// Dump and build of drawing records as JSON, and the sample and info outputs.
#include "cli/drawingjson.h"

#include <cmath>
#include <limits>
#include <optional>

#include "cli/json.h"
#include "geometry/sampling.h"

namespace lom {

namespace {

using json::FormatDouble;

// The kinds that keep their points in groupPoints instead of controlPoints. Both reading and
// dumping ask here, which keeps the two directions in agreement on the member names.
bool HasGroups(std::int32_t kind) {
    return kind == Taylor || kind == Hermite || kind == HermiteRoeschel;
}

// A number without a name gives "unknown" instead of failing. InfoText prints the number beside
// it, so nothing is lost.
const char* KindName(int kind) {
    switch (kind) {
        case Interpolation:
            return "Interpolation";
        case Bezier:
            return "Bezier";
        case BSpline:
            return "BSpline";
        case Roeschel:
            return "Roeschel";
        case Taylor:
            return "Taylor";
        case Hermite:
            return "Hermite";
        case HermiteRoeschel:
            return "HermiteRoeschel";
        default:
            return "unknown";
    }
}

const char* ShapeName(int shape) {
    switch (shape) {
        case Ordinary:
            return "Ordinary";
        case BeginToEnd:
            return "BeginToEnd";
        case Closed:
            return "Closed";
        default:
            return "unknown";
    }
}

const char* ParametrizationName(int p) {
    switch (p) {
        case Uniform:
            return "Uniform";
        case Chordal:
            return "Chordal";
        case Centripetal:
            return "Centripetal";
        default:
            return "unknown";
    }
}

// The components are bytes, but std::to_string takes them as int and so writes digits, not
// characters: red 255 becomes 255.
std::string ColorJson(RgbColor c) {
    return "[" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
           std::to_string(c.blue) + "]";
}

// Coordinates from the model may be infinite for extreme data; JSON has no such number.
std::string Coordinate(double v) {
    return std::isfinite(v) ? FormatDouble(v) : "null";
}

std::string PointJson(Vector2 p) {
    return "[" + Coordinate(p.x) + ", " + Coordinate(p.y) + "]";
}

// One item per line, for the long point lists. The indent is that of the line on which the list
// begins: items go two spaces deeper and the closing bracket returns to it. The first line is not
// indented, because the text follows a member name.
template <typename T, typename Format>
std::string ListJson(const std::vector<T>& items, Format format, const std::string& indent) {
    if (items.empty()) return "[]";
    std::string out = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += indent + "  " + format(items[i]);
        out += i + 1 < items.size() ? ",\n" : "\n";
    }
    return out + indent + "]";
}

// The same list on a single line, for short items such as nodes and group sizes; an empty list
// gives [] without a special case.
template <typename T, typename Format>
std::string InlineJson(const std::vector<T>& values, Format format) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        out += format(values[i]);
    }
    return out + "]";
}

// ---- Reading the dump format ----

class Builder {
  public:
    // Only a view of the text is kept, for working out positions in Fail, so the text must outlive
    // the builder.
    explicit Builder(std::string_view text) : text_(text) {}

    // Records the message and returns false, so that a caller can write "return Fail(...)". Only
    // one message is held and a later one replaces it, which is why every caller stops at the
    // first failure. The offset of the value is turned into a position in the text only here, when
    // there is an error to report.
    bool Fail(const json::Value& at, const std::string& where, const std::string& problem) {
        error_ = json::Position(text_, at.offset) + ": " + where + ": " + problem;
        return false;
    }
    const std::string& Error() const { return error_; }

    // The value is read as 64 bits and then compared with the 32-bit limits, so 2147483648 is
    // refused instead of wrapping to a negative number. On failure out keeps its old value.
    bool Int32(const json::Value& v, const std::string& where, std::int32_t& out) {
        const std::optional<std::int64_t> i = v.AsInteger();
        if (!i || *i < std::numeric_limits<std::int32_t>::min() ||
            *i > std::numeric_limits<std::int32_t>::max()) {
            return Fail(v, where, "expected a 32-bit integer");
        }
        out = static_cast<std::int32_t>(*i);
        return true;
    }
    bool Byte(const json::Value& v, const std::string& where, std::uint8_t& out) {
        const std::optional<std::int64_t> i = v.AsInteger();
        if (!i || *i < 0 || *i > 255) return Fail(v, where, "expected an integer from 0 to 255");
        out = static_cast<std::uint8_t>(*i);
        return true;
    }
    bool Double(const json::Value& v, const std::string& where, double& out) {
        const std::optional<double> d = v.AsDouble();
        if (!d) return Fail(v, where, "expected a finite number");
        out = *d;
        return true;
    }
    bool Color(const json::Value& v, const std::string& where, RgbColor& out) {
        if (v.type != json::Type::Array || v.items.size() != 3) {
            return Fail(v, where, "expected [red, green, blue]");
        }
        // The && stops at the first bad component, so the error names that one, for example
        // curves[0].color[1].
        return Byte(v.items[0], where + "[0]", out.red) &&
               Byte(v.items[1], where + "[1]", out.green) &&
               Byte(v.items[2], where + "[2]", out.blue);
    }
    // An array of `width` numbers per item, or of plain numbers when width is 0.
    bool Doubles(const json::Value& v, const std::string& where, std::size_t width,
                 std::vector<double>& out) {
        if (v.type != json::Type::Array) return Fail(v, where, "expected an array");
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            const json::Value& item = v.items[i];
            const std::string at = where + "[" + std::to_string(i) + "]";
            // Width 0 means the items are the numbers themselves, as in the nodes of a Hermite
            // curve.
            if (width == 0) {
                out.emplace_back();
                if (!Double(item, at, out.back())) return false;
                continue;
            }
            // Every item must have exactly width numbers. The output therefore grows by whole
            // items, and callers can walk it in steps of width without checking for a remainder.
            if (item.type != json::Type::Array || item.items.size() != width) {
                return Fail(item, at, width == 2 ? "expected [x, y]" : "expected [w, w*x, w*y]");
            }
            for (std::size_t c = 0; c < width; ++c) {
                // The slot is added first and filled in place. When Double fails a spare 0 remains
                // at the end, which does no harm because the callers abandon the record.
                out.emplace_back();
                if (!Double(item.items[c], at + "[" + std::to_string(c) + "]", out.back())) {
                    return false;
                }
            }
        }
        return true;
    }

    // Fills one record from one object. The kind is read first, since JSON members may come in any
    // order and the kind decides which others are permitted and required. Then come the names, the
    // simple values, the point and group lists, and last the counts, which are compared with those
    // lists. Members that are absent leave the record's initial value untouched. On false the
    // record may be partly filled and must be discarded.
    bool ParseCurve(const json::Value& v, const std::string& where, DrawingRecord& r) {
        if (v.type != json::Type::Object) return Fail(v, where, "expected an object");
        const json::Value* kind = v.Find("kind");
        if (!kind) return Fail(v, where, "the member \"kind\" is missing");
        if (!Int32(*kind, where + ".kind", r.kind)) return false;
        if (r.kind < Interpolation || r.kind > HermiteRoeschel) {
            return Fail(*kind, where + ".kind", "kinds are 1 to 7");
        }
        const bool groups = HasGroups(r.kind);
        // Tells whether a name belongs to this kind. Beyond the common names, kinds 1 to 4 take
        // controlPoints only; Taylor takes groupPoints and t0; HermiteRoeschel takes groupPoints,
        // lastGroupIndex and groupSizes; Hermite takes those three and nodes. A new member must be
        // added here as well as where it is read, or it is refused as unknown.
        auto allowed = [&](const std::string& name) {
            static const char* common[] = {"kind",        "comment",        "lastIndex",
                                           "order",       "shape",          "parametrization",
                                           "showPolygon", "sampleCount",    "color",
                                           "lineWidth",   "pointListColor", "pointListLineWidth"};
            for (const char* c : common) {
                if (name == c) return true;
            }
            if (!groups) return name == "controlPoints";
            if (name == "groupPoints") return true;
            if (r.kind == Taylor) return name == "t0";
            if (name == "lastGroupIndex" || name == "groupSizes") return true;
            return r.kind == Hermite && name == "nodes";
        };
        // All names are checked before the values are read, so a misspelt setting is an error and
        // does not silently leave the default in place.
        for (const auto& [name, value] : v.members) {
            if (!allowed(name)) {
                return Fail(value, where,
                            "\"" + name + "\" is not a member of a kind " + std::to_string(r.kind) +
                                " curve");
            }
        }
        // Lists and counts match none of these names and fall through with good still true; they
        // are handled below. Order, shape and parametrization need only fit 32 bits at this point.
        for (const auto& [name, value] : v.members) {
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
            // A comment must be a string, but its text is not stored, so it does not come back in
            // a later dump.
            if (name == "comment" && value.type != json::Type::String) {
                good = Fail(value, at, "expected a string");
            }
            if (!good) return false;
        }

        const char* pointsName = groups ? "groupPoints" : "controlPoints";
        const json::Value* points = v.Find(pointsName);
        if (!points)
            return Fail(v, where, std::string("the member \"") + pointsName + "\" is missing");
        // The numbers are collected in one flat list and regrouped below: two per group point,
        // three per control point. Two control points, for instance, give six numbers, which are
        // taken at i = 0 and i = 3.
        std::vector<double> flat;
        if (!Doubles(*points, where + "." + pointsName, groups ? 2 : 3, flat)) return false;
        if (flat.empty())
            return Fail(*points, where + "." + pointsName, "a curve needs at least one point");
        if (groups) {
            for (std::size_t i = 0; i < flat.size(); i += 2)
                r.groupPoints.emplace_back(flat[i], flat[i + 1]);
        } else {
            for (std::size_t i = 0; i < flat.size(); i += 3) {
                r.controlPoints.emplace_back(flat[i], flat[i + 1], flat[i + 2]);
            }
        }
        // Unlike the common settings, t0 has no default for a Taylor curve and must be given.
        if (r.kind == Taylor && !v.Find("t0"))
            return Fail(v, where, "the member \"t0\" is missing");
        if (r.kind == Hermite) {
            const json::Value* nodes = v.Find("nodes");
            if (!nodes) return Fail(v, where, "the member \"nodes\" is missing");
            if (!Doubles(*nodes, where + ".nodes", 0, r.nodes)) return false;
        }
        if (r.kind == Hermite || r.kind == HermiteRoeschel) {
            const json::Value* sizes = v.Find("groupSizes");
            if (!sizes) return Fail(v, where, "the member \"groupSizes\" is missing");
            if (sizes->type != json::Type::Array)
                return Fail(*sizes, where + ".groupSizes", "expected an array");
            // Sizes are read as integers one by one, because Doubles would also accept fractions.
            for (std::size_t i = 0; i < sizes->items.size(); ++i) {
                r.groupSizes.emplace_back();
                if (!Int32(sizes->items[i], where + ".groupSizes[" + std::to_string(i) + "]",
                           r.groupSizes.back())) {
                    return false;
                }
            }
            // Nodes and groupSizes are parallel lists, with entry i of each describing group i, so
            // their lengths must be equal. HermiteRoeschel has no nodes in the JSON and is not
            // compared.
            if (r.kind == Hermite && r.nodes.size() != r.groupSizes.size()) {
                return Fail(*sizes, where,
                            "nodes and groupSizes must have one entry per group (" +
                                std::to_string(r.nodes.size()) + " and " +
                                std::to_string(r.groupSizes.size()) + ")");
            }
        }
        // The counts are optional; when given they must agree with the lists.
        if (!Count(v, where, "lastIndex", r.PointCount())) return false;
        if (r.kind == Hermite || r.kind == HermiteRoeschel) {
            if (!Count(v, where, "lastGroupIndex", r.groupSizes.size())) return false;
        }
        return true;
    }

  private:
    // Checks an optional member that holds the index of the last entry, not the number of entries:
    // a list of 4 goes with 3. It must run after the lists are filled, as size is taken from them.
    // The number is only compared and never stored in the record.
    bool Count(const json::Value& v, const std::string& where, const char* name, std::size_t size) {
        const json::Value* given = v.Find(name);
        if (!given) return true;
        std::int32_t value = 0;
        const std::string at = where + "." + name;
        if (!Int32(*given, at, value)) return false;
        // The sum is formed in 64 bits, because adding 1 to the largest 32-bit integer would
        // overflow.
        if (static_cast<std::int64_t>(value) + 1 != static_cast<std::int64_t>(size)) {
            return Fail(*given, at,
                        std::to_string(value) + " does not match the " + std::to_string(size) +
                            " entries given (it is the index of the last one)");
        }
        return true;
    }

    std::string_view text_;
    std::string error_;
};

}  // namespace

// The member names written here must be among those that ParseCurve permits for the kind,
// otherwise a dump could not be built again. Hence t0, nodes, groupSizes and lastGroupIndex are
// written only for the kinds that have them.
std::string DumpRecordsJson(const std::vector<DrawingRecord>& records) {
    std::string out = "{\n  \"curves\": [";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const DrawingRecord& r = records[i];
        const std::string in = "      ";
        // Each member brings the comma that ends the line before it. The kind must therefore be
        // written first, without this helper.
        auto member = [&](const char* name, const std::string& value) {
            out += ",\n" + in + "\"" + name + "\": " + value;
        };
        out += i == 0 ? "\n" : ",\n";
        out += "    {\n" + in + "\"kind\": " + std::to_string(r.kind);
        // The subtraction is done in a signed type, so an empty list gives -1 and not a huge
        // unsigned number. That is also the value Count expects for a list of size 0.
        member("lastIndex", std::to_string(static_cast<long long>(r.PointCount()) - 1));
        member("order", std::to_string(r.order));
        member("shape", std::to_string(r.shape));
        member("parametrization", std::to_string(r.parametrization));
        member("showPolygon", std::to_string(r.showPolygon));
        member("sampleCount", std::to_string(r.sampleCount));
        member("color", ColorJson(r.color));
        member("lineWidth", FormatDouble(r.lineWidth));
        member("pointListColor", ColorJson(r.pointListColor));
        member("pointListLineWidth", FormatDouble(r.pointListLineWidth));
        if (r.kind == Taylor) member("t0", FormatDouble(r.t0));
        if (r.kind == Hermite || r.kind == HermiteRoeschel) {
            member("lastGroupIndex",
                   std::to_string(static_cast<long long>(r.groupSizes.size()) - 1));
        }
        if (HasGroups(r.kind)) {
            member("groupPoints", ListJson(r.groupPoints, PointJson, in));
            if (r.kind == Hermite) {
                member("nodes", InlineJson(r.nodes, [](double t) { return FormatDouble(t); }));
            }
            if (r.kind != Taylor) {
                member("groupSizes",
                       InlineJson(r.groupSizes, [](std::int32_t s) { return std::to_string(s); }));
            }
        } else {
            // The three stored numbers are written as they are, in the order w, w*x, w*y. Dividing
            // by the weight here would lose precision and would not read back to the same record.
            auto homogeneous = [](const Vector3& p) {
                return "[" + FormatDouble(p.x) + ", " + FormatDouble(p.y) + ", " +
                       FormatDouble(p.z) + "]";
            };
            member("controlPoints", ListJson(r.controlPoints, homogeneous, in));
        }
        out += "\n    }";
    }
    out += records.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// Parses the text, checks the outer object, builds the records one by one and finally tests them
// against the file format. The first problem ends the work, with ok still false and its message in
// error.
RecordsFromJsonResult RecordsFromJson(std::string_view text) {
    RecordsFromJsonResult result;
    const json::ParseResult parsed = json::Parse(text);
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    Builder builder(text);
    const json::Value& top = parsed.value;
    if (top.type != json::Type::Object) {
        builder.Fail(top, "the document", "expected an object with a member \"curves\"");
        result.error = builder.Error();
        return result;
    }
    // Only "curves" and "comment" may stand at the top level. This comment is skipped without
    // looking at its type, unlike the one inside a curve.
    for (const auto& [name, value] : top.members) {
        if (name != "curves" && name != "comment") {
            builder.Fail(value, "the document", "\"" + name + "\" is not a member of a drawing");
            result.error = builder.Error();
            return result;
        }
    }
    const json::Value* curves = top.Find("curves");
    if (!curves || curves->type != json::Type::Array) {
        // A missing array has no position of its own, so the error then points at the outer
        // object; an array of the wrong type is reported where it stands.
        builder.Fail(curves ? *curves : top, "the document", "expected an array \"curves\"");
        result.error = builder.Error();
        return result;
    }
    // All records start out default-constructed, and ParseCurve overwrites only what the JSON
    // gives. That is how settings left out get their defaults.
    std::vector<DrawingRecord> records(curves->items.size());
    for (std::size_t i = 0; i < curves->items.size(); ++i) {
        if (!builder.ParseCurve(curves->items[i], "curves[" + std::to_string(i) + "]",
                                records[i])) {
            result.error = builder.Error();
            return result;
        }
    }
    // Whatever the reader would refuse is refused here, with the reader's message.
    const DrawingRecordsResult check = ParseDrawingRecords(SerializeRecords(records));
    // The check parses the serialized bytes, so rules that ParseCurve does not test are still
    // enforced before anything is returned. Its own records are not used; the ones built above are
    // handed back.
    if (!check.ok) {
        result.error = "the drawing would not read back: " + check.error;
        return result;
    }
    // The records are moved in only after every check has passed, so a failed result carries an
    // empty list.
    result.records = std::move(records);
    result.ok = true;
    return result;
}

// Unlike the dump, this describes the curves as computed, and its numbers go through Coordinate so
// that an infinite value or a NaN becomes null. The output is not meant for RecordsFromJson, which
// refuses members such as "samples".
std::string SampleJson(const std::vector<Curve>& curves) {
    std::string out = "{\"curves\": [";
    std::vector<Vector2> samples;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const Curve& c = curves[i];
        out += i == 0 ? "\n" : ",\n";
        out += "{\"kind\": " + std::to_string(c.kind) + ", \"tStart\": " + Coordinate(c.tStart) +
               ", \"tEnd\": " + Coordinate(c.tEnd) + ", \"controlPoints\": [";
        for (int j = 0; j < c.controlPoints.count; ++j) {
            if (j > 0) out += ", ";
            // The homogeneous point is turned into plain x and y, so the weight does not appear in
            // this output.
            out += PointJson(c.controlPoints.At(j).FromHomogeneous());
        }
        out += "], \"samples\": [";
        // The vector is shared by all curves to reuse its memory, and is emptied here so that no
        // samples of the previous curve remain.
        samples.clear();
        SampleCurve(c, samples);
        for (std::size_t j = 0; j < samples.size(); ++j) {
            if (j > 0) out += ", ";
            out += PointJson(samples[j]);
        }
        out += "]}";
    }
    out += curves.empty() ? "]}\n" : "\n]}\n";
    return out;
}

// Each line starts with the curve's index counted from 0. The number of points is lastIndex + 1,
// so a curve with lastIndex 3 is shown with 4 points. An empty drawing gives an empty string.
std::string InfoText(const std::vector<Curve>& curves) {
    std::string out;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const Curve& c = curves[i];
        out += std::to_string(i) + ": kind " + std::to_string(c.kind) + " " + KindName(c.kind) +
               ", points " + std::to_string(c.lastIndex + 1) + ", order " +
               std::to_string(c.order) + ", shape " + std::to_string(c.shape) + " " +
               ShapeName(c.shape) + ", parametrization " + std::to_string(c.parametrization) + " " +
               ParametrizationName(c.parametrization) + ", samples " +
               std::to_string(c.sampleCount) + ", colour " + std::to_string(c.color.red) + " " +
               std::to_string(c.color.green) + " " + std::to_string(c.color.blue) + ", width " +
               FormatDouble(c.lineWidth) + "\n";
    }
    return out;
}

}  // namespace lom
