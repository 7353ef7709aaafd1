// Exact conversions into rational Bezier curves: splitting, degree elevation, and any curve
// as one Bezier curve per polynomial piece. A Bezier curve runs over [0, 1]; a piece made
// from [a, b] of another curve takes s in [0, 1] to the parameter a + s (b - a) there.
// Failures come back as a message and leave the input as it is.
#pragma once

#include <string>
#include <vector>

#include "curves/curve.h"

namespace lom {

struct CurveResult {
    bool ok = false;
    std::string error;
    Curve curve;
};

struct SplitResult {
    bool ok = false;
    std::string error;
    Curve first;   // the curve over [0, t]
    Curve second;  // the curve over [t, 1]
};

struct BezierPiece {
    Curve curve;
    double tStart = 0.0;  // the part [tStart, tEnd] of the original's parameter range
    double tEnd = 1.0;
};

struct PiecesResult {
    bool ok = false;
    std::string error;
    std::vector<BezierPiece> pieces;
};

// de Casteljau on the homogeneous points at 0 < t < 1.
SplitResult SplitBezier(const Curve& curve, double t);

// The same curve with one control point more.
CurveResult ElevateBezier(const Curve& curve);

// Kind 1, 5, 6: one piece over the range; kind 2: itself; kind 3: one per knot span
// (closed shapes included); kinds 4 and 7: one of degree 2k - 1 per span. The pieces
// cover [tStart, tEnd] in order and keep the curve's colour, width and polygon setting;
// its sample count is shared out by the parameter widths (at least 2 a piece), and so it is
// between the halves of a split.
PiecesResult ToBezierPieces(const Curve& curve);

}  // namespace lom
