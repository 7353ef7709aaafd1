// A cubic with 200 control points fitted to 10000 points: the whole fit (parameters, knots,
// the banded normal equations, every point's distance to the curve) against a dense
// least-squares solve of the same system by Eigen (Householder QR, and Cholesky of the
// normal equations), the basis matrix given to it ready-made; and the search for the fewest
// control points within a tolerance against one fit.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <cmath>
#include <random>

#include "analysis/fit.h"

namespace {

using lom::FitOptions;
using lom::Vector2;

constexpr int kPoints = 10000;
constexpr int kControlPoints = 200;
constexpr int kOrder = 4;

const std::vector<Vector2>& Data() {
    static const std::vector<Vector2> data = [] {
        std::mt19937 rng(42);
        std::normal_distribution<double> noise(0.0, 0.002);
        std::vector<Vector2> q;
        for (int i = 0; i < kPoints; ++i) {
            const double t = 20.0 * i / (kPoints - 1);
            q.push_back({t + noise(rng), std::sin(t) + 0.4 * std::sin(2.7 * t) + noise(rng)});
        }
        return q;
    }();
    return data;
}

// The basis functions at t over the knots, all of them, by the recurrence on degrees.
std::vector<double> BasisRow(const std::vector<double>& u, int count, int p, double t) {
    std::vector<double> n(u.size() - 1, 0.0);
    for (std::size_t i = 0; i + 1 < u.size(); ++i) {
        const bool last = t == u.back() && u[i] < u[i + 1] && u[i + 1] == u.back();
        n[i] = (u[i] <= t && t < u[i + 1]) || last ? 1.0 : 0.0;
    }
    for (int d = 1; d <= p; ++d) {
        for (std::size_t i = 0; i + d + 1 < u.size(); ++i) {
            double v = 0.0;
            if (u[i + d] > u[i]) v += (t - u[i]) / (u[i + d] - u[i]) * n[i];
            if (u[i + d + 1] > u[i + 1])
                v += (u[i + d + 1] - t) / (u[i + d + 1] - u[i + 1]) * n[i + 1];
            n[i] = v;
        }
    }
    n.resize(static_cast<std::size_t>(count));
    return n;
}

// The dense system of the fit with its ends kept: rows for the inner points, columns for
// the inner control points, the right side less what the ends give.
struct Dense {
    Eigen::MatrixXd a;
    Eigen::MatrixXd b;
};

const Dense& System() {
    static const Dense dense = [] {
        const std::vector<Vector2>& q = Data();
        const std::vector<double> u = lom::FitParameters(q, lom::Parametrization::Chordal);
        const std::vector<double> knots = lom::FitKnots(u, kControlPoints, kOrder);
        Dense d{Eigen::MatrixXd::Zero(kPoints - 2, kControlPoints - 2),
                Eigen::MatrixXd::Zero(kPoints - 2, 2)};
        for (int k = 1; k < kPoints - 1; ++k) {
            const std::vector<double> row = BasisRow(knots, kControlPoints, kOrder - 1, u[k]);
            for (int i = 1; i < kControlPoints - 1; ++i) d.a(k - 1, i - 1) = row[i];
            const Vector2 r = q[k] - row.front() * q.front() - row.back() * q.back();
            d.b(k - 1, 0) = r.x;
            d.b(k - 1, 1) = r.y;
        }
        return d;
    }();
    return dense;
}

void BM_FitBanded(benchmark::State& state) {
    const std::vector<Vector2>& q = Data();
    FitOptions options;
    options.order = kOrder;
    options.controlPoints = kControlPoints;
    for (auto _ : state) {
        const lom::Result<lom::FitResult> r = lom::FitPoints(q, options, lom::CurveSettings{});
        benchmark::DoNotOptimize(r.value.deviations.data());
    }
    // Outside the loop: the library's DoNotOptimize mangles a double it is given.
    state.counters["maxDeviation"] =
        lom::FitPoints(q, options, lom::CurveSettings{}).value.maxDeviation;
}
BENCHMARK(BM_FitBanded)->Unit(benchmark::kMillisecond);

void BM_DenseQrSolve(benchmark::State& state) {
    const Dense& d = System();
    for (auto _ : state) {
        Eigen::MatrixXd x = d.a.householderQr().solve(d.b);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(BM_DenseQrSolve)->Unit(benchmark::kMillisecond);

void BM_DenseNormalEquations(benchmark::State& state) {
    const Dense& d = System();
    for (auto _ : state) {
        const Eigen::MatrixXd ata = d.a.transpose() * d.a;
        Eigen::MatrixXd x = ata.llt().solve(d.a.transpose() * d.b);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(BM_DenseNormalEquations)->Unit(benchmark::kMillisecond);

void BM_FitTolerance(benchmark::State& state) {
    const std::vector<Vector2>& q = Data();
    // Above the noise, whose largest value over 10000 points is about 0.008.
    const double tolerance = 0.01;
    FitOptions options;
    options.order = kOrder;
    options.tolerance = tolerance;
    for (auto _ : state) {
        const lom::Result<lom::FitResult> r = lom::FitPoints(q, options, lom::CurveSettings{});
        benchmark::DoNotOptimize(r.value.deviations.data());
    }
    const lom::FitResult r = lom::FitPoints(q, options, lom::CurveSettings{}).value;
    state.counters["solves"] = r.solves;
    state.counters["controlPoints"] = static_cast<double>(r.curve.ValidControlPoints().size());
    state.counters["tolerance"] = tolerance;
}
BENCHMARK(BM_FitTolerance)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
