// Interpolation curves: one polynomial through all control points, with uniform, chordal
// or centripetal parameter values. Evaluated by the first barycentric form of the homogeneous
// components built at compute time; Aitken-Neville on homogeneous points stays for the
// inputs that form cannot take (far outside the nodes, weights that do not fit a double).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "curves/curve.h"
#include "curves/fastform.h"
#include "curves/parameters.h"
#include "curves/scratch.h"

namespace lom {

void Curve::ComputeInterpolation() {
    knots.Resize(lastIndex + 1);
    ComputeParameters();
    if (knots.count > 0) {
        tStart = knots.At(0);
        tEnd = knots.At(knots.count - 1);
    } else {
        tStart = 0.0;
        tEnd = 0.0;
    }
    BuildInterpolationForm();
}

void Curve::ComputeInterpolationParameters() {
    const int n = lastIndex;
    if (n < 0) return;
    if (buildParametrization == Parametrization::Uniform) {
        for (int i = 0; i <= n; ++i) knots.At(i) = i;
        return;
    }
    // Every other value is chordal; only Centripetal takes the square root.
    knots.At(0) = 0.0;
    if (n >= 1) knots.At(1) = 1.0;
    for (int i = 2; i <= n; ++i) {
        knots.At(i) = detail::NextParameter(
            knots.At(i - 2), knots.At(i - 1), controlPoints.At(i - 2).FromHomogeneous(),
            controlPoints.At(i - 1).FromHomogeneous(), controlPoints.At(i).FromHomogeneous(),
            buildParametrization);
    }
}

double Curve::NevilleWeight(int i, int j, double t) const {
    return (t - knots.At(i)) / (knots.At(i + j) - knots.At(i));
}

namespace {

// Aitken-Neville at t; false when the curve has no points.
LOM_INLINE bool Neville(const Curve& c, double t, detail::Hom& out) {
    const int count =
        c.controlPoints.count < c.Knots().count ? c.controlPoints.count : c.Knots().count;
    if (count < 1) return false;

    // Consecutive coincident points under chordal spacing share a parameter value; the
    // polynomial is then taken through the first point of each such run, which keeps every
    // Neville denominator non-zero.
    detail::Scratch<detail::Hom> q(count);
    detail::Scratch<double> node(count);
    int m = 0;
    q[0] = detail::ToHom(c.controlPoints.At(0));
    node[0] = c.Knots().At(0);
    for (int i = 1; i < count; ++i) {
        const double u = c.Knots().At(i);
        if (u == node[m]) continue;
        ++m;
        q[m] = detail::ToHom(c.controlPoints.At(i));
        node[m] = u;
    }

    for (int i = 1; i <= m; ++i) {
        for (int j = 0; j <= m - i; ++j) {
            const double alpha = (t - node[j]) / (node[j + i] - node[j]);
            q[j] = detail::Blend(1.0 - alpha, q[j], alpha, q[j + 1]);
        }
    }
    out = q[0];
    return true;
}

// The first barycentric form of the homogeneous components: with d_i = t - x_i and the
// node polynomial l(t) = prod_i s d_i (s scales the node range to 4, so l stays moderate
// inside it), the curve point is l(t) 2^e sum_i (lambda_i / d_i) q_i. Pairs of nodes go
// through one division; l is kept as a mantissa per lane and a power of two. False when a
// sum is not finite (t on a node, or an overflow).
LOM_INLINE bool FirstForm(const double* x, const double* c, int nodes, double scale,
                          std::int64_t exponent, double t, double out[3]) {
    using fastform::Load2;
    using fastform::V2;
    const double* lambda = c;
    const double* w = c + nodes;
    const double* wx = c + 2 * nodes;
    const double* wy = c + 3 * nodes;
    const V2 tt = {t, t};
    const V2 ss = {scale, scale};
    V2 s1 = {0, 0}, s2 = {0, 0}, s3 = {0, 0};
    V2 product = {1, 1};
    std::int64_t e0 = 0, e1 = 0;
    const int pairs = nodes / 2 * 2;
    // Eight scaled distances (each at most 12 inside the range) cannot leave the doubles
    // between two checks.
    constexpr double kHigh = 0x1p400, kLow = 0x1p-400;
    for (int i = 0; i < pairs; i += 2) {
        const V2 d = tt - Load2(x + i);
        const V2 mu = Load2(lambda + i) / d;
        s1 += mu * Load2(w + i);
        s2 += mu * Load2(wx + i);
        s3 += mu * Load2(wy + i);
        product *= d * ss;
        if ((i & 15) == 14) {
            const double a0 = std::fabs(product[0]), a1 = std::fabs(product[1]);
            if (a0 > kHigh || a0 < kLow || a1 > kHigh || a1 < kLow) {
                int k0 = 0, k1 = 0;
                const double m0 = std::frexp(product[0], &k0), m1 = std::frexp(product[1], &k1);
                product = V2{m0, m1};
                e0 += k0;
                e1 += k1;
            }
        }
    }
    double n1 = s1[0] + s1[1], n2 = s2[0] + s2[1], n3 = s3[0] + s3[1];
    const double p0 = product[0];
    double p1 = product[1];
    if (pairs < nodes) {
        const int i = pairs;
        const double d = t - x[i];
        const double mu = lambda[i] / d;
        n1 += mu * w[i];
        n2 += mu * wx[i];
        n3 += mu * wy[i];
        p1 *= d * scale;
    }
    if (!std::isfinite(n1 + n2 + n3)) return false;
    int k0 = 0, k1 = 0;
    const double m = std::frexp(p0, &k0) * std::frexp(p1, &k1);
    const std::int64_t total = exponent + e0 + e1 + k0 + k1;
    if (m == 0.0 || total > 4000 || total < -4000) return false;
    const double f = std::ldexp(m, static_cast<int>(total));
    out[0] = f * n1;
    out[1] = f * n2;
    out[2] = f * n3;
    return std::isfinite(out[0] + out[1] + out[2]);
}

// The curve at t as (w, wx, wy): false when the form does not apply and the caller must
// run Neville.
LOM_INLINE bool FastInterpolation(const double* x, const double* c, int nodes, double scale,
                                  std::int64_t exponent, double low, double high, double t,
                                  double out[3]) {
    if (!(t >= low && t <= high)) return false;
    if (FirstForm(x, c, nodes, scale, exponent, t, out)) return true;
    // On a node the form divides by zero: the curve is that node's point.
    for (int i = 0; i < nodes; ++i) {
        if (t == x[i]) {
            out[0] = c[nodes + i];
            out[1] = c[2 * nodes + i];
            out[2] = c[3 * nodes + i];
            return true;
        }
    }
    return false;
}

}  // namespace

// Nodes as Neville takes them (the first of each run of equal parameters), their weights
// over the scaled node distances, and the homogeneous values.
void Curve::BuildInterpolationForm() {
    ClearFastForm();
    const int count = controlPoints.count < knots.count ? controlPoints.count : knots.count;
    if (count < 1) return;
    std::vector<double> x;
    std::vector<Vector3> q;
    x.push_back(knots.At(0));
    q.push_back(controlPoints.At(0));
    for (int i = 1; i < count; ++i) {
        if (knots.At(i) == x.back()) continue;
        x.push_back(knots.At(i));
        q.push_back(controlPoints.At(i));
    }
    // Up to seven nodes the triangle stays (some 50 ns a point more than the form): the
    // construction display replays it level by level, and its last level must be the
    // drawn point to the last digits even where the polynomial is ill conditioned.
    constexpr std::size_t kTriangleNodes = 7;
    if (x.size() <= kTriangleNodes) return;
    const double lo = *std::min_element(x.begin(), x.end());
    const double hi = *std::max_element(x.begin(), x.end());
    const double reach = hi - lo;
    if (!(reach < 1e100)) return;
    const double scale = reach > 0.0 ? 4.0 / reach : 1.0;
    std::vector<double> lambda;
    std::int64_t exponent = 0;
    if (!fastform::BarycentricWeights(x, {}, lambda, scale, &exponent)) return;
    const std::size_t n = x.size();
    fast.coefficients.assign(4 * n, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        if (!std::isfinite(q[j].x) || !std::isfinite(q[j].y) || !std::isfinite(q[j].z)) {
            ClearFastForm();
            return;
        }
        // lambda_j / (s d_j) = (lambda_j / s) / d_j.
        fast.coefficients[j] = lambda[j] / scale;
        fast.coefficients[j + n] = q[j].x;
        fast.coefficients[j + 2 * n] = q[j].y;
        fast.coefficients[j + 3 * n] = q[j].z;
    }
    fast.nodes = std::move(x);
    // Far outside the nodes the polynomial means little; there Neville keeps the old values.
    fast.low = lo - reach;
    fast.high = hi + reach;
    fast.scale = scale;
    fast.exponent = exponent;
    fast.degree = static_cast<int>(n);
    fast.kind = CurveKind::Interpolation;
    fast.items = count;
}

Vector3 Curve::EvaluateInterpolation(double t) const {
    double h[3];
    const int count = controlPoints.count < knots.count ? controlPoints.count : knots.count;
    if (fast.kind == CurveKind::Interpolation && fast.items == count &&
        FastInterpolation(fast.nodes.data(), fast.coefficients.data(), fast.degree, fast.scale,
                          fast.exponent, fast.low, fast.high, t, h)) {
        return {h[0], h[1], h[2]};
    }
    detail::Hom n;
    return Neville(*this, t, n) ? detail::ToVector3(n) : Vector3();
}

Vector2 Curve::InterpolationPointAt(double t) const {
    double h[3];
    const int count = controlPoints.count < knots.count ? controlPoints.count : knots.count;
    if (fast.kind == CurveKind::Interpolation && fast.items == count &&
        FastInterpolation(fast.nodes.data(), fast.coefficients.data(), fast.degree, fast.scale,
                          fast.exponent, fast.low, fast.high, t, h)) {
        const double w = GuardedWeight(h[0]);
        return {h[1] / w, h[2] / w};
    }
    detail::Hom n;
    return Neville(*this, t, n) ? detail::Project(n) : Vector2();
}

}  // namespace lom
