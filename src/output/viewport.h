// World/logical mapping (1 world unit = 1 cm = 1000 logical units) and the drawing
// primitives used by the view's immediate drawing and by the display-list renderer.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "curves/curve.h"
#include "geometry/marker.h"
#include "geometry/pointlist.h"
#include "output/displaylist.h"
#include "output/sheet.h"
#include "output/surface.h"

namespace lom {

class Viewport {
  public:
    Vector2 ToWorld(int x, int y) const;
    // Truncated toward zero and saturated to the int range; NaN maps to 0.
    LogicalPoint ToDevice(Vector2 p) const;

    void SelectPen(Surface& s, RgbColor color, double lineWidth);
    void ReleasePen(Surface& s);
    void MoveTo(Surface& s, Vector2 p) const;
    void LineTo(Surface& s, Vector2 p) const;

    void DrawPointList(Surface& s, const PointList2& list);
    // Samples the curve as it goes.
    void DrawCurve(Surface& s, const ParametricCurve& curve);
    // The curve's kept samples.
    void DrawCurve(Surface& s, const Curve& curve);
    void DrawMarker(Surface& s, const Marker& marker, int drawOutline, int drawFill);

    void DrawPolyline(Surface& s, std::span<const Vector2> points, RgbColor color, double width);
    void FillPolygon(Surface& s, std::span<const Vector2> points, RgbColor color);
    void DrawLabel(Surface& s, const LabelItem& label) const;
    // The list through the one replay order (output/replay.h).
    void RenderDisplayList(Surface& s, const DisplayList& list);
    // The same, told how far it got (see Replay); false when the progress stopped it.
    bool RenderDisplayList(Surface& s, const DisplayList& list,
                           const std::function<bool(double)>& progress);

    const double deviceToWorld = kCmPerLogical;
    const double worldToDevice = kLogicalPerCm;

  private:
    bool penSelected_ = false;
    std::vector<LogicalPoint> points_;  // reused by every polyline and fill
};

// The mapping every surface gets before anything is drawn on it (screen, paper, exports).
void PrepareSurface(Surface& surface);

}  // namespace lom
