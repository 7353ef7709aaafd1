#include "output/drawingpicture.h"

#include <algorithm>

namespace lom {

namespace {
bool RepeatsFirstPoint(const Curve& c) {
    return (c.kind == CurveKind::BSpline || c.kind == CurveKind::Roeschel) &&
           c.shape == CurveShape::Closed;
}
}  // namespace

PointList2 ControlPolygonOf(const Curve& curve) {
    const PointList3& cp = curve.controlPoints;
    // lastIndex is what the curve says it has; never read beyond what the list holds.
    int n = curve.lastIndex + 1;
    if (n > cp.count) n = cp.count;
    if (n < 0) n = 0;
    const bool closed = RepeatsFirstPoint(curve) && n > 0;
    PointList2 r(closed ? n + 1 : n, cp.color, cp.lineWidth);
    for (int i = 0; i < n; ++i) r.At(i) = cp.At(i).FromHomogeneous();
    if (closed) r.At(n) = r.At(0);
    return r;
}

void AddDrawing(DisplayList& list, const std::vector<Curve>& curves, CurveSamples samples,
                double markerSize) {
    for (const Curve& curve : curves) {
        list.AddCurve(curve, samples);
        if (!curve.showPolygon) continue;
        const PointList2 polygon = ControlPolygonOf(curve);
        if (polygon.count == 0) continue;
        if (curve.kind == CurveKind::Bezier || curve.kind == CurveKind::BSpline)
            list.AddPolyline(polygon);
        const int markers = RepeatsFirstPoint(curve) ? polygon.count - 1 : polygon.count;
        for (int j = 0; j < markers; ++j)
            list.AddShape(
                Marker(polygon.At(j), Circle, 1, curve.color, RgbColor(White), markerSize));
    }
}

BoundingBox DrawingBounds(std::span<const Curve> curves, bool withControlPoints) {
    BoundingBox box;
    for (const Curve& curve : curves) {
        const BoundingBox drawn = curve.Samples()->bounds;
        if (!drawn.Empty()) {
            box.Add({drawn.xMin, drawn.yMin});
            box.Add({drawn.xMax, drawn.yMax});
        }
        if (!withControlPoints) continue;
        const int last = std::min(curve.lastIndex, curve.controlPoints.count - 1);
        for (int i = 0; i <= last; ++i) box.Add(curve.controlPoints.At(i).FromHomogeneous());
    }
    return box;
}

}  // namespace lom
