// Interpolation curves: one polynomial through all control points, with uniform, chordal
// or centripetal parameter values, evaluated by Aitken-Neville on homogeneous points.
#include <cmath>

#include "curves/curve.h"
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

}  // namespace

Vector3 Curve::EvaluateInterpolation(double t) const {
    detail::Hom h;
    return Neville(*this, t, h) ? detail::ToVector3(h) : Vector3();
}

Vector2 Curve::InterpolationPointAt(double t) const {
    detail::Hom h;
    return Neville(*this, t, h) ? detail::Project(h) : Vector2();
}

}  // namespace lom
