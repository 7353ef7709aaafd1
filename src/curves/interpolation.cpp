// Interpolation curves: one polynomial through all control points, with uniform, chordal
// or centripetal parameter values. Evaluated by the barycentric form of the homogeneous
// components built at compute time; Aitken-Neville on homogeneous points stays for the
// inputs that form cannot take (far outside the nodes, weights that do not fit a double).
#include <algorithm>
#include <cmath>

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
    if (parametrization == Uniform) {
        for (int i = 0; i <= n; ++i) knots.At(i) = i;
        return;
    }
    // Every other value is chordal; only Centripetal takes the square root.
    knots.At(0) = 0.0;
    if (n >= 1) knots.At(1) = 1.0;
    for (int i = 2; i <= n; ++i) {
        knots.At(i) = detail::NextParameter(knots.At(i - 2), knots.At(i - 1),
                                            controlPoints.At(i - 2).FromHomogeneous(),
                                            controlPoints.At(i - 1).FromHomogeneous(),
                                            controlPoints.At(i).FromHomogeneous(), parametrization);
    }
}

double Curve::NevilleWeight(int i, int j, double t) const {
    return (t - knots.At(i)) / (knots.At(i + j) - knots.At(i));
}

namespace {

// Aitken-Neville at t; false when the curve has no points.
LOM_INLINE bool Neville(const Curve& c, double t, detail::Hom& out) {
    const int count = c.controlPoints.count < c.knots.count ? c.controlPoints.count : c.knots.count;
    if (count < 1) return false;

    // Consecutive coincident points under chordal spacing share a parameter value; the
    // polynomial is then taken through the first point of each such run, which keeps every
    // Neville denominator non-zero.
    detail::Scratch<detail::Hom> q(count);
    detail::Scratch<double> node(count);
    int m = 0;
    q[0] = detail::ToHom(c.controlPoints.At(0));
    node[0] = c.knots.At(0);
    for (int i = 1; i < count; ++i) {
        const double u = c.knots.At(i);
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

// The second barycentric form of each homogeneous component: with mu_i = lambda_i / (t -
// x_i), component c is sum mu_i c_i / sum mu_i. Pairs of nodes go through one division.
// sums = (sum mu, sum mu w, sum mu wx, sum mu wy); false when a sum is not finite or the
// first is zero (t on a node, or an underflow).
LOM_INLINE bool BarycentricSums(const double* x, const double* c, int padded, double t,
                                double sums[4]) {
    using fastform::Load2;
    using fastform::V2;
    const double* lambda = c;
    const double* w = c + padded;
    const double* wx = c + 2 * padded;
    const double* wy = c + 3 * padded;
    const V2 tt = {t, t};
    V2 s0 = {0, 0}, s1 = {0, 0}, s2 = {0, 0}, s3 = {0, 0};
    for (int i = 0; i < padded; i += 2) {
        const V2 mu = Load2(lambda + i) / (tt - Load2(x + i));
        s0 += mu;
        s1 += mu * Load2(w + i);
        s2 += mu * Load2(wx + i);
        s3 += mu * Load2(wy + i);
    }
    sums[0] = s0[0] + s0[1];
    sums[1] = s1[0] + s1[1];
    sums[2] = s2[0] + s2[1];
    sums[3] = s3[0] + s3[1];
    return std::isfinite(sums[0] + sums[1] + sums[2] + sums[3]) && sums[0] != 0.0;
}

// The curve at t as (w, wx, wy) over a common denominator den: false when the form does
// not apply and the caller must run Neville.
LOM_INLINE bool FastInterpolation(const double* x, const double* c, int nodes, int padded,
                                  double low, double high, double t, double sums[4]) {
    if (!(t >= low && t <= high)) return false;
    if (BarycentricSums(x, c, padded, t, sums)) return true;
    // On a node the form divides by zero: the curve is that node's point.
    for (int i = 0; i < nodes; ++i) {
        if (t == x[i]) {
            sums[0] = 1.0;
            sums[1] = c[padded + i];
            sums[2] = c[2 * padded + i];
            sums[3] = c[3 * padded + i];
            return true;
        }
    }
    return false;
}

}  // namespace

// Nodes as Neville takes them (the first of each run of equal parameters), their weights,
// and the homogeneous values, each array padded to pairs (padding weight 0 on the last
// node).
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
    std::vector<double> lambda;
    if (!fastform::BarycentricWeights(x, {}, lambda)) return;
    const double lo = *std::min_element(x.begin(), x.end());
    const double hi = *std::max_element(x.begin(), x.end());
    const int nodes = static_cast<int>(x.size());
    const int padded = (nodes + 1) / 2 * 2;
    fast.nodes.assign(static_cast<std::size_t>(padded), x.back());
    std::copy(x.begin(), x.end(), fast.nodes.begin());
    fast.coefficients.assign(static_cast<std::size_t>(4 * padded), 0.0);
    for (int i = 0; i < nodes; ++i) {
        const std::size_t j = static_cast<std::size_t>(i);
        if (!std::isfinite(q[j].x) || !std::isfinite(q[j].y) || !std::isfinite(q[j].z)) {
            ClearFastForm();
            return;
        }
        fast.coefficients[j] = lambda[j];
        fast.coefficients[j + static_cast<std::size_t>(padded)] = q[j].x;
        fast.coefficients[j + 2 * static_cast<std::size_t>(padded)] = q[j].y;
        fast.coefficients[j + 3 * static_cast<std::size_t>(padded)] = q[j].z;
    }
    // Far outside the nodes the polynomial means little; there Neville keeps the old values.
    const double reach = hi - lo;
    fast.low = lo - reach;
    fast.high = hi + reach;
    fast.degree = nodes;
    fast.kind = Interpolation;
    fast.items = count;
}

Vector3 Curve::EvaluateInterpolation(double t) const {
    double sums[4];
    const int count = controlPoints.count < knots.count ? controlPoints.count : knots.count;
    if (fast.kind == Interpolation && fast.items == count &&
        FastInterpolation(fast.nodes.data(), fast.coefficients.data(), fast.degree,
                          static_cast<int>(fast.nodes.size()), fast.low, fast.high, t, sums)) {
        return {sums[1] / sums[0], sums[2] / sums[0], sums[3] / sums[0]};
    }
    detail::Hom h;
    return Neville(*this, t, h) ? detail::ToVector3(h) : Vector3();
}

Vector2 Curve::InterpolationPointAt(double t) const {
    double sums[4];
    const int count = controlPoints.count < knots.count ? controlPoints.count : knots.count;
    if (fast.kind == Interpolation && fast.items == count &&
        FastInterpolation(fast.nodes.data(), fast.coefficients.data(), fast.degree,
                          static_cast<int>(fast.nodes.size()), fast.low, fast.high, t, sums)) {
        // The common denominator cancels unless the weight needs its guard.
        const double w = sums[1] / sums[0];
        if (std::fabs(w) > 1e-7) return {sums[2] / sums[1], sums[3] / sums[1]};
        const double g = GuardedWeight(w);
        return {sums[2] / sums[0] / g, sums[3] / sums[0] / g};
    }
    detail::Hom h;
    return Neville(*this, t, h) ? detail::Project(h) : Vector2();
}

}  // namespace lom
