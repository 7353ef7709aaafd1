/*
 * Turns curves into what a paint or export draws and measures how much room they take. AddDrawing
 * queues each curve, then the polygon and markers that ControlPolygonFor derives from its control
 * points; DrawingBounds reads samples and control points directly, without a display list.
 */
#include "output/drawingpicture.h"

#include <algorithm>

namespace lom {

ControlPolygon ControlPolygonFor(const PointList3& points, int count, CurveKind kind,
                                 CurveShape shape) {
    // With 4 points held, a count of 9 gives 4 and a lastIndex of -1 gives 0.
    const int n = std::clamp(count, 0, points.count);
    const bool closed = (kind == CurveKind::BSpline || kind == CurveKind::Roeschel) &&
                        shape == CurveShape::Closed && n > 0;
    // The marker count stays n, so a closed B-spline of 5 points has 6 positions but 5 markers,
    // none doubled at the seam.
    ControlPolygon polygon{
        PointList2(closed ? n + 1 : n, points.color, points.lineWidth),
        kind == CurveKind::Bezier || kind == CurveKind::BSpline || kind == CurveKind::Nurbs, n};
    for (int i = 0; i < n; ++i) polygon.points.At(i) = points.At(i).FromHomogeneous();
    if (closed) polygon.points.At(n) = polygon.points.At(0);
    return polygon;
}

ControlPolygon ControlPolygonFor(const Curve& curve) {
    // lastIndex is what the curve says it has; never read beyond what the list holds.
    return ControlPolygonFor(curve.controlPoints, curve.lastIndex + 1, curve.kind, curve.shape);
}

PointList2 ControlPolygonOf(const Curve& curve) {
    return ControlPolygonFor(curve).points;
}

void AddDrawing(DisplayList& list, const std::vector<Curve>& curves, CurveSamples samples,
                double markerSize) {
    for (const Curve& curve : curves) {
        // Polylines are replayed newest first, so a curve's control polygon is visited before the
        // curve itself.
        list.AddCurve(curve, samples);
        if (!curve.showPolygon) continue;
        const ControlPolygon polygon = ControlPolygonFor(curve);
        if (polygon.markers == 0) continue;
        if (polygon.line) list.AddPolyline(polygon.points);
        for (int j = 0; j < polygon.markers; ++j)
            list.AddShape(
                Marker(polygon.points.At(j), Circle, 1, curve.color, RgbColor(White), markerSize));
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
        // An empty list gives -1, which skips the loop. Control points count even where
        // showPolygon is off.
        const int last = std::min(curve.lastIndex, curve.controlPoints.count - 1);
        for (int i = 0; i <= last; ++i) box.Add(curve.controlPoints.At(i).FromHomogeneous());
    }
    return box;
}

}  // namespace lom
