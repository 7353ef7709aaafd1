// A surface that records every call, for tests of everything that draws.
#pragma once

#include <string>
#include <vector>

#include "output/surface.h"

namespace lom::test {

// Takes the place of a real surface under drawing code and appends each drawing or setup call to
// one list as a SurfaceCall, in the order made. The kind decides which of the other fields mean
// something; the rest keep empty values. The two conversions record nothing, and DeviceToLogical
// depends on the viewport origin set last, so that call has to come first.
struct SurfaceCall {
    enum Kind { MappingMode, ViewportOrigin, MoveTo, LineTo, SelectPen, ReleasePen, Fill, Label };
    Kind kind;
    LogicalPoint point;                 // MoveTo, LineTo, ViewportOrigin; Label: its centre
    RgbColor color;                     // SelectPen, Fill, Label
    int value = 0;                      // MappingMode: mode; SelectPen: width; Label: height
    std::vector<LogicalPoint> polygon;  // Fill
    std::string text;                   // Label
};

class RecordingSurface : public Surface {
  public:
    // dotsPerMm: device resolution used for size and point conversion (y downward).
    explicit RecordingSurface(double dotsPerMm = 4.0) : dotsPerMm_(dotsPerMm) {}

    void SetMappingMode(int mode) override {
        Add({SurfaceCall::MappingMode, {}, {}, mode, {}, {}});
    }
    // The sign is kept and fractions are cut toward zero: at 4 dots per mm, (14500, -9900) gives
    // 580 by -396. The mapping mode plays no part.
    DeviceSize LogicalToDeviceSize(int width, int height) const override {
        return {static_cast<int>(width * dotsPerMm_ / 100.0),
                static_cast<int>(height * dotsPerMm_ / 100.0)};
    }
    void SetViewportOrigin(int x, int y) override {
        origin_ = {x, y};
        Add({SurfaceCall::ViewportOrigin, {x, y}, {}, 0, {}, {}});
    }
    // The y difference is reversed because device y runs downward: with origin (580, 396) at 4
    // dots per mm, device (620, 356) gives (1000, 1000).
    LogicalPoint DeviceToLogical(int x, int y) const override {
        return {static_cast<int>((x - origin_.x) * 100.0 / dotsPerMm_),
                static_cast<int>((origin_.y - y) * 100.0 / dotsPerMm_)};
    }
    void MoveTo(LogicalPoint p) override { Add({SurfaceCall::MoveTo, p, {}, 0, {}, {}}); }
    void LineTo(LogicalPoint p) override { Add({SurfaceCall::LineTo, p, {}, 0, {}, {}}); }
    void SelectPen(RgbColor c, int width) override {
        Add({SurfaceCall::SelectPen, {}, c, width, {}, {}});
    }
    void ReleasePen() override { Add({SurfaceCall::ReleasePen, {}, {}, 0, {}, {}}); }
    void FillPolygon(const std::vector<LogicalPoint>& points, RgbColor c) override {
        Add({SurfaceCall::Fill, {}, c, 0, points, {}});
    }
    void DrawLabel(LogicalPoint centre, int height, std::string_view text, RgbColor c) override {
        // The text is copied, so the record stays valid after the caller's characters are gone.
        Add({SurfaceCall::Label, centre, c, height, {}, std::string(text)});
    }

    const std::vector<SurfaceCall>& Calls() const { return calls_; }
    // Only the calls go; the origin stays, so conversions give the same results as before.
    void Clear() { calls_.clear(); }
    std::size_t Count(SurfaceCall::Kind kind) const {
        std::size_t n = 0;
        for (const auto& c : calls_) n += c.kind == kind ? 1 : 0;
        return n;
    }

  private:
    void Add(SurfaceCall c) { calls_.push_back(std::move(c)); }

    double dotsPerMm_;
    LogicalPoint origin_;
    std::vector<SurfaceCall> calls_;
};

}  // namespace lom::test
