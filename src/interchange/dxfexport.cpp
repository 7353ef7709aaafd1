// DXF output through dxflib's writer, rendered into memory and written through AtomicFile.
// Coordinates are millimetres (world centimetres times 10), every number is written in the
// shortest form that reads back as the same double.
#include "interchange/dxfexport.h"

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <vector>

#include "analysis/conversion.h"
#include "analysis/differential.h"
#include "analysis/forms.h"
#include "files/quotedpath.h"
#include "interchange/dxfstyle.h"
#include "text/number.h"

namespace lom {

namespace {

constexpr double kMmPerCm = 10.0;
// Where two Bezier pieces of one curve meet, their end points agree to rounding; this far
// apart (relative to their size) they are taken as one point.
constexpr double kJoinTolerance = 1e-11;

// One SPLINE entity: homogeneous control points (w, w*x, w*y) in world cm.
struct Spline {
    int degree = 1;
    std::vector<double> knots;
    std::vector<Vector3> points;
};

// dxflib's ASCII writer with the groups collected in a string instead of a file stream.
class TextWriter final : public DL_WriterA {
  public:
    explicit TextWriter(std::string& out) : DL_WriterA("", DL_Codes::AC1015), out_(out) {}

    void dxfReal(int gc, double value) const override {
        Code(gc);
        const std::string shortest = ShortestText(value);
        const std::string_view text(shortest);
        // Readers of DXF expect a decimal point in every real.
        const std::size_t exponent = text.find('e');
        const std::string_view mantissa = text.substr(0, exponent);
        out_ += mantissa;
        if (mantissa.find('.') == std::string_view::npos) out_ += ".0";
        if (exponent != std::string_view::npos) out_ += text.substr(exponent);
        out_ += '\n';
    }
    void dxfInt(int gc, int value) const override {
        Code(gc);
        out_ += std::to_string(value);
        out_ += '\n';
    }
    void dxfHex(int gc, int value) const override {
        char buffer[16];
        const auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, static_cast<unsigned>(value), 16);
        std::string text(buffer, ec == std::errc() ? end : buffer);
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
        dxfString(gc, text);
    }
    void dxfString(int gc, const char* value) const override {
        Code(gc);
        out_ += value;
        out_ += '\n';
    }
    void dxfString(int gc, const std::string& value) const override {
        Code(gc);
        out_ += value;
        out_ += '\n';
    }

  private:
    // Group codes right-aligned in three columns, as DXF writers do.
    void Code(int gc) const {
        if (gc < 10)
            out_ += "  ";
        else if (gc < 100)
            out_ += ' ';
        out_ += std::to_string(gc);
        out_ += '\n';
    }

    std::string& out_;
};

bool Finite(const Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The same place, whatever the weights.
bool SamePoint(const Vector3& p, const Vector3& q) {
    if (p.x == 0.0 || q.x == 0.0 || !Finite(p) || !Finite(q)) return false;
    const Vector2 a(p.y / p.x, p.z / p.x), b(q.y / q.x, q.z / q.x);
    const double size = std::max({1.0, a.Length(), b.Length()});
    return (a - b).Length() <= kJoinTolerance * size;
}

// Consecutive Bezier pieces as splines: a piece that starts where the one before ends (at the
// same parameter and the same point, with the same degree) continues its spline behind a
// knot of multiplicity `degree`; its points are scaled so that the shared point keeps one
// weight, which leaves a rational piece as it is. A constant piece is written as a line of
// two equal points, since a spline of degree 0 is no curve to a CAD program.
std::vector<Spline> JoinPieces(const std::vector<BezierPiece>& pieces) {
    struct Run {
        Spline spline;
        std::vector<double> breaks;
        bool open = true;  // later pieces may join
    };
    std::vector<Run> runs;
    for (const BezierPiece& piece : pieces) {
        std::vector<Vector3> points = piece.curve.controlPoints.points;
        if (points.empty()) continue;
        if (points.size() == 1) points.push_back(points.front());
        const int degree = static_cast<int>(points.size()) - 1;
        const bool ranged = piece.tStart < piece.tEnd;
        if (ranged && !runs.empty()) {
            Run& run = runs.back();
            if (run.open && run.spline.degree == degree && run.breaks.back() == piece.tStart &&
                SamePoint(run.spline.points.back(), points.front())) {
                const double scale = run.spline.points.back().x / points.front().x;
                for (std::size_t i = 1; i < points.size(); ++i) {
                    run.spline.points.push_back(scale * points[i]);
                }
                run.breaks.push_back(piece.tEnd);
                continue;
            }
        }
        Run run;
        run.spline.degree = degree;
        run.spline.points = std::move(points);
        // A piece over an empty range gets a range of its own.
        run.breaks =
            ranged ? std::vector<double>{piece.tStart, piece.tEnd} : std::vector<double>{0.0, 1.0};
        run.open = ranged;
        runs.push_back(std::move(run));
    }
    std::vector<Spline> out;
    out.reserve(runs.size());
    for (Run& run : runs) {
        const int d = run.spline.degree;
        std::vector<double>& knots = run.spline.knots;
        knots.assign(static_cast<std::size_t>(d + 1), run.breaks.front());
        for (std::size_t i = 1; i + 1 < run.breaks.size(); ++i) {
            knots.insert(knots.end(), static_cast<std::size_t>(d), run.breaks[i]);
        }
        knots.insert(knots.end(), static_cast<std::size_t>(d + 1), run.breaks.back());
        out.push_back(std::move(run.spline));
    }
    return out;
}

// A Bezier curve of n + 1 points is the clamped spline of degree n over [0, 1].
Spline BezierSpline(const Curve& c) {
    Spline s;
    s.degree = c.controlPoints.count - 1;
    s.points = c.controlPoints.points;
    s.knots.assign(static_cast<std::size_t>(c.controlPoints.count), 0.0);
    s.knots.resize(static_cast<std::size_t>(2 * c.controlPoints.count), 1.0);
    return s;
}

// The B-spline's own knots and extended points (the copies a closed shape adds included),
// when they make a spline of degree 1 or more over a non-empty range.
std::optional<Spline> OwnSpline(const Curve& c) {
    if (!forms::BSplineUsable(c)) return std::nullopt;
    const int k = forms::KindOrder(c);
    const int n = c.LastExtendedIndex();
    if (k < 2) return std::nullopt;
    const auto first = c.Knots().data.begin();
    Spline s;
    s.degree = k - 1;
    s.knots.assign(first, first + n + k + 1);
    s.points.assign(c.ExtendedPoints().points.begin(), c.ExtendedPoints().points.begin() + n + 1);
    if (!std::is_sorted(s.knots.begin(), s.knots.end()) ||
        !(s.knots[static_cast<std::size_t>(k - 1)] < s.knots[static_cast<std::size_t>(n + 1)])) {
        return std::nullopt;
    }
    return s;
}

bool CurveSplines(const Curve& c, std::vector<Spline>& out, std::string& error) {
    if (c.kind == CurveKind::Nurbs &&
        NurbsKnotError(c.knotVector.data, c.order, c.lastIndex).empty()) {
        // Its knots as they are, breaks included.
        const std::span<const Vector3> points = c.ValidControlPoints();
        out.push_back(Spline{c.order - 1, c.knotVector.data, {points.begin(), points.end()}});
        return true;
    }
    if (c.kind == CurveKind::BSpline) {
        if (std::optional<Spline> own = OwnSpline(c)) {
            out.push_back(std::move(*own));
            return true;
        }
    }
    if (c.kind == CurveKind::Bezier && c.controlPoints.count >= 2) {
        out.push_back(BezierSpline(c));
        return true;
    }
    PiecesResult pieces = ToBezierPieces(c);
    if (!pieces.ok) {
        error = pieces.error;
        return false;
    }
    out = JoinPieces(pieces.pieces);
    return true;
}

// Every value finite in millimetres and every weight non-zero; weights that are all
// negative are turned positive, which leaves the curve as it is.
bool CheckSpline(Spline& s, std::string& error) {
    if (std::all_of(s.points.begin(), s.points.end(), [](const Vector3& p) { return p.x < 0.0; })) {
        for (Vector3& p : s.points) p = -1.0 * p;
    }
    for (const double u : s.knots) {
        if (!std::isfinite(u)) {
            error = "a parameter value is not a finite number";
            return false;
        }
    }
    for (Vector3& p : s.points) {
        if (p.x == 0.0 && std::isfinite(p.y) && std::isfinite(p.z)) {
            error = "a control point has weight 0, which a DXF spline cannot hold";
            return false;
        }
        // A weight the picture guards is written as the guarded one, and the point divided
        // by it, so that the spline runs where the drawn curve does.
        if (AtInfinity(p.x)) p.x = ProjectedWeight(p.x);
        const double x = p.y / p.x * kMmPerCm, y = p.z / p.x * kMmPerCm;
        if (!std::isfinite(p.x) || !std::isfinite(x) || !std::isfinite(y)) {
            error = "a control point is not a finite number in millimetres";
            return false;
        }
    }
    return true;
}

struct Box {
    double xMin = std::numeric_limits<double>::infinity();
    double yMin = std::numeric_limits<double>::infinity();
    double xMax = -std::numeric_limits<double>::infinity();
    double yMax = -std::numeric_limits<double>::infinity();
    bool Empty() const { return !(xMin <= xMax); }
    void Add(double x, double y) {
        xMin = std::min(xMin, x);
        yMin = std::min(yMin, y);
        xMax = std::max(xMax, x);
        yMax = std::max(yMax, y);
    }
};

void WriteSpline(DL_Dxf& dxf, TextWriter& w, const Spline& s, const DL_Attributes& attributes) {
    const bool rational =
        std::any_of(s.points.begin(), s.points.end(), [](const Vector3& p) { return p.x != 1.0; });
    // 8: planar; 4: rational.
    DL_SplineData data(s.degree, static_cast<int>(s.knots.size()),
                       static_cast<int>(s.points.size()), 0, rational ? 8 | 4 : 8);
    data.tangentStartX = data.tangentStartY = data.tangentStartZ = 0.0;
    data.tangentEndX = data.tangentEndY = data.tangentEndZ = 0.0;
    dxf.writeSpline(w, data, attributes);
    for (const double u : s.knots) dxf.writeKnot(w, DL_KnotData(u));
    for (const Vector3& p : s.points) {
        dxf.writeControlPoint(
            w, DL_ControlPointData(p.y / p.x * kMmPerCm, p.z / p.x * kMmPerCm, 0.0, p.x));
        if (rational) w.dxfReal(41, p.x);
    }
}

// dxflib writes the OBJECTS section without owners: every object a dictionary lists (group
// 350 or 360) gets that dictionary as its owner (group 330, after its handle), as readers
// that check the file's structure expect.
std::string WithOwners(std::string_view objects) {
    std::vector<std::pair<std::string_view, std::string_view>> groups;
    std::size_t pos = 0;
    while (pos < objects.size()) {
        const std::size_t codeEnd = objects.find('\n', pos);
        if (codeEnd == std::string_view::npos) break;
        const std::size_t valueEnd = objects.find('\n', codeEnd + 1);
        if (valueEnd == std::string_view::npos) break;
        const auto trimmed = [](std::string_view v) {
            while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
            return v;
        };
        groups.emplace_back(trimmed(objects.substr(pos, codeEnd - pos)),
                            objects.substr(codeEnd + 1, valueEnd - codeEnd - 1));
        pos = valueEnd + 1;
    }
    std::map<std::string_view, std::string_view> owners;
    std::string_view handle;
    for (const auto& [code, value] : groups) {
        if (code == "5") handle = value;
        if ((code == "350" || code == "360") && !handle.empty()) owners.emplace(value, handle);
    }
    std::string out;
    out.reserve(objects.size() + 16 * owners.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto& [code, value] = groups[i];
        out += std::string(code.size() < 3 ? 3 - code.size() : 0, ' ');
        out += code;
        out += '\n';
        out += value;
        out += '\n';
        const bool owned = i + 1 < groups.size() && groups[i + 1].first == "330";
        if (code == "5" && !owned) {
            if (const auto owner = owners.find(value); owner != owners.end()) {
                out += "330\n";
                out += owner->second;
                out += '\n';
            }
        }
    }
    out += objects.substr(pos);
    return out;
}

struct CurveEntities {
    std::vector<Spline> splines;
    DL_Attributes attributes;
};

std::string Render(const std::vector<CurveEntities>& entities, const Box& box) {
    std::string text;
    TextWriter w(text);
    DL_Dxf dxf;

    dxf.writeHeader(w);
    // Millimetres, metric.
    w.dxfString(9, "$INSUNITS");
    w.dxfInt(70, 4);
    w.dxfString(9, "$MEASUREMENT");
    w.dxfInt(70, 1);
    if (!box.Empty()) {
        w.dxfString(9, "$EXTMIN");
        w.coord(10, box.xMin, box.yMin);
        w.dxfString(9, "$EXTMAX");
        w.coord(10, box.xMax, box.yMax);
    }
    w.sectionEnd();

    // The tables and blocks every R2000 file has, as dxflib's writer lays them out.
    w.sectionTables();
    dxf.writeVPort(w);
    w.tableLinetypes(3);
    dxf.writeLinetype(w, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
    dxf.writeLinetype(w, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
    dxf.writeLinetype(w, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
    w.tableEnd();
    w.tableLayers(1);
    dxf.writeLayer(w, DL_LayerData("0", 0), DL_Attributes("", 7, -1, -3, "CONTINUOUS"));
    w.tableEnd();
    w.tableStyle(1);
    dxf.writeStyle(w, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    w.tableEnd();
    dxf.writeView(w);
    dxf.writeUcs(w);
    w.tableAppid(1);
    dxf.writeAppid(w, "ACAD");
    w.tableEnd();
    dxf.writeDimStyle(w, 2.5, 1.25, 0.625, 0.625, 2.5);
    dxf.writeBlockRecord(w);
    w.tableEnd();
    w.sectionEnd();

    w.sectionBlocks();
    for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(w, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(w, name);
    }
    w.sectionEnd();

    w.sectionEntities();
    for (const CurveEntities& e : entities) {
        for (const Spline& s : e.splines) WriteSpline(dxf, w, s, e.attributes);
    }
    w.sectionEnd();

    const std::size_t objects = text.size();
    dxf.writeObjects(w);
    dxf.writeObjectsEnd(w);
    text.replace(objects, std::string::npos, WithOwners(std::string_view(text).substr(objects)));
    w.dxfEOF();
    return text;
}

}  // namespace

DxfTextResult RenderDxf(std::span<const Curve> curves) {
    DxfTextResult result;
    try {
        std::vector<CurveEntities> entities;
        entities.reserve(curves.size());
        Box box;
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const Curve& c = curves[i];
            CurveEntities e;
            std::string error;
            bool ok = CurveSplines(c, e.splines, error);
            for (Spline& s : e.splines) ok = ok && CheckSpline(s, error);
            if (!ok) {
                result.error = "curve " + std::to_string(i) + ": " + error;
                return result;
            }
            for (const Spline& s : e.splines) {
                for (const Vector3& p : s.points) {
                    box.Add(p.y / p.x * kMmPerCm, p.z / p.x * kMmPerCm);
                }
            }
            e.attributes =
                DL_Attributes("0", dxf::NearestIndexedColor(c.color), dxf::TrueColorValue(c.color),
                              dxf::NearestLineWeight(c.lineWidth), "BYLAYER");
            entities.push_back(std::move(e));
        }
        result.text = Render(entities, box);
        result.ok = true;
    } catch (const std::bad_alloc&) {
        result = DxfTextResult{};
        result.error = "not enough memory for the DXF file";
    }
    return result;
}

WriteResult WriteDxf(std::span<const Curve> curves, const std::string& path, FileCalls calls) {
    const DxfTextResult dxf = RenderDxf(curves);
    if (!dxf.ok) return WriteResult::Failure(QuotedPath(path) + ": " + dxf.error);
    AtomicFile file(path, std::move(calls));
    if (!file.Open() || !file.Write(dxf.text) || !file.Commit())
        return WriteResult::Failure(file.FailureMessage());
    return WriteResult::Success();
}

}  // namespace lom
