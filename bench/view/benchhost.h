// A host and a surface for benchmarks of the view without a window: the surface counts
// what is drawn and keeps nothing, every dialog is declined.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "view/host.h"

namespace lom {

// Counts what is drawn and keeps nothing, so that the repaint measures the view and the
// renderer rather than a recording.
class CountingSurface : public Surface {
  public:
    void SetMappingMode(int) override {}
    DeviceSize LogicalToDeviceSize(int w, int h) const override { return {w / 25, h / 25}; }
    void SetViewportOrigin(int x, int y) override {
        originX_ = x;
        originY_ = y;
    }
    LogicalPoint DeviceToLogical(int x, int y) const override {
        return {(x - originX_) * 25, (originY_ - y) * 25};
    }
    void MoveTo(LogicalPoint p) override { sum += p.x; }
    void LineTo(LogicalPoint p) override { sum += p.y; }
    void SelectPen(RgbColor, int) override { ++sum; }
    void ReleasePen() override {}
    void FillPolygon(const std::vector<LogicalPoint>& points, RgbColor) override {
        sum += static_cast<long long>(points.size());
    }

    long long sum = 0;

  private:
    int originX_ = 0;
    int originY_ = 0;
};

class BenchHost : public Host {
  public:
    std::unique_ptr<Surface> AcquireSurface() override {
        return std::make_unique<CountingSurface>();
    }
    void Refresh() override {}
    void Invalidate() override {}
    void ShowMessage(const std::string&) override {}
    void ShowExclamation(const std::string&) override {}
    bool AskOkCancel(const std::string&) override { return false; }
    bool AskYesNo(const std::string&) override { return false; }
    SaveChoice AskSaveChanges(const std::string&) override { return SaveChoice::Cancel; }
    std::optional<SettingsDialogValues> RunSettingsDialog(const SettingsDialogValues&) override {
        return std::nullopt;
    }
    std::optional<double> RunWeightDialog(double) override { return std::nullopt; }
    std::optional<double> RunParameterDialog(double) override { return std::nullopt; }
    std::optional<std::string> RunSaveFileDialog(const FileDialogSpec&) override {
        return std::nullopt;
    }
    std::optional<std::string> RunOpenFileDialog(const FileDialogSpec&) override {
        return std::nullopt;
    }
    std::int64_t Milliseconds() override { return 0; }
};

}  // namespace lom
