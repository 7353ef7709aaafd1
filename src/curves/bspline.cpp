// Rational B-spline curves over whole-number knot vectors (ordinary, clamped or closed),
// evaluated by de Boor's algorithm on homogeneous points.
#include <algorithm>

#include "curves/curve.h"
#include "curves/scratch.h"

namespace lom {

namespace {

// de Boor on q[0..k-1] = D[r], D[r-1], ..., D[r-k+1]; the result is left in q[0].
LOM_INLINE void DeBoor(const double* u, int r, int k, double t, detail::Hom* q) {
    for (int j = 1; j < k; ++j) {
        for (int h = 0; h < k - j; ++h) {
            const double ui = u[r - h];
            const double alpha = (t - ui) / (u[r - h + k - j] - ui);
            q[h] = detail::Blend(alpha, q[h], 1.0 - alpha, q[h + 1]);
        }
    }
}

// The same with the order known at compile time, so the scheme stays in registers.
template <int K>
LOM_INLINE detail::Hom DeBoorFixed(const double* u, const Vector3* d, int r, double t) {
    detail::Hom q[K];
    for (int h = 0; h < K; ++h) q[h] = detail::ToHom(d[r - h]);
    DeBoor(u, r, K, t, q);
    return q[0];
}

// Higher orders: kept out of line, so the common orders run in a small stack frame.
[[gnu::noinline]] detail::Hom DeBoorAnyOrder(const double* u, const Vector3* d, int r, int k,
                                             double t) {
    detail::Scratch<detail::Hom> q(k);
    for (int h = 0; h < k; ++h) q[h] = detail::ToHom(d[r - h]);
    DeBoor(u, r, k, t, q.data());
    return q[0];
}

}  // namespace

void Curve::ComputeBSpline() {
    const int n = lastIndex;
    const int k = EffectiveOrder();
    int s = shape;
    if (s != Ordinary && s != BeginToEnd && s != Closed) {
        // An unknown shape keeps the previous derived data, as long as they are a knot vector
        // and extended points of this order; otherwise there is nothing to keep and the
        // curve is built as an ordinary one.
        const int N = lastExtendedIndex;
        const bool fits = N >= k - 1 && extendedPoints.count == N + 1 && knots.count == N + k + 1 &&
                          std::is_sorted(knots.data.begin(), knots.data.end()) &&
                          knots.At(k - 1) < knots.At(k) && knots.At(N) < knots.At(N + 1);
        s = fits ? -1 : Ordinary;
    }
    switch (s) {
        case Ordinary:
            extendedPoints.Assign(controlPoints);
            lastExtendedIndex = n;
            knots.Resize(n + k + 1);
            for (int i = 0; i <= n + k; ++i) knots.At(i) = i;
            break;
        case BeginToEnd:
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
        case Closed:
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
}

double Curve::DeBoorWeight(int i, int r, double t) const {
    const int k = EffectiveOrder();
    return (t - knots.At(i)) / (knots.At(i + k - r) - knots.At(i));
}

namespace {

// de Boor at t; false when the derived data do not describe a curve of this order.
LOM_INLINE bool DeBoorPoint(const Curve& c, int k, double t, detail::Hom& out) {
    const int N = c.lastExtendedIndex;
    if (N < k - 1 || c.extendedPoints.count != N + 1 || c.knots.count < N + k + 1) return false;
    const double* u = c.knots.data.data();
    const Vector3* d = c.extendedPoints.points.data();

    // The last knot in u[k-1..N] not greater than t; below the range the first span is
    // used, at and above its end the last one.
    const int r = static_cast<int>(std::upper_bound(u + k, u + N + 1, t) - u) - 1;

    switch (k) {
        case 1:
            out = detail::ToHom(d[r]);
            break;
        case 2:
            out = DeBoorFixed<2>(u, d, r, t);
            break;
        case 3:
            out = DeBoorFixed<3>(u, d, r, t);
            break;
        case 4:
            out = DeBoorFixed<4>(u, d, r, t);
            break;
        case 5:
            out = DeBoorFixed<5>(u, d, r, t);
            break;
        case 6:
            out = DeBoorFixed<6>(u, d, r, t);
            break;
        default:
            out = DeBoorAnyOrder(u, d, r, k, t);
            break;
    }
    return true;
}

}  // namespace

Vector3 Curve::EvaluateBSpline(double t) const {
    detail::Hom h;
    return DeBoorPoint(*this, EffectiveOrder(), t, h) ? detail::ToVector3(h) : Vector3();
}

Vector2 Curve::BSplinePointAt(double t) const {
    detail::Hom h;
    return DeBoorPoint(*this, EffectiveOrder(), t, h) ? detail::Project(h) : Vector2();
}

}  // namespace lom
