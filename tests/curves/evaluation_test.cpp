// Properties every curve evaluation keeps: finite results for finite input, no change to
// the curve, safe concurrent use, and the same results above the stack scratch size.
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "curve_fixtures.h"
#include "curves/curve.h"
#include "support/settingsprint.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

using test::Finite;
using test::Near;

// The samples are evenly spaced and include both ends of the range. The count has to be at least
// 2, since the step divides by count - 1 and a single sample would evaluate 0 / 0.
std::vector<Vector2> Samples(const Curve& c, int count = 401) {
    std::vector<Vector2> out;
    for (int i = 0; i < count; ++i)
        out.push_back(c.PointAt(c.tStart + (c.tEnd - c.tStart) * i / (count - 1)));
    return out;
}

// Random curves on a coarse grid, so consecutive points often coincide, with weights that
// include zero, tiny and negative values, and every order, shape and parametrization value.
TEST(EvaluationTest, DegenerateInputStillGivesFinitePoints) {
    // The fixed seed makes each run repeat the same trials, so the trial number in a failure
    // message is enough to find the case again.
    std::mt19937 rng(4242);
    // Nine grid positions for up to twelve points force coincidences. Kinds stop at 4 because 5 to
    // 7 need groups, and orders from -1 to 10 fall on both sides of the point count.
    std::uniform_int_distribution<int> grid(0, 2), count(1, 12), kind(1, 4), shape(0, 3),
        parametrization(0, 3), order(-1, 10);
    const double weights[] = {1, 1, 2, 0.5, 0, 1e-8, -1e-8, 1e-7, -1, 3};
    std::uniform_int_distribution<int> pick(0, 9);
    for (int trial = 0; trial < 3000; ++trial) {
        const int n = count(rng);
        PointList3 pts(n, RgbColor(Black), 0.05);
        for (int i = 0; i < n; ++i) {
            const double w = weights[pick(rng)];
            pts.At(i) = Vector3(w, w * grid(rng), w * grid(rng));
        }
        // The shape is drawn twice: a first draw of 3 gives 9, otherwise the second draw is used
        // and may itself be 3. The result is thus 0 to 3 or 9, which includes two values without a
        // name.
        const int s = shape(rng) == 3 ? 9 : shape(rng);
        const Curve c = test::Make(pts, CurveKind{kind(rng)}, order(rng), CurveShape{s},
                                   Parametrization{parametrization(rng)});
        // The range is checked first because the sample parameters are computed from it.
        ASSERT_TRUE(std::isfinite(c.tStart) && std::isfinite(c.tEnd)) << trial;
        for (int i = 0; i < c.Knots().count; ++i)
            ASSERT_TRUE(std::isfinite(c.Knots().At(i))) << trial;
        for (const Vector2& p : Samples(c, 101)) {
            ASSERT_TRUE(Finite(p))
                << "trial " << trial << ": kind " << c.kind << ", order " << c.order << ", shape "
                << c.shape << ", parametrization " << c.parametrization << ", " << n << " points";
        }
    }
}

TEST(EvaluationTest, NearZeroWeightsGiveLargeFiniteCoordinates) {
    for (CurveKind kind : {Interpolation, Bezier, BSpline, Roeschel}) {
        // Weights of opposite sign make the homogeneous weight pass through zero.
        const PointList3 pts = test::Points({{0, 0}, {1, 1, -1.0}, {2, 0}, {3, 1}});
        Curve c = test::Make(pts, kind, 3);
        // The guard turns the zero into -1e-7, so the curve starts at a nearly vanishing weight in
        // addition to the sign change between the points.
        c.SetWeight(0, 0.0);
        for (const Vector2& p : Samples(c)) ASSERT_TRUE(Finite(p)) << kind;
    }
}

// Holds copies, not references, so that a change made by evaluation is visible afterwards. The
// comparison covers all members and is exact.
struct Snapshot {
    std::vector<Vector3> control, extended;
    std::vector<double> knots;
    double t0, t1;
    int order, last, lastExtended;

    explicit Snapshot(const Curve& c)
        : control(c.controlPoints.points),
          extended(c.ExtendedPoints().points),
          knots(c.Knots().data),
          t0(c.tStart),
          t1(c.tEnd),
          order(c.order),
          last(c.lastIndex),
          lastExtended(c.LastExtendedIndex()) {}
    bool operator==(const Snapshot&) const = default;
};

// Weights stay between 0.3 and 2, so no denominator comes near zero and results can be compared
// exactly. Sizes 2 and 7 are small; 64 and 90 are there for the larger scratch needs. Altogether
// this gives 42 curves.
std::vector<Curve> Zoo() {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> coord(-5, 5), weight(0.3, 2);
    std::vector<Curve> curves;
    for (int n : {2, 7, 64, 90}) {
        PointList3 pts(n, RgbColor(Black), 0.05);
        for (int i = 0; i < n; ++i) {
            const double w = weight(rng);
            pts.At(i) = Vector3(w, w * coord(rng), w * coord(rng));
        }
        for (CurveKind kind : {Interpolation, Bezier, BSpline, Roeschel}) {
            if (kind == Interpolation && n > 7) continue;  // no use sampling a degree-89 polynomial
            for (CurveShape shape : {Ordinary, BeginToEnd, Closed}) {
                // Order 70 takes the B-spline past its stack scratch.
                const int order = n == 90 && kind == BSpline ? 70 : 4;
                curves.push_back(test::Make(pts, kind, order, shape, Chordal));
            }
        }
    }
    return curves;
}

TEST(EvaluationTest, PointAtNeverChangesTheCurve) {
    for (const Curve& c : Zoo()) {
        const Snapshot before(c);
        const std::vector<Vector2> first = Samples(c);
        // The results are discarded: evaluating ten units outside the range matters only for what
        // it might change in the curve.
        c.PointAt(c.tStart - 10);
        c.PointAt(c.tEnd + 10);
        EXPECT_TRUE(Snapshot(c) == before) << c.kind;
        // In any order, with the same results.
        std::vector<Vector2> backwards;
        // The expression matches the one in Samples for 401 points, so the parameters are bit for
        // bit the same and exact comparison is fair.
        for (int i = 400; i >= 0; --i)
            backwards.push_back(c.PointAt(c.tStart + (c.tEnd - c.tStart) * i / 400));
        for (int i = 0; i <= 400; ++i) {
            EXPECT_EQ(backwards[static_cast<std::size_t>(400 - i)],
                      first[static_cast<std::size_t>(i)]);
        }
    }
}

TEST(EvaluationTest, ConcurrentEvaluationGivesTheSerialResults) {
    const std::vector<Curve> curves = Zoo();
    std::vector<std::vector<Vector2>> serial;
    for (const Curve& c : curves) serial.push_back(Samples(c));

    constexpr int kThreads = 8;
    // One counter per thread, each written by its owner alone, so no lock is needed. The checks
    // run after the join.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int th = 0; th < kThreads; ++th) {
        // The thread number is captured by value because the loop variable moves on; the rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, th] {
            for (int round = 0; round < 2; ++round) {
                // Each thread walks the curves in its own order.
                for (std::size_t j = 0; j < curves.size(); ++j) {
                    // Thread 3 starts at curve 15 and wraps around, so different threads tend to
                    // evaluate different curves at once while still covering the whole list.
                    const std::size_t i = (j + static_cast<std::size_t>(th) * 5) % curves.size();
                    if (Samples(curves[i]) != serial[i]) ++mismatches[static_cast<std::size_t>(th)];
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int th = 0; th < kThreads; ++th)
        EXPECT_EQ(mismatches[static_cast<std::size_t>(th)], 0) << th;
}

TEST(EvaluationTest, CurvesBeyondTheStackScratchEvaluateTheSame) {
    // 90 points: the Bezier curve against its work-list evaluation, the B-spline of order 70
    // against the B-spline basis partition (a line stays a line), the Roeschel curve through
    // its points.
    PointList3 line(90, RgbColor(Black), 0.05);
    // All points lie on y = 2x + 1 with weights between 0.5 and 1.5. A weighted average of points
    // on a line stays on it, which gives an expected result without a second implementation.
    for (int i = 0; i < 90; ++i) {
        const double w = 1 + 0.5 * std::sin(i);
        line.At(i) = Vector3(w, w * i, w * (2.0 * i + 1));
    }
    const Curve bezier = test::Make(line, Bezier);
    PointList3 work;
    for (double t : {0.0, 0.3, 0.77, 1.0}) {
        bezier.EvaluateBezier(t, work);
        // EvaluateBezier leaves its result in the first entry of the work list, still homogeneous,
        // so it has to be divided by its weight before the comparison.
        EXPECT_TRUE(Near(bezier.PointAt(t), work.At(0).FromHomogeneous(), 1e-10));
    }
    for (CurveShape shape : {Ordinary, BeginToEnd, Closed}) {
        const Curve spline = test::Make(line, BSpline, 70, shape);
        for (const Vector2& p : Samples(spline, 41)) {
            if (shape != Closed) {
                EXPECT_NEAR(p.y, 2 * p.x + 1, 1e-9);
            }
            EXPECT_TRUE(Finite(p));
        }
    }
    const Curve roeschel = test::Make(line, Roeschel, 66, BeginToEnd);
    for (int i = 0; i < 90; i += 7) {
        // With order 66 the curve passes point i at parameter i + 65, so point 7 is expected at 72
        // with the position (7, 15).
        EXPECT_TRUE(Near(roeschel.PointAt(i + 65), {double(i), 2.0 * i + 1}, 1e-6)) << i;
    }
    const Curve interpolation = test::Make(line, Interpolation);
    // Uniform nodes put point 44 at parameter 44, near the middle of the range.
    EXPECT_TRUE(Near(interpolation.PointAt(44), {44, 89}, 1e-9));
}

}  // namespace
}  // namespace lom
