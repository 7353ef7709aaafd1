// Picking on drawings of 1000 and 10000 curves against one full repaint of the 1000-curve
// drawing, and the drag path (a mouse move and the overlay it draws) against the same
// repaint. Compare the medians: a pick should cost a small fraction of a repaint, and a
// drag step far less than the 33 ms of 30 updates a second.
#include <benchmark/benchmark.h>

#include <random>

#include "benchhost.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {
namespace {

// Curves of the four entered kinds, 3 to 6 points each, entered through the mouse as a
// user would (one device pixel is 0.025 cm here).
struct Drawing {
    explicit Drawing(int curves) {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> x(20, 1140), y(20, 770), count(3, 6), kind(0, 3);
        for (int i = 0; i < curves; ++i) {
            view.OnCommand(cmd::kNewInterpolation + kind(rng));
            for (int j = count(rng); j > 0; --j) view.OnLeftButtonDown(x(rng), y(rng));
            view.OnRightButtonDown(0, 0);
        }
    }
    BenchHost host;
    CLomView view{host};
};

Drawing& TheDrawing() {
    static Drawing d(1000);
    return d;
}

Drawing& LargeDrawing() {
    static Drawing d(10000);
    return d;
}

void BM_PickNearestCurve(benchmark::State& state) {
    Drawing& d = TheDrawing();
    const Vector2 p(1.3, -2.7);
    for (auto _ : state) benchmark::DoNotOptimize(d.view.FindNearestCurve(p));
    state.counters["curves"] = static_cast<double>(d.view.Curves().size());
}
BENCHMARK(BM_PickNearestCurve)->Unit(benchmark::kMillisecond);

void BM_PickNearestCurve10000(benchmark::State& state) {
    Drawing& d = LargeDrawing();
    const Vector2 p(1.3, -2.7);
    for (auto _ : state) benchmark::DoNotOptimize(d.view.FindNearestCurve(p));
    state.counters["curves"] = static_cast<double>(d.view.Curves().size());
}
BENCHMARK(BM_PickNearestCurve10000)->Unit(benchmark::kMillisecond);

// One step of a curve drag on the 1000-curve drawing: the move and the overlay it shows.
void BM_DragStep(benchmark::State& state) {
    Drawing& d = TheDrawing();
    d.view.OnCommand(cmd::kDragCurve);
    const Vector2 at = d.view.Curves()[500].controlPoints.At(0).FromHomogeneous();
    const int x0 = static_cast<int>(at.x * 40.0 + 580.0),
              y0 = static_cast<int>(396.0 - at.y * 40.0);
    d.view.OnLeftButtonDown(x0, y0);
    CountingSurface surface;
    d.view.OnPrepareDC(surface);
    int step = 0;
    for (auto _ : state) {
        ++step;
        d.view.OnMouseMove(x0 + step % 50, y0 + step % 37);
        d.view.OnDrawOverlay(surface);
    }
    d.view.OnKey(ViewKey::Escape);
    benchmark::DoNotOptimize(surface.sum);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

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
