// Offset curves: C(t) + d N(t) at a distance d from a curve, approximated by cubic pieces to
// a tolerance, with the largest deviation measured.
//
// Method: the parameter range is cut at the curve's corners and cusps, at its knots where
// the curvature jumps, and where d times the curvature passes 1 (the offset's own cusps).
// Each part is covered by cubic Hermite pieces that take the true offset's points and
// derivatives (O' = C' (1 - d k)) at their ends; a piece whose largest distance from the
// true offset at the same parameter, found by a sample of 32 and golden-section searches to
// 1e-9 cm, exceeds the tolerance is replaced by as many equal ones as the error's
// fourth-power decay asks for. Where d exceeds the radius of curvature the offset runs
// backwards in a loop between two cusps: the loop is cut out at the self-intersection of
// the offset around it. The pieces of each smooth stretch make one cubic B-spline with
// double inner knots (C1), triple ones where the offset's speed jumps at a knot of the
// curve.
#pragma once

#include <vector>

#include "curves/curve.h"
#include "text/result.h"

namespace lom {

enum class OffsetSide { Left, Right, Both };

struct OffsetOptions {
    // Left is where the tangent turned anticlockwise (in the direction of increasing t)
    // points; a negative distance is the other side.
    double distance = 0.0;
    double tolerance = 0.001;
    OffsetSide side = OffsetSide::Left;
};

// One smooth stretch of an offset: a B-spline of order 4 over `knots` (clamped: the first
// and last knot four times), weights 1. A closed one ends where it starts.
struct OffsetSpline {
    int order = 4;
    std::vector<double> knots;
    std::vector<Vector2> points;
    bool closed = false;
    double distance = 0.0;  // the signed distance it is offset by
};

struct OffsetResult {
    std::vector<OffsetSpline> curves;  // the left side first
    double maxDeviation = 0.0;         // the largest distance from the true offset found
};

// Refused for a distance of 0 or not finite, a tolerance not above 1e-8 cm or not finite,
// a curve of unknown kind or without length.
Result<OffsetResult> OffsetCurve(const Curve& curve, const OffsetOptions& options);

// The point of an offset spline at parameter u (de Boor).
Vector2 OffsetSplinePoint(const OffsetSpline& s, double u);

// The spline as a NURBS curve (kind 8) with the pen, sampling and polygon setting of
// `style`.
Curve OffsetSplineCurve(const OffsetSpline& s, const Curve& style);

}  // namespace lom
