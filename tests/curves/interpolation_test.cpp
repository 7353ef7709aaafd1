// Interpolation curves: parameter values and the Aitken-Neville evaluation.
#include <cmath>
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

using test::Make;
using test::Near;
using test::Points;

// Checks interpolation curves from two sides: the parameter values they give their points, and the
// positions PointAt returns. Interp fixes the kind, the order and the shape, so the tests vary
// only points and parametrization. Points takes plane coordinates and an optional weight, while
// the list it returns holds (w, w*x, w*y); positions are read back by dividing by the first
// component. Where the nodes are distinct, PointAt is held against an independent Lagrange
// formula. Coincident points repeat a node and would make that formula divide by zero, so those
// cases check finiteness and passage through the points instead.
Curve Interp(const PointList3& pts, Parametrization parametrization) {
    return Make(pts, Interpolation, 4, BeginToEnd, parametrization);
}

// The last entry of knots is also the expected tEnd, so the list must not be empty.
struct ParameterCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    PointList3 points;
    Parametrization parametrization;
    std::vector<double> knots;
};

class InterpolationParameterTest : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(InterpolationParameterTest, KnotsAndRange) {
    const ParameterCase& c = GetParam();
    const Curve curve = Interp(c.points, c.parametrization);
    // Stops the test on a mismatch, since the loop below indexes the curve's knots by the expected
    // count.
    ASSERT_EQ(curve.Knots().count, static_cast<int>(c.knots.size()));
    for (std::size_t i = 0; i < c.knots.size(); ++i) {
        EXPECT_DOUBLE_EQ(curve.Knots().At(static_cast<int>(i)), c.knots[i]) << i;
    }
    EXPECT_EQ(curve.tStart, 0.0);
    EXPECT_EQ(curve.tEnd, c.knots.back());
}

// The rows fit one rule: a step is the previous step times the ratio of its chord to the chord
// before, under a square root for Centripetal; Uniform steps are 1. Chords 1 and 2 give chordal
// steps 1 and 2, so knots 0, 1, 3. In ChordalWeighted the plane chords are 2 and 3, so the second
// step is 1.5. The divisor is at least 1e-5: a zero chord followed by a chord of 1 gives a step of
// 100000.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpolationParameterTest,
    ::testing::Values(
        ParameterCase{"TwoPointsUniform", Points({{0, 0}, {4, 0}}), Uniform, {0, 1}},
        ParameterCase{"TwoPointsChordal", Points({{0, 0}, {4, 0}}), Chordal, {0, 1}},
        ParameterCase{"TwoPointsCentripetal", Points({{0, 0}, {4, 0}}), Centripetal, {0, 1}},
        ParameterCase{"Uniform", Points({{0, 0}, {1, 0}, {3, 0}}), Uniform, {0, 1, 2}},
        ParameterCase{"Chordal", Points({{0, 0}, {1, 0}, {3, 0}}), Chordal, {0, 1, 3}},
        ParameterCase{"Centripetal",
                      Points({{0, 0}, {1, 0}, {3, 0}}),
                      Centripetal,
                      {0, 1, 1 + std::sqrt(2.0)}},
        // The first step is 1 whatever the first chord; chords use plane positions.
        ParameterCase{
            "ChordalWeighted", Points({{0, 0}, {2, 0, 3.0}, {2, 3, 0.5}}), Chordal, {0, 1, 2.5}},
        ParameterCase{
            "OtherValueIsChordal", Points({{0, 0}, {1, 0}, {3, 0}}), Parametrization{7}, {0, 1, 3}},
        ParameterCase{"PreviousChordFloored",
                      Points({{0, 0}, {0, 0}, {1, 0}}),
                      Chordal,
                      {0, 1, 1 + 1 / 1e-5}},
        ParameterCase{"ZeroNextChord", Points({{0, 0}, {1, 0}, {1, 0}}), Chordal, {0, 1, 1}},
        // Once a step is zero every later step is zero too.
        ParameterCase{
            "ZeroStepPropagates", Points({{0, 0}, {1, 1}, {1, 1}, {2, 0}}), Chordal, {0, 1, 1, 1}},
        ParameterCase{"SinglePoint", Points({{3, 4}}), Chordal, {0}}),
    [](const auto& row) { return std::string(row.param.name); });

// The rational interpolant written with Lagrange polynomials: sum L_i w_i P_i / sum L_i w_i.
Vector2 LagrangeRational(const PointList3& pts, const std::vector<double>& nodes, double t) {
    double w = 0, x = 0, y = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        double l = 1;
        for (std::size_t j = 0; j < nodes.size(); ++j) {
            // Needs pairwise distinct nodes; two equal ones would make a zero denominator.
            if (j != i) l *= (t - nodes[j]) / (nodes[i] - nodes[j]);
        }
        // The coordinates already carry the weight, so x and y are summed without multiplying by
        // it again.
        const Vector3& p = pts.At(static_cast<int>(i));
        w += l * p.x;
        x += l * p.y;
        y += l * p.z;
    }
    return {x / w, y / w};
}

TEST(InterpolationTest, IsTheRationalInterpolantOfTheWeightedPoints) {
    const PointList3 pts = Points({{0, 0}, {1, 2, 2.0}, {3, 1, 0.5}, {4, 3}, {6, 0, 1.5}});
    for (Parametrization parametrization : {Uniform, Chordal, Centripetal}) {
        const Curve c = Interp(pts, parametrization);
        // The curve's own knots serve as nodes, so this test checks the evaluation alone; the knot
        // values have their own table above.
        const std::vector<double> nodes = c.Knots().data;
        for (int i = 0; i <= 40; ++i) {
            const double t = c.tEnd * i / 40.0;
            EXPECT_TRUE(Near(c.PointAt(t), LagrangeRational(pts, nodes, t), 1e-11)) << t;
        }
        // At a node one Lagrange factor is 1 and the others are 0, so the weight cancels and the
        // plane point itself must come out.
        for (int i = 0; i < 5; ++i) {
            const Vector3& p = pts.At(i);
            EXPECT_TRUE(
                Near(c.PointAt(nodes[static_cast<std::size_t>(i)]), {p.y / p.x, p.z / p.x}, 1e-12))
                << "point " << i << ", parametrization " << parametrization;
        }
    }
}

TEST(InterpolationTest, WeightsBendTheCurveBetweenThePoints) {
    const Curve plain = Interp(Points({{0, 0}, {1, 2}, {2, 0}}), Uniform);
    const Curve weighted = Interp(Points({{0, 0}, {1, 2, 2.0}, {2, 0}}), Uniform);
    // These are the uniform knots of three points, where a weight has no effect.
    for (double t : {0.0, 1.0, 2.0}) {
        EXPECT_TRUE(Near(weighted.PointAt(t), plain.PointAt(t), 1e-15)) << t;
    }
    // At t = 0.5 the Lagrange factors are 0.375, 0.75 and -0.125, giving x = 0.75 - 0.25 and y =
    // 1.5. With weight 2 in the middle the divisor becomes 1.75 and the point moves to about
    // (0.714, 1.714).
    EXPECT_TRUE(Near(plain.PointAt(0.5), {0.5, 1.5}, 1e-15));
    EXPECT_FALSE(Near(weighted.PointAt(0.5), plain.PointAt(0.5), 1e-3));
}

TEST(InterpolationTest, TwoPointsGiveTheSegment) {
    const Curve c = Interp(Points({{0, 0}, {4, 0}}), Chordal);
    // The parameter runs from 0 to 1 although the chord is 4 long, so t is the fraction of the
    // segment.
    EXPECT_TRUE(Near(c.PointAt(0.5), {2, 0}, 1e-15));
    EXPECT_TRUE(Near(c.PointAt(0.25), {1, 0}, 1e-15));
}

TEST(InterpolationTest, ReproducesAPolynomial) {
    // Points on y = x^2 - x at x = 0..3 with uniform parameters: the curve is the parabola.
    const Curve c = Interp(Points({{0, 0}, {1, 0}, {2, 2}, {3, 6}}), Uniform);
    // The x coordinates equal the uniform knots 0 to 3, so x(t) = t and the expected y follows
    // from t directly.
    for (double t : {0.5, 1.5, 2.75}) EXPECT_TRUE(Near(c.PointAt(t), {t, t * t - t}, 1e-13));
}

// Coincident consecutive points give repeated parameter values; the curve stays finite
// and meets every point at its parameter value (a run of equal values is met by its first
// point).
struct CoincidentCase {
    const char* name;
    PointList3 points;
    Parametrization parametrization;
    std::vector<Vector2> passes;  // every distinct point the curve must reach
};

class InterpolationCoincidentTest : public ::testing::TestWithParam<CoincidentCase> {};

TEST_P(InterpolationCoincidentTest, FiniteAndThroughThePoints) {
    const CoincidentCase& c = GetParam();
    const Curve curve = Interp(c.points, c.parametrization);
    for (int i = 0; i <= 400; ++i) {
        // Samples run over the curve's own range, both ends included, so t also lands on a
        // repeated value when that is tEnd.
        const double t = curve.tStart + (curve.tEnd - curve.tStart) * i / 400.0;
        ASSERT_TRUE(test::Finite(curve.PointAt(t))) << "t = " << t;
    }
    for (const Vector2& p : c.passes) {
        bool reached = false;
        // Searches all knots instead of matching by index, because points sharing a knot cannot
        // each be met there.
        for (int i = 0; i < curve.Knots().count; ++i) {
            reached = reached || Near(curve.PointAt(curve.Knots().At(i)), p, 1e-9);
        }
        EXPECT_TRUE(reached) << "(" << p.x << ", " << p.y << ")";
    }
}

// DifferentWeights repeats a plane position with unequal weights: the stored triples differ, yet
// the chord is zero. In FirstTwoChordal the zero chord comes first, so the next step is 100000 and
// the knots are very unevenly spaced. MiddlePair leaves (2, 0) and (3, 1) out of passes because
// their knots are 1 as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpolationCoincidentTest,
    ::testing::Values(
        CoincidentCase{
            "LastTwoChordal", Points({{0, 0}, {1, 0}, {1, 0}}), Chordal, {{0, 0}, {1, 0}}},
        CoincidentCase{"LastTwoCentripetal",
                       Points({{0, 0}, {2, 1}, {3, 0}, {3, 0}}),
                       Centripetal,
                       {{0, 0}, {2, 1}, {3, 0}}},
        CoincidentCase{"FirstTwoChordal",
                       Points({{0, 0}, {0, 0}, {1, 0}, {2, 1}}),
                       Chordal,
                       {{0, 0}, {1, 0}, {2, 1}}},
        CoincidentCase{"DifferentWeights",
                       Points({{0, 0}, {2, 2, 3.0}, {2, 2, 0.5}}),
                       Chordal,
                       {{0, 0}, {2, 2}}},
        CoincidentCase{"AllCoincident", Points({{1, 1}, {1, 1}, {1, 1}}), Chordal, {{1, 1}}},
        // Everything after the coincident pair shares its parameter value, so the curve
        // ends there.
        CoincidentCase{"MiddlePair",
                       Points({{0, 0}, {1, 1}, {1, 1}, {2, 0}, {3, 1}}),
                       Centripetal,
                       {{0, 0}, {1, 1}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(InterpolationTest, CoincidentPairEndsTheCurveAtThatPoint) {
    // The knots are 0, 1, 1, 1: the zero chord makes the third step zero and the last step
    // inherits it.
    const Curve c = Interp(Points({{0, 0}, {1, 1}, {1, 1}, {2, 0}}), Chordal);
    EXPECT_EQ(c.tEnd, 1.0);
    EXPECT_TRUE(Near(c.PointAt(c.tEnd), {1, 1}, 1e-15));
    // Halfway to the repeated knot lies the midpoint of the first two points, so (2, 0) has no
    // pull on the curve.
    EXPECT_TRUE(Near(c.PointAt(0.5), {0.5, 0.5}, 1e-15));
}

TEST(InterpolationTest, SinglePointIsThatPoint) {
    // One point gives the single knot 0, so the range is empty and t = 0 is its only value. The
    // weight 2 must cancel.
    const Curve c = Interp(Points({{3, 4, 2.0}}), Chordal);
    EXPECT_EQ(c.tStart, 0.0);
    EXPECT_EQ(c.tEnd, 0.0);
    EXPECT_TRUE(Near(c.PointAt(0.0), {3, 4}, 1e-15));
}

}  // namespace
}  // namespace lom
