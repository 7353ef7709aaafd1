// Measuring, intersecting and offsetting curves:
//  - Intersect1000Pairs: every intersection of 1000 random cubic Bezier pairs (Z-shaped
//    cubics at random turns and places, crossing 0 to 9 times), and the same pairs by an
//    independent geometry library as the peer (when it is installed). Before the timing a
//    dense-sampling check counts, for both, the crossings of the sampled polylines that
//    are not near a reported point. The target is a ratio of at most 1.
//  - Divide500: an interpolation curve of 500 points divided into 1000 pieces of equal
//    length (arc-length table included). The target is 20 ms.
// The ratios of the medians (or means) are printed at the end.
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "analysis/intersect.h"
#include "analysis/measure.h"
#include "curves/curve.h"
#ifdef LOM_HAVE_2GEOM
#include <2geom/bezier-curve.h>
#endif

namespace lom {
namespace {

struct CubicPair {
    std::vector<Vector2> a, b;
};

Curve CubicOf(const std::vector<Vector2>& p) {
    PointList3 pts(4, RgbColor(Black), 0.05);
    for (int i = 0; i < 4; ++i) pts.At(i) = p[static_cast<std::size_t>(i)].ToHomogeneous();
    return Curve(pts, CurveSettings{CurveKind::Bezier, 401, Parametrization::Uniform, 4,
                                    CurveShape::BeginToEnd, true, RgbColor(Black), 0.05});
}

// A Z of three passes about the origin (the shape that lets two cubics cross nine times),
// made more or less pronounced, turned, moved and shaken.
std::vector<Vector2> RandomZ(std::mt19937& rng, double turn) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0), depth(0.3, 1.0);
    const Vector2 z[4] = {{-1.5, -1}, {10.5, -1.0 / 3}, {-10.5, 1.0 / 3}, {1.5, 1}};
    const double k = depth(rng);
    const double c = std::cos(turn), s = std::sin(turn);
    const Vector2 at(0.7 * unit(rng), 0.7 * unit(rng));
    std::vector<Vector2> out;
    for (int i = 0; i < 4; ++i) {
        // The straight line from the first to the last point, bent by k towards the Z.
        const double f = i / 3.0;
        const Vector2 line = (1.0 - f) * z[0] + f * z[3];
        const Vector2 p = line + k * (z[i] - line) + Vector2(0.3 * unit(rng), 0.3 * unit(rng));
        out.push_back(at + Vector2(c * p.x - s * p.y, s * p.x + c * p.y));
    }
    return out;
}

const std::vector<CubicPair>& Pairs() {
    static const std::vector<CubicPair> pairs = [] {
        std::mt19937 rng(20270104);
        std::uniform_real_distribution<double> turn(0.0, 2.0 * std::numbers::pi),
            across(0.5 * std::numbers::pi - 0.6, 0.5 * std::numbers::pi + 0.6);
        std::vector<CubicPair> out;
        for (int i = 0; i < 1000; ++i) {
            const double t = turn(rng);
            CubicPair p;
            p.a = RandomZ(rng, t);
            p.b = RandomZ(rng, t + across(rng));
            // Every tenth pair lies apart.
            if (i % 10 == 0) {
                for (Vector2& q : p.b) q = q + Vector2(7.0, 0.0);
            }
            out.push_back(std::move(p));
        }
        return out;
    }();
    return pairs;
}

const std::vector<Curve>& PairCurves() {
    static const std::vector<Curve> curves = [] {
        std::vector<Curve> out;
        for (const CubicPair& p : Pairs()) {
            out.push_back(CubicOf(p.a));
            out.push_back(CubicOf(p.b));
        }
        return out;
    }();
    return curves;
}

// Crossings of the polylines through 3000 points of each curve where the segments make an
// angle of more than a milliradian.
std::vector<Vector2> DenseCrossings(const Curve& a, const Curve& b) {
    constexpr int n = 3000;
    std::vector<Vector2> pa, pb, out;
    for (int i = 0; i <= n; ++i) {
        pa.push_back(a.PointAt(i / double(n)));
        pb.push_back(b.PointAt(i / double(n)));
    }
    for (int i = 0; i < n; ++i) {
        const Vector2 p = pa[i], r = pa[i + 1] - p;
        for (int j = 0; j < n; ++j) {
            const Vector2 q = pb[j], u = pb[j + 1] - q;
            const double c = r.x * u.y - r.y * u.x;
            if (std::fabs(c) <= 1e-3 * r.Length() * u.Length()) continue;
            const Vector2 f = q - p;
            const double s = (f.x * u.y - f.y * u.x) / c, t = (f.x * r.y - f.y * r.x) / c;
            if (s >= 0 && s < 1 && t >= 0 && t < 1) out.push_back(p + s * r);
        }
    }
    return out;
}

#ifdef LOM_HAVE_2GEOM
Geom::CubicBezier PeerCubic(const std::vector<Vector2>& p) {
    return Geom::CubicBezier(Geom::Point(p[0].x, p[0].y), Geom::Point(p[1].x, p[1].y),
                             Geom::Point(p[2].x, p[2].y), Geom::Point(p[3].x, p[3].y));
}
const std::vector<Geom::CubicBezier>& PeerCurves() {
    static const std::vector<Geom::CubicBezier> curves = [] {
        std::vector<Geom::CubicBezier> out;
        for (const CubicPair& p : Pairs()) {
            out.push_back(PeerCubic(p.a));
            out.push_back(PeerCubic(p.b));
        }
        return out;
    }();
    return curves;
}
#endif

void CheckIntersections() {
    const std::vector<Curve>& c = PairCurves();
    int histogram[10] = {}, dense = 0, missed = 0, peerMissed = 0, found = 0, peerFound = 0;
    double worst = 0.0;
    for (std::size_t i = 0; i < Pairs().size(); ++i) {
        const Curve& a = c[2 * i];
        const Curve& b = c[2 * i + 1];
        const Result<Intersections> ours = IntersectCurves(a, b);
        found += static_cast<int>(ours.value.points.size());
        for (const Intersection& x : ours.value.points) {
            worst = std::max(worst, (a.PointAt(x.tA) - b.PointAt(x.tB)).Length());
        }
        const std::vector<Vector2> crossings = DenseCrossings(a, b);
        histogram[std::min<std::size_t>(crossings.size(), 9)]++;
        dense += static_cast<int>(crossings.size());
#ifdef LOM_HAVE_2GEOM
        const auto peer = PeerCurves()[2 * i].intersect(PeerCurves()[2 * i + 1]);
        peerFound += static_cast<int>(peer.size());
#endif
        for (const Vector2 q : crossings) {
            double near = INFINITY;
            for (const Intersection& x : ours.value.points) {
                near = std::min(near, (x.point - q).Length());
            }
            if (near > 1e-3) ++missed;
#ifdef LOM_HAVE_2GEOM
            double peerNear = INFINITY;
            for (const auto& x : peer) {
                peerNear = std::min(peerNear, std::hypot(x.point().x() - q.x, x.point().y() - q.y));
            }
            if (peerNear > 1e-3) ++peerMissed;
#endif
        }
    }
    std::printf("pairs by crossings of the dense polylines (0 to 9):");
    for (const int h : histogram) std::printf(" %d", h);
    std::printf("\ndense crossings %d; lom reports %d points, misses %d, largest gap %.3g cm\n",
                dense, found, missed, worst);
#ifdef LOM_HAVE_2GEOM
    std::printf("peer reports %d points, misses %d\n", peerFound, peerMissed);
#endif
}

void BM_Intersect1000Pairs(benchmark::State& state) {
    const std::vector<Curve>& c = PairCurves();
    for (auto _ : state) {
        std::size_t points = 0;
        for (std::size_t i = 0; i < c.size(); i += 2) {
            points += IntersectCurves(c[i], c[i + 1]).value.points.size();
        }
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_Intersect1000Pairs)->Unit(benchmark::kMillisecond);

#ifdef LOM_HAVE_2GEOM
void BM_Intersect1000Pairs_Peer(benchmark::State& state) {
    const std::vector<Geom::CubicBezier>& c = PeerCurves();
    for (auto _ : state) {
        std::size_t points = 0;
        for (std::size_t i = 0; i < c.size(); i += 2) points += c[i].intersect(c[i + 1]).size();
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_Intersect1000Pairs_Peer)->Unit(benchmark::kMillisecond);
#endif

// The interpolation curve of the curve benchmarks: 500 weighted points, chordal.
const Curve& Interpolation500() {
    static const Curve curve = [] {
        PointList3 pts(500, RgbColor(Black), 0.05);
        for (int i = 0; i < 500; ++i) {
            const double w = 1.0 + 0.5 * std::sin(1.7 * i);
            pts.At(i) = Vector3(w, w * 0.8 * i, w * 3.0 * std::cos(0.9 * i));
        }
        return Curve(pts, CurveSettings{CurveKind::Interpolation, 401, Parametrization::Chordal, 4,
                                        CurveShape::BeginToEnd, true, RgbColor(Black), 0.05});
    }();
    return curve;
}

void BM_Divide500(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DivideByCount(Interpolation500(), 1000));
}
BENCHMARK(BM_Divide500)->Unit(benchmark::kMillisecond);

// Keeps the real time per iteration of every run, the median when repetitions were asked for.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") median_[name] = run.GetAdjustedRealTime();
            } else if (!median_.count(name)) {
                last_[name] = run.GetAdjustedRealTime();
            }
        }
    }
    void PrintRatio(const std::string& ours, const std::string& peer) const {
        const double a = Time(ours), b = Time(peer);
        if (a > 0 && b > 0) {
            std::printf("ratio %s / %s = %.3f (%s)\n", ours.c_str(), peer.c_str(), a / b,
                        median_.empty() ? "single runs" : "medians");
        }
    }

  private:
    double Time(const std::string& name) const {
        if (auto it = median_.find(name); it != median_.end()) return it->second;
        if (auto it = last_.find(name); it != last_.end()) return it->second;
        return 0;
    }
    std::map<std::string, double> median_, last_;
};

}  // namespace
}  // namespace lom

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    lom::CheckIntersections();
    lom::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_Intersect1000Pairs", "BM_Intersect1000Pairs_Peer");
    benchmark::Shutdown();
    return 0;
}
