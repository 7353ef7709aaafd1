// Measuring, intersecting and offsetting curves:
//  - Intersect1000Pairs: every intersection of 1000 random cubic Bezier pairs (Z-shaped
//    cubics at random turns and places, crossing 0 to 9 times), and the same pairs by an
//    independent geometry library as the peer (when it is installed). Before the timing a
//    dense-sampling check counts, for both, the crossings of the sampled polylines that
//    are not near a reported point. The target is a ratio of at most 1.
//  - Divide500: an interpolation curve of 500 points divided into 1000 pieces of equal
//    length (arc-length table included). The target is 20 ms.
//  - Offset100: the offset at 0.5 cm of a cubic B-spline of 100 points to 0.001 cm. The
//    target is 50 ms, with at most three times the control points of the reference: the
//    offset control polygon refined by knot insertion until within the tolerance (the
//    Tiller-Hanson scheme, written here), counted before the timing.
// The ratios of the medians (or means) are printed at the end.
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "analysis/differential.h"
#include "analysis/intersect.h"
#include "analysis/measure.h"
#include "analysis/offset.h"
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

// A cubic B-spline through 100 points along a gentle wave (radius of curvature above
// 1.9 cm, so the offset at 0.5 cm has no loops).
const Curve& Spline100() {
    static const Curve curve = [] {
        PointList3 pts(100, RgbColor(Black), 0.05);
        for (int i = 0; i < 100; ++i) {
            const double x = 0.5 * i;
            pts.At(i) =
                Vector2(x, 2.0 * std::sin(0.3 * x) + 0.5 * std::sin(0.82 * x)).ToHomogeneous();
        }
        return Curve(pts, CurveSettings{CurveKind::BSpline, 401, Parametrization::Uniform, 4,
                                        CurveShape::BeginToEnd, true, RgbColor(Black), 0.05});
    }();
    return curve;
}

constexpr double kOffsetDistance = 0.5;
constexpr double kOffsetTolerance = 0.001;

void BM_Offset100(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            OffsetCurve(Spline100(), {kOffsetDistance, kOffsetTolerance, OffsetSide::Left}));
    }
}
BENCHMARK(BM_Offset100)->Unit(benchmark::kMillisecond);

// ---- The reference: Tiller and Hanson's offset of the control polygon ----------------

struct PlainSpline {
    std::vector<double> knots;  // clamped, order 4
    std::vector<Vector2> points;
};

Vector2 PlainPoint(const PlainSpline& s, double u) {
    const int n = static_cast<int>(s.points.size()) - 1;
    int r = 3;
    while (r < n && u >= s.knots[static_cast<std::size_t>(r + 1)]) ++r;
    Vector2 v[4];
    for (int h = 0; h < 4; ++h) v[h] = s.points[static_cast<std::size_t>(r - 3 + h)];
    for (int l = 1; l < 4; ++l) {
        for (int h = 3; h >= l; --h) {
            const int i = r - 3 + h;
            const double a = (u - s.knots[static_cast<std::size_t>(i)]) /
                             (s.knots[static_cast<std::size_t>(i + 4 - l)] -
                              s.knots[static_cast<std::size_t>(i)]);
            v[h] = (1.0 - a) * v[h - 1] + a * v[h];
        }
    }
    return v[3];
}

// Boehm: the same curve with knot u once more.
void InsertKnot(PlainSpline& s, double u) {
    const std::vector<double>& t = s.knots;
    int r = 3;
    while (r + 1 < static_cast<int>(s.points.size()) && u >= t[static_cast<std::size_t>(r + 1)])
        ++r;
    std::vector<Vector2> q;
    for (int i = 0; i <= static_cast<int>(s.points.size()); ++i) {
        if (i <= r - 3) {
            q.push_back(s.points[static_cast<std::size_t>(i)]);
        } else if (i > r) {
            q.push_back(s.points[static_cast<std::size_t>(i - 1)]);
        } else {
            const double a = (u - t[static_cast<std::size_t>(i)]) /
                             (t[static_cast<std::size_t>(i + 3)] - t[static_cast<std::size_t>(i)]);
            q.push_back((1.0 - a) * s.points[static_cast<std::size_t>(i - 1)] +
                        a * s.points[static_cast<std::size_t>(i)]);
        }
    }
    s.points = std::move(q);
    s.knots.insert(s.knots.begin() + r + 1, u);
}

// Each leg moved by d along its left normal; the new points where neighbouring legs meet.
PlainSpline OffsetPolygon(const PlainSpline& s, double d) {
    const std::size_t n = s.points.size();
    std::vector<Vector2> normal(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vector2 leg = (s.points[i + 1] - s.points[i]).Normalized();
        normal[i] = Vector2(-leg.y, leg.x);
    }
    PlainSpline out{s.knots, std::vector<Vector2>(n)};
    out.points[0] = s.points[0] + d * normal[0];
    out.points[n - 1] = s.points[n - 1] + d * normal[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const Vector2 a = s.points[i - 1] + d * normal[i - 1], b = s.points[i] + d * normal[i];
        const Vector2 da = s.points[i] - s.points[i - 1], db = s.points[i + 1] - s.points[i];
        const double c = da.x * db.y - da.y * db.x;
        if (std::fabs(c) < 1e-12 * da.Length() * db.Length()) {
            out.points[i] = s.points[i] + d * normal[i];
            continue;
        }
        const Vector2 f = b - a;
        const double x = (f.x * db.y - f.y * db.x) / c;
        out.points[i] = a + x * da;
    }
    return out;
}

// The largest | |A(u) - C| - d | over 32 points of the span, C the nearest curve point.
double SpanError(const PlainSpline& offset, double u0, double u1, const Curve& base, double d) {
    double worst = 0.0;
    for (int k = 0; k <= 32; ++k) {
        const double u = u0 + (u1 - u0) * k / 32;
        const Vector2 p = PlainPoint(offset, u);
        double t = u;
        for (int it = 0; it < 20; ++it) {
            const CurveGeometry g = GeometryAt(base, t);
            const Vector2 f = g.point - p;
            const double df =
                g.first.x * g.first.x + g.first.y * g.first.y + f.x * g.second.x + f.y * g.second.y;
            if (!(df > 0.0)) break;
            const double step = (f.x * g.first.x + f.y * g.first.y) / df;
            t = std::clamp(t - step, base.tStart, base.tEnd);
            if (std::fabs(step) < 1e-14) break;
        }
        worst = std::max(worst, std::fabs((base.PointAt(t) - p).Length() - d));
    }
    return worst;
}

// The control points the reference needs for the tolerance.
std::size_t ReferenceOffsetPoints(const Curve& base, double d, double tolerance) {
    PlainSpline s;
    s.knots = base.Knots().data;
    for (const Vector3& p : base.ExtendedPoints().points) s.points.push_back(p.FromHomogeneous());
    for (int round = 0; round < 30; ++round) {
        const PlainSpline offset = OffsetPolygon(s, d);
        std::vector<double> inserts;
        for (std::size_t r = 3; r + 1 < offset.knots.size() - 3; ++r) {
            const double u0 = offset.knots[r], u1 = offset.knots[r + 1];
            if (u1 > u0 && SpanError(offset, u0, u1, base, d) > tolerance) {
                inserts.push_back(0.5 * (u0 + u1));
            }
        }
        if (inserts.empty()) return offset.points.size();
        for (const double u : inserts) InsertKnot(s, u);
    }
    return 0;
}

void CheckOffset() {
    const Result<OffsetResult> ours =
        OffsetCurve(Spline100(), {kOffsetDistance, kOffsetTolerance, OffsetSide::Left});
    std::size_t points = 0;
    for (const OffsetSpline& s : ours.value.curves) points += s.points.size();
    const std::size_t reference =
        ReferenceOffsetPoints(Spline100(), kOffsetDistance, kOffsetTolerance);
    std::printf(
        "offset: %zu curve(s), %zu control points, deviation %.3g cm; the reference "
        "needs %zu (ratio %.2f)\n",
        ours.value.curves.size(), points, ours.value.maxDeviation, reference,
        reference > 0 ? static_cast<double>(points) / static_cast<double>(reference) : 0.0);
}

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
    lom::CheckOffset();
    lom::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_Intersect1000Pairs", "BM_Intersect1000Pairs_Peer");
    benchmark::Shutdown();
    return 0;
}
