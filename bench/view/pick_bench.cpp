// Picking on a drawing of 1000 curves against one full repaint of the same drawing.
// Compare the medians: a pick should cost a small fraction of a repaint.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "view/commands.h"
#include "view/lomview.h"

namespace lom {
namespace {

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

// 1000 curves of the four entered kinds, 3 to 6 points each, entered through the mouse
// as a user would (one device pixel is 0.025 cm here).
struct Drawing {
    Drawing() {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> x(20, 1140), y(20, 770), count(3, 6), kind(0, 3);
        for (int i = 0; i < 1000; ++i) {
            view.OnCommand(cmd::kNewInterpolation + kind(rng));
            for (int j = count(rng); j > 0; --j) view.OnLeftButtonDown(x(rng), y(rng));
            view.OnRightButtonDown(0, 0);
        }
    }
    BenchHost host;
    CLomView view{host};
};

Drawing& TheDrawing() {
    static Drawing d;
    return d;
}

void BM_PickNearestCurve(benchmark::State& state) {
    Drawing& d = TheDrawing();
    const Vector2 p(1.3, -2.7);
    for (auto _ : state) benchmark::DoNotOptimize(d.view.FindNearestCurve(p));
    state.counters["curves"] = static_cast<double>(d.view.Curves().size());
}
BENCHMARK(BM_PickNearestCurve)->Unit(benchmark::kMillisecond);

void BM_PickNearestControlPoint(benchmark::State& state) {
    Drawing& d = TheDrawing();
    const Vector2 p(1.3, -2.7);
    for (auto _ : state) benchmark::DoNotOptimize(d.view.FindNearestControlPoint(p));
}
BENCHMARK(BM_PickNearestControlPoint)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state) {
    Drawing& d = TheDrawing();
    CountingSurface surface;
    for (auto _ : state) {
        d.view.OnPrepareDC(surface);
        d.view.OnDraw(surface);
    }
    benchmark::DoNotOptimize(surface.sum);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lom
