// A curve as the exact rational pieces of forms.h, prepared once for the operations that
// evaluate it many times (arc-length tables, intersections, offsets): homogeneous Bernstein
// coefficients per span, and a jet evaluator that does not rebuild a form per call.
#pragma once

#include <vector>

#include "analysis/forms.h"
#include "curves/curve.h"
#include "text/result.h"

namespace lom {

// The curve over [a, b] as the rational Bezier curve with homogeneous control points
// `points` in s = (t - a) / (b - a).
struct RationalPiece {
    double a = 0.0;
    double b = 1.0;
    std::vector<Vector3> points;
};

// One piece per span of forms::Spans, in order; refused for a curve of unknown kind and for
// a Hermite curve whose nodes are too close for a polynomial form (as ToBezierPieces).
Result<std::vector<RationalPiece>> RationalPieces(const Curve& curve);

// Homogeneous jet of a rational Bezier curve at s (de Casteljau with derivatives).
forms::Jet<Vector3> BernsteinJet(const std::vector<Vector3>& points, double s);

// The plane point and its first and second derivative from a homogeneous jet (the quotient
// rule, with the projection's weight guard).
struct PlaneJet {
    Vector2 point;
    Vector2 first;
    Vector2 second;
};
PlaneJet ProjectJet(const forms::Jet<Vector3>& j);

// Point and derivatives of the curve at t in O(degree) a call: the polynomial kinds of one
// piece (1, 5, 6) through their Newton form, the others through their pieces.
class PreparedCurve {
  public:
    explicit PreparedCurve(const Curve& curve);

    PlaneJet JetAt(double t) const;
    // At a break, the piece that ends there instead of the one that starts there.
    PlaneJet JetBelow(double t) const;
    Vector2 PointAt(double t) const { return JetAt(t).point; }
    // |C'(t)|, 0 where it is not finite.
    double Speed(double t) const;
    // The parameters where the curve's pieces meet, from the lower end of the range to the
    // upper (a Hermite curve's range may run downwards), both ends included.
    const std::vector<double>& Breaks() const { return breaks_; }
    // The largest degree of the polynomials the curve is made of.
    int Degree() const;
    double tStart() const { return t0_; }
    double tEnd() const { return t1_; }

  private:
    PlaneJet PieceJet(const RationalPiece& p, double t) const;

    bool newton_ = false;
    forms::Newton<Vector3> polynomial_;
    std::vector<RationalPiece> pieces_;
    std::vector<double> breaks_;
    double t0_ = 0.0;
    double t1_ = 1.0;
};

}  // namespace lom
