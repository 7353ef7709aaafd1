// Rational Bezier curves over [0, 1]. Over [0, 1] the Bernstein sum is evaluated by
// Horner in t / (1 - t) or (1 - t) / t, whichever is at most 1, on coefficients
// binomial(n, i) P_i built at compute time; for degrees whose binomials do not fit a double
// by the basis values from their largest outwards; elsewhere by de Casteljau on homogeneous
// points.
#include <algorithm>
#include <cmath>

#include "curves/curve.h"
#include "curves/scratch.h"

namespace lom {

namespace {

// Runs de Casteljau in place on q[0..n]; afterwards q[j] is the last point of level n - j.
void DeCasteljau(double t, detail::Hom* q, int n) {
    const double s = 1.0 - t;
    for (int i = 1; i <= n; ++i) {
        for (int j = 0; j <= n - i; ++j) q[j] = detail::Blend(s, q[j], t, q[j + 1]);
    }
}

}  // namespace

void Curve::ComputeBezier() {
    tStart = 0.0;
    tEnd = 1.0;
    BuildBezierForm();
}

void Curve::BuildBezierForm() {
    ClearFastForm();
    const int count = controlPoints.count;
    // Up to this degree (1/2)^n stays a normal double and the binomials stay far from overflow.
    constexpr int kMaxDegree = 1000;
    if (count < 1 || count - 1 > kMaxDegree) return;
    const int n = count - 1;
    fast.coefficients.resize(static_cast<std::size_t>(3 * count));
    double binomial = 1.0;  // binomial(n, i), exact while it fits 53 bits
    for (int i = 0; i <= n; ++i) {
        const Vector3& p = controlPoints.At(i);
        const double c[3] = {binomial * p.x, binomial * p.y, binomial * p.z};
        for (int j = 0; j < 3; ++j) {
            if (!(std::fabs(c[j]) <= 1e300)) {
                ClearFastForm();
                return;
            }
            fast.coefficients[static_cast<std::size_t>(3 * i + j)] = c[j];
        }
        binomial = binomial * (n - i) / (i + 1);
    }
    fast.degree = n;
    fast.items = count;
    fast.kind = CurveKind::Bezier;
}

void Curve::EvaluateBezier(double t, PointList3& work) const {
    work.Assign(controlPoints);
    const double s = 1.0 - t;
    const int n = work.count - 1;
    for (int i = 1; i <= n; ++i) {
        for (int j = 0; j <= n - i; ++j) work.At(j) = s * work.At(j) + t * work.At(j + 1);
    }
}

namespace {

double PowerOf(double x, int n) {
    double r = 1.0;
    for (; n > 0; n >>= 1, x *= x) {
        if (n & 1) r *= x;
    }
    return r;
}

// The Bernstein sum over coefficients (w, x, y) per index, without the factor scale^n it
// needs to be the curve point: Horner in r = t / (1 - t) from the last coefficient for t
// up to 1/2, in r = (1 - t) / t from the first beyond.
LOM_INLINE detail::Hom ScaledBernstein(const double* c, int n, double t, double& scale) {
    const bool low = t <= 0.5;
    scale = low ? 1.0 - t : t;
    const double r = (low ? t : 1.0 - t) / scale;
    const int step = low ? -3 : 3;
    const double* p = low ? c + 3 * n : c;
    detail::Hom h{detail::MakePair(p[1], p[2]), p[0]};
    for (int i = 0; i < n; ++i) {
        p += step;
        h.xy = r * h.xy + detail::MakePair(p[1], p[2]);
        h.w = r * h.w + p[0];
    }
    return h;
}

// de Casteljau on a stack copy of the control points; false when there are none.
LOM_INLINE bool BezierPoint(const Curve& c, double t, detail::Hom& out) {
    const int count = c.controlPoints.count;
    if (count < 1) return false;
    detail::Scratch<detail::Hom> q(count);
    for (int i = 0; i < count; ++i) q[i] = detail::ToHom(c.controlPoints.At(i));
    DeCasteljau(t, q.data(), count - 1);
    out = q[0];
    return true;
}

// Beyond this many points without the Horner form (its binomials do not fit a double), the
// Bernstein sum from the mode instead of de Casteljau's O(n^2).
constexpr int kMaxTrianglePoints = 64;

// The Bernstein sum at t in [0, 1]: from the largest basis value (at floor((n + 1) t)) outwards
// by the ratios of neighbours, divided by the sum of the values (which is 1), so that no
// binomial and no power of t is formed. O(n) at any degree; a sum of positive multiples of
// the control points, as stable as de Casteljau.
LOM_INLINE detail::Hom BernsteinFromMode(const Curve& c, double t) {
    const int n = c.controlPoints.count - 1;
    if (t <= 0.0) return detail::ToHom(c.controlPoints.At(0));
    if (t >= 1.0) return detail::ToHom(c.controlPoints.At(n));
    const int mode = std::clamp(static_cast<int>(std::floor((n + 1) * t)), 0, n);
    const double ratio = t / (1.0 - t);
    constexpr double kNegligible = 1e-300;
    detail::Hom sum = detail::ToHom(c.controlPoints.At(mode));
    double total = 1.0;
    double b = 1.0;
    for (int i = mode; i < n && b > kNegligible; ++i) {
        b *= static_cast<double>(n - i) / (i + 1) * ratio;
        const detail::Hom p = detail::ToHom(c.controlPoints.At(i + 1));
        sum.xy = sum.xy + b * p.xy;
        sum.w += b * p.w;
        total += b;
    }
    b = 1.0;
    for (int i = mode; i > 0 && b > kNegligible; --i) {
        b *= static_cast<double>(i) / (n - i + 1) / ratio;
        const detail::Hom p = detail::ToHom(c.controlPoints.At(i - 1));
        sum.xy = sum.xy + b * p.xy;
        sum.w += b * p.w;
        total += b;
    }
    const double inverse = 1.0 / total;
    sum.xy = inverse * sum.xy;
    sum.w *= inverse;
    return sum;
}

}  // namespace

Vector3 Curve::EvaluateBezier(double t) const {
    if (fast.kind == CurveKind::Bezier && fast.items == controlPoints.count && t >= 0.0 &&
        t <= 1.0) {
        double scale;
        const detail::Hom h = ScaledBernstein(fast.coefficients.data(), fast.degree, t, scale);
        const double f = PowerOf(scale, fast.degree);
        return {f * h.w, f * detail::First(h.xy), f * detail::Second(h.xy)};
    }
    if (controlPoints.count > kMaxTrianglePoints && t >= 0.0 && t <= 1.0) {
        return detail::ToVector3(BernsteinFromMode(*this, t));
    }
    detail::Hom h;
    return BezierPoint(*this, t, h) ? detail::ToVector3(h) : Vector3();
}

Vector2 Curve::BezierPointAt(double t) const {
    if (fast.kind == CurveKind::Bezier && fast.items == controlPoints.count && t >= 0.0 &&
        t <= 1.0) {
        double scale;
        detail::Hom h = ScaledBernstein(fast.coefficients.data(), fast.degree, t, scale);
        const double f = PowerOf(scale, fast.degree);
        // The factor cancels in the projection unless the weight needs its guard.
        if (std::fabs(f * h.w) > 1e-7) {
            const detail::Pair p = h.xy / h.w;
            return {detail::First(p), detail::Second(p)};
        }
        h.xy = f * h.xy;
        h.w = f * h.w;
        return detail::Project(h);
    }
    if (controlPoints.count > kMaxTrianglePoints && t >= 0.0 && t <= 1.0) {
        return detail::Project(BernsteinFromMode(*this, t));
    }
    detail::Hom h;
    return BezierPoint(*this, t, h) ? detail::Project(h) : Vector2();
}

}  // namespace lom
