/*
 * Checks how a parametric curve is evaluated and searched for the point nearest to a given one,
 * then how segments and markers set up that same machinery. The search steps from tStart towards
 * tEnd at intervals of the range divided by sampleCount - 1, so range and sample count together
 * decide which points can be found. A line that records its parameters makes those steps visible.
 * The marker tests rely on whole-number parameters landing on corners.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/linesegment.h"
#include "geometry/marker.h"
#include "geometry/parametriccurve.h"

namespace lom {
namespace {

// A straight line along x that remembers where it was evaluated.
class RecordingLine : public ParametricCurve {
  public:
    Vector2 PointAt(double t) const override {
        visited.push_back(t);
        return {t, 0.0};
    }
    // mutable because PointAt is const in the base class and still has to record.
    mutable std::vector<double> visited;
};

void ExpectNear(Vector2 a, Vector2 b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

TEST(ParametricCurveTest, BaseIsACircleOfRadiusTwo) {
    ParametricCurve c;
    ExpectNear(c.PointAt(0.0), {2, 0});
    ExpectNear(c.PointAt(M_PI / 2), {0, 2});
    EXPECT_EQ(c.sampleCount, 2);
    EXPECT_EQ(c.tStart, 0.0);
    EXPECT_EQ(c.tEnd, 1.0);
    EXPECT_DOUBLE_EQ(c.lineWidth, 0.05);
}

// Five samples over 0 to 4 give a step of 1, and the end itself is not visited. The nearest sample
// to x = 10 is therefore 3, at distance 7, not 4 at distance 6.
TEST(ParametricCurveTest, SamplingStopsBeforeTheEndWhenTheStepIsExact) {
    RecordingLine line;
    line.tStart = 0.0;
    line.tEnd = 4.0;
    line.sampleCount = 5;
    EXPECT_DOUBLE_EQ(line.DistanceTo({10, 0}), 7.0);
    EXPECT_EQ(line.visited, (std::vector<double>{0, 1, 2, 3}));
    line.visited.clear();
    EXPECT_EQ(line.NearestPoint({10, 0}), Vector2(3, 0));
}

TEST(ParametricCurveTest, DrawingSampleCountVisitsAbout400Parameters) {
    RecordingLine line;
    line.tStart = 0.0;
    line.tEnd = 1.0;
    line.sampleCount = 401;
    line.DistanceTo({0, 0});
    // The step 1/400 has no exact binary form, so the rounding of the sum decides whether a last
    // sample close to 1 is still taken. Both counts are accepted.
    ASSERT_GE(line.visited.size(), 400u);
    ASSERT_LE(line.visited.size(), 401u);
    for (std::size_t i = 0; i < line.visited.size(); ++i) {
        EXPECT_NEAR(line.visited[i], i / 400.0, 1e-12) << i;
    }
}

TEST(ParametricCurveTest, NearestIsTheFirstOfEqualDistances) {
    RecordingLine line;
    line.tStart = -2.0;
    line.tEnd = 3.0;
    line.sampleCount = 6;  // samples -2, -1, 0, 1, 2
    // Samples 0 and 1 are both 0.5 away. The earlier one wins, so the search must replace its best
    // only on a strictly smaller distance.
    EXPECT_EQ(line.NearestPoint({0.5, 0}), Vector2(0, 0));
    EXPECT_DOUBLE_EQ(line.DistanceTo({0.5, 1}), std::hypot(0.5, 1.0));
}

TEST(ParametricCurveTest, FarPointGivesTheSentinel) {
    RecordingLine line;
    // The true distance is 200000. No sample beats the starting value of 100000, so that value is
    // returned, and the nearest point stays at the zero vector.
    EXPECT_EQ(line.DistanceTo({200000, 0}), 100000.0);
    EXPECT_EQ(line.NearestPoint({200000, 0}), Vector2(0, 0));
}

TEST(ParametricCurveTest, DegenerateRangesStillTerminate) {
    struct Case {
        double t0, t1;
        int samples;
    };
    // Covers an empty range, a reversed one, a divisor sampleCount - 1 of zero and of -1, and an
    // end that compares false with everything. The start must still be visited, and the loop must
    // end.
    for (const Case& c :
         {Case{1, 1, 401}, Case{2, 1, 401}, Case{0, 1, 1}, Case{0, 1, 0}, Case{0, NAN, 401}}) {
        RecordingLine line;
        line.tStart = c.t0;
        line.tEnd = c.t1;
        line.sampleCount = c.samples;
        line.DistanceTo({0, 0});
        ASSERT_FALSE(line.visited.empty());
        EXPECT_EQ(line.visited[0], c.t0);
        EXPECT_LE(line.visited.size(), 402u);
    }
}

TEST(LineSegmentTest, SetAndEvaluate) {
    LineSegment s;
    EXPECT_EQ(s.start, Vector2());
    EXPECT_EQ(s.direction, Vector2());
    // The difference is (3, 4), so the length is 5 and the direction (0.6, 0.8). Parameter 0.5
    // gives the midpoint, so it counts as a fraction of the segment and not as a length.
    s.Set({1, 1}, {4, 5}, RgbColor(Grey), 0.01);
    EXPECT_DOUBLE_EQ(s.length, 5.0);
    ExpectNear(s.direction, {0.6, 0.8});
    ExpectNear(s.PointAt(0.5), {2.5, 3});
    EXPECT_EQ(s.sampleCount, 2);
    EXPECT_EQ(s.color, RgbColor(Grey));
    EXPECT_DOUBLE_EQ(s.lineWidth, 0.01);

    // With equal ends there is no direction to divide out: it becomes zero, and each parameter
    // gives the start point.
    s.Set({2, 3}, {2, 3}, RgbColor(Black), 0.01);
    EXPECT_EQ(s.direction, Vector2(0, 0));
    EXPECT_EQ(s.length, 0.0);
    ExpectNear(s.PointAt(0.3), {2, 3}, 1e-15);
    EXPECT_EQ(s.PointAt(1.0), Vector2(2, 3));
}

TEST(MarkerTest, Circle) {
    Marker m({1, 2}, Circle, 1, RgbColor(Red), RgbColor(White));
    EXPECT_EQ(m.sampleCount, 31);
    EXPECT_EQ(m.tStart, 0.0);
    // Compared exactly: the end is 2 pi rounded to ten digits, slightly more than the full turn.
    // 31 samples make 30 steps of about 12 degrees.
    EXPECT_EQ(m.tEnd, 6.283185308);
    EXPECT_DOUBLE_EQ(m.lineWidth, 0.013);
    EXPECT_EQ(m.color, RgbColor(Red));
    EXPECT_EQ(m.fillColor, RgbColor(White));
    EXPECT_EQ(m.IsFilled(), 1);
    EXPECT_EQ(m.ShapeKind(), Circle);
    EXPECT_DOUBLE_EQ(m.Size(), 0.12);
    ExpectNear(m.PointAt(0.0), {1.12, 2});
    ExpectNear(m.PointAt(M_PI / 2), {1, 2.12});
}

TEST(MarkerTest, SquareOutline) {
    Marker m({0, 0}, Square, 0, RgbColor(Black), RgbColor(White));
    EXPECT_EQ(m.sampleCount, 5);
    EXPECT_EQ(m.tEnd, 4.0);
    EXPECT_DOUBLE_EQ(m.Extent(), 0.12);
    const Vector2 corners[] = {{-0.12, -0.12}, {0.12, -0.12}, {0.12, 0.12}, {-0.12, 0.12}};
    for (int i = 0; i < 4; ++i) ExpectNear(m.corners[i], corners[i]);
    // The sample parameters give the corners in order and the first one again.
    for (int i = 0; i <= 4; ++i) ExpectNear(m.PointAt(i), corners[i % 4]);
    // Between whole numbers the outline is interpolated: 1.5 is halfway from corner 1 to corner 2.
    // 3.5 lies on the side that closes the square.
    ExpectNear(m.PointAt(1.5), {0.12, 0});
    ExpectNear(m.PointAt(3.5), {-0.12, 0});
}

TEST(MarkerTest, TriangleOutline) {
    Marker m({0, 0}, Triangle, 1, RgbColor(Black), RgbColor(Yellow));
    EXPECT_EQ(m.sampleCount, 4);
    EXPECT_EQ(m.tEnd, 3.0);
    // The extent is the side length, 2 * 0.13856. The corner heights -0.08, -0.08 and 0.16 add up
    // to zero, which puts the centroid on the marker's center.
    EXPECT_NEAR(m.Extent(), 0.27713, 1e-5);
    const Vector2 corners[] = {{-0.13856, -0.08}, {0.13856, -0.08}, {0, 0.16}};
    for (int i = 0; i < 3; ++i) ExpectNear(m.corners[i], corners[i], 1e-5);
    for (int i = 0; i <= 3; ++i) ExpectNear(m.PointAt(i), m.corners[i % 3]);
    ExpectNear(m.PointAt(2.5), 0.5 * (m.corners[2] + m.corners[0]));
}

TEST(MarkerTest, UnknownShapeKeepsRangeAndCorners) {
    Marker m({0, 0}, Square, 1, RgbColor(Black), RgbColor(White));
    // Kind 9 has no outline of its own. Center and colours change, but range and corners stay
    // those of the square around the old center.
    m.Set({5, 5}, 9, 1, RgbColor(Blue), RgbColor(Red));
    EXPECT_EQ(m.center, Vector2(5, 5));
    EXPECT_EQ(m.color, RgbColor(Blue));
    EXPECT_EQ(m.sampleCount, 5);
    EXPECT_EQ(m.tEnd, 4.0);
    ExpectNear(m.corners[0], {-0.12, -0.12});
    // Any kind but a circle or a square is drawn as a triangle through the first corners.
    ExpectNear(m.PointAt(0.0), {-0.12, -0.12});
}

TEST(MarkerTest, DefaultMarker) {
    Marker m;
    EXPECT_EQ(m.center, Vector2());
    EXPECT_EQ(m.fillColor, RgbColor(White));
    // Without Set the marker keeps the curve's 2 samples and width 0.05, not the 0.013 of a marker
    // that was set up.
    EXPECT_EQ(m.sampleCount, 2);
    EXPECT_DOUBLE_EQ(m.lineWidth, 0.05);
}

}  // namespace
}  // namespace lom
