// Joins of curve ends.
#include "analysis/continuity.h"

#include <cmath>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "analysis_fixtures.h"

namespace lom {
namespace {

// A cubic and its C2 continuation: Q0 = P3, Q1 = 2 P3 - P2, Q2 = P1 - 4 P2 + 4 P3.
const Curve kCubic = test::BezierOf({{0, 0}, {1, 2}, {3, 2}, {4, 0}});
// From the rule above: Q1 = 2 (4, 0) - (3, 2) = (5, -2) and Q2 = (1, 2) - 4 (3, 2) + 4 (4, 0) =
// (5, -6). The last point has no part in the first two derivatives at the join and can be chosen
// freely.
const Curve kContinued = test::BezierOf({{4, 0}, {5, -2}, {5, -6}, {6, -3}});
// The same points in reverse order, so the join with the cubic lies at this curve's end and its
// derivative there points against the direction of travel across the join.
const Curve kContinuedBackwards = test::BezierOf({{6, -3}, {5, -6}, {5, -2}, {4, 0}});

// The same continuation with its second point moved along the tangent: G1 only.
const Curve kTangent = test::BezierOf({{4, 0}, {4.5, -1}, {5, -6}, {6, -3}});

// Two quarter circles: radius 1 from (1, 0) to (0, 1), then on about the same centre, or
// about (0, -1) with radius 2 (the same tangent, another curvature).
const double kW = std::sqrt(0.5);
// The middle weight is cos 45 degrees, which makes the quadratic an exact quarter circle.
// Constants of one source file are initialised in order, so kW has to stay above the arcs that use
// it.
const Curve kArc = test::BezierOf({{1, 0}, {1, 1, kW}, {0, 1}});
const Curve kSameCircle = test::BezierOf({{0, 1}, {-1, 1, kW}, {-1, 0}});
const Curve kWiderCircle = test::BezierOf({{0, 1}, {-2, 1, kW}, {-2, -1}});

TEST(JoinTest, ContinuityOfTwoEnds) {
    struct Case {
        const char* name;
        // Refers to one of the constants above, which outlive the table. The second curve is held
        // by value because many rows build it in place.
        const Curve& first;
        CurveEnd firstEnd;
        Curve second;
        CurveEnd secondEnd;
        Continuity expected;
    };
    // The cubic arrives with direction (1, -2). A second curve leaving along (-1, 2) lies on the
    // same line but turns back, so it counts as G0 only; (0.5, -1) has another length but the same
    // direction and reaches G1. The degenerate end starts with two equal points, so it has no
    // first derivative to compare, and only the position counts.
    const Case cases[] = {
        {"kink", kCubic, CurveEnd::End, test::BezierOf({{4, 0}, {5, 1}, {6, 0}}), CurveEnd::Start,
         Continuity::G0},
        {"reversed tangent", kCubic, CurveEnd::End, test::BezierOf({{4, 0}, {3, 2}, {2, 0}}),
         CurveEnd::Start, Continuity::G0},
        {"tangent, other curvature", kCubic, CurveEnd::End, kTangent, CurveEnd::Start,
         Continuity::G1},
        {"C2 continuation", kCubic, CurveEnd::End, kContinued, CurveEnd::Start, Continuity::G2},
        {"continuation met at its end", kCubic, CurveEnd::End, kContinuedBackwards, CurveEnd::End,
         Continuity::G2},
        {"both met at their starts", kContinued, CurveEnd::Start,
         test::BezierOf({{4, 0}, {3, 2}, {1, 2}, {0, 0}}), CurveEnd::Start, Continuity::G2},
        {"same circle", kArc, CurveEnd::End, kSameCircle, CurveEnd::Start, Continuity::G2},
        {"wider circle", kArc, CurveEnd::End, kWiderCircle, CurveEnd::Start, Continuity::G1},
        {"gap within 0.001", kCubic, CurveEnd::End, test::BezierOf({{4.0009, 0}, {5, 1}}),
         CurveEnd::Start, Continuity::G0},
        {"gap beyond 0.001", kCubic, CurveEnd::End, test::BezierOf({{4.0011, 0}, {5, 1}}),
         CurveEnd::Start, Continuity::None},
        {"degenerate end", kCubic, CurveEnd::End, test::BezierOf({{4, 0}, {4, 0}, {5, -2}}),
         CurveEnd::Start, Continuity::G0},
    };
    for (const Case& c : cases) {
        // Each row is analysed in both orders. In the second call the ends are swapped along with
        // the curves, so the same two points meet.
        const JoinReport r = AnalyzeJoin(c.first, c.firstEnd, c.second, c.secondEnd);
        EXPECT_EQ(r.continuity, c.expected) << c.name;
        // The relation does not depend on which curve comes first.
        EXPECT_EQ(AnalyzeJoin(c.second, c.secondEnd, c.first, c.firstEnd).continuity, c.expected)
            << c.name;
    }
}

TEST(JoinTest, ReportsAngleAndCurvatures) {
    const JoinReport r = AnalyzeJoin(kArc, CurveEnd::End, kWiderCircle, CurveEnd::Start);
    // The angle and curvatures are optional, and the assert guards the dereferences below.
    ASSERT_TRUE(r.angle && r.firstCurvature && r.secondCurvature);
    EXPECT_NEAR(*r.angle, 0.0, 1e-12);
    EXPECT_NEAR(*r.firstCurvature, 1.0, 1e-12);
    // The wider arc has radius 2, hence 1/2. The angle is 0 all the same, which is why this join
    // stops at G1.
    EXPECT_NEAR(*r.secondCurvature, 0.5, 1e-12);
    // Here the arc's end (0, 1) is set against its own start (1, 0). They do not meet, yet the
    // distance, the square root of 2, is still reported.
    const JoinReport kink = AnalyzeJoin(kArc, CurveEnd::End, kArc, CurveEnd::Start);
    EXPECT_EQ(kink.continuity, Continuity::None);
    EXPECT_NEAR(kink.distance, std::sqrt(2.0), 1e-12);
}

TEST(JoinTest, FindsEveryJoinOfADrawing) {
    const std::vector<Curve> drawing = {
        kCubic,                                  // 0
        test::BezierOf({{9, 9}, {10, 9}}),       // 1: alone
        kContinuedBackwards,                     // 2: its end at the cubic's end
        test::BezierOf({{6, -3}, {0, 0.0005}}),  // 3: from 2's start to near 0's start
    };
    const std::vector<Join> joins = FindJoins(drawing);
    // Fatal, because the loop below indexes the table of three rows by the position of the join.
    ASSERT_EQ(joins.size(), 3u);
    // The order is part of the expectation: the lower curve index comes first within a join, and
    // joins are sorted by first and then second index. Curve 3 ends 0.0005 from the cubic's start,
    // inside the tolerance of 0.001, so it joins there as well.
    const struct {
        int first;
        CurveEnd firstEnd;
        int second;
        CurveEnd secondEnd;
        Continuity continuity;
    } expected[] = {
        {0, CurveEnd::End, 2, CurveEnd::End, Continuity::G2},
        {0, CurveEnd::Start, 3, CurveEnd::End, Continuity::G0},
        {2, CurveEnd::Start, 3, CurveEnd::Start, Continuity::G0},
    };
    for (std::size_t i = 0; i < joins.size(); ++i) {
        EXPECT_EQ(joins[i].first, expected[i].first) << i;
        EXPECT_EQ(joins[i].firstEnd, expected[i].firstEnd) << i;
        EXPECT_EQ(joins[i].second, expected[i].second) << i;
        EXPECT_EQ(joins[i].secondEnd, expected[i].secondEnd) << i;
        EXPECT_EQ(joins[i].report.continuity, expected[i].continuity) << i;
    }
}

// Thousands of ends in one point: each end lists at most kMaxJoinsPerEnd joins and the
// rest is counted, so the list grows with the curves, not with their square.
TEST(JoinTest, EndsMeetingInOnePointGiveABoundedList) {
    const std::vector<Curve> drawing(300, test::BezierOf({{0, 0}, {1, 1}}));
    const JoinSearch all = SearchJoins(drawing);
    EXPECT_LE(all.joins.size(), drawing.size() * 2 * kMaxJoinsPerEnd);
    EXPECT_GT(all.joins.size(), 0u);
    EXPECT_GT(all.uncompared, 0u);
    EXPECT_GT(all.unlisted, 0u);
    for (std::size_t i = 1; i < all.joins.size(); ++i) {
        const Join& a = all.joins[i - 1];
        const Join& b = all.joins[i];
        EXPECT_TRUE(std::tie(a.first, a.second) <= std::tie(b.first, b.second)) << i;
    }
    // One curve: only its own ends' joins.
    const JoinSearch one = SearchJoins(drawing, 150);
    ASSERT_FALSE(one.joins.empty());
    EXPECT_LE(one.joins.size(), 2u * kMaxJoinsPerEnd);
    for (const Join& j : one.joins) EXPECT_TRUE(j.first == 150 || j.second == 150);
}

// The grid finds ends on either side of a cell border, and ends far out where the cells
// are the coordinates themselves.
TEST(JoinTest, GridFindsEndsAcrossCellsAndFarOut) {
    const std::vector<Curve> drawing = {
        test::BezierOf({{5, 5}, {0.0009996, 0}}),   // its end just below a cell border
        test::BezierOf({{0.0010004, 0}, {-3, 2}}),  // its start just above it
        test::BezierOf({{7, 7}, {3e16, -2e16}}),    // far out
        test::BezierOf({{3e16, -2e16}, {8, 8}}),
        test::BezierOf({{3e16 + 4, -2e16}, {9, 9}}),  // the next double, 4 away
    };
    const std::vector<Join> joins = FindJoins(drawing);
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins[0].first, 0);
    EXPECT_EQ(joins[0].second, 1);
    EXPECT_EQ(joins[1].first, 2);
    EXPECT_EQ(joins[1].second, 3);
    EXPECT_EQ(SearchJoins(drawing, 4).joins.size(), 0u);
}

}  // namespace
}  // namespace lom
