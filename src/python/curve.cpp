// lom.Curve: the constructors of the kinds, the stored fields as properties, and what the
// analysis layer computes about a curve, over float or NumPy parameters.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/construction.h"
#include "analysis/conversion.h"
#include "analysis/differential.h"
#include "analysis/knots.h"
#include "drawingjson/drawingjson.h"
#include "drawingjson/json.h"
#include "output/analysispicture.h"
#include "python/bindings.h"
#include "python/parallel.h"

namespace lom::python {

namespace {

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Below this many parameters the GIL is kept: releasing it costs more than the loop.
constexpr py::ssize_t kReleaseGilFrom = 2048;

// Python ints and NumPy integers; not bools.
bool IsInteger(const py::handle& value) {
    // PyIndex_Check accepts whatever offers __index__, which covers Python ints and NumPy integer
    // scalars in one test. A Python bool is a subclass of int and would pass as 0 or 1, so it is
    // taken out by hand.
    return PyIndex_Check(value.ptr()) && !py::isinstance<py::bool_>(value);
}

// Reads an integer without rounding: a float such as 3.0 is refused with a TypeError instead of
// being cut to 3. Int32 or the caller's own test then narrows the result.
long long IntValue(const py::handle& value) {
    if (!IsInteger(value))
        throw py::type_error("expected an integer, not " + py::repr(value).cast<std::string>());
    // PyNumber_Index returns a new reference, so it is stolen rather than borrowed. It can still
    // fail after IsInteger, because a type may offer __index__ and refuse it for one value (a
    // NumPy array of floats does). The Python error is then passed on as it is.
    const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!index) throw py::error_already_set();
    int overflow = 0;
    // For a value too large this call returns -1 and sets the flag without raising a Python error,
    // so the flag is what must be tested; -1 alone is also a legal result.
    const long long v = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow != 0) throw py::value_error(py::repr(value).cast<std::string>() + " is too large");
    return v;
}

// Takes ints, floats and NumPy numbers. Whether the number makes sense for its field (sign,
// finiteness) is not judged here; the record's check does that when the property is replaced.
double FloatValue(const py::handle& value) {
    if (!PyNumber_Check(value.ptr()) || py::isinstance<py::str>(value))
        throw py::type_error("expected a number, not " + py::repr(value).cast<std::string>());
    // -1.0 is both the error return and a legal value, so the Python error state tells them apart.
    // Without that test a failed conversion would be stored as -1 and leave a pending Python error
    // behind.
    const double v = PyFloat_AsDouble(value.ptr());
    if (v == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

// ---- Arguments -------------------------------------------------------------------------

const char* ShapeText(int shape) {
    // The null for any other value is used by ChoiceValue to tell a named value from a bare
    // number. Choice reads indices 0 to 2 without a null test, so these three must keep their
    // names.
    switch (shape) {
        case 0:
            return "ordinary";
        case 1:
            return "begin_to_end";
        case 2:
            return "closed";
        default:
            return nullptr;
    }
}

// The same contract as ShapeText: a name for 0 to 2 and null beyond. The strings are accepted from
// Python as well as given out, so changing one changes both directions.
const char* ParametrizationText(int value) {
    switch (value) {
        case 0:
            return "uniform";
        case 1:
            return "chordal";
        case 2:
            return "centripetal";
        default:
            return nullptr;
    }
}

// One of the three names `name` gives (as its index), or an int, kept as stored.
std::int32_t Choice(const py::handle& value, const char* what, const char* (*name)(int)) {
    // A string must match a name exactly; an unknown one falls through to the error at the end,
    // and so does an integer outside the 32 bit range. With ParametrizationText, "chordal" gives 1
    // and the integer 7 gives 7, while 3000000000 is refused.
    if (py::isinstance<py::str>(value)) {
        const std::string text = value.cast<std::string>();
        for (int i = 0; i < 3; ++i)
            if (text == name(i)) return i;
    } else if (IsInteger(value)) {
        const long long v = IntValue(value);
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<std::int32_t>(v);
    }
    throw py::value_error(std::string(what) + " must be \"" + name(0) + "\", \"" + name(1) +
                          "\" or \"" + name(2) + "\", not " + py::repr(value).cast<std::string>());
}

// The inverse of Choice: a stored 1 reads as "chordal" and a stored 7 as the int 7. Either result
// can be assigned back and gives the same stored value.
py::object ChoiceValue(int value, const char* (*name)(int)) {
    if (const char* text = name(value)) return py::str(text);
    return py::int_(value);
}

// Takes any sequence of three integers: tuple, list or NumPy array. Every test happens before a
// RgbColor is made, so a setter that throws here leaves even its working copy of the record
// without a half changed colour.
RgbColor Color(const py::handle& value, const char* what) {
    const std::string message =
        std::string(what) + " must be three integers from 0 to 255 (red, green, blue)";
    // A str is a sequence too, so it is turned away first; "red" even has the right length.
    if (py::isinstance<py::str>(value) || !py::isinstance<py::sequence>(value))
        throw py::value_error(message);
    const py::sequence seq = py::reinterpret_borrow<py::sequence>(value);
    if (seq.size() != 3) throw py::value_error(message);
    std::uint8_t c[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const py::object item = seq[i];
        if (!IsInteger(item)) throw py::value_error(message);
        // The range is tested on the wide value, before the cast: 256 cast to eight bits would
        // become 0. A number too large even for long long is reported by IntValue with its own
        // message.
        const long long v = IntValue(item);
        if (v < 0 || v > 255) throw py::value_error(message);
        c[i] = static_cast<std::uint8_t>(v);
    }
    return RgbColor(c[0], c[1], c[2]);
}

py::tuple ColorValue(RgbColor c) {
    return py::make_tuple(c.red, c.green, c.blue);
}

// The record stores 32 bit integers, and a plain cast would wrap a larger value into a different,
// possibly valid one. The narrower limits of each field are not known here.
std::int32_t Int32(long long value, const char* what) {
    if (value < INT32_MIN || value > INT32_MAX)
        throw py::value_error(std::string(what) + " " + std::to_string(value) +
                              " does not fit a drawing file");
    return static_cast<std::int32_t>(value);
}

// An (n, columns) array of n >= 1 rows.
Array Rows(const py::handle& value, py::ssize_t columns, const char* what) {
    // ensure converts lists and other number types to a contiguous array of doubles and gives an
    // empty handle when that fails. The error state is cleared before the C++ exception is thrown,
    // so that Python sees only the message that names the argument.
    Array a = Array::ensure(value);
    if (!a) {
        PyErr_Clear();
        throw py::value_error(std::string(what) + " must be an array of numbers");
    }
    // The number of dimensions is tested first because shape(1) exists only for two or more. An
    // empty input fails the last test, so callers can count on at least one row.
    if (a.ndim() != 2 || a.shape(1) != columns || a.shape(0) < 1) {
        throw py::value_error(std::string(what) + " must be an array of shape (n, " +
                              std::to_string(columns) + ") with n at least 1");
    }
    return a;
}

// An (n,) array; n == -1 takes any length.
template <typename T>
py::array_t<T, py::array::c_style | py::array::forcecast> Column(const py::handle& value,
                                                                 py::ssize_t n, const char* what) {
    // The element type is the caller's: doubles for weights, nodes and knots, long long for group
    // sizes. forcecast allows lossy conversion, so a caller that needs whole numbers must test
    // them beforehand, as Sizes does.
    auto a = py::array_t<T, py::array::c_style | py::array::forcecast>::ensure(value);
    if (!a) {
        PyErr_Clear();
        throw py::value_error(std::string(what) + " must be an array of numbers");
    }
    // A one-column matrix of shape (n, 1) is refused like a matrix of any other shape. With n ==
    // -1 only the single dimension counts, and an empty array passes.
    if (a.ndim() != 1 || (n >= 0 && a.shape(0) != n)) {
        throw py::value_error(std::string(what) + " must be an array of shape (" +
                              (n >= 0 ? std::to_string(n) : std::string("n")) + ",)");
    }
    return a;
}

// The types are tested before Column converts the values, since its forced cast would turn a size
// of 2.7 into 2 without a word. An array is judged once by its dtype (signed or unsigned, so not
// bool), a list or tuple item by item.
std::vector<std::int32_t> Sizes(const py::handle& value) {
    if (py::isinstance<py::array>(value)) {
        const py::array a = py::reinterpret_borrow<py::array>(value);
        if (a.dtype().kind() != 'i' && a.dtype().kind() != 'u')
            throw py::value_error("group_sizes must be integers");
    } else if (py::isinstance<py::sequence>(value)) {
        for (const py::handle item : py::reinterpret_borrow<py::sequence>(value))
            if (!IsInteger(item)) throw py::value_error("group_sizes must be integers");
    }
    // Column reads long long, and Int32 then narrows each size with a range test. Signs and totals
    // are not looked at here.
    const auto a = Column<long long>(value, -1, "group_sizes");
    std::vector<std::int32_t> out;
    for (py::ssize_t i = 0; i < a.shape(0); ++i) out.push_back(Int32(a.at(i), "a group size"));
    return out;
}

// Copies the rows out of the NumPy array, so the points no longer depend on the caller's buffer
// and can move into a record.
std::vector<Vector2> PlanePoints(const py::handle& value, const char* what) {
    const Array a = Rows(value, 2, what);
    std::vector<Vector2> out(static_cast<std::size_t>(a.shape(0)));
    for (py::ssize_t i = 0; i < a.shape(0); ++i)
        out[static_cast<std::size_t>(i)] = {a.at(i, 0), a.at(i, 1)};
    return out;
}

// Positions and weights as the file stores them: (w, w x, w y).
std::vector<Vector3> WeightedPoints(const py::handle& points, const py::handle& weights) {
    // A point (2, 3) of weight 0.5 is stored as (0.5, 1, 1.5): the weight comes first, in the x
    // member. The points are read first because their number fixes the length that the weights
    // must have.
    const std::vector<Vector2> p = PlanePoints(points, "points");
    std::vector<Vector3> out(p.size());
    std::optional<Array> w;
    // The optional stays empty when no weights are given, and the loop then uses 1 for each point,
    // which makes the stored triple (1, x, y).
    if (!weights.is_none())
        w = Column<double>(weights, static_cast<py::ssize_t>(p.size()), "weights");
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double wi = w ? w->at(static_cast<py::ssize_t>(i)) : 1.0;
        out[i] = {wi, wi * p[i].x, wi * p[i].y};
    }
    return out;
}

// What every kind's constructor takes after its data.
struct Style {
    // DefKind repeats these defaults, and they are the ones Python callers get: MakeStyle fills
    // all six fields. A new default has to be set there, and here to keep the two alike.
    long long sampleCount = 401;
    py::object color;
    double lineWidth = 0.05;
    bool showPolygon = true;
    py::object pointListColor;
    double pointListLineWidth = 0.025;

    // Writes just the style fields; the kind, points and order set earlier stay. None for a colour
    // means the default RgbColor, whereas the property setters, which call Color directly, refuse
    // None.
    void Apply(DrawingRecord& r) const {
        r.sampleCount = Int32(sampleCount, "sample_count");
        r.color = color.is_none() ? RgbColor() : Color(color, "color");
        r.lineWidth = lineWidth;
        r.showPolygon = showPolygon ? 1 : 0;
        r.pointListColor =
            pointListColor.is_none() ? RgbColor() : Color(pointListColor, "point_list_color");
        r.pointListLineWidth = pointListLineWidth;
    }
};

// The common end of all the kind constructors. The style goes in first so that the check sees the
// complete record, and the check comes before WrapRecord, which expects a record that has passed
// it.
CurveRef Make(DrawingRecord r, const Style& style) {
    style.Apply(r);
    return WrapRecord(CheckedRecord(r));
}

// ---- Arrays out ------------------------------------------------------------------------

py::array_t<double> Points2(std::span<const Vector2> points) {
    // NumPy allocates the array in row order, so one running pointer fills it as x, y, x, y. No
    // points give an array of shape (0, 2), which still has its two columns.
    py::array_t<double> out({static_cast<py::ssize_t>(points.size()), py::ssize_t{2}});
    double* d = out.mutable_data();
    for (const Vector2& p : points) {
        *d++ = p.x;
        *d++ = p.y;
    }
    return out;
}

// Copies the values, so the array stays valid when the curve or the local vector behind the span
// is gone, and writing to it from Python does not reach the curve.
py::array_t<double> Numbers(std::span<const double> values) {
    py::array_t<double> out(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), out.mutable_data());
    return out;
}

// Gives shape (2,), where Points2 would give (1, 2) for a single point.
py::array_t<double> Point(Vector2 p) {
    const double v[2] = {p.x, p.y};
    return Numbers(v);
}

// ---- Vectorised evaluation -------------------------------------------------------------

bool IsScalar(const py::handle& t) {
    // NumPy's float64 derives from Python's float and counts as a number here. Other NumPy
    // scalars, such as float32, do not: they go through Parameters as arrays without dimensions,
    // and Map gives the same shape for them.
    return (py::isinstance<py::float_>(t) || py::isinstance<py::int_>(t)) &&
           !py::isinstance<py::array>(t);
}

// Unlike Rows and Column this takes any number of dimensions, because Map carries the shape of t
// over to its result.
Array Parameters(const py::handle& t) {
    Array a = Array::ensure(t);
    if (!a) {
        PyErr_Clear();
        throw py::type_error("t must be a number or an array of numbers");
    }
    return a;
}

// f(t, out) writes `width` doubles per parameter; the result has the shape of t followed by
// `tail` (a number gives just `tail`). A long loop runs without the GIL, on several threads,
// over a snapshot of the curve.
template <typename F>
py::array_t<double> Map(const py::handle& t, std::vector<py::ssize_t> tail, F f) {
    // The product of an empty tail is 1, which is what Curvature uses. For derivatives of order 2
    // the tail is (3, 2) and the width 6, so t of shape (4, 5) gives a result of shape (4, 5, 3,
    // 2) in which parameter number i starts at double 6 i.
    py::ssize_t width = 1;
    for (py::ssize_t s : tail) width *= s;
    // A number skips the array conversion and calls f once, with the result's own memory as its
    // target.
    if (IsScalar(t)) {
        py::array_t<double> out(tail);
        f(t.cast<double>(), out.mutable_data());
        return out;
    }
    // The array is contiguous in row order whatever the caller passed (a slice or a transposed
    // view is copied), so the parameters can be walked with one pointer. The local variable keeps
    // that memory alive during the loop.
    const Array in = Parameters(t);
    std::vector<py::ssize_t> shape(in.shape(), in.shape() + in.ndim());
    shape.insert(shape.end(), tail.begin(), tail.end());
    py::array_t<double> out(shape);
    // Both pointers are fetched while the GIL is held. The loop then touches only raw memory and
    // the curve, which is what allows it to run without the GIL; an f that used a Python object
    // would break this.
    const double* src = in.data();
    double* dst = out.mutable_data();
    const py::ssize_t n = in.size();
    // Each index writes its own stretch of width doubles, so ranges handed to different threads do
    // not overlap. f itself is called from several threads at once and must not change shared
    // state.
    auto loop = [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
        for (std::ptrdiff_t i = begin; i < end; ++i) f(src[i], dst + i * width);
    };
    if (n >= kReleaseGilFrom) {
        // The guard ends with this block, so the GIL is held again before the array is returned
        // and its reference count can change.
        py::gil_scoped_release release;
        ParallelFor(n, loop);
    } else {
        loop(0, n);
    }
    return out;
}

// ---- Curve methods ---------------------------------------------------------------------

std::shared_ptr<const Curve> Snap(const PyCurve& self) {
    // Callers must keep the returned pointer in a local variable while they use the curve. Another
    // Python thread may assign a property while the GIL is released, and this handle is then what
    // keeps the old curve alive.
    return self.Model();
}

// The lambda holds the curve by reference, and Map finishes its loop before it returns, so the
// handle kept here outlives every use. The other vectorised methods follow the same pattern.
py::array_t<double> PointAt(const PyCurve& self, const py::object& t) {
    const std::shared_ptr<const Curve> keep = Snap(self);
    const Curve& c = *keep;
    return Map(t, {2}, [&c](double u, double* out) {
        const Vector2 p = c.PointAt(u);
        out[0] = p.x;
        out[1] = p.y;
    });
}

// The test on the order also bounds the memory access: the local array has three entries, and Map
// reserves order + 1 rows per parameter.
py::array_t<double> Derivatives(const PyCurve& self, const py::object& t, int order) {
    if (order < 0 || order > 2) throw py::value_error("order must be 0, 1 or 2");
    const std::shared_ptr<const Curve> keep = Snap(self);
    const Curve& c = *keep;
    return Map(t, {order + 1, 2}, [&c, order](double u, double* out) {
        const CurveGeometry g = GeometryAt(c, u);
        // The point as drawn, so that the first row is point_at's.
        const Vector2 v[3] = {c.PointAt(u), g.first, g.second};
        // The rows lie one after another as x, y pairs. Order 1 writes four doubles: the point,
        // then the first derivative.
        for (int i = 0; i <= order; ++i) {
            out[2 * i] = v[i].x;
            out[2 * i + 1] = v[i].y;
        }
    });
}

// The empty tail makes Map store one double per parameter. A missing curvature becomes NaN, so one
// irregular point in an array does not fail the whole call.
py::object Curvature(const PyCurve& self, const py::object& t) {
    const std::shared_ptr<const Curve> keep = Snap(self);
    const Curve& c = *keep;
    py::array_t<double> values = Map(t, {}, [&c](double u, double* out) {
        out[0] = GeometryAt(c, u).curvature.value_or(std::nan(""));
    });
    // For a number Map still returns an array, one without dimensions; its single value is taken
    // out so that the caller gets a plain float.
    if (IsScalar(t)) return py::float_(values.data()[0]);
    return values;
}

// Map must know the width of the result before the first evaluation, so the size is taken from one
// evaluation at the start of the range.
std::size_t BasisSize(const Curve& c) {
    return BasisAt(c, c.tStart).size();
}

py::array_t<double> Basis(const PyCurve& self, const py::object& t) {
    const std::shared_ptr<const Curve> keep = Snap(self);
    const Curve& c = *keep;
    const std::size_t n = BasisSize(c);
    return Map(t, {static_cast<py::ssize_t>(n)}, [&c, n](double u, double* out) {
        const std::vector<double> b = BasisAt(c, u);
        // Exactly n values are written whatever length BasisAt returns: missing ones become 0 and
        // surplus ones are dropped. Writing by the vector's own size could run into the stretch of
        // the next parameter.
        for (std::size_t i = 0; i < n; ++i) out[i] = i < b.size() ? b[i] : 0.0;
    });
}

// Each end falls back to the curve's own range separately, so giving just t0 measures from there
// to the end. Infinite or NaN limits are refused before the integration starts.
double Length(const PyCurve& self, std::optional<double> t0, std::optional<double> t1) {
    const std::shared_ptr<const Curve> keep = Snap(self);
    const double a = t0.value_or(keep->tStart);
    const double b = t1.value_or(keep->tEnd);
    if (!std::isfinite(a) || !std::isfinite(b)) throw py::value_error("t0 and t1 must be finite");
    // The GIL stays released up to the return. That works because the result is a plain double,
    // which pybind11 turns into a Python float after this function has ended.
    py::gil_scoped_release release;
    return ArcLength(*keep, a, b);
}

py::array_t<double> Samples(const PyCurve& self) {
    const std::shared_ptr<const Curve> keep = Snap(self);
    std::shared_ptr<const SampledPolyline> samples;
    {
        // The release has a block of its own because Points2 creates a NumPy array and needs the
        // GIL back. The shared pointer declared outside keeps the samples alive past the block.
        py::gil_scoped_release release;
        samples = keep->Samples();
    }
    return Points2(samples->points);
}

// The two ends are sorted first, so a range that runs backwards is handled too. The condition is
// written as a negation so that NaN, for which both comparisons are false, is refused.
void CheckInRange(const Curve& c, double t) {
    const double lo = std::min(c.tStart, c.tEnd);
    const double hi = std::max(c.tStart, c.tEnd);
    if (!(t >= lo && t <= hi)) {
        throw py::value_error("t must lie from " + json::FormatDouble(lo) + " to " +
                              json::FormatDouble(hi) + " (the range of the curve), not " +
                              json::FormatDouble(t));
    }
}

// Construct calls this twice on the same levels, once for the points and once for the weights, so
// the two lists match level by level and entry by entry.
py::list Levels(const std::vector<std::vector<ConstructionPoint>>& levels, bool weights) {
    py::list out;
    for (const auto& level : levels) {
        std::vector<Vector2> points;
        std::vector<double> w;
        for (const ConstructionPoint& p : level) {
            points.push_back(p.point);
            w.push_back(p.weight);
        }
        // The casts give both branches of the conditional one type, py::object; two different
        // array results would need it just as the None cases in Construct do.
        out.append(weights ? py::object(Numbers(w)) : py::object(Points2(points)));
    }
    return out;
}

// Turns the analysis result into plain dicts, lists and arrays, all of them copies. The GIL is
// held throughout, since nearly every step makes a Python object.
py::dict Construct(const PyCurve& self, double t) {
    const std::shared_ptr<const Curve> keep = Snap(self);
    const Curve& c = *keep;
    // Construction is defined only within the range, while point_at also takes parameters outside
    // it. The test therefore comes before ConstructionAt is asked.
    CheckInRange(c, t);
    const Construction k = ConstructionAt(c, t);
    py::dict out;
    out["t"] = t;
    out["point"] = Point(k.point);
    out["span"] = k.span ? py::object(py::int_(*k.span)) : py::none();
    out["levels"] = Levels(k.levels, false);
    out["weights"] = Levels(k.levels, true);
    // Computed by the same function as the basis method, so both give the same numbers for the
    // same t.
    out["basis"] = Numbers(BasisAt(c, t));
    py::list pieces;
    for (const LocalPiece& p : k.pieces) {
        py::dict piece;
        piece["index"] = p.index;
        piece["nodes"] = Numbers(p.nodes);
        std::vector<Vector2> data;
        std::vector<double> weights;
        for (const ConstructionPoint& d : p.data) {
            data.push_back(d.point);
            weights.push_back(d.weight);
        }
        piece["data"] = Points2(data);
        piece["weights"] = Numbers(weights);
        // The sizes go out as 32 bit integers, the type they have in the record, so they can be
        // handed back as group_sizes without a conversion.
        py::array_t<std::int32_t> sizes(static_cast<py::ssize_t>(p.groupSizes.size()));
        std::copy(p.groupSizes.begin(), p.groupSizes.end(), sizes.mutable_data());
        piece["group_sizes"] = sizes;
        piece["values"] = Points2(p.values);
        piece["point"] = Point(p.value.point);
        // Not every piece has a blending factor; None marks its absence, which 0.0 could not,
        // being a possible factor.
        piece["blend"] = p.blend ? py::object(py::float_(*p.blend)) : py::none();
        pieces.append(piece);
    }
    out["pieces"] = pieces;
    return out;
}

// The number of teeth has to be at least 2 and at most the model's limit. A scale left out is
// passed on as an empty optional, and the scale actually used comes back in the result.
py::dict CombOf(const PyCurve& self, int teeth, std::optional<double> scale) {
    if (teeth < 2 || teeth > kMaxCombTeeth)
        throw py::value_error("teeth must be from 2 to " + std::to_string(kMaxCombTeeth));
    if (scale && !std::isfinite(*scale)) throw py::value_error("scale must be finite");
    const std::shared_ptr<const Curve> keep = Snap(self);
    // Declared outside the block so that the comb is computed without the GIL and read after it
    // has been taken back.
    Comb comb;
    {
        py::gil_scoped_release release;
        comb = CurvatureComb(*keep, CombSettings{teeth, scale});
    }
    std::vector<double> ts;
    std::vector<Vector2> bases, tips;
    // The flags are written straight into the NumPy array, because std::vector<bool> has no plain
    // array of bools to copy from. The pointer advances once per tooth, in step with the three
    // vectors.
    py::array_t<bool> regular(static_cast<py::ssize_t>(comb.teeth.size()));
    bool* r = regular.mutable_data();
    for (const CombTooth& tooth : comb.teeth) {
        ts.push_back(tooth.t);
        bases.push_back(tooth.base);
        tips.push_back(tooth.tip);
        *r++ = tooth.regular;
    }
    py::dict out;
    out["t"] = Numbers(ts);
    out["base"] = Points2(bases);
    out["tip"] = Points2(tips);
    out["regular"] = regular;
    out["scale"] = comb.scale;
    return out;
}

CurveRef Copy(const Curve& c) {
    return Wrap(c);
}

// Bezier curves by de Casteljau, NURBS curves by knot insertion; the other kinds say that
// only a Bezier curve can be split, as the model words it.
py::tuple Split(const PyCurve& self, double t) {
    // A NURBS curve takes its own routine; every other kind goes to SplitBezier, whose error text
    // becomes the ValueError. The halves are new curves, and the one that was split stays
    // unchanged.
    const std::shared_ptr<const Curve> keep = Snap(self);
    if (keep->kind == CurveKind::Nurbs) {
        const Result<std::vector<Curve>> r = SplitNurbs(*keep, t);
        if (!r.ok) throw py::value_error(r.error);
        return py::make_tuple(Copy(r.value.at(0)), Copy(r.value.at(1)));
    }
    SplitResult r = SplitBezier(*keep, t);
    if (!r.ok) throw py::value_error(r.error);
    return py::make_tuple(Copy(r.first), Copy(r.second));
}

// Branches like Split: the Bezier routine receives all kinds other than NURBS and decides itself
// which it accepts.
CurveRef RaiseDegree(const PyCurve& self) {
    const std::shared_ptr<const Curve> keep = Snap(self);
    if (keep->kind == CurveKind::Nurbs) {
        const Result<Curve> r = ElevateNurbs(*keep);
        if (!r.ok) throw py::value_error(r.error);
        return Copy(r.value);
    }
    CurveResult r = ElevateBezier(*keep);
    if (!r.ok) throw py::value_error(r.error);
    return Copy(r.curve);
}

// The pieces are computed without the GIL; the list, the tuples and the Python curves are made
// after it is held again. A failure is also reported only then.
py::list ToBezier(const PyCurve& self, bool withRanges) {
    const std::shared_ptr<const Curve> keep = Snap(self);
    PiecesResult r;
    {
        py::gil_scoped_release release;
        r = ToBezierPieces(*keep);
    }
    if (!r.ok) throw py::value_error(r.error);
    py::list out;
    for (const BezierPiece& piece : r.pieces) {
        if (withRanges) {
            out.append(py::make_tuple(Copy(piece.curve), piece.tStart, piece.tEnd));
        } else {
            out.append(Copy(piece.curve));
        }
    }
    return out;
}

// InfoLine numbers its line, and a single curve has no number worth showing. The text is cut after
// the first colon and the one character behind it, so "0: abc" would leave "abc". A change of that
// prefix in InfoLine has to be followed here.
std::string Repr(const PyCurve& self) {
    std::string line = InfoLine(0, *Snap(self));
    line = line.substr(line.find(':') + 2);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return "<lom.Curve " + line + ">";
}

// Compares the stored records, not the curves built from them. Two B-splines of four points with
// stored orders 4 and 6 are drawn alike, because the order is limited to the number of points, yet
// they are not equal.
bool Equal(const PyCurve& a, const PyCurve& b) {
    return SerializeRecords({a.Record()}) == SerializeRecords({b.Record()});
}

// ---- Properties ------------------------------------------------------------------------

bool Weighted(const DrawingRecord& r) {
    // Tells which of the two point lists of a record is in use: controlPoints with weights, or
    // groupPoints without. The points, weights and homogeneous properties all branch on it.
    return !HasPointGroups(r.Kind());
}

// Weighted points are stored multiplied by their weight, so each is converted back to its
// position. Group points are stored as they are.
py::object GetPoints(const PyCurve& self) {
    const DrawingRecord r = self.Record();
    if (!Weighted(r)) return Points2(r.groupPoints);
    std::vector<Vector2> p;
    for (const Vector3& h : r.controlPoints) p.push_back(h.FromHomogeneous());
    return Points2(p);
}

// Works on a copy of the record and hands it to Replace as the last step, so a bad array or a
// refused record leaves the curve as it was. For the kinds with groups the group sizes are not
// touched.
void SetPoints(PyCurve& self, const py::object& value) {
    DrawingRecord r = self.Record();
    if (!Weighted(r)) {
        r.groupPoints = PlanePoints(value, "points");
    } else {
        const std::vector<Vector2> p = PlanePoints(value, "points");
        // The weights stay where the count does; new points weigh 1.
        std::vector<Vector3> h(p.size());
        for (std::size_t i = 0; i < p.size(); ++i) {
            // Weights are matched by index, and only when the counts agree. A stored (2, 6, 2)
            // moved to the position (4, 1) becomes (2, 8, 2). Five points assigned to a curve of
            // four give all five the weight 1.
            const double w = p.size() == r.controlPoints.size() ? r.controlPoints[i].x : 1.0;
            h[i] = {w, w * p[i].x, w * p[i].y};
        }
        r.controlPoints = std::move(h);
    }
    self.Replace(r);
}

// The weight is the x member of the stored triple. Kinds with groups give None rather than ones,
// since they have no weights to set.
py::object GetWeights(const PyCurve& self) {
    const DrawingRecord r = self.Record();
    if (!Weighted(r)) return py::none();
    std::vector<double> w;
    for (const Vector3& h : r.controlPoints) w.push_back(h.x);
    return Numbers(w);
}

// A curve keeps its number of points here: the array must have one weight for each.
void SetWeights(PyCurve& self, const py::object& value) {
    DrawingRecord r = self.Record();
    if (!Weighted(r)) throw py::value_error("a curve of kind 5 to 7 has no weights");
    const Array w =
        Column<double>(value, static_cast<py::ssize_t>(r.controlPoints.size()), "weights");
    for (std::size_t i = 0; i < r.controlPoints.size(); ++i) {
        // The position has to be taken out with the old weight before the triple is overwritten
        // with the new one. A stored (2, 6, 2) is the point (3, 1); with the new weight 0.5 it
        // becomes (0.5, 1.5, 0.5).
        const Vector2 p = r.controlPoints[i].FromHomogeneous();
        const double wi = w.at(static_cast<py::ssize_t>(i));
        r.controlPoints[i] = {wi, wi * p.x, wi * p.y};
    }
    self.Replace(r);
}

// Gives the triples without dividing by the weight, so no rounding comes in and assigning the
// array back stores the same numbers.
py::object GetHomogeneous(const PyCurve& self) {
    const DrawingRecord r = self.Record();
    if (!Weighted(r)) return py::none();
    py::array_t<double> out({static_cast<py::ssize_t>(r.controlPoints.size()), py::ssize_t{3}});
    double* d = out.mutable_data();
    for (const Vector3& h : r.controlPoints) {
        *d++ = h.x;
        *d++ = h.y;
        *d++ = h.z;
    }
    return out;
}

// Replaces positions and weights in one step and may change the number of points, which the
// weights property cannot do. The rows are stored as given, weight first.
void SetHomogeneous(PyCurve& self, const py::object& value) {
    DrawingRecord r = self.Record();
    if (!Weighted(r)) throw py::value_error("a curve of kind 5 to 7 has no homogeneous points");
    const Array a = Rows(value, 3, "homogeneous");
    r.controlPoints.resize(static_cast<std::size_t>(a.shape(0)));
    for (py::ssize_t i = 0; i < a.shape(0); ++i)
        r.controlPoints[static_cast<std::size_t>(i)] = {a.at(i, 0), a.at(i, 1), a.at(i, 2)};
    self.Replace(r);
}

// A read-write property of one record field.
template <typename Get, typename Set>
void Field(py::class_<PyCurve, CurveRef>& cls, const char* name, Get get, Set set,
           const char* doc) {
    // get and set are captured by value because the property outlives this call. get sees the
    // record as stored, so a property shows the stored value even where the built curve uses
    // another.
    cls.def_property(
        name, [get](const PyCurve& self) { return get(self.Record()); },
        [set](PyCurve& self, const py::object& value) {
            // set changes a copy. If it throws, or if Replace refuses the result, the curve still
            // holds its old snapshot.
            DrawingRecord r = self.Record();
            set(r, value);
            self.Replace(r);
        },
        doc);
}

// ---- The constructors of the kinds -----------------------------------------------------

// Defines a kind's constructor: its own arguments, then the style every kind takes.
template <typename F, typename... Args>
void DefKind(py::module_& m, const char* name, F f, const char* doc, Args&&... args) {
    // pybind11 matches names to parameters by position, so every constructor function must end
    // with these six in this order, after exactly as many parameters as args names. Behind kw_only
    // they can be given by name only.
    m.def(name, f, doc, std::forward<Args>(args)..., py::kw_only(), py::arg("sample_count") = 401,
          py::arg("color") = py::none(), py::arg("line_width") = 0.05,
          py::arg("show_polygon") = true, py::arg("point_list_color") = py::none(),
          py::arg("point_list_line_width") = 0.025);
}

// The values are passed on by position into the members of Style. Two of them are doubles and two
// are objects, so a swapped pair would still compile and change places without notice.
Style MakeStyle(long long samples, py::object color, double width, bool polygon,
                py::object pointColor, double pointWidth) {
    return Style{samples, std::move(color), width, polygon, std::move(pointColor), pointWidth};
}

// Fills in what the kinds with control points share. The fields not set here keep the record's
// defaults, and the caller adds its own, such as the order or the shape.
DrawingRecord WeightedRecord(CurveKind kind, const py::handle& points, const py::handle& weights) {
    DrawingRecord r;
    r.kind = static_cast<std::int32_t>(kind);
    r.controlPoints = WeightedPoints(points, weights);
    return r;
}

// The text begins with an empty line so that it forms a paragraph of its own after the description
// it is added to.
constexpr const char* kStyleDoc = R"(

The keyword arguments every kind takes: sample_count (2 to 100000, the points the curve is
drawn at), color and point_list_color ((red, green, blue), each 0 to 255), line_width and
point_list_line_width (cm), show_polygon.)";

// Callers pass c_str() of the returned temporary, which lives until the whole DefKind call has
// ended; it must not be kept in a pointer beyond that.
std::string WithStyle(const char* doc) {
    return std::string(doc) + kStyleDoc;
}

}  // namespace

// The class is registered before the constructor functions, which return it, so that pybind11
// knows its Python name when it writes their signatures.
void BindCurve(py::module_& m) {
    py::class_<PyCurve, CurveRef> cls(m, "Curve", R"(One curve of a drawing.

Made by the constructors of the kinds (lom.Interpolation, lom.Bezier, lom.BSpline,
lom.Roeschel, lom.Taylor, lom.Hermite, lom.HermiteRoeschel) or read from a drawing. Every
stored field is a property; setting one rebuilds the curve and checks it as a drawing file
is checked (ValueError with the reason when it fails, the curve unchanged). Arrays handed
out are copies: change a curve by assigning a whole property.)");

    // Read from the built curve and given without a setter: the kind decides which fields of the
    // record are in use, so a different kind means a new curve.
    cls.def_property_readonly(
        "kind", [](const PyCurve& self) { return static_cast<int>(self.data->curve.kind); },
        "The kind: 1 Interpolation, 2 Bezier, 3 BSpline, 4 Roeschel, 5 Taylor, 6 Hermite, 7 "
        "HermiteRoeschel, 8 Nurbs.");
    cls.def_property_readonly(
        "kind_name",
        [](const PyCurve& self) {
            return std::string(KindName(static_cast<int>(self.data->curve.kind)));
        },
        "The kind's name, as lomtool info shows it.");
    Field(
        cls, "order", [](const DrawingRecord& r) { return r.order; },
        [](DrawingRecord& r, const py::object& v) { r.order = Int32(IntValue(v), "order"); },
        "The order k as stored (kinds 3, 4 and 7 use it). The curve is built with at most as "
        "many as it has points; repr() shows the order in use, as lomtool info does.");
    Field(
        cls, "shape", [](const DrawingRecord& r) { return ChoiceValue(r.shape, ShapeText); },
        [](DrawingRecord& r, const py::object& v) { r.shape = Choice(v, "shape", ShapeText); },
        "\"ordinary\", \"begin_to_end\" or \"closed\" (kinds 3, 4 and 7); a value outside these "
        "is kept as stored and given as an int.");
    Field(
        cls, "parametrization",
        [](const DrawingRecord& r) { return ChoiceValue(r.parametrization, ParametrizationText); },
        [](DrawingRecord& r, const py::object& v) {
            r.parametrization = Choice(v, "parametrization", ParametrizationText);
        },
        "\"uniform\", \"chordal\" or \"centripetal\" (kinds 1 and 4); a value outside these is "
        "kept as stored and given as an int.");
    Field(
        cls, "sample_count", [](const DrawingRecord& r) { return r.sampleCount; },
        [](DrawingRecord& r, const py::object& v) {
            r.sampleCount = Int32(IntValue(v), "sample_count");
        },
        "The number of points the curve is drawn at, 2 to 100000.");
    Field(
        cls, "color", [](const DrawingRecord& r) { return ColorValue(r.color); },
        [](DrawingRecord& r, const py::object& v) { r.color = Color(v, "color"); },
        "The curve's colour (red, green, blue), each 0 to 255.");
    Field(
        cls, "line_width", [](const DrawingRecord& r) { return r.lineWidth; },
        [](DrawingRecord& r, const py::object& v) { r.lineWidth = FloatValue(v); },
        "The curve's line width in cm.");
    // The record holds a number rather than a bool. Any stored value other than 0 reads as True,
    // and an assignment writes exactly 1 or 0.
    Field(
        cls, "show_polygon", [](const DrawingRecord& r) { return r.showPolygon != 0; },
        [](DrawingRecord& r, const py::object& v) { r.showPolygon = v.cast<bool>() ? 1 : 0; },
        "Whether the control polygon is shown.");
    Field(
        cls, "point_list_color",
        [](const DrawingRecord& r) { return ColorValue(r.pointListColor); },
        [](DrawingRecord& r, const py::object& v) {
            r.pointListColor = Color(v, "point_list_color");
        },
        "The colour of the control polygon and markers (red, green, blue).");
    Field(
        cls, "point_list_line_width", [](const DrawingRecord& r) { return r.pointListLineWidth; },
        [](DrawingRecord& r, const py::object& v) { r.pointListLineWidth = FloatValue(v); },
        "The line width of the control polygon in cm, as stored (the editor draws the polygon "
        "of kinds 1 to 4 0.025 cm wide).");
    cls.def_property(
        "points", &GetPoints, &SetPoints,
        "The points as an (n, 2) float64 array: kinds 1 to 4 and 8 the control points' "
        "positions, kinds 5 to 7 the group points (each group's point, then its "
        "derivative vectors). Setting another number of control points gives the "
        "new ones weight 1.");
    cls.def_property("weights", &GetWeights, &SetWeights,
                     "The control points' weights as an (n,) array (kinds 1 to 4 and 8; None for "
                     "the others). Setting them keeps the positions.");
    cls.def_property("homogeneous", &GetHomogeneous, &SetHomogeneous,
                     "The control points exactly as stored, an (n, 3) array of (w, w*x, w*y) "
                     "(kinds 1 to 4 and 8; None for the others).");
    // Reading gives None for the other kinds, while setting is an error for them, since a value
    // stored there would have no effect. nodes and group_sizes follow the same rule.
    Field(
        cls, "t0",
        [](const DrawingRecord& r) {
            return r.Kind() == CurveKind::Taylor ? py::object(py::float_(r.t0)) : py::none();
        },
        [](DrawingRecord& r, const py::object& v) {
            if (r.Kind() != CurveKind::Taylor) throw py::value_error("only a Taylor curve has t0");
            r.t0 = FloatValue(v);
        },
        "The parameter of the expansion (kind 5; None for the others).");
    Field(
        cls, "nodes",
        [](const DrawingRecord& r) {
            return r.Kind() == CurveKind::Hermite ? py::object(Numbers(r.nodes)) : py::none();
        },
        [](DrawingRecord& r, const py::object& v) {
            if (r.Kind() != CurveKind::Hermite)
                throw py::value_error("only a Hermite curve has nodes");
            // The length must equal the number of groups already stored, so this property cannot
            // add or remove a group.
            const Array a =
                Column<double>(v, static_cast<py::ssize_t>(r.groupSizes.size()), "nodes");
            r.nodes.assign(a.data(), a.data() + a.size());
        },
        "One parameter per group, all different (kind 6; None for the others).");
    // A Taylor curve also has group points but gives None here: all its points form one group. The
    // explicit return type is needed because the branches return None and an array.
    Field(
        cls, "group_sizes",
        [](const DrawingRecord& r) -> py::object {
            if (r.Kind() != CurveKind::Hermite && r.Kind() != CurveKind::HermiteRoeschel)
                return py::none();
            py::array_t<std::int32_t> out(static_cast<py::ssize_t>(r.groupSizes.size()));
            std::copy(r.groupSizes.begin(), r.groupSizes.end(), out.mutable_data());
            return out;
        },
        [](DrawingRecord& r, const py::object& v) {
            if (r.Kind() != CurveKind::Hermite && r.Kind() != CurveKind::HermiteRoeschel)
                throw py::value_error("only Hermite and Hermite Roeschel curves have group sizes");
            r.groupSizes = Sizes(v);
        },
        "The number of items of every group (kinds 6 and 7; None for the others).");
    // Does not go through Field, because its getter needs the built curve as well as the record:
    // only a NURBS curve stores its knots, the others compute theirs.
    cls.def_property(
        "knots",
        [](const PyCurve& self) {
            if (self.Record().Kind() == CurveKind::Nurbs) return Numbers(self.Record().knots);
            return Numbers(self.data->curve.Knots().data);
        },
        [](PyCurve& self, const py::object& value) {
            DrawingRecord r = self.Record();
            if (r.Kind() != CurveKind::Nurbs) {
                throw py::value_error(
                    "only a NURBS curve has knots of its own; those of the other kinds follow "
                    "from their points and settings");
            }
            // Any length is taken at this point. How many knots are right depends on the points
            // and the order, which the check in Replace sees together.
            const Array a = Column<double>(value, -1, "knots");
            r.knots.assign(a.data(), a.data() + a.size());
            self.Replace(r);
        },
        "The parameter values the curve is built on. Kind 8 its knot vector as stored (n + "
        "order values, which may be set); the other kinds derive theirs from the points and "
        "settings: kind 1 the nodes, kind 3 the knot vector, kind 4 the parameters of the "
        "extended points, kind 5 t0, kinds 6 and 7 one per item.");
    // Comes from the built curve, because the range follows from the other fields and is not set
    // by itself.
    cls.def_property_readonly(
        "range",
        [](const PyCurve& self) {
            return py::make_tuple(self.data->curve.tStart, self.data->curve.tEnd);
        },
        "The parameter range (t_start, t_end) the curve is drawn over.");

    cls.def("point_at", &PointAt, py::arg("t"), R"(The curve point at t.

t is a number or an array of numbers; a number gives a (2,) array, an array of shape S an
array of shape S + (2,). Outside the range each kind continues as it evaluates.)");
    cls.def("samples", &Samples,
            "The polyline the curve is drawn as, an (m, 2) array: the points lomtool sample "
            "prints, from the same sampling routine.");
    cls.def("derivatives", &Derivatives, py::arg("t"), py::arg("order") = 2,
            R"(The point and its derivatives with respect to t, exact for every kind.

Gives an (order + 1, 2) array [point, first, second] for a number (order 0, 1 or 2), and
shape S + (order + 1, 2) for an array of shape S.)");
    cls.def("curvature", &Curvature, py::arg("t"),
            "The signed curvature at t in 1/cm, positive where the curve turns left; NaN where "
            "the first derivative vanishes. A float for a number, an array for an array.");
    cls.def("length", &Length, py::arg("t0") = py::none(), py::arg("t1") = py::none(),
            "The arc length between t0 and t1 (by default the whole range), never negative.");
    cls.def("construct", &Construct, py::arg("t"),
            R"(How the point at t (within the range) comes about, as lomtool construct says it.

A dict: point; span (the knot span of kinds 3, 4 and 7, else None); levels, the scheme's
levels from the points that take part down to the curve point, each a (k, 2) array;
weights, their homogeneous weights; basis, as basis(t); pieces, the local polynomials of
kinds 4 to 7 (index, nodes, data, weights, group_sizes, values, point, blend).)");
    cls.def("basis", &Basis, py::arg("t"),
            "The value at t of every control point's blending function, an (n,) array (shape "
            "S + (n,) for an array of t): the points times these values add up to the curve "
            "point.");
    cls.def("comb", &CombOf, py::arg("teeth") = kDefaultCombTeeth, py::arg("scale") = py::none(),
            R"(The curvature comb as the editor draws it.

A dict: t, base (the curve points), tip (base minus scale times curvature times the normal),
regular (False where the curvature is undefined) and scale, the tooth length per unit of
curvature; by default it is fitted so that the longest tooth is 2 cm.)");
    cls.def("to_bezier", &ToBezier, py::arg("with_ranges") = false,
            R"(The curve as its exact rational Bezier pieces, a list of curves in order.

Kinds 1, 5 and 6 give one piece, a B-spline one per knot span, kinds 4 and 7 one of
degree 2k - 1 per span. With with_ranges=True each item is (curve, t_start, t_end), the
part of this curve's range that the piece covers.)");
    cls.def("split", &Split, py::arg("t"),
            "A Bezier curve split at 0 < t < 1 into the two curves over [0, t] and [t, 1]; a "
            "NURBS curve at t inside its range into the two over [t_start, t] and [t, t_end].");
    cls.def("raise_degree", &RaiseDegree,
            "The same Bezier curve with one control point more; the same NURBS curve with the "
            "order one higher (its ends clamped).");
    // Copying a PyCurve copies just the pointer to the snapshot, which is cheap. The two are
    // independent all the same: a snapshot is not changed, and a property assignment swaps the
    // pointer of one curve only.
    cls.def(
        "copy", [](const PyCurve& self) { return std::make_shared<PyCurve>(self); },
        "An independent copy.");
    cls.def("__copy__", [](const PyCurve& self) { return std::make_shared<PyCurve>(self); });
    // The memo argument is not needed, since a curve holds no Python objects that would have to be
    // copied with it.
    cls.def("__deepcopy__",
            [](const PyCurve& self, const py::object&) { return std::make_shared<PyCurve>(self); });
    cls.def("__repr__", &Repr);
    // With is_operator a comparison with another type gives NotImplemented instead of a TypeError,
    // so Python falls back to its usual answer, unequal.
    cls.def("__eq__", &Equal, py::is_operator(),
            "Curves are equal when they are stored as the same bytes.");
    // Equality goes by content and the content can change through the properties, so a hash could
    // change while the curve is a key in a dict. Curves are therefore unhashable.
    cls.attr("__hash__") = py::none();
    cls.def(py::pickle([](const PyCurve& self) { return RecordBytes({self.Record()}); },
                       [](const py::bytes& b) {
                           std::vector<DrawingRecord> records = RecordsOfBytes(b);
                           // The bytes can hold any number of records, as a drawing does. The
                           // count is tested before front() is used, which is undefined for an
                           // empty vector.
                           if (records.size() != 1)
                               throw py::value_error("a pickled curve holds one record");
                           return WrapRecord(std::move(records.front()));
                       }));

    // Here and for Bezier the weights are the second positional argument; BSpline and Roeschel
    // take the order there and Nurbs the knots. Reordering the names without the lambda's
    // parameters would bind values to the wrong ones.
    DefKind(
        m, "Interpolation",
        [](const py::object& points, const py::object& weights, const py::object& parametrization,
           long long s, py::object c, double w, bool p, py::object pc, double pw) {
            DrawingRecord r = WeightedRecord(CurveKind::Interpolation, points, weights);
            r.parametrization = Choice(parametrization, "parametrization", ParametrizationText);
            return Make(r, MakeStyle(s, std::move(c), w, p, std::move(pc), pw));
        },
        WithStyle(R"(An interpolation polynomial (kind 1) through the points ((n, 2)), rational
with the weights ((n,), all 1 by default); parametrization "uniform", "chordal" or
"centripetal".)")
            .c_str(),
        py::arg("points"), py::arg("weights") = py::none(), py::arg("parametrization") = "uniform");
    DefKind(
        m, "Bezier",
        [](const py::object& points, const py::object& weights, long long s, py::object c, double w,
           bool p, py::object pc, double pw) {
            return Make(WeightedRecord(CurveKind::Bezier, points, weights),
                        MakeStyle(s, std::move(c), w, p, std::move(pc), pw));
        },
        WithStyle("A (rational) Bezier curve (kind 2) of the control points ((n, 2)) and weights "
                  "((n,), all 1 by default), over 0 <= t <= 1.")
            .c_str(),
        py::arg("points"), py::arg("weights") = py::none());
    DefKind(
        m, "BSpline",
        [](const py::object& points, long long order, const py::object& shape,
           const py::object& weights, long long s, py::object c, double w, bool p, py::object pc,
           double pw) {
            // Points and weights are read first, so when several arguments are wrong the error
            // about the points is the one reported.
            DrawingRecord r = WeightedRecord(CurveKind::BSpline, points, weights);
            r.order = Int32(order, "order");
            r.shape = Choice(shape, "shape", ShapeText);
            return Make(r, MakeStyle(s, std::move(c), w, p, std::move(pc), pw));
        },
        WithStyle(R"(A (rational) B-spline curve (kind 3) of the given order (4: cubic) over
uniform knots; shape "ordinary", "begin_to_end" (through the end points) or "closed".)")
            .c_str(),
        py::arg("points"), py::arg("order") = 4, py::arg("shape") = "begin_to_end",
        py::arg("weights") = py::none());
    DefKind(
        m, "Roeschel",
        [](const py::object& points, long long order, const py::object& shape,
           const py::object& parametrization, const py::object& weights, long long s, py::object c,
           double w, bool p, py::object pc, double pw) {
            // The only kind here that stores order, shape and parametrization together; each is
            // converted by the same helper as in its property.
            DrawingRecord r = WeightedRecord(CurveKind::Roeschel, points, weights);
            r.order = Int32(order, "order");
            r.shape = Choice(shape, "shape", ShapeText);
            r.parametrization = Choice(parametrization, "parametrization", ParametrizationText);
            return Make(r, MakeStyle(s, std::move(c), w, p, std::move(pc), pw));
        },
        WithStyle("A Roeschel curve (kind 4): local interpolants of k points blended by B-splines "
                  "of order k.")
            .c_str(),
        py::arg("points"), py::arg("order") = 4, py::arg("shape") = "begin_to_end",
        py::arg("parametrization") = "uniform", py::arg("weights") = py::none());
    DefKind(
        m, "Nurbs",
        [](const py::object& points, const py::object& knots, long long order,
           const py::object& weights, long long s, py::object c, double w, bool p, py::object pc,
           double pw) {
            DrawingRecord r = WeightedRecord(CurveKind::Nurbs, points, weights);
            r.order = Int32(order, "order");
            // Knots that are given are stored untouched. Otherwise they are derived from the index
            // of the last point and the order: five points of order 4 pass 4 and 4 and need nine
            // knots, 0 0 0 0 0.5 1 1 1 1, so the curve runs from knots[3] = 0 to knots[5] = 1.
            if (!knots.is_none()) {
                const Array a = Column<double>(knots, -1, "knots");
                r.knots.assign(a.data(), a.data() + a.size());
            } else if (r.order >= kMinNurbsOrder && r.order <= kMaxNurbsOrder) {
                // As the JSON form leaves them out; a bad order is refused by the check.
                r.knots =
                    ClampedUniformKnots(static_cast<int>(r.controlPoints.size()) - 1, r.order).data;
            }
            return Make(r, MakeStyle(s, std::move(c), w, p, std::move(pc), pw));
        },
        WithStyle(R"(A NURBS curve (kind 8): a rational B-spline of the given order (2 to 30) over
its own knot vector, n + order non-decreasing values (clamped or not; by default clamped
with uniform inner knots over [0, 1]); weights (n,), all 1 by default. It runs from
knots[order - 1] to knots[n].)")
            .c_str(),
        py::arg("points"), py::arg("knots") = py::none(), py::arg("order") = 4,
        py::arg("weights") = py::none());
    DefKind(
        m, "Taylor",
        [](double t0, const py::object& points, long long s, py::object c, double w, bool p,
           py::object pc, double pw) {
            // No group sizes are stored, because the whole point array is the one group. t0
            // arrives already converted to a double by pybind11.
            DrawingRecord r;
            r.kind = static_cast<std::int32_t>(CurveKind::Taylor);
            r.t0 = t0;
            r.groupPoints = PlanePoints(points, "points");
            return Make(r, MakeStyle(s, std::move(c), w, p, std::move(pc), pw));
        },
        WithStyle("A Taylor polynomial (kind 5) at t0 from one group ((n, 2)): the point, then "
                  "its first, second, ... derivative vectors; drawn for t0 - 1 <= t <= t0 + 1.")
            .c_str(),
        py::arg("t0"), py::arg("points"));
    DefKind(
        m, "Hermite",
        [](const py::object& points, const py::object& groupSizes, const py::object& nodes,
           long long s, py::object c, double w, bool p, py::object pc, double pw) {
            DrawingRecord r;
            r.kind = static_cast<std::int32_t>(CurveKind::Hermite);
            r.groupPoints = PlanePoints(points, "points");
            // The sizes are read before the nodes because their number is the length the nodes
            // must have. Sizes 2 and 1 go with three rows (a point, its derivative, a second
            // point) and two nodes.
            r.groupSizes = Sizes(groupSizes);
            const Array a =
                Column<double>(nodes, static_cast<py::ssize_t>(r.groupSizes.size()), "nodes");
            r.nodes.assign(a.data(), a.data() + a.size());
            return Make(r, MakeStyle(s, std::move(c), w, p, std::move(pc), pw));
        },
        WithStyle(R"(A Hermite interpolation polynomial (kind 6): the groups one after another in
points ((n, 2)), each a point followed by its derivative vectors; group_sizes, the items
of every group (adding up to n); nodes, one parameter per group, all different.)")
            .c_str(),
        py::arg("points"), py::arg("group_sizes"), py::arg("nodes"));
    DefKind(
        m, "HermiteRoeschel",
        [](const py::object& points, const py::object& groupSizes, long long order,
           const py::object& shape, long long s, py::object c, double w, bool p, py::object pc,
           double pw) {
            // Takes no nodes, unlike Hermite, since the parameters of the groups are fixed by
            // their index; three groups lie at 0, 1 and 2.
            DrawingRecord r;
            r.kind = static_cast<std::int32_t>(CurveKind::HermiteRoeschel);
            r.groupPoints = PlanePoints(points, "points");
            r.groupSizes = Sizes(groupSizes);
            r.order = Int32(order, "order");
            r.shape = Choice(shape, "shape", ShapeText);
            return Make(r, MakeStyle(s, std::move(c), w, p, std::move(pc), pw));
        },
        WithStyle(R"(A Hermite Roeschel curve (kind 7): groups as for lom.Hermite (at least two),
group i at the parameter i, blended by B-splines; shape as for lom.BSpline.)")
            .c_str(),
        py::arg("points"), py::arg("group_sizes"), py::arg("order") = 4,
        py::arg("shape") = "begin_to_end");
}

}  // namespace lom::python
