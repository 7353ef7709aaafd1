// Differential geometry of a curve at a parameter: point, exact derivatives, signed
// curvature, unit tangent and normal; arc length between two parameters.
//
// Derivatives are exact for every kind: the kinds' own schemes are differentiated (de
// Casteljau, de Boor, the blending of windows, Newton forms of the interpolants), and the
// rational kinds 1 to 4 go through the quotient rule on their homogeneous components.
// Where the curve's weight is within the guard that its projection uses, the projection
// divides by the constant guard, and so do the derivatives.
#pragma once

#include <optional>

#include "curves/curve.h"

namespace lom {

struct CurveGeometry {
    Vector2 point;
    Vector2 first;   // dC/dt
    Vector2 second;  // d2C/dt2
    // Empty at a degenerate point, where the first derivative vanishes (its length is at
    // most kDegenerateSpeed times max(1, |C|)) or where the values overflow.
    std::optional<double> curvature;  // positive where the curve turns left
    std::optional<Vector2> tangent;   // unit first derivative
    std::optional<Vector2> normal;    // the tangent turned left by a right angle

    bool Regular() const { return tangent.has_value(); }
};

inline constexpr double kDegenerateSpeed = 1e-12;

// The geometry of the curve as PointAt evaluates it (every value finite).
CurveGeometry GeometryAt(const Curve& curve, double t);

// Length of the curve between parameters t0 and t1 (either order; never negative):
// adaptive Gauss-Kronrod quadrature of the speed, split at the knots, to a relative error
// far below 1e-9.
double ArcLength(const Curve& curve, double t0, double t1);

}  // namespace lom
