// Blends between curve ends and matched ends: the grades they reach, checked by the join
// analysis and by finite differences, and what they refuse.
#include "analysis/blend.h"

#include <gtest/gtest.h>

#include "analysis/analysis_fixtures.h"
#include "analysis/differential.h"

namespace lom {
namespace {

using test::Controlled;
using test::Homogeneous;

std::vector<Curve> Ends() {
    std::vector<Curve> c;
    c.push_back(Controlled(Homogeneous({{-8, 0}, {-6, 2}, {-4, 1}, {-2, 3}}), CurveKind::BSpline));
    c.push_back(Controlled(Homogeneous({{2, -1}, {4, 1, 2}, {6, -2}, {8, 0}}), CurveKind::Bezier));
    c.push_back(Controlled(Homogeneous({{1, 4}, {3, 6}, {5, 5}, {7, 7}, {9, 5}}),
                           CurveKind::Interpolation));
    return c;
}

double T(const Curve& c, CurveEnd e) {
    return e == CurveEnd::Start ? c.tStart : c.tEnd;
}

// Curvature and its slope along the arc at an end, in the direction of travel (leaving the
// curve, or entering it), from three curvatures a short way in and their arc distances.
struct Local {
    double curvature;
    double slope;
};
Local ByDifferences(const Curve& c, CurveEnd e, bool leaving) {
    const double d = e == CurveEnd::Start ? 1.0 : -1.0;  // into the curve, as t goes
    const double t = T(c, e);
    const double h = d * 1e-4 * (c.tEnd - c.tStart);
    const double k0 = *GeometryAt(c, t).curvature;
    const double k1 = *GeometryAt(c, t + h).curvature;
    const double k2 = *GeometryAt(c, t + 2 * h).curvature;
    const double s1 = ArcLength(c, t, t + h), s2 = ArcLength(c, t, t + 2 * h);
    // The slope against the arc from the end inwards, then against the arc as t grows.
    const double inward =
        -(s1 + s2) / (s1 * s2) * k0 + s2 / (s1 * (s2 - s1)) * k1 - s1 / (s2 * (s2 - s1)) * k2;
    // Travel runs against t when it leaves a start or enters an end: that turns the
    // curvature's sign and keeps the slope's.
    const bool backwards = (e == CurveEnd::Start) == leaving;
    return {backwards ? -k0 : k0, d * inward};
}

TEST(Blend, ReachesTheAskedGradeAtBothJoins) {
    const std::vector<Curve> c = Ends();
    struct Case {
        int from;
        CurveEnd fromEnd;
        int to;
        CurveEnd toEnd;
    };
    const std::vector<Case> cases = {{0, CurveEnd::End, 1, CurveEnd::Start},
                                     {1, CurveEnd::End, 2, CurveEnd::End},
                                     {2, CurveEnd::Start, 0, CurveEnd::Start}};
    for (const Case& k : cases) {
        for (int g = 1; g <= 3; ++g) {
            SCOPED_TRACE(std::to_string(k.from) + " -> " + std::to_string(k.to) + " G" +
                         std::to_string(g));
            const Curve& a = c[static_cast<std::size_t>(k.from)];
            const Curve& b = c[static_cast<std::size_t>(k.to)];
            const Result<BlendResult> r =
                BlendEnds(a, k.fromEnd, b, k.toEnd, {.continuity = g}, CurveSettings{});
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.value.curve.kind, CurveKind::Bezier);
            EXPECT_EQ(static_cast<int>(r.value.curve.ValidControlPoints().size()), 2 * g + 2);
            EXPECT_GE(r.value.startGrade, g);
            EXPECT_GE(r.value.endGrade, g);
            EXPECT_TRUE(r.value.note.empty());
            if (g < 2) continue;
            // The curvature (and for G3 its slope) runs on across both joins.
            const Curve& blend = r.value.curve;
            const Local leaveA = ByDifferences(a, k.fromEnd, true);
            const Local enterBlend = ByDifferences(blend, CurveEnd::Start, false);
            const Local leaveBlend = ByDifferences(blend, CurveEnd::End, true);
            const Local enterB = ByDifferences(b, k.toEnd, false);
            EXPECT_NEAR(leaveA.curvature, enterBlend.curvature, 1e-9);
            EXPECT_NEAR(leaveBlend.curvature, enterB.curvature, 1e-9);
            if (g < 3) continue;
            const double tol = 1e-3 * std::max(1.0, std::fabs(leaveA.slope));
            EXPECT_NEAR(leaveA.slope, enterBlend.slope, tol);
            EXPECT_NEAR(leaveBlend.slope, enterB.slope,
                        1e-3 * std::max(1.0, std::fabs(enterB.slope)));
        }
    }
}

TEST(Blend, SaysWhatItCannotKeepAndRefusesWhatItCannotMake) {
    std::vector<Curve> c = Ends();
    // A Bezier curve whose last two points coincide has no tangent at its end.
    const Curve stopped =
        Controlled(Homogeneous({{-3, -3}, {-2, -1}, {-1, -1}, {-1, -1}}), CurveKind::Bezier);
    const Result<BlendResult> r =
        BlendEnds(stopped, CurveEnd::End, c[1], CurveEnd::Start, {}, CurveSettings{});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.note, "the first curve's end has no tangent: the blend keeps only G0 there");
    EXPECT_EQ(r.value.startGrade, 0);
    EXPECT_GE(r.value.endGrade, 2);

    EXPECT_EQ(BlendEnds(c[0], CurveEnd::End, c[0], CurveEnd::End, {}, CurveSettings{}).error,
              "The two ends meet already: there is nothing to blend.");
    EXPECT_EQ(
        BlendEnds(c[0], CurveEnd::End, c[1], CurveEnd::Start, {.startBulge = 0.0}, CurveSettings{})
            .error,
        "A bulge must be a length above 0.");
    EXPECT_EQ(
        BlendEnds(c[0], CurveEnd::End, c[1], CurveEnd::Start, {.continuity = 4}, CurveSettings{})
            .error,
        "A blend joins with G1, G2 or G3.");
}

TEST(MatchEnd, MovesOneEndOntoTheOtherCurveAndKeepsTheOtherEnd) {
    const std::vector<Curve> c = Ends();
    const Curve bezier = Controlled(
        Homogeneous({{-1, -4}, {0, -2, 2}, {1, -3}, {2, -2, 0.5}, {3, -4}}), CurveKind::Bezier);
    for (const CurveEnd end : {CurveEnd::End, CurveEnd::Start}) {
        for (int g = 0; g <= 2; ++g) {
            SCOPED_TRACE("G" + std::to_string(g));
            const Result<Curve> m = MatchEnd(bezier, end, c[2], CurveEnd::Start, g);
            ASSERT_TRUE(m.ok) << m.error;
            const int grade = end == CurveEnd::End
                                  ? JoinGrade(m.value, CurveEnd::End, c[2], CurveEnd::Start)
                                  : JoinGrade(c[2], CurveEnd::Start, m.value, CurveEnd::Start);
            // Two starts meet: the grade is that of travelling from one into the other.
            if (end == CurveEnd::End) {
                EXPECT_GE(grade, g);
            }
            const CurveEnd other = end == CurveEnd::End ? CurveEnd::Start : CurveEnd::End;
            const Vector2 kept = m.value.PointAt(T(m.value, other));
            const Vector2 was = bezier.PointAt(T(bezier, other));
            EXPECT_NEAR(kept.x, was.x, 1e-12);
            EXPECT_NEAR(kept.y, was.y, 1e-12);
            const Vector2 moved = m.value.PointAt(T(m.value, end));
            const Vector2 target = c[2].PointAt(c[2].tStart);
            EXPECT_NEAR(moved.x, target.x, 1e-12);
            EXPECT_NEAR(moved.y, target.y, 1e-12);
            // Weights stay as they were.
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(m.value.controlPoints.At(i).x, bezier.controlPoints.At(i).x);
        }
    }
    // Matching a start to a start: travel runs out of the other curve's start backwards
    // into this one.
    const Result<Curve> starts = MatchEnd(bezier, CurveEnd::Start, c[2], CurveEnd::End, 2);
    ASSERT_TRUE(starts.ok);
    EXPECT_GE(JoinGrade(c[2], CurveEnd::End, starts.value, CurveEnd::Start), 2);

    EXPECT_EQ(MatchEnd(c[0], CurveEnd::End, c[1], CurveEnd::Start, 1).error,
              "Match End changes Bezier curves only.");
    const Curve three = Controlled(Homogeneous({{0, 0}, {1, 1}, {2, 0}}), CurveKind::Bezier);
    EXPECT_EQ(MatchEnd(three, CurveEnd::End, c[1], CurveEnd::Start, 2).error,
              "A Bezier curve of 3 points cannot reach G2 at one end and keep the other: it "
              "needs 4.");
}

}  // namespace
}  // namespace lom
