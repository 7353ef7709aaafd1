// The picture of a whole drawing as every paint, print page and export shows it: each
// curve, its control polygon (Bezier and B-spline curves) and its control-point markers.
#pragma once

#include <span>
#include <vector>

#include "curves/curve.h"
#include "geometry/marker.h"
#include "output/displaylist.h"

namespace lom {

// The positions at which a curve's control points are drawn, in the style of its
// control-point list; a closed B-spline or Roeschel curve repeats point 0 at the end.
PointList2 ControlPolygonOf(const Curve& curve);

// Adds every curve of `curves`, first to last, to `list`, with control-point markers of
// the given size (the screen keeps their size on the screen at any zoom). Streamed curves
// must outlive the list.
void AddDrawing(DisplayList& list, const std::vector<Curve>& curves,
                CurveSamples samples = CurveSamples::Shared, double markerSize = Marker::kSize);

// The box around the drawn curves (their samples) and, when asked, their control points:
// what the window fits, and the drawing the basis picture is placed beside.
BoundingBox DrawingBounds(std::span<const Curve> curves, bool withControlPoints);

}  // namespace lom
