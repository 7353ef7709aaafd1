// DXF drawings in: a first pass of our own splits the text into groups, checks every group
// the import uses (numbers, counts, the order of sections and entities) and hands dxflib only
// those, with the values written anew; dxflib's reader assembles the entities; what it gives
// back is checked once more and becomes curves. dxflib trusts its input (it allocates what a
// count asks for and writes where an index points), so nothing reaches it unchecked.
#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/forms.h"
#include "files/quotedpath.h"
#include "interchange/arcpieces.h"
#include "interchange/dxfstyle.h"
#include "interchange/fitspline.h"
#include "interchange/import.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"
#include "text/number.h"
#include "text/shortened.h"

namespace lom {

namespace {

// Full double precision, unlike the ten-digit value behind DegreesToRadians; arc pieces, sweeps
// and mirrored start angles are all computed from it.
constexpr double kPi = 3.14159265358979323846;
// More curves than this are no drawing the editor can work with.
constexpr std::size_t kMaxImportedCurves = 100000;
// A spline of one span becomes one Bezier curve, whose evaluation stays linear up to this
// degree; splines of more spans are evaluated span by span, at a cost that grows with the
// square of the degree.
constexpr int kMaxBezierDegree = 1000;
constexpr int kMaxSplineDegree = 100;
// Strings handed to dxflib stay far below its line buffer.
constexpr std::size_t kMaxNameLength = 255;
// Knots this close to a uniform (or clamped uniform) vector, relative to its spacing, are
// taken as that vector.
constexpr double kUniformTolerance = 1e-9;

// ---- Groups ---------------------------------------------------------------------------

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Yields a value only when the whole trimmed text is one integer that fits a long long, so "12.0",
// an empty line and an overflowing number all give nullopt. The leading '+' is dropped by hand
// because std::from_chars accepts a minus sign but no plus sign.
std::optional<long long> ParseInteger(std::string_view s) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// A real as DXF writes it; a decimal comma (written by some programs) counts as a point.
std::optional<double> ParseReal(std::string_view s) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::string text(s);
    // Commas are replaced only when the text has no point: "1,5" reads as 1.5, while "1,234.5"
    // keeps its comma, stops the parser early and is refused.
    if (text.find('.') == std::string::npos) std::replace(text.begin(), text.end(), ',', '.');
    double value = 0.0;
    // std::from_chars also accepts "inf" and "nan", so a returned value need not be finite;
    // callers test it with isfinite. A number beyond the range of a double, such as 1e999, gives
    // an error code and so nullopt.
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The shortest text that reads back as the same double.
std::string RealText(double v) {
    return ShortestText(v);
}

enum class ValueType { Text, Real, Integer };

// The type of a group's value by its code, as the DXF reference assigns them.
ValueType TypeOf(int code) {
    // The result decides how EmitChecked reads and rewrites a value: 42 is Real, 62 and 370 are
    // Integer, 2 and 8 fall through to Text. A code that is newly forwarded must lie in the right
    // range here, or its number would pass as an unchecked string.
    if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) ||
        (code >= 210 && code <= 239) || (code >= 460 && code <= 469) ||
        (code >= 1010 && code <= 1059)) {
        return ValueType::Real;
    }
    if ((code >= 60 && code <= 99) || (code >= 160 && code <= 179) ||
        (code >= 270 && code <= 289) || (code >= 370 && code <= 389) ||
        (code >= 400 && code <= 409) || (code >= 420 && code <= 429) ||
        (code >= 440 && code <= 459) || (code >= 1060 && code <= 1071)) {
        return ValueType::Integer;
    }
    return ValueType::Text;
}

// One code and value pair. The value is a view into the file's bytes, so a Group, and any
// RawEntity holding it, must not outlive the buffer given to GroupReader.
struct Group {
    int code = 0;
    std::string_view value;  // without the line end, spaces kept
    int line = 0;            // of the value
};

// A few characters of a value for a message.
std::string Shown(std::string_view value) {
    return QuotedPath(ShortenedText(value));
}

// Splits the text into pairs of lines and counts lines for the messages. Next returns false both
// at a clean end and on an error; an empty Error() is what tells the two apart.
class GroupReader {
  public:
    explicit GroupReader(std::string_view text) : text_(text) {}

    // The next group; false at the end of the text (error() says whether it was cut).
    bool Next(Group& g) {
        std::string_view codeLine, valueLine;
        if (!Line(codeLine)) return false;
        // Saved before the value line is read, because that call moves line_ on and the messages
        // below are about the code line.
        const int codeLineNumber = line_;
        if (!Line(valueLine)) {
            error_ = "line " + std::to_string(codeLineNumber) +
                     ": the file ends after a group code, without its value";
            return false;
        }
        const std::optional<long long> code = ParseInteger(codeLine);
        // The range test comes before the cast to int, so a huge number in the code line is
        // reported instead of being narrowed to some other code.
        if (!code || *code < -5 || *code > 1071) {
            error_ = "line " + std::to_string(codeLineNumber) + ": " + Shown(codeLine) +
                     " is no group code";
            return false;
        }
        g.code = static_cast<int>(*code);
        g.value = valueLine;
        // line_ counts the lines handed out so far, which makes it the one-based number of the
        // value line just read.
        g.line = line_;
        return true;
    }
    const std::string& Error() const { return error_; }
    int LineNumber() const { return line_; }

  private:
    // Lines end with LF, CR LF or CR.
    bool Line(std::string_view& out) {
        // A line break at the very end of the text does not produce an extra empty line: pos_ has
        // then reached the end and the call returns false. A last line without a break is still
        // returned, by the npos branch.
        if (pos_ >= text_.size()) return false;
        const std::size_t end = text_.find_first_of("\r\n", pos_);
        if (end == std::string_view::npos) {
            out = text_.substr(pos_);
            pos_ = text_.size();
        } else {
            out = text_.substr(pos_, end - pos_);
            pos_ = end + 1;
            // CR LF counts as one break. Without this step each such break would yield an
            // additional empty line, and codes and values would fall out of step.
            if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        }
        ++line_;
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 0;
    std::string error_;
};

// ---- The first pass -------------------------------------------------------------------

// What is not imported, counted by name in the order first met.
class SkipCounter {
  public:
    // Entries are matched by the singular alone and stay in the order of their first Add; the
    // plural given with that first call is the one shown.
    void Add(const std::string& singular, const std::string& plural) {
        for (Entry& e : entries_) {
            if (e.singular == singular) {
                ++e.count;
                return;
            }
        }
        entries_.push_back({singular, plural, 1});
    }
    void AddEntity(std::string_view type) {
        std::string name(type);
        // The lambda takes unsigned char because std::tolower is undefined for negative values
        // other than EOF, which a byte above 127 could be as a plain char.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (type == "TEXT" || type == "MTEXT" || type == "ATTRIB" || type == "ATTDEF") {
            Add("text", "texts");
        } else if (type == "INSERT") {
            Add("block reference", "block references");
        } else if (name.empty()) {
            Add("unnamed entity", "unnamed entities");
        } else {
            // A simple English plural for names taken from the file: "hatch" ends in "ch" and
            // becomes "hatches", "3dface" becomes "3dfaces".
            const bool es = name.back() == 's' || name.back() == 'x' ||
                            (name.size() > 1 && name.back() == 'h' &&
                             (name[name.size() - 2] == 'c' || name[name.size() - 2] == 's'));
            Add(name, name + (es ? "es" : "s"));
        }
    }
    // Gives, for example, "not imported: 2 texts, 1 hatch", and an empty string when nothing was
    // skipped. The prefix is written for the first entry, while out is still empty.
    std::string Line() const {
        std::string out;
        for (const Entry& e : entries_) {
            out += out.empty() ? "not imported: " : ", ";
            out += std::to_string(e.count) + " " + (e.count == 1 ? e.singular : e.plural);
        }
        return out;
    }

  private:
    struct Entry {
        std::string singular;
        std::string plural;
        int count = 0;
    };
    std::vector<Entry> entries_;
};

// The entity types that become curves, and the groups of each that dxflib is given.
bool Imported(std::string_view type) {
    return type == "LINE" || type == "ARC" || type == "CIRCLE" || type == "ELLIPSE" ||
           type == "LWPOLYLINE" || type == "POLYLINE" || type == "SPLINE" || type == "INSERT";
}

bool Forwarded(std::string_view type, int code) {
    // Layer, colour, true colour, line weight, extrusion.
    if (code == 8 || code == 62 || code == 420 || code == 370 || code == 210 || code == 220 ||
        code == 230) {
        return true;
    }
    if (type == "LINE" || type == "ELLIPSE") {
        return code == 10 || code == 20 || code == 30 || code == 11 || code == 21 || code == 31 ||
               (type == "ELLIPSE" && (code == 40 || code == 41 || code == 42));
    }
    if (type == "ARC" || type == "CIRCLE") {
        return code == 10 || code == 20 || code == 30 || code == 40 ||
               (type == "ARC" && (code == 50 || code == 51));
    }
    if (type == "LWPOLYLINE") return code == 70 || code == 10 || code == 20 || code == 42;
    // The block's name, the insertion point, the scales, the rotation, the array.
    if (type == "INSERT") {
        return code == 2 || code == 10 || code == 20 || code == 30 || code == 41 || code == 42 ||
               code == 43 || code == 50 || code == 70 || code == 71 || code == 44 || code == 45;
    }
    if (type == "POLYLINE") return code == 70;
    if (type == "VERTEX") return code == 10 || code == 20 || code == 30 || code == 42;
    if (type == "SPLINE") {
        return code == 70 || code == 71 || code == 40 || code == 41 || code == 10 || code == 20 ||
               code == 30;
    }
    return false;
}

// One entity as the file gives it.
struct RawEntity {
    std::string type;
    int line = 0;
    std::vector<Group> groups;
};

// The knots and control points (x, y, weight) of a SPLINE, read by the first pass: dxflib is
// given the spline's other groups only, since reading its numbers a second time would take
// most of the import's time.
struct SplineValues {
    std::vector<double> knots;
    std::vector<Vector3> controls;
};

struct FirstPass {
    bool ok = false;
    std::string error;
    std::string forwarded;              // the groups dxflib is given, as DXF text
    std::vector<int> entityLines;       // of every entity given, in order
    std::vector<std::string> types;     // their types
    std::vector<SplineValues> splines;  // of every SPLINE given, in order
    SkipCounter skipped;
};

class Pass {
  public:
    explicit Pass(std::string_view text) : reader_(text) {}

    FirstPass Run() {
        if (!Scan()) {
            out_.ok = false;
            // An empty message means that no Fail was reached and the reader itself stopped, so
            // its own message with the line number is used.
            if (out_.error.empty()) out_.error = reader_.Error();
        } else {
            out_.ok = true;
        }
        // The result is moved out, so Run is good for one call on each Pass.
        return std::move(out_);
    }

  private:
    // Always returns false, which lets callers report and stop in a single return statement.
    bool Fail(std::string message) {
        out_.error = std::move(message);
        return false;
    }
    static std::string At(int line) { return "line " + std::to_string(line); }
    static std::string Entity(const RawEntity& e) {
        return e.type + " at line " + std::to_string(e.line);
    }

    // The next group, comments left out.
    bool Next(Group& g) {
        // Comments (code 999) may stand anywhere, even before the first SECTION. They are dropped
        // here so that no handler has to expect them between two groups.
        do {
            if (!reader_.Next(g)) return false;
        } while (g.code == 999);
        return true;
    }
    void Emit(int code, std::string_view value) {
        out_.forwarded += std::to_string(code);
        out_.forwarded += '\n';
        out_.forwarded += value;
        out_.forwarded += '\n';
    }
    // Checks the value against its code's type and emits it written anew.
    bool EmitChecked(const Group& g, const std::string& where) {
        switch (TypeOf(g.code)) {
            case ValueType::Real: {
                const std::optional<double> v = ParseReal(g.value);
                if (!v || !std::isfinite(*v)) {
                    return Fail(At(g.line) + ": group " + std::to_string(g.code) + " of " + where +
                                " is " + Shown(g.value) + ", not a finite number");
                }
                // Writing the parsed number anew means dxflib sees a point as decimal sign and no
                // stray spaces, whatever the file used: " 1,50 " arrives as "1.5".
                Emit(g.code, RealText(*v));
                return true;
            }
            case ValueType::Integer: {
                const std::optional<long long> v = ParseInteger(g.value);
                // True colours are written signed or unsigned; only their 24 bits count.
                if (v && g.code >= 420 && g.code <= 429 &&
                    *v >= std::numeric_limits<std::int32_t>::min() &&
                    *v <= std::numeric_limits<std::uint32_t>::max()) {
                    // The same colour may come as 3271491584 or, signed, as -1023475712; both keep
                    // 16711680 after the mask. This branch comes before the 32-bit signed test
                    // below, which would refuse the unsigned form.
                    Emit(g.code, std::to_string(*v & 0xffffff));
                    return true;
                }
                if (!v || *v < std::numeric_limits<std::int32_t>::min() ||
                    *v > std::numeric_limits<std::int32_t>::max()) {
                    return Fail(At(g.line) + ": group " + std::to_string(g.code) + " of " + where +
                                " is " + Shown(g.value) + ", not a whole number");
                }
                Emit(g.code, std::to_string(*v));
                return true;
            }
            case ValueType::Text: {
                // The length is measured after trimming, so surrounding blanks do not count. The
                // trimmed form is also what dxflib gets, for layer names in the table and for
                // group 8 of an entity alike, so that the two still match.
                const std::string_view v = Trim(g.value);
                if (v.size() > kMaxNameLength) {
                    return Fail(At(g.line) + ": group " + std::to_string(g.code) + " of " + where +
                                " is longer than " + std::to_string(kMaxNameLength) +
                                " characters");
                }
                Emit(g.code, v);
                return true;
            }
        }
        return true;
    }

    // Reads the groups up to the next group 0 into e; `pending` receives that group.
    bool ReadGroups(RawEntity& e, Group& pending, bool& ended) {
        // The group 0 that ends this entity already belongs to the next one and cannot be put
        // back, hence `pending`. When the text runs out, `ended` is set and the result is true for
        // a plain end but false when the reader found an error.
        ended = false;
        Group g;
        while (Next(g)) {
            if (g.code == 0) {
                pending = g;
                return true;
            }
            e.groups.push_back(g);
        }
        ended = true;
        return reader_.Error().empty();
    }

    bool Scan() {
        Group g;
        if (!Next(g) || g.code != 0 || Trim(g.value) != "SECTION") {
            if (!reader_.Error().empty() && reader_.LineNumber() > 2) return false;
            return Fail("not a DXF file (it does not begin with a SECTION)");
        }
        for (;;) {
            // g is "0 SECTION"
            Group name;
            if (!Next(name)) return Fail(At(g.line) + ": the file ends inside a SECTION");
            if (name.code != 2) {
                return Fail(At(name.line) + ": a SECTION without its name (group 2)");
            }
            const std::string_view section = Trim(name.value);
            bool ok = false;
            if (section == "HEADER") {
                ok = Header(g);
            } else if (section == "TABLES") {
                ok = Tables(g);
            } else if (section == "ENTITIES") {
                ok = Entities(g);
            } else if (section == "BLOCKS") {
                ok = Blocks(g);
            } else {
                ok = SkipSection(g, section);
            }
            if (!ok) return false;
            // g is now the group after ENDSEC.
            if (g.code == 0 && Trim(g.value) == "EOF") return true;
            if (g.code != 0 || Trim(g.value) != "SECTION") {
                return Fail(At(g.line) + ": " + Shown(g.value) +
                            " where a SECTION or the EOF should follow");
            }
        }
    }

    // Moves g on to the group after the section's ENDSEC.
    bool EndOfSection(Group& g, std::string_view section) {
        // At least one more group must follow ENDSEC, either the next SECTION or EOF. A file that
        // stops right here is refused, since it may have lost its remaining sections.
        if (!Next(g)) {
            if (!reader_.Error().empty()) return false;
            return Fail("the file ends after the " + std::string(section) +
                        " section, without EOF (it may be cut short)");
        }
        return true;
    }
    bool Cut(std::string_view section) {
        // The reader's error goes first because it names the line where the text broke off.
        // Returning false without a message makes Run pick it up.
        if (!reader_.Error().empty()) return false;
        return Fail("the file ends inside the " + std::string(section) +
                    " section (it may be cut short)");
    }

    // Groups are still read in pairs, so a broken group code in a skipped section refuses the
    // file; the values are not examined.
    bool SkipSection(Group& g, std::string_view section) {
        while (Next(g)) {
            if (g.code == 0 && Trim(g.value) == "ENDSEC") return EndOfSection(g, section);
        }
        return Cut(section);
    }

    // Only $INSUNITS is given on.
    bool Header(Group& g) {
        bool units = false;
        Emit(0, "SECTION");
        Emit(2, "HEADER");
        while (Next(g)) {
            if (g.code == 0) {
                if (Trim(g.value) != "ENDSEC") {
                    return Fail(At(g.line) + ": " + Shown(g.value) + " inside the HEADER section");
                }
                Emit(0, "ENDSEC");
                return EndOfSection(g, "HEADER");
            }
            if (g.code == 9) {
                // The flag holds until the next group 9, so a group 70 counts as the unit only
                // while $INSUNITS is the current variable. The 70 of any other header variable is
                // passed over.
                units = Trim(g.value) == "$INSUNITS";
                if (units) Emit(9, "$INSUNITS");
                continue;
            }
            if (units && g.code == 70 && !EmitChecked(g, "$INSUNITS")) return false;
        }
        return Cut("HEADER");
    }

    // Only the layer table's entries are given on: a BYLAYER colour needs them.
    bool Tables(Group& g) {
        Emit(0, "SECTION");
        Emit(2, "TABLES");
        bool more = static_cast<bool>(Next(g));
        while (more) {
            // Groups ahead of the first entry have no owner and are stepped over. After the first
            // ReadGroups, g comes from `pending` and is always a group 0.
            if (g.code != 0) {
                more = Next(g);
                continue;
            }
            const std::string_view type = Trim(g.value);
            if (type == "ENDSEC") {
                Emit(0, "ENDSEC");
                return EndOfSection(g, "TABLES");
            }
            RawEntity entry{std::string(type), g.line, {}};
            Group pending;
            bool ended = false;
            if (!ReadGroups(entry, pending, ended)) return false;
            if (ended) return Cut("TABLES");
            // TABLE and ENDTAB are read as entries like any other and dropped, so the LAYER
            // entries stand directly under the section in the forwarded text. Of their groups the
            // name, flags, colour, true colour and line weight are kept.
            if (entry.type == "LAYER") {
                Emit(0, "LAYER");
                for (const Group& e : entry.groups) {
                    if ((e.code == 2 || e.code == 62 || e.code == 420 || e.code == 370 ||
                         e.code == 70) &&
                        !EmitChecked(e, "LAYER at line " + std::to_string(entry.line))) {
                        return false;
                    }
                }
            }
            g = pending;
        }
        return Cut("TABLES");
    }

    bool Entities(Group& g) {
        Emit(0, "SECTION");
        Emit(2, "ENTITIES");
        if (!Next(g)) return Cut("ENTITIES");
        bool afterInsert = false;
        for (;;) {
            if (g.code != 0) {
                return Fail(At(g.line) + ": group " + std::to_string(g.code) +
                            " where an entity should begin");
            }
            const std::string_view type = Trim(g.value);
            if (type == "ENDSEC") {
                Emit(0, "ENDSEC");
                return EndOfSection(g, "ENTITIES");
            }
            if (!OneEntity(g, afterInsert, "ENTITIES")) return false;
        }
    }

    // The entity that begins at g, its groups up to the next group 0, which g becomes. The
    // attributes of a block reference (ATTRIB up to SEQEND) are texts.
    bool OneEntity(Group& g, bool& afterInsert, std::string_view section) {
        RawEntity e{std::string(Trim(g.value)), g.line, {}};
        Group pending;
        bool ended = false;
        if (!ReadGroups(e, pending, ended)) return false;
        if (ended) return Cut(section);
        const bool attribute = afterInsert && (e.type == "ATTRIB" || e.type == "SEQEND");
        afterInsert = e.type == "INSERT" || attribute;
        if (attribute) {
            if (e.type == "ATTRIB") out_.skipped.AddEntity(e.type);
            afterInsert = e.type == "ATTRIB";
        } else if (e.type == "VERTEX" || e.type == "SEQEND") {
            return Fail(Entity(e) + " does not belong to a POLYLINE");
        } else if (e.type == "POLYLINE") {
            if (!Polyline(e, pending)) return false;
        } else if (!Single(e)) {
            return false;
        }
        g = pending;
        return true;
    }

    // Block definitions go to dxflib with their entities, which come in only through the
    // INSERT entities that refer to them; what they hold that is not imported is not counted.
    bool Blocks(Group& g) {
        Emit(0, "SECTION");
        Emit(2, "BLOCKS");
        if (!Next(g)) return Cut("BLOCKS");
        const SkipCounter modelSpace = out_.skipped;
        for (;;) {
            if (g.code != 0) {
                if (!Next(g)) return Cut("BLOCKS");
                continue;
            }
            const std::string_view type = Trim(g.value);
            if (type == "ENDSEC") {
                out_.skipped = modelSpace;
                Emit(0, "ENDSEC");
                return EndOfSection(g, "BLOCKS");
            }
            RawEntity block{std::string(type), g.line, {}};
            Group pending;
            bool ended = false;
            if (!ReadGroups(block, pending, ended)) return false;
            if (ended) return Cut("BLOCKS");
            g = pending;
            if (block.type != "BLOCK") continue;
            Emit(0, "BLOCK");
            for (const Group& b : block.groups) {
                if ((b.code == 2 || b.code == 70 || b.code == 10 || b.code == 20 || b.code == 30) &&
                    !EmitChecked(b, Entity(block))) {
                    return false;
                }
            }
            bool afterInsert = false;
            for (;;) {
                if (g.code != 0) {
                    return Fail(At(g.line) + ": group " + std::to_string(g.code) +
                                " where an entity should begin");
                }
                const std::string_view inner = Trim(g.value);
                if (inner == "ENDBLK" || inner == "ENDSEC") break;
                if (!OneEntity(g, afterInsert, "BLOCKS")) return false;
            }
            if (Trim(g.value) == "ENDBLK") {
                RawEntity end{"ENDBLK", g.line, {}};
                if (!ReadGroups(end, pending, ended)) return false;
                if (ended) return Cut("BLOCKS");
                g = pending;
            }
            Emit(0, "ENDBLK");
        }
    }

    // A group's value as a whole number; false (with the message) when it is none.
    bool Integer(const Group& g, const RawEntity& e, long long& out) {
        // Parses without emitting and without the 32-bit limit of EmitChecked, for counts and
        // flags that the first pass itself looks at.
        const std::optional<long long> v = ParseInteger(g.value);
        if (!v) {
            return Fail(At(g.line) + ": group " + std::to_string(g.code) + " of " + Entity(e) +
                        " is " + Shown(g.value) + ", not a whole number");
        }
        out = *v;
        return true;
    }

    // Whether the entity lies in model space and, where its coordinates belong to its own
    // plane (`planar`), in the plane of the drawing; what does not is counted as skipped.
    bool InModelSpace(const RawEntity& e, bool planar, bool& skip) {
        // There are three outcomes: false is a malformed value that refuses the file, true with
        // `skip` set means the entity was counted and must be left out, and true with `skip` clear
        // means go on.
        skip = false;
        // The direction that holds when the extrusion groups are absent; each group that is
        // present replaces one component.
        std::array<double, 3> normal{0.0, 0.0, 1.0};
        for (const Group& g : e.groups) {
            if (g.code == 67) {
                long long v = 0;
                if (!Integer(g, e, v)) return false;
                if (v != 0) {
                    out_.skipped.Add("entity in paper space", "entities in paper space");
                    skip = true;
                    return true;
                }
            }
            if (g.code == 210 || g.code == 220 || g.code == 230) {
                const std::optional<double> v = ParseReal(g.value);
                if (!v || !std::isfinite(*v)) {
                    return Fail(At(g.line) + ": group " + std::to_string(g.code) + " of " +
                                Entity(e) + " is " + Shown(g.value) + ", not a finite number");
                }
                // Maps 210, 220 and 230 to the indices 0, 1 and 2, for example 220 / 10 - 21 = 1.
                normal[static_cast<std::size_t>(g.code / 10 - 21)] = *v;
            }
        }
        // The plane of the drawing is seen from either side; other planes are not drawn.
        const double length = std::hypot(normal[0], normal[1], normal[2]);
        if (!planar) return true;
        // The tilt is measured relative to the length of the normal: (1e-10, 0, 1) still counts as
        // the drawing plane, (1e-8, 0, 1) does not. (0, 0, -1) passes too, and Builder mirrors or
        // reverses such entities where needed. A zero vector has no direction and is skipped.
        if (!(length > 0.0) || std::fabs(normal[0]) > 1e-9 * length ||
            std::fabs(normal[1]) > 1e-9 * length) {
            out_.skipped.Add("entity outside the drawing plane",
                             "entities outside the drawing plane");
            skip = true;
        }
        return true;
    }

    bool Single(RawEntity& e) {
        if (!Imported(e.type)) {
            // Not an error: an unknown type is counted for the report and the scan goes on. Its
            // groups have already been consumed by ReadGroups.
            out_.skipped.AddEntity(e.type);
            return true;
        }
        // Lines and splines have world coordinates and are seen from above.
        const bool planar = e.type != "LINE" && e.type != "SPLINE";
        bool skip = false;
        if (!InModelSpace(e, planar, skip)) return false;
        if (skip) return true;
        if (e.type == "SPLINE") return Spline(e);
        if (e.type == "LWPOLYLINE") return LwPolyline(e);
        return Give(e);
    }

    // Gives the entity to dxflib with the groups it uses.
    bool Give(const RawEntity& e, const std::vector<std::pair<int, long long>>& counts = {}) {
        // The order matters: type, then counts, then the entity's groups in file order. dxflib has
        // to know the sizes before the first knot, control point or vertex arrives.
        Emit(0, e.type);
        for (const auto& [code, value] : counts) Emit(code, std::to_string(value));
        const std::string where = Entity(e);
        for (const Group& g : e.groups) {
            if (Forwarded(e.type, g.code) && !EmitChecked(g, where)) return false;
        }
        // Recorded once all groups have passed. Read compares the length of this list with the
        // number of entities dxflib returns, so an Emit of a new entity type must keep the two in
        // step.
        out_.entityLines.push_back(e.line);
        out_.types.push_back(e.type);
        return true;
    }

    // A finite number of a group, or a failure naming it.
    bool Real(const Group& g, const RawEntity& e, double& out) {
        const std::optional<double> v = ParseReal(g.value);
        if (!v || !std::isfinite(*v)) {
            return Fail(At(g.line) + ": group " + std::to_string(g.code) + " of " + Entity(e) +
                        " is " + Shown(g.value) + ", not a finite number");
        }
        out = *v;
        return true;
    }

    // A SPLINE given by its fit points only: the interpolating cubic through them, handed to
    // dxflib as the spline of its control points and knots.
    bool FitPointSpline(const RawEntity& e) {
        std::vector<Vector2> fit;
        std::optional<Vector2> start, end;
        int fitYs = 0;
        for (const Group& g : e.groups) {
            double v = 0.0;
            switch (g.code) {
                case 11:
                    if (!Real(g, e, v)) return false;
                    fit.emplace_back(v, 0.0);
                    break;
                case 21:
                    if (!Real(g, e, v)) return false;
                    if (static_cast<int>(fit.size()) <= fitYs) {
                        return Fail(At(g.line) + ": " + Entity(e) +
                                    " has a y coordinate before its fit point's x coordinate");
                    }
                    fit[static_cast<std::size_t>(fitYs++)].y = v;
                    break;
                case 12:
                case 22:
                    if (!Real(g, e, v)) return false;
                    if (!start) start = Vector2();
                    (g.code == 12 ? start->x : start->y) = v;
                    break;
                case 13:
                case 23:
                    if (!Real(g, e, v)) return false;
                    if (!end) end = Vector2();
                    (g.code == 13 ? end->x : end->y) = v;
                    break;
                default:
                    break;
            }
        }
        const std::optional<FitSpline> cubic = InterpolatingCubic(fit, start, end);
        if (!cubic) {
            out_.skipped.Add("spline without control points or two fit points",
                             "splines without control points or two fit points");
            return true;
        }
        SplineValues values;
        values.knots = cubic->knots;
        for (const Vector2& p : cubic->points) values.controls.emplace_back(p.x, p.y, 1.0);
        return GiveSpline(e, std::move(values), 3);
    }

    // A spline for dxflib: its style, flags and degree, no counts, knots or points; those
    // go with the first pass.
    bool GiveSpline(const RawEntity& e, SplineValues values, std::optional<int> degree) {
        Emit(0, e.type);
        Emit(72, "0");
        Emit(73, "0");
        Emit(74, "0");
        const std::string where = Entity(e);
        for (const Group& g : e.groups) {
            const bool number = g.code == 40 || g.code == 41 || g.code == 10 || g.code == 20 ||
                                g.code == 30 || (degree && (g.code == 70 || g.code == 71));
            if (!number && Forwarded(e.type, g.code) && !EmitChecked(g, where)) return false;
        }
        if (degree) {
            Emit(70, "8");
            Emit(71, std::to_string(*degree));
        }
        out_.splines.push_back(std::move(values));
        out_.entityLines.push_back(e.line);
        out_.types.push_back(e.type);
        return true;
    }

    // dxflib takes the counts as the sizes of what it allocates and fills by position: they
    // must match what follows, and they are given first.
    bool Spline(RawEntity& e) {
        long long knots = 0, controls = 0;
        std::optional<long long> knotCount, controlCount;
        long long ys = 0, weights = 0;
        bool pointSeen = false;
        std::vector<Group> kept;
        for (const Group& g : e.groups) {
            long long v = 0;
            switch (g.code) {
                case 72:
                case 73:
                case 74:
                    if (!Integer(g, e, v)) return false;
                    if (v < 0) {
                        return Fail(At(g.line) + ": " + Entity(e) + " has a negative count (" +
                                    std::to_string(v) + ")");
                    }
                    if (g.code == 72) knotCount = v;
                    if (g.code == 73) controlCount = v;
                    continue;
                case 40:
                    ++knots;
                    break;
                case 10:
                    ++controls;
                    pointSeen = true;
                    break;
                case 20:
                    if (!pointSeen) {
                        return Fail(At(g.line) + ": " + Entity(e) +
                                    " has a y coordinate before its first x coordinate");
                    }
                    ++ys;
                    break;
                case 41:
                    ++weights;
                    break;
                default:
                    break;
            }
            kept.push_back(g);
        }
        if (controls == 0) return FitPointSpline(e);
        const auto mismatch = [&](const char* what, long long given, long long announced) {
            return Fail(Entity(e) + ": " + std::to_string(given) + " " + what + " where " +
                        std::to_string(announced) + " are announced");
        };
        if (knots != knotCount.value_or(0)) return mismatch("knots", knots, knotCount.value_or(0));
        if (controls != controlCount.value_or(0)) {
            return mismatch("control points", controls, controlCount.value_or(0));
        }
        if (ys != controls) return mismatch("y coordinates", ys, controls);
        if (weights != 0 && weights != controls) return mismatch("weights", weights, controls);
        e.groups = std::move(kept);
        // The numbers, read once: knots and points in the order they come, the weights
        // (which files write before or among the points) to the points in their order.
        SplineValues values;
        values.knots.reserve(static_cast<std::size_t>(knots));
        values.controls.reserve(static_cast<std::size_t>(controls));
        std::vector<double> weightValues;
        std::size_t y = 0;
        for (const Group& g : e.groups) {
            if (g.code != 40 && g.code != 10 && g.code != 20 && g.code != 41) continue;
            double v = 0.0;
            if (!Real(g, e, v)) return false;
            if (g.code == 40) values.knots.push_back(v);
            if (g.code == 10) values.controls.emplace_back(v, 0.0, 1.0);
            if (g.code == 20) {
                if (y >= values.controls.size()) {
                    return Fail(At(g.line) + ": " + Entity(e) +
                                " has a y coordinate before its point's x coordinate");
                }
                values.controls[y++].y = v;
            }
            if (g.code == 41) weightValues.push_back(v);
        }
        for (std::size_t i = 0; i < weightValues.size(); ++i)
            values.controls[i].z = weightValues[i];
        return GiveSpline(e, std::move(values), std::nullopt);
    }

    bool LwPolyline(const RawEntity& e) {
        long long vertices = 0, ys = 0;
        std::optional<long long> announced;
        for (const Group& g : e.groups) {
            if (g.code == 90) {
                long long v = 0;
                if (!Integer(g, e, v)) return false;
                announced = v;
            } else if (g.code == 10) {
                ++vertices;
            } else if ((g.code == 20 || g.code == 42) && vertices == 0) {
                return Fail(At(g.line) + ": " + Entity(e) + " has group " + std::to_string(g.code) +
                            " before its first vertex");
            } else if (g.code == 20) {
                ++ys;
            }
        }
        // The announced count may be missing, but when present it has to agree. Either way the
        // tally is what dxflib is given, so its allocation matches the vertices that follow.
        if (announced && *announced != vertices) {
            return Fail(Entity(e) + ": " + std::to_string(vertices) + " vertices where " +
                        std::to_string(*announced) + " are announced");
        }
        if (ys != vertices) {
            return Fail(Entity(e) + ": " + std::to_string(ys) + " y coordinates for " +
                        std::to_string(vertices) + " vertices");
        }
        return Give(e, {{90, vertices}});
    }

    // A POLYLINE with its VERTEX entities up to SEQEND; `pending` is the group after them.
    bool Polyline(const RawEntity& e, Group& pending) {
        long long flags = 0;
        for (const Group& g : e.groups) {
            if (g.code == 70 && !Integer(g, e, flags)) return false;
        }
        // All vertices up to SEQEND are read before it is decided whether the polyline is kept. A
        // skipped polyline thus still moves `pending` on, and its vertices do not reach Entities
        // as strays.
        std::vector<RawEntity> vertices;
        for (;;) {
            const std::string_view type = Trim(pending.value);
            if (type != "VERTEX" && type != "SEQEND") {
                return Fail(Entity(e) + " ends without SEQEND (at line " +
                            std::to_string(pending.line) + ")");
            }
            RawEntity v{std::string(type), pending.line, {}};
            bool ended = false;
            if (!ReadGroups(v, pending, ended)) return false;
            if (ended) return Cut("ENTITIES");
            // The groups of SEQEND were read only to bring `pending` to the next entity; they are
            // discarded with it.
            if (v.type == "SEQEND") break;
            vertices.push_back(std::move(v));
        }
        // Meshes are surfaces, not curves.
        if ((flags & (16 | 64)) != 0) {
            out_.skipped.Add("polygon mesh", "polygon meshes");
            return true;
        }
        bool skip = false;
        // Without flag 8 the polyline lies in its own plane and must coincide with the drawing
        // plane. With the flag its coordinates are world coordinates, so the extrusion is checked
        // for being finite numbers but does not exclude it.
        if (!InModelSpace(e, (flags & 8) == 0, skip)) return false;
        if (skip) return true;
        if (!Give(e)) return false;
        for (const RawEntity& v : vertices) {
            long long vertexFlags = 0;
            for (const Group& g : v.groups) {
                if (g.code == 70 && !Integer(g, v, vertexFlags)) return false;
            }
            // The frame of a spline-fit polyline is not part of the curve drawn.
            if ((vertexFlags & 16) != 0) continue;
            // Emitted directly and not through Give, because vertices must not add to entityLines:
            // a polyline of 5 vertices comes back from dxflib as one entity.
            Emit(0, "VERTEX");
            for (const Group& g : v.groups) {
                if (Forwarded("VERTEX", g.code) && !EmitChecked(g, Entity(v))) return false;
            }
        }
        Emit(0, "SEQEND");
        return true;
    }

    GroupReader reader_;
    FirstPass out_;
};

// ---- What dxflib hands back -----------------------------------------------------------

struct LayerStyle {
    // Negative values carry meaning in StyleOf: color24 below 0 is no true colour, and a width
    // below 0 leaves the default line width.
    int color = 7;
    int color24 = -1;
    int width = -3;
};

struct Vertex {
    double x = 0.0;
    double y = 0.0;
    double bulge = 0.0;
};

struct Assembled {
    enum Kind { Line, Arc, Circle, Ellipse, Polyline, Spline, Insert } kind = Line;
    DL_Attributes attributes;
    std::array<double, 3> extrusion{0.0, 0.0, 1.0};
    // Line: the end points; Arc, Circle, Ellipse: the centre (and the major axis's end
    // relative to it).
    std::array<double, 4> points{};
    double radius = 0.0;  // Ellipse: the ratio of the axes
    double angle1 = 0.0;
    double angle2 = 0.0;
    int flags = 0;  // Polyline and Spline
    std::vector<Vertex> vertices;
    int degree = 0;
    std::vector<double> knots;
    std::vector<Vector3> controls;  // (x, y, weight)
    // Insert: the block's name; points are the insertion point and the x and y scales,
    // angle1 the rotation in degrees, the array's columns and rows and their spacing.
    std::string name;
    int columns = 1, rows = 1;
    double columnSpacing = 0.0, rowSpacing = 0.0;
    int block = -1;  // the block definition the entity belongs to, -1 for model space
};

struct BlockDefinition {
    std::string name;
    Vector2 base;
    std::vector<std::size_t> entities;
};

class Collector final : public DL_CreationAdapter {
  public:
    void addLayer(const DL_LayerData& data) override {
        const DL_Attributes a = getAttributes();
        layers[data.name] = LayerStyle{a.getColor(), a.getColor24(), a.getWidth()};
    }
    void setVariableInt(const std::string& key, int value, int) override {
        if (key == "$INSUNITS") units = value;
    }
    void addLine(const DL_LineData& d) override {
        Begin(Assembled::Line).points = {d.x1, d.y1, d.x2, d.y2};
    }
    void addArc(const DL_ArcData& d) override {
        Assembled& e = Begin(Assembled::Arc);
        e.points = {d.cx, d.cy, 0.0, 0.0};
        e.radius = d.radius;
        e.angle1 = d.angle1;
        e.angle2 = d.angle2;
    }
    void addCircle(const DL_CircleData& d) override {
        Assembled& e = Begin(Assembled::Circle);
        e.points = {d.cx, d.cy, 0.0, 0.0};
        e.radius = d.radius;
    }
    void addEllipse(const DL_EllipseData& d) override {
        Assembled& e = Begin(Assembled::Ellipse);
        e.points = {d.cx, d.cy, d.mx, d.my};
        e.radius = d.ratio;
        e.angle1 = d.angle1;
        e.angle2 = d.angle2;
    }
    void addPolyline(const DL_PolylineData& d) override {
        Begin(Assembled::Polyline).flags = d.flags;
    }
    void addVertex(const DL_VertexData& d) override {
        if (entities.empty() || entities.back().kind != Assembled::Polyline) {
            lost = true;
            return;
        }
        entities.back().vertices.push_back({d.x, d.y, d.bulge});
    }
    void addSpline(const DL_SplineData& d) override {
        Assembled& e = Begin(Assembled::Spline);
        e.degree = static_cast<int>(d.degree);
        e.flags = d.flags;
    }
    // Knots and control points come from the first pass (SplineValues); dxflib is given none.
    void addControlPoint(const DL_ControlPointData& d) override {
        if (entities.empty() || entities.back().kind != Assembled::Spline) {
            lost = true;
            return;
        }
        entities.back().controls.emplace_back(d.x, d.y, d.w);
    }
    void addBlock(const DL_BlockData& d) override {
        current_ = static_cast<int>(blocks.size());
        blocks.push_back({d.name, Vector2(d.bpx, d.bpy), {}});
    }
    void endBlock() override { current_ = -1; }
    void addInsert(const DL_InsertData& d) override {
        Assembled& e = Begin(Assembled::Insert);
        e.name = d.name;
        e.points = {d.ipx, d.ipy, d.sx, d.sy};
        e.angle1 = d.angle;
        e.columns = d.cols;
        e.rows = d.rows;
        e.columnSpacing = d.colSp;
        e.rowSpacing = d.rowSp;
    }
    void addKnot(const DL_KnotData& d) override {
        if (entities.empty() || entities.back().kind != Assembled::Spline) {
            lost = true;
            return;
        }
        entities.back().knots.push_back(d.k);
    }

    std::map<std::string, LayerStyle> layers;
    std::optional<int> units;
    std::vector<Assembled> entities;
    std::vector<BlockDefinition> blocks;
    bool lost = false;  // dxflib handed over something that belongs to no entity

  private:
    int current_ = -1;
    Assembled& Begin(Assembled::Kind kind) {
        Assembled e;
        e.kind = kind;
        e.attributes = getAttributes();
        const double* dir = getExtrusion()->getDirection();
        e.extrusion = {dir[0], dir[1], dir[2]};
        e.block = current_;
        if (current_ >= 0)
            blocks[static_cast<std::size_t>(current_)].entities.push_back(entities.size());
        entities.push_back(std::move(e));
        return entities.back();
    }
};

// ---- Curves ---------------------------------------------------------------------------

// Centimetres per unit of $INSUNITS; unitless drawings are read as millimetres.
double UnitScale(std::optional<int> units) {
    // Both a missing variable and code 4 reach the default of 0.1, as do 0 and any unlisted code.
    // A length of 10 thus becomes 1 cm by default, and 25.4 cm with code 1.
    switch (units.value_or(4)) {
        case 1:
            return 2.54;
        case 2:
            return 30.48;
        case 3:
            return 160934.4;
        case 5:
            return 1.0;
        case 6:
            return 100.0;
        case 7:
            return 100000.0;
        case 8:
            return 2.54e-6;
        case 9:
            return 2.54e-3;
        case 10:
            return 91.44;
        case 11:
            return 1e-8;
        case 12:
            return 1e-7;
        case 13:
            return 1e-4;
        case 14:
            return 10.0;
        case 15:
            return 1000.0;
        case 16:
            return 10000.0;
        case 21:
            return 30.48006096012192;
        default:
            return 0.1;
    }
}

// The initial values are what an entity gets when neither it nor its layer settles the colour or
// the width.
struct Style {
    RgbColor color;
    double width = CurveSettings{}.lineWidth;
};

// Where a block reference puts its block's curves: x' = a x + c y + e, y' = b x + d y + f, in
// world cm.
struct Placement {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // This placement after `m` (m applied first).
    Placement Then(const Placement& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
    }
    bool Identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
    Vector3 Map(const Vector3& p) const {
        return {p.x, a * p.y + c * p.z + e * p.x, b * p.y + d * p.z + f * p.x};
    }
};

// A straight line needs just its 2 ends. Beyond that the count grows with the degree within 101
// and 401: degree 2 gives 101 (32 * 2 + 1 = 65 is raised), degree 4 gives 129, degree 13 gives 401
// (417 is lowered).
int SamplesForDegree(int degree) {
    if (degree <= 1) return 2;
    return std::min(401, std::max(101, 32 * degree + 1));
}

class Builder {
  public:
    Builder(double scale, const std::map<std::string, LayerStyle>& layers)
        : scale_(scale), layers_(layers) {}

    bool Add(const Assembled& e, const std::string& where) {
        where_ = where;
        style_ = StyleOf(e.attributes);
        // Arcs, circles and 2D polylines have coordinates of their own plane; seen from
        // below it is the drawing's plane mirrored in x. An ellipse seen from below runs the
        // other way round.
        below_ = e.extrusion[2] < 0.0;
        mirror_ = below_ && (e.kind == Assembled::Arc || e.kind == Assembled::Circle ||
                             (e.kind == Assembled::Polyline && (e.flags & 8) == 0));
        switch (e.kind) {
            case Assembled::Line:
                return Bezier({Point(e.points[0], e.points[1]), Point(e.points[2], e.points[3])});
            case Assembled::Arc:
            case Assembled::Circle:
                return Arc(e);
            case Assembled::Ellipse:
                return Ellipse(e);
            case Assembled::Polyline:
                return Polyline(e);
            case Assembled::Spline:
                return Spline(e);
            case Assembled::Insert:
                return true;  // expanded by the caller
        }
        return true;
    }

    std::vector<Curve> curves;
    std::string error;
    SkipCounter* skipped = nullptr;
    // Set while a block's entities are built for one of its references: where the
    // reference places them, and its style for what is drawn "by block".
    Placement place;
    std::optional<Style> byBlock;

    bool Fail(const std::string& what) {
        error = where_ + ": " + what;
        return false;
    }
    void Where(const std::string& where) { where_ = where; }

    Style StyleOf(const DL_Attributes& a) const {
        Style s;
        const auto layer = layers_.find(a.getLayer());
        const LayerStyle* l = layer == layers_.end() ? nullptr : &layer->second;
        int color24 = a.getColor24();
        int color = a.getColor();
        if (color24 < 0 && color == 256 && l != nullptr) {
            color24 = l->color24;
            // A layer that is off has a negative colour (INT_MIN has no magnitude as an int).
            color = l->color == std::numeric_limits<int>::min() ? -1 : std::abs(l->color);
        }
        if (color24 < 0 && color == 0 && byBlock) return *byBlock;
        if (color24 >= 0) {
            s.color = dxf::FromTrueColorValue(color24);
        } else if (std::optional<RgbColor> indexed = dxf::IndexedColor(color)) {
            s.color = *indexed;
        }
        int width = a.getWidth();
        if (width == -1 && l != nullptr) width = l->width;
        if (width >= 0) s.width = dxf::LineWeightToCm(width);
        if (width == -2 && byBlock) s.width = byBlock->width;
        return s;
    }

  private:
    // A file point in world cm, homogeneous with weight 1.
    Vector3 Point(double x, double y) const {
        return {1.0, (mirror_ ? -x : x) * scale_, y * scale_};
    }

    bool Room(std::uint64_t samples) {
        // Counted before the curve is created, so a drawing over the limit is refused without
        // building the curve that would exceed it. The total is 64 bits wide and runs over all
        // entities.
        total_ += samples;
        if (curves.size() >= kMaxImportedCurves) {
            return Fail("the drawing would have more than " + std::to_string(kMaxImportedCurves) +
                        " curves");
        }
        if (total_ > kMaxDrawingSamples) {
            // Written without the entity's name, unlike Fail, since the limit concerns the drawing
            // as a whole.
            error = SampleLimitError(total_);
            return false;
        }
        return true;
    }

    // Affine maps keep Bezier and B-spline curves, rational ones too, exactly.
    void Place(std::vector<Vector3>& points) const {
        if (place.Identity()) return;
        for (Vector3& p : points) p = place.Map(p);
    }

    bool Finite(const std::vector<Vector3>& points) {
        // Numbers that were finite in the file can overflow once they are scaled or multiplied by
        // a weight: 1e307 in units of 100 cm is still finite, 1e308 is not.
        for (const Vector3& p : points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                return Fail("its coordinates are too large for a drawing");
            }
        }
        return true;
    }

    CurveSettings Settings(CurveKind kind, int samples, int order, CurveShape shape) const {
        return CurveSettings{kind,         samples,     Parametrization::Uniform,
                             order,        shape,       false,
                             style_.color, style_.width};
    }

    bool Bezier(std::vector<Vector3> points, int samples = 0) {
        const int n = static_cast<int>(points.size());
        if (samples == 0) samples = SamplesForDegree(n - 1);
        Place(points);
        if (!Finite(points) || !Room(static_cast<std::uint64_t>(samples))) return false;
        PointList3 list(n, RgbColor(Black), 0.025);
        list.points = std::move(points);
        curves.emplace_back(list, Settings(CurveKind::Bezier, samples, n, CurveShape::Ordinary));
        return true;
    }

    bool Nurbs(std::vector<Vector3> points, std::vector<double> knots, int order, int samples) {
        const int n = static_cast<int>(points.size());
        if (!Finite(points) || !Room(static_cast<std::uint64_t>(samples))) return false;
        PointList3 list(n, RgbColor(Black), 0.025);
        list.points = std::move(points);
        DoubleArray u(static_cast<int>(knots.size()));
        u.data = std::move(knots);
        curves.emplace_back(list, u,
                            Settings(CurveKind::Nurbs, samples, order, CurveShape::BeginToEnd));
        return true;
    }

    bool BSpline(std::vector<Vector3> points, int order, CurveShape shape, int samples) {
        const int n = static_cast<int>(points.size());
        Place(points);
        if (!Finite(points) || !Room(static_cast<std::uint64_t>(samples))) return false;
        PointList3 list(n, RgbColor(Black), 0.025);
        list.points = std::move(points);
        curves.emplace_back(list, Settings(CurveKind::BSpline, samples, order, shape));
        return true;
    }

    // The arc of the circle about c through angle `start` (radians) for `sweep` (signed,
    // at most a full turn) as rational quadratic Bezier curves of at most 90 degrees each;
    // `from` and `to`, when given, are its end points exactly.
    bool CircleArc(Vector2 c, double r, double start, double sweep,
                   std::optional<Vector2> from = std::nullopt,
                   std::optional<Vector2> to = std::nullopt) {
        // A circle is the ellipse whose half axes are (r, 0) and (0, r), so both kinds of arc
        // share one subdivision.
        return EllipseArc(c, Vector2(r, 0.0), Vector2(0.0, r), start, sweep, from, to);
    }

    // The same for c + cos(t) a + sin(t) b (arcpieces.h).
    bool EllipseArc(Vector2 c, Vector2 a, Vector2 b, double start, double sweep,
                    std::optional<Vector2> from, std::optional<Vector2> to) {
        return Pieces(
            EllipseArcPieces(c, a, b, start, sweep, from ? &*from : nullptr, to ? &*to : nullptr));
    }

    bool Pieces(const std::vector<ArcPiece>& pieces) {
        for (const ArcPiece& q : pieces) {
            if (!Bezier({q[0], q[1], q[2]}, kArcPieceSamples)) return false;
        }
        return true;
    }

    Vector2 Plane(double x, double y) const {
        const Vector3 p = Point(x, y);
        return {p.y, p.z};
    }

    bool Arc(const Assembled& e) {
        const double r = e.radius * scale_;
        if (!(e.radius > 0.0)) return Fail("the radius " + RealText(e.radius) + " is not positive");
        if (!std::isfinite(r)) return Fail("its radius is too large for a drawing");
        double start = 0.0, sweep = 2 * kPi;
        if (e.kind == Assembled::Arc) {
            // Beyond a billion degrees a double no longer places an angle to within a
            // millionth of a degree: no angle the file can mean.
            for (const auto& [angle, name] : {std::pair{e.angle1, "start"}, {e.angle2, "end"}}) {
                if (std::fabs(angle) > 1e9) {
                    return Fail(std::string("the ") + name + " angle " + RealText(angle) +
                                " is beyond a billion degrees");
                }
            }
            double degrees = std::fmod(e.angle2 - e.angle1, 360.0);
            if (degrees <= 0.0) degrees += 360.0;
            start = std::fmod(e.angle1, 360.0) * kPi / 180.0;
            sweep = degrees * kPi / 180.0;
        }
        // Mirrored, the arc runs the other way round from the mirrored start.
        if (mirror_) {
            start = kPi - start;
            sweep = -sweep;
        }
        const Vector2 c = Plane(e.points[0], e.points[1]);
        if (e.kind == Assembled::Circle) {
            const Vector2 from = c + Vector2(r, 0.0);
            return CircleArc(c, r, 0.0, 2 * kPi, from, from);
        }
        return CircleArc(c, r, start, sweep);
    }

    bool Ellipse(const Assembled& e) {
        // mirror_ is false for ellipses, so this only scales. The major axis is relative to the
        // centre and is scaled likewise, without being shifted.
        const Vector2 c = Plane(e.points[0], e.points[1]);
        const Vector2 major(e.points[2] * scale_, e.points[3] * scale_);
        if (!(major.Length() > 0.0)) return Fail("its major axis has no length");
        if (!(e.radius > 0.0))
            return Fail("the axis ratio " + RealText(e.radius) + " is not positive");
        // The minor axis is the major one turned left about the extrusion direction.
        const Vector2 minor = below_ ? Vector2(major.y, -major.x) : Vector2(-major.y, major.x);
        const Vector2 b = e.radius * minor;
        if (!std::isfinite(major.x) || !std::isfinite(major.y) || !std::isfinite(b.x) ||
            !std::isfinite(b.y)) {
            return Fail("its axes are too large for a drawing");
        }
        // These are parameters of c + cos(t) a + sin(t) b in radians, not angles measured at the
        // centre. Equal values mean the whole ellipse, as for arcs.
        double sweep = std::fmod(e.angle2 - e.angle1, 2 * kPi);
        if (sweep <= 0.0) sweep += 2 * kPi;
        return EllipseArc(c, major, b, e.angle1, sweep, std::nullopt, std::nullopt);
    }

    // Runs of straight segments become one B-spline of order 2, which passes through its
    // control points; its samples fall on them. A segment with a bulge is a circular arc.
    bool Polyline(const Assembled& e) {
        const bool closed = (e.flags & 1) != 0;
        // The vertices without repeats: a segment of no length is no segment, and the bulge
        // of a repeated vertex belongs to the segment after it.
        std::vector<Vector2> points;
        std::vector<double> bulges;
        for (const Vertex& v : e.vertices) {
            const Vector2 q((mirror_ ? -v.x : v.x) * scale_, v.y * scale_);
            if (!std::isfinite(q.x) || !std::isfinite(q.y)) {
                return Fail("its coordinates are too large for a drawing");
            }
            // Seen from below, an arc turning left turns right.
            const double bulge = mirror_ ? -v.bulge : v.bulge;
            if (!points.empty() && points.back() == q) {
                bulges.back() = bulge;
                continue;
            }
            points.push_back(q);
            bulges.push_back(bulge);
        }
        if (closed && points.size() > 1 && points.back() == points.front()) {
            points.pop_back();
            bulges.pop_back();
        }
        const std::size_t count = points.size();
        if (count < 2) {
            skipped->Add("polyline without segments", "polylines without segments");
            return true;
        }
        const bool straight =
            std::all_of(bulges.begin(),
                        bulges.begin() + static_cast<std::ptrdiff_t>(closed ? count : count - 1),
                        [](double b) { return std::fabs(b) < kStraightBulge; });
        // Closed and straight: one closed curve.
        if (closed && straight && count + 1 <= static_cast<std::size_t>(kMaxSampleCount)) {
            std::vector<Vector3> h;
            for (const Vector2 p : points) h.push_back(p.ToHomogeneous());
            return BSpline(std::move(h), 2, CurveShape::Closed, static_cast<int>(count + 1));
        }
        std::vector<Vector2> run;
        const std::size_t segments = closed ? count : count - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const Vector2 a = points[i], b = points[(i + 1) % count];
            const double bulge = bulges[i];
            if (std::fabs(bulge) < kStraightBulge) {
                if (run.empty()) run.push_back(a);
                run.push_back(b);
                continue;
            }
            if (!run.empty() && !Straight(run)) return false;
            run.clear();
            if (!std::isfinite(bulge)) {
                return Fail("the bulge " + RealText(bulge) + " makes no arc a drawing can hold");
            }
            if (!Pieces(BulgeArcPieces(a, b, bulge))) return false;
        }
        return run.empty() || Straight(run);
    }

    // Straight segments through `points`, in curves of at most kMaxSampleCount - 1 segments.
    bool Straight(const std::vector<Vector2>& points) {
        // A chunk of kMaxSampleCount - 1 segments has kMaxSampleCount points, one sample for each.
        // Successive chunks share a point, as `first` advances by segments, so the curves join
        // without a gap.
        const std::size_t chunk = kMaxSampleCount - 1;
        for (std::size_t first = 0; first + 1 < points.size(); first += chunk) {
            const std::size_t last = std::min(points.size() - 1, first + chunk);
            std::vector<Vector3> h;
            for (std::size_t i = first; i <= last; ++i) h.push_back(points[i].ToHomogeneous());
            // Two points are a single segment, which is stored as a Bezier curve of degree 1, like
            // a LINE.
            if (h.size() == 2) {
                if (!Bezier(std::move(h))) return false;
                continue;
            }
            const int samples = static_cast<int>(h.size());
            if (!BSpline(std::move(h), 2, CurveShape::BeginToEnd, samples)) return false;
        }
        return true;
    }

    bool Spline(const Assembled& e) {
        const int p = e.degree;
        const std::size_t m = e.controls.size();
        const std::vector<double>& u = e.knots;
        if (p < 1 || p > kMaxBezierDegree) {
            return Fail("degree " + std::to_string(p) + " is outside 1 to " +
                        std::to_string(kMaxBezierDegree));
        }
        if (m < static_cast<std::size_t>(p) + 1) {
            return Fail(std::to_string(m) + " control points are too few for degree " +
                        std::to_string(p));
        }
        if (u.size() != m + static_cast<std::size_t>(p) + 1) {
            return Fail(std::to_string(u.size()) + " knots do not fit " + std::to_string(m) +
                        " control points of degree " + std::to_string(p) + " (that takes " +
                        std::to_string(m + static_cast<std::size_t>(p) + 1) + ")");
        }
        if (!std::is_sorted(u.begin(), u.end())) return Fail("its knots do not rise");
        // Knots near the ends of the doubles: their differences (every span, and the
        // tolerances below) would overflow.
        if (!std::isfinite(u.back() - u.front()))
            return Fail("its knots span more than the numbers of a drawing hold");
        const std::size_t pp = static_cast<std::size_t>(p);
        if (!(u[pp] < u[m])) return Fail("its knots leave no range for the curve");
        std::vector<Vector3> points;
        points.reserve(m);
        for (const Vector3& c : e.controls) {
            if (!(c.z != 0.0) || !std::isfinite(c.z)) {
                return Fail("a control point has the weight " + RealText(c.z));
            }
            const Vector3 q = Point(c.x, c.y);
            points.emplace_back(c.z, c.z * q.y, c.z * q.z);
        }
        if (!Finite(points)) return false;
        const int spans = static_cast<int>(m - static_cast<std::size_t>(p));
        const int samples = static_cast<int>(
            std::min<long long>(kMaxSampleCount, std::max<long long>(401, 16LL * spans + 1)));
        // Every spline as one NURBS curve with its own knots and weights, when its order and
        // knots make one; a higher degree or a knot repeated beyond the order as Bezier
        // pieces.
        if (p + 1 <= kMaxNurbsOrder && NurbsKnotError(u, p + 1, static_cast<int>(m) - 1).empty()) {
            return Nurbs(std::move(points), u, p + 1, samples);
        }

        const double first = u.front(), last = u.back();
        const double tolerance = kUniformTolerance * (last - first) / static_cast<double>(u.size());
        const auto near = [&](double a, double b) { return std::fabs(a - b) <= tolerance; };
        // Clamped with uniform inner knots (or none): BeginToEnd, or a single Bezier curve.
        bool clamped = true;
        const double a = u[pp], b = u[m];
        const double h = (b - a) / static_cast<double>(m - pp);
        for (std::size_t i = 0; i < u.size() && clamped; ++i) {
            const double expected = i <= pp ? a : i >= m ? b : a + static_cast<double>(i - pp) * h;
            clamped = near(u[i], expected);
        }
        if (clamped && m == pp + 1) return Bezier(std::move(points));
        if (p > kMaxSplineDegree) {
            return Fail("degree " + std::to_string(p) + " is beyond " +
                        std::to_string(kMaxSplineDegree) + " for a spline of several spans");
        }
        if (clamped) return BSpline(std::move(points), p + 1, CurveShape::BeginToEnd, samples);
        bool uniform = true;
        const double step = (last - first) / static_cast<double>(u.size() - 1);
        for (std::size_t i = 0; i < u.size() && uniform; ++i) {
            uniform = near(u[i], first + static_cast<double>(i) * step);
        }
        if (uniform) {
            // The last p points repeating the first ones close the curve.
            const std::size_t own = m - pp;
            bool wraps = own >= pp + 1;
            for (std::size_t i = 0; i < pp && wraps; ++i) wraps = points[own + i] == points[i];
            if (wraps) {
                points.resize(own);
                return BSpline(std::move(points), p + 1, CurveShape::Closed, samples);
            }
            return BSpline(std::move(points), p + 1, CurveShape::Ordinary, samples);
        }
        return Pieces(u, points, p);
    }

    // One Bezier curve per span of the range: the span's points after inserting its two
    // knots up to multiplicity p, from de Boor's scheme run at each end.
    bool Pieces(const std::vector<double>& u, const std::vector<Vector3>& points, int p) {
        const int k = p + 1;
        const int m = static_cast<int>(points.size());
        // The spans from index p to m - 1 cover the range of the curve. A repeated knot makes an
        // empty span, which is passed over.
        for (int r = p; r < m; ++r) {
            const double a = u[static_cast<std::size_t>(r)], b = u[static_cast<std::size_t>(r + 1)];
            if (!(a < b)) continue;
            // Local knots u[r-p+1 .. r+p]: the span is [w[p-1], w[p]].
            std::vector<double> w(u.begin() + (r - p + 1), u.begin() + (r + p + 1));
            std::vector<Vector3> v(points.begin() + (r - p), points.begin() + (r + 1));
            std::vector<std::vector<Vector3>> levels;
            // With `levels` given, the scheme keeps its intermediate points: the input at level 0
            // down to the single curve point at level p.
            forms::DeBoor(
                w.data(), p - 1, k, v, [a](int) { return a; }, &levels);
            // Knot a of multiplicity p: the points are the last ones of the levels.
            for (int l = 0; l <= p; ++l) {
                // These points, with a now a knot of multiplicity p, describe the same span: v[p]
                // is the old last point and v[0] the curve point at a. For degree 2 and local
                // knots 0 1 2 3, the points P0 P1 P2 become (P0 + P1) / 2, P1, P2.
                v[static_cast<std::size_t>(l)] = levels[static_cast<std::size_t>(p - l)].back();
            }
            // The knots must match the new points before the second run, and `levels` is emptied
            // so that it holds that run alone.
            std::fill(w.begin(), w.begin() + p, a);
            levels.clear();
            forms::DeBoor(
                w.data(), p - 1, k, v, [b](int) { return b; }, &levels);
            std::vector<Vector3> bezier(static_cast<std::size_t>(k));
            for (int l = 0; l <= p; ++l) {
                // Cut at b in the same way, this time from the front of the levels. The example
                // ends as (P0 + P1) / 2, P1, (P1 + P2) / 2, the Bezier points of the span from 1
                // to 2.
                bezier[static_cast<std::size_t>(l)] = levels[static_cast<std::size_t>(l)].front();
            }
            if (!Bezier(std::move(bezier))) return false;
        }
        return true;
    }

    double scale_;
    const std::map<std::string, LayerStyle>& layers_;
    std::string where_;
    Style style_;
    bool below_ = false;
    bool mirror_ = false;
    std::uint64_t total_ = 0;
};

// Model space's entities, and through each INSERT its block's entities placed (scaled,
// rotated, mirrored, in column and row arrays, nested), each time anew: a block's curves take
// the reference's colour and width where they are drawn "by block".
class Expander {
  public:
    Expander(const Collector& collector, FirstPass& pass, Builder& builder, double scale)
        : collector_(collector), pass_(pass), builder_(builder), scale_(scale) {
        for (std::size_t i = 0; i < collector.blocks.size(); ++i) {
            byName_.emplace(collector.blocks[i].name, i);
        }
    }

    bool Place(std::size_t i, const Placement& at, const std::optional<Style>& byBlock, int depth) {
        const Assembled& e = collector_.entities[i];
        const std::string where =
            pass_.types[i] + " at line " + std::to_string(pass_.entityLines[i]);
        builder_.place = at;
        builder_.byBlock = byBlock;
        if (e.kind != Assembled::Insert) return builder_.Add(e, where);
        builder_.Where(where);
        const auto found = byName_.find(e.name);
        if (found == byName_.end()) {
            pass_.skipped.Add("block reference without its block",
                              "block references without their blocks");
            return true;
        }
        const BlockDefinition& block = collector_.blocks[found->second];
        if (std::find(stack_.begin(), stack_.end(), found->second) != stack_.end()) {
            return builder_.Fail("the block \"" + e.name + "\" refers to itself");
        }
        if (depth >= kMaxBlockDepth) {
            return builder_.Fail("block references nest deeper than " +
                                 std::to_string(kMaxBlockDepth));
        }
        const Style style = builder_.StyleOf(e.attributes);
        const double angle = e.angle1 * kPi / 180.0;
        const double cs = std::cos(angle), sn = std::sin(angle);
        const double sx = e.points[2], sy = e.points[3];
        const Placement turn{cs * sx, sn * sx, -sn * sy, cs * sy, 0, 0};
        const Placement fromBase{1, 0, 0, 1, -block.base.x * scale_, -block.base.y * scale_};
        // Seen from below, the reference's own plane is the drawing's mirrored in x.
        const Placement mirror{e.extrusion[2] < 0.0 ? -1.0 : 1.0, 0, 0, 1, 0, 0};
        stack_.push_back(found->second);
        for (int row = 0; row < std::max(1, e.rows); ++row) {
            for (int column = 0; column < std::max(1, e.columns); ++column) {
                const double ox = column * e.columnSpacing * scale_;
                const double oy = row * e.rowSpacing * scale_;
                const Placement to{1,
                                   0,
                                   0,
                                   1,
                                   e.points[0] * scale_ + cs * ox - sn * oy,
                                   e.points[1] * scale_ + sn * ox + cs * oy};
                const Placement m = at.Then(mirror.Then(to.Then(turn.Then(fromBase))));
                for (const std::size_t j : block.entities) {
                    if (++expanded_ > kMaxExpandedEntities) {
                        builder_.Where(where);
                        return builder_.Fail("its block references expand to more than " +
                                             std::to_string(kMaxExpandedEntities) + " entities");
                    }
                    if (!Place(j, m, style, depth + 1)) return false;
                }
            }
        }
        stack_.pop_back();
        return true;
    }

  private:
    static constexpr int kMaxBlockDepth = 16;
    static constexpr std::size_t kMaxExpandedEntities = 1000000;

    const Collector& collector_;
    FirstPass& pass_;
    Builder& builder_;
    double scale_;
    std::map<std::string, std::size_t> byName_;
    std::vector<std::size_t> stack_;  // the blocks being placed
    std::size_t expanded_ = 0;
};

ImportResult Read(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.substr(0, 32).find("Binary DXF") != std::string_view::npos) {
        return ImportResult::Refused("binary DXF files cannot be read, only ASCII DXF");
    }
    if (text.find('\0') != std::string_view::npos) {
        return ImportResult::Refused("not a DXF file (it holds binary data)");
    }
    std::string_view body = text;
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);  // a UTF-8 mark
    FirstPass pass = Pass(body).Run();
    if (!pass.ok) return ImportResult::Refused(std::move(pass.error));

    Collector collector;
    {
        std::istringstream stream(pass.forwarded);
        auto dxf = std::make_unique<DL_Dxf>();
        if (!dxf->in(stream, &collector))
            return ImportResult::Refused("the DXF text could not be read");
    }
    if (collector.lost || collector.entities.size() != pass.entityLines.size()) {
        return ImportResult::Refused("the DXF reader lost track of the entities");
    }
    // The splines' numbers, in the order of the splines.
    std::size_t spline = 0;
    for (Assembled& e : collector.entities) {
        if (e.kind != Assembled::Spline) continue;
        if (spline >= pass.splines.size() || !e.knots.empty() || !e.controls.empty()) {
            return ImportResult::Refused("the DXF reader lost track of the entities");
        }
        e.knots = std::move(pass.splines[spline].knots);
        e.controls = std::move(pass.splines[spline].controls);
        ++spline;
    }
    if (spline != pass.splines.size()) {
        return ImportResult::Refused("the DXF reader lost track of the entities");
    }
    const double scale = UnitScale(collector.units);
    Builder builder(scale, collector.layers);
    builder.skipped = &pass.skipped;
    Expander expander(collector, pass, builder, scale);
    for (std::size_t i = 0; i < collector.entities.size(); ++i) {
        if (collector.entities[i].block >= 0) continue;
        if (!expander.Place(i, Placement{}, std::nullopt, 0)) {
            return ImportResult::Refused(builder.error);
        }
    }
    ImportResult result;
    result.ok = true;
    result.curves = std::move(builder.curves);
    result.skipped = pass.skipped.Line();
    return result;
}

}  // namespace

ImportResult ImportDxf(std::span<const std::uint8_t> bytes) {
    // No exception leaves this function; each becomes a refusal. std::bad_alloc has to be caught
    // first because it derives from std::exception and would otherwise get the general message.
    try {
        return Read(bytes);
    } catch (const std::bad_alloc&) {
        return ImportResult::Refused("not enough memory to read the DXF file");
    } catch (const std::exception& e) {
        return ImportResult::Refused(std::string("the DXF reader failed: ") + e.what());
    } catch (...) {
        return ImportResult::Refused("the DXF reader failed");
    }
}

}  // namespace lom
