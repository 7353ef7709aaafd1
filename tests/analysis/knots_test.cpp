// Knot insertion, refinement and removal on NURBS curves, and the exact conversions built on
// them: the curve stays where it was (or within the tolerance, measured on a dense sample),
// the step's data describe what happened, and what cannot be done is refused with a reason.
#include "analysis/knots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "analysis/forms.h"
#include "analysis_fixtures.h"

namespace lom {
namespace {

using test::Close;
using test::Describe;

// The largest distance between the curves over a's range, on 4000 points and the knots'
// left limits.
double DenseDistance(const Curve& a, const Curve& b) {
    // Running maximum over the samples, updated through the lambda below. It starts at 0, so two
    // curves that agree at each sample give exactly 0.
    double largest = 0.0;
    const auto at = [&](double t) {
        largest = std::max(largest, (a.PointAt(t) - b.PointAt(t)).Length());
    };
    // The grid runs over a's range only and asks b for the same parameters, so the result means
    // something only where both curves share a parametrisation, as they do after insertion,
    // removal and elevation.
    for (int i = 0; i <= 4000; ++i) at(a.tStart + (a.tEnd - a.tStart) * i / 4000.0);
    for (double u : a.knotVector.data) {
        // nextafter gives the largest double below u, which still belongs to the span ending at u.
        // A jump at a knot could slip between grid points, and this sample catches it. Knots at or
        // before tStart are left out because stepping down from them would leave the range; tEnd
        // is kept, so the last span is tested right up to its end.
        if (u > a.tStart && u <= a.tEnd) at(std::nextafter(u, a.tStart));
    }
    return largest;
}

// The generator is taken by reference and advances with each call, so one fixed seed gives a test
// a repeatable sequence of different curves.
Curve RandomNurbs(std::mt19937& rng) {
    return test::RandomCurve(rng, CurveKind::Nurbs, CurveShape::BeginToEnd);
}

// One insertion adds one knot and one control point. The points fall into three runs: an unchanged
// head, a window of blends of two old neighbours each, and a tail shifted by one index. The test
// checks the curve first, then the knots, then each run.
TEST(Knots, InsertionKeepsTheCurveAndShowsBoehmsStep) {
    std::mt19937 rng(31);
    for (int trial = 0; trial < 60; ++trial) {
        const Curve c = RandomNurbs(rng);
        // A draw from a continuous range practically never meets an existing knot, so
        // s.multiplicity is normally 0 here and the window has its full width.
        const double t = std::uniform_real_distribution<double>(c.tStart, c.tEnd)(rng);
        const Result<KnotInsertion> r = InsertKnot(c, t);
        ASSERT_TRUE(r.ok) << r.error << " " << Describe(c);
        const KnotInsertion& s = r.value;
        EXPECT_LE(DenseDistance(c, s.curve), 1e-12 * 10) << Describe(c);
        EXPECT_EQ(s.curve.order, c.order);
        EXPECT_EQ(s.curve.sampleCount, c.sampleCount);
        EXPECT_EQ(s.oldKnots, c.knotVector.data);
        std::vector<double> expected = c.knotVector.data;
        // upper_bound places t behind any equal knots and keeps the array sorted. The comparison
        // is exact because knots are only copied and t must go in unrounded.
        expected.insert(std::upper_bound(expected.begin(), expected.end(), t), t);
        EXPECT_EQ(s.newKnots, expected);
        EXPECT_EQ(s.curve.knotVector.data, expected);
        EXPECT_EQ(s.newPoints.size(), s.oldPoints.size() + 1);
        // Order 4 with t not yet a knot gives 3 blended points; if t already occurred once there
        // would be 2. This is an ASSERT because the loops below take their indices from the number
        // of ratios.
        ASSERT_EQ(static_cast<int>(s.ratios.size()), c.order - 1 - s.multiplicity);
        for (std::size_t j = 0; j < s.ratios.size(); ++j) {
            // Ratio j belongs to new point firstNew + j, which blends old points i - 1 and i.
            // firstNew must therefore be at least 1 whenever there are ratios.
            const std::size_t i = static_cast<std::size_t>(s.firstNew) + j;
            const double a = s.ratios[j];
            // Strict bounds: a ratio of 0 or 1 would make the new point a mere copy of an old one,
            // which belongs to the head or the tail and not to the window.
            EXPECT_GT(a, 0.0);
            EXPECT_LT(a, 1.0);
            // The blend is done on homogeneous points, weight included; blending plain coordinates
            // would move a rational curve. The next check is bit for bit, so a rearranged formula
            // such as p + a * (q - p) may round differently and fail although it is mathematically
            // equal.
            const Vector3 leg = (1.0 - a) * s.oldPoints[i - 1] + a * s.oldPoints[i];
            EXPECT_EQ(s.newPoints[i], leg);
        }
        // The points before and after the new ones are the old ones.
        for (int i = 0; i < s.firstNew; ++i) EXPECT_EQ(s.newPoints[i], s.oldPoints[i]);
        // The window holds one point more than the old points it replaces, hence the shift by one.
        // With 5 old points, firstNew 1 and 3 ratios, new points 1 to 3 replace old 1 and 2, and
        // new 4 and 5 are old 3 and 4.
        const std::size_t after = static_cast<std::size_t>(s.firstNew) + s.ratios.size();
        for (std::size_t i = after; i < s.newPoints.size(); ++i) {
            EXPECT_EQ(s.newPoints[i], s.oldPoints[i - 1]);
        }
    }
}

TEST(Knots, InsertingThenRemovingGivesTheOriginalBack) {
    std::mt19937 rng(77);
    for (int trial = 0; trial < 60; ++trial) {
        const Curve c = RandomNurbs(rng);
        const double t = std::uniform_real_distribution<double>(c.tStart, c.tEnd)(rng);
        // Up to order - 1 copies leave the curve in one piece at t. The distribution needs its
        // lower bound not above its upper one, so the random curves must have order 2 or more.
        const int times = std::uniform_int_distribution<int>(1, c.order - 1)(rng);
        const Result<Curve> more = InsertKnotTimes(c, t, times);
        ASSERT_TRUE(more.ok) << more.error;
        EXPECT_LE(DenseDistance(c, more.value), 1e-11);
        // The tolerance is a hundred times the 1e-11 just allowed for insertion, so rounding alone
        // should not stop a copy from being removed.
        const Result<KnotRemoval> back = RemoveKnot(more.value, t, 1e-9);
        ASSERT_TRUE(back.ok) << back.error << " " << Describe(c) << " t " << t << " times " << times
                             << " knots " << ::testing::PrintToString(c.knotVector.data);
        // t was no knot before: every inserted copy goes, and nothing more.
        EXPECT_EQ(back.value.removed, times) << Describe(c);
        // Knots are only put in and taken out, so they must return exactly. Control points go
        // through blends and back, so they are compared with a bound instead.
        EXPECT_EQ(back.value.curve.knotVector.data, c.knotVector.data);
        ASSERT_EQ(back.value.curve.controlPoints.count, c.controlPoints.count);
        for (int i = 0; i < c.controlPoints.count; ++i) {
            const Vector3 d = back.value.curve.controlPoints.At(i) - c.controlPoints.At(i);
            const Vector3 p = c.controlPoints.At(i);
            // The bound grows with the point's largest component but never drops below that for
            // size 1: a component of 5 allows 5e-12, a point near the origin 1e-12.
            const double size = std::max({1.0, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
            EXPECT_LE(std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}), 1e-12 * size)
                << Describe(c) << " point " << i;
        }
        EXPECT_LE(back.value.distance, 1e-11);
    }
}

TEST(Knots, RemovalStaysWithinTheToleranceOrIsRefusedWithTheDistance) {
    std::mt19937 rng(5);
    // The counters prove at the end that both outcomes really occurred; without them a RemoveKnot
    // that refused everything could pass.
    int removedSome = 0, refusedSome = 0;
    for (int trial = 0; trial < 80; ++trial) {
        const Curve c = RandomNurbs(rng);
        std::vector<double> inner;
        for (double u : c.knotVector.data) {
            if (u > c.tStart && u < c.tEnd) inner.push_back(u);
        }
        // A curve without inner knots has nothing to remove. Without this skip inner.size() - 1
        // would wrap around and the draw would index an empty vector.
        if (inner.empty()) continue;
        const double t =
            inner[std::uniform_int_distribution<std::size_t>(0, inner.size() - 1)(rng)];
        // A wide and a tight tolerance alternate, so that the run reaches both the success and the
        // refusal branch.
        const double tolerance = trial % 2 == 0 ? 3.0 : 1e-6;
        const Result<KnotRemoval> r = RemoveKnot(c, t, tolerance);
        if (r.ok) {
            ++removedSome;
            // Success means at least one copy went; a repeated knot may keep some of its copies.
            EXPECT_GE(r.value.removed, 1);
            EXPECT_LE(r.value.distance, tolerance);
            // The dense sample finds the same largest distance, up to its own spacing.
            const double dense = DenseDistance(c, r.value.curve);
            EXPECT_LE(dense, tolerance * 1.01) << Describe(c);
            // The reported distance must bound what sampling finds, with 1% of slack. The added
            // 1e-12 matters when the distance is almost 0 and 1% of it leaves no room for
            // rounding.
            EXPECT_LE(dense, r.value.distance * 1.01 + 1e-12) << Describe(c);
            EXPECT_EQ(r.value.curve.controlPoints.count, c.controlPoints.count - r.value.removed);
        } else {
            ++refusedSome;
            const std::string start = "removing the knot ";
            EXPECT_EQ(r.error.rfind(start, 0), 0u) << r.error;
            // The distance it names is beyond the tolerance.
            const std::size_t by = r.error.find("by ");
            // Without a match, npos + 3 would wrap around to 2 and stod would read from the wrong
            // place, so the test has to stop here. On a match, by + 3 skips to the number, and
            // stod ignores any text after it.
            ASSERT_NE(by, std::string::npos);
            EXPECT_GT(std::stod(r.error.substr(by + 3)), tolerance) << r.error;
        }
    }
    EXPECT_GT(removedSome, 5);
    EXPECT_GT(refusedSome, 5);
}

TEST(Knots, RefinementThenSimplifyGivesTheKnotsBack) {
    std::mt19937 rng(12);
    for (int trial = 0; trial < 20; ++trial) {
        const Curve c = RandomNurbs(rng);
        const Result<Curve> fine = RefineKnots(c);
        ASSERT_TRUE(fine.ok) << fine.error;
        EXPECT_LE(DenseDistance(c, fine.value), 1e-11);
        int spans = 0;
        for (std::size_t i = 0; i + 1 < c.knotVector.data.size(); ++i) {
            const double a = c.knotVector.data[i], b = c.knotVector.data[i + 1];
            // a < b leaves out the empty spans between repeated knots. Knots 0 0 0 0.5 1 1 1 over
            // 0 to 1 give 2 spans, so refinement turns 7 knots into 9.
            if (a < b && a >= c.tStart && b <= c.tEnd) ++spans;
        }
        EXPECT_EQ(fine.value.knotVector.count, c.knotVector.count + spans);
        const Result<KnotRemoval> simple = SimplifyKnots(fine.value, 1e-9);
        ASSERT_TRUE(simple.ok) << simple.error;
        EXPECT_GE(simple.value.removed, spans);
        EXPECT_LE(DenseDistance(fine.value, simple.value.curve), 1e-9);
        // The midpoints are gone; knots of the original may go too where the curve allows.
        for (double u : simple.value.curve.knotVector.data) {
            // The lookup is exact and relies on sorted knots. A leftover midpoint lies strictly
            // between two neighbouring original knots and so would not be found.
            EXPECT_TRUE(std::binary_search(c.knotVector.data.begin(), c.knotVector.data.end(), u));
        }
    }
}

TEST(Knots, SplitAndElevationAreExact) {
    std::mt19937 rng(44);
    for (int trial = 0; trial < 30; ++trial) {
        const Curve c = RandomNurbs(rng);
        const double t = std::uniform_real_distribution<double>(c.tStart, c.tEnd)(rng);
        const Result<std::vector<Curve>> split = SplitNurbs(c, t);
        ASSERT_TRUE(split.ok) << split.error;
        const Curve& a = split.value[0];
        const Curve& b = split.value[1];
        // Both halves keep the original parameters instead of being rescaled, which lets the loop
        // below compare them with c at the same t.
        EXPECT_EQ(a.tStart, c.tStart);
        EXPECT_EQ(a.tEnd, t);
        EXPECT_EQ(b.tStart, t);
        EXPECT_EQ(b.tEnd, c.tEnd);
        for (int i = 0; i <= 50; ++i) {
            const double ta = c.tStart + (t - c.tStart) * i / 50.0;
            // The last sample stays just below t, inside the first half, rather than on the
            // parameter where the second half takes over.
            const double inside = i == 50 ? std::nextafter(t, c.tStart) : ta;
            EXPECT_TRUE(Close(a.PointAt(inside), c.PointAt(inside), 1e-11)) << Describe(c);
            const double tb = t + (c.tEnd - t) * i / 50.0;
            EXPECT_TRUE(Close(b.PointAt(tb), c.PointAt(tb), 1e-11)) << Describe(c);
        }

        const Result<Curve> up = ElevateNurbs(c);
        ASSERT_TRUE(up.ok) << up.error;
        EXPECT_EQ(up.value.order, c.order + 1);
        EXPECT_LE(DenseDistance(c, up.value), 1e-10) << Describe(c);
        // Every inner knot keeps its smoothness: multiplicity one more than before.
        for (double u : c.knotVector.data) {
            if (!(u > c.tStart && u < c.tEnd)) continue;
            // A knot of multiplicity m in a curve of order k leaves k - 1 - m continuous
            // derivatives. Raising the order by one must raise m by one: order 4 with a simple
            // knot gives 2, and order 5 with a double knot gives 2 again. The count compares
            // exactly, so elevation has to carry the knot values over unchanged.
            const auto count = [u](const std::vector<double>& v) {
                return std::count(v.begin(), v.end(), u);
            };
            EXPECT_EQ(count(up.value.knotVector.data), count(c.knotVector.data) + 1)
                << Describe(c) << " knot " << u;
        }
    }
}

TEST(Knots, EveryKindBecomesOneNurbsCurveThroughTheSamePoints) {
    std::mt19937 rng(808);
    for (const test::KindShape& ks : test::AllKindsAndShapes()) {
        // ToNurbs refuses a curve that is NURBS already; that refusal is tested separately below.
        if (ks.kind == CurveKind::Nurbs) continue;
        for (int trial = 0; trial < 8; ++trial) {
            Curve c = test::RandomCurve(rng, ks.kind, ks.shape);
            c.color = RgbColor(1, 2, 3);
            c.lineWidth = 0.08;
            const Result<Curve> r = ToNurbs(c);
            if (!r.ok) {
                // Only a form beyond order 30 or of an empty range (a Hermite curve of one
                // node) is refused.
                EXPECT_TRUE(r.error.find("order") != std::string::npos ||
                            r.error == "the curve's parameter range is empty")
                    << r.error << Describe(c);
                continue;
            }
            const Curve& n = r.value;
            EXPECT_EQ(n.kind, CurveKind::Nurbs);
            EXPECT_EQ(n.color, c.color);
            EXPECT_EQ(n.lineWidth, c.lineWidth);
            EXPECT_EQ(n.sampleCount, c.sampleCount);
            EXPECT_EQ(n.tStart, c.tStart) << Describe(c);
            EXPECT_EQ(n.tEnd, c.tEnd) << Describe(c);
            // Such a B-spline already has a knot vector and control points of the required form,
            // so both must be handed on bit for bit.
            if (c.kind == CurveKind::BSpline && c.order >= 2) {
                EXPECT_EQ(n.knotVector.data, c.Knots().data);
                EXPECT_EQ(n.controlPoints.points, c.ExtendedPoints().points);
            }
            // To 1e-12 where the weight stays away from 0: a rational curve may pass near a
            // pole, where any evaluation loses digits against another.
            double heaviest = 0.0;
            // The x component of a homogeneous point is its weight. The largest one sets the scale
            // for judging how close to 0 the curve's weight comes.
            for (const Vector3& q : n.controlPoints.points) {
                heaviest = std::max(heaviest, std::fabs(q.x));
            }
            for (int i = 0; i <= 300; ++i) {
                const double t = c.tStart + (c.tEnd - c.tStart) * i / 300.0;
                // A jump (order 1) takes the next piece's value at the knot; compare inside.
                const double inside = i == 300 ? t : std::nextafter(t, c.tEnd);
                const Vector3 h = forms::HomogeneousJet(n, inside).v;
                // With a heaviest weight of 2, points where the curve's weight is below 0.5 in
                // size are not compared.
                if (std::fabs(h.x) >= 0.25 * heaviest) {
                    EXPECT_TRUE(Close(n.PointAt(inside), c.PointAt(inside), 1e-12))
                        << Describe(c) << " t " << t;
                }
            }
        }
    }
}

TEST(Knots, WhatCannotBeDoneIsRefusedWithAReason) {
    const PointList3 p = test::Homogeneous({{0, 0}, {1, 2}, {2, 0}, {3, 2}});
    // Four points of order 3 need 4 + 3 = 7 knots. Both ends occur three times and 0.5 once, and
    // the cases below build on these counts.
    DoubleArray u(7);
    u.data = {0, 0, 0, 0.5, 1, 1, 1};
    const Curve c(p, u, CurveSettings{.kind = CurveKind::Nurbs, .order = 3});
    const Curve bezier = test::Controlled(p, CurveKind::Bezier);
    // The strings are owned copies, because each Result in the table is a temporary that is gone
    // once the table is built.
    struct Case {
        std::string error;
        std::string expected;
    };
    const Case cases[] = {
        {InsertKnot(c, 1.5).error, "the parameter 1.5 is outside the curve's range 0 to 1"},
        {InsertKnot(c, 0.0).error, "the knot 0 already occurs 3 times, the curve's order"},
        {InsertKnotTimes(c, 0.5, 3).error,
         "the knot 0.5 can be inserted at most 2 more times (order 3)"},
        {InsertKnot(bezier, 0.5).error, "the curve is not a NURBS curve"},
        {RemoveKnot(c, 0.25, 1).error, "0.25 is not a knot of the curve"},
        {RemoveKnot(c, 1.0, 1).error, "only a knot inside the range 0 to 1 can be removed"},
        {RemoveKnot(c, 0.5, -1).error, "the tolerance must be a number of 0 or more"},
        {SplitNurbs(c, 0).error, "the split parameter must lie strictly inside the range 0 to 1"},
        {ToNurbs(c).error, "the curve is a NURBS curve already"},
    };
    for (const Case& k : cases) EXPECT_EQ(k.error, k.expected);
    // The distance in this message is computed, so only the text before it is compared.
    const Result<KnotRemoval> tight = RemoveKnot(c, 0.5, 1e-6);
    EXPECT_FALSE(tight.ok);
    EXPECT_EQ(tight.error.rfind("removing the knot 0.5 would move the curve by ", 0), 0u)
        << tight.error;
    // An order 30 curve cannot go higher.
    PointList3 many(30, RgbColor(Black), 0.05);
    // Weight 1 and 30 points, the fewest an order 30 curve can have.
    for (int i = 0; i < 30; ++i) many.At(i) = Vector3(1, i, i % 3);
    const Curve high(many, CurveSettings{.kind = CurveKind::Nurbs, .order = 30});
    EXPECT_EQ(ElevateNurbs(high).error,
              "the curve has order 30 already, the highest a NURBS curve can have");
}

}  // namespace
}  // namespace lom
