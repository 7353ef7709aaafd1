// PointAt throughput as the drawing uses it: 401 parameters from tStart to tEnd per
// iteration. The rational cubic B-spline of 10 points is also evaluated by the peer library
// at the same parameters, the interpolation curve of 30 points by the numerical library's
// polynomial interpolation; B-spline, Roeschel and Bezier curves by plain loops over their
// pieces (the arithmetic floor), and the Hermite curve of 1000 groups by a plain
// barycentric loop. The ratios of the medians (or means) are printed at the end, with the
// agreement of the peers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "curves/curve.h"
#ifdef LOM_HAVE_SISL
#include "sislcurve.h"
#endif
#ifdef LOM_HAVE_GSL
#include <gsl/gsl_errno.h>
#include <gsl/gsl_interp.h>
#endif

#if defined(__GNUC__)
// Forces HornerPiece into the timed loops, so the floors don't pay for a function call per point.
// Other compilers get the plain inline hint, which they may ignore, and the floor may then read
// slower.
#define LOM_BENCH_INLINE [[gnu::always_inline]] inline
#else
#define LOM_BENCH_INLINE inline
#endif

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

// 401 parameters make 400 equal steps with both ends included. It is also the factor for the items
// count, so items per second means points per second.
constexpr int kSamples = 401;

// The points are homogeneous, (w, wx, wy), and project to (0.8 i, 3 cos 0.9 i). The weight stays
// between 0.5 and 1.5, so the projection never divides by zero. For i = 0 the entry is (1, 0, 3).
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

Curve Make(int n, CurveKind kind, int order,
           Parametrization parametrization = Parametrization::Uniform) {
    return Curve(Points(n), CurveSettings{kind, kSamples, parametrization, order,
                                          CurveShape::BeginToEnd, true, RgbColor(Black), 0.05});
}

// Multiplies before dividing, so the last parameter, i = 400, comes out at tEnd to within
// rounding. On a curve from 0 to 1, i = 200 gives 0.5.
std::vector<double> Parameters(const Curve& c) {
    std::vector<double> ts;
    for (int i = 0; i < kSamples; ++i)
        ts.push_back(c.tStart + (c.tEnd - c.tStart) * i / (kSamples - 1));
    return ts;
}

void Sample(benchmark::State& state, const Curve& c) {
    // The parameters are computed before the timed loop, so that the loop holds just the
    // evaluations.
    const std::vector<double> ts = Parameters(c);
    for (auto _ : state) {
        // Without DoNotOptimize the unused result would let the compiler drop the evaluation.
        for (double t : ts) benchmark::DoNotOptimize(c.PointAt(t));
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

const Curve& Interpolation30() {
    // A function-local static is built at the first call and then shared, so the timed curve, its
    // numerical-library peer and the agreement check all use the same knots and points.
    static const Curve c = Make(30, CurveKind::Interpolation, 4, Parametrization::Chordal);
    return c;
}

const Curve& Roeschel4() {
    // Shared with the floor, whose pieces are fitted to this very curve.
    static const Curve c = Make(10, CurveKind::Roeschel, 4, Parametrization::Chordal);
    return c;
}

const Curve& CubicBSpline() {
    static const Curve c = Make(10, CurveKind::BSpline, 4);
    return c;
}

void BM_BSplineCubic10(benchmark::State& state) {
    Sample(state, CubicBSpline());
}
void BM_Bezier3(benchmark::State& state) {
    Sample(state, Make(4, CurveKind::Bezier, 4));
}
void BM_Bezier20(benchmark::State& state) {
    // 21 points give degree 20, the same points the floor for this curve takes from Points(21).
    Sample(state, Make(21, CurveKind::Bezier, 4));
}
void BM_Interpolation10(benchmark::State& state) {
    Sample(state, Make(10, CurveKind::Interpolation, 4, Parametrization::Chordal));
}
void BM_Interpolation30(benchmark::State& state) {
    Sample(state, Interpolation30());
}
void BM_Roeschel3(benchmark::State& state) {
    Sample(state, Make(10, CurveKind::Roeschel, 3, Parametrization::Chordal));
}
void BM_Roeschel4(benchmark::State& state) {
    Sample(state, Roeschel4());
}

// The curve bench/python/point_at_bench.py evaluates through the Python module, and compares
// with scipy's B-splines: the same 10 points without weights, a cubic B-spline from end to end,
// at 1,000,000 parameters from tStart to tEnd written into an array, as point_at does.
constexpr int kManyParameters = 1'000'000;

void BM_BSplineCubic10Plain1M(benchmark::State& state) {
    PointList3 pts(10, RgbColor(Black), 0.05);
    for (int i = 0; i < 10; ++i) pts.At(i) = Vector3(1.0, 0.8 * i, 3.0 * std::cos(0.9 * i));
    const Curve c(pts, CurveSettings{CurveKind::BSpline, kSamples, Parametrization::Uniform, 4,
                                     CurveShape::BeginToEnd, true, RgbColor(Black), 0.05});
    std::vector<double> ts(kManyParameters);
    for (int i = 0; i < kManyParameters; ++i)
        ts[static_cast<std::size_t>(i)] =
            c.tStart + (c.tEnd - c.tStart) * i / (kManyParameters - 1.0);
    // Allocated once outside the loop, so each iteration measures evaluation and storing, not
    // allocation.
    std::vector<Vector2> out(ts.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < ts.size(); ++i) out[i] = c.PointAt(ts[i]);
        benchmark::DoNotOptimize(out.data());
        // Together with the escaped pointer above this makes the compiler treat the whole array as
        // read, so the stores into out can't be removed or carried over to the next iteration.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kManyParameters);
}

// A rational cubic NURBS curve of 50 points over clamped knots with random gaps (a fixed
// seed), the same curve for the peer.
const Curve& Nurbs50() {
    static const Curve c = [] {
        // Four equal knots at each end clamp a curve of order 4. With the 46 between them that
        // makes 4 + 46 + 4 = 54 knots, which is 50 points plus the order; a change to one of these
        // counts needs the others changed too.
        std::vector<double> u(4, 0.0);
        unsigned state = 12345;
        double at = 0.0;
        for (int i = 0; i < 46; ++i) {
            // A linear congruential step written out, so the knots don't depend on a library's
            // generator. Unsigned overflow is defined to wrap, here modulo 2^32 where unsigned has
            // 32 bits.
            state = state * 1103515245u + 12345u;
            // The gap lies between 0.05 and 0.05 + 999 / 250 = 4.046, so the inner knots strictly
            // increase and no span is empty. The first step leaves 438 after the modulo, a gap of
            // 1.752 + 0.05 = 1.802.
            at += 0.05 + (state >> 8) % 1000 / 250.0;
            u.push_back(at);
        }
        u.insert(u.end(), 4, at + 1.0);
        DoubleArray knots(static_cast<int>(u.size()));
        // Replaces the array's contents; the constructor above was given the same size, so the
        // count and the data still agree.
        knots.data = u;
        return Curve(Points(50), knots,
                     CurveSettings{CurveKind::Nurbs, kSamples, Uniform, 4, BeginToEnd, true,
                                   RgbColor(Black), 0.05});
    }();
    return c;
}

void BM_NurbsCubic50(benchmark::State& state) {
    Sample(state, Nurbs50());
}

BENCHMARK(BM_BSplineCubic10);
BENCHMARK(BM_BSplineCubic10Plain1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurbsCubic50);
BENCHMARK(BM_Bezier3);
BENCHMARK(BM_Bezier20);
BENCHMARK(BM_Interpolation10);
BENCHMARK(BM_Interpolation30);
BENCHMARK(BM_Roeschel3);
BENCHMARK(BM_Roeschel4);

#ifdef LOM_HAVE_SISL
void BM_BSplineCubic10_Peer(benchmark::State& state) {
    const Curve& c = CubicBSpline();
    // The peer's curve is converted before the loop, so its timing covers evaluation alone, as in
    // Sample.
    test::SislCurvePtr peer = test::SislFromBSpline(c);
    const std::vector<double> ts = Parameters(c);
    int left = 0;
    double derive[2];
    int status = 0;
    for (auto _ : state) {
        for (double t : ts) {
            // Derivative order 0 asks for the position alone, which fills the two doubles of
            // derive. The variable left carries the knot interval from one call to the next as the
            // starting point of the search, which suits rising parameters.
            s1221(peer.get(), 0, t, &left, derive, &status);
            benchmark::DoNotOptimize(derive);
        }
    }
    if (status < 0) state.SkipWithError("peer evaluation failed");
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_BSplineCubic10_Peer);

void BM_NurbsCubic50_Peer(benchmark::State& state) {
    const Curve& c = Nurbs50();
    // Takes the weighted points and the knot vector straight from the curve, with order 4 as in
    // Nurbs50.
    test::SislCurvePtr peer = test::MakeSislCurve(c.controlPoints.points, c.knotVector.data, 4);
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
BENCHMARK(BM_NurbsCubic50_Peer);
#endif

// ---- Floors: plain loops over the curve's pieces as polynomials ----

// Pieces of a curve as polynomials in s = t - start of the span, (w, wx, wy) per power,
// fitted to the curve's own homogeneous values (exact for polynomial pieces).
struct Pieces {
    std::vector<double> starts;
    // 3 * (degree + 1) numbers per piece, lowest power first, each power as w, wx, wy. A cubic
    // takes 12, so piece r begins at index 12 r.
    std::vector<double> coefficients;
    int degree = 0;
};

// Appends the coefficients of one span to out. The function f must return homogeneous values:
// those are polynomials on a span, while the projected point is a quotient and would not be fitted
// exactly.
template <typename F>
void FitPiece(double a, double b, int degree, F&& f, std::vector<double>& out) {
    const int m = degree + 1;
    // Vandermonde in long double at Chebyshev points of the span: small and well scaled.
    std::vector<long double> A(static_cast<std::size_t>(m * (m + 3)));
    for (int i = 0; i < m; ++i) {
        // The cosine lies strictly between -1 and 1, so each sample falls inside the span and none
        // on a knot, where the evaluation could pick the neighbouring piece. For m = 2 and a span
        // of length 1, s is about 0.854 and 0.146.
        const double s = 0.5 * (b - a) * (1 + std::cos(std::numbers::pi * (i + 0.5) / m));
        const Vector3 v = f(a + s);
        long double p = 1;
        // Each row holds the powers 1, s, s^2 and so on up to the degree, then three right-hand
        // sides, one per homogeneous component. One elimination therefore solves for all three.
        for (int j = 0; j < m; ++j, p *= s) A[static_cast<std::size_t>(i * (m + 3) + j)] = p;
        A[static_cast<std::size_t>(i * (m + 3) + m)] = v.x;
        A[static_cast<std::size_t>(i * (m + 3) + m + 1)] = v.y;
        A[static_cast<std::size_t>(i * (m + 3) + m + 2)] = v.z;
    }
    auto at = [&](int i, int j) -> long double& {
        return A[static_cast<std::size_t>(i * (m + 3) + j)];
    };
    // Gauss-Jordan elimination: each column is cleared above and below its pivot, which leaves a
    // diagonal matrix and needs no back substitution.
    for (int c = 0; c < m; ++c) {
        // Taking the largest entry left in the column as pivot limits rounding growth. Swapping
        // whole rows reorders equations and not unknowns, so the coefficients keep their order.
        int pivot = c;
        for (int i = c + 1; i < m; ++i)
            if (std::fabs(at(i, c)) > std::fabs(at(pivot, c))) pivot = i;
        for (int j = 0; j < m + 3; ++j) std::swap(at(c, j), at(pivot, j));
        for (int i = 0; i < m; ++i) {
            if (i == c) continue;
            // The factor is stored first because the loop below overwrites at(i, c) in its first
            // step. That loop can start at column c, since row c is already zero to the left of
            // it.
            const long double f2 = at(i, c) / at(c, c);
            for (int j = c; j < m + 3; ++j) at(i, j) -= f2 * at(c, j);
        }
    }
    for (int j = 0; j < m; ++j) {
        // Row j is now a single equation for the coefficient of s^j, so one division solves it.
        // The three components go out next to each other, as HornerPiece reads them.
        for (int k = 0; k < 3; ++k) out.push_back(static_cast<double>(at(j, m + k) / at(j, j)));
    }
}

// Evaluates w, wx and wy together from the highest power down and projects with a single division.
// The argument s counts from the start of the piece, not from the curve's start, and w must not be
// zero. With degree 1 and coefficients 1, 2, 3, 0, 1, 0, s = 2 gives w = 1, x = 4, y = 3.
LOM_BENCH_INLINE Vector2 HornerPiece(const double* c, int degree, double s) {
    double w = c[3 * degree], x = c[3 * degree + 1], y = c[3 * degree + 2];
    for (int m = degree - 1; m >= 0; --m) {
        w = w * s + c[3 * m];
        x = x * s + c[3 * m + 1];
        y = y * s + c[3 * m + 2];
    }
    const double inverse = 1.0 / w;
    return {x * inverse, y * inverse};
}

// The cubic B-spline over its unit spans from u[k-1]: the span by subtraction.
Pieces BSplinePieces(const Curve& c) {
    Pieces p;
    p.degree = c.order - 1;
    // The first span is order - 1 because a span r draws on the points r - order + 1 to r, as
    // PlainDeBoor shows, and these indices must not be negative.
    for (int r = c.order - 1; r <= c.LastExtendedIndex(); ++r) {
        p.starts.push_back(c.Knots().At(r));
        FitPiece(
            c.Knots().At(r), c.Knots().At(r + 1), p.degree,
            [&](double t) { return c.EvaluateBSpline(t); }, p.coefficients);
    }
    return p;
}

void BM_BSplineCubic10_Floor(benchmark::State& state) {
    const Curve& c = CubicBSpline();
    const Pieces p = BSplinePieces(c);
    const std::vector<double> ts = Parameters(c);
    const double first = p.starts.front();
    const double last = static_cast<double>(p.starts.size() - 1);
    const int block = 3 * (p.degree + 1);
    for (auto _ : state) {
        for (double t : ts) {
            // Since the spans are one unit long, the distance from the first start is the piece
            // number plus a fraction. At the end of the curve it would name a piece past the last:
            // with 7 pieces, 7 is clamped to 6, and that piece is then evaluated at s = 1.
            const double m = std::clamp(t - first, 0.0, last);
            // The clamped value is not negative, so the conversion's truncation rounds down.
            const int r = static_cast<int>(m);
            benchmark::DoNotOptimize(HornerPiece(p.coefficients.data() + r * block, p.degree,
                                                 t - p.starts[static_cast<std::size_t>(r)]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_BSplineCubic10_Floor);

// The Roeschel curve's spans u[q] .. u[q+1], q = k-1 .. N-k: pieces of degree 2k - 1.
Pieces RoeschelPieces(const Curve& c) {
    Pieces p;
    const int k = c.order;
    // For order 4 the degree is 7, so FitPiece samples 8 points per span and each piece takes 24
    // coefficients.
    p.degree = 2 * k - 1;
    for (int q = k - 1; q <= c.LastExtendedIndex() - k; ++q) {
        p.starts.push_back(c.Knots().At(q));
        FitPiece(
            c.Knots().At(q), c.Knots().At(q + 1), p.degree,
            [&](double t) { return c.EvaluateRoeschel(t); }, p.coefficients);
    }
    return p;
}

void BM_Roeschel4_Floor(benchmark::State& state) {
    const Curve& c = Roeschel4();
    const Pieces p = RoeschelPieces(c);
    const std::vector<double> ts = Parameters(c);
    const int block = 3 * (p.degree + 1);
    for (auto _ : state) {
        for (double t : ts) {
            // Chordal knots are unevenly spaced, so the piece is searched for instead of computed.
            // Starting at the second entry keeps the index at 0 or above even if rounding puts t
            // before the first start. With starts 0, 2, 5, t = 2 finds the 5 and gives piece 1, so
            // a knot belongs to the piece it begins.
            const auto it = std::upper_bound(p.starts.begin() + 1, p.starts.end(), t);
            const int q = static_cast<int>(it - p.starts.begin()) - 1;
            benchmark::DoNotOptimize(HornerPiece(p.coefficients.data() + q * block, p.degree,
                                                 t - p.starts[static_cast<std::size_t>(q)]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_Roeschel4_Floor);

// Bernstein sum of degree n in O(n): binomial(n, i) P_i once, then Horner in t / (1 - t) or
// (1 - t) / t, whichever is at most 1.
void BM_Bezier20_Floor(benchmark::State& state) {
    const PointList3 pts = Points(21);
    const int n = 20;
    std::vector<Vector3> b;
    double binomial = 1;
    for (int i = 0; i <= n; ++i) {
        b.push_back(binomial * pts.At(i));
        // Steps from binomial(n, i) to binomial(n, i + 1): 1, 20, 20 * 19 / 2 = 190. The values
        // and products are small enough for a double to hold exactly. After i = n it becomes 0,
        // which is not used.
        binomial = binomial * (n - i) / (i + 1);
    }
    std::vector<double> ts;
    for (int i = 0; i < kSamples; ++i) ts.push_back(static_cast<double>(i) / (kSamples - 1));
    for (auto _ : state) {
        for (double t : ts) {
            // The choice also avoids a zero divisor: t = 1 takes the second form with r = 0 and
            // ends at b[n], and t = 0 takes the first and ends at b[0].
            const bool low = t <= 0.5;
            const double r = low ? t / (1 - t) : (1 - t) / t;
            Vector3 h = low ? b[n] : b[0];
            // The common factor (1 - t)^n or t^n is left out, since it cancels when h is
            // projected. The low form runs from b[n] down to b[0], the other from b[0] up to b[n].
            for (int i = 1; i <= n; ++i) h = r * h + b[static_cast<std::size_t>(low ? n - i : i)];
            benchmark::DoNotOptimize(Vector2(h.y / h.x, h.z / h.x));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_Bezier20_Floor);

// ---- Hermite curves of many groups ----

// The Chebyshev points of [-1, 1] in the given number, with f = (cos 3t, sin 2t + t) and,
// for groups of two, f'.
struct ChebyshevData {
    // Holds the groups one after another: the value at the node, followed by the derivative when
    // the group size is 2.
    PointList2 items;
    DoubleArray nodes;
    IntArray sizes;
};

// The size has to be 1 or 2, since no entry past the derivative is filled in. Group g begins at
// item g * size.
ChebyshevData Chebyshev(int groups, int size) {
    ChebyshevData d{PointList2(groups * size, RgbColor(Black), 0.05), DoubleArray(groups),
                    IntArray(groups)};
    for (int g = 0; g < groups; ++g) {
        // Runs from near 1 down to near -1, so the nodes are in decreasing order. They crowd
        // towards the ends, which keeps interpolation of such a high degree well conditioned;
        // equally spaced nodes would magnify rounding errors enormously.
        const double x = std::cos(std::numbers::pi * (g + 0.5) / groups);
        d.nodes.At(g) = x;
        d.sizes.At(g) = size;
        d.items.At(g * size) = Vector2(std::cos(3 * x), std::sin(2 * x) + x);
        if (size == 2)
            d.items.At(g * size + 1) = Vector2(-3 * std::sin(3 * x), 2 * std::cos(2 * x) + 1);
    }
    return d;
}

const ChebyshevData& Hermite1000Data() {
    static const ChebyshevData d = Chebyshev(1000, 1);
    return d;
}

void BM_Hermite1000(benchmark::State& state) {
    const ChebyshevData& d = Hermite1000Data();
    Sample(state, Curve(d.items, d.nodes, d.sizes,
                        CurveSettings{.kind = CurveKind::Hermite,
                                      .sampleCount = kSamples,
                                      .color = RgbColor(Black)}));
}
BENCHMARK(BM_Hermite1000);

// The second barycentric form with the closed-form weights of the Chebyshev points.
void BM_Hermite1000_Barycentric(benchmark::State& state) {
    const ChebyshevData& d = Hermite1000Data();
    const int n = d.nodes.count;
    // Weight j uses the same angle as node j, because (2j + 1) / (2n) equals (j + 0.5) / n, so
    // both must keep the same order. A factor common to all weights cancels in the quotient. For n
    // = 2 the weights are 0.707 and -0.707.
    std::vector<double> lambda;
    for (int j = 0; j < n; ++j)
        lambda.push_back((j % 2 ? -1 : 1) * std::sin(std::numbers::pi * (2 * j + 1) / (2 * n)));
    // Built just to supply tStart and tEnd, so that the loop runs over the same parameters as
    // BM_Hermite1000.
    const Curve c(
        d.items, d.nodes, d.sizes,
        CurveSettings{
            .kind = CurveKind::Hermite, .sampleCount = kSamples, .color = RgbColor(Black)});
    const std::vector<double> ts = Parameters(c);
    for (auto _ : state) {
        for (double t : ts) {
            double x = 0, y = 0, den = 0;
            Vector2 exact;
            bool on = false;
            for (int j = 0; j < n; ++j) {
                const double dt = t - d.nodes.At(j);
                // On a node the quotient would be a division by zero, and the curve passes through
                // the item there. An exact comparison is enough: close to a node the huge mu
                // dominates numerator and denominator alike and cancels.
                if (dt == 0) {
                    exact = d.items.At(j);
                    on = true;
                    break;
                }
                const double mu = lambda[static_cast<std::size_t>(j)] / dt;
                x += mu * d.items.At(j).x;
                y += mu * d.items.At(j).y;
                den += mu;
            }
            benchmark::DoNotOptimize(on ? exact : Vector2(x / den, y / den));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_Hermite1000_Barycentric);

// Building a Hermite curve of 2500 groups of two items and sampling it at 401 parameters.
void BM_Hermite5000ItemsComputeAndSample(benchmark::State& state) {
    const ChebyshevData d = Chebyshev(2500, 2);
    for (auto _ : state) {
        // The construction stands inside the loop on purpose, as its cost is part of what is
        // measured; the data is made once outside.
        const Curve c(
            d.items, d.nodes, d.sizes,
            CurveSettings{
                .kind = CurveKind::Hermite, .sampleCount = kSamples, .color = RgbColor(Black)});
        for (double t : Parameters(c)) benchmark::DoNotOptimize(c.PointAt(t));
    }
}
BENCHMARK(BM_Hermite5000ItemsComputeAndSample)->Unit(benchmark::kMillisecond);

// An interpolation curve of 500 points sampled at 100000 parameters.
void BM_Interpolation500At100000(benchmark::State& state) {
    const Curve c = Make(500, CurveKind::Interpolation, 4, Parametrization::Chordal);
    for (auto _ : state) {
        // The parameter is computed inside the timed loop here, instead of being read from an
        // array of 100000 values. Dividing by 99999 makes the last one tEnd to within rounding.
        for (int i = 0; i < 100000; ++i)
            benchmark::DoNotOptimize(c.PointAt(c.tStart + (c.tEnd - c.tStart) * i / 99999.0));
    }
}
BENCHMARK(BM_Interpolation500At100000)->Unit(benchmark::kMillisecond);

// ---- The interpolation peer ----

// Aitken-Neville in long double: the reference for both.
Vector2 NevilleReference(const Curve& c, double t) {
    const int n = c.controlPoints.count;
    std::vector<long double> w, x, y;
    for (int i = 0; i < n; ++i) {
        w.push_back(c.controlPoints.At(i).x);
        x.push_back(c.controlPoints.At(i).y);
        y.push_back(c.controlPoints.At(i).z);
    }
    // After pass i, entry j is the value at t of the polynomial through points j to j + i, so
    // entry 0 ends up with the whole curve. Rising j lets the pass work in place, because entry j
    // + 1 still holds the previous pass's value when it is read.
    for (int i = 1; i < n; ++i) {
        for (int j = 0; j + i < n; ++j) {
            // The blend is 0 at the first knot of the group and 1 at its last, so the knots must
            // be distinct. With knots 0 and 2, t = 0.5 gives a = 0.25, three quarters of the left
            // value and one quarter of the right.
            const long double a = (t - static_cast<long double>(c.Knots().At(j))) /
                                  (static_cast<long double>(c.Knots().At(j + i)) - c.Knots().At(j));
            const std::size_t k = static_cast<std::size_t>(j);
            w[k] = (1 - a) * w[k] + a * w[k + 1];
            x[k] = (1 - a) * x[k] + a * x[k + 1];
            y[k] = (1 - a) * y[k] + a * y[k + 1];
        }
    }
    // Projects in long double and narrows afterwards, so the rounding to double happens once.
    return {static_cast<double>(x[0] / w[0]), static_cast<double>(y[0] / w[0])};
}

double RelativeError(Vector2 a, Vector2 b) {
    const double scale = std::max({1.0, std::fabs(b.x), std::fabs(b.y)});
    return std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)) / scale;
}

#ifdef LOM_HAVE_GSL
// The homogeneous components interpolated one by one, then projected.
struct GslInterpolation {
    // Kept as members because the library's evaluation calls take the data arrays again each time.
    std::vector<double> u, w, x, y;
    gsl_interp* pw = nullptr;
    gsl_interp* px = nullptr;
    gsl_interp* py = nullptr;
    gsl_interp_accel* accel = nullptr;

    explicit GslInterpolation(const Curve& c) {
        // The library's default handler aborts the program on an error. Switching it off applies
        // to the whole process, and errors then come back as return values.
        gsl_set_error_handler_off();
        const int n = c.controlPoints.count;
        for (int i = 0; i < n; ++i) {
            u.push_back(c.Knots().At(i));
            w.push_back(c.controlPoints.At(i).x);
            x.push_back(c.controlPoints.At(i).y);
            y.push_back(c.controlPoints.At(i).z);
        }
        const std::size_t m = u.size();
        pw = gsl_interp_alloc(gsl_interp_polynomial, m);
        px = gsl_interp_alloc(gsl_interp_polynomial, m);
        py = gsl_interp_alloc(gsl_interp_polynomial, m);
        gsl_interp_init(pw, u.data(), w.data(), m);
        gsl_interp_init(px, u.data(), x.data(), m);
        gsl_interp_init(py, u.data(), y.data(), m);
        // One accelerator serves all three components, since they share the same knots u.
        accel = gsl_interp_accel_alloc();
    }
    ~GslInterpolation() {
        gsl_interp_free(pw);
        gsl_interp_free(px);
        gsl_interp_free(py);
        gsl_interp_accel_free(accel);
    }
    // The object owns raw library pointers that its destructor frees, so a copy would free them a
    // second time.
    GslInterpolation(const GslInterpolation&) = delete;
    GslInterpolation& operator=(const GslInterpolation&) = delete;

    Vector2 At(double t) const {
        const double ww = gsl_interp_eval(pw, u.data(), w.data(), t, accel);
        return {gsl_interp_eval(px, u.data(), x.data(), t, accel) / ww,
                gsl_interp_eval(py, u.data(), y.data(), t, accel) / ww};
    }
};

void BM_Interpolation30_Gsl(benchmark::State& state) {
    const Curve& c = Interpolation30();
    const GslInterpolation peer(c);
    const std::vector<double> ts = Parameters(c);
    for (auto _ : state) {
        for (double t : ts) benchmark::DoNotOptimize(peer.At(t));
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_Interpolation30_Gsl);
#endif

// de Boor's scheme written out plainly, to show the tuned evaluation did not change the
// numbers.
Vector3 PlainDeBoor(const Curve& c, double t) {
    const int k = c.order;
    const int N = c.LastExtendedIndex();
    int p = 0;
    while (c.Knots().At(p) <= t && p < N + 1) ++p;
    // Index p stopped at the first knot beyond t, so r is the span with u[r] <= t < u[r + 1]. The
    // bound in the loop keeps r at N or below when t reaches the end.
    const int r = p - 1;
    std::vector<Vector3> q;
    // Stored backwards: q[0] is point r and q[k - 1] is point r - k + 1.
    for (int h = 0; h < k; ++h) q.push_back(c.ExtendedPoints().At(r - h));
    for (int j = 1; j < k; ++j) {
        for (int h = 0; h < k - j; ++h) {
            const std::size_t i = static_cast<std::size_t>(h);
            // The two knots lie on either side of the span r, since r - h is at most r and r - h +
            // k - j is at least r + 1. The divisor is therefore positive whenever that span is not
            // empty.
            const double a =
                (t - c.Knots().At(r - h)) / (c.Knots().At(r - h + k - j) - c.Knots().At(r - h));
            // Overwriting q[i] while h rises is sound because q[i + 1] still holds the previous
            // step's value. For order 4 this takes 3 + 2 + 1 = 6 blends, and the point is left in
            // q[0].
            q[i] = a * q[i] + (1 - a) * q[i + 1];
        }
    }
    return q[0];
}

// Prints the largest deviations and enforces no limit, so a poor figure does not stop the run;
// whoever reads the ratios has to look at it too.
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
    {
        const Curve& ip = Interpolation30();
        double ours = 0;
        for (double t : Parameters(ip))
            ours = std::max(ours, RelativeError(ip.PointAt(t), NevilleReference(ip, t)));
        std::printf("interpolation of 30 points, largest relative error: %.3g\n", ours);
#ifdef LOM_HAVE_GSL
        const GslInterpolation peer(ip);
        double other = 0;
        for (double t : Parameters(ip))
            other = std::max(other, RelativeError(peer.At(t), NevilleReference(ip, t)));
        std::printf("the same by the numerical library, largest relative error: %.3g\n", other);
#endif
        const ChebyshevData& d = Hermite1000Data();
        const Curve h(
            d.items, d.nodes, d.sizes,
            CurveSettings{
                .kind = CurveKind::Hermite, .sampleCount = kSamples, .color = RgbColor(Black)});
        double hermite = 0;
        for (double t : Parameters(h)) {
            // With 1000 Chebyshev points the interpolating polynomial agrees with this smooth
            // function far below double precision. The difference shown is thus the evaluation's
            // rounding, and no reference scheme is needed.
            hermite = std::max(hermite, RelativeError(h.PointAt(t), Vector2(std::cos(3 * t),
                                                                            std::sin(2 * t) + t)));
        }
        std::printf(
            "Hermite curve of 1000 groups, largest difference to the sampled function: %.3g\n",
            hermite);
    }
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
    const Curve& n = Nurbs50();
    test::SislCurvePtr nurbsPeer =
        test::MakeSislCurve(n.controlPoints.points, n.knotVector.data, 4);
    double nurbs = 0;
    for (double t : Parameters(n)) {
        Vector2 b;
        test::SislPointAt(nurbsPeer.get(), t, left, b);
        const Vector2 a = n.PointAt(t);
        const double scale = std::max({1.0, std::fabs(b.x), std::fabs(b.y)});
        nurbs = std::max(nurbs, std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)) / scale);
    }
    std::printf("NURBS curve of 50 points, largest relative difference to the peer: %.3g\n", nurbs);
#endif
}

// Keeps the real time per iteration of every run, preferring the median when repetitions
// were asked for.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class prints its usual table first; the times are collected in addition.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The bare function name, without suffixes for arguments or repetitions, so it matches
            // the strings passed to PrintRatio.
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                // Repetitions also deliver aggregates such as the mean and the standard deviation;
                // these are passed over so they can't be mistaken for a time.
                if (run.aggregate_name == "median") median_[name] = run.GetAdjustedRealTime();
            } else {
                mean_[name].push_back(run.GetAdjustedRealTime());
            }
        }
    }

    // Both benchmarks must report in the same time unit, because the adjusted time is expressed in
    // it; the pairs in main all keep the default. A ratio of 0.5 means the first takes half the
    // time of the second.
    void PrintRatio(const std::string& ours, const std::string& peer) const {
        const double a = Time(ours), b = Time(peer);
        // A time of 0 stands for a benchmark that did not run, for example because a filter
        // excluded it or its library was not built in. The ratio is then left out.
        if (a > 0 && b > 0) {
            std::printf("ratio %s / %s = %.3f (%s)\n", ours.c_str(), peer.c_str(), a / b,
                        median_.empty() ? "means" : "medians");
        }
    }

  private:
    double Time(const std::string& name) const {
        // The median wins because a single disturbed repetition moves it less than the mean. The
        // mean of the collected runs serves when no repetitions were requested.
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
    // Removes the benchmark library's own flags from argv, so whatever remains is unknown and ends
    // the program before the checks and timings begin.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Runs ahead of the timings, so the accuracy figures come out even when a filter selects few
    // benchmarks. It also builds several of the shared static curves.
    lom::CheckAgreement();
    lom::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names are plain strings that must equal the benchmark function names. A misspelt or
    // renamed one gives no error, its ratio just isn't printed.
    reporter.PrintRatio("BM_BSplineCubic10", "BM_BSplineCubic10_Peer");
    reporter.PrintRatio("BM_NurbsCubic50", "BM_NurbsCubic50_Peer");
    reporter.PrintRatio("BM_BSplineCubic10", "BM_BSplineCubic10_Floor");
    reporter.PrintRatio("BM_Interpolation30", "BM_Interpolation30_Gsl");
    reporter.PrintRatio("BM_Roeschel4", "BM_Roeschel4_Floor");
    reporter.PrintRatio("BM_Bezier20", "BM_Bezier20_Floor");
    reporter.PrintRatio("BM_Hermite1000", "BM_Hermite1000_Barycentric");
    benchmark::Shutdown();
    return 0;
}
