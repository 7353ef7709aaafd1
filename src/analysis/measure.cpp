// Measuring and dividing along a curve.
#include "analysis/measure.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <queue>
#include <string>

#include "analysis/differential.h"
#include "analysis/knots.h"

namespace lom {

namespace {

// Turns a curve's speed into a table of arc length that can be read both ways, and uses it to
// place evenly spaced marks; the remaining functions cut curves at parameters and join them again.
// The table holds one Chebyshev series of the speed and one of its integral per panel. Building it
// refines the panels, sorts them and then sums their starts, and the lookups rely on that order.
// Divide turns each wanted length into a parameter through the table. Cutting gives either
// stretches of Bezier pieces or whole NURBS curves, and joining works on the NURBS form.
bool InRange(const Curve& c, double t) {
    return std::isfinite(t) && t >= std::min(c.tStart, c.tEnd) && t <= std::max(c.tStart, c.tEnd);
}

// cos(pi i / N) for i = 0 .. 2N - 1.
struct CosineTable {
    // Filled with 2n entries, so n may be at most 32.
    double value[64] = {};
    explicit CosineTable(int n) {
        for (int i = 0; i < 2 * n; ++i) value[i] = std::cos(std::numbers::pi * i / n);
    }
};

// Sum of c[j] T_j(x), j = 0 .. n (Clenshaw).
double Chebyshev(const double* c, int n, double x) {
    double b1 = 0.0, b2 = 0.0;
    for (int k = n; k >= 1; --k) {
        const double b0 = c[k] + 2.0 * x * b1 - b2;
        b2 = b1;
        b1 = b0;
    }
    return c[0] + x * b1 - b2;
}

}  // namespace

// The two parameters may come in either order and are stored as given; NaN and infinity fail the
// range test.
Result<Measurement> Measure(const Curve& curve, double t0, double t1) {
    if (!InRange(curve, t0) || !InRange(curve, t1)) {
        return Result<Measurement>::Failure("the parameters must lie in the curve's range");
    }
    Measurement m;
    m.from = t0;
    m.to = t1;
    m.length = ArcLength(curve, t0, t1);
    m.chord = (curve.PointAt(t1) - curve.PointAt(t0)).Length();
    return Result<Measurement>::Success(m);
}

// Samples the speed at the n + 1 cosine points of [a, b], turns the samples into Chebyshev
// coefficients by a discrete cosine sum, and integrates that series term by term.
ArcLengthTable::Panel ArcLengthTable::Make(const PreparedCurve& curve, double a, double b) {
    static const CosineTable cosine(kDegree);
    constexpr int n = kDegree;
    Panel p;
    p.a = a;
    p.b = b;
    const double m = 0.5 * (a + b);
    const double h = 0.5 * (b - a);
    double f[n + 1];
    // The samples run backwards: k = 0 is b and k = n is a, with both ends included.
    for (int k = 0; k <= n; ++k) f[k] = curve.Speed(m + h * cosine.value[k]);
    for (int j = 0; j <= n; ++j) {
        double sum = 0.0;
        for (int k = 0; k <= n; ++k) {
            // cos(pi j k / n) repeats every 2n steps of j k, so the remainder finds it in the
            // table.
            const double term = f[k] * cosine.value[(j * k) % (2 * n)];
            sum += (k == 0 || k == n) ? 0.5 * term : term;
        }
        // The halved end samples above and the single weight for j = 0 and j = n belong together:
        // a constant speed of 1 sums to n at j = 0 and gives the coefficient 1.
        p.speed[j] = (j == 0 || j == n ? 1.0 : 2.0) * sum / n;
    }
    // The integral from -1 as a Chebyshev series: T0 -> T1, T1 -> (T0 + T2) / 4,
    // Tj -> T(j+1) / (2(j+1)) - T(j-1) / (2(j-1)); the constant makes it 0 at -1.
    double* A = p.integral;
    // The terms are accumulated, so the coefficients of a new Panel have to start at zero.
    A[1] += p.speed[0];
    A[2] += 0.25 * p.speed[1];
    for (int j = 2; j <= n; ++j) {
        A[j + 1] += p.speed[j] / (2.0 * (j + 1));
        A[j - 1] -= p.speed[j] / (2.0 * (j - 1));
    }
    A[0] = 0.0;
    double atStart = 0.0;
    // Tj(-1) is 1 for even j and -1 for odd j, so this is the series' value at the panel's start.
    for (int j = 1; j <= n + 1; ++j) atStart += (j % 2 == 0 ? 1.0 : -1.0) * A[j];
    A[0] = -atStart;
    // dt = h dx, so the integral takes the factor h here. The speed series stays unscaled, which
    // ParameterFromLow must allow for.
    for (int j = 0; j <= n + 1; ++j) A[j] *= h;
    p.length = Chebyshev(A, n + 1, 1.0);
    // The last coefficients are tiny once the series has converged. Three are summed because a
    // speed symmetric about the middle has no odd terms, so a single one could vanish and hide the
    // error.
    p.error = h * (std::fabs(p.speed[n - 2]) + std::fabs(p.speed[n - 1]) + std::fabs(p.speed[n]));
    return p;
}

double ArcLengthTable::IntegralAt(const Panel& p, double x) {
    return Chebyshev(p.integral, kDegree + 1, x);
}

double ArcLengthTable::SpeedAt(const Panel& p, double x) {
    return Chebyshev(p.speed, kDegree, x);
}

ArcLengthTable::ArcLengthTable(const PreparedCurve& curve)
    : t0_(std::min(curve.tStart(), curve.tEnd())),
      t1_(std::max(curve.tStart(), curve.tEnd())),
      downwards_(curve.tEnd() < curve.tStart()) {
    const std::vector<double>& breaks = curve.Breaks();
    // A polynomial of high degree waves up to degree / 2 times: a panel per eight degrees
    // keeps the first series from missing a wave.
    const int per = std::clamp(curve.Degree() / 8, 1, 4096);
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        const double a = breaks[i], b = breaks[i + 1];
        for (int j = 0; j < per; ++j) {
            // The outer ends are the breaks themselves, not computed values, so neighbouring spans
            // meet without a gap.
            const double x0 = j == 0 ? a : a + (b - a) * j / per;
            const double x1 = j + 1 == per ? b : a + (b - a) * (j + 1) / per;
            if (x1 > x0) panels_.push_back(Make(curve, x0, x1));
        }
    }
    // The queue holds indices because panels_ grows and may move its elements. A panel's error may
    // change only while its index is out of the queue, or the heap order breaks.
    const auto worse = [this](std::size_t i, std::size_t j) {
        return panels_[i].error < panels_[j].error;
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(worse)> queue(worse);
    double length = 0.0, error = 0.0;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        queue.push(i);
        length += panels_[i].length;
        error += panels_[i].error;
    }
    constexpr std::size_t kMaxPanels = 200000;
    // The bound is relative to the length. A curve that stands still has error 0 and length 0, so
    // the strict comparison ends the loop at once.
    while (!queue.empty() && error > 1e-13 * length && panels_.size() < kMaxPanels) {
        const std::size_t i = queue.top();
        // A copy, since slot i is overwritten and the push_back below may reallocate.
        const Panel worst = panels_[i];
        const double mid = 0.5 * (worst.a + worst.b);
        // With no double left strictly between the ends, halving would make an empty panel, so
        // refinement ends.
        if (!(mid > worst.a && mid < worst.b)) break;
        queue.pop();
        panels_[i] = Make(curve, worst.a, mid);
        panels_.push_back(Make(curve, mid, worst.b));
        length += panels_[i].length + panels_.back().length - worst.length;
        error += panels_[i].error + panels_.back().error - worst.error;
        queue.push(i);
        queue.push(panels_.size() - 1);
    }
    // Right halves were appended at the back, so the panels are out of order until here. Sorting
    // makes the queue's indices meaningless, so no refinement may follow.
    std::sort(panels_.begin(), panels_.end(),
              [](const Panel& p, const Panel& q) { return p.a < q.a; });
    // Summed afresh instead of reusing the running length, so that total_ is exactly where the
    // last panel ends.
    double start = 0.0;
    for (Panel& p : panels_) {
        p.start = start;
        start += p.length;
    }
    total_ = start;
}

// Lengths count from tStart, which is the high end when the range runs downwards: with a total of
// 10, a point 3 from the low end is at 7.
double ArcLengthTable::LengthTo(double t) const {
    return downwards_ ? total_ - LengthFromLow(t) : LengthFromLow(t);
}

double ArcLengthTable::ParameterAt(double s) const {
    return ParameterFromLow(downwards_ ? total_ - s : s);
}

double ArcLengthTable::LengthFromLow(double t) const {
    if (panels_.empty() || !(t > t0_)) return 0.0;
    if (!(t < t1_)) return total_;
    // Starting at the second panel keeps above - 1 valid. With panels from 0, 0.5 and 0.75, t =
    // 0.6 stops at the third and takes the second; t = 0.5 also takes the second.
    const auto above = std::upper_bound(panels_.begin() + 1, panels_.end(), t,
                                        [](double x, const Panel& p) { return x < p.a; });
    const Panel& p = *(above - 1);
    const double x = std::clamp((2.0 * t - (p.a + p.b)) / (p.b - p.a), -1.0, 1.0);
    return p.start + IntegralAt(p, x);
}

double ArcLengthTable::ParameterFromLow(double s) const {
    if (panels_.empty() || !(s > 0.0)) return t0_;
    if (!(s < total_)) return t1_;
    // Panels without length share their start with the next one, and the search takes the last of
    // them, so the parameter lies past the standstill.
    const auto above = std::upper_bound(panels_.begin() + 1, panels_.end(), s,
                                        [](double x, const Panel& p) { return x < p.start; });
    const Panel& p = *(above - 1);
    const double r = s - p.start;
    const double h = 0.5 * (p.b - p.a);
    // Newton on the panel's series, kept inside a shrinking bracket.
    double lo = -1.0, hi = 1.0;
    // The first guess assumes constant speed: r = 3 in a panel of length 12 gives x = -0.5.
    double x = p.length > 0.0 ? std::clamp(2.0 * r / p.length - 1.0, -1.0, 1.0) : 0.0;
    for (int i = 0; i < 100; ++i) {
        const double f = IntegralAt(p, x) - r;
        if (f == 0.0) break;
        if (f > 0.0) {
            hi = x;
        } else {
            lo = x;
        }
        const double d = SpeedAt(p, x);
        // The integral carries the factor h and the speed does not, so the slope in x is h * d.
        // Where the series gives no positive speed, the bracket is halved instead.
        double next = d > 0.0 ? x - f / (h * d) : 0.5 * (lo + hi);
        // Written negated so that a NaN step also falls back to the midpoint.
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::fabs(next - x) <= 1e-16) {
            x = next;
            break;
        }
        x = next;
    }
    return std::clamp(0.5 * (p.a + p.b) + h * x, p.a, p.b);
}

namespace {

// Exactly one mode applies: a count above 0 makes that many equal pieces, and a count of 0
// requires a step above 0, without which the second loop would not end.
Result<Division> Divide(const Curve& curve, int count, double step) {
    using R = Result<Division>;
    if (!IsKnownKind(curve.kind)) {
        return R::Failure("a curve of unknown kind cannot be divided");
    }
    const PreparedCurve prepared(curve);
    const ArcLengthTable table(prepared);
    Division d;
    d.length = table.Total();
    // Rounding leaves a curve that stands still a length of a few ulps.
    const double scale = 1.0 + curve.PointAt(curve.tStart).Length();
    if (!(d.length > 1e-12 * scale)) return R::Failure("the curve has no length");
    if (step > 0.0) {
        const double marks = std::floor(d.length / step);
        // Tested as a double before the loop starts, so a tiny step is refused without placing
        // marks; the negation also catches an infinite quotient.
        if (!(marks < kMaxDivisionMarks)) {
            return R::Failure("the step gives more than " + std::to_string(kMaxDivisionMarks) +
                              " marks");
        }
    }
    const auto mark = [&](double t, double s) { d.marks.push_back({t, s, curve.PointAt(t)}); };
    mark(curve.tStart, 0.0);
    if (count > 0) {
        for (int i = 1; i < count; ++i) {
            // Computed from i each time, so rounding does not build up. Length 10 and count 4 give
            // 2.5, 5 and 7.5 between the two ends.
            const double s = d.length * i / count;
            mark(table.ParameterAt(s), s);
        }
    } else {
        // A rest shorter than a billionth of the step is rounding: the end stands for it.
        for (int i = 1;; ++i) {
            const double s = step * i;
            // Length 10 and step 3 mark 3, 6 and 9 before the end at 10; length 9 marks 3 and 6,
            // and the end serves as the third.
            if (!(d.length - s > 1e-9 * step)) break;
            mark(table.ParameterAt(s), s);
        }
    }
    mark(curve.tEnd, d.length);
    return R::Success(std::move(d));
}

}  // namespace

Result<Division> DivideByCount(const Curve& curve, int count) {
    if (count < 1 || count > kMaxDivisionMarks) {
        return Result<Division>::Failure("the number of pieces must be from 1 to " +
                                         std::to_string(kMaxDivisionMarks));
    }
    return Divide(curve, count, 0.0);
}

Result<Division> DivideByLength(const Curve& curve, double step) {
    if (!std::isfinite(step) || !(step > 0.0)) {
        return Result<Division>::Failure("the step must be a length above 0");
    }
    return Divide(curve, 0, step);
}

// Walks the Bezier pieces in curve order with the sorted cuts. The last element of out is the open
// stretch: a cut closes it and opens the next.
Result<std::vector<Stretch>> SplitAtParameters(const Curve& curve, std::vector<double> cuts) {
    using R = Result<std::vector<Stretch>>;
    PiecesResult pieces = ToBezierPieces(curve);
    if (!pieces.ok) return R::Failure(pieces.error);
    // A Hermite curve's range may run downwards: the cuts follow the curve.
    const double dir = curve.tEnd >= curve.tStart ? 1.0 : -1.0;
    // Cuts at the ends would only make empty stretches. NaN must go before the sort, whose
    // comparison needs a strict order.
    std::erase_if(cuts, [&](double t) {
        return !(InRange(curve, t) && t != curve.tStart && t != curve.tEnd);
    });
    std::sort(cuts.begin(), cuts.end(), [dir](double a, double b) { return dir * a < dir * b; });
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    std::vector<Stretch> out(1);
    out.back().tStart = curve.tStart;
    std::size_t next = 0;
    for (BezierPiece& piece : pieces.pieces) {
        BezierPiece rest = std::move(piece);
        while (next < cuts.size() && dir * (cuts[next] - rest.tStart) <= 0.0) {
            // A cut on the boundary of two pieces.
            out.back().tEnd = cuts[next];
            out.push_back({cuts[next], cuts[next], {}});
            ++next;
        }
        // A cut exactly at the piece's end is left for the loop above to handle at the next piece.
        while (next < cuts.size() && dir * (cuts[next] - rest.tEnd) < 0.0) {
            const double c = cuts[next++];
            // The ratio refers to what is left of the piece: on [0, 1] with cuts 0.25 and 0.5, the
            // second gives 0.25 / 0.75 = 1/3.
            const double u = (c - rest.tStart) / (rest.tEnd - rest.tStart);
            SplitResult halves = SplitBezier(rest.curve, u);
            if (!halves.ok) return R::Failure(halves.error);
            BezierPiece first;
            first.curve.Assign(halves.first);
            first.tStart = rest.tStart;
            first.tEnd = c;
            out.back().pieces.push_back(std::move(first));
            out.back().tEnd = c;
            out.push_back({c, c, {}});
            rest.curve.Assign(halves.second);
            rest.tStart = c;
        }
        out.back().tEnd = rest.tEnd;
        out.back().pieces.push_back(std::move(rest));
    }
    if (out.back().pieces.empty() && out.size() > 1) out.pop_back();
    return R::Success(std::move(out));
}

Result<std::vector<Curve>> CutAtParameters(const Curve& curve, std::vector<double> cuts) {
    using R = Result<std::vector<Curve>>;
    Curve rest;
    if (curve.kind == CurveKind::Nurbs) {
        rest.Assign(curve);
    } else {
        Result<Curve> whole = ToNurbs(curve);
        if (!whole) return R::Failure(whole.error);
        rest.Assign(whole.value);
    }
    // SplitNurbs needs t strictly inside the range, so cuts on the ends are dropped; with none
    // left, the whole curve comes back as one.
    std::erase_if(cuts, [&](double t) { return !(t > rest.tStart && t < rest.tEnd); });
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<Curve> out;
    // Ascending order is essential, since each split keeps only the right part for the next cut:
    // 0.3 and 0.7 on [0, 1] give [0, 0.3], [0.3, 0.7] and [0.7, 1].
    for (const double c : cuts) {
        Result<std::vector<Curve>> parts = SplitNurbs(rest, c);
        if (!parts) return R::Failure(parts.error);
        out.emplace_back().Assign(parts.value[0]);
        rest.Assign(parts.value[1]);
    }
    out.emplace_back().Assign(rest);
    return R::Success(std::move(out));
}

Result<Curve> JoinNurbs(const Curve& first, const Curve& second) {
    using R = Result<Curve>;
    if (first.kind != CurveKind::Nurbs || second.kind != CurveKind::Nurbs ||
        first.order != second.order) {
        return R::Failure("only NURBS curves of one order can be joined");
    }
    const int k = first.order;
    const std::vector<Vector3>& a = first.controlPoints.points;
    const std::vector<Vector3>& b = second.controlPoints.points;
    const std::vector<double>& ua = first.Knots().data;
    const std::vector<double>& ub = second.Knots().data;
    if (a.empty() || b.empty() || ua.size() != a.size() + static_cast<std::size_t>(k) ||
        ub.size() != b.size() + static_cast<std::size_t>(k)) {
        return R::Failure("the curves' knots do not fit their points");
    }
    // Compared after dividing by the weights, since the same place can have different homogeneous
    // points. The tolerance grows with the distance from the origin.
    if ((a.back().FromHomogeneous() - b.front().FromHomogeneous()).Length() >
        1e-9 * (1.0 + a.back().FromHomogeneous().Length())) {
        return R::Failure("the first curve does not end where the second starts");
    }
    // The shared point keeps the first curve's weight: the second is scaled as a whole,
    // which leaves its points where they are.
    const double scale = a.back().x / b.front().x;
    PointList3 points(static_cast<int>(a.size() + b.size() - 1), first.controlPoints.color,
                      first.controlPoints.lineWidth);
    std::copy(a.begin(), a.end(), points.points.begin());
    for (std::size_t i = 1; i < b.size(); ++i) points.points[a.size() + i - 1] = scale * b[i];
    // Moves the second range to follow the first: [0, 1] and [2, 5] give a shift of -1 and a
    // joined range of [0, 4].
    const double shift = first.tEnd - second.tStart;
    DoubleArray knots(static_cast<int>(points.points.size()) + k);
    // Dropping the first curve's last knot and the second's first k leaves as many knots as points
    // plus k. Two clamped cubics, 0000 1111 each, give 0000 111 2222: 11 knots for 7 points, the
    // joint k - 1 times.
    std::copy(ua.begin(), ua.end() - 1, knots.data.begin());
    for (std::size_t i = static_cast<std::size_t>(k); i < ub.size(); ++i) {
        knots.data[ua.size() - 1 + i - static_cast<std::size_t>(k)] = ub[i] + shift;
    }
    CurveSettings settings = first.Settings();
    settings.sampleCount = std::max(first.sampleCount, second.sampleCount);
    return R::Success(Curve(points, knots, settings));
}

}  // namespace lom
