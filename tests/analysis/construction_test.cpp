// Constructions at a parameter and the blending functions of the control points.
#include "analysis/construction.h"

#include <cmath>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "analysis_fixtures.h"

namespace lom {
namespace {

using test::Close;
using test::Describe;

// Checks the step-by-step construction of a curve point and the blending functions against
// independent evaluations of the same curve. Two parameterised tests draw random curves for each
// pair of kind and shape and compare ConstructionAt and BasisAt with PointAt. The remaining tests
// take one kind at a time and rebuild the expected values from textbook formulas or hand-picked
// data. Weighted points are summed as homogeneous vectors with the weight in x and divided only at
// the end by FromHomogeneous. Generators have fixed seeds, so a failing trial can be run again.
Vector3 Weighted(const ConstructionPoint& p) {
    return {p.weight, p.weight * p.point.x, p.weight * p.point.y};
}

// Both ends come first, then uniform random values between them, since the ends are where span
// lookup is most delicate. The count includes the ends: 8 gives two ends and six random values,
// and a count below 2 still returns both ends.
std::vector<double> Parameters(std::mt19937& rng, const Curve& c, int count) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> out{c.tStart, c.tEnd};
    while (static_cast<int>(out.size()) < count)
        out.push_back(c.tStart + u(rng) * (c.tEnd - c.tStart));
    return out;
}

class KindShapeTest : public ::testing::TestWithParam<test::KindShape> {};

TEST_P(KindShapeTest, LastLevelIsTheCurvePoint) {
    const auto [kind, shape] = GetParam();
    // Each kind and shape gets its own repeatable sequence: kind 2 with shape 1 seeds 321. The
    // other parameterised test starts from 500, so it sees different curves.
    std::mt19937 rng(300 + 10 * static_cast<int>(kind) + static_cast<int>(shape));
    for (int trial = 0; trial < 30; ++trial) {
        const Curve curve = test::RandomCurve(rng, kind, shape);
        for (const double t : Parameters(rng, curve, 8)) {
            const Construction c = ConstructionAt(curve, t);
            const Vector2 expected = curve.PointAt(t);
            EXPECT_TRUE(Close(c.point, expected, 1e-12));
            // These two kinds are checked through their pieces, not through a triangle of levels.
            // A Taylor curve is its single expansion, so the first piece's value must already be
            // the curve point. For Hermite only the presence of pieces is checked here; its groups
            // have a test of their own below. The continue keeps both away from the level checks.
            if (kind == CurveKind::Taylor || kind == CurveKind::Hermite) {
                ASSERT_FALSE(c.pieces.empty()) << Describe(curve);
                if (kind == CurveKind::Taylor) {
                    EXPECT_TRUE(Close(c.pieces[0].value.point, expected, 1e-12));
                }
                continue;
            }
            ASSERT_FALSE(c.levels.empty()) << Describe(curve);
            // The size assertions end the test on failure, which keeps back()[0] below from
            // indexing an empty level.
            ASSERT_EQ(c.levels.back().size(), 1u) << Describe(curve);
            EXPECT_TRUE(Close(c.levels.back()[0].point, expected, 1e-12))
                << Describe(curve) << " t " << t;
            // levelSources runs parallel to the first level: one source index for each starting
            // point.
            ASSERT_EQ(c.levelSources.size(), c.levels.front().size());
            // Each level has one point less than the one before.
            for (std::size_t l = 1; l < c.levels.size(); ++l) {
                // Adding one to the smaller size, not subtracting from the larger, keeps an empty
                // level from wrapping the unsigned size.
                EXPECT_EQ(c.levels[l].size() + 1, c.levels[l - 1].size());
            }
            if (kind == CurveKind::Roeschel || kind == CurveKind::HermiteRoeschel) {
                // The blending weights of the windows sum to one and blend their values into
                // the curve point (homogeneously).
                double sum = 0.0;
                Vector3 blended;
                for (const LocalPiece& p : c.pieces) {
                    ASSERT_TRUE(p.blend.has_value());
                    sum += *p.blend;
                    // Blending has to happen before the division by the weight. With blends of
                    // 0.5, a value of weight 1 at x = 0 and one of weight 3 at x = 4 give weight 2
                    // and weighted x 6, so x = 3; averaging the points themselves would give 2.
                    blended = blended + *p.blend * Weighted(p.value);
                }
                // Without windows the sum stays 0, so the check applies only when there are
                // pieces.
                if (!c.pieces.empty()) {
                    EXPECT_NEAR(sum, 1.0, 1e-12) << Describe(curve);
                    EXPECT_TRUE(Close(blended.FromHomogeneous(), expected, 1e-12))
                        << Describe(curve);
                }
            }
        }
    }
}

TEST_P(KindShapeTest, BasisSumsToOneAndReproducesTheCurve) {
    const auto [kind, shape] = GetParam();
    std::mt19937 rng(500 + 10 * static_cast<int>(kind) + static_cast<int>(shape));
    for (int trial = 0; trial < 30; ++trial) {
        const Curve curve = test::RandomCurve(rng, kind, shape);
        for (const double t : Parameters(rng, curve, 8)) {
            const std::vector<double> b = BasisAt(curve, t);
            // A full-length result, one value per control point, is required before the loop
            // indexes b by control point.
            ASSERT_EQ(static_cast<int>(b.size()), curve.controlPoints.count) << Describe(curve);
            double sum = 0.0;
            Vector2 point;
            for (int i = 0; i < curve.controlPoints.count; ++i) {
                sum += b[static_cast<std::size_t>(i)];
                // The control points are divided by their weights here, so the basis values must
                // already contain the weights. Two points of weights 1 and 3 with polynomial
                // values 0.5 each need 0.25 and 0.75.
                point = point + b[static_cast<std::size_t>(i)] *
                                    curve.controlPoints.At(i).FromHomogeneous();
            }
            EXPECT_NEAR(sum, 1.0, 1e-11) << Describe(curve) << " t " << t;
            EXPECT_TRUE(Close(point, curve.PointAt(t), 1e-11)) << Describe(curve) << " t " << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, KindShapeTest, ::testing::ValuesIn(test::AllKindsAndShapes()),
                         [](const auto& row) {
                             // GoogleTest requires unique names of plain alphanumeric characters,
                             // which the enum numbers provide, as in Kind2Shape1.
                             return "Kind" + std::to_string(static_cast<int>(row.param.kind)) +
                                    "Shape" + std::to_string(static_cast<int>(row.param.shape));
                         });

// The loop builds the binomial coefficient, and each intermediate value is a binomial itself, so
// the division leaves no remainder: n = 4, i = 2 gives 3, then 3 * 4 / 2 = 6. The exponents are
// whole numbers, so pow also accepts the negative bases that occur for t outside 0 to 1.
double Bernstein(int n, int i, double t) {
    double c = 1.0;
    for (int j = 1; j <= i; ++j) c = c * (n - i + j) / j;
    return c * std::pow(t, i) * std::pow(1.0 - t, n - i);
}

TEST(ConstructionTest, DeCasteljauLevelsAreBernsteinSums) {
    std::mt19937 rng(11);
    for (int trial = 0; trial < 20; ++trial) {
        const Curve curve = test::RandomCurve(rng, CurveKind::Bezier, CurveShape::BeginToEnd);
        // The range reaches beyond 0 to 1 on both sides, so extrapolation is covered too.
        const double t = std::uniform_real_distribution<double>(-0.2, 1.2)(rng);
        const Construction c = ConstructionAt(curve, t);
        ASSERT_EQ(static_cast<int>(c.levels.size()), curve.controlPoints.count);
        for (std::size_t l = 0; l < c.levels.size(); ++l) {
            for (std::size_t i = 0; i < c.levels[l].size(); ++i) {
                // Point i of level l: the Bezier curve of the points i .. i + l.
                Vector3 expected;
                for (std::size_t j = 0; j <= l; ++j) {
                    expected = expected + Bernstein(static_cast<int>(l), static_cast<int>(j), t) *
                                              curve.controlPoints.At(static_cast<int>(i + j));
                }
                // The weight is compared on its own because a common factor in the homogeneous
                // vector cancels out of the point.
                EXPECT_NEAR(c.levels[l][i].weight, expected.x, 1e-12);
                EXPECT_TRUE(Close(c.levels[l][i].point, expected.FromHomogeneous(), 1e-12));
            }
        }
    }
}

// The B-spline of index i and order k over u by its recursive definition.
double Spline(const std::vector<double>& u, int i, int k, double t) {
    const auto at = [&](int j) { return u[static_cast<std::size_t>(j)]; };
    // Spans are half-open, so t on a knot belongs to the span that starts there, an empty span
    // gives 0, and t at the very last knot lies in none.
    if (k == 1) return at(i) <= t && t < at(i + 1) ? 1.0 : 0.0;
    double v = 0.0;
    // The guards drop terms whose knots coincide, which would otherwise divide by zero. For u =
    // {0, 0, 1}, i = 0, k = 2 and t = 0.25 the first term is dropped and the second gives (1 -
    // 0.25) / 1 = 0.75.
    if (at(i + k - 1) > at(i)) v += (t - at(i)) / (at(i + k - 1) - at(i)) * Spline(u, i, k - 1, t);
    if (at(i + k) > at(i + 1)) {
        v += (at(i + k) - t) / (at(i + k) - at(i + 1)) * Spline(u, i + 1, k - 1, t);
    }
    return v;
}

TEST(ConstructionTest, DeBoorLevelsMatchTheSpanBasis) {
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> inside(0.0, 1.0);
    for (const CurveShape shape :
         {CurveShape::Ordinary, CurveShape::BeginToEnd, CurveShape::Closed}) {
        for (int trial = 0; trial < 20; ++trial) {
            const Curve curve = test::RandomCurve(rng, CurveKind::BSpline, shape);
            // Inside the range, where the recursive definition's half-open spans agree.
            const double t = curve.tStart + 0.999 * inside(rng) * (curve.tEnd - curve.tStart);
            const Construction c = ConstructionAt(curve, t);
            // An order below 1 is expected to act as order 1, with a single level.
            const int k = std::max(curve.order, 1);
            ASSERT_TRUE(c.span.has_value());
            const int r = *c.span;
            EXPECT_LE(curve.Knots().At(r), t);
            EXPECT_LT(t, curve.Knots().At(r + 1));
            ASSERT_EQ(static_cast<int>(c.levels.size()), k);
            Vector3 expected;
            for (int h = 0; h < k; ++h) {
                // In span r exactly k splines can be nonzero, those with indices r - k + 1 to r:
                // order 3 in span 5 uses 3, 4 and 5. The indices refer to ExtendedPoints, not to
                // the control points.
                const int i = r - k + 1 + h;
                EXPECT_EQ(c.levelSources[static_cast<std::size_t>(h)], i);
                // Exact equality is intended: the first level carries the points' weights
                // unchanged, with no arithmetic in between.
                EXPECT_EQ(Weighted(c.levels[0][static_cast<std::size_t>(h)]).x,
                          curve.ExtendedPoints().At(i).x);
                expected =
                    expected + Spline(curve.Knots().data, i, k, t) * curve.ExtendedPoints().At(i);
            }
            EXPECT_NEAR(c.levels.back()[0].weight, expected.x, 1e-12) << Describe(curve);
            EXPECT_TRUE(Close(c.levels.back()[0].point, expected.FromHomogeneous(), 1e-12))
                << Describe(curve);
        }
    }
}

// At a node, every interpolant of the Neville triangle whose nodes include it passes
// through that node's point. Points sharing a parameter value (repeated points under
// chordal spacing) count once, with the first of them.
TEST(ConstructionTest, NevilleTriangleInterpolatesItsSubsets) {
    std::mt19937 rng(13);
    int merged = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const Curve curve =
            test::RandomCurve(rng, CurveKind::Interpolation, CurveShape::BeginToEnd);
        // The sources are read once at parameter 0 and reused for each node, so the test also
        // relies on them not depending on the parameter.
        const std::vector<int> sources = ConstructionAt(curve, 0).levelSources;
        const int m = static_cast<int>(sources.size());
        merged += curve.controlPoints.count - m;
        for (int node = 0; node < m; ++node) {
            const int source = sources[static_cast<std::size_t>(node)];
            // Merged points leave strictly increasing parameters. The node == 0 test comes first
            // so that sources[node - 1] is never read at -1.
            ASSERT_TRUE(node == 0 ||
                        curve.Knots().At(source) > curve.Knots().At(sources[node - 1]));
            const Construction c = ConstructionAt(curve, curve.Knots().At(source));
            ASSERT_EQ(static_cast<int>(c.levels.size()), m);
            const Vector2 p = curve.controlPoints.At(source).FromHomogeneous();
            for (int l = 0; l < m; ++l) {
                // Point i of level l interpolates nodes i to i + l, so it includes this node for i
                // from node - l to node, clipped to the level's size. With m = 4, node = 2 and l =
                // 2 that leaves i = 0 (nodes 0 to 2) and i = 1 (nodes 1 to 3).
                for (int i = std::max(0, node - l); i <= std::min(node, m - 1 - l); ++i) {
                    EXPECT_TRUE(Close(
                        c.levels[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)].point, p,
                        1e-9))
                        << Describe(curve) << " level " << l << " point " << i;
                }
            }
        }
    }
    // Guards against a hollow pass: at least one random curve must really have had points that
    // share a parameter.
    EXPECT_GT(merged, 0);
}

TEST(ConstructionTest, HermiteGroupsAndTheirTaylorPolynomials) {
    // The sizes {2, 4} divide the six vectors: the first two are point and derivative at node 0,
    // the other four belong to node 1.5.
    const Curve curve =
        test::HermiteOf({{0, 0}, {1, 0}, {2, 1}, {3, 0}, {0, 1}, {1, -1}}, {0, 1.5}, {2, 4});
    for (const double t : {0.0, 1.5}) {
        const Construction c = ConstructionAt(curve, t);
        ASSERT_EQ(c.pieces.size(), 2u);
        EXPECT_EQ(c.pieces[1].groupSizes, std::vector<std::int32_t>{4});
        EXPECT_EQ(c.pieces[1].nodes, std::vector<double>{1.5});
        EXPECT_EQ(c.pieces[1].values.size(), 4u);
        // At its node a group's Taylor polynomials are its point, and so is the curve.
        const LocalPiece& at = c.pieces[t == 0.0 ? 0 : 1];
        for (const Vector2& v : at.values) EXPECT_TRUE(Close(v, at.data[0].point, 1e-15));
        EXPECT_TRUE(Close(c.point, at.data[0].point, 1e-12));
    }
    const Construction c = ConstructionAt(curve, 1.0);
    // Degree 1 about 0 at 1: point plus derivative.
    EXPECT_TRUE(Close(c.pieces[0].values[1], Vector2(1, 0), 1e-15));
}

TEST(BasisTest, FunctionsOverTheRangeFormAPartitionOfUnity) {
    const Curve curve =
        test::Controlled(test::Homogeneous({{0, 0}, {1, 2, 2}, {3, 2}, {4, 0, 0.5}, {5, 1}}),
                         CurveKind::BSpline, 3, CurveShape::Closed);
    const int samples = 41;
    std::vector<double> sum(samples, 0.0);
    for (int i = 0; i < curve.controlPoints.count; ++i) {
        const std::vector<Vector2> f = BasisFunction(curve, i, samples);
        ASSERT_EQ(static_cast<int>(f.size()), samples);
        // The ends are compared exactly, so the last sample must land on tEnd itself and not on a
        // rounded sum of steps.
        EXPECT_EQ(f.front().x, curve.tStart);
        EXPECT_EQ(f.back().x, curve.tEnd);
        for (int s = 0; s < samples; ++s) {
            // The weights 1, 2, 1, 0.5 and 1 are all positive, so no rational B-spline function
            // may drop below zero.
            EXPECT_GE(f[static_cast<std::size_t>(s)].y, 0.0);
            sum[static_cast<std::size_t>(s)] += f[static_cast<std::size_t>(s)].y;
        }
    }
    for (const double s : sum) EXPECT_NEAR(s, 1.0, 1e-12);
    // An index just past the last control point, or a negative one, yields an empty list.
    EXPECT_TRUE(BasisFunction(curve, curve.controlPoints.count, samples).empty());
    EXPECT_TRUE(BasisFunction(curve, -1, samples).empty());
}

}  // namespace
}  // namespace lom
