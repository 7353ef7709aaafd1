// PointAt throughput as the drawing uses it: 401 parameters from tStart to tEnd per
// iteration. The rational cubic B-spline of 10 points is also evaluated by the peer library
// at the same parameters; the ratio of the two medians (or means) is printed at the end.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "curves/curve.h"
#ifdef LOM_HAVE_SISL
#include "sislcurve.h"
#endif

namespace lom {
namespace {

constexpr int kSamples = 401;

PointList3 Points(int n) {
    PointList3 pts(n, RgbColor(Black), 0.05);
    for (int i = 0; i < n; ++i) {
        const double w = 1.0 + 0.5 * std::sin(1.7 * i);
        const double x = 0.8 * i;
        const double y = 3.0 * std::cos(0.9 * i);
        pts.At(i) = Vector3(w, w * x, w * y);
    }
    return pts;
}

Curve Make(int n, int kind, int order, int parametrization = Uniform) {
    return Curve(Points(n), kind, kSamples, parametrization, order, BeginToEnd, true,
                 RgbColor(Black), 0.05);
}

std::vector<double> Parameters(const Curve& c) {
    std::vector<double> ts;
    for (int i = 0; i < kSamples; ++i)
        ts.push_back(c.tStart + (c.tEnd - c.tStart) * i / (kSamples - 1));
    return ts;
}

void Sample(benchmark::State& state, const Curve& c) {
    const std::vector<double> ts = Parameters(c);
    for (auto _ : state) {
        for (double t : ts) benchmark::DoNotOptimize(c.PointAt(t));
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

const Curve& CubicBSpline() {
    static const Curve c = Make(10, BSpline, 4);
    return c;
}

void BM_BSplineCubic10(benchmark::State& state) {
    Sample(state, CubicBSpline());
}
void BM_Bezier3(benchmark::State& state) {
    Sample(state, Make(4, Bezier, 4));
}
void BM_Bezier20(benchmark::State& state) {
    Sample(state, Make(21, Bezier, 4));
}
void BM_Interpolation10(benchmark::State& state) {
    Sample(state, Make(10, Interpolation, 4, Chordal));
}
void BM_Interpolation30(benchmark::State& state) {
    Sample(state, Make(30, Interpolation, 4, Chordal));
}
void BM_Roeschel3(benchmark::State& state) {
    Sample(state, Make(10, Roeschel, 3, Chordal));
}
void BM_Roeschel4(benchmark::State& state) {
    Sample(state, Make(10, Roeschel, 4, Chordal));
}

BENCHMARK(BM_BSplineCubic10);
BENCHMARK(BM_Bezier3);
BENCHMARK(BM_Bezier20);
BENCHMARK(BM_Interpolation10);
BENCHMARK(BM_Interpolation30);
BENCHMARK(BM_Roeschel3);
BENCHMARK(BM_Roeschel4);

#ifdef LOM_HAVE_SISL
void BM_BSplineCubic10_Peer(benchmark::State& state) {
    const Curve& c = CubicBSpline();
    test::SislCurvePtr peer = test::SislFromBSpline(c);
    const std::vector<double> ts = Parameters(c);
    int left = 0;
    double derive[2];
    int status = 0;
    for (auto _ : state) {
        for (double t : ts) {
            s1221(peer.get(), 0, t, &left, derive, &status);
            benchmark::DoNotOptimize(derive);
        }
    }
    if (status < 0) state.SkipWithError("peer evaluation failed");
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_BSplineCubic10_Peer);
#endif

// de Boor's scheme written out plainly, to show the tuned evaluation did not change the
// numbers.
Vector3 PlainDeBoor(const Curve& c, double t) {
    const int k = c.order;
    const int N = c.lastExtendedIndex;
    int p = 0;
    while (c.knots.At(p) <= t && p < N + 1) ++p;
    const int r = p - 1;
    std::vector<Vector3> q;
    for (int h = 0; h < k; ++h) q.push_back(c.extendedPoints.At(r - h));
    for (int j = 1; j < k; ++j) {
        for (int h = 0; h < k - j; ++h) {
            const std::size_t i = static_cast<std::size_t>(h);
            const double a =
                (t - c.knots.At(r - h)) / (c.knots.At(r - h + k - j) - c.knots.At(r - h));
            q[i] = a * q[i] + (1 - a) * q[i + 1];
        }
    }
    return q[0];
}

void CheckAgreement() {
    const Curve& c = CubicBSpline();
    double plain = 0;
    for (double t : Parameters(c)) {
        const Vector2 a = c.PointAt(t);
        const Vector2 b = PlainDeBoor(c, t).FromHomogeneous();
        const double scale = std::max({1.0, std::fabs(b.x), std::fabs(b.y)});
        plain = std::max(plain, std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)) / scale);
    }
    std::printf("largest relative difference to the plain de Boor scheme: %.3g\n", plain);
#ifdef LOM_HAVE_SISL
    test::SislCurvePtr peer = test::SislFromBSpline(c);
    double other = 0;
    int left = 0;
    for (double t : Parameters(c)) {
        Vector2 b;
        test::SislPointAt(peer.get(), t, left, b);
        const Vector2 a = c.PointAt(t);
        const double scale = std::max({1.0, std::fabs(b.x), std::fabs(b.y)});
        other = std::max(other, std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)) / scale);
    }
    std::printf("largest relative difference to the peer library: %.3g\n", other);
#endif
}

// Keeps the real time per iteration of every run, preferring the median when repetitions
// were asked for.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") median_[name] = run.GetAdjustedRealTime();
            } else {
                mean_[name].push_back(run.GetAdjustedRealTime());
            }
        }
    }

    void PrintRatio(const std::string& ours, const std::string& peer) const {
        const double a = Time(ours), b = Time(peer);
        if (a > 0 && b > 0) {
            std::printf("ratio %s / %s = %.3f (%s)\n", ours.c_str(), peer.c_str(), a / b,
                        median_.empty() ? "means" : "medians");
        }
    }

  private:
    double Time(const std::string& name) const {
        if (auto it = median_.find(name); it != median_.end()) return it->second;
        auto it = mean_.find(name);
        if (it == mean_.end() || it->second.empty()) return 0;
        double sum = 0;
        for (double v : it->second) sum += v;
        return sum / static_cast<double>(it->second.size());
    }

    std::map<std::string, double> median_;
    std::map<std::string, std::vector<double>> mean_;
};

}  // namespace
}  // namespace lom

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    lom::CheckAgreement();
    lom::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_BSplineCubic10", "BM_BSplineCubic10_Peer");
    benchmark::Shutdown();
    return 0;
}
