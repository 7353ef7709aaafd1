// The large drawings that made the analysis quadratic or unbounded, each with its time and
// the heap it takes at its peak (counted by this binary's allocation functions), and where
// there is one, the path it replaced as the peer in the same run:
//  - Joins/N: N identical lines (every end meets every other), 1,000 to 16,000 curves, and
//    Chain/N, N curves end to end: time and peak heap grow linearly (Complexity oN).
//  - ContinuityMarks/N: the editor's marks of the identical lines, labels placed.
//  - Interpolation500, Bezier1001: the jets at the drawn samples (401) and the arc length
//    of a 500-point interpolation curve and a 1001-point Bezier curve, and the jets alone;
//    the peers evaluate forms::HomogeneousJet at each sample, which builds the kind's
//    polynomial again.
//  - Bezier1001At100000: the same Bezier curve's jets at 100000 samples.
//  - HermiteEquallySpaced400: PointAt at 100000 samples of a Hermite curve of 400 single
//    points at equally spaced nodes; the peer runs the Neville scheme at 1000 of them.
//  - TaylorBasis500: the basis picture's values (200 samples) of a 500-term Taylor curve.
//  - DashedLongLine: the old polygon of a line 10^7 cm long, dashed on the sheet.
//  - CombsOf1000Curves: 100000 teeth asked for each of 1000 curves, within the overlay
//    budget.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "analysis/continuity.h"
#include "analysis/differential.h"
#include "analysis/forms.h"
#include "output/analysispicture.h"
#include "output/analysisplots.h"
#include "output/basispicture.h"

namespace {

std::atomic<std::size_t> heapNow{0};
std::atomic<std::size_t> heapPeak{0};
constexpr std::size_t kHeader = 16;

}  // namespace

// Not inlined: the compiler would pair the malloc inside with a caller's delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = heapNow += size;
    std::size_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + kHeader;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    char* block = static_cast<char*>(p) - kHeader;
    heapNow -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace lom {
namespace {

// The heap's peak above where it stood when the measure began, in MB.
struct PeakHeap {
    std::size_t start = heapNow.load();
    PeakHeap() { heapPeak = start; }
    double Megabytes() const { return static_cast<double>(heapPeak.load() - start) / 1e6; }
};

CurveSettings Settings(CurveKind kind, int samples = 401) {
    return CurveSettings{
        kind, samples, Parametrization::Uniform, 4, CurveShape::BeginToEnd, true, RgbColor(Black),
        0.05};
}

Curve Line(Vector2 a, Vector2 b) {
    PointList3 pts(2, RgbColor(Black), 0.05);
    pts.At(0) = a.ToHomogeneous();
    pts.At(1) = b.ToHomogeneous();
    return Curve(pts, Settings(CurveKind::Bezier));
}

void BM_Joins(benchmark::State& state) {
    const std::vector<Curve> curves(static_cast<std::size_t>(state.range(0)), Line({0, 0}, {1, 1}));
    double peak = 0.0;
    std::size_t joins = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        const JoinSearch search = SearchJoins(curves);
        joins = search.joins.size();
        peak = heap.Megabytes();
        benchmark::DoNotOptimize(search.joins.data());
    }
    state.counters["peakMB"] = peak;
    state.counters["joins"] = static_cast<double>(joins);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Joins)
    ->RangeMultiplier(2)
    ->Range(1000, 16000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_Chain(benchmark::State& state) {
    std::vector<Curve> curves;
    for (int i = 0; i < state.range(0); ++i) curves.push_back(Line({1.0 * i, 0}, {i + 1.0, 0.5}));
    double peak = 0.0;
    for (auto _ : state) {
        const PeakHeap heap;
        const JoinSearch search = SearchJoins(curves);
        peak = heap.Megabytes();
        benchmark::DoNotOptimize(search.joins.data());
    }
    state.counters["peakMB"] = peak;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Chain)
    ->RangeMultiplier(2)
    ->Range(1000, 16000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The editor's continuity marks of the same drawings: the joins, then their labels placed.
void BM_ContinuityMarks(benchmark::State& state) {
    const std::vector<Curve> curves(static_cast<std::size_t>(state.range(0)), Line({0, 0}, {1, 1}));
    double peak = 0.0;
    std::size_t labels = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        DisplayList list;
        AddContinuityMarks(list, ContinuityMarks(curves));
        labels = list.LabelCount();
        peak = heap.Megabytes();
    }
    state.counters["peakMB"] = peak;
    state.counters["labels"] = static_cast<double>(labels);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ContinuityMarks)
    ->RangeMultiplier(2)
    ->Range(1000, 16000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

const Curve& Interpolation500() {
    static const Curve c = [] {
        PointList3 pts(500, RgbColor(Black), 0.05);
        for (int i = 0; i < 500; ++i) pts.At(i) = Vector3(1, 0.1 * i, std::sin(0.3 * i));
        return Curve(pts, Settings(CurveKind::Interpolation));
    }();
    return c;
}

Curve Bezier1001(int samples) {
    PointList3 pts(1001, RgbColor(Black), 0.05);
    for (int i = 0; i < 1001; ++i) pts.At(i) = Vector3(1, 0.01 * i, std::sin(0.05 * i));
    return Curve(pts, Settings(CurveKind::Bezier, samples));
}

// What analyze computes for a curve: the jets at its samples and the arc length (or, to
// compare with the peer, the jets alone).
void Analyze(benchmark::State& state, const Curve& c, bool length = true) {
    const std::vector<double> ts = SampleParameters(c);
    double peak = 0.0;
    for (auto _ : state) {
        const PeakHeap heap;
        const CurveDifferential differential(c);
        double sum = length ? differential.ArcLength(c.tStart, c.tEnd) : 0.0;
        for (const double t : ts) sum += differential.At(t).first.x;
        peak = heap.Megabytes();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["peakMB"] = peak;
    state.counters["points"] = static_cast<double>(ts.size());
}

// The peer: the kind's polynomial built again at every sample (no arc length).
void Rebuilt(benchmark::State& state, const Curve& c) {
    const std::vector<double> ts = SampleParameters(c);
    for (auto _ : state) {
        double sum = 0.0;
        for (const double t : ts) sum += forms::HomogeneousJet(c, t).d1.y;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["points"] = static_cast<double>(ts.size());
}

void BM_Interpolation500(benchmark::State& state) {
    Analyze(state, Interpolation500());
}
BENCHMARK(BM_Interpolation500)->Unit(benchmark::kMillisecond);

void BM_Interpolation500_JetsOnly(benchmark::State& state) {
    Analyze(state, Interpolation500(), false);
}
BENCHMARK(BM_Interpolation500_JetsOnly)->Unit(benchmark::kMillisecond);

void BM_Interpolation500_RebuiltPeer(benchmark::State& state) {
    Rebuilt(state, Interpolation500());
}
BENCHMARK(BM_Interpolation500_RebuiltPeer)->Unit(benchmark::kMillisecond);

void BM_Bezier1001(benchmark::State& state) {
    Analyze(state, Bezier1001(401));
}
BENCHMARK(BM_Bezier1001)->Unit(benchmark::kMillisecond);

void BM_Bezier1001_JetsOnly(benchmark::State& state) {
    Analyze(state, Bezier1001(401), false);
}
BENCHMARK(BM_Bezier1001_JetsOnly)->Unit(benchmark::kMillisecond);

void BM_Bezier1001_RebuiltPeer(benchmark::State& state) {
    Rebuilt(state, Bezier1001(401));
}
BENCHMARK(BM_Bezier1001_RebuiltPeer)->Unit(benchmark::kMillisecond);

void BM_Bezier1001At100000(benchmark::State& state) {
    Analyze(state, Bezier1001(100000));
}
BENCHMARK(BM_Bezier1001At100000)->Unit(benchmark::kMillisecond);

Curve Hermite400() {
    PointList2 items(400, RgbColor(Black), 0.05);
    DoubleArray nodes(400);
    IntArray sizes(400);
    for (int i = 0; i < 400; ++i) {
        items.At(i) = Vector2(0.05 * i, std::sin(0.1 * i));
        nodes.At(i) = i;
        sizes.At(i) = 1;
    }
    CurveSettings s = Settings(CurveKind::Hermite, 100000);
    return Curve(items, nodes, sizes, s);
}

void BM_HermiteEquallySpaced400(benchmark::State& state) {
    const Curve c = Hermite400();
    const int n = c.sampleCount;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += c.PointAt(c.tStart + (c.tEnd - c.tStart) * i / (n - 1)).y;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["points"] = n;
}
BENCHMARK(BM_HermiteEquallySpaced400)->Unit(benchmark::kMillisecond);

void BM_HermiteEquallySpaced400_NevillePeerAt1000(benchmark::State& state) {
    const Curve c = Hermite400();
    constexpr int kPoints = 1000;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            PointList2 work = c.groupPoints;
            Curve::EvaluateHermite(c.tStart + (c.tEnd - c.tStart) * i / (kPoints - 1), work,
                                   c.nodes, c.groupSizes);
            sum += work.points[0].y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["points"] = kPoints;
}
BENCHMARK(BM_HermiteEquallySpaced400_NevillePeerAt1000)->Unit(benchmark::kMillisecond);

void BM_TaylorBasis500(benchmark::State& state) {
    PointList2 items(500, RgbColor(Black), 0.05);
    for (int k = 0; k < 500; ++k) items.At(k) = Vector2(1.0 / (k + 1), 0.5 / (k + 1));
    const Curve c(0.0, items, Settings(CurveKind::Taylor));
    for (auto _ : state) {
        const BasisPlot plot = BasisPlotOf(c, kBasisPictureSamples);
        benchmark::DoNotOptimize(plot.values.data());
    }
}
BENCHMARK(BM_TaylorBasis500)->Unit(benchmark::kMillisecond);

void BM_DashedLongLine(benchmark::State& state) {
    PointList3 line(2, RgbColor(Black), 0.025);
    line.At(0) = {1, 0, 0};
    line.At(1) = {1, 1e7, 0};
    double peak = 0.0;
    std::size_t dashes = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        DisplayList list;
        AddDashedPolygon(list, line, RgbColor(Grey));
        dashes = list.PolylineCount();
        peak = heap.Megabytes();
    }
    state.counters["peakMB"] = peak;
    state.counters["dashes"] = static_cast<double>(dashes);
}
BENCHMARK(BM_DashedLongLine)->Unit(benchmark::kMicrosecond);

void BM_CombsOf1000Curves(benchmark::State& state) {
    std::vector<Curve> curves;
    for (int i = 0; i < 1000; ++i) {
        PointList3 pts(4, RgbColor(Black), 0.05);
        for (int j = 0; j < 4; ++j) pts.At(j) = Vector3(1, i * 0.01 + j, (j % 2) * 2.0);
        curves.emplace_back(pts, Settings(CurveKind::Bezier));
    }
    double peak = 0.0;
    std::uint64_t points = 0;
    bool limited = false;
    for (auto _ : state) {
        const PeakHeap heap;
        OverlayBudget budget;
        DisplayList list;
        AddCombs(list, curves, {kMaxCombTeeth, std::nullopt}, budget);
        points = kMaxOverlayPoints - budget.points;
        limited = budget.limited;
        peak = heap.Megabytes();
    }
    state.counters["peakMB"] = peak;
    state.counters["points"] = static_cast<double>(points);
    state.counters["limited"] = limited ? 1 : 0;
}
BENCHMARK(BM_CombsOf1000Curves)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace lom

BENCHMARK_MAIN();
