// Rational B-spline curves over whole-number knot vectors (ordinary, clamped or closed),
// evaluated by de Boor's algorithm on homogeneous points.
#include <algorithm>
#include <cmath>

#include "curves/curve.h"
#include "curves/deboor.h"
#include "curves/scratch.h"
#include "curves/spanhorner.h"

namespace lom {

namespace detail {

[[gnu::noinline]] Hom DeBoorAnyOrder(const double* u, const Vector3* d, int r, int k, double t) {
    if (k <= 1) return ToHom(d[r]);
    Scratch<Hom> q(k);
    for (int h = 0; h < k; ++h) q[h] = ToHom(d[r - h]);
    DeBoor(u, r, k, t, q.data());
    return q[0];
}

}  // namespace detail

void Curve::ComputeBSpline() {
    const int n = lastIndex;
    const int k = EffectiveOrder();
    // An unknown build shape keeps the previous derived data (see CheckSettings).
    switch (buildShape) {
        case CurveShape::Ordinary:
            extendedPoints.Assign(controlPoints);
            lastExtendedIndex = n;
            knots.Resize(n + k + 1);
            for (int i = 0; i <= n + k; ++i) knots.At(i) = i;
            break;
        case CurveShape::BeginToEnd:
            extendedPoints.Assign(controlPoints);
            lastExtendedIndex = n;
            knots.Resize(n + k + 1);
            for (int i = 0; i <= n + k; ++i) {
                if (i < k) {
                    knots.At(i) = 0.0;
                } else if (i <= n) {
                    knots.At(i) = i - k + 1;
                } else {
                    knots.At(i) = n - k + 2;
                }
            }
            break;
        case CurveShape::Closed:
            extendedPoints.Reset(n + k, RgbColor(Black), 0.05);
            for (int i = 0; i <= n; ++i) extendedPoints.At(i) = controlPoints.At(i);
            for (int i = n + 1; i <= n + k - 1; ++i) {
                extendedPoints.At(i) = controlPoints.At(i - n - 1);
            }
            lastExtendedIndex = n + k - 1;
            knots.Resize(lastExtendedIndex + k + 1);
            for (int i = 0; i <= lastExtendedIndex + k; ++i) knots.At(i) = i;
            break;
        default:
            break;
    }
    const int N = lastExtendedIndex;
    tStart = knots.At(k - 1);
    tEnd = knots.At(N + 1 < knots.count ? N + 1 : knots.count - 1);

    BuildSpanData();
}

void Curve::BuildSpanData() {
    spanPolynomials.clear();
    hornerOrder = 0;
    spanDataOrder = 0;
    spanDataLastIndex = -1;
    consecutiveKnots = false;
    const int N = lastExtendedIndex;
    const int k = EffectiveOrder();
    if (N < k - 1 || extendedPoints.count != N + 1 || knots.count < N + k + 1) return;
    // The direct lookup subtracts u[k-1] from t; that is exact over the range only for a
    // whole u[k-1] >= 0 well inside the doubles' whole numbers.
    const double first = knots.At(k - 1);
    bool consecutive = first >= 0.0 && first == std::floor(first) && knots.At(N + 1) < 0x1p52;
    for (int i = k; i <= N + 1 && consecutive; ++i) {
        consecutive = knots.At(i) == first + (i - k + 1);
    }
    consecutiveKnots = consecutive;
    spanDataOrder = k;
    spanDataLastIndex = N;
    // Only over spans of width 1: there the terms at the span's own parameters are bounded
    // by the sum of the coefficients' sizes, which must stay finite; wider spans could
    // overflow where de Boor's convex combinations do not.
    if (k < 2 || k > detail::kMaxPolynomialOrder || !consecutive) return;
    hornerFirst = first;
    hornerLastSpan = N - k + 1;
    spanPolynomials.resize(static_cast<std::size_t>((N - k + 2) * 3 * k));
    const double* u = knots.data.data();
    const Vector3* d = extendedPoints.points.data();
    double* out = spanPolynomials.data();
    for (int r = k - 1; r <= N; ++r, out += 3 * k) {
        detail::SpanPolynomial(u, d, r, k, out);
        double size = 0.0;
        for (int i = 0; i < 3 * k; ++i) size += std::fabs(out[i]);
        if (!(size <= 1e300)) {
            spanPolynomials.clear();
            return;
        }
    }
    hornerOrder = k;
}

bool Curve::SpanDataFit(int k) const {
    return k == spanDataOrder && lastExtendedIndex == spanDataLastIndex;
}

double Curve::DeBoorWeight(int i, int r, double t) const {
    const int k = EffectiveOrder();
    return (t - knots.At(i)) / (knots.At(i + k - r) - knots.At(i));
}

namespace {

// de Boor at t; false when the derived data do not describe a curve of this order. poly
// is the curve's span polynomials or null; consecutive says its knots allow the direct
// span lookup.
LOM_INLINE bool DeBoorPoint(const Curve& c, int k, const double* poly, bool consecutive, double t,
                            detail::Hom& out) {
    const int N = c.LastExtendedIndex();
    if (N < k - 1 || c.ExtendedPoints().count != N + 1 || c.Knots().count < N + k + 1) return false;
    const double* u = c.Knots().data.data();
    const Vector3* d = c.ExtendedPoints().points.data();

    // The last knot in u[k-1..N] not greater than t; below the range the first span is
    // used, at and above its end (and for NaN) the last one.
    int r;
    if (consecutive) {
        const double last = N - k + 1;
        double m = t - u[k - 1];  // exact over the range: u[k-1] is a whole number
        if (m < 0.0) {
            m = 0.0;
        } else if (!(m <= last)) {
            m = last;
        }
        r = k - 1 + static_cast<int>(m);
    } else {
        r = static_cast<int>(std::upper_bound(u + k, u + N + 1, t) - u) - 1;
    }

    if (poly != nullptr) {
        const double* coeffs = poly + static_cast<std::ptrdiff_t>(r - (k - 1)) * 3 * k;
        const double s = t - u[r];
        switch (k) {
            case 2:
                out = detail::Horner<2>(coeffs, s);
                return true;
            case 3:
                out = detail::Horner<3>(coeffs, s);
                return true;
            case 4:
                out = detail::Horner<4>(coeffs, s);
                return true;
            case 5:
                out = detail::Horner<5>(coeffs, s);
                return true;
            case 6:
                out = detail::Horner<6>(coeffs, s);
                return true;
            default:
                break;
        }
    }
    switch (k) {
        case 1:
            out = detail::ToHom(d[r]);
            break;
        case 2:
            out = detail::DeBoorFixed<2>(u, d, r, t);
            break;
        case 3:
            out = detail::DeBoorFixed<3>(u, d, r, t);
            break;
        case 4:
            out = detail::DeBoorFixed<4>(u, d, r, t);
            break;
        case 5:
            out = detail::DeBoorFixed<5>(u, d, r, t);
            break;
        case 6:
            out = detail::DeBoorFixed<6>(u, d, r, t);
            break;
        default:
            out = detail::DeBoorAnyOrder(u, d, r, k, t);
            break;
    }
    return true;
}

}  // namespace

Vector3 Curve::EvaluateBSpline(double t) const {
    const int k = EffectiveOrder();
    const bool fit = SpanDataFit(k);
    detail::Hom h;
    return DeBoorPoint(*this, k, fit && !spanPolynomials.empty() ? spanPolynomials.data() : nullptr,
                       fit && consecutiveKnots, t, h)
               ? detail::ToVector3(h)
               : Vector3();
}

Vector2 Curve::BSplinePointAt(double t) const {
    const int k = EffectiveOrder();
    const bool fit = SpanDataFit(k);
    detail::Hom h;
    return DeBoorPoint(*this, k, fit && !spanPolynomials.empty() ? spanPolynomials.data() : nullptr,
                       fit && consecutiveKnots, t, h)
               ? detail::Project(h)
               : Vector2();
}

}  // namespace lom
