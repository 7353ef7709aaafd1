// The pick grid finds exactly the curves a scan of every segment finds, in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "view/pickindex.h"

namespace lom {
namespace {

// The reference the index is compared with: the smallest distance from p to any piece of the
// sampled polyline, found by trying each one.
double ScanDistance(const Curve& c, Vector2 p) {
    const std::vector<Vector2>& q = c.Samples()->points;
    // A single sample has no segment; without this case the loop would not run and the result
    // would be infinity.
    if (q.size() == 1) return (p - q[0]).Length();
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < q.size(); ++i) {
        const Vector2 ab = q[i] - q[i - 1];
        const double len2 = ab.x * ab.x + ab.y * ab.y;
        // The foot of the perpendicular as a fraction of the segment, held to its ends. For the
        // segment (0,0) to (2,0) and p = (3,1) it is 6 / 4 = 1.5, clamped to 1, so the distance is
        // taken to (2,0). Two equal samples have length 0 and use the start point instead of
        // dividing by it.
        const double s =
            len2 > 0.0
                ? std::clamp(((p - q[i - 1]).x * ab.x + (p - q[i - 1]).y * ab.y) / len2, 0.0, 1.0)
                : 0.0;
        best = std::min(best, (p - (q[i - 1] + s * ab)).Length());
    }
    return best;
}

Curve RandomCurve(std::mt19937& rng, bool farOff, int samples) {
    std::uniform_real_distribution<double> x(-14.0, 14.0), y(-9.5, 9.5);
    std::uniform_int_distribution<int> count(2, 6), kind(1, 4);
    const int n = count(rng);
    PointList3 pts(n, RgbColor(Black), 0.05);
    // The first component is the weight. With weight 1 the other two are the plain x and y of the
    // point.
    for (int i = 0; i < n; ++i) pts.At(i) = Vector3(1.0, x(rng), y(rng));
    // A point thousands of centimetres away makes pieces too large for the grid.
    if (farOff) pts.At(n / 2) = Vector3(1.0, -100000.0, -50000.0);
    CurveSettings settings;
    settings.kind = static_cast<CurveKind>(kind(rng));
    settings.sampleCount = samples;
    return Curve(pts, settings);
}

TEST(PickIndexTest, FindsWhatAFullScanFinds) {
    // A fixed seed, so that a failing probe number can be found again by running the test once
    // more.
    std::mt19937 rng(11);
    std::vector<Curve> curves;
    // Every third curve of few samples: pieces centimetres long, listed by their segments.
    for (int i = 0; i < 300; ++i)
        curves.push_back(RandomCurve(rng, i % 50 == 7, i % 3 == 0 ? 17 : 401));
    PickIndex index;
    index.Build(curves);

    std::uniform_real_distribution<double> x(-15.0, 15.0), y(-10.0, 10.0);
    int hits = 0;
    for (int probe = 0; probe < 400; ++probe) {
        const Vector2 p(x(rng), y(rng));
        // Odd probes use the small reach and even ones the large, both on the same index.
        const double reach = probe % 2 ? 0.3 : 1.2;
        std::vector<std::pair<double, int>> expected;
        for (std::size_t c = 0; c < curves.size(); ++c) {
            const double d = ScanDistance(curves[c], p);
            // A curve exactly at the reach counts as found.
            if (d <= reach) expected.emplace_back(d, static_cast<int>(c));
        }
        // Only distances are compared, so the stable sort leaves curves at equal distance in the
        // order of their indices, and Near has to return them that way too.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto found = index.Near(p, reach);
        // Fatal, because the loop below indexes both lists with the length of one.
        ASSERT_EQ(found.size(), expected.size()) << "probe " << probe;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].second, expected[i].second) << "probe " << probe;
            EXPECT_DOUBLE_EQ(found[i].first, expected[i].first);
        }
        hits += static_cast<int>(found.size());
    }
    EXPECT_GT(hits, 100);  // the probes did reach curves
}

TEST(PickIndexTest, OnePointCurvesAndAnEmptyDrawing) {
    PickIndex index;
    index.Build({});
    EXPECT_TRUE(index.Near({0, 0}, 1.0).empty());

    PointList3 one(1, RgbColor(Black), 0.05);
    one.At(0) = Vector3(1.0, 2.0, 3.0);
    CurveSettings settings;
    settings.kind = CurveKind::Bezier;
    // The same index is built a second time, now with a curve whose only point is (2, 3).
    index.Build({Curve(one, settings)});
    const auto found = index.Near({2.1, 3.0}, 0.3);
    ASSERT_EQ(found.size(), 1u);
    // 2.1 is 0.1 away from 2, within the reach of 0.3; below, 2.5 is 0.5 away and must be missed.
    EXPECT_NEAR(found[0].first, 0.1, 1e-12);
    EXPECT_TRUE(index.Near({2.5, 3.0}, 0.3).empty());
    // A probe that is not a number finds nothing.
    EXPECT_TRUE(index.Near({std::nan(""), 3.0}, 0.3).empty());
}

}  // namespace
}  // namespace lom
