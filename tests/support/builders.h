// Curves and drawings for tests, built the way a drawing file or the editor builds them.
#pragma once

#include <initializer_list>
#include <vector>

#include "curves/curve.h"

namespace lom::test {

// A point list in the given colour (the group items of kinds 5 to 7).
inline PointList2 PointsOf(std::initializer_list<Vector2> points, RgbColor color) {
    PointList2 list(static_cast<int>(points.size()), color, 0.025);
    int i = 0;
    for (Vector2 p : points) list.At(i++) = p;
    return list;
}

// A curve of kinds 1 to 4 through the homogeneous points [w, w x, w y], its control points
// in the curve's colour.
inline Curve CurveOf(const std::vector<Vector3>& points, const CurveSettings& settings) {
    PointList3 list(static_cast<int>(points.size()), settings.color, 0.025);
    for (std::size_t i = 0; i < points.size(); ++i) list.At(static_cast<int>(i)) = points[i];
    return Curve(list, settings);
}

// A black Bezier curve of 401 samples with the control points `points` (weights 1).
inline Curve BezierThrough(const std::vector<Vector2>& points) {
    std::vector<Vector3> h;
    for (Vector2 p : points) h.push_back(p.ToHomogeneous());
    return CurveOf(h, CurveSettings{CurveKind::Bezier, 401});
}

// The three kinds that only files bring in: a Taylor, a Hermite and a Hermite Roeschel
// curve, each in a colour of its own.
inline std::vector<Curve> GroupKindDrawing() {
    std::vector<Curve> drawing;
    // Point, first and second derivative at t0 = 0.
    drawing.emplace_back(0.0, PointsOf({{-6, 3}, {2, 1}, {0, -2}}, RgbColor(Red)),
                         CurveSettings{.kind = CurveKind::Taylor, .color = RgbColor(Red)});
    DoubleArray nodes(2);
    nodes.At(0) = 0.0;
    nodes.At(1) = 1.0;
    IntArray pairs(2);
    pairs.At(0) = 2;
    pairs.At(1) = 2;
    drawing.emplace_back(PointsOf({{0, 0}, {2, 1}, {3, -1}, {-1, 4}}, RgbColor(Green)), nodes,
                         pairs,
                         CurveSettings{.kind = CurveKind::Hermite, .color = RgbColor(Green)});
    IntArray singles(5);
    for (int i = 0; i < 5; ++i) singles.At(i) = 1;
    drawing.emplace_back(PointsOf({{3, -4}, {4, -2}, {5, -4}, {6, -2}, {7, -4}}, RgbColor(Blue)),
                         singles,
                         CurveSettings{.kind = CurveKind::HermiteRoeschel,
                                       .order = 3,
                                       .shape = CurveShape::BeginToEnd,
                                       .color = RgbColor(Blue)});
    return drawing;
}

}  // namespace lom::test
