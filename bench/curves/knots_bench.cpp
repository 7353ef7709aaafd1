// Knots of NURBS curves: one insertion into a cubic of 1000 points (the curve made anew,
// ready to draw) against the peer spline library's insertion, and the removal of every
// removable knot of a cubic refined once, at several sizes, to show how it grows with the
// number of knots. The ratio of the medians and the time per knot are printed at the end.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "analysis/knots.h"
#ifdef LOM_HAVE_SISL
#include "sislcurve.h"
#endif

namespace lom {
namespace {

// A rational cubic of n points over clamped knots with uneven gaps (a fixed seed).
Curve Cubic(int n) {
    PointList3 pts(n, RgbColor(Black), 0.05);
    for (int i = 0; i < n; ++i) {
        const double w = 1.0 + 0.5 * std::sin(1.7 * i);
        pts.At(i) = Vector3(w, w * 0.8 * i, w * 3.0 * std::cos(0.9 * i));
    }
    std::vector<double> u(4, 0.0);
    unsigned state = 777;
    double at = 0.0;
    for (int i = 0; i < n - 4; ++i) {
        state = state * 1103515245u + 12345u;
        at += 0.05 + (state >> 8) % 1000 / 250.0;
        u.push_back(at);
    }
    u.insert(u.end(), 4, at + 1.0);
    DoubleArray knots(static_cast<int>(u.size()));
    knots.data = u;
    return Curve(pts, knots, CurveSettings{.kind = CurveKind::Nurbs, .order = 4});
}

const Curve& Cubic1000() {
    static const Curve c = Cubic(1000);
    return c;
}

double Middle(const Curve& c) {
    // Between two knots, so the insertion makes three new points.
    return 0.5 * (c.tStart + c.tEnd) + 1e-3;
}

void BM_InsertKnot1000(benchmark::State& state) {
    const Curve& c = Cubic1000();
    const double t = Middle(c);
    for (auto _ : state) {
        Result<KnotInsertion> r = InsertKnot(c, t);
        benchmark::DoNotOptimize(r.value.curve.controlPoints.points.data());
    }
}
BENCHMARK(BM_InsertKnot1000);

void BM_InsertKnot1000_Curve(benchmark::State& state) {
    const Curve& c = Cubic1000();
    const double t = Middle(c);
    for (auto _ : state) {
        Result<Curve> r = InsertKnotTimes(c, t, 1);
        benchmark::DoNotOptimize(r.value.controlPoints.points.data());
    }
}
BENCHMARK(BM_InsertKnot1000_Curve);

#ifdef LOM_HAVE_SISL
void BM_InsertKnot1000_Peer(benchmark::State& state) {
    const Curve& c = Cubic1000();
    test::SislCurvePtr peer = test::MakeSislCurve(c.controlPoints.points, c.knotVector.data, 4);
    const double t = Middle(c);
    int status = 0;
    for (auto _ : state) {
        SISLCurve* out = nullptr;
        s1017(peer.get(), &out, t, &status);
        benchmark::DoNotOptimize(out);
        if (out != nullptr) freeCurve(out);
    }
    if (status < 0) state.SkipWithError("peer insertion failed");
}
BENCHMARK(BM_InsertKnot1000_Peer);
#endif

// A cubic of n points refined once (every span's midpoint inserted), then every knot that
// can go within 1e-9 cm removed: the midpoints, and nothing else of substance.
void BM_SimplifyRefined(benchmark::State& state) {
    const Result<Curve> fine = RefineKnots(Cubic(static_cast<int>(state.range(0))));
    if (!fine) {
        state.SkipWithError(fine.error.c_str());
        return;
    }
    int removed = 0;
    for (auto _ : state) {
        Result<KnotRemoval> r = SimplifyKnots(fine.value, 1e-9);
        removed = r.value.removed;
        benchmark::DoNotOptimize(r.value.curve.controlPoints.points.data());
    }
    state.counters["knots"] = fine.value.knotVector.count;
    state.counters["removed"] = removed;
}
BENCHMARK(BM_SimplifyRefined)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);

// Medians of every run, and the knots of the removal runs.
class Reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string key = name.substr(0, name.find("_median"));
            time_[key] =
                run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond ? 1e6 : 1.0);
            if (auto it = run.counters.find("knots"); it != run.counters.end()) {
                knots_[key] = it->second.value;
            }
        }
    }
    void Print() const {
        const auto ratio = [&](const char* a, const char* b) {
            if (time_.count(a) && time_.count(b)) {
                std::printf("ratio %s / %s = %.3f\n", a, b, time_.at(a) / time_.at(b));
            }
        };
        ratio("BM_InsertKnot1000", "BM_InsertKnot1000_Peer");
        ratio("BM_InsertKnot1000_Curve", "BM_InsertKnot1000_Peer");
        for (const auto& [name, knots] : knots_) {
            std::printf("%s: %.0f knots, %.1f ns a knot\n", name.c_str(), knots,
                        time_.at(name) / knots);
        }
    }

  private:
    std::map<std::string, double> time_;  // ns
    std::map<std::string, double> knots_;
};

}  // namespace
}  // namespace lom

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    lom::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Print();
    benchmark::Shutdown();
    return 0;
}
