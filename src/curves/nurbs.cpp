// Rational B-spline curves over their own knot vector (kind 8): the checks of a knot
// vector, the computation, and evaluation by per-span polynomials with de Boor's scheme for
// the spans and orders they do not take.
#include <algorithm>
#include <cmath>

#include "curves/curve.h"
#include "curves/deboor.h"
#include "curves/scratch.h"
#include "curves/spanhorner.h"

namespace lom {

std::string NurbsKnotError(std::span<const double> u, int order, int lastIndex) {
    const int k = order;
    const int n = lastIndex;
    if (k < 1 || n < 0) return "the curve has no points or no order";
    if (n + 1 < k) {
        return "a curve of order " + std::to_string(k) + " needs at least " + std::to_string(k) +
               " points, this one has " + std::to_string(n + 1);
    }
    const std::size_t needed = static_cast<std::size_t>(n) + static_cast<std::size_t>(k) + 1;
    if (u.size() != needed) {
        return "the knot vector has " + std::to_string(u.size()) + " knots; " +
               std::to_string(n + 1) + " points of order " + std::to_string(k) + " need " +
               std::to_string(needed);
    }
    int run = 0;
    for (std::size_t i = 0; i < u.size(); ++i) {
        if (!std::isfinite(u[i])) return "knot " + std::to_string(i) + " is not a finite number";
        if (i > 0 && u[i] < u[i - 1]) {
            return "knot " + std::to_string(i) + " is smaller than knot " + std::to_string(i - 1) +
                   "; knots must not decrease";
        }
        run = i > 0 && u[i] == u[i - 1] ? run + 1 : 1;
        if (run > k) {
            return "knot " + std::to_string(i) + " has multiplicity " + std::to_string(run) +
                   ", more than the order " + std::to_string(k);
        }
    }
    if (k - 1 > n + 1 ||
        !(u[static_cast<std::size_t>(k - 1)] < u[static_cast<std::size_t>(n + 1)])) {
        return "the parameter range from knot " + std::to_string(k - 1) + " to knot " +
               std::to_string(n + 1) + " is empty";
    }
    return {};
}

DoubleArray ClampedUniformKnots(int lastIndex, int order) {
    const int n = lastIndex;
    const int k = order;
    DoubleArray u(n + k + 1);
    const int spans = n - k + 2;
    for (int i = 0; i <= n + k; ++i) {
        if (i < k) {
            u.At(i) = 0.0;
        } else if (i <= n) {
            u.At(i) = static_cast<double>(i - k + 1) / spans;
        } else {
            u.At(i) = 1.0;
        }
    }
    return u;
}

void Curve::ComputeNurbs(const PointList3& points, const DoubleArray& knots_,
                         const CurveSettings& settings) {
    const DoubleArray u = knots_;  // knots_ may be this curve's own
    CurveSettings s = settings;
    s.kind = CurveKind::Nurbs;
    knotVector = u;
    Compute(points, s);
}

// Keeps the knot vector when it fits the points and the order, else starts clamped and
// uniform: a point inserted or deleted without knots, or a changed order.
void Curve::ComputeNurbsFromControlPoints() {
    const int n = lastIndex;
    ClearFastForm();
    extendedPoints.Assign(controlPoints);
    lastExtendedIndex = n;
    knots.Release();
    if (n < 0) {
        knotVector.Release();
        tStart = 0.0;
        tEnd = 1.0;
        return;
    }
    const int k = EffectiveOrder();
    if (!NurbsKnotError(knotVector.data, k, n).empty()) knotVector = ClampedUniformKnots(n, k);
    knots = knotVector;
    tStart = knots.At(k - 1);
    tEnd = knots.At(n + 1);
    BuildNurbsForm();
}

namespace {

// Below this the coefficients lose at most about ten bits against de Boor's scheme on the
// span (their sum over the span, relative to the largest point).
constexpr double kGrowthBound = 1024.0;

}  // namespace

void Curve::BuildNurbsForm() {
    ClearFastForm();
    const int n = lastExtendedIndex;
    const int k = EffectiveOrder();
    if (n < k - 1 || extendedPoints.count != n + 1 || knots.count != n + k + 1) return;
    const double* u = knots.data.data();
    const Vector3* d = extendedPoints.points.data();
    const bool polynomials = k >= 2 && k <= detail::kMaxPolynomialOrder;
    for (int r = k - 1; r <= n; ++r) {
        if (!(u[r] < u[r + 1])) continue;
        fast.nodes.push_back(u[r]);
        if (!polynomials) {
            fast.sizes.push_back(-r - 1);
            continue;
        }
        // Every span keeps 3k coefficients, so span i's start at 3k i.
        const std::size_t at = fast.coefficients.size();
        fast.coefficients.resize(at + static_cast<std::size_t>(3 * k));
        double* c = fast.coefficients.data() + at;
        detail::SpanPolynomial(u, d, r, k, c);
        double largest = 0.0;
        for (int h = 0; h < k; ++h) {
            const Vector3& p = d[r - h];
            largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        }
        const double width = u[r + 1] - u[r];
        double sum = 0.0, power = 1.0;
        for (int m = 0; m < k; ++m, power *= width) {
            for (int j = 0; j < 3; ++j) sum += std::fabs(c[3 * m + j]) * power;
        }
        if (sum <= 1e300 && sum <= kGrowthBound * largest) {
            fast.sizes.push_back(r);
        } else {
            std::fill(c, c + 3 * k, 0.0);
            fast.sizes.push_back(-r - 1);
        }
    }
    if (fast.nodes.empty()) {
        ClearFastForm();
        return;
    }
    fast.nodes.push_back(u[n + 1]);
    fast.degree = polynomials ? k : 0;
    fast.items = n + 1;
    fast.low = tStart;
    fast.high = tEnd;
    fast.kind = CurveKind::Nurbs;
}

namespace {

// The index of the non-empty span that evaluates t among `spans` spans starting at
// starts[0..spans-1]: the last start not greater than t, the first span below them (and
// for NaN).
inline int SpanOf(const double* starts, int spans, double t) {
    const int i = static_cast<int>(std::upper_bound(starts + 1, starts + spans, t) - starts) - 1;
    return i;
}

LOM_INLINE detail::Hom DeBoorAt(const double* u, const Vector3* d, int r, int k, double t) {
    switch (k) {
        case 1:
            return detail::ToHom(d[r]);
        case 2:
            return detail::DeBoorFixed<2>(u, d, r, t);
        case 3:
            return detail::DeBoorFixed<3>(u, d, r, t);
        case 4:
            return detail::DeBoorFixed<4>(u, d, r, t);
        default:
            return detail::DeBoorAnyOrder(u, d, r, k, t);
    }
}

}  // namespace

int Curve::NurbsSpan(double t) const {
    const int n = lastExtendedIndex;
    const int k = EffectiveOrder();
    if (fast.kind == CurveKind::Nurbs && fast.items == n + 1) {
        const int spans = static_cast<int>(fast.sizes.size());
        const int s = fast.sizes[static_cast<std::size_t>(SpanOf(fast.nodes.data(), spans, t))];
        return s >= 0 ? s : -s - 1;
    }
    if (n < k - 1 || extendedPoints.count != n + 1 || knots.count != n + k + 1) return -1;
    const double* u = knots.data.data();
    int first = k - 1, last = n;
    while (first < n && !(u[first] < u[first + 1])) ++first;
    while (last > first && !(u[last] < u[last + 1])) --last;
    return static_cast<int>(std::upper_bound(u + first + 1, u + last + 1, t) - u) - 1;
}

namespace {

LOM_INLINE bool NurbsHom(const Curve& c, const std::vector<double>& starts,
                         const std::vector<int>& sizes, const std::vector<double>& coefficients,
                         int degree, double t, detail::Hom& out) {
    const int spans = static_cast<int>(sizes.size());
    const int i = SpanOf(starts.data(), spans, t);
    const int s = sizes[static_cast<std::size_t>(i)];
    if (s >= 0) {
        const double* p = coefficients.data() + static_cast<std::ptrdiff_t>(i) * 3 * degree;
        const double x = t - starts[static_cast<std::size_t>(i)];
        switch (degree) {
            case 2:
                out = detail::Horner<2>(p, x);
                return true;
            case 3:
                out = detail::Horner<3>(p, x);
                return true;
            case 4:
                out = detail::Horner<4>(p, x);
                return true;
            case 5:
                out = detail::Horner<5>(p, x);
                return true;
            case 6:
                out = detail::Horner<6>(p, x);
                return true;
            default:
                break;
        }
    }
    const int r = s >= 0 ? s : -s - 1;
    out =
        DeBoorAt(c.Knots().data.data(), c.ExtendedPoints().points.data(), r, c.EffectiveOrder(), t);
    return true;
}

}  // namespace

Vector3 Curve::EvaluateNurbs(double t) const {
    if (fast.kind != CurveKind::Nurbs || fast.items != lastExtendedIndex + 1) return Vector3();
    detail::Hom h;
    NurbsHom(*this, fast.nodes, fast.sizes, fast.coefficients, fast.degree, t, h);
    return detail::ToVector3(h);
}

Vector2 Curve::NurbsPointAt(double t) const {
    if (fast.kind != CurveKind::Nurbs || fast.items != lastExtendedIndex + 1) return {};
    detail::Hom h;
    NurbsHom(*this, fast.nodes, fast.sizes, fast.coefficients, fast.degree, t, h);
    return detail::Project(h);
}

}  // namespace lom
