// Our rational B-spline and Bezier curves as curves of the SINTEF spline library, for
// cross-checking and for comparing speed. Only the library's public C API is used.
#pragma once

#include <memory>
#include <vector>

#include <sisl.h>

#include "curves/curve.h"

namespace lom::test {

struct SislCurveDeleter {
    void operator()(SISLCurve* c) const { freeCurve(c); }
};
using SislCurvePtr = std::unique_ptr<SISLCurve, SislCurveDeleter>;

// A rational curve of the given order over `knots` (count + order values) with homogeneous
// points (w, w*x, w*y); the library wants the coefficients as (w*x, w*y, w).
inline SislCurvePtr MakeSislCurve(const std::vector<Vector3>& points, std::vector<double> knots,
                                  int order) {
    std::vector<double> coef;
    for (const Vector3& p : points) {
        coef.push_back(p.y);
        coef.push_back(p.z);
        coef.push_back(p.x);
    }
    // kind 2: rational B-spline; dimension 2; copy 1: the library keeps its own arrays.
    return SislCurvePtr(
        newCurve(static_cast<int>(points.size()), order, knots.data(), coef.data(), 2, 2, 1));
}

// The B-spline curve's own knot vector and extended points.
inline SislCurvePtr SislFromBSpline(const Curve& c) {
    return MakeSislCurve(c.ExtendedPoints().points, c.Knots().data, c.order < 1 ? 1 : c.order);
}

// A Bezier curve of n + 1 points is the clamped B-spline of order n + 1 over [0, 1].
inline SislCurvePtr SislFromBezier(const Curve& c) {
    const int order = c.controlPoints.count;
    std::vector<double> knots(static_cast<std::size_t>(order), 0.0);
    knots.resize(static_cast<std::size_t>(2 * order), 1.0);
    return MakeSislCurve(c.controlPoints.points, knots, order);
}

// The point at t, or false when the library reports an error.
inline bool SislPointAt(SISLCurve* c, double t, int& leftKnot, Vector2& out) {
    double derive[2];
    int status = 0;
    s1221(c, 0, t, &leftKnot, derive, &status);
    out = Vector2(derive[0], derive[1]);
    return status >= 0;
}

}  // namespace lom::test
