// The picture's surface calls kept for later: the view's draw hook runs once on the GUI
// thread into a recording, and any thread may play it onto a real surface as often as it
// likes (every resize or scroll, every band of a split render). Logical units only, so the
// recording stays good for every size and scroll position of the drawing area; only the
// resolution (and with it the zoom) is fixed. The player may put another origin in place of
// the recorded one: where the mapping has world (0, 0) at play time. Polylines are kept
// thinned to within an eighth of a pixel (see output/thinpolyline.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/canvas/screenmetrics.h"
#include "output/surface.h"

namespace lom {

// A rectangle in logical units (y upward), ends included.
struct LogicalBox {
    int xMin = 0;
    int xMax = -1;
    int yMin = 0;
    int yMax = -1;

    bool Meets(const LogicalBox& other) const {
        return xMin <= other.xMax && other.xMin <= xMax && yMin <= other.yMax && other.yMin <= yMax;
    }
};

// A viewport origin in device units of the surface (widget pixels).
struct DeviceOrigin {
    int x = 0;
    int y = 0;
};

class PictureRecording : public Surface {
  public:
    explicit PictureRecording(DotsPerMm resolution) : resolution_(resolution) {}
    // Empty again, at `resolution`, keeping the room a recording of about the same size
    // needs: a drawing recorded anew then neither waits for fresh memory nor for the old
    // to be given back. Room far beyond what the last recording used is given back.
    void Restart(DotsPerMm resolution);

    void SetMappingMode(int mode) override;
    DeviceSize LogicalToDeviceSize(int width, int height) const override;
    void SetViewportOrigin(int deviceX, int deviceY) override;
    LogicalPoint DeviceToLogical(int deviceX, int deviceY) const override;
    void MoveTo(LogicalPoint p) override;
    void LineTo(LogicalPoint p) override;
    void Polyline(std::span<const LogicalPoint> points) override;
    void SelectPen(RgbColor color, int width) override;
    void ReleasePen() override;
    void FillPolygon(const std::vector<LogicalPoint>& points, RgbColor color) override;

    // Replays every call onto `target`. With `area` (a band of a split render), fills and
    // polyline segments that lie wholly outside it, grown by the pen's width, are left out.
    // Stops early, returning false, once `stop` returns true (checked between calls).
    // With `origin`, every recorded viewport origin is played as that one.
    template <typename Stop>
    bool Play(Surface& target, const LogicalBox* area, Stop&& stop,
              std::optional<DeviceOrigin> origin = std::nullopt) const;

    DotsPerMm Resolution() const { return resolution_; }
    // The logical box a device rectangle covers, with the recorded origin or `origin`.
    LogicalBox DeviceBox(double left, double top, double right, double bottom,
                         std::optional<DeviceOrigin> origin = std::nullopt) const;
    std::size_t PointCount() const { return points_.size(); }

  private:
    enum class Kind : std::uint8_t { Mapping, Origin, Move, Line, Polyline, Pen, Release, Fill };
    struct Op {
        Kind kind = Kind::Move;
        int a = 0;  // mapping mode, origin x, pen width
        int b = 0;  // origin y
        RgbColor color{};
        std::size_t first = 0;  // into points_
        std::size_t count = 0;
        LogicalBox bounds;
    };

    Op& Add(Kind kind);
    void Bound(Op& op);
    void PlayOne(Surface& target, const Op& op, std::vector<LogicalPoint>& scratch,
                 const std::optional<DeviceOrigin>& origin) const;
    // The runs of whole segments that meet `area`, drawn as runs of the one line: the same
    // segments, so the same pixels, as the whole polyline gives within the area.
    void PlayNear(Surface& target, const Op& op, const LogicalBox& area,
                  std::vector<Surface::PointRun>& runs) const;

    DotsPerMm resolution_;
    int originX_ = 0;
    int originY_ = 0;
    std::vector<Op> ops_;
    std::vector<LogicalPoint> points_;
};

template <typename Stop>
bool PictureRecording::Play(Surface& target, const LogicalBox* area, Stop&& stop,
                            std::optional<DeviceOrigin> origin) const {
    std::vector<LogicalPoint> scratch;
    std::vector<Surface::PointRun> runs;
    int penWidth = 0;
    for (std::size_t i = 0; i < ops_.size(); ++i) {
        if ((i & 63) == 0 && stop()) return false;
        const Op& op = ops_[i];
        if (op.kind == Kind::Pen) penWidth = op.a;
        if (area && (op.kind == Kind::Polyline || op.kind == Kind::Fill)) {
            LogicalBox grown = *area;
            const int margin = penWidth < 0 ? -penWidth : penWidth;
            grown.xMin -= margin;
            grown.xMax += margin;
            grown.yMin -= margin;
            grown.yMax += margin;
            if (!op.bounds.Meets(grown)) {
                // Keep the current position where the polyline would have left it.
                if (op.kind == Kind::Polyline) target.MoveTo(points_[op.first + op.count - 1]);
                continue;
            }
            if (op.kind == Kind::Polyline) {
                PlayNear(target, op, grown, runs);
                continue;
            }
        }
        PlayOne(target, op, scratch, origin);
    }
    return true;
}

}  // namespace lom
