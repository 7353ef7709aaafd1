// Differential geometry of a curve at a parameter: point, exact derivatives, signed
// curvature, unit tangent and normal; arc length between two parameters.
//
// Derivatives are exact for every kind: the kinds' own schemes are differentiated (de
// Casteljau, de Boor, the blending of windows, Newton forms of the interpolants), and the
// rational kinds 1 to 4 go through the quotient rule on their homogeneous components.
// Where the curve's weight is within the guard that its projection uses, the projection
// divides by the constant guard, and so do the derivatives.
#pragma once

#include <cmath>
#include <optional>

#include "analysis/forms.h"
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

// The one rule for homogeneous weights near 0, for the picture, the analysis and every
// export: a weight of magnitude at most kWeightGuard is projected with the guarded weight
// (GuardedWeight: +-kWeightGuard, 0 becoming -kWeightGuard), and a point of such a weight is
// at infinity wherever the output can say so (null in JSON, a direction or nothing in a
// picture). An export that writes weights writes ProjectedWeight, so that its curve is the
// drawn one.
inline constexpr double kWeightGuard = 1e-7;
// The kinds of weighted control points (1 to 4 and 8), whose weight may reach 0.
inline bool HasWeights(CurveKind kind) {
    return IsKnownKind(kind) && !HasPointGroups(kind);
}
inline bool AtInfinity(double weight) {
    return !(std::fabs(weight) > kWeightGuard);
}
inline double ProjectedWeight(double weight) {
    return GuardedWeight(weight);
}

// The geometry of the curve as PointAt evaluates it (every value finite). One call builds
// the curve's forms; to evaluate many parameters, use a CurveDifferential.
CurveGeometry GeometryAt(const Curve& curve, double t);

// Length of the curve between parameters t0 and t1 (either order; never negative):
// adaptive Gauss-Kronrod quadrature of the speed, split at the knots, to a relative error
// far below 1e-9, in at most kMaxArcLengthEvaluations evaluations beyond 15 per polynomial
// piece, and fewer where each evaluation is costly (kArcLengthWork arithmetic steps in all;
// the error may then be larger). Infinite (std::numeric_limits<double>::infinity()) when the curve
// passes through infinity between them: the weight of a rational kind is 0 at one of the points the
// quadrature evaluates or takes both signs there.
double ArcLength(const Curve& curve, double t0, double t1);

inline constexpr int kMaxArcLengthEvaluations = 120000;
inline constexpr double kArcLengthWork = 3e8;

// GeometryAt and ArcLength of one curve, its forms built once, so that each point costs
// time linear in the curve's data. The curve must outlive it and stay unchanged.
class CurveDifferential {
  public:
    explicit CurveDifferential(const Curve& curve) : curve_(&curve), form_(curve) {}
    CurveGeometry At(double t) const;
    // At most maxEvaluations evaluations beyond 15 a piece: the parts of a longer arc
    // measured one after another share its bound.
    double ArcLength(double t0, double t1, int maxEvaluations = kMaxArcLengthEvaluations) const;

  private:
    const Curve* curve_;
    forms::JetForm form_;
};

}  // namespace lom
