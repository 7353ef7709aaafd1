// World/logical mapping (1 world unit = 1 cm = 1000 logical units) and the drawing
// primitives used by the view's immediate drawing and by the display-list renderer.
#pragma once

#include <vector>

#include "geometry/marker.h"
#include "geometry/pointlist.h"
#include "output/displaylist.h"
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
    void DrawCurve(Surface& s, const ParametricCurve& curve);
    void DrawMarker(Surface& s, const Marker& marker, int drawOutline, int drawFill);

    void DrawPolyline(Surface& s, const std::vector<Vector2>& points, RgbColor color, double width);
    void DrawShape(Surface& s, const ShapeItem& shape, bool outlinePass, bool fillPass);
    void RenderDisplayList(Surface& s, const DisplayList& list);

    const double deviceToWorld = 0.001;
    const double worldToDevice = 1000.0;

  private:
    bool penSelected_ = false;
    std::vector<LogicalPoint> fillPoints_;  // reused by every filled marker
};

// Where world (0, 0) lies on every surface: 145 mm right of and 99 mm below its top-left
// corner, in hundredths of a millimetre.
inline constexpr int kOriginLogicalX = 14500;
inline constexpr int kOriginLogicalY = 9900;

// The mapping every surface gets before anything is drawn on it (screen, paper, exports).
void PrepareSurface(Surface& surface);

}  // namespace lom
