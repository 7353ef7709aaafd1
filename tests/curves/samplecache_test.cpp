// The cached polyline is the one the sampling routine gives, and no change of the curve
// ever leaves an old one in use.
#include <gtest/gtest.h>

#include <thread>

#include "curve_fixtures.h"
#include "curves/curve.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

using test::Make;
using test::Points;

// Calls the sampling routine directly rather than Samples(), so the result follows the curve's
// present fields and serves as the expected value after each change.
std::vector<Vector2> Fresh(const Curve& c) {
    std::vector<Vector2> out;
    SampleCurve(c, out);
    return out;
}

TEST(SampleCacheTest, SamplesAreTheSamplingRoutinesAndAreShared) {
    const Curve c = Make(Points({{0, 0}, {1, 2}, {3, -1}, {4, 1}}), BSpline, 3);
    const auto first = c.Samples();
    EXPECT_EQ(first->points, Fresh(c));
    // Compares addresses, not contents: a second call with no change between must hand back the
    // same object, so an equal but recomputed polyline fails here.
    EXPECT_EQ(first.get(), c.Samples().get());
    for (Vector2 p : first->points) EXPECT_EQ(first->bounds.DistanceTo(p), 0.0);
}

TEST(SampleCacheTest, EveryChangeGivesNewSamples) {
    Curve c = Make(Points({{0, 0}, {1, 2}, {3, -1}}), Bezier);
    // Holding this pointer keeps the old polyline alive, so the new points can still be compared
    // with it after the weight has changed.
    const auto before = c.Samples();

    c.SetWeight(1, 3.0);
    EXPECT_NE(c.Samples()->points, before->points);
    EXPECT_EQ(c.Samples()->points, Fresh(c));

    c.Compute(Points({{0, 0}, {2, 2}, {3, -1}}),
              CurveSettings{Bezier, 401, Uniform, 4, BeginToEnd, true, RgbColor(Black), 0.05});
    EXPECT_EQ(c.Samples()->points, Fresh(c));

    // A plain field write, unlike SetWeight and Compute above, so Samples() has to notice the new
    // count by itself.
    c.sampleCount = 11;
    EXPECT_EQ(c.Samples()->points, Fresh(c));
    EXPECT_LE(c.Samples()->points.size(), 12u);

    // Sampled once before Assign so that there is an old polyline of the line segment to get rid
    // of.
    Curve other = Make(Points({{5, 5}, {6, 7}}), Bezier);
    (void)other.Samples();
    other.Assign(c);
    EXPECT_EQ(other.Samples()->points, Fresh(other));

    const Curve copy = c;
    EXPECT_EQ(copy.Samples()->points, c.Samples()->points);
}

TEST(SampleCacheTest, ManyReadersAtOnceSeeOnePolyline) {
    const Curve c = Make(Points({{0, 0}, {1, 2}, {3, -1}, {4, 1}, {6, 0}}), Interpolation);
    // Each thread writes only its own slot and the slots are read after the joins, so the vector
    // needs no lock. The curve has not been sampled before, so the threads also compete for the
    // first computation.
    std::vector<std::shared_ptr<const SampledPolyline>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = c.Samples(); });
    for (auto& t : threads) t.join();
    for (const auto& s : seen) EXPECT_EQ(s.get(), seen[0].get());
}

}  // namespace
}  // namespace lom
