// The curve data table of a B-spline of 100 to 100000 control points against what a drag
// step costs the same curve anyway: rebuilding it from its points and sampling it. The
// panel builds the table on every change it follows, a drag step included, so its median
// should stay of the order of the drag step's.
#include <benchmark/benchmark.h>

#include <cmath>

#include "view/curvetable.h"

namespace lom {
namespace {

Curve Spline(int count) {
    PointList3 points(count, RgbColor(), 0.025);
    for (int i = 0; i < count; ++i)
        points.At(i) = Vector2(0.001 * i, std::sin(0.37 * i) + 1.0 / (i + 3)).ToHomogeneous();
    CurveSettings settings;
    settings.kind = CurveKind::BSpline;
    return Curve(points, settings);
}

void BM_Table(benchmark::State& state) {
    const Curve c = Spline(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CurveTable table = MakeCurveTable(c);
        benchmark::DoNotOptimize(table.rows.data());
    }
}

void BM_DragStep(benchmark::State& state) {
    const Curve c = Spline(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PointList3 points = c.controlPoints;
        points.At(0) = Vector2(-1, -1).ToHomogeneous();
        Curve moved = c;
        moved.Compute(points, c.Settings());
        benchmark::DoNotOptimize(moved.Samples()->points.data());
    }
}

BENCHMARK(BM_Table)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStep)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lom
