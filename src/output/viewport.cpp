#include "output/viewport.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "geometry/sampling.h"

namespace lom {

namespace {

// Truncation toward zero into the int range. Coordinates far outside it arise from
// weights near zero; NaN (nothing sensible to draw) becomes 0.
int SaturatedTrunc(double v) {
    if (std::isnan(v)) return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<int>::max());
    constexpr double kMin = static_cast<double>(std::numeric_limits<int>::min());
    if (v >= kMax) return std::numeric_limits<int>::max();
    if (v <= kMin) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The number of outline samples a marker's fill uses, by shape kind.
std::size_t FillPointCount(int kind, std::size_t available) {
    std::size_t k = available;
    switch (kind) {
        case Circle:
            k = 31;
            break;
        case Square:
            k = 5;
            break;
        case Triangle:
        case 4:
            k = 4;
            break;
        default:
            break;
    }
    return k < available ? k : available;
}

}  // namespace

void PrepareSurface(Surface& surface) {
    surface.SetMappingMode(kMappingHimetric);
    const DeviceSize size = surface.LogicalToDeviceSize(kOriginLogicalX, kOriginLogicalY);
    surface.SetViewportOrigin(std::abs(size.width), std::abs(size.height));
}

Vector2 Viewport::ToWorld(int x, int y) const {
    return {x * deviceToWorld, y * deviceToWorld};
}

LogicalPoint Viewport::ToDevice(Vector2 p) const {
    return {SaturatedTrunc(p.x * worldToDevice), SaturatedTrunc(p.y * worldToDevice)};
}

void Viewport::SelectPen(Surface& s, RgbColor color, double lineWidth) {
    // A negative width (only from a damaged file) draws as the thinnest line.
    const int width = SaturatedTrunc(lineWidth * worldToDevice);
    s.SelectPen(color, width > 0 ? width : 0);
    penSelected_ = true;
}

void Viewport::ReleasePen(Surface& s) {
    if (!penSelected_) return;
    s.ReleasePen();
    penSelected_ = false;
}

void Viewport::MoveTo(Surface& s, Vector2 p) const {
    s.MoveTo(ToDevice(p));
}

void Viewport::LineTo(Surface& s, Vector2 p) const {
    s.LineTo(ToDevice(p));
}

void Viewport::DrawPointList(Surface& s, const PointList2& list) {
    DrawPolyline(s, list.points, list.color, list.lineWidth);
}

void Viewport::DrawCurve(Surface& s, const ParametricCurve& curve) {
    SelectPen(s, curve.color, curve.lineWidth);
    bool first = true;
    ForEachSample(curve, [&](Vector2 p) {
        if (first) {
            MoveTo(s, p);
            first = false;
        } else {
            LineTo(s, p);
        }
    });
    ReleasePen(s);
}

void Viewport::DrawMarker(Surface& s, const Marker& marker, int drawOutline, int drawFill) {
    if (drawFill == 1 && marker.filled == 1 && marker.sampleCount > 0) {
        const int n = marker.sampleCount;
        const double h = n >= 2 ? (marker.tEnd - marker.tStart) / (n - 1) : 0.0;
        fillPoints_.clear();
        // Each parameter from its index, not accumulated: the outline's last sample may
        // differ, the fill's never does.
        for (int i = 0; i < n; ++i)
            fillPoints_.push_back(ToDevice(marker.PointAt(i * h + marker.tStart)));
        s.FillPolygon(fillPoints_, marker.fillColor);
    }
    if (drawOutline == 1) DrawCurve(s, marker);
}

void Viewport::DrawPolyline(Surface& s, const std::vector<Vector2>& points, RgbColor color,
                            double width) {
    if (points.empty()) return;
    SelectPen(s, color, width);
    MoveTo(s, points.front());
    for (std::size_t i = 1; i < points.size(); ++i) LineTo(s, points[i]);
    ReleasePen(s);
}

void Viewport::DrawShape(Surface& s, const ShapeItem& shape, bool outlinePass, bool fillPass) {
    if (fillPass && shape.filled == 1) {
        const std::size_t k = FillPointCount(shape.kind, shape.points.size());
        if (k > 0) {
            fillPoints_.clear();
            for (std::size_t i = 0; i < k; ++i) fillPoints_.push_back(ToDevice(shape.points[i]));
            s.FillPolygon(fillPoints_, shape.fillColor);
        }
    }
    if (outlinePass) DrawPolyline(s, shape.points, shape.outlineColor, shape.width);
}

void Viewport::RenderDisplayList(Surface& s, const DisplayList& list) {
    list.ForEachPolyline(
        [&](const PolylineItem& item) { DrawPolyline(s, item.points, item.color, item.width); });
    list.ForEachShape([&](const ShapeItem& item) { DrawShape(s, item, false, true); });
    list.ForEachShape([&](const ShapeItem& item) { DrawShape(s, item, true, false); });
}

}  // namespace lom
