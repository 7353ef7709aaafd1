// The operations that make new curves or cut them, as lomtool's commands do them: knot
// insertion and removal, NURBS conversion, measuring and dividing by arc length,
// intersections, least-squares fits, blends and matched ends. Every one returns new curves;
// the curve it is called on stays as it was.
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/blend.h"
#include "analysis/continuity.h"
#include "analysis/fit.h"
#include "analysis/intersect.h"
#include "analysis/knots.h"
#include "analysis/measure.h"
#include "analysis/nearest.h"
#include "analysis/offset.h"
#include "python/bindings.h"

namespace lom::python {

namespace {

// Turns the module's two ways of reporting failure into one: a Result that is not ok becomes a
// Python ValueError carrying its error text, and otherwise the value is handed on. Functions that
// release the GIL call this only after that block has closed.
template <typename T>
T Value(Result<T> r) {
    if (!r.ok) throw py::value_error(r.error);
    // A member of a parameter is not moved out implicitly, so without std::move the whole result
    // would be copied.
    return std::move(r.value);
}

py::array_t<double> Numbers(const std::vector<double>& values) {
    // The array allocates its own memory and the values are copied in, so it outlives the vector
    // it came from. An empty vector gives an array of length 0.
    py::array_t<double> out(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), out.mutable_data());
    return out;
}

py::array_t<double> Points(const std::vector<Vector2>& points) {
    // One row per point. The walk below relies on the default row-major layout: (1, 2) and (3, 4)
    // lie in memory as 1, 2, 3, 4. A caller with a single point gets shape (1, 2) and reshapes it
    // to (2).
    py::array_t<double> out({static_cast<py::ssize_t>(points.size()), py::ssize_t{2}});
    double* d = out.mutable_data();
    for (const Vector2& p : points) {
        *d++ = p.x;
        *d++ = p.y;
    }
    return out;
}

// The match is exact, so "Start" is refused. The parameter what is the Python argument's name,
// which tells a caller with two ends to give which of them was wrong.
CurveEnd EndOf(const std::string& end, const char* what) {
    if (end == "start") return CurveEnd::Start;
    if (end == "end") return CurveEnd::End;
    throw py::value_error(std::string(what) + " must be \"start\" or \"end\", not \"" + end + "\"");
}

// Like EndOf, an exact match on lower-case names. Fit calls it before it releases the GIL, so a
// misspelt rule fails before any fitting starts.
Parametrization RuleOf(const std::string& rule) {
    if (rule == "uniform") return Parametrization::Uniform;
    if (rule == "chordal") return Parametrization::Chordal;
    if (rule == "centripetal") return Parametrization::Centripetal;
    throw py::value_error(
        "parametrization must be \"uniform\", \"chordal\" or \"centripetal\", not \"" + rule +
        "\"");
}

// ---- Knots -------------------------------------------------------------------------------

CurveRef InsertKnot(const PyCurve& self, double t, int times) {
    // The range of t and the limit on times are not checked here; a refusal by InsertKnotTimes
    // comes back as an error that Value raises.
    return Wrap(Value(InsertKnotTimes(*self.Model(), t, times)));
}

// Shared by RemoveKnotAt and Simplify so that both return the same order: curve, number of
// removals, largest distance. Python callers unpack by position, so the order is part of the
// interface.
py::tuple Removal(KnotRemoval r) {
    return py::make_tuple(Wrap(r.curve), r.removed, r.distance);
}

py::tuple RemoveKnotAt(const PyCurve& self, double t, double tolerance) {
    // Runs with the GIL held, unlike Simplify, which lets other Python threads run while it works
    // through the knots.
    return Removal(Value(RemoveKnot(*self.Model(), t, tolerance)));
}

py::tuple Simplify(const PyCurve& self, double tolerance) {
    // Holding a reference of its own keeps the curve alive while the GIL is released, when other
    // Python threads may drop theirs.
    const std::shared_ptr<const Curve> keep = self.Model();
    Result<KnotRemoval> r;
    {
        // Nothing inside this block may touch a Python object. That is why r is declared outside
        // it and the tuple is built only after the GIL is back.
        py::gil_scoped_release release;
        r = SimplifyKnots(*keep, tolerance);
    }
    return Removal(Value(std::move(r)));
}

// ---- Lengths -----------------------------------------------------------------------------

py::dict MeasureOf(const PyCurve& self, std::optional<double> t0, std::optional<double> t1) {
    const std::shared_ptr<const Curve> keep = self.Model();
    Result<Measurement> r;
    {
        py::gil_scoped_release release;
        // Each missing bound is filled in by itself: with only t1 = 0.5 given, the measure runs
        // from tStart to 0.5.
        r = Measure(*keep, t0.value_or(keep->tStart), t1.value_or(keep->tEnd));
    }
    const Measurement m = Value(std::move(r));
    py::dict out;
    // These are the bounds as Measure returned them, not the arguments, so a caller who left them
    // out still learns which range was measured.
    out["from"] = m.from;
    out["to"] = m.to;
    out["length"] = m.length;
    out["chord"] = m.chord;
    return out;
}

py::dict Divide(const PyCurve& self, std::optional<int> count, std::optional<double> length) {
    // Equal has_value() means both were given or neither, and both cases are refused. From here on
    // exactly one of the two is set, which the choice between the Divide functions below relies
    // on.
    if (count.has_value() == length.has_value())
        throw py::value_error("give count (pieces of equal length) or length (cm), one of them");
    // Checked before any geometry is done: 0 and negative counts are refused, as is anything above
    // kMaxDivisionMarks. Only count is limited here; the number of marks a small length would give
    // is left to DivideByLength.
    if (count && (*count < 1 || *count > kMaxDivisionMarks))
        throw py::value_error("count must be from 1 to " + std::to_string(kMaxDivisionMarks));
    // Written as a negated comparison so that NaN is refused too, since NaN > 0.0 is false.
    if (length && !(*length > 0.0)) throw py::value_error("length must be a length above 0 (cm)");
    const std::shared_ptr<const Curve> keep = self.Model();
    Result<Division> r;
    {
        py::gil_scoped_release release;
        r = count ? DivideByCount(*keep, *count) : DivideByLength(*keep, *length);
    }
    const Division d = Value(std::move(r));
    // The marks are split into parallel columns: entry i of t, s and points belongs to the same
    // mark. All three must be filled in the same loop pass to stay aligned.
    std::vector<double> ts, ss;
    std::vector<Vector2> points;
    for (const DivisionMark& mark : d.marks) {
        ts.push_back(mark.t);
        ss.push_back(mark.s);
        points.push_back(mark.point);
    }
    py::dict out;
    out["length"] = d.length;
    out["t"] = Numbers(ts);
    out["s"] = Numbers(ss);
    out["points"] = Points(points);
    return out;
}

// ---- Intersections -----------------------------------------------------------------------

// As lomtool intersect prints them: per point the two curves, their parameters, the point
// and "crossing" or "touching"; per overlap the curves and the two parameter intervals.
py::dict IntersectionsOf(const Intersections& found) {
    py::list points;
    for (const Intersection& x : found.points) {
        py::dict p;
        // These are indices into the list of curves that was searched: for Intersect 0 is the
        // curve itself and 1 the other, for IntersectAll they are positions in the drawing.
        p["curves"] = py::make_tuple(x.curveA, x.curveB);
        p["t"] = py::make_tuple(x.tA, x.tB);
        // Points makes an array of shape (1, 2) from the single point; the reshape turns it into a
        // plain (x, y) of shape (2).
        p["point"] = Points({x.point}).attr("reshape")(2);
        p["kind"] = x.touching ? "touching" : "crossing";
        points.append(p);
    }
    py::list overlaps;
    for (const Overlap& o : found.overlaps) {
        py::dict p;
        p["curves"] = py::make_tuple(o.curveA, o.curveB);
        // The first interval is on curveA and the second on curveB, in the same order as the pair
        // in "curves".
        p["t"] = py::make_tuple(py::make_tuple(o.a0, o.a1), py::make_tuple(o.b0, o.b1));
        overlaps.append(p);
    }
    py::dict out;
    out["intersections"] = points;
    out["overlaps"] = overlaps;
    return out;
}

py::dict Intersect(const PyCurve& self, const std::optional<CurveRef>& other) {
    // The curves are copied into a vector because IntersectDrawing takes a list. The copies also
    // mean that no Python-owned curve is read once the GIL is released.
    std::vector<Curve> curves{*self.Model()};
    if (other) curves.push_back(*(*other)->Model());
    Result<Intersections> r;
    {
        py::gil_scoped_release release;
        // With another curve the pair is (0, 1); without one it is (0, 0), the curve against
        // itself. Passing the same curve as other still gives the pair (0, 1), two copies compared
        // as separate curves.
        r = IntersectDrawing(curves, 0, other ? 1 : 0);
    }
    return IntersectionsOf(Value(std::move(r)));
}

py::dict IntersectAll(const PyDrawing& drawing, std::optional<int> curve, std::optional<int> with) {
    const int n = static_cast<int>(drawing.curves.size());
    // Both indices get the same check. Negative ones do not count from the end as in a Python
    // list: with 3 curves only 0, 1 and 2 are accepted, and -1 raises IndexError.
    for (const std::optional<int>& i : {curve, with})
        if (i && (*i < 0 || *i >= n))
            throw py::index_error("curve index " + std::to_string(*i) + " out of range");
    // A second index has no meaning without a first. As the range check comes earlier, a with_ out
    // of range raises IndexError even when curve is missing.
    if (with && !curve) throw py::value_error("with_ needs curve");
    // Taken while the GIL is still held, so the search works on the drawing as it is now, whatever
    // other Python threads do to it meanwhile.
    const std::vector<Curve> curves = Copies(drawing.Snapshot());
    Result<Intersections> r;
    {
        py::gil_scoped_release release;
        r = IntersectDrawing(curves, curve, with);
    }
    return IntersectionsOf(Value(std::move(r)));
}

// ---- Offsets and the nearest point --------------------------------------------------------

py::dict Offset(const PyCurve& self, double distance, double tolerance, const std::string& side) {
    // The options are filled and the side is checked before the GIL is released, so a wrong side
    // raises ValueError without any offsetting.
    OffsetOptions options;
    options.distance = distance;
    options.tolerance = tolerance;
    if (side == "left") {
        options.side = OffsetSide::Left;
    } else if (side == "right") {
        options.side = OffsetSide::Right;
    } else if (side == "both") {
        options.side = OffsetSide::Both;
    } else {
        throw py::value_error("side must be \"left\", \"right\" or \"both\", not \"" + side + "\"");
    }
    // Needed twice: for the offset itself and afterwards, when each resulting spline is made into
    // a curve with the source curve as its model.
    const std::shared_ptr<const Curve> keep = self.Model();
    Result<OffsetResult> r;
    {
        py::gil_scoped_release release;
        r = OffsetCurve(*keep, options);
    }
    const OffsetResult made = Value(std::move(r));
    // A list even when there is one curve, since an offset may come back in several pieces or on
    // both sides.
    py::list curves;
    for (const OffsetSpline& spline : made.curves)
        curves.append(Wrap(OffsetSplineCurve(spline, *keep)));
    py::dict out;
    out["curves"] = curves;
    out["maxDeviation"] = made.maxDeviation;
    return out;
}

py::object Nearest(const PyCurve& self, std::pair<double, double> p) {
    const std::optional<NearestPoint> n = NearestCurvePoint(*self.Model(), {p.first, p.second});
    // No nearest point is an ordinary answer, not an error, so it becomes None instead of an
    // exception.
    if (!n) return py::none();
    py::dict out;
    out["t"] = n->t;
    out["point"] = Points({n->point}).attr("reshape")(2);
    out["distance"] = n->distance;
    return out;
}

// ---- Fits and blends ---------------------------------------------------------------------

py::dict Fit(const py::object& pointsObject, int order, std::optional<int> controlPoints,
             std::optional<double> tolerance, const std::string& parametrization,
             const std::string& ends) {
    // Accepts whatever numpy can turn into doubles, such as nested lists, integer arrays or
    // strided slices, and gives a row-major array. On failure ensure returns an empty handle and
    // does not throw.
    const auto a =
        py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(pointsObject);
    if (!a) {
        // No Python error may stay pending from the failed conversion when the ValueError is
        // thrown.
        PyErr_Clear();
        throw py::value_error("points must be an array of numbers");
    }
    // The number of dimensions is tested first, because a one-dimensional array has no shape(1) to
    // ask for. An array of shape (0, 2) passes and reaches FitPoints as an empty list.
    if (a.ndim() != 2 || a.shape(1) != 2)
        throw py::value_error("points must be an array of shape (n, 2)");
    // Only giving both is refused here; giving neither passes through to FitPoints with both
    // options empty.
    if (controlPoints && tolerance)
        throw py::value_error("give control_points or tolerance, not both");
    // Checked here so that the later choice between Free and Fixed can take everything that is not
    // "free" as "fixed".
    if (ends != "free" && ends != "fixed")
        throw py::value_error("ends must be \"free\" or \"fixed\", not \"" + ends + "\"");
    // A copy in plain C++ memory, so that the fit can run without the GIL and without touching the
    // numpy array.
    std::vector<Vector2> points(static_cast<std::size_t>(a.shape(0)));
    for (py::ssize_t i = 0; i < a.shape(0); ++i)
        points[static_cast<std::size_t>(i)] = {a.at(i, 0), a.at(i, 1)};
    FitOptions options;
    options.order = order;
    options.controlPoints = controlPoints;
    options.tolerance = tolerance;
    options.parametrization = RuleOf(parametrization);
    options.ends = ends == "free" ? FitEnds::Free : FitEnds::Fixed;
    // Points carry no style of their own, so the new curve gets default settings with only the
    // kind set.
    CurveSettings style;
    style.kind = CurveKind::Nurbs;
    Result<FitResult> r;
    {
        py::gil_scoped_release release;
        r = FitPoints(points, options, style);
    }
    const FitResult f = Value(std::move(r));
    py::dict out;
    out["curve"] = Wrap(f.curve);
    out["parameters"] = Numbers(f.parameters);
    out["deviations"] = Numbers(f.deviations);
    out["maxDeviation"] = f.maxDeviation;
    out["rmsDeviation"] = f.rmsDeviation;
    return out;
}

py::dict Blend(const PyCurve& from, const std::string& fromEnd, const PyCurve& to,
               const std::string& toEnd, int continuity,
               std::optional<std::pair<double, double>> bulge) {
    // Starts at 1, whereas Match takes 0 to 2.
    if (continuity < 1 || continuity > 3) throw py::value_error("continuity must be 1, 2 or 3");
    BlendOptions options;
    options.continuity = continuity;
    // Without a bulge the options keep the values they were constructed with; both lengths are
    // given together or not at all.
    if (bulge) {
        options.startBulge = bulge->first;
        options.endBulge = bulge->second;
    }
    const std::shared_ptr<const Curve> a = from.Model();
    const std::shared_ptr<const Curve> b = to.Model();
    // The end names are parsed inside the call, where C++ fixes no order between arguments: when
    // both are wrong, either may be the one reported. The settings come from a, so the blend takes
    // the style of the curve it starts from.
    const BlendResult r = Value(BlendEnds(*a, EndOf(fromEnd, "from_end"), *b,
                                          EndOf(toEnd, "to_end"), options, a->Settings()));
    py::dict out;
    out["curve"] = Wrap(r.curve);
    out["start"] = GradeName(r.startGrade);
    out["end"] = GradeName(r.endGrade);
    // The lengths as BlendEnds reports them in its result, so they are there even when the caller
    // gave none.
    out["bulge"] = py::make_tuple(r.startBulge, r.endBulge);
    out["note"] = r.note;
    return out;
}

CurveRef Match(const PyCurve& self, const std::string& end, const PyCurve& target,
               const std::string& targetEnd, int continuity) {
    if (continuity < 0 || continuity > 2) throw py::value_error("continuity must be 0, 1 or 2");
    // The result is a new curve and both inputs are only read. The model pointers fetched here
    // last until the end of the statement, long enough for the references MatchEnd gets.
    return Wrap(Value(MatchEnd(*self.Model(), EndOf(end, "end"), *target.Model(),
                               EndOf(targetEnd, "target_end"), continuity)));
}

}  // namespace

// Adds to classes that exist already, so Curve and Drawing must be registered on m before this
// runs; otherwise m.attr raises. The borrowed handles are not checked against their template
// arguments, which have to match the registration.
void BindOperations(py::module_& m) {
    auto cls = py::reinterpret_borrow<py::class_<PyCurve, CurveRef>>(m.attr("Curve"));
    cls.def(
        "to_nurbs", [](const PyCurve& self) { return Wrap(Value(ToNurbs(*self.Model()))); },
        R"(The curve as one NURBS curve (kind 8) over the same range, through the same points
to rounding: a B-spline with its own knots, the others from their exact Bezier pieces with
every knot removed that can go within 1e-12 cm.)");
    cls.def("insert_knot", &InsertKnot, py::arg("t"), py::arg("times") = 1,
            "A NURBS curve with the knot t (within the range) inserted `times` times, never "
            "more often than the order; the curve does not move.");
    cls.def("remove_knot", &RemoveKnotAt, py::arg("t"), py::arg("tolerance") = 0.001,
            R"(A NURBS curve with the knot t (inside the range) removed as often as it stays
within tolerance (cm) of what it was: (curve, times removed, largest distance reached).
ValueError, with the distance one removal would cause, when not even once.)");
    cls.def(
        "refine", [](const PyCurve& self) { return Wrap(Value(RefineKnots(*self.Model()))); },
        "A NURBS curve with the midpoint of every span of its range inserted.");
    cls.def("simplify", &Simplify, py::arg("tolerance") = 0.001,
            "A NURBS curve with every knot inside its range removed that can go within "
            "tolerance (cm), as often as it can: (curve, knots removed, largest distance).");
    cls.def("measure", &MeasureOf, py::arg("t0") = py::none(), py::arg("t1") = py::none(),
            "As lomtool measure: a dict of from, to, the length along the curve between them "
            "(both within the range; the whole curve by default) and the chord.");
    // Keyword-only, so divide(3) raises a TypeError and cannot be mistaken for 3 pieces or for
    // marks 3 cm apart.
    cls.def("divide", &Divide, py::kw_only(), py::arg("count") = py::none(),
            py::arg("length") = py::none(),
            R"(Marks at equal arc lengths, as lomtool divide: count pieces of equal length, or
a mark every length cm from the start. A dict: length (the whole curve's), and per mark, the
start first and the end last, its t, its distance s from the start and its point (an
(m, 2) array).)");
    cls.def("intersect", &Intersect, py::arg("other") = py::none(),
            R"(Where this curve meets another (curve 0 is this one, 1 the other), or, without
one, itself: a dict as lomtool intersect prints it, intersections (each with curves, t,
point and kind "crossing" or "touching") and overlaps (curves and their t intervals).)");

    cls.def("offset", &Offset, py::arg("distance"), py::arg("tolerance") = 0.001,
            py::arg("side") = "left",
            R"(The offset at distance cm, as lomtool offset: "left" (where the tangent turned
anticlockwise points; a negative distance is the other side), "right" or "both" (left
first). A dict: curves, NURBS curves of order 4 within tolerance cm of the true offset in
this curve's pen, and maxDeviation, the largest distance from it found.)");
    cls.def("nearest", &Nearest, py::arg("point"),
            "The point of the curve nearest (x, y), as the editor picks it: a dict of t, point "
            "and distance; None for a curve without samples.");

    auto drawing = py::reinterpret_borrow<py::class_<PyDrawing, std::shared_ptr<PyDrawing>>>(
        m.attr("Drawing"));
    // The argument is called with_ because with is a reserved word in Python.
    drawing.def("intersect", &IntersectAll, py::arg("curve") = py::none(),
                py::arg("with_") = py::none(),
                "As lomtool intersect: every pair of curves and every curve with itself; with "
                "curve, its meetings with the others and itself; with both, that pair.");

    // Bound on the module and not on Curve, since a fit starts from points and has no curve to be
    // called on.
    m.def("fit", &Fit, py::arg("points"), py::arg("order") = 4,
          py::arg("control_points") = py::none(), py::arg("tolerance") = py::none(),
          py::arg("parametrization") = "chordal", py::arg("ends") = "fixed",
          R"(A NURBS curve fitted by least squares to points ((n, 2)), as lomtool fit does it:
order 2 to 10, control_points of them (from the order to n; n interpolates) or the fewest
within tolerance cm, parameters by the parametrization normalised to [0, 1], the first and
last point kept with ends="fixed". A dict: curve, parameters, deviations (each point's
distance to the curve), maxDeviation, rmsDeviation.)");
    m.def("blend", &Blend, py::arg("from_curve"), py::arg("from_end"), py::arg("to_curve"),
          py::arg("to_end"), py::arg("continuity") = 2, py::arg("bulge") = py::none(),
          R"(A Bezier curve from an end ("start" or "end") of one curve to an end of another,
joining both with G1 (continuity 1, a cubic), G2 (2, a quintic) or G3 (3, a septic), as
lomtool blend does; bulge (b1, b2) the lengths in cm of its first and last legs. A dict:
curve (in from_curve's style), start and end (the grades reached), bulge, note.)");
    m.def("match", &Match, py::arg("curve"), py::arg("end"), py::arg("target"),
          py::arg("target_end"), py::arg("continuity") = 2,
          R"(A Bezier curve with its end ("start" or "end") moved onto the target's end and its
last control points set so that the join reaches G0, G1 or G2 (continuity 0 to 2); its other
end stays, as lomtool match does.)");
}

}  // namespace lom::python
