// One table over every kind and shape: the analysis forms of a curve (derivative jets,
// Bernstein pieces, the construction's last level, the blending functions) give the points
// the curve itself evaluates.
#include <gtest/gtest.h>

#include <random>

#include "analysis/construction.h"
#include "analysis/forms.h"
#include "analysis_fixtures.h"

namespace lom {
namespace {

// de Casteljau on homogeneous Bernstein coefficients over [a, b].
Vector2 BernsteinPoint(std::vector<Vector3> q, double a, double b, double t) {
    const double s = (t - a) / (b - a);
    for (std::size_t l = 1; l < q.size(); ++l) {
        for (std::size_t i = 0; i + l < q.size(); ++i) q[i] = (1.0 - s) * q[i] + s * q[i + 1];
    }
    return q[0].FromHomogeneous();
}

TEST(KindForms, EveryKindsFormsReproduceItsPoints) {
    std::mt19937 rng(2401);
    for (const test::KindShape& ks : test::AllKindsAndShapes()) {
        for (int trial = 0; trial < 12; ++trial) {
            const Curve c = test::RandomCurve(rng, ks.kind, ks.shape);
            const std::string what = test::Describe(c);
            for (const forms::Span& span : forms::Spans(c)) {
                const std::vector<Vector3> bernstein = forms::SpanBernstein(c, span);
                for (double f : {0.0, 0.3, 0.5, 0.8, 1.0}) {
                    const double t = span.a + f * (span.b - span.a);
                    // The end of a span belongs to the next one, which may start elsewhere
                    // (a break); its left limit is what the piece gives.
                    const double inside = f == 1.0 ? span.a + 0.999999 * (span.b - span.a) : t;
                    const Vector2 p = c.PointAt(inside);
                    EXPECT_TRUE(
                        test::Close(forms::HomogeneousJet(c, inside).v.FromHomogeneous(), p, 1e-9))
                        << what << " t " << inside;
                    if (span.index >= 0 && bernstein.size() > 1) {
                        EXPECT_TRUE(
                            test::Close(BernsteinPoint(bernstein, span.a, span.b, inside), p, 1e-8))
                            << what << " t " << inside;
                    }
                    const Construction k = ConstructionAt(c, t);
                    EXPECT_EQ(k.point, c.PointAt(t)) << what;
                    if (!k.levels.empty() && k.levels.back().size() == 1) {
                        EXPECT_TRUE(test::Close(k.levels.back()[0].point, c.PointAt(t), 1e-9))
                            << what << " t " << t;
                    }
                    if (HasPointGroups(c.kind)) continue;
                    const std::vector<double> basis = BasisAt(c, t);
                    ASSERT_EQ(basis.size(), static_cast<std::size_t>(c.controlPoints.count))
                        << what;
                    Vector2 sum;
                    for (int i = 0; i < c.controlPoints.count; ++i) {
                        sum = sum + basis[static_cast<std::size_t>(i)] *
                                        c.controlPoints.At(i).FromHomogeneous();
                    }
                    EXPECT_TRUE(test::Close(sum, c.PointAt(t), 1e-9)) << what << " t " << t;
                }
            }
        }
    }
}

}  // namespace
}  // namespace lom
