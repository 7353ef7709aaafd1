// The drawing-surface seam: the few operations every screen, printer, preview and test
// surface offers. Logical coordinates are hundredths of a millimetre, y upward; device
// coordinates are pixels or printer dots, y downward.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "geometry/rgbcolor.h"

namespace lom {

struct LogicalPoint {
    int x = 0;
    int y = 0;
};

inline bool operator==(LogicalPoint a, LogicalPoint b) {
    return a.x == b.x && a.y == b.y;
}

struct DeviceSize {
    int width = 0;
    int height = 0;
};

// The only mapping mode in use: 0.01 mm per logical unit, y upward.
inline constexpr int kMappingHimetric = 3;

class Surface {
  public:
    virtual ~Surface() = default;

    virtual void SetMappingMode(int mode) = 0;
    // A logical extent converted to device units with the surface's own resolution.
    virtual DeviceSize LogicalToDeviceSize(int width, int height) const = 0;
    // The device position of logical (0, 0).
    virtual void SetViewportOrigin(int deviceX, int deviceY) = 0;
    virtual LogicalPoint DeviceToLogical(int deviceX, int deviceY) const = 0;

    virtual void MoveTo(LogicalPoint p) = 0;
    virtual void LineTo(LogicalPoint p) = 0;
    // MoveTo the first point, LineTo each of the others; surfaces may take them at once.
    virtual void Polyline(std::span<const LogicalPoint> points) {
        if (points.empty()) return;
        MoveTo(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) LineTo(points[i]);
    }
    // Runs of consecutive points of one polyline, [first, first + count) each, drawn as that
    // one line: where runs overlap, a smoothed pen covers the overlap once, as it covers the
    // whole line. The current position ends at the line's last point.
    struct PointRun {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    virtual void PolylineRuns(std::span<const LogicalPoint> line, std::span<const PointRun> runs) {
        for (const PointRun& run : runs) Polyline(line.subspan(run.first, run.count));
        if (!line.empty()) MoveTo(line.back());
    }
    // A solid pen of integer logical width (0 = the thinnest line the device draws).
    virtual void SelectPen(RgbColor color, int width) = 0;
    virtual void ReleasePen() = 0;
    // A solid fill of a polygon with the alternate (odd-even) rule, without outline.
    virtual void FillPolygon(const std::vector<LogicalPoint>& points, RgbColor color) = 0;
    // A short upright text centred on `centre`, its font `height` logical units high.
    // Surfaces that cannot show text leave it out.
    virtual void DrawLabel(LogicalPoint centre, int height, std::string_view text, RgbColor color) {
        (void)centre;
        (void)height;
        (void)text;
        (void)color;
    }
};

}  // namespace lom
