// The point of a curve nearest a given point: where the editor picks a curve, where the
// split follows the mouse and where the curvature readout looks.
#pragma once

#include <optional>

#include "curves/curve.h"

namespace lom {

struct NearestPoint {
    double t = 0.0;
    Vector2 point;
    double distance = 0.0;
};

// The point of the curve nearest p: the nearest of its drawn polyline's segments, then
// Newton steps on the parameter within that segment's parameters. Empty for a curve
// without samples.
std::optional<NearestPoint> NearestCurvePoint(const Curve& curve, Vector2 p);

}  // namespace lom
