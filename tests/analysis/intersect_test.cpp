// Crossings, touches, overlaps and self-intersections of curves, and cutting curves there.
#include "analysis/intersect.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "analysis/forms.h"
#include "analysis_fixtures.h"

namespace lom {
namespace {

using test::Close;
using test::Describe;

Intersections Of(const std::vector<Curve>& curves) {
    Result<Intersections> r = IntersectDrawing(curves, std::nullopt, std::nullopt);
    EXPECT_TRUE(r.ok) << r.error;
    return r.value;
}

// Every reported point lies on both curves, at the parameters given.
void ExpectOnBoth(const std::vector<Curve>& curves, const Intersections& found,
                  const std::string& what = {}) {
    for (const Intersection& x : found.points) {
        const Curve& a = curves[static_cast<std::size_t>(x.curveA)];
        const Curve& b = curves[static_cast<std::size_t>(x.curveB)];
        EXPECT_TRUE(Close(a.PointAt(x.tA), x.point, 1e-9))
            << what << " A at " << x.tA << (x.touching ? ", touching" : "");
        EXPECT_TRUE(Close(b.PointAt(x.tB), x.point, 1e-9))
            << what << " B at " << x.tB << (x.touching ? ", touching" : "");
    }
}

TEST(IntersectTest, LineThroughACircleArc) {
    const std::vector<Curve> curves = {test::QuarterCircle(1.0),
                                       test::BezierOf({{0, 0}, {0.5, 0.5, 3}, {2, 2}})};
    const Intersections found = Of(curves);
    ASSERT_EQ(found.points.size(), 1u);
    const Intersection& x = found.points[0];
    EXPECT_EQ(x.curveA, 0);
    EXPECT_EQ(x.curveB, 1);
    EXPECT_FALSE(x.touching);
    // The arc's middle parameter is its middle point.
    EXPECT_NEAR(x.tA, 0.5, 1e-12);
    EXPECT_TRUE(Close(x.point, Vector2(std::sqrt(0.5), std::sqrt(0.5)), 1e-12));
    ExpectOnBoth(curves, found);
    EXPECT_TRUE(found.overlaps.empty());
}

// Two cubics that cross nine times, the most two cubics can.
TEST(IntersectTest, NineCrossingsOfTwoCubics) {
    // A Z of three passes across x = 0 .. 3 and the same turned by a right angle.
    const std::vector<Curve> curves = {
        test::BezierOf({{0, -1}, {12, -1.0 / 3}, {-9, 1.0 / 3}, {3, 1}}),
        test::BezierOf({{2.5, -1.5}, {1.5 + 1.0 / 3, 10.5}, {1.5 - 1.0 / 3, -10.5}, {0.5, 1.5}})};
    const Intersections found = Of(curves);
    EXPECT_EQ(found.points.size(), 9u);
    ExpectOnBoth(curves, found);
    for (std::size_t i = 1; i < found.points.size(); ++i) {
        EXPECT_LT(found.points[i - 1].tA, found.points[i].tA);
    }
}

TEST(IntersectTest, TouchingAndCrossingTangentially) {
    struct Case {
        const char* name;
        Curve a, b;
        std::size_t count;
        bool touching;
        Vector2 point;
        double tolerance = 1e-9;
    };
    const double w = std::sqrt(0.5);
    const Case cases[] = {
        // y = x^2 on the x axis.
        {"parabola on its tangent",
         test::BezierOf({{-1, 1}, {0, -1}, {1, 1}}),
         test::BezierOf({{-1, 0}, {1, 0}}),
         1,
         true,
         {0, 0}},
        // Arcs of two unit circles about (0, 0) and (2, 0), touching at (1, 0).
        {"arcs from outside",
         test::BezierOf({{w, -w}, {std::sqrt(2.0), 0, w}, {w, w}}),
         test::BezierOf({{2 - w, w}, {2 - std::sqrt(2.0), 0, w}, {2 - w, -w}}),
         1,
         true,
         {1, 0}},
        // y = x^3 through its tangent at the inflection: a crossing.
        {"cubic through its inflection tangent",
         test::BezierOf({{-1, -1}, {-1.0 / 3, 1}, {1.0 / 3, -1}, {1, 1}}),
         // A contact of third order: A is within 1e-13 of B for |x| < 5e-5, which is as
         // sharply as rounding tells the crossing.
         test::BezierOf({{-1, 0}, {1, 0}}),
         1,
         false,
         {0, 0},
         5e-5},
    };
    for (const Case& c : cases) {
        std::vector<Curve> pair;
        pair.emplace_back().Assign(c.a);
        pair.emplace_back().Assign(c.b);
        const Intersections found = Of(pair);
        ExpectOnBoth(pair, found, c.name);
        ASSERT_EQ(found.points.size(), c.count) << c.name;
        EXPECT_EQ(found.points[0].touching, c.touching) << c.name;
        EXPECT_TRUE(Close(found.points[0].point, c.point, c.tolerance)) << c.name;
    }
}

TEST(IntersectTest, OverlapsAreStretchesNotPoints) {
    // Two lines along the x axis sharing [2, 4]; a B-spline and its own third span as a
    // Bezier curve; a line that runs back over another.
    const Curve spline = test::Controlled(
        test::Homogeneous({{0, 0}, {1, 3}, {3, 3, 2}, {4, 0}, {6, 1}, {7, 4}}), CurveKind::BSpline);
    PiecesResult pieces = ToBezierPieces(spline);
    ASSERT_TRUE(pieces.ok);
    const BezierPiece& third = pieces.pieces[2];
    struct Case {
        const char* name;
        const Curve& a;
        Curve b;
        double a0, a1, b0, b1;
    };
    const Case cases[] = {
        {"lines", test::BezierOf({{0, 0}, {4, 0}}), test::BezierOf({{2, 0}, {6, 0}}), 0.5, 1, 0,
         0.5},
        {"a span of a spline", spline, test::BezierOf({}), third.tStart, third.tEnd, 0, 1},
        {"backwards", test::BezierOf({{0, 0}, {4, 0}}), test::BezierOf({{3, 0}, {1, 0}}), 0.25,
         0.75, 1, 0},
    };
    for (const Case& c : cases) {
        std::vector<Curve> pair;
        pair.emplace_back().Assign(c.a);
        pair.emplace_back().Assign(std::string(c.name) == "a span of a spline" ? third.curve : c.b);
        const Intersections found = Of(pair);
        EXPECT_TRUE(found.points.empty()) << c.name << ": " << found.points.size();
        ASSERT_EQ(found.overlaps.size(), 1u) << c.name;
        const Overlap& o = found.overlaps[0];
        EXPECT_NEAR(o.a0, c.a0, 1e-9) << c.name;
        EXPECT_NEAR(o.a1, c.a1, 1e-9) << c.name;
        EXPECT_NEAR(o.b0, c.b0, 1e-9) << c.name;
        EXPECT_NEAR(o.b1, c.b1, 1e-9) << c.name;
    }
}

TEST(IntersectTest, SharedEndsAndSelfIntersections) {
    std::vector<Curve> curves;
    // 0 and 1 leave the same point at an angle; 2 is a cubic with a loop, symmetric about
    // x = 0, crossing itself at (0, y) for s and 1 - s.
    curves.push_back(test::BezierOf({{1, 0}, {3, 1}}));
    curves.push_back(test::BezierOf({{1, 0}, {2, -1}, {3, -3}}));
    curves.push_back(test::BezierOf({{-1, 5}, {2, 7}, {-2, 7}, {1, 5}}));
    const Intersections found = Of(curves);
    ExpectOnBoth(curves, found);
    ASSERT_EQ(found.points.size(), 2u);
    const Intersection& ends = found.points[0];
    EXPECT_EQ(ends.curveA, 0);
    EXPECT_EQ(ends.curveB, 1);
    EXPECT_EQ(ends.tA, 0.0);
    EXPECT_EQ(ends.tB, 0.0);
    EXPECT_FALSE(ends.touching);
    const Intersection& loop = found.points[1];
    EXPECT_EQ(loop.curveA, 2);
    EXPECT_EQ(loop.curveB, 2);
    EXPECT_LT(loop.tA, loop.tB);
    EXPECT_NEAR(loop.tA + loop.tB, 1.0, 1e-12);
    EXPECT_NEAR(loop.point.x, 0.0, 1e-12);
}

TEST(IntersectTest, ClosedCurvesDoNotMeetThemselvesAtTheirStart) {
    // A closed B-spline about a convex polygon, and one whose polygon winds twice.
    const Curve convex = test::Controlled(test::Homogeneous({{0, 0}, {4, 0}, {4, 3}, {0, 3}}),
                                          CurveKind::BSpline, 4, CurveShape::Closed);
    const Curve eight = test::Controlled(
        test::Homogeneous({{0, 0}, {3, 2}, {6, 0}, {3, -2}, {0, 0}, {-3, 2}, {-6, 0}, {-3, -2}}),
        CurveKind::BSpline, 3, CurveShape::Closed);
    for (const Curve* c : {&convex, &eight}) {
        std::vector<Curve> one;
        one.emplace_back().Assign(*c);
        const Intersections found = Of(one);
        ExpectOnBoth(one, found);
        EXPECT_EQ(found.points.size(), c == &convex ? 0u : 1u) << Describe(*c);
    }
}

// Crossings of two polylines that sample the curves densely, where the polyline segments
// make a clear angle: each must be near a reported intersection.
struct DenseCrossing {
    Vector2 point;
    double tA, tB;
};

std::vector<DenseCrossing> DenseCrossings(const Curve& a, const Curve& b, bool self) {
    constexpr int n = 1500;
    const auto at = [](const Curve& c, int i) { return c.tStart + (c.tEnd - c.tStart) * i / n; };
    const auto samples = [&](const Curve& c) {
        std::vector<Vector2> p;
        for (int i = 0; i <= n; ++i) p.push_back(c.PointAt(at(c, i)));
        return p;
    };
    // Jumps (an order-1 B-spline), runs to a pole of the weight and the rounding of a curve
    // that stands still are not the curve.
    const auto drawn = [](Vector2 d) { return d.Length() < 0.5 && d.Length() > 1e-9; };
    const std::vector<Vector2> pa = samples(a), pb = samples(b);
    std::vector<DenseCrossing> out;
    for (int i = 0; i < n; ++i) {
        const Vector2 p = pa[i], r = pa[i + 1] - pa[i];
        if (!drawn(r)) continue;
        for (int j = self ? i + 2 : 0; j < n; ++j) {
            // A closed curve's ends are one point, not a crossing.
            if (self && i == 0 && j == n - 1 && (pa[0] - pa[n]).Length() < 1e-12) continue;
            const Vector2 q = pb[j], u = pb[j + 1] - pb[j];
            if (!drawn(u)) continue;
            const double c = r.x * u.y - r.y * u.x;
            if (std::fabs(c) < 0.05 * r.Length() * u.Length()) continue;
            const Vector2 f = q - p;
            const double s = (f.x * u.y - f.y * u.x) / c, t = (f.x * r.y - f.y * r.x) / c;
            if (s >= 0 && s <= 1 && t >= 0 && t <= 1) {
                out.push_back({p + s * r, at(a, i) + s * (at(a, i + 1) - at(a, i)),
                               at(b, j) + t * (at(b, j + 1) - at(b, j))});
            }
        }
    }
    return out;
}

// Near a zero of the homogeneous weight the pieces are not searched (the curve runs through
// infinity or, with its coordinates vanishing too, makes tiny loops about one point).
bool NearZeroWeight(const Curve& c, double t) {
    return std::fabs(forms::HomogeneousJet(c, t).v.x) < 0.05;
}

// A weight that changes sign: the curve runs through infinity, and near the zero of its
// weight whatever it does is left out.
bool ThroughInfinity(const Curve& c) {
    bool negative = false, positive = false;
    for (int i = 0; i <= 400; ++i) {
        const double w = forms::HomogeneousJet(c, c.tStart + (c.tEnd - c.tStart) * i / 400).v.x;
        negative = negative || w < 0.0;
        positive = positive || w > 0.0;
    }
    return negative && positive;
}

TEST(IntersectTest, CompleteAgainstDenseSamplingOnEveryKind) {
    std::mt19937 rng(4242);
    const std::vector<test::KindShape> kinds = test::AllKindsAndShapes();
    int crossings = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        for (std::size_t j = i; j < kinds.size(); ++j) {
            std::vector<Curve> curves;
            curves.push_back(test::RandomCurve(rng, kinds[i].kind, kinds[i].shape));
            curves.push_back(test::RandomCurve(rng, kinds[j].kind, kinds[j].shape));
            const Intersections found = Of(curves);
            const std::string what = Describe(curves[0]) + " with " + Describe(curves[1]);
            ExpectOnBoth(curves, found, what);
            for (int pair = 0; pair < 3; ++pair) {
                const int ia = pair == 2 ? 1 : 0, ib = pair == 0 ? 1 : pair == 1 ? 0 : 1;
                const Curve& a = curves[static_cast<std::size_t>(ia)];
                const Curve& b = curves[static_cast<std::size_t>(ib)];
                if (ThroughInfinity(a) || ThroughInfinity(b)) continue;
                for (const DenseCrossing& q : DenseCrossings(a, b, ia == ib)) {
                    if (NearZeroWeight(a, q.tA) || NearZeroWeight(b, q.tB)) continue;
                    ++crossings;
                    double nearest = INFINITY;
                    for (const Intersection& x : found.points) {
                        if (x.curveA == std::min(ia, ib) && x.curveB == std::max(ia, ib)) {
                            nearest = std::min(nearest, (x.point - q.point).Length());
                        }
                    }
                    EXPECT_LT(nearest, 0.05) << what << ", curves " << ia << ", " << ib << " near ("
                                             << q.point.x << ", " << q.point.y << ")";
                }
            }
        }
    }
    EXPECT_GT(crossings, 50);
}

// The pieces follow the curve over their own parameters (shifted by `shift` where they
// ran on over the end of a closed curve).
void ExpectTraces(const Curve& piece, const Curve& curve, double shift = 0.0) {
    EXPECT_EQ(piece.kind, CurveKind::Nurbs);
    for (int i = 0; i <= 20; ++i) {
        const double u = piece.tStart + (piece.tEnd - piece.tStart) * i / 20;
        const double t = u > curve.tEnd ? u - shift : u;
        EXPECT_TRUE(Close(piece.PointAt(u), curve.PointAt(t), 1e-10)) << u;
    }
}

TEST(TrimTest, SplitAndTrimAtTheCrossings) {
    // A line crossed by a parabola at x = -1 and x = 1.
    std::vector<Curve> curves;
    curves.push_back(test::BezierOf({{-3, 0}, {9, 0}}));
    curves.push_back(test::BezierOf({{-2, 3}, {0, -5}, {2, 3}}));
    const Result<std::vector<Curve>> split = SplitAtIntersections(curves, 0);
    ASSERT_TRUE(split.ok) << split.error;
    ASSERT_EQ(split.value.size(), 3u);
    EXPECT_TRUE(Close(split.value[0].PointAt(split.value[0].tEnd), Vector2(-1, 0), 1e-12));
    EXPECT_TRUE(Close(split.value[2].PointAt(split.value[2].tStart), Vector2(1, 0), 1e-12));
    for (const Curve& c : split.value) ExpectTraces(c, curves[0]);

    // Clicked between the crossings: the middle goes.
    const Result<std::vector<Curve>> middle = Trim(curves, 0, 0.25);
    ASSERT_TRUE(middle.ok) << middle.error;
    ASSERT_EQ(middle.value.size(), 2u);
    EXPECT_NEAR(middle.value[0].tEnd, 1.0 / 6, 1e-12);
    EXPECT_NEAR(middle.value[1].tStart, 2.0 / 6, 1e-12);
    // Clicked between a crossing and the end: that end goes.
    const Result<std::vector<Curve>> end = Trim(curves, 0, 0.9);
    ASSERT_TRUE(end.ok);
    ASSERT_EQ(end.value.size(), 2u);
    EXPECT_NEAR(end.value[1].tEnd, 2.0 / 6, 1e-12);

    // A closed curve cut four times.
    std::vector<Curve> ring;
    ring.push_back(test::Controlled(test::Homogeneous({{-4, -4}, {4, -4}, {4, 4}, {-4, 4}}),
                                    CurveKind::BSpline, 4, CurveShape::Closed));
    ring.push_back(test::BezierOf({{-5, 0.3}, {5, 0.3}}));
    ring.push_back(test::BezierOf({{0.3, -5}, {0.3, 5}}));
    const Curve& r = ring[0];
    const double period = r.tEnd - r.tStart;
    Result<std::vector<Curve>> cut = SplitAtIntersections(ring, 0);
    ASSERT_TRUE(cut.ok);
    ASSERT_EQ(cut.value.size(), 5u);
    // Clicked on the stretch across the start: both of its parts go.
    const Result<std::vector<Curve>> rest =
        Trim(ring, 0, 0.5 * (r.tStart + cut.value.front().tEnd));
    ASSERT_TRUE(rest.ok);
    EXPECT_EQ(rest.value.size(), 3u);
    // Clicked on a stretch in between: the one across the start is one curve.
    const double inside = 0.5 * (cut.value[2].tStart + cut.value[2].tEnd);
    const Result<std::vector<Curve>> joined = Trim(ring, 0, inside);
    ASSERT_TRUE(joined.ok) << joined.error;
    ASSERT_EQ(joined.value.size(), 3u);
    const Curve& across = joined.value[0];
    EXPECT_EQ(across.tStart, cut.value.back().tStart);
    EXPECT_NEAR(across.tEnd, cut.value.front().tEnd + period, 1e-12);
    ExpectTraces(across, r, period);
    ExpectTraces(joined.value[1], r);
    EXPECT_EQ(joined.value[1].tStart, cut.value[1].tStart);
    EXPECT_EQ(joined.value[2].tStart, cut.value[3].tStart);

    EXPECT_EQ(Trim(curves, 1, 0.5).ok, true);
    std::vector<Curve> alone;
    alone.push_back(test::BezierOf({{0, 0}, {1, 1}}));
    EXPECT_EQ(Trim(alone, 0, 0.5).error, "the curve meets no other curve where it could be cut");
    EXPECT_EQ(SplitAtIntersections(alone, 3).error, "the drawing has no curve 3");
}

TEST(CutAtParametersTest, OneNurbsCurvePerStretchOnEveryKind) {
    std::mt19937 rng(99);
    for (const test::KindShape& ks : test::AllKindsAndShapes()) {
        const Curve c = test::RandomCurve(rng, ks.kind, ks.shape);
        if (!(c.tEnd > c.tStart)) continue;
        const double w = c.tEnd - c.tStart;
        const Result<std::vector<Curve>> r =
            CutAtParameters(c, {c.tStart + 0.6 * w, c.tStart + 0.25 * w, c.tEnd});
        ASSERT_TRUE(r.ok) << Describe(c) << ": " << r.error;
        ASSERT_EQ(r.value.size(), 3u) << Describe(c);
        EXPECT_EQ(r.value[0].tStart, c.tStart);
        EXPECT_EQ(r.value[1].tStart, r.value[0].tEnd);
        EXPECT_EQ(r.value[2].tEnd, c.tEnd);
        for (const Curve& piece : r.value) {
            EXPECT_EQ(piece.kind, CurveKind::Nurbs);
            for (int i = 0; i <= 10; ++i) {
                const double u = piece.tStart + (piece.tEnd - piece.tStart) * i / 10;
                EXPECT_TRUE(Close(piece.PointAt(u), c.PointAt(u), 1e-9))
                    << Describe(c) << " at " << u;
            }
        }
    }
}

}  // namespace
}  // namespace lom
