// How a curve point comes about: the intermediate points of the kind's scheme at t, and
// the blending function of every control point.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "curves/curve.h"

namespace lom {

struct ConstructionPoint {
    Vector2 point;
    double weight = 1.0;  // the homogeneous weight (1 for the polynomial kinds 5 to 7)
};

// A local polynomial of kinds 4 to 7 with its data and its value at t.
struct LocalPiece {
    // Kinds 4 and 7: the window; kind 6: the group; kind 5: 0.
    int index = 0;
    // Kind 4: the window's points as evaluated (runs of points sharing a parameter value
    // count once); kinds 5 to 7: the items, per group its point, then its derivatives.
    std::vector<ConstructionPoint> data;
    std::vector<int> dataIndices;          // kind 4: the extended points of `data`
    std::vector<double> nodes;             // parameter value of each point (kind 4) or group
    std::vector<std::int32_t> groupSizes;  // kinds 5 to 7
    // Kinds 5 and 6: the group's Taylor polynomials of degree 0, 1, ... at t.
    std::vector<Vector2> values;
    ConstructionPoint value;      // the piece at t
    std::optional<double> blend;  // kinds 4 and 7: the window's B-spline at t
};

struct Construction {
    Vector2 point;  // the curve at t
    // Kinds 3, 4 and 7: the knot span holding t (its knot index).
    std::optional<int> span;
    // The scheme's levels, the last of them the curve point: kind 1 the Neville triangle
    // (level j: the interpolants of j + 1 consecutive nodes), kind 2 de Casteljau, kind 3
    // de Boor on the span's k points, kinds 4 and 7 the de Boor blending of the k windows.
    std::vector<std::vector<ConstructionPoint>> levels;
    // What the points of level 0 are: control points (kinds 1, 2; kind 1 leaves out the
    // later points of a run sharing a parameter value), extended points (kind 3), windows
    // (kinds 4, 7).
    std::vector<int> levelSources;
    // Kinds 4 to 7: the local polynomials at work at t.
    std::vector<LocalPiece> pieces;
};

Construction ConstructionAt(const Curve& curve, double t);

// The blending function of every control point at t: the curve point is the sum of the
// control points (as the editor shows them) times these values. A point that a closed
// shape repeats sums its parts; the rational kinds give w_i B_i / sum_j w_j B_j. Empty for
// a curve without control points or of an unknown kind.
std::vector<double> BasisAt(const Curve& curve, double t);

// The blending function of control point `index` at `samples` parameters evenly spread
// over [tStart, tEnd], as (t, value) pairs.
std::vector<Vector2> BasisFunction(const Curve& curve, int index, int samples);

}  // namespace lom
