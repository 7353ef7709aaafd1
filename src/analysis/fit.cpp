// Least-squares B-spline fitting (fit.h).
#include "analysis/fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace lom {

namespace {

constexpr double kMaxCoordinate = 1e6;

// The knot span index r with knots[r] <= u < knots[r + 1] among the spans of the curve
// (p <= r <= n), u = 1 in the last one.
int FindSpan(const std::vector<double>& knots, int n, int p, double u) {
    if (u >= knots[static_cast<std::size_t>(n + 1)]) return n;
    if (u <= knots[static_cast<std::size_t>(p)]) return p;
    const auto it = std::upper_bound(knots.begin() + p, knots.begin() + n + 1, u);
    return static_cast<int>(it - knots.begin()) - 1;
}

// Fixed-size tables: the order is at most kMaxFitOrder, so nothing is allocated per point.
constexpr int kMaxBasis = kMaxFitOrder;
using BasisRows = std::array<std::array<double, kMaxBasis>, 3>;

// The p + 1 basis functions that do not vanish at t in span r, and their first and second
// derivatives (rows 0 to `derivatives`): the triangular table of the recurrence.
void BasisWithDerivatives(const std::vector<double>& u, int r, int p, double t, int derivatives,
                          BasisRows& out) {
    std::array<std::array<double, kMaxBasis>, kMaxBasis> ndu{};
    std::array<double, kMaxBasis> left{}, right{};
    auto k = [&](int i) { return u[static_cast<std::size_t>(i)]; };
    auto at = [](auto& m, int i, int j) -> double& {
        return m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    };
    at(ndu, 0, 0) = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[static_cast<std::size_t>(j)] = t - k(r + 1 - j);
        right[static_cast<std::size_t>(j)] = k(r + j) - t;
        double saved = 0.0;
        for (int s = 0; s < j; ++s) {
            at(ndu, j, s) =
                right[static_cast<std::size_t>(s + 1)] + left[static_cast<std::size_t>(j - s)];
            const double temp = at(ndu, s, j - 1) / at(ndu, j, s);
            at(ndu, s, j) = saved + right[static_cast<std::size_t>(s + 1)] * temp;
            saved = left[static_cast<std::size_t>(j - s)] * temp;
        }
        at(ndu, j, j) = saved;
    }
    for (int j = 0; j <= p; ++j) at(out, 0, j) = at(ndu, j, p);
    if (derivatives == 0) return;
    std::array<std::array<double, kMaxBasis>, 2> a{};
    for (int s = 0; s <= p; ++s) {
        int s1 = 0, s2 = 1;
        at(a, 0, 0) = 1.0;
        for (int d = 1; d <= derivatives; ++d) {
            double value = 0.0;
            const int rk = s - d, pk = p - d;
            if (s >= d) {
                at(a, s2, 0) = at(a, s1, 0) / at(ndu, pk + 1, rk);
                value = at(a, s2, 0) * at(ndu, rk, pk);
            }
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = s - 1 <= pk ? d - 1 : p - s;
            for (int j = j1; j <= j2; ++j) {
                at(a, s2, j) = (at(a, s1, j) - at(a, s1, j - 1)) / at(ndu, pk + 1, rk + j);
                value += at(a, s2, j) * at(ndu, rk + j, pk);
            }
            if (s <= pk) {
                at(a, s2, d) = -at(a, s1, d - 1) / at(ndu, pk + 1, s);
                value += at(a, s2, d) * at(ndu, s, pk);
            }
            at(out, d, s) = value;
            std::swap(s1, s2);
        }
    }
    double factor = p;
    for (int d = 1; d <= derivatives; ++d) {
        for (int j = 0; j <= p; ++j) at(out, d, j) *= factor;
        factor *= p - d;
    }
}

struct Spline {
    int p = 3;
    std::vector<double> knots;
    std::vector<Vector2> points;

    int N() const { return static_cast<int>(points.size()) - 1; }
    // The point and its first `derivatives` derivatives at t.
    void Eval(double t, Vector2 d[3], int derivatives = 2) const {
        const int r = FindSpan(knots, N(), p, t);
        BasisRows basis;
        BasisWithDerivatives(knots, r, p, t, derivatives, basis);
        for (int k = 0; k <= derivatives; ++k) {
            d[k] = {};
            for (int j = 0; j <= p; ++j) {
                const Vector2 q = points[static_cast<std::size_t>(r - p + j)];
                d[k] = d[k] + basis[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] * q;
            }
        }
    }
};

// The distance of q to the spline, by Newton's method on (C(t) - q) . C'(t) from t0.
double DistanceToSpline(const Spline& s, Vector2 q, double t0) {
    double t = t0;
    Vector2 d[3];
    s.Eval(t, d);
    double best = (d[0] - q).Length();
    for (int i = 0; i < 20; ++i) {
        const Vector2 e = d[0] - q;
        const double f = Dot(e, d[1]);
        const double df = Dot(d[1], d[1]) + Dot(e, d[2]);
        if (!(df > 0.0)) break;
        const double next = std::clamp(t - f / df, 0.0, 1.0);
        const bool settled = std::fabs(next - t) < 1e-15;
        t = next;
        s.Eval(t, d);
        best = std::min(best, (d[0] - q).Length());
        if (settled) break;
    }
    return best;
}

// A symmetric positive definite band matrix with `p` diagonals below the main one, stored
// by rows as a(i, i - k) for k = 0..p.
struct Band {
    int size = 0;
    int p = 0;
    std::vector<double> a;

    double& At(int i, int k) { return a[static_cast<std::size_t>(i * (p + 1) + k)]; }
    // Cholesky in place; false when not positive definite.
    bool Factor() {
        for (int i = 0; i < size; ++i) {
            for (int k = std::min(p, i); k >= 0; --k) {
                const int j = i - k;
                double sum = At(i, k);
                for (int m = 1; m <= p - k && j - m >= 0 && k + m <= p; ++m)
                    sum -= At(i, k + m) * At(j, m);
                if (k == 0) {
                    if (!(sum > 0.0)) return false;
                    At(i, 0) = std::sqrt(sum);
                } else {
                    At(i, k) = sum / At(j, 0);
                }
            }
        }
        return true;
    }
    void Solve(std::vector<Vector2>& b) {
        for (int i = 0; i < size; ++i) {
            Vector2 sum = b[static_cast<std::size_t>(i)];
            for (int k = 1; k <= std::min(p, i); ++k)
                sum = sum - At(i, k) * b[static_cast<std::size_t>(i - k)];
            b[static_cast<std::size_t>(i)] = (1.0 / At(i, 0)) * sum;
        }
        for (int i = size - 1; i >= 0; --i) {
            Vector2 sum = b[static_cast<std::size_t>(i)];
            for (int k = 1; k <= p && i + k < size; ++k)
                sum = sum - At(i + k, k) * b[static_cast<std::size_t>(i + k)];
            b[static_cast<std::size_t>(i)] = (1.0 / At(i, 0)) * sum;
        }
    }
};

// The control points of the least-squares spline over the given knots, or empty when the
// normal equations are singular.
std::vector<Vector2> SolveControlPoints(std::span<const Vector2> q, std::span<const double> ub,
                                        const std::vector<double>& knots, int n, int p,
                                        bool fixedEnds) {
    const int m = static_cast<int>(q.size()) - 1;
    // The unknowns: every control point, or the inner ones when the ends are fixed.
    const int first = fixedEnds ? 1 : 0;
    const int last = fixedEnds ? n - 1 : n;
    std::vector<Vector2> points(static_cast<std::size_t>(n + 1));
    if (fixedEnds) {
        points.front() = q.front();
        points.back() = q.back();
    }
    const int unknowns = last - first + 1;
    if (unknowns <= 0) return points;
    Band band{unknowns, p, std::vector<double>(static_cast<std::size_t>(unknowns * (p + 1)))};
    std::vector<Vector2> rhs(static_cast<std::size_t>(unknowns));
    BasisRows basis;
    for (int k = fixedEnds ? 1 : 0; k <= (fixedEnds ? m - 1 : m); ++k) {
        const double t = ub[static_cast<std::size_t>(k)];
        const int r = FindSpan(knots, n, p, t);
        BasisWithDerivatives(knots, r, p, t, 0, basis);
        const std::array<double, kMaxBasis>& nb = basis[0];
        // The point less what the fixed ends give.
        Vector2 residual = q[static_cast<std::size_t>(k)];
        for (int j = 0; j <= p; ++j) {
            const int i = r - p + j;
            if (i < first || i > last) {
                residual = residual -
                           nb[static_cast<std::size_t>(j)] * points[static_cast<std::size_t>(i)];
            }
        }
        for (int j = 0; j <= p; ++j) {
            const int i = r - p + j;
            if (i < first || i > last) continue;
            const double ni = nb[static_cast<std::size_t>(j)];
            rhs[static_cast<std::size_t>(i - first)] =
                rhs[static_cast<std::size_t>(i - first)] + ni * residual;
            for (int l = 0; l <= j; ++l) {
                const int c = r - p + l;
                if (c < first || c > last) continue;
                band.At(i - first, i - c) += ni * nb[static_cast<std::size_t>(l)];
            }
        }
    }
    if (!band.Factor()) return {};
    band.Solve(rhs);
    for (int i = first; i <= last; ++i)
        points[static_cast<std::size_t>(i)] = rhs[static_cast<std::size_t>(i - first)];
    return points;
}

struct OneFit {
    Spline spline;
    std::vector<double> deviations;
    double maxDeviation = 0.0;
    double rmsDeviation = 0.0;
};

// With `bound`, a point whose distance to the point of its parameter is within it counts
// with that distance, an upper bound of its distance to the curve: a trial of the
// tolerance search needs the exact distances only of the points beyond it.
bool FitWith(std::span<const Vector2> q, std::span<const double> ub, int controlPoints, int order,
             bool fixedEnds, std::optional<double> bound, OneFit& fit) {
    const int n = controlPoints - 1;
    const int p = order - 1;
    fit.spline.p = p;
    fit.spline.knots = FitKnots(ub, controlPoints, order);
    fit.spline.points = SolveControlPoints(q, ub, fit.spline.knots, n, p, fixedEnds);
    if (fit.spline.points.empty()) return false;
    fit.deviations.resize(q.size());
    double sum = 0.0;
    fit.maxDeviation = 0.0;
    for (std::size_t k = 0; k < q.size(); ++k) {
        double d = 0.0;
        if (bound) {
            Vector2 at[3];
            fit.spline.Eval(ub[k], at, 0);
            d = (at[0] - q[k]).Length();
        }
        if (!bound || d > *bound) d = DistanceToSpline(fit.spline, q[k], ub[k]);
        fit.deviations[k] = d;
        fit.maxDeviation = std::max(fit.maxDeviation, d);
        sum += d * d;
    }
    fit.rmsDeviation = std::sqrt(sum / static_cast<double>(q.size()));
    return true;
}

}  // namespace

std::vector<double> FitParameters(std::span<const Vector2> points, Parametrization rule) {
    const std::size_t count = points.size();
    std::vector<double> u(count, 0.0);
    if (count < 2) return u;
    std::vector<double> step(count - 1);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const double chord = (points[i + 1] - points[i]).Length();
        step[i] = rule == Parametrization::Uniform       ? 1.0
                  : rule == Parametrization::Centripetal ? std::sqrt(chord)
                                                         : chord;
        if (!(step[i] > 0.0)) return {};
    }
    double total = 0.0;
    for (double s : step) total += s;
    double run = 0.0;
    for (std::size_t i = 1; i < count; ++i) {
        run += step[i - 1];
        u[i] = run / total;
    }
    u.back() = 1.0;
    for (std::size_t i = 1; i < count; ++i) {
        if (!(u[i] > u[i - 1])) return {};
    }
    return u;
}

std::vector<double> FitKnots(std::span<const double> ub, int controlPoints, int order) {
    const int n = controlPoints - 1;
    const int p = order - 1;
    const int m = static_cast<int>(ub.size()) - 1;
    std::vector<double> knots(static_cast<std::size_t>(n + p + 2), 0.0);
    for (int j = n + 1; j <= n + p + 1; ++j) knots[static_cast<std::size_t>(j)] = 1.0;
    if (n == m) {
        // Interpolation: each inner knot the average of p consecutive parameters.
        for (int j = 1; j <= n - p; ++j) {
            double sum = 0.0;
            for (int i = j; i <= j + p - 1; ++i) sum += ub[static_cast<std::size_t>(i)];
            knots[static_cast<std::size_t>(j + p)] =
                p > 0 ? sum / p : ub[static_cast<std::size_t>(j)];
        }
    } else {
        // Approximation: every span gets about the same number of parameters.
        const double d = static_cast<double>(m + 1) / static_cast<double>(n - p + 1);
        for (int j = 1; j <= n - p; ++j) {
            const int i = static_cast<int>(j * d);
            const double alpha = j * d - i;
            knots[static_cast<std::size_t>(p + j)] =
                (1.0 - alpha) * ub[static_cast<std::size_t>(i - 1)] +
                alpha * ub[static_cast<std::size_t>(i)];
        }
    }
    return knots;
}

Result<FitResult> FitPoints(std::span<const Vector2> points, const FitOptions& options,
                            const CurveSettings& style) {
    using R = Result<FitResult>;
    const int count = static_cast<int>(std::min<std::size_t>(points.size(), kMaxFitPoints + 1));
    const int k = options.order;
    if (k < kMinFitOrder || k > kMaxFitOrder)
        return R::Failure("The order must be from 2 to 10, not " + std::to_string(k) + ".");
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector2 q = points[i];
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return R::Failure("Point " + std::to_string(i + 1) + " is not a number.");
        if (std::fabs(q.x) > kMaxCoordinate || std::fabs(q.y) > kMaxCoordinate)
            return R::Failure("Point " + std::to_string(i + 1) + " lies beyond 1000000 cm.");
    }
    if (points.size() > static_cast<std::size_t>(kMaxFitPoints))
        return R::Failure("A fit takes at most 1000000 points.");
    if (count < k) {
        return R::Failure("A curve of order " + std::to_string(k) + " needs at least " +
                          std::to_string(k) + " points, not " + std::to_string(count) + ".");
    }
    if (options.controlPoints && (*options.controlPoints < k || *options.controlPoints > count)) {
        return R::Failure("The number of control points must be from " + std::to_string(k) +
                          " to " + std::to_string(count) + ", not " +
                          std::to_string(*options.controlPoints) + ".");
    }
    if (options.tolerance && !(*options.tolerance > 0.0 && std::isfinite(*options.tolerance)))
        return R::Failure("The tolerance must be a distance above 0.");
    const std::vector<double> ub = FitParameters(points, options.parametrization);
    if (ub.empty()) {
        return R::Failure("Two consecutive points coincide, so they would get the same parameter.");
    }
    const bool fixed = options.ends == FitEnds::Fixed;

    FitResult result;
    OneFit fit;
    auto attempt = [&](int controlPoints, OneFit& into, std::optional<double> bound) {
        ++result.solves;
        return FitWith(points, ub, controlPoints, k, fixed, bound, into);
    };
    if (!options.tolerance) {
        const int controlPoints = options.controlPoints.value_or(count);
        if (!attempt(controlPoints, fit, std::nullopt))
            return R::Failure("The points give no unique curve of these settings.");
    } else {
        // The fewest control points within the tolerance, between a count known to fail
        // and one known to pass (interpolation always does). The error of a fit falls about
        // as the k-th power of the number of spans, which a failed trial uses to predict
        // the count. A trial measures exactly only the points that may lie beyond the
        // tolerance; the curve found is measured in full at the end.
        const double tolerance = *options.tolerance;
        int lo = k - 1;  // the most known to fail
        int hi = count;  // the fewest known to pass
        int guess = std::clamp(k + (count - k) / 32, k, count);
        while (hi - lo > 1) {
            guess = std::clamp(guess, lo + 1, hi - 1);
            OneFit trial;
            if (!attempt(guess, trial, tolerance)) {
                lo = guess;
                guess = (lo + hi) / 2;
                continue;
            }
            const double e = trial.maxDeviation;
            if (e <= tolerance) {
                hi = guess;
            } else {
                lo = guess;
            }
            // A failed trial's error is exact and predicts the count; a passed one's is only
            // a bound, so below it the search halves until something fails. A quarter of
            // the bracket at least is taken each step, so it never creeps.
            const int quarter = std::max(1, (hi - lo) / 4);
            if (e > tolerance) {
                const double spans = std::max(1, guess - k + 1);
                const double predicted = spans * std::pow(e / tolerance, 1.0 / k) + (k - 1);
                guess = std::max(static_cast<int>(std::ceil(1.02 * predicted)), lo + quarter);
            } else {
                guess = lo < k ? std::max(k, hi / 2) : hi - quarter;
            }
        }
        if (!attempt(hi, fit, std::nullopt))
            return R::Failure("The points give no unique curve of these settings.");
    }

    PointList3 list(static_cast<int>(fit.spline.points.size()), style.color, style.lineWidth);
    for (std::size_t i = 0; i < fit.spline.points.size(); ++i) {
        const Vector2 p = fit.spline.points[i];
        list.At(static_cast<int>(i)) = Vector3(1.0, p.x, p.y);
    }
    DoubleArray knots(static_cast<int>(fit.spline.knots.size()));
    knots.data = fit.spline.knots;
    CurveSettings settings = style;
    settings.kind = CurveKind::Nurbs;
    settings.order = k;
    result.curve = Curve(list, knots, settings);
    result.parameters = ub;
    result.deviations = std::move(fit.deviations);
    result.maxDeviation = fit.maxDeviation;
    result.rmsDeviation = fit.rmsDeviation;
    return R::Success(std::move(result));
}

}  // namespace lom
