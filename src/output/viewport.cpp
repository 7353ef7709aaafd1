/*
 * Maps world centimetres to whole logical units and draws lines, markers, fills and labels with
 * them on a Surface, which PrepareSurface must have set up first. Line drawing selects a pen,
 * passes the mapped points and releases the pen again. RenderDisplayList wraps the viewport in a
 * sink, so that Replay calls back into these same primitives. Polylines and fills share the
 * scratch vector points_, so one Viewport must not draw from two threads at once.
 */
#include "output/viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "geometry/sampling.h"
#include "output/replay.h"

namespace lom {

namespace {

// Truncation toward zero into the int range. Coordinates far outside it arise from
// weights near zero; NaN (nothing sensible to draw) becomes 0.
int SaturatedTrunc(double v) {
    constexpr double kMax = static_cast<double>(std::numeric_limits<int>::max());
    constexpr double kMin = static_cast<double>(std::numeric_limits<int>::min());
    // Branch-free, so that a polyline maps several points at once: not a number is 0, and
    // the clamped value truncates into the range.
    v = v == v ? v : 0.0;
    // NaN has to be gone by now: it would pass through both max and min, and converting it to int
    // is undefined. Both limits are exact in a double, so 1e10 gives 2147483647.
    return static_cast<int>(std::min(std::max(v, kMin), kMax));
}

}  // namespace

void PrepareSurface(Surface& surface) {
    surface.SetMappingMode(kMappingHimetric);
    const DeviceSize size = surface.LogicalToDeviceSize(kOriginLogicalX, kOriginLogicalY);
    // With y upward a surface may report a negative height, but the origin lies right of and below
    // the corner. At 10 dots per millimetre it is (1450, 990).
    surface.SetViewportOrigin(std::abs(size.width), std::abs(size.height));
}

Vector2 Viewport::ToWorld(int x, int y) const {
    return {x * deviceToWorld, y * deviceToWorld};
}

// 2.3456 cm becomes 2345, which ToWorld turns into 2.345: the way back is not exact.
LogicalPoint Viewport::ToDevice(Vector2 p) const {
    return {SaturatedTrunc(p.x * worldToDevice), SaturatedTrunc(p.y * worldToDevice)};
}

void Viewport::SelectPen(Surface& s, RgbColor color, double lineWidth) {
    // A negative width (only from a damaged file) draws as the thinnest line.
    const int width = SaturatedTrunc(lineWidth * worldToDevice);
    // Widths under one unit also end here as 0: 0.0005 cm is 0.5 units, truncated to 0.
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
    // The start and end points are visited whatever the sample count, so the MoveTo is followed by
    // at least one LineTo.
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

void Viewport::DrawCurve(Surface& s, const Curve& curve) {
    // Held in a local so that the samples stay alive while they are drawn.
    const std::shared_ptr<const SampledPolyline> samples = curve.Samples();
    DrawPolyline(s, samples->points, curve.color, curve.lineWidth);
}

void Viewport::DrawMarker(Surface& s, const Marker& marker, int drawOutline, int drawFill) {
    if (drawFill == 1 && marker.filled == 1 && marker.sampleCount > 0) {
        const int n = marker.sampleCount;
        // A single sample would divide by zero, so its step is 0. With 4 samples over 0..6 the
        // step is 2 and the parameters are 0, 2, 4 and 6.
        const double h = n >= 2 ? (marker.tEnd - marker.tStart) / (n - 1) : 0.0;
        points_.clear();
        // Each parameter from its index, not accumulated: the outline's last sample may
        // differ, the fill's never does.
        for (int i = 0; i < n; ++i)
            points_.push_back(ToDevice(marker.PointAt(i * h + marker.tStart)));
        s.FillPolygon(points_, marker.fillColor);
    }
    // After the fill, so that the outline lies on top of it.
    if (drawOutline == 1) DrawCurve(s, marker);
}

void Viewport::DrawPolyline(Surface& s, std::span<const Vector2> points, RgbColor color,
                            double width) {
    if (points.empty()) return;
    SelectPen(s, color, width);
    // Old contents may remain after the resize; the loop overwrites every element.
    points_.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) points_[i] = ToDevice(points[i]);
    s.Polyline(points_);
    ReleasePen(s);
}

void Viewport::FillPolygon(Surface& s, std::span<const Vector2> points, RgbColor color) {
    if (points.empty()) return;
    points_.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) points_[i] = ToDevice(points[i]);
    s.FillPolygon(points_, color);
}

void Viewport::DrawLabel(Surface& s, const LabelItem& label) const {
    if (label.text.empty() || !(label.size > 0.0)) return;
    // A size below one logical unit truncates to 0 and is not drawn.
    const int height = SaturatedTrunc(label.size * worldToDevice);
    if (height <= 0) return;
    s.DrawLabel(ToDevice(label.at), height, label.text, label.color);
}

namespace {

class SurfaceSink : public DrawingSink {
  public:
    SurfaceSink(Viewport& viewport, Surface& surface) : viewport_(viewport), surface_(surface) {}
    void Polyline(std::span<const Vector2> points, RgbColor color, double width) override {
        viewport_.DrawPolyline(surface_, points, color, width);
    }
    void Fill(std::span<const Vector2> points, RgbColor color) override {
        viewport_.FillPolygon(surface_, points, color);
    }
    void Label(const LabelItem& label) override { viewport_.DrawLabel(surface_, label); }

  private:
    Viewport& viewport_;
    Surface& surface_;
};

}  // namespace

void Viewport::RenderDisplayList(Surface& s, const DisplayList& list) {
    SurfaceSink sink(*this, s);
    Replay(list, sink);
}

bool Viewport::RenderDisplayList(Surface& s, const DisplayList& list,
                                 const std::function<bool(double)>& progress) {
    SurfaceSink sink(*this, s);
    // When stopped, what was already drawn stays on the surface.
    return Replay(list, sink, progress);
}

}  // namespace lom
