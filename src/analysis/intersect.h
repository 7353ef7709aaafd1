// Where curves meet: crossings, tangential touches and overlapping stretches of two curves
// or of one curve with itself, found on the curves' exact rational Bezier pieces; and the
// curves cut there (split at the intersections, trim a stretch away).
//
// Method: recursive subdivision of piece pairs. A pair is dropped when its control-point
// boxes or its fat lines (the chord with the band of the control points' distances) are
// apart. Once the tangent cones of the two control polygons are disjoint (as lines), the
// pair meets at most once, and Newton's method on A(s) - B(t) from the chords' crossing
// finds that point; a pair whose cones still overlap when both are tiny is a tangential
// contact, refined by Newton's method on parallel tangents and the foot-point condition.
// Overlaps are found before the subdivision: their ends are piece ends lying on the other
// curve.
#pragma once

#include <optional>
#include <vector>

#include "analysis/curvepieces.h"
#include "analysis/measure.h"
#include "curves/curve.h"
#include "text/result.h"

namespace lom {

struct Intersection {
    int curveA = 0;
    int curveB = 0;  // curveA <= curveB; equal for a self-intersection (tA < tB)
    double tA = 0.0;
    double tB = 0.0;
    Vector2 point;
    bool touching = false;  // the curves meet tangentially and stay on their sides
};

struct Overlap {
    int curveA = 0;
    int curveB = 0;
    double a0 = 0.0, a1 = 0.0;  // a0 < a1 on curve A
    double b0 = 0.0, b1 = 0.0;  // the parameters on curve B at A's a0 and a1
};

struct Intersections {
    std::vector<Intersection> points;  // by curve pair, then by tA
    std::vector<Overlap> overlaps;
};

// A curve prepared for intersecting: its pieces with positive weights (stretches whose
// weight changes sign, where the curve runs through infinity, are left out).
struct IntersectionCurve {
    std::vector<RationalPiece> pieces;
    Vector2 lo, hi;  // the box of the control points
    double tStart = 0.0;
    double tEnd = 1.0;
    bool closed = false;  // tStart and tEnd are one point, not an intersection
};

Result<IntersectionCurve> PrepareIntersection(const Curve& curve);

// Every meeting of the two (indices a and b, a < b, go into the results).
Intersections IntersectPair(const IntersectionCurve& a, const IntersectionCurve& b, int ia, int ib);
// A curve's self-intersections (overlaps of a curve with itself are not looked for).
Intersections IntersectSelf(const IntersectionCurve& c, int index);

// The meetings of two curves (as curves 0 and 1).
Result<Intersections> IntersectCurves(const Curve& a, const Curve& b);

// Of the drawing: with neither curve given every pair and every curve with itself; with
// `curve` its meetings with every other curve and itself; with both, that pair (one curve
// given twice: its self-intersections). Failures name the curve.
Result<Intersections> IntersectDrawing(const std::vector<Curve>& curves, std::optional<int> curve,
                                       std::optional<int> with);

// The parameters of curve `index` where it meets the others or itself (overlap ends
// included), sorted, each once.
std::vector<double> CutParameters(const Intersections& found, int index);

// Curve `index` cut at every point where it meets the other curves or itself: one NURBS
// curve per stretch (CutAtParameters).
Result<std::vector<Curve>> SplitAtIntersections(const std::vector<Curve>& curves, int index);

// Curve `index` without its stretch that holds parameter t, between the cuts of
// SplitAtIntersections (or a cut and an end): what remains, in order, one NURBS curve per
// stretch; on a closed curve the stretch across its start is one curve (from the last cut
// over the end to the first cut).
Result<std::vector<Curve>> Trim(const std::vector<Curve>& curves, int index, double t);

}  // namespace lom
