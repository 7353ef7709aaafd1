// Knot insertion and removal on homogeneous points, and the conversions built on them.
#include "analysis/knots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "analysis/conversion.h"
#include "analysis/forms.h"
#include "text/number.h"
#include "text/result.h"

namespace lom {

namespace {

// A NURBS curve as plain arrays: order k, points P[0..n], knots U[0..n+k].
struct Spline {
    int k = 0;
    std::vector<Vector3> points;
    std::vector<double> knots;

    int Last() const { return static_cast<int>(points.size()) - 1; }
    double Start() const { return knots[static_cast<std::size_t>(k - 1)]; }
    double End() const { return knots[static_cast<std::size_t>(Last() + 1)]; }
};

Spline SplineOf(const Curve& c) {
    return {c.order, c.controlPoints.points, c.knotVector.data};
}

std::string Number(double v) {
    return SignificantText(v, 12);
}

Result<> CheckNurbs(const Curve& c) {
    if (c.kind != CurveKind::Nurbs) return Result<>::Failure("the curve is not a NURBS curve");
    if (!NurbsKnotError(c.knotVector.data, c.order, c.lastIndex).empty() ||
        c.controlPoints.count != c.lastIndex + 1) {
        return Result<>::Failure("the curve has no valid knot vector");
    }
    return Result<>::Success();
}

// How far MakeCurve checks what it is given: everything, or only the order (a knot
// insertion into a valid curve keeps its knots valid and its points finite).
enum class Checks { All, Order };

// The curve of `s` in the style of `style`: its samples, pen and polygon. The lists are
// taken over.
Result<Curve> MakeCurve(Spline&& s, const Curve& style, Checks checks = Checks::All) {
    if (s.k < kMinNurbsOrder || s.k > kMaxNurbsOrder) {
        return Result<Curve>::Failure("the curve would need order " + std::to_string(s.k) +
                                      "; NURBS curves have orders 2 to 30");
    }
    if (s.points.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) {
        return Result<Curve>::Failure("the curve would need more points than a drawing can hold");
    }
    if (checks == Checks::All) {
        for (const Vector3& p : s.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                return Result<Curve>::Failure(
                    "the control points would be too large for a drawing");
            }
        }
        const std::string problem = NurbsKnotError(s.knots, s.k, s.Last());
        if (!problem.empty()) return Result<Curve>::Failure("the knots would not fit: " + problem);
    }
    PointList3 list;
    list.color = style.controlPoints.color;
    list.count = static_cast<int>(s.points.size());
    list.points = std::move(s.points);
    DoubleArray u;
    u.count = static_cast<int>(s.knots.size());
    u.data = std::move(s.knots);
    CurveSettings settings = style.Settings();
    settings.order = s.k;
    Result<Curve> out = Result<Curve>::Success();
    out.value.ComputeNurbs(std::move(list), std::move(u), settings);
    out.value.controlPoints.lineWidth = style.controlPoints.lineWidth;
    return out;
}

Result<Curve> MakeCurve(const Spline& s, const Curve& style) {
    Spline copy = s;
    return MakeCurve(std::move(copy), style);
}

int Multiplicity(const std::vector<double>& u, double t) {
    const auto [lo, hi] = std::equal_range(u.begin(), u.end(), t);
    return static_cast<int>(hi - lo);
}

// Boehm's step: t inserted once into (points, knots) of order k, written to `out`. The
// caller checks the range and the multiplicity.
void InsertInto(const std::vector<Vector3>& points, const std::vector<double>& u, int k, double t,
                Spline& out, KnotInsertion* step) {
    const int p = k - 1;
    const int r = static_cast<int>(std::upper_bound(u.begin(), u.end(), t) - u.begin()) - 1;
    const int m = Multiplicity(u, t);
    const int n = static_cast<int>(points.size()) - 1;
    out.k = k;
    out.points.resize(static_cast<std::size_t>(n + 2));
    Vector3* q = out.points.data();
    const Vector3* d = points.data();
    std::copy(d, d + (r - p + 1), q);
    if (step != nullptr) {
        step->span = r;
        step->multiplicity = m;
        step->firstNew = r - p + 1;
    }
    for (int i = r - p + 1; i <= r - m; ++i) {
        const double a = (t - u[static_cast<std::size_t>(i)]) /
                         (u[static_cast<std::size_t>(i + p)] - u[static_cast<std::size_t>(i)]);
        q[i] = a * d[i] + (1.0 - a) * d[i - 1];
        if (step != nullptr) step->ratios.push_back(a);
    }
    const int from = std::max(r - m + 1, 0);
    std::copy(d + (from - 1), d + (n + 1), q + from);
    out.knots.resize(u.size() + 1);
    std::copy(u.begin(), u.begin() + (r + 1), out.knots.begin());
    out.knots[static_cast<std::size_t>(r + 1)] = t;
    std::copy(u.begin() + (r + 1), u.end(), out.knots.begin() + (r + 2));
}

void InsertOnce(Spline& s, double t, KnotInsertion* step) {
    Spline out;
    InsertInto(s.points, s.knots, s.k, t, out, step);
    s = std::move(out);
}

// The homogeneous point of s at t by de Boor, on the span that PointAt of kind 8 takes.
Vector3 HomAt(const Spline& s, double t) {
    const int k = s.k;
    const int n = s.Last();
    const double* u = s.knots.data();
    int first = k - 1, last = n;
    while (first < n && !(u[first] < u[first + 1])) ++first;
    while (last > first && !(u[last] < u[last + 1])) --last;
    const int r = static_cast<int>(std::upper_bound(u + first + 1, u + last + 1, t) - u) - 1;
    std::vector<Vector3> v(s.points.begin() + (r - k + 1), s.points.begin() + (r + 1));
    return forms::DeBoor(u, r, k, v, [t](int) { return t; });
}

// The largest distance between `reference` and s over [a, b] (within the range), on 24
// points a span of s, from its start to its end's left limit.
double DistanceOver(const Curve& reference, const Spline& s, double a, double b) {
    a = std::max(a, s.Start());
    b = std::min(b, s.End());
    double largest = 0.0;
    const auto at = [&](double t) {
        const Vector2 d = HomAt(s, t).FromHomogeneous() - reference.PointAt(t);
        largest = std::max(largest, std::hypot(d.x, d.y));
    };
    const std::vector<double>& u = s.knots;
    const std::size_t from =
        static_cast<std::size_t>(std::upper_bound(u.begin(), u.end(), a) - u.begin());
    for (std::size_t i = from > 0 ? from - 1 : 0; i + 1 < u.size() && u[i] < b; ++i) {
        const double lo = std::max(u[i], a), hi = std::min(u[i + 1], b);
        if (!(lo < hi)) continue;
        constexpr int kSamples = 24;
        for (int j = 0; j < kSamples; ++j) at(lo + (hi - lo) * j / kSamples);
        // The end of a span is the next span's start (beyond a break, another point); its
        // left limit stands in for it.
        at(std::nextafter(hi, lo));
    }
    return largest;
}

// One removal of the knot u[r] (r the last index of its run of `mult` values, inside the
// range), computed without touching s: the points that replace first .. last (one fewer),
// solved from both ends of the affected part (the equation left over is the one the
// removal may break).
struct Removal {
    int r = 0;
    int first = 0;
    int last = 0;
    std::vector<Vector3> points;  // the new points from `first` on
    double a = 0.0;               // where the curve may change
    double b = 0.0;
};

Removal SolveRemoval(const Spline& s, int r, int mult) {
    const int p = s.k - 1;
    const std::vector<double>& u = s.knots;
    const double t = u[static_cast<std::size_t>(r)];
    Removal out;
    out.r = r;
    const int size = static_cast<int>(u.size());
    if (mult == s.k) {
        // A break: the two points the pieces end and start at become their midpoint (the
        // removal keeps the curve only where they are one point).
        out.first = r - s.k;
        out.last = r - s.k + 1;
        out.points = {0.5 * (s.points[static_cast<std::size_t>(out.first)] +
                             s.points[static_cast<std::size_t>(out.last)])};
        out.a = u[static_cast<std::size_t>(std::max(0, r - s.k))];
        out.b = u[static_cast<std::size_t>(std::min(size - 1, r + s.k))];
        return out;
    }
    out.first = r - p;
    out.last = r - mult;
    const int first = out.first, last = out.last;
    const auto alpha = [&](int i) {
        return (t - u[static_cast<std::size_t>(i)]) /
               (u[static_cast<std::size_t>(i + p + 1)] - u[static_cast<std::size_t>(i)]);
    };
    const auto P = [&](int i) { return s.points[static_cast<std::size_t>(i)]; };
    // q[m - first + 1] is the new point m, for m = first - 1 .. last.
    const int c = last - first;  // unknowns
    std::vector<Vector3> q(static_cast<std::size_t>(c + 2));
    q[0] = P(first - 1);
    q[static_cast<std::size_t>(c + 1)] = P(last + 1);
    const int h = (c + 1) / 2;  // from the left: the first h unknowns
    for (int i = first; i < first + h; ++i) {
        const double ai = alpha(i);
        const std::size_t m = static_cast<std::size_t>(i - first + 1);
        q[m] = (1.0 / ai) * (P(i) - (1.0 - ai) * q[m - 1]);
    }
    for (int i = last; i > first + h; --i) {
        const double ai = alpha(i);
        const std::size_t m = static_cast<std::size_t>(i - first);  // the point i - 1
        q[m] = (1.0 / (1.0 - ai)) * (P(i) - ai * q[m + 1]);
    }
    out.points.assign(q.begin() + 1, q.begin() + (c + 1));
    out.a = u[static_cast<std::size_t>(first)];
    out.b = u[static_cast<std::size_t>(std::min(last + p + 1, size - 1))];
    return out;
}

void Apply(Spline& s, const Removal& m) {
    s.points.erase(s.points.begin() + m.first, s.points.begin() + (m.last + 1));
    s.points.insert(s.points.begin() + m.first, m.points.begin(), m.points.end());
    s.knots.erase(s.knots.begin() + m.r);
}

// The part of s after the removal m that decides the curve over [m.a, m.b]: p + 1 points
// on either side of the change, with their knots.
Spline Window(const Spline& s, const Removal& m) {
    const int p = s.k - 1;
    const int n = s.Last();
    const int lo = std::max(0, m.first - p - 1);
    const int hi = std::min(n, m.last + p + 1);  // old index of the window's last point
    Spline w;
    w.k = s.k;
    w.points.assign(s.points.begin() + lo, s.points.begin() + m.first);
    w.points.insert(w.points.end(), m.points.begin(), m.points.end());
    w.points.insert(w.points.end(), s.points.begin() + (m.last + 1), s.points.begin() + (hi + 1));
    // The new knots lo .. (hi - 1) + k: the old ones without u[r].
    for (int i = lo; i <= hi + s.k; ++i) {
        if (i != m.r) w.knots.push_back(s.knots[static_cast<std::size_t>(i)]);
    }
    return w;
}

// Removes the knot t from s as often as the result stays within `tolerance` of
// `reference`, at most `most` times; the largest distance of the removals made goes to
// `distance`, that of the first one refused to `refused`.
int RemoveWithin(Spline& s, const Curve& reference, double t, double tolerance, int most,
                 double& distance, double& refused) {
    int removed = 0;
    refused = 0.0;
    while (removed < most) {
        const std::vector<double>& u = s.knots;
        const int mult = Multiplicity(u, t);
        if (mult == 0 || !(t > s.Start() && t < s.End())) break;
        const int r = static_cast<int>(std::upper_bound(u.begin(), u.end(), t) - u.begin()) - 1;
        const Removal m = SolveRemoval(s, r, mult);
        const Spline w = Window(s, m);
        const double d =
            DistanceOver(reference, w, std::max(m.a, s.Start()), std::min(m.b, s.End()));
        if (!(d <= tolerance)) {
            refused = d;
            break;
        }
        distance = std::max(distance, d);
        Apply(s, m);
        ++removed;
    }
    return removed;
}

Result<Spline> Checked(const Curve& c) {
    const Result<> check = CheckNurbs(c);
    if (!check) return Result<Spline>::Failure(check.error);
    return Result<Spline>::Success(SplineOf(c));
}

}  // namespace

namespace {

// The curve's points and knots as they are, without copying them.
struct Source {
    const std::vector<Vector3>& points;
    const std::vector<double>& knots;
    int k;
    double Start() const { return knots[static_cast<std::size_t>(k - 1)]; }
    double End() const { return knots[points.size()]; }
};

std::string InsertProblem(const Source& s, double t) {
    if (!std::isfinite(t) || t < s.Start() || t > s.End()) {
        return "the parameter " + Number(t) + " is outside the curve's range " + Number(s.Start()) +
               " to " + Number(s.End());
    }
    if (Multiplicity(s.knots, t) >= s.k) {
        return "the knot " + Number(t) + " already occurs " + std::to_string(s.k) +
               " times, the curve's order";
    }
    return {};
}

}  // namespace

Result<KnotInsertion> InsertKnot(const Curve& curve, double t) {
    if (const Result<> check = CheckNurbs(curve); !check) {
        return Result<KnotInsertion>::Failure(check.error);
    }
    const Source s{curve.controlPoints.points, curve.knotVector.data, curve.order};
    if (std::string problem = InsertProblem(s, t); !problem.empty()) {
        return Result<KnotInsertion>::Failure(problem);
    }
    KnotInsertion step;
    step.t = t;
    step.oldPoints = s.points;
    step.oldKnots = s.knots;
    Spline next;
    InsertInto(s.points, s.knots, s.k, t, next, &step);
    step.newPoints = next.points;
    step.newKnots = next.knots;
    Result<Curve> made = MakeCurve(std::move(next), curve, Checks::Order);
    if (!made) return Result<KnotInsertion>::Failure(made.error);
    step.curve = std::move(made.value);
    return Result<KnotInsertion>::Success(std::move(step));
}

Result<Curve> InsertKnotTimes(const Curve& curve, double t, int times) {
    if (const Result<> check = CheckNurbs(curve); !check) {
        return Result<Curve>::Failure(check.error);
    }
    if (times < 1) return Result<Curve>::Failure("a knot is inserted at least once");
    const Source s{curve.controlPoints.points, curve.knotVector.data, curve.order};
    if (std::string problem = InsertProblem(s, t); !problem.empty()) {
        return Result<Curve>::Failure(problem);
    }
    const int room = s.k - Multiplicity(s.knots, t);
    if (times > room) {
        return Result<Curve>::Failure("the knot " + Number(t) + " can be inserted at most " +
                                      std::to_string(room) + " more times (order " +
                                      std::to_string(s.k) + ")");
    }
    Spline next;
    InsertInto(s.points, s.knots, s.k, t, next, nullptr);
    for (int i = 1; i < times; ++i) InsertOnce(next, t, nullptr);
    return MakeCurve(std::move(next), curve, Checks::Order);
}

Result<Curve> RefineKnots(const Curve& curve) {
    const Result<Spline> s = Checked(curve);
    if (!s) return Result<Curve>::Failure(s.error);
    Spline next = s.value;
    std::vector<double> middles;
    const std::vector<double>& u = s.value.knots;
    for (int r = next.k - 1; r <= next.Last(); ++r) {
        const double a = u[static_cast<std::size_t>(r)], b = u[static_cast<std::size_t>(r + 1)];
        if (a < b) middles.push_back(a + 0.5 * (b - a));
    }
    // From the right, so the points to the left keep their places.
    for (auto it = middles.rbegin(); it != middles.rend(); ++it) InsertOnce(next, *it, nullptr);
    return MakeCurve(next, curve);
}

Result<KnotRemoval> RemoveKnot(const Curve& curve, double t, double tolerance) {
    const Result<Spline> s = Checked(curve);
    if (!s) return Result<KnotRemoval>::Failure(s.error);
    if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) {
        return Result<KnotRemoval>::Failure("the tolerance must be a number of 0 or more");
    }
    Spline next = s.value;
    if (Multiplicity(next.knots, t) == 0) {
        return Result<KnotRemoval>::Failure(Number(t) + " is not a knot of the curve");
    }
    if (!(t > next.Start() && t < next.End())) {
        return Result<KnotRemoval>::Failure("only a knot inside the range " + Number(next.Start()) +
                                            " to " + Number(next.End()) + " can be removed");
    }
    double distance = 0.0, refused = 0.0;
    const int removed = RemoveWithin(next, curve, t, tolerance, next.k, distance, refused);
    if (removed == 0) {
        return Result<KnotRemoval>::Failure("removing the knot " + Number(t) +
                                            " would move the curve by " + Number(refused) +
                                            ", more than the tolerance " + Number(tolerance));
    }
    Result<Curve> made = MakeCurve(next, curve);
    if (!made) return Result<KnotRemoval>::Failure(made.error);
    return Result<KnotRemoval>::Success({std::move(made.value), removed, distance});
}

Result<KnotRemoval> SimplifyKnots(const Curve& curve, double tolerance) {
    const Result<Spline> s = Checked(curve);
    if (!s) return Result<KnotRemoval>::Failure(s.error);
    if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) {
        return Result<KnotRemoval>::Failure("the tolerance must be a number of 0 or more");
    }
    Spline next = s.value;
    std::vector<double> inner;
    for (double u : next.knots) {
        if (u > next.Start() && u < next.End() && (inner.empty() || inner.back() != u)) {
            inner.push_back(u);
        }
    }
    double distance = 0.0, refused = 0.0;
    int removed = 0;
    for (double u : inner)
        removed += RemoveWithin(next, curve, u, tolerance, next.k, distance, refused);
    Result<Curve> made = MakeCurve(next, curve);
    if (!made) return Result<KnotRemoval>::Failure(made.error);
    return Result<KnotRemoval>::Success({std::move(made.value), removed, distance});
}

Result<std::vector<Curve>> SplitNurbs(const Curve& curve, double t) {
    using R = Result<std::vector<Curve>>;
    const Result<Spline> s = Checked(curve);
    if (!s) return R::Failure(s.error);
    Spline whole = s.value;
    if (!(t > whole.Start() && t < whole.End())) {
        return R::Failure("the split parameter must lie strictly inside the range " +
                          Number(whole.Start()) + " to " + Number(whole.End()));
    }
    while (Multiplicity(whole.knots, t) < whole.k) InsertOnce(whole, t, nullptr);
    // The run of k values t starts at knot j: the first curve has the points before j.
    const int j = static_cast<int>(std::lower_bound(whole.knots.begin(), whole.knots.end(), t) -
                                   whole.knots.begin());
    Spline left{whole.k,
                {whole.points.begin(), whole.points.begin() + j},
                {whole.knots.begin(), whole.knots.begin() + (j + whole.k)}};
    Spline right{whole.k,
                 {whole.points.begin() + j, whole.points.end()},
                 {whole.knots.begin() + j, whole.knots.end()}};
    // A clamped start for the second part: its first knot must not lie below t.
    Result<Curve> a = MakeCurve(left, curve);
    if (!a) return R::Failure(a.error);
    Result<Curve> b = MakeCurve(right, curve);
    if (!b) return R::Failure(b.error);
    const double range = whole.End() - whole.Start();
    const int samples = std::max(curve.sampleCount, 2);
    a.value.sampleCount =
        std::max(2, static_cast<int>(std::ceil(samples * (t - whole.Start()) / range)));
    b.value.sampleCount =
        std::max(2, static_cast<int>(std::ceil(samples * (whole.End() - t) / range)));
    std::vector<Curve> out;
    out.push_back(std::move(a.value));
    out.push_back(std::move(b.value));
    return R::Success(std::move(out));
}

namespace {

// Bezier pieces of degree d (d + 1 homogeneous points each) over [a_j, b_j] joined with
// knots of full multiplicity d + 1, as one spline.
Spline JoinPieces(const std::vector<std::vector<Vector3>>& pieces,
                  const std::vector<double>& breaks) {
    Spline s;
    s.k = static_cast<int>(pieces.front().size());
    for (std::size_t j = 0; j < pieces.size(); ++j) {
        s.points.insert(s.points.end(), pieces[j].begin(), pieces[j].end());
    }
    for (std::size_t j = 0; j < breaks.size(); ++j) {
        s.knots.insert(s.knots.end(), static_cast<std::size_t>(s.k), breaks[j]);
    }
    return s;
}

double Size(const std::vector<Vector3>& points) {
    double largest = 1.0;
    for (const Vector3& p : points) {
        const Vector2 q = p.FromHomogeneous();
        largest = std::max({largest, std::fabs(q.x), std::fabs(q.y)});
    }
    return largest;
}

}  // namespace

Result<Curve> ElevateNurbs(const Curve& curve) {
    const Result<Spline> s = Checked(curve);
    if (!s) return Result<Curve>::Failure(s.error);
    if (s.value.k >= kMaxNurbsOrder) {
        return Result<Curve>::Failure("the curve has order " + std::to_string(s.value.k) +
                                      " already, the highest a NURBS curve can have");
    }
    std::vector<std::vector<Vector3>> pieces;
    std::vector<double> breaks;
    for (const forms::Span& span : forms::Spans(curve)) {
        if (span.index < 0) return Result<Curve>::Failure("the curve has no usable knot span");
        if (breaks.empty()) breaks.push_back(span.a);
        breaks.push_back(span.b);
        pieces.push_back(forms::Elevate(forms::SpanBernstein(curve, span)));
    }
    Spline joined = JoinPieces(pieces, breaks);
    // A join with multiplicity m in the original keeps m + 1 in the higher order: the curve
    // is as smooth there as before, so the other knots go exactly (to rounding).
    const double tolerance = 1e-12 * Size(joined.points);
    for (std::size_t j = 1; j + 1 < breaks.size(); ++j) {
        const int m = Multiplicity(s.value.knots, breaks[j]);
        double distance = 0.0, refused = 0.0;
        RemoveWithin(joined, curve, breaks[j], tolerance, joined.k - (m + 1), distance, refused);
    }
    return MakeCurve(joined, curve);
}

Result<Curve> ToNurbs(const Curve& curve) {
    if (curve.kind == CurveKind::Nurbs)
        return Result<Curve>::Failure("the curve is a NURBS curve already");
    if (!IsKnownKind(curve.kind))
        return Result<Curve>::Failure("a curve of unknown kind has no NURBS form");
    if (curve.kind == CurveKind::BSpline && curve.order >= kMinNurbsOrder &&
        curve.order <= kMaxNurbsOrder) {
        // Its own knots and extended points, when they make a valid knot vector.
        Spline own{curve.order, curve.ExtendedPoints().points, curve.Knots().data};
        if (static_cast<int>(own.points.size()) == curve.LastExtendedIndex() + 1 &&
            own.knots.size() == own.points.size() + static_cast<std::size_t>(own.k) &&
            NurbsKnotError(own.knots, own.k, own.Last()).empty()) {
            return MakeCurve(own, curve);
        }
    }
    const PiecesResult pieces = ToBezierPieces(curve);
    if (!pieces.ok) return Result<Curve>::Failure(pieces.error);
    std::size_t degree = 1;
    for (const BezierPiece& piece : pieces.pieces) {
        degree = std::max(degree, piece.curve.controlPoints.points.size() - 1);
    }
    if (degree + 1 > static_cast<std::size_t>(kMaxNurbsOrder)) {
        return Result<Curve>::Failure("the curve would need order " + std::to_string(degree + 1) +
                                      "; NURBS curves have orders 2 to 30");
    }
    std::vector<std::vector<Vector3>> points;
    std::vector<double> breaks;
    for (const BezierPiece& piece : pieces.pieces) {
        if (breaks.empty()) breaks.push_back(piece.tStart);
        breaks.push_back(piece.tEnd);
        points.push_back(forms::ElevateTo(piece.curve.controlPoints.points, degree));
    }
    if (!(breaks.front() < breaks.back())) {
        return Result<Curve>::Failure("the curve's parameter range is empty");
    }
    Spline joined = JoinPieces(points, breaks);
    Result<Curve> made = MakeCurve(joined, curve);
    if (!made) return made;
    const Result<KnotRemoval> simpler = SimplifyKnots(made.value, 1e-12);
    if (!simpler) return made;
    return Result<Curve>::Success(std::move(simpler.value.curve));
}

}  // namespace lom
