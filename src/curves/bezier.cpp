// Rational Bezier curves over [0, 1], evaluated by de Casteljau on homogeneous points.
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

}  // namespace

Vector3 Curve::EvaluateBezier(double t) const {
    detail::Hom h;
    return BezierPoint(*this, t, h) ? detail::ToVector3(h) : Vector3();
}

Vector2 Curve::BezierPointAt(double t) const {
    detail::Hom h;
    return BezierPoint(*this, t, h) ? detail::Project(h) : Vector2();
}

}  // namespace lom
