// The cubic spline through fit points, as a DXF SPLINE given only by its fit points asks
// for: chord-length parameters, the end tangents when given, else natural ends (no
// curvature there). The result is the clamped cubic B-spline with a knot at every fit point.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "geometry/vector.h"

namespace lom {

struct FitSpline {
    std::vector<double> knots;    // points + 4 values
    std::vector<Vector2> points;  // the control points
};

// Consecutive fit points at the same place count once. Empty when fewer than two places
// remain. A tangent gives the direction at its end (its length does not matter); a zero
// tangent counts as none.
std::optional<FitSpline> InterpolatingCubic(std::span<const Vector2> fit,
                                            std::optional<Vector2> startTangent,
                                            std::optional<Vector2> endTangent);

}  // namespace lom
