// A sampled curve holds more points than a picture of it needs: along its gentle stretches
// a few of them, joined straight, pass within a hair of all the others.
#pragma once

#include <span>
#include <vector>

#include "output/surface.h"

namespace lom {

// Appends to `out` the points of `line` that keep every point of it within `tolerance`
// (logical units) of the polyline through them: its ends, and the last point of each
// straight stretch. A line of two points or fewer, or a tolerance that is not positive,
// comes out whole.
void ThinPolyline(std::span<const LogicalPoint> line, double tolerance,
                  std::vector<LogicalPoint>& out);

}  // namespace lom
