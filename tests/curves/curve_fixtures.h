// Small builders shared by the curve tests.
#pragma once

#include <cmath>
#include <initializer_list>

#include <gtest/gtest.h>

#include "curves/curve.h"

namespace lom::test {

struct WeightedPoint {
    double x;
    double y;
    double w = 1.0;
};

// Homogeneous control points (w, w*x, w*y) from plane positions and weights.
inline PointList3 Points(std::initializer_list<WeightedPoint> pts) {
    PointList3 list(static_cast<int>(pts.size()), RgbColor(Black), 0.05);
    int i = 0;
    for (const WeightedPoint& p : pts) list.At(i++) = Vector3(p.w, p.w * p.x, p.w * p.y);
    return list;
}

// The settings of a curve as the editor makes it, with the given kind, order, shape and
// parametrization.
inline CurveSettings Settings(CurveKind kind, int order = 4,
                              CurveShape shape = CurveShape::BeginToEnd,
                              Parametrization parametrization = Parametrization::Uniform) {
    CurveSettings s;
    s.kind = kind;
    s.order = order;
    s.shape = shape;
    s.parametrization = parametrization;
    s.color = RgbColor(Black);
    return s;
}

inline Curve Make(const PointList3& pts, CurveKind kind, int order = 4,
                  CurveShape shape = CurveShape::BeginToEnd,
                  Parametrization parametrization = Parametrization::Uniform) {
    return Curve(pts, Settings(kind, order, shape, parametrization));
}

inline ::testing::AssertionResult Near(Vector2 actual, Vector2 expected, double tol) {
    const double d = std::hypot(actual.x - expected.x, actual.y - expected.y);
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ") is " << d << " from (" << expected.x << ", "
           << expected.y << "), tolerance " << tol;
}

inline bool Finite(Vector2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace lom::test
