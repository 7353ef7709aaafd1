// Opening, sampling and picking in drawings of 1000, 10000 and 100000 curves (the four
// entered kinds, 5 points, 101 samples each, each curve within 2 cm of a point of the
// sheet). One iteration opens the file in a new view, samples every curve, and picks twice:
// the first pick builds the pick grid, the second only asks it. The counters give each step's
// milliseconds per 1000 curves; they should stay about the same from one size to the next (linear
// cost).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "benchhost.h"
#include "io/drawingfile.h"
#include "randomcurves.h"
#include "view/lomview.h"

namespace lom {
namespace {

// The drawing file of `count` curves, written once per size into the temporary folder.
std::string DrawingPath(int count) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("lom-bench-" + std::to_string(count) + ".lom"))
            .string();
    // The points of a curve within 2 cm either way of a centre, as drawn curves are.
    const std::vector<Curve> curves = bench::RandomCurves(
        {.count = count, .samples = 101, .reach = 2.0, .seed = static_cast<unsigned>(count)});
    if (!WriteDrawingFile(path, curves).ok) std::abort();
    return path;
}

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_OpenSamplePick(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string path = DrawingPath(count);
    double open = 0, sample = 0, firstPick = 0, pick = 0;
    std::size_t points = 0;
    for (auto _ : state) {
        BenchHost host;
        CLomView view{host};
        const Clock::time_point t0 = Clock::now();
        if (!view.OpenDrawingPath(path)) std::abort();
        const Clock::time_point t1 = Clock::now();
        points = 0;
        for (const Curve& curve : view.Curves()) points += curve.Samples()->points.size();
        const Clock::time_point t2 = Clock::now();
        benchmark::DoNotOptimize(view.FindNearestCurve(Vector2(1.3, -2.7)));
        const Clock::time_point t3 = Clock::now();
        benchmark::DoNotOptimize(view.FindNearestCurve(Vector2(-4.1, 3.3)));
        const Clock::time_point t4 = Clock::now();
        open += Ms(t0, t1);
        sample += Ms(t1, t2);
        firstPick += Ms(t2, t3);
        pick += Ms(t3, t4);
    }
    std::filesystem::remove(path);
    const double per1000 = 1000.0 / count / static_cast<double>(state.iterations());
    state.counters["open_ms_per_1k"] = open * per1000;
    state.counters["sample_ms_per_1k"] = sample * per1000;
    state.counters["grid_ms_per_1k"] = firstPick * per1000;
    state.counters["pick_ms"] = pick / static_cast<double>(state.iterations());
    state.counters["samples"] = static_cast<double>(points);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OpenSamplePick)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace lom
