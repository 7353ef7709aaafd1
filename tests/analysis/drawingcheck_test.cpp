// The comparison of a student's drawing with a reference: distances, pairing, differences.
#include "analysis/drawingcheck.h"

#include <gtest/gtest.h>

#include "analysis/analysis_fixtures.h"

namespace lom {
namespace {

using test::Controlled;
using test::Homogeneous;

// Compares student drawings with references built from two basic curves, an arch and a wave, which
// are shifted, reordered, dropped or rebuilt with another order, kind or weight. HausdorffDistance
// is tested first by itself; CheckDrawing then has to pair the curves, list what differs in their
// construction and decide whether the drawing passes. In both calls the student's side comes first
// and the reference second, and swapping them would exchange the reported values.
Curve Arch(double dx = 0.0, double dy = 0.0, int order = 4, CurveKind kind = CurveKind::BSpline) {
    return Controlled(
        Homogeneous({{0 + dx, 0 + dy}, {2 + dx, 3 + dy}, {5 + dx, 3 + dy}, {7 + dx, 0 + dy}}), kind,
        order);
}

// The wave's control points keep to x from -8 to -2 and the arch's start at 0, so the two curves
// stay well apart and the nearest partner is never in doubt.
Curve Wave(double dy = 0.0) {
    return Controlled(Homogeneous({{-8, 5 + dy}, {-6, 7 + dy}, {-4, 3 + dy}, {-2, 5 + dy}}),
                      CurveKind::Bezier);
}

TEST(HausdorffDistance, OfAShiftedCurveIsTheShiftAndOfTheSameCurveZero) {
    EXPECT_LT(HausdorffDistance(Arch(), Arch()).distance, 1e-9);
    // Moved straight up: every point has its nearest partner at most 0.02 away, and the
    // flat ends are exactly 0.02 away.
    EXPECT_NEAR(HausdorffDistance(Arch(0.0, 0.02), Arch()).distance, 0.02, 1e-6);
    // A line against a longer line: the extra stretch sets the distance.
    const Curve shortLine = Controlled(Homogeneous({{0, 0}, {1, 0}}), CurveKind::Bezier);
    const Curve longLine = Controlled(Homogeneous({{0, 0}, {1.5, 0}}), CurveKind::Bezier);
    // The distance has to be taken from both sides. Every point of the short line lies on the long
    // one, which alone would give 0; the long line's end (1.5, 0) is 0.5 from (1, 0).
    const CurveDistance d = HausdorffDistance(shortLine, longLine);
    EXPECT_NEAR(d.distance, 0.5, 1e-9);
    EXPECT_NEAR(d.referenceT, 1.0, 1e-6);  // at the end of the reference line
}

TEST(CheckDrawing, PairsEveryReferenceCurveWithItsNearestStudentCurve) {
    const std::vector<Curve> reference = {Arch(), Wave()};
    struct Case {
        const char* name;
        std::vector<Curve> student;
        std::vector<std::optional<int>> partners;
        std::vector<int> extra;
        bool passed;
    };
    // Partners are listed per reference curve and hold student indices, while extra holds the
    // student indices left over. With only the wave drawn, the arch has no partner and the wave
    // has partner 0. An extra curve is reported but does not fail the drawing, whereas another
    // order or kind fails it although the pairing succeeds. The shifts of 0.005 and 0.02 are meant
    // to fall on either side of kDefaultCheckTolerance, so a change of that constant can flip
    // these cases.
    const std::vector<Case> cases = {
        {"identical", {Arch(), Wave()}, {0, 1}, {}, true},
        {"reordered", {Wave(), Arch()}, {1, 0}, {}, true},
        {"moved within the tolerance", {Arch(0.005), Wave(-0.004)}, {0, 1}, {}, true},
        {"moved beyond it", {Arch(0.0, 0.02), Wave()}, {0, 1}, {}, false},
        {"a curve missing", {Wave()}, {std::nullopt, 0}, {}, false},
        {"an extra curve", {Arch(), Arch(0, 9), Wave()}, {0, 2}, {1}, true},
        {"another order", {Arch(0, 0, 3), Wave()}, {0, 1}, {}, false},
        {"another kind", {Arch(0, 0, 4, CurveKind::Bezier), Wave()}, {0, 1}, {}, false},
        {"nothing drawn", {}, {std::nullopt, std::nullopt}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawingCheck check = CheckDrawing(c.student, reference, kDefaultCheckTolerance);
        // There is one pairing per reference curve, in reference order, even for a curve without a
        // partner. The loop below indexes both, so a wrong count has to stop the test here.
        ASSERT_EQ(check.pairings.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(check.pairings[i].reference, static_cast<int>(i));
            EXPECT_EQ(check.pairings[i].student, c.partners[i]);
        }
        EXPECT_EQ(check.extraStudentCurves, c.extra);
        EXPECT_EQ(check.passed, c.passed);
    }
}

TEST(CheckDrawing, NamesWhatIsBuiltDifferently) {
    Curve student = Arch(0, 0, 3);
    // Indices count from 0: this is the second control point, as the expected text [1, 2, 1, 1]
    // shows.
    student.SetWeight(1, 2.0);
    const DrawingCheck check = CheckDrawing({student}, {Arch()}, kDefaultCheckTolerance);
    ASSERT_EQ(check.pairings.size(), 1u);
    const CurvePairing& p = check.pairings[0];
    EXPECT_FALSE(p.sameBuild);
    EXPECT_FALSE(p.within);  // a lower order and a weight pull the curve away
    std::vector<std::string> fields;
    for (const CurveDifference& d : p.differences) fields.push_back(d.field);
    // The whole list is compared, so an additional difference or another order of the fields fails
    // too.
    EXPECT_EQ(fields, (std::vector<std::string>{"order", "weights"}));
    EXPECT_EQ(p.differences[0].student, "3");
    EXPECT_EQ(p.differences[0].reference, "4");
    EXPECT_EQ(p.differences[1].student, "[1, 2, 1, 1]");
    EXPECT_EQ(p.differences[1].reference, "[1, 1, 1, 1]");
}

TEST(CheckDrawing, ComparesTheJoinsAndTheParametrization) {
    // The reference's two curves meet; the student's second one starts off the first's end.
    const Curve first = Controlled(Homogeneous({{0, 0}, {1, 1}, {2, 0}}), CurveKind::Bezier);
    const Curve joined = Controlled(Homogeneous({{2, 0}, {3, -1}, {4, 0}}), CurveKind::Bezier);
    const Curve apart = Controlled(Homogeneous({{2.005, 0}, {3, -1}, {4, 0}}), CurveKind::Bezier);
    // The gap of 0.005 is within the tolerance of 0.01, so the curve is near enough in position
    // and yet its join is lost.
    const DrawingCheck joins = CheckDrawing({first, apart}, {first, joined}, 0.01);
    ASSERT_EQ(joins.pairings.size(), 2u);
    ASSERT_FALSE(joins.pairings[1].differences.empty());
    EXPECT_EQ(joins.pairings[1].differences[0].field, "start join");
    EXPECT_EQ(joins.pairings[1].differences[0].student, "none");
    // The first curve arrives along (1, -1), from (1, 1) to (2, 0), and the joined one leaves
    // along (1, -1) as well, so the directions agree at the meeting point.
    EXPECT_EQ(joins.pairings[1].differences[0].reference, "G1");

    // The outer chords are sqrt(5) long and the middle one 4, so uniform and chordal parameters
    // really differ.
    const PointList3 pts = Homogeneous({{0, 0}, {1, 2}, {5, 2}, {6, 0}});
    const Curve uniform = Controlled(pts, CurveKind::Interpolation, 4, CurveShape::BeginToEnd,
                                     Parametrization::Uniform);
    const Curve chordal = Controlled(pts, CurveKind::Interpolation, 4, CurveShape::BeginToEnd,
                                     Parametrization::Chordal);
    // The tolerance exceeds the width of the whole point set, which leaves the construction as the
    // subject of the test.
    const DrawingCheck p = CheckDrawing({uniform}, {chordal}, 10.0);
    ASSERT_EQ(p.pairings.size(), 1u);
    // Other differences may follow; only the first two are fixed. The parameters are listed as
    // well because they result from the parametrization.
    ASSERT_GE(p.pairings[0].differences.size(), 2u);
    EXPECT_EQ(p.pairings[0].differences[0].field, "parametrization");
    EXPECT_EQ(p.pairings[0].differences[0].student, "uniform");
    EXPECT_EQ(p.pairings[0].differences[0].reference, "chordal");
    EXPECT_EQ(p.pairings[0].differences[1].field, "parameters");
}

}  // namespace
}  // namespace lom
