// The tables behind the curvature and basis plots, and the parameters they mark.
#include "output/analysisplots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/analysis_fixtures.h"
#include "analysis/construction.h"
#include "analysis/differential.h"

namespace lom {
namespace {

using test::Controlled;
using test::Homogeneous;

// On a circle of radius 2 all expected values are known in closed form: the curvature is 1/2
// throughout, and a quarter of the circumference 4 pi is pi. Errors in the sampled table therefore
// show up without a second numerical method to compare with.
TEST(CurvaturePlotTest, CircleHasConstantCurvatureAndItsArcLength) {
    const Curve circle = test::QuarterCircle(2);
    const CurvaturePlot plot = CurvaturePlotOf(circle, 51);
    ASSERT_EQ(plot.samples.size(), 51u);
    EXPECT_EQ(plot.samples.front().t, 0.0);
    EXPECT_EQ(plot.samples.back().t, 1.0);
    for (const CurvatureSample& s : plot.samples) {
        // The curvature is optional, so it has to be present before the next line dereferences it.
        ASSERT_TRUE(s.curvature);
        EXPECT_NEAR(*s.curvature, 0.5, 1e-12);
    }
    EXPECT_NEAR(plot.length, std::numbers::pi, 1e-9);
    EXPECT_NEAR(plot.minimum, 0.5, 1e-12);
    EXPECT_NEAR(plot.maximum, 0.5, 1e-12);
    // The arc's middle is at t = 1/2 by symmetry; arc and parameter map both ways.
    EXPECT_NEAR(ParameterAtArc(plot, plot.length / 2), 0.5, 1e-9);
    EXPECT_NEAR(ArcAtParameter(plot, 0.5), plot.length / 2, 1e-9);
    // Arcs beyond either end are clamped to the end parameters: -1 lies before the start, and 10
    // exceeds the length of about 3.14.
    EXPECT_EQ(ParameterAtArc(plot, -1.0), 0.0);
    EXPECT_EQ(ParameterAtArc(plot, 10.0), 1.0);
    for (const double t : {0.13, 0.5, 0.77}) {
        EXPECT_NEAR(ParameterAtArc(plot, ArcAtParameter(plot, t)), t, 1e-12);
    }
}

// A weighted B-spline has no simple closed form to test against, so each sample is checked against
// GeometryAt and ArcLength at its own parameter.
TEST(CurvaturePlotTest, SamplesAgreeWithGeometryAndArcLength) {
    const Curve curve = Controlled(
        Homogeneous({{0, 0}, {1, 2}, {3, -1, 2}, {4, 1}, {6, 0}, {7, 2}}), CurveKind::BSpline, 4);
    const CurvaturePlot plot = CurvaturePlotOf(curve, 40);
    for (const CurvatureSample& s : plot.samples) {
        const std::optional<double> k = GeometryAt(curve, s.t).curvature;
        ASSERT_TRUE(k && s.curvature);
        // Exact equality: the plot has to hold the very value GeometryAt returns, while the arc
        // below is a numerical integral and gets a tolerance.
        EXPECT_EQ(*s.curvature, *k);
        EXPECT_GE(*s.curvature, plot.minimum);
        EXPECT_LE(*s.curvature, plot.maximum);
        EXPECT_NEAR(s.arc, ArcLength(curve, curve.tStart, s.t), 1e-9);
    }
    EXPECT_LT(plot.minimum, 0.0);  // the curve turns both ways
    EXPECT_GT(plot.maximum, 0.0);
}

TEST(CurvaturePlotTest, ParameterRunningDownwards) {
    // Nodes 2 then 0: the range runs from 2 down to 0, and so does the plot.
    const Curve curve = test::HermiteOf({{0, 0}, {1, 1}, {3, 0}}, {2, 0}, {2, 1});
    // The checks below assume a descending range, so that is established first.
    ASSERT_GT(curve.tStart, curve.tEnd);
    const CurvaturePlot plot = CurvaturePlotOf(curve, 21);
    EXPECT_EQ(plot.samples.front().t, 2.0);
    EXPECT_EQ(plot.samples.back().t, 0.0);
    // The limits are given in ascending order here, because the plot's length stays positive
    // although its parameter falls.
    EXPECT_NEAR(plot.length, ArcLength(curve, 0, 2), 1e-9);
    for (const double t : {0.3, 1.0, 1.7}) {
        // Arc counts from the start of the curve, here t = 2, so the arc at t = 0.3 is the length
        // between 0.3 and 2. The match with the true length is held to 1e-3 only, but the two maps
        // must undo each other to 1e-12.
        EXPECT_NEAR(ArcAtParameter(plot, t), ArcLength(curve, t, 2), 1e-3);
        EXPECT_NEAR(ParameterAtArc(plot, ArcAtParameter(plot, t)), t, 1e-12);
    }
}

TEST(ParameterMarksTest, KnotsWhereThePiecesChangeAndTheDatasNodes) {
    const PointList3 six = Homogeneous({{0, 0}, {1, 2}, {3, -1, 2}, {4, 1}, {6, 0}, {7, 2}});
    struct Case {
        const char* name;
        Curve curve;
        std::vector<double> knots;
        std::vector<double> nodes;
    };
    // Six points of order 3 give 6 - 3 + 1 = 4 pieces when clamped, hence three inner knots;
    // closed, they give six pieces and five knots between them. The chordal nodes are running
    // chord sums divided by the first chord: 0, 5/5 = 1, 6/5 = 1.2 and 9/5 = 1.8. Expected lists
    // are in ascending order, even for the Hermite curve that runs from 3 down to 1.
    Case cases[] = {
        {"clamped b-spline",
         Controlled(six, CurveKind::BSpline, 3, CurveShape::BeginToEnd),
         {1, 2, 3},
         {}},
        {"closed b-spline",
         Controlled(six, CurveKind::BSpline, 3, CurveShape::Closed),
         {3, 4, 5, 6, 7},
         {}},
        // The range stops just short of the first and last node it holds.
        {"roeschel",
         Controlled(six, CurveKind::Roeschel, 3, CurveShape::BeginToEnd),
         {3, 4, 5, 6},
         {2, 3, 4, 5, 6, 7}},
        {"bezier", Controlled(six, CurveKind::Bezier), {}, {}},
        // Chords 5, 1, 3.
        {"chordal interpolation",
         Controlled(Homogeneous({{0, 0}, {3, 4}, {3, 5}, {6, 5}}), CurveKind::Interpolation, 4,
                    CurveShape::BeginToEnd, Parametrization::Chordal),
         {},
         {0, 1, 1.2, 1.8}},
        // From the first node to the last: 3 down to 1, leaving 0.5 out.
        {"hermite",
         test::HermiteOf({{0, 0}, {1, 0}, {1, 1}, {2, 0}}, {3, 0.5, 1}, {2, 1, 1}),
         {},
         {1, 3}},
        {"closed hermite roeschel",
         test::HermiteRoeschelOf({{0, 0}, {1, 0}, {2, 1}, {3, 0}, {1, 1}}, {2, 1, 2}, 2,
                                 CurveShape::Closed),
         {1, 2},
         {0, 1, 2, 3}},
        {"taylor", test::TaylorOf(0.25, {{0, 0}, {1, 0}}), {}, {0.25}},
        // Its own knots once each, the double one too; the clamped ends are no marks.
        {"nurbs",
         [] {
             PointList3 points(6, RgbColor(Black), 0.025);
             for (int i = 0; i < 6; ++i) points.At(i) = Vector2(i, i % 2).ToHomogeneous();
             DoubleArray knots(9);
             // Six points of order 3 take 6 + 3 = 9 knots. The curve's range runs from knot 2 to
             // knot 6, that is from 0 to 1, so only 0.3 and 0.7 lie inside it.
             knots.data = {0, 0, 0, 0.3, 0.3, 0.7, 1, 1, 1};
             CurveSettings settings;
             settings.kind = CurveKind::Nurbs;
             settings.order = 3;
             return Curve(points, knots, settings);
         }(),
         {0.3, 0.7},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParameterMarks marks = ParameterMarksOf(c.curve);
        // The sizes must match before the loop indexes both lists; a surplus or missing mark ends
        // the test here.
        ASSERT_EQ(marks.knots.size(), c.knots.size());
        for (std::size_t i = 0; i < c.knots.size(); ++i) {
            EXPECT_NEAR(marks.knots[i], c.knots[i], 1e-12);
        }
        ASSERT_EQ(marks.nodes.size(), c.nodes.size());
        for (std::size_t i = 0; i < c.nodes.size(); ++i) {
            // Nodes just outside the range are moved onto its end.
            EXPECT_NEAR(marks.nodes[i], c.nodes[i], 2e-4);
            // The smaller and larger end are picked explicitly because tStart exceeds tEnd in the
            // Hermite case.
            EXPECT_GE(marks.nodes[i], std::min(c.curve.tStart, c.curve.tEnd));
            EXPECT_LE(marks.nodes[i], std::max(c.curve.tStart, c.curve.tEnd));
        }
    }
}

// SampleParameters and SampleCurve must stay in step: same count, same order, and bit-for-bit the
// same points. A change to how one of them spaces its parameters has to be made in the other too.
TEST(SampleParametersTest, TheSamplesAreThePointsAtTheseParameters) {
    std::mt19937 rng(5);
    for (const test::KindShape ks : test::AllKindsAndShapes()) {
        Curve curve = test::RandomCurve(rng, ks.kind, ks.shape);
        // The count is set by hand, but the test compares the two lists with each other and not
        // with 57.
        curve.sampleCount = 57;
        SCOPED_TRACE(test::Describe(curve));
        const std::vector<double> t = SampleParameters(curve);
        std::vector<Vector2> samples;
        SampleCurve(curve, samples);
        ASSERT_EQ(t.size(), samples.size());
        EXPECT_EQ(t.front(), curve.tStart);
        EXPECT_EQ(t.back(), curve.tEnd);
        for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(curve.PointAt(t[i]), samples[i]);
    }
}

TEST(BasisPlotTest, OneRowPerControlPointSummingToOne) {
    std::mt19937 rng(11);
    for (const test::KindShape ks : test::AllKindsAndShapes()) {
        // The filter relies on the order of the CurveKind enumerators: a kind placed after
        // Roeschel is skipped, one placed before it is tested.
        if (ks.kind > CurveKind::Roeschel) continue;  // the point kinds' functions do not sum to 1
        const Curve curve = test::RandomCurve(rng, ks.kind, ks.shape);
        SCOPED_TRACE(test::Describe(curve));
        const BasisPlot plot = BasisPlotOf(curve, 33);
        ASSERT_EQ(plot.t.size(), 33u);
        // Values are stored by control point first and parameter second, so values[i][j] is the
        // function of point i at t[j].
        ASSERT_EQ(plot.values.size(), static_cast<std::size_t>(curve.controlPoints.count));
        for (std::size_t j = 0; j < plot.t.size(); ++j) {
            // The sum runs down one column, over all control points at a single parameter.
            double sum = 0.0;
            for (const std::vector<double>& row : plot.values) {
                ASSERT_EQ(row.size(), plot.t.size());
                sum += row[j];
                EXPECT_GE(row[j], plot.minimum);
                EXPECT_LE(row[j], plot.maximum);
            }
            EXPECT_NEAR(sum, 1.0, 1e-9);
            const std::vector<double> b = BasisAt(curve, plot.t[j]);
            // One row is compared exactly with a direct evaluation, which ties the row index to
            // the control point index; the sum alone would not notice swapped rows.
            EXPECT_EQ(plot.values[1][j], b[1]);
        }
        // The bounds must take in 0 and 1 even if no function reaches them; those of a uniform
        // quadratic B-spline, for instance, peak at 0.75.
        EXPECT_LE(plot.minimum, 0.0);
        EXPECT_GE(plot.maximum, 1.0);
    }
}

}  // namespace
}  // namespace lom
