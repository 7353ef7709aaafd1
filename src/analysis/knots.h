// The knot vector of a NURBS curve (kind 8) as something to work on: Boehm's insertion
// with its step kept as data, refinement, removal within a tolerance, and the exact
// conversions built on them (split at t, degree elevation, any curve to one NURBS curve).
// Every operation returns a new curve that keeps the original's other settings (samples,
// colour, width, polygon) or one line saying why it cannot; the input is never changed.
#pragma once

#include <vector>

#include "curves/curve.h"
#include "text/result.h"

namespace lom {

// One insertion of t by Boehm's algorithm: k - 1 - s new points (s the multiplicity of t
// before) on the legs of the old polygon, (1 - ratio) old[i - 1] + ratio old[i].
struct KnotInsertion {
    Curve curve;  // the curve with t inserted once
    double t = 0.0;
    int span = 0;          // r: old knots u[r] <= t < u[r + 1]
    int multiplicity = 0;  // of t before the insertion
    // Homogeneous points (w, w*x, w*y) before and after, and the knot vectors.
    std::vector<Vector3> oldPoints;
    std::vector<Vector3> newPoints;
    std::vector<double> oldKnots;
    std::vector<double> newKnots;
    // The new points that are not old ones: newPoints[firstNew + j] lies on the leg from
    // oldPoints[firstNew + j - 1] to oldPoints[firstNew + j] at ratios[j].
    int firstNew = 0;
    std::vector<double> ratios;
};

// t must lie in the curve's range and occur fewer than `order` times among its knots.
Result<KnotInsertion> InsertKnot(const Curve& curve, double t);
// The same `times` times (1 or more), as one step.
Result<Curve> InsertKnotTimes(const Curve& curve, double t, int times);
// Every midpoint of a non-empty span of the range inserted at once.
Result<Curve> RefineKnots(const Curve& curve);

struct KnotRemoval {
    Curve curve;
    int removed = 0;        // how often a knot went
    double distance = 0.0;  // the largest distance from the original curve, on a dense sample
};

// Removes the knot t (inside the range) as often as the curve stays within `tolerance`
// of the original; refused, with the distance one removal would cause, when not even
// once. A knot just inserted goes without changing the curve beyond rounding.
Result<KnotRemoval> RemoveKnot(const Curve& curve, double t, double tolerance);
// Every knot inside the range that can go within the tolerance, as often as it can.
Result<KnotRemoval> SimplifyKnots(const Curve& curve, double tolerance);

// The two NURBS curves over [tStart, t] and [t, tEnd] (t inside the range).
Result<std::vector<Curve>> SplitNurbs(const Curve& curve, double t);
// The same curve with the order one higher, exactly (its ends clamped).
Result<Curve> ElevateNurbs(const Curve& curve);
// A curve of kinds 1 to 7 as one NURBS curve over its own parameter range: kind 3 with its
// knots and extended points, the others from their exact Bezier pieces joined with knots
// of full multiplicity, then every knot that can go within 1e-12 removed.
Result<Curve> ToNurbs(const Curve& curve);

}  // namespace lom
