// The picture of a whole drawing as every paint, print page and export shows it: each
// curve, its control polygon (Bezier and B-spline curves) and its control-point markers.
#pragma once

#include <span>
#include <vector>

#include "curves/curve.h"
#include "geometry/marker.h"
#include "output/displaylist.h"

namespace lom {

// The one control-polygon rule of every surface: the first `count` points of a list (never
// more than it holds), repeated point 0 at the end for a closed B-spline or Roeschel curve;
// Bezier and B-spline curves draw the line, every kind a marker at each point.
struct ControlPolygon {
    PointList2 points;
    bool line = false;
    int markers = 0;
};
ControlPolygon ControlPolygonFor(const PointList3& points, int count, CurveKind kind,
                                 CurveShape shape);
// The polygon of a curve's valid control points (up to lastIndex), in the style of its
// control-point list; ControlPolygonOf gives its positions only.
ControlPolygon ControlPolygonFor(const Curve& curve);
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
