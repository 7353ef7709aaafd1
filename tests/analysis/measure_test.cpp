// Lengths and chords along curves, marks at equal arc lengths, and cutting at parameters.
#include "analysis/measure.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "analysis/differential.h"
#include "analysis_fixtures.h"

namespace lom {
namespace {

using std::numbers::pi;
using test::Close;
using test::Describe;

TEST(MeasureTest, CircleArcsAndLines) {
    // The bounds below scale with r because rounding error grows with the size of the coordinates.
    // Radii from 0.01 to 250 would show an absolute tolerance hidden in the integration.
    for (const double r : {0.01, 1.0, 250.0}) {
        const Curve arc = test::QuarterCircle(r);
        const Result<Measurement> whole = Measure(arc, 0.0, 1.0);
        ASSERT_TRUE(whole.ok) << whole.error;
        EXPECT_TRUE(Close(whole.value.length, 0.5 * pi * r, 1e-9 * r)) << r;
        // The chord is a distance between two evaluated points, so it is held to a tighter bound
        // than the integrated length.
        EXPECT_TRUE(Close(whole.value.chord, std::sqrt(2.0) * r, 1e-12 * r)) << r;
        // The arc is symmetric about its middle parameter; backwards is the same length.
        const Result<Measurement> half = Measure(arc, 0.5, 0.0);
        ASSERT_TRUE(half.ok);
        EXPECT_TRUE(Close(half.value.length, 0.25 * pi * r, 1e-9 * r)) << r;
        // Length is positive in both directions, but from and to keep the order in which they were
        // asked for.
        EXPECT_EQ(half.value.from, 0.5);
        EXPECT_EQ(half.value.to, 0.0);
    }
    // Straight lines run at changing speed: the length is still the chord.
    const Curve bezier = test::BezierOf({{0, 0}, {0.2, 0.4, 3}, {3, 6}});
    // The points lie in order on y = x, as the Bezier's lie on y = 2x, so neither curve turns back
    // on itself. That is what makes length and chord equal; uneven spacing and weights only change
    // the speed.
    const Curve spline = test::Controlled(
        test::Homogeneous({{0, 0}, {1, 1}, {1.5, 1.5, 2}, {4, 4}, {5, 5}}), CurveKind::BSpline, 3);
    for (const Curve* line : {&bezier, &spline}) {
        // Starting at 10% and stopping at 85% makes the integration begin and end at parameters
        // other than the curve's own ends.
        const double t0 = line->tStart + 0.1 * (line->tEnd - line->tStart);
        const double t1 = line->tStart + 0.85 * (line->tEnd - line->tStart);
        const Result<Measurement> m = Measure(*line, t0, t1);
        ASSERT_TRUE(m.ok);
        EXPECT_TRUE(Close(m.value.length, m.value.chord, 1e-10)) << Describe(*line);
    }
}

TEST(MeasureTest, RefusesParametersOutsideTheRange) {
    const Curve arc = test::QuarterCircle(1.0);
    // NaN compares false with everything, so a check that only looks for values below or above the
    // range would let it through. It must get the same refusal as the others.
    for (const double t : {-0.1, 1.5, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
        const Result<Measurement> m = Measure(arc, 0.0, t);
        EXPECT_FALSE(m.ok) << t;
        EXPECT_EQ(m.error, "the parameters must lie in the curve's range");
    }
}

// The table's lengths agree with the quadrature of differential.h on every kind, and its
// inverse takes them back to the parameter.
TEST(ArcLengthTableTest, AgreesWithTheQuadratureOnEveryKind) {
    std::mt19937 rng(5150);
    for (const test::KindShape& ks : test::AllKindsAndShapes()) {
        for (int round = 0; round < 6; ++round) {
            const Curve c = test::RandomCurve(rng, ks.kind, ks.shape);
            // The curve and its prepared form are declared before the table and so outlive it.
            const PreparedCurve prepared(c);
            const ArcLengthTable table(prepared);
            // This separate quadrature is the reference for the table, and it also decides which
            // random curves are fit for comparison.
            const double total = ArcLength(c, c.tStart, c.tEnd);
            // A curve this long through points in [-5, 5]^2 runs out near a pole of its
            // weight, where neither quadrature is meant to hold 1e-10.
            // (An order-1 B-spline jumps from point to point: length 0.)
            if (total > 1e3 || total < 1e-9) continue;
            ASSERT_TRUE(Close(table.Total(), total, 1e-10)) << Describe(c);
            // Only the inner eighths are tried, since the full length has just been checked.
            for (int i = 1; i < 8; ++i) {
                const double t = c.tStart + (c.tEnd - c.tStart) * i / 8.0;
                const double s = table.LengthTo(t);
                // The bound follows the whole length, not the part up to t: a curve of length 40
                // allows 4e-9 at each parameter, while one shorter than 1 keeps 1e-10.
                EXPECT_TRUE(Close(s, ArcLength(c, c.tStart, t), 1e-10 * std::max(1.0, total)))
                    << Describe(c) << " at " << t;
                // Where the curve stands still the parameter is not unique; its point is.
                EXPECT_TRUE(Close(c.PointAt(table.ParameterAt(s)), c.PointAt(t), 1e-7))
                    << Describe(c) << " at " << t;
            }
        }
    }
}

TEST(DivideTest, PiecesOfEqualLengthOnEveryKind) {
    std::mt19937 rng(77);
    for (const test::KindShape& ks : test::AllKindsAndShapes()) {
        for (int round = 0; round < 4; ++round) {
            const Curve c = test::RandomCurve(rng, ks.kind, ks.shape);
            // The rounds ask for 3, 7, 11 and 15 pieces.
            const int count = 3 + round * 4;
            if (ArcLength(c, c.tStart, c.tEnd) > 1e3) continue;  // near a pole, as above
            const Result<Division> d = DivideByCount(c, count);
            if (!d.ok) {
                // Only a curve that stands still has nothing to divide.
                EXPECT_EQ(d.error, "the curve has no length") << Describe(c);
                // The refusal is accepted only if the quadrature finds practically no length
                // either, so a curve that could be divided cannot slip through here.
                EXPECT_LT(ArcLength(c, c.tStart, c.tEnd), 1e-11);
                continue;
            }
            // n pieces have n + 1 marks, both ends included. The loop below reads mark i + 1, so a
            // wrong size has to stop the test.
            ASSERT_EQ(d.value.marks.size(), static_cast<std::size_t>(count + 1)) << Describe(c);
            // The outer marks must be the range's own ends exactly, not parameters recovered from
            // a length, which would carry rounding.
            EXPECT_EQ(d.value.marks.front().t, c.tStart);
            EXPECT_EQ(d.value.marks.back().t, c.tEnd);
            EXPECT_EQ(d.value.marks.back().s, d.value.length);
            const double piece = d.value.length / count;
            for (int i = 0; i < count; ++i) {
                const DivisionMark& a = d.value.marks[static_cast<std::size_t>(i)];
                const DivisionMark& b = d.value.marks[static_cast<std::size_t>(i + 1)];
                // Multiplying by the range's direction makes one check serve both: with a range
                // from 2.5 to 0, marks going from 2 to 1 give (-1) * (-2.5) = 2.5. Zero is
                // allowed, as neighbouring marks may share a parameter.
                EXPECT_GE((b.t - a.t) * (c.tEnd - c.tStart), 0.0);
                // Each piece is measured anew by quadrature instead of by subtracting the marks'
                // own s, so an error in turning lengths into parameters shows up.
                EXPECT_NEAR(ArcLength(c, a.t, b.t), piece, 1e-9 * piece)
                    << Describe(c) << ", piece " << i << " of " << count;
                EXPECT_EQ(a.point, c.PointAt(a.t));
            }
        }
    }
}

TEST(DivideTest, EveryStepFromTheStartAndTheRestAtTheEnd) {
    // A line of length 3 and the unit quarter circle (length pi / 2).
    const Curve line = test::BezierOf({{0, 0}, {1.8, 2.4}});
    const Curve arc = test::QuarterCircle(1.0);
    struct Case {
        // Only a reference is held, so the curves must outlive the table of cases.
        const Curve& curve;
        double step;
        std::vector<double> s;
    };
    // What is left over becomes a shorter last piece: step 2 on length 3 gives pieces of 2 and 1,
    // and on the arc the last one is about 0.07. A step longer than the curve leaves just the two
    // ends.
    const Case cases[] = {
        {line, 1.0, {0, 1, 2, 3}},  // a multiple of the step: the end once
        {line, 0.75, {0, 0.75, 1.5, 2.25, 3}},
        {line, 2.0, {0, 2, 3}},
        {line, 5.0, {0, 3}},
        {arc, 0.5, {0, 0.5, 1, 1.5, 0.5 * pi}},
    };
    for (const Case& c : cases) {
        const Result<Division> d = DivideByLength(c.curve, c.step);
        ASSERT_TRUE(d.ok) << d.error;
        // The exact count catches a second mark close to the end when the step divides the length
        // evenly.
        ASSERT_EQ(d.value.marks.size(), c.s.size()) << c.step;
        for (std::size_t i = 0; i < c.s.size(); ++i) {
            EXPECT_NEAR(d.value.marks[i].s, c.s[i], 1e-12) << c.step << ", mark " << i;
            // The mark's parameter is measured back to a length, which tests t itself and not only
            // the stored s. The bound is wider because t comes from an inversion.
            EXPECT_NEAR(ArcLength(c.curve, c.curve.tStart, d.value.marks[i].t), c.s[i], 1e-10);
        }
    }
}

TEST(DivideTest, RefusesWhatCannotBeDivided) {
    const Curve arc = test::QuarterCircle(1.0);
    // Two equal control points keep the curve at one place over its whole range.
    const Curve point = test::BezierOf({{1, 1}, {1, 1}});
    EXPECT_EQ(DivideByCount(arc, 0).error, "the number of pieces must be from 1 to 1000000");
    EXPECT_EQ(DivideByLength(arc, 0.0).error, "the step must be a length above 0");
    EXPECT_EQ(DivideByLength(arc, -1.0).error, "the step must be a length above 0");
    EXPECT_EQ(DivideByLength(arc, std::numeric_limits<double>::quiet_NaN()).error,
              "the step must be a length above 0");
    // A length of about 1.57 in steps of 1e-9 would take over 1.5 billion marks.
    EXPECT_EQ(DivideByLength(arc, 1e-9).error, "the step gives more than 1000000 marks");
    EXPECT_EQ(DivideByCount(point, 4).error, "the curve has no length");
}

TEST(SplitAtParametersTest, PiecesTraceTheCurve) {
    const Curve spline = test::Controlled(
        test::Homogeneous({{0, 0}, {1, 3, 2}, {3, 3}, {4, 0}, {6, 1, 0.5}, {7, 4}}),
        CurveKind::BSpline, 4, CurveShape::Closed);
    const Curve hermite =
        test::HermiteOf({{0, 0}, {1, 0}, {2, 1}, {3, -1}, {0, 2}}, {0, 1, 2.5}, {2, 1, 2});
    // Nodes running downwards make a range that does.
    const Curve downwards =
        test::HermiteOf({{0, 0}, {1, 0}, {2, 1}, {3, -1}, {0, 2}}, {2.5, 1, 0}, {2, 1, 2});
    ASSERT_GT(downwards.tStart, downwards.tEnd);
    for (const Curve* c : {&spline, &hermite, &downwards}) {
        const double t0 = c->tStart, t1 = c->tEnd;
        // A knot of the spline is used as a cut on all three curves. On the spline it falls on a
        // border between polynomial pieces; on the Hermite curves it is just another parameter and
        // may lie outside the range.
        const double knot = spline.Knots().At(5);
        // The cuts are deliberately out of order. On the downward range 2.5 to 0 they include 0.75
        // and 2, and the stretches must still follow the curve: 2.5 to 2 first, ending with a
        // stretch that reaches 0.
        const std::vector<double> cuts = {t0 + 0.7 * (t1 - t0), t0 + 0.2 * (t1 - t0), knot,
                                          t0,  // the ends and repeats do not count
                                          t0 + 0.2 * (t1 - t0)};
        const Result<std::vector<Stretch>> r = SplitAtParameters(*c, cuts);
        ASSERT_TRUE(r.ok) << r.error;
        const bool knotInside = knot > std::min(t0, t1) && knot < std::max(t0, t1);
        // The cuts at 0.7 and 0.2 of the range make three stretches, and the knot adds a fourth
        // only if it lies strictly inside. min and max are needed because t0 is the larger end on
        // the downward curve.
        ASSERT_EQ(r.value.size(), knotInside ? 4u : 3u) << Describe(*c);
        EXPECT_EQ(r.value.front().tStart, t0);
        EXPECT_EQ(r.value.back().tEnd, t1);
        for (std::size_t i = 0; i < r.value.size(); ++i) {
            const Stretch& s = r.value[i];
            if (i > 0) {
                // Together with the checks on the first start and the last end, this exact match
                // shows that the stretches cover the range without gap or overlap.
                EXPECT_EQ(s.tStart, r.value[i - 1].tEnd);
            }
            // front() and back() on an empty vector are undefined, so the test must stop here.
            ASSERT_FALSE(s.pieces.empty());
            EXPECT_EQ(s.pieces.front().tStart, s.tStart);
            EXPECT_EQ(s.pieces.back().tEnd, s.tEnd);
            for (const BezierPiece& p : s.pieces) {
                EXPECT_EQ(p.curve.kind, CurveKind::Bezier);
                for (int k = 0; k <= 10; ++k) {
                    // A piece has its own parameter from 0 to 1, mapped linearly onto tStart to
                    // tEnd. For a piece running from 2.5 down to 2, u = 0.5 is compared with the
                    // curve at 2.25.
                    const double u = k / 10.0;
                    EXPECT_TRUE(Close(p.curve.PointAt(u),
                                      c->PointAt(p.tStart + u * (p.tEnd - p.tStart)), 1e-11))
                        << Describe(*c) << ", stretch " << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace lom
