// Lengths along a curve: the length and chord between two parameters, marks at equal arc
// lengths, and the exact pieces of a curve cut at given parameters.
#pragma once

#include <vector>

#include "analysis/conversion.h"
#include "analysis/curvepieces.h"
#include "curves/curve.h"
#include "text/result.h"

namespace lom {

struct Measurement {
    double from = 0.0;
    double to = 0.0;
    double length = 0.0;  // along the curve, to 1e-9 relative (ArcLength)
    double chord = 0.0;   // |C(to) - C(from)|
};

// t0 and t1 must lie in the curve's range (either order).
Result<Measurement> Measure(const Curve& curve, double t0, double t1);

// The arc length as a function of the parameter and its inverse, for many look-ups: the
// speed on panels between the curve's breaks as Chebyshev series of 17 points, refined
// until the series' tails add up to 1e-13 of the length, and integrated exactly.
class ArcLengthTable {
  public:
    explicit ArcLengthTable(const PreparedCurve& curve);

    double Total() const { return total_; }
    // The length from tStart to t (t clamped to the range).
    double LengthTo(double t) const;
    // The parameter at which LengthTo reaches s (s clamped to [0, Total()]).
    double ParameterAt(double s) const;

  private:
    static constexpr int kDegree = 16;
    struct Panel {
        double a = 0.0;
        double b = 0.0;
        double start = 0.0;                 // the length from tStart to a
        double length = 0.0;                // over [a, b]
        double error = 0.0;                 // estimate of the length's error
        double speed[kDegree + 1] = {};     // Chebyshev coefficients of the speed
        double integral[kDegree + 2] = {};  // those of its integral from a
    };
    static Panel Make(const PreparedCurve& curve, double a, double b);
    static double IntegralAt(const Panel& p, double x);
    static double SpeedAt(const Panel& p, double x);
    double LengthFromLow(double t) const;
    double ParameterFromLow(double s) const;

    std::vector<Panel> panels_;
    double total_ = 0.0;
    double t0_ = 0.0;  // the lower end of the range
    double t1_ = 0.0;
    bool downwards_ = false;  // tStart is the upper end
};

struct DivisionMark {
    double t = 0.0;
    double s = 0.0;  // the length from the start
    Vector2 point;   // the curve point as it is drawn
};

struct Division {
    double length = 0.0;
    std::vector<DivisionMark> marks;  // the start first, the end last and once
};

inline constexpr int kMaxDivisionMarks = 1000000;

// `count` pieces of equal length (1 to kMaxDivisionMarks).
Result<Division> DivideByCount(const Curve& curve, int count);
// A mark every `step` cm from the start and the end (the rest between the last two).
Result<Division> DivideByLength(const Curve& curve, double step);

// The curve's exact Bezier pieces cut at the given parameters (those within the open range,
// each once): stretch i runs between the i-th and (i+1)-th cut, each as its Bezier pieces
// in order (ToBezierPieces and SplitBezier).
struct Stretch {
    double tStart = 0.0;
    double tEnd = 0.0;
    std::vector<BezierPiece> pieces;
};
Result<std::vector<Stretch>> SplitAtParameters(const Curve& curve, std::vector<double> cuts);

// The same stretches each as one NURBS curve (kind 8), exactly: the curve as one NURBS curve
// (knots.h ToNurbs) split at every cut (SplitNurbs).
Result<std::vector<Curve>> CutAtParameters(const Curve& curve, std::vector<double> cuts);

// Two NURBS curves of one order where the first ends where the second starts, as one (the
// second's parameters moved on to follow the first's, a knot of multiplicity order - 1
// where they meet).
Result<Curve> JoinNurbs(const Curve& first, const Curve& second);

}  // namespace lom
