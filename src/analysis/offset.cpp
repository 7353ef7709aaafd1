// Offset curves by adaptive cubic Hermite pieces with a measured deviation.
#include "analysis/offset.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/curvepieces.h"
#include "analysis/intersect.h"

namespace lom {

namespace {

// The offset at distance d of a prepared curve.
class Base {
  public:
    Base(const PreparedCurve& curve, double d) : curve_(curve), d_(d) {}

    struct Point {
        Vector2 at;     // C + d N
        Vector2 first;  // C' (1 - d k)
        bool regular = false;
    };

    // below: at a knot, the piece that ends there.
    Point At(double u, bool below = false) const {
        const PlaneJet j = below ? curve_.JetBelow(u) : curve_.JetAt(u);
        const double speed = j.first.Length();
        Point p;
        if (!(speed > 0.0) || !std::isfinite(speed)) {
            p.at = j.point;
            return p;
        }
        const Vector2 t = (1.0 / speed) * j.first;
        const double k = Cross(j.first, j.second) / (speed * speed * speed);
        p.at = j.point + d_ * Vector2(-t.y, t.x);
        p.first = (1.0 - d_ * k) * j.first;
        p.regular = std::isfinite(k);
        return p;
    }

    // 1 - d k, where the offset runs backwards below 0.
    double Stretching(double u, bool below = false) const {
        const PlaneJet j = below ? curve_.JetBelow(u) : curve_.JetAt(u);
        const double speed = j.first.Length();
        if (!(speed > 0.0)) return NAN;
        return 1.0 - d_ * Cross(j.first, j.second) / (speed * speed * speed);
    }

    double Speed(double u, bool below = false) const {
        const double v = (below ? curve_.JetBelow(u) : curve_.JetAt(u)).first.Length();
        return std::isfinite(v) ? v : 0.0;
    }
    Vector2 Tangent(double u) const { return curve_.JetAt(u).first.Normalized(); }
    double Distance() const { return d_; }

  private:
    const PreparedCurve& curve_;
    double d_;
};

// A cubic piece over [u0, u1] of the curve's parameter, in Bezier form.
struct Piece {
    double u0 = 0.0, u1 = 1.0;
    std::array<Vector2, 4> p;
    double error = 0.0;
};

Vector2 BezierPoint(const std::array<Vector2, 4>& p, double s) {
    const double r = 1.0 - s;
    return (r * r * r) * p[0] + (3.0 * r * r * s) * p[1] + (3.0 * r * s * s) * p[2] +
           (s * s * s) * p[3];
}

// The part [s0, s1] of a cubic (de Casteljau twice).
std::array<Vector2, 4> SubCubic(const std::array<Vector2, 4>& p, double s0, double s1) {
    const auto split = [](const std::array<Vector2, 4>& q, double s, bool keepLeft) {
        const auto mix = [s](Vector2 a, Vector2 b) { return (1.0 - s) * a + s * b; };
        const Vector2 a = mix(q[0], q[1]), b = mix(q[1], q[2]), c = mix(q[2], q[3]);
        const Vector2 ab = mix(a, b), bc = mix(b, c), m = mix(ab, bc);
        return keepLeft ? std::array<Vector2, 4>{q[0], a, ab, m}
                        : std::array<Vector2, 4>{m, bc, c, q[3]};
    };
    std::array<Vector2, 4> r = p;
    if (s1 < 1.0) r = split(r, s1, true);
    if (s0 > 0.0) r = split(r, s0 / s1, false);
    return r;
}

// The largest |Q(s) - O(u(s))|: the two largest local maxima of a sample of 32 each refined
// by a golden-section search until the bracket is below 1e-9 of the piece (the distance is
// then known far closer than 1e-9 cm).
double Deviation(const Base& base, const Piece& q) {
    const double h = q.u1 - q.u0;
    const auto error = [&](double s) {
        return (BezierPoint(q.p, s) - base.At(q.u0 + s * h).at).Length();
    };
    constexpr int n = 32;
    std::array<double, n + 1> e{};
    for (int k = 1; k < n; ++k) e[k] = error(static_cast<double>(k) / n);
    int first = 1, second = 0;
    for (int k = 2; k < n; ++k) {
        if (e[k] > e[first]) {
            second = first;
            first = k;
        } else if (second == 0 || e[k] > e[second]) {
            second = k;
        }
    }
    double worst = e[first];
    for (const int best : {first, second}) {
        if (best < 1) continue;
        double a = static_cast<double>(best - 1) / n, b = static_cast<double>(best + 1) / n;
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        double x1 = b - g * (b - a), x2 = a + g * (b - a);
        double f1 = error(x1), f2 = error(x2);
        while (b - a > 1e-9) {
            if (f1 > f2) {
                b = x2;
                x2 = x1;
                f2 = f1;
                x1 = b - g * (b - a);
                f1 = error(x1);
            } else {
                a = x1;
                x1 = x2;
                f1 = f2;
                x2 = a + g * (b - a);
                f2 = error(x2);
            }
        }
        worst = std::max({worst, f1, f2});
    }
    return worst;
}

// Ends of a part that are cusps of the curve have no normal: they are taken a hair inside.
Piece Fit(const Base& base, double u0, double u1, double nudge) {
    const auto end = [&](double u, double inward) {
        Base::Point p = base.At(u, inward < 0.0);
        if (!p.regular) p = base.At(u + inward * nudge);
        return p;
    };
    const Base::Point a = end(u0, 1.0), b = end(u1, -1.0);
    const double h = u1 - u0;
    Piece q;
    q.u0 = u0;
    q.u1 = u1;
    q.p = {a.at, a.at + (h / 3.0) * a.first, b.at - (h / 3.0) * b.first, b.at};
    q.error = Deviation(base, q);
    return q;
}

// Pieces within the tolerance over [a, b]; a piece that is not is replaced by as many
// equal ones as the error, falling with the fourth power of the width, asks for.
void Cover(const Base& base, double a, double b, double tolerance, std::vector<Piece>& out) {
    const double nudge = 1e-9 * (b - a);
    std::vector<std::pair<double, double>> work{{a, b}};
    std::vector<Piece> done;
    while (!work.empty()) {
        const auto [u0, u1] = work.back();
        work.pop_back();
        const Piece q = Fit(base, u0, u1, nudge);
        if (q.error <= tolerance || !(u1 - u0 > 1e-9 * (b - a)) || done.size() > 100000) {
            done.push_back(q);
            continue;
        }
        const int parts = std::clamp(
            static_cast<int>(std::ceil(1.1 * std::pow(q.error / tolerance, 0.25))), 2, 64);
        for (int i = parts; i-- > 0;) {
            const double x0 = i == 0 ? u0 : u0 + (u1 - u0) * i / parts;
            const double x1 = i + 1 == parts ? u1 : u0 + (u1 - u0) * (i + 1) / parts;
            work.push_back({x0, x1});
        }
    }
    std::sort(done.begin(), done.end(), [](const Piece& p, const Piece& q) { return p.u0 < q.u0; });
    out.insert(out.end(), done.begin(), done.end());
}

// A smooth stretch of the offset.
struct Run {
    std::vector<Piece> pieces;
    bool backwards = false;  // d exceeds the radius of curvature: a loop
    double Start() const { return pieces.front().u0; }
    double End() const { return pieces.back().u1; }
};

// Where the offset has a break: the curve's cusps and corners, and where 1 - d k changes
// sign. About a point where the curve stands still (a cusp, or an end where it stops) its
// tangent turns by a finite angle over no length, like at a corner: the stretch where the
// speed is below 1e-4 of the largest is left out, the offset's ends on either side are
// the ends of its runs.
struct Breaks {
    std::vector<double> at;    // every cut of the range, ends included
    std::vector<bool> corner;  // cut i parts two runs
    std::vector<bool> skip;    // the part after cut i is left out
};

double GoldenMinimum(const Base& base, double a, double b) {
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = base.Speed(x1), f2 = base.Speed(x2);
    for (int i = 0; i < 200 && b - a > 1e-15 * std::max(1.0, std::fabs(a)); ++i) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = base.Speed(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = base.Speed(x2);
        }
    }
    return 0.5 * (a + b);
}

Breaks FindBreaks(const Base& base, const std::vector<double>& knots) {
    Breaks out;
    const auto add = [&](double u, bool corner, bool skip = false) {
        out.at.push_back(u);
        out.corner.push_back(corner);
        out.skip.push_back(skip);
    };
    add(knots.front(), true);
    // Speeds are compared with the largest of the whole curve.
    constexpr int n = 64;
    const auto sampleAt = [&](std::size_t i, int k) {
        return k == n ? knots[i + 1] : knots[i] + (knots[i + 1] - knots[i]) * k / n;
    };
    double top = 0.0;
    for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
        for (int k = 0; k <= n; ++k) top = std::max(top, base.Speed(sampleAt(i, k)));
    }
    for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
        const double a = knots[i], b = knots[i + 1];
        std::array<double, n + 1> u{}, speed{}, stretch{};
        double fastest = 0.0;
        for (int k = 0; k <= n; ++k) {
            // The part's end as the part ends, not as the next one starts.
            u[k] = sampleAt(i, k);
            speed[k] = base.Speed(u[k], k == n);
            stretch[k] = base.Stretching(u[k], k == n);
            fastest = std::max(fastest, speed[k]);
        }
        if (fastest < 1e-7 * top) {
            // The curve stands still over the whole part (a point given twice).
            if (out.at.back() != a) add(a, true);
            out.skip.back() = true;
            if (i + 2 < knots.size()) add(b, true);
            continue;
        }
        // A cut, and whether the part after it is left out.
        std::vector<std::pair<double, bool>> cuts;
        const double slow = 1e-4 * top;
        // The parameter between `from` (where the curve stands still) and `to` where the
        // speed reaches `slow`.
        const auto speedsUp = [&](double from, double to) {
            for (int it = 0; it < 200; ++it) {
                const double mid = 0.5 * (from + to);
                if (mid == from || mid == to) break;
                (base.Speed(mid) < slow ? from : to) = mid;
            }
            return to;
        };
        const auto still = [&](double m, double below, double above) {
            if (below < m) cuts.push_back({speedsUp(m, below), true});
            if (above > m) cuts.push_back({speedsUp(m, above), false});
        };
        if (speed[0] < 1e-7 * top) still(a, a, u[1]);
        for (int k = 1; k < n; ++k) {
            // A cusp: the speed falls to nothing.
            if (speed[k] <= speed[k - 1] && speed[k] <= speed[k + 1]) {
                const double m = GoldenMinimum(base, u[k - 1], u[k + 1]);
                if (base.Speed(m) < 1e-7 * top) still(m, u[k - 1], u[k + 1]);
            }
        }
        if (speed[n] < 1e-7 * top) still(b, u[n - 1], b);
        for (int k = 0; k < n; ++k) {
            const double s0 = stretch[k], s1 = stretch[k + 1];
            if (!std::isfinite(s0) || !std::isfinite(s1) || (s0 < 0.0) == (s1 < 0.0)) continue;
            // Across a cusp of the curve the curvature changes sign through infinity.
            if (speed[k] < 1e-3 * top || speed[k + 1] < 1e-3 * top) continue;
            double lo = u[k], hi = u[k + 1], flo = s0;
            for (int it = 0; it < 200; ++it) {
                const double mid = 0.5 * (lo + hi);
                if (mid == lo || mid == hi) break;
                const double f = base.Stretching(mid);
                if ((f < 0.0) == (flo < 0.0)) {
                    lo = mid;
                    flo = f;
                } else {
                    hi = mid;
                }
            }
            cuts.push_back({0.5 * (lo + hi), false});
        }
        std::sort(cuts.begin(), cuts.end());
        // A still stretch at the start of the part begins with the part.
        if (speed[0] < 1e-7 * top) {
            if (out.at.back() != a) add(a, true);
            out.skip.back() = true;
        }
        for (const auto& [c, skip] : cuts) {
            if (c > out.at.back() && c < b) add(c, true, skip);
        }
        if (i + 2 < knots.size()) {
            // A knot is a corner where the tangent turns there, and a cut where the
            // curvature jumps (the offset's speed does); elsewhere pieces run across it.
            const double eps = 1e-9 * (b - a);
            const Vector2 left = base.Tangent(b - eps), right = base.Tangent(b + eps);
            const bool corner =
                std::fabs(Cross(left, right)) > 1e-6 || left.x * right.x + left.y * right.y < 0;
            const double below = base.Stretching(b, true), above = base.Stretching(b);
            const bool jump = !(std::fabs(below - above) <= 1e-9 * std::max(1.0, std::fabs(above)));
            if (corner || jump) add(b, corner);
        }
    }
    add(knots.back(), true);
    return out;
}

IntersectionCurve AsIntersectionCurve(const Run& r) {
    IntersectionCurve c;
    bool first = true;
    for (const Piece& q : r.pieces) {
        RationalPiece p{q.u0, q.u1, {}};
        for (const Vector2 v : q.p) {
            p.points.push_back(v.ToHomogeneous());
            if (first) c.lo = c.hi = v;
            first = false;
            c.lo = {std::min(c.lo.x, v.x), std::min(c.lo.y, v.y)};
            c.hi = {std::max(c.hi.x, v.x), std::max(c.hi.y, v.y)};
        }
        c.pieces.push_back(std::move(p));
    }
    c.tStart = r.Start();
    c.tEnd = r.End();
    return c;
}

// The run from its start to u (keepStart) or from u to its end.
void Cut(Run& r, double u, bool keepStart) {
    std::vector<Piece> kept;
    for (const Piece& q : r.pieces) {
        if (keepStart ? q.u0 >= u : q.u1 <= u) continue;
        if (q.u0 < u && u < q.u1) {
            const double s = (u - q.u0) / (q.u1 - q.u0);
            Piece part = q;
            part.p = keepStart ? SubCubic(q.p, 0.0, s) : SubCubic(q.p, s, 1.0);
            (keepStart ? part.u1 : part.u0) = u;
            kept.push_back(part);
        } else {
            kept.push_back(q);
        }
    }
    r.pieces = std::move(kept);
}

// Each loop (a backwards run between two forward ones) is cut out where the forward runs
// meet; a loop whose neighbours do not meet stays.
std::vector<Run> CutLoops(std::vector<Run> runs, bool cyclic) {
    const std::size_t n = runs.size();
    std::vector<bool> dropped(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (!runs[i].backwards) continue;
        if (!cyclic && (i == 0 || i + 1 == n)) continue;
        const std::size_t before = (i + n - 1) % n, after = (i + 1) % n;
        if (before == i || after == i || runs[before].backwards || runs[after].backwards ||
            dropped[before] || dropped[after] || runs[before].pieces.empty() ||
            runs[after].pieces.empty())
            continue;
        // On a closed curve with one loop, the run on both sides of it is one: its end part
        // meets its start part.
        Run endPart = runs[before], startPart = runs[after];
        if (before == after) {
            const double mid = 0.5 * (runs[before].Start() + runs[before].End());
            Cut(endPart, mid, false);
            Cut(startPart, mid, true);
        }
        const Intersections found =
            IntersectPair(AsIntersectionCurve(endPart), AsIntersectionCurve(startPart), 0, 1);
        const Intersection* best = nullptr;
        // A swallowtail's crossing lies about as far from the loop as the loop is long; a
        // meeting much farther away is of other parts of the offset, which stay.
        const double near = 3.0 * (runs[i].End() - runs[i].Start());
        for (const Intersection& x : found.points) {
            if (endPart.End() - x.tA > near || x.tB - startPart.Start() > near) continue;
            // The meeting nearest the loop on both sides.
            const double reach = (endPart.End() - x.tA) + (x.tB - startPart.Start());
            if (best == nullptr ||
                reach < (endPart.End() - best->tA) + (best->tB - startPart.Start()))
                best = &x;
        }
        if (best == nullptr) continue;
        const double ta = best->tA, tb = best->tB;
        Cut(runs[before], ta, true);
        Cut(runs[after], tb, false);
        dropped[i] = true;
    }
    std::vector<Run> out;
    for (std::size_t i = 0; i < n; ++i) {
        if (!dropped[i] && !runs[i].pieces.empty()) out.push_back(std::move(runs[i]));
    }
    return out;
}

OffsetSpline ToSpline(const Run& r, double d) {
    OffsetSpline s;
    s.distance = d;
    const Piece& first = r.pieces.front();
    s.knots.assign(4, first.u0);
    s.points = {first.p[0], first.p[1], first.p[2]};
    for (std::size_t i = 1; i < r.pieces.size(); ++i) {
        const Piece& p = r.pieces[i - 1];
        const Piece& q = r.pieces[i];
        // A double knot where the pieces have one derivative (C1); at a knot of the curve
        // where its curvature jumps, so does the offset's speed: a triple knot there.
        const Vector2 left = (3.0 / (p.u1 - p.u0)) * (p.p[3] - p.p[2]);
        const Vector2 right = (3.0 / (q.u1 - q.u0)) * (q.p[1] - q.p[0]);
        const bool smooth = (left - right).Length() <= 1e-9 * std::max(1.0, left.Length());
        if (smooth) {
            s.knots.insert(s.knots.end(), {q.u0, q.u0});
        } else {
            s.knots.insert(s.knots.end(), {q.u0, q.u0, q.u0});
            s.points.push_back(q.p[0]);
        }
        s.points.insert(s.points.end(), {q.p[1], q.p[2]});
    }
    s.points.push_back(r.pieces.back().p[3]);
    s.knots.insert(s.knots.end(), 4, r.pieces.back().u1);
    return s;
}

// One side: the runs of the offset at signed distance d.
Result<std::vector<OffsetSpline>> OffsetOneSide(const Curve& curve, const PreparedCurve& prepared,
                                                double d, double tolerance, double& deviation) {
    using R = Result<std::vector<OffsetSpline>>;
    const Base base(prepared, d);
    const Breaks breaks = FindBreaks(base, prepared.Breaks());
    std::vector<Run> runs;
    bool gap = false;
    for (std::size_t i = 0; i + 1 < breaks.at.size(); ++i) {
        const double a = breaks.at[i], b = breaks.at[i + 1];
        if (!(b > a)) continue;
        if (breaks.skip[i]) {
            gap = true;
            continue;
        }
        const double mid = 0.5 * (a + b);
        const double stretch = base.Stretching(mid);
        const bool backwards = std::isfinite(stretch) && stretch < 0.0;
        if (runs.empty() || breaks.corner[i] || gap || runs.back().backwards != backwards) {
            runs.push_back({{}, backwards});
        }
        gap = false;
        Cover(base, a, b, tolerance, runs.back().pieces);
    }
    std::erase_if(runs, [](const Run& r) { return r.pieces.empty(); });
    if (runs.empty()) return R::Failure("the curve has no offset");
    // A closed curve's offset is closed: the run across its start is one.
    const double lo = prepared.Breaks().front(), hi = prepared.Breaks().back();
    const double period = hi - lo;
    const Vector2 start = prepared.PointAt(lo), end = prepared.PointAt(hi);
    const Vector2 leaving = base.Tangent(lo + 1e-9 * period);
    const Vector2 arriving = base.Tangent(hi - 1e-9 * period);
    const bool closed = curve.shape == CurveShape::Closed &&
                        (start - end).Length() < 1e-12 * (1.0 + start.Length()) &&
                        std::fabs(Cross(leaving, arriving)) < 1e-6 &&
                        leaving.x * arriving.x + leaving.y * arriving.y > 0.0;
    bool whole = false;
    if (closed) {
        if (runs.size() == 1) {
            whole = true;
        } else if (runs.front().backwards == runs.back().backwards) {
            Run& last = runs.back();
            for (Piece q : runs.front().pieces) {
                q.u0 += period;
                q.u1 += period;
                last.pieces.push_back(q);
            }
            runs.erase(runs.begin());
        }
    }
    runs = CutLoops(std::move(runs), closed && !whole);
    std::vector<OffsetSpline> out;
    for (const Run& r : runs) {
        for (const Piece& q : r.pieces) deviation = std::max(deviation, q.error);
        out.push_back(ToSpline(r, d));
    }
    if (whole) {
        out.front().closed = true;
        out.front().points.back() = out.front().points.front();
    }
    return R::Success(std::move(out));
}

}  // namespace

Result<OffsetResult> OffsetCurve(const Curve& curve, const OffsetOptions& options) {
    using R = Result<OffsetResult>;
    if (!std::isfinite(options.distance) || options.distance == 0.0) {
        return R::Failure("the distance must be a number other than 0");
    }
    if (!std::isfinite(options.tolerance) || !(options.tolerance > 1e-8)) {
        return R::Failure("the tolerance must be a length above 1e-8 cm");
    }
    if (!IsKnownKind(curve.kind)) {
        return R::Failure("a curve of unknown kind has no offset");
    }
    const PreparedCurve prepared(curve);
    if (prepared.Breaks().size() < 2) return R::Failure("the curve has no length");
    OffsetResult result;
    for (const double sign : {1.0, -1.0}) {
        if (options.side == OffsetSide::Left && sign < 0.0) continue;
        if (options.side == OffsetSide::Right && sign > 0.0) continue;
        Result<std::vector<OffsetSpline>> one = OffsetOneSide(
            curve, prepared, sign * options.distance, options.tolerance, result.maxDeviation);
        if (!one) return R::Failure(one.error);
        result.curves.insert(result.curves.end(), one.value.begin(), one.value.end());
    }
    return R::Success(std::move(result));
}

Vector2 OffsetSplinePoint(const OffsetSpline& s, double u) {
    const int k = s.order;
    const int n = static_cast<int>(s.points.size()) - 1;
    const std::vector<double>& t = s.knots;
    int r = k - 1;
    while (r < n && u >= t[static_cast<std::size_t>(r + 1)]) ++r;
    std::vector<Vector2> v(static_cast<std::size_t>(k));
    for (int h = 0; h < k; ++h)
        v[static_cast<std::size_t>(h)] = s.points[static_cast<std::size_t>(r - k + 1 + h)];
    for (int l = 1; l < k; ++l) {
        for (int h = k - 1; h >= l; --h) {
            const int i = r - k + 1 + h;
            const double width =
                t[static_cast<std::size_t>(i + k - l)] - t[static_cast<std::size_t>(i)];
            const double a = width != 0.0 ? (u - t[static_cast<std::size_t>(i)]) / width : 0.0;
            v[static_cast<std::size_t>(h)] =
                (1.0 - a) * v[static_cast<std::size_t>(h - 1)] + a * v[static_cast<std::size_t>(h)];
        }
    }
    return v[static_cast<std::size_t>(k - 1)];
}

Curve OffsetSplineCurve(const OffsetSpline& s, const Curve& style) {
    const int n = static_cast<int>(s.points.size());
    PointList3 points(n, style.controlPoints.color, style.controlPoints.lineWidth);
    for (int i = 0; i < n; ++i)
        points.At(i) = s.points[static_cast<std::size_t>(i)].ToHomogeneous();
    DoubleArray knots(static_cast<int>(s.knots.size()));
    knots.data = s.knots;
    return Curve(
        points, knots,
        CurveSettings{CurveKind::Nurbs, style.sampleCount, Parametrization::Uniform, s.order,
                      CurveShape::Ordinary, style.showPolygon, style.color, style.lineWidth});
}

}  // namespace lom
