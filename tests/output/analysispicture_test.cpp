// The analysis overlays as display-list items: comb teeth against the curvature, the
// osculating circle, the construction's levels and the three parametrizations; an empty
// overlay leaves the export untouched.
#include "output/analysispicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/analysis_fixtures.h"
#include "analysis/construction.h"
#include "analysis/differential.h"
#include "output/drawingpicture.h"
#include "output/epswriter.h"
#include "support/displaylistitems.h"
#include "support/tempdir.h"

namespace lom {
namespace {

using test::BezierOf;
using test::Close;
using test::Controlled;
using test::Homogeneous;
using test::Polylines;
using test::QuarterCircle;
using test::Shapes;

// A parabola y = x^2 for x in [-1, 1]: curvature 2 at its vertex (t = 0.5).
Curve Parabola() {
    // These control points give x = 2t - 1 and y = (1 - t)^2 - 2t(1 - t) + t^2 = (2t - 1)^2, which
    // is x^2.
    return BezierOf({{-1, 1}, {0, -1}, {1, 1}});
}

// The middle of a marker's outline.
Vector2 CentreOf(const ShapeItem& shape) {
    // The box is used rather than the mean of the points, because a first point repeated to close
    // the outline would pull the mean off centre.
    BoundingBox box;
    for (const Vector2& p : shape.points) box.Add(p);
    return {0.5 * (box.xMin + box.xMax), 0.5 * (box.yMin + box.yMax)};
}

// A curve that bends both ways, so its curvature changes sign; the third point carries weight 2,
// which makes it rational as well.
Curve Wiggly() {
    return Controlled(Homogeneous({{0, 0}, {1, 2}, {3, -1, 2}, {4, 1}, {6, 0}, {7, 2}}),
                      CurveKind::BSpline);
}

// Level points at infinity (weight 0) are left out and break their level's line.
TEST(ConstructionTest, PointsAtInfinityAreLeftOut) {
    // Weights 1, 2, 1, 0.5, 1: Neville's level 1 at t = 4 has weight 0 at its third point.
    const Curve curve = Controlled(Homogeneous({{0, 0}, {1, 1, 2}, {2, 0}, {3, 1, 0.5}, {4, 0}}),
                                   CurveKind::Interpolation);
    DisplayList list;
    AddConstruction(list, curve, 4.0);
    // Level 0: 5 dots; level 1: 3 of its 4; level 2: 3; level 3: 2; and the square at C(t).
    EXPECT_EQ(list.ShapeCount(), 5u + 3 + 3 + 2 + 1);
    for (const ShapeItem& s : test::Shapes(list)) {
        for (const Vector2 p : s.points) EXPECT_LT(std::fabs(p.x) + std::fabs(p.y), 1e6);
    }
}

// Combs of many curves share the overlay budget: each gets what fits, at least two teeth,
// and the budget says it was applied.
TEST(OverlayBudgetTest, CombsThinToTheBudget) {
    const std::vector<Curve> curves(10, QuarterCircle(1));
    OverlayBudget budget;
    const std::uint64_t perTooth = 3 + kPointsPerLine;
    budget.points = 10 * perTooth * 20;
    DisplayList list;
    AddCombs(list, curves, {1000, std::nullopt}, budget);
    EXPECT_TRUE(budget.limited);
    EXPECT_EQ(budget.points, 0u);
    // 20 teeth and one line through their tips a curve.
    EXPECT_EQ(list.PolylineCount(), 10u * 21);
    // A budget that holds the combs asked for is not limited.
    OverlayBudget ample;
    DisplayList full;
    AddCombs(full, curves, {30, std::nullopt}, ample);
    EXPECT_FALSE(ample.limited);
    EXPECT_EQ(ample.points, kMaxOverlayPoints - 10 * perTooth * 30);
    // Nothing left: no circle, no construction beyond the point.
    OverlayBudget spent;
    spent.points = 0;
    DisplayList none;
    EXPECT_FALSE(AddOsculatingCircle(none, curves[0], 0.5, spent));
    AddConstruction(none, curves[0], 0.5, spent);
    EXPECT_TRUE(none.Empty());
    EXPECT_TRUE(spent.limited);
    // Room for the point and not for the triangle of a long Bezier curve.
    PointList3 many(3000, RgbColor(Black), 0.025);
    for (int i = 0; i < many.count; ++i) many.At(i) = {1, 0.01 * i, 0.0};
    const Curve longCurve = Controlled(many, CurveKind::Bezier);
    OverlayBudget small;
    small.points = 100000;
    DisplayList point;
    AddConstruction(point, longCurve, 0.5, small);
    EXPECT_TRUE(small.limited);
    EXPECT_EQ(point.ShapeCount(), 1u);
}

TEST(CombTest, TeethFollowTheCurvatureAndFitMakesTheLongestTwoCentimetres) {
    struct Case {
        const char* name;
        Curve curve;
        // Without a value the comb chooses its own scale, the one that brings the longest tooth to
        // kCombFitLength.
        std::optional<double> scale;
    };
    Case cases[] = {{"circle, fitted", QuarterCircle(2), std::nullopt},
                    {"circle, scale 3", QuarterCircle(2), 3.0},
                    {"parabola, fitted", Parabola(), std::nullopt},
                    {"b-spline, fitted", Wiggly(), std::nullopt},
                    {"b-spline, scale 0.5", Wiggly(), 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Comb comb = CurvatureComb(c.curve, {41, c.scale});
        ASSERT_EQ(comb.teeth.size(), 41u);
        // Exact comparison: the first and last teeth stand on the ends of the parameter range, not
        // merely close to them.
        EXPECT_EQ(comb.teeth.front().t, c.curve.tStart);
        EXPECT_EQ(comb.teeth.back().t, c.curve.tEnd);
        double longest = 0.0;
        for (const CombTooth& tooth : comb.teeth) {
            const CurveGeometry g = GeometryAt(c.curve, tooth.t);
            // Curvature and normal are optional and are dereferenced below, so the test stops here
            // if a point has none.
            ASSERT_TRUE(tooth.regular && g.curvature && g.normal);
            EXPECT_TRUE(Close(tooth.base, g.point, 1e-12));
            // Away from the centre of curvature, as long as scale times curvature.
            const Vector2 expected = g.point - (comb.scale * *g.curvature) * *g.normal;
            EXPECT_TRUE(Close(tooth.tip, expected, 1e-12));
            // Measured over the teeth themselves. The fit concerns the longest tooth drawn, not
            // the largest curvature anywhere on the curve.
            longest = std::max(longest, (tooth.tip - tooth.base).Length());
        }
        if (c.scale) {
            EXPECT_EQ(comb.scale, *c.scale);
        } else {
            EXPECT_NEAR(longest, kCombFitLength, 1e-12);
        }
    }
    // The quarter circle of radius 2 has curvature 1/2: fitted, its tips lie on the circle
    // of radius 4 about its centre.
    for (const CombTooth& tooth : CurvatureComb(QuarterCircle(2), {9, std::nullopt}).teeth) {
        // The fitted scale is 4, since 4 * 1/2 gives a tooth of length 2. Base at distance 2 plus
        // 2 outwards makes 4.
        EXPECT_NEAR(tooth.tip.Length(), 4.0, 1e-9);
    }
}

TEST(CombTest, DisplayListHasOneLinePerToothAndTheTipLineBreaksAtACusp) {
    // A cubic with a cusp at t = 0.5 (P3 + P2 = P1 + P0 makes C'(0.5) vanish).
    const Curve cusp = BezierOf({{0, 0}, {2, 2}, {0, 2}, {2, 0}});
    // Makes sure the curve really has its cusp where a tooth will stand; otherwise the counts
    // below would test nothing.
    ASSERT_FALSE(GeometryAt(cusp, 0.5).curvature.has_value());
    struct Case {
        const char* name;
        Curve curve;
        int teeth;
        // `toothLines` counts the teeth that are drawn, and `tipRuns` gives the number of points
        // in each unbroken stretch of the line through the tips, in the order of the curve.
        std::size_t toothLines;
        std::vector<std::size_t> tipRuns;
    };
    // Five teeth on the cusp stand at t = 0, 0.25, 0.5, 0.75 and 1. The middle one has no
    // curvature, so four lines remain and the tips split into two runs of two. With three teeth
    // only t = 0 and 1 remain, one tip on either side of the gap, and a single tip is no line.
    Case cases[] = {{"circle", QuarterCircle(1), 30, 30, {30}},
                    {"cusp", cusp, 5, 4, {2, 2}},
                    // Lone tips between degenerate teeth make no line.
                    {"cusp, three teeth", cusp, 3, 2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The colour is set on a separate curve because the case is const.
        Curve curve;
        curve.Assign(c.curve);
        curve.color = RgbColor(Blue);
        DisplayList list;
        AddComb(list, curve, {c.teeth, std::nullopt});
        const std::vector<PolylineItem> items = Polylines(list);
        EXPECT_EQ(list.ShapeCount(), 0u);
        // Teeth and tip runs together account for all the lines, so an extra or missing one is
        // noticed before they are sorted apart.
        ASSERT_EQ(items.size(), c.toothLines + c.tipRuns.size());
        std::vector<std::size_t> runs;
        std::size_t teeth = 0;
        for (const PolylineItem& item : items) {
            // Width 0 marks a tooth; a line of any other width belongs to the tips. The two also
            // differ in how far the curve's colour is lightened.
            if (item.width == 0.0) {
                EXPECT_EQ(item.Points().size(), 2u);
                EXPECT_EQ(item.color, Lighter(RgbColor(Blue), 0.6));
                ++teeth;
            } else {
                EXPECT_EQ(item.color, Lighter(RgbColor(Blue), 0.35));
                runs.insert(runs.begin(), item.Points().size());  // read back newest first
            }
        }
        EXPECT_EQ(teeth, c.toothLines);
        // Inserting at the front has restored the order along the curve, so the runs compare
        // directly with the case.
        EXPECT_EQ(runs, c.tipRuns);
    }
}

TEST(CombTest, StraightCurveGetsTeethOfLengthZero) {
    const Comb comb = CurvatureComb(BezierOf({{0, 0}, {1, 1}, {3, 3}}), {5, std::nullopt});
    // No scale can bring a tooth of curvature 0 to the fitted length, so the result has to be 0.
    // An infinite or NaN scale would fail this line, and a NaN tip would fail the next, as NaN
    // equals nothing.
    EXPECT_EQ(comb.scale, 0.0);
    for (const CombTooth& tooth : comb.teeth) EXPECT_EQ(tooth.tip, tooth.base);
}

TEST(OsculatingCircleTest, CentreAndRadiusMatchTheCurvature) {
    struct Case {
        const char* name;
        Curve curve;
        double t;
        Vector2 centre;
        double radius;
    };
    // The circle osculates itself, so the centre is the origin at any t. The parabola has
    // curvature 2 at its vertex (0, 0), hence radius 1/2 and a centre half a unit above it.
    Case cases[] = {{"circle", QuarterCircle(3), 0.3, {0, 0}, 3.0},
                    {"parabola vertex", Parabola(), 0.5, {0, 0.5}, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<OsculatingCircle> circle = OsculatingCircleAt(c.curve, c.t);
        ASSERT_TRUE(circle);
        EXPECT_TRUE(Close(circle->centre, c.centre, 1e-12));
        EXPECT_NEAR(circle->radius, c.radius, 1e-12);
        DisplayList list;
        // Returns whether anything was drawn. The exact result is checked above; from here on the
        // test looks at what reached the display list.
        ASSERT_TRUE(AddOsculatingCircle(list, c.curve, c.t));
        const std::vector<PolylineItem> items = Polylines(list);
        ASSERT_EQ(items.size(), 2u);
        // The circle was added first, so it is read back last.
        for (const Vector2& p : items[1].Points()) {
            EXPECT_NEAR((p - c.centre).Length(), c.radius, 1e-9);
        }
        // The only shape is the marker on the centre.
        ASSERT_EQ(list.ShapeCount(), 1u);
        EXPECT_TRUE(Close(CentreOf(Shapes(list)[0]), c.centre, 1e-9));
    }
}

TEST(OsculatingCircleTest, NoCircleOnAStraightOrDegeneratePoint) {
    const Curve line = BezierOf({{0, 0}, {1, 1}, {3, 3}});
    const Curve cusp = BezierOf({{0, 0}, {2, 2}, {0, 2}, {2, 0}});
    // Curvature 1/2000: a circle far larger than any sheet.
    const Curve huge = QuarterCircle(2000);
    // The pairs hold pointers, so the curves are not copied into the list. The first pair is
    // spelled out because the type of the others follows from it.
    for (const auto& [curve, t] : {std::pair{&line, 0.5}, {&cusp, 0.5}, {&huge, 0.5}}) {
        DisplayList list;
        // A refusal must leave the list as it was, with no centre marker or other part of the
        // picture behind.
        EXPECT_FALSE(AddOsculatingCircle(list, *curve, t));
        EXPECT_TRUE(list.Empty());
    }
    // The two refusals differ in kind. The line has curvature 0 and therefore no circle at all,
    // while the huge circle exists with radius 2000 and only the drawing declines it.
    EXPECT_FALSE(OsculatingCircleAt(line, 0.5));
    EXPECT_TRUE(OsculatingCircleAt(huge, 0.5));
}

TEST(ConstructionPictureTest, BezierLevelsEndInTheCurvePointWithItsTangent) {
    Curve curve = BezierOf({{0, 0}, {1, 3}, {4, 3, 2}, {5, 0}});
    curve.color = RgbColor(Red);
    const double t = 0.3;
    DisplayList list;
    AddConstruction(list, curve, t);
    const std::vector<PolylineItem> lines = Polylines(list);
    const std::vector<ShapeItem> shapes = Shapes(list);
    // Levels of 4, 3 and 2 points, the tangent; a marker per point of those levels and C(t).
    ASSERT_EQ(lines.size(), 4u);
    // Four control points shrink to three, then two, then the curve point itself: 4 + 3 + 2 + 1 =
    // 10 markers.
    ASSERT_EQ(shapes.size(), 4u + 3u + 2u + 1u);
    const Construction c = ConstructionAt(curve, t);
    for (int l = 0; l < 3; ++l) {
        // Four lines read back newest first: level 0 is at index 3, level 1 at 2, level 2 at 1,
        // and the tangent at 0.
        const PolylineItem& level = lines[static_cast<std::size_t>(3 - l)];
        EXPECT_EQ(level.color, LevelColor(curve.color, l, 4));
        ASSERT_EQ(level.Points().size(), static_cast<std::size_t>(4 - l));
        for (std::size_t i = 0; i < level.Points().size(); ++i) {
            // Tolerance 0: the picture must show the very points that ConstructionAt returns, not
            // points computed a second way.
            EXPECT_TRUE(
                Close(level.Points()[i], c.levels[static_cast<std::size_t>(l)][i].point, 0));
        }
    }
    // The levels have to be told apart by colour, so the first and the last one may not share it.
    EXPECT_NE(LevelColor(curve.color, 0, 4), LevelColor(curve.color, 2, 4));
    // Newest first: the tangent and the curve point were added last.
    const CurveGeometry g = GeometryAt(curve, t);
    const PolylineItem& tangent = lines[0];
    ASSERT_EQ(tangent.Points().size(), 2u);
    // The tangent is centred on the curve point, reaching kTangentHalfLength to either side.
    EXPECT_TRUE(Close(0.5 * (tangent.Points()[0] + tangent.Points()[1]), curve.PointAt(t), 1e-12));
    const Vector2 along = tangent.Points()[1] - tangent.Points()[0];
    EXPECT_NEAR(along.Length(), 2 * kTangentHalfLength, 1e-12);
    // The cross product of the drawn line and the first derivative vanishes when they are
    // parallel. The test does not fix which way the line runs.
    EXPECT_NEAR(along.x * g.first.y - along.y * g.first.x, 0.0, 1e-9);
    // The marker of C(t) was added last and comes first here. It alone is tested for the curve's
    // own colour and a square outline, which set it off from the level markers.
    EXPECT_EQ(shapes[0].fillColor, curve.color);
    EXPECT_EQ(shapes[0].kind, Square);
}

TEST(ConstructionPictureTest, BSplineEmphasisesTheSpansPartOfThePolygon) {
    const Curve curve = Wiggly();
    const double t = 0.5 * (curve.tStart + curve.tEnd);
    DisplayList list;
    AddConstruction(list, curve, t);
    const std::vector<PolylineItem> lines = Polylines(list);
    ASSERT_FALSE(lines.empty());
    // Added first: the whole polygon, faint; then the emphasised span of k points.
    const PolylineItem& polygon = lines.back();
    // The polygon runs through the extended points rather than the control points, because the
    // indices of the span below refer to that list.
    EXPECT_EQ(polygon.Points().size(), static_cast<std::size_t>(curve.ExtendedPoints().count));
    const PolylineItem& span = lines[lines.size() - 2];
    EXPECT_EQ(span.width, 0.05);
    // One point per order: a B-spline of order k depends on k points in each span.
    ASSERT_EQ(span.Points().size(), static_cast<std::size_t>(curve.order));
    const Construction c = ConstructionAt(curve, t);
    ASSERT_TRUE(c.span);
    for (std::size_t h = 0; h < span.Points().size(); ++h) {
        // Span s uses the points s - k + 1 to s. With k = 4 and s = 4, h = 0 to 3 gives the
        // indices 1, 2, 3 and 4.
        const int i = *c.span - curve.order + 1 + static_cast<int>(h);
        EXPECT_TRUE(Close(span.Points()[h], curve.ExtendedPoints().At(i).FromHomogeneous(), 1e-15));
    }
}

TEST(ConstructionPictureTest, RoeschelInterpolantsRunThroughTheirWindowsPoints) {
    const Curve curve =
        Controlled(Homogeneous({{0, 0}, {1, 2}, {2, 2, 2}, {4, 1}, {5, -1}, {7, 0}, {8, 2}}),
                   CurveKind::Roeschel, 3, CurveShape::BeginToEnd, Parametrization::Chordal);
    // Six tenths of the way along the range, well away from both ends.
    const double t = 0.4 * curve.tStart + 0.6 * curve.tEnd;
    const Construction c = ConstructionAt(curve, t);
    // Order 3 blends three local interpolants at this parameter. The loop below takes its count
    // from here, so a missing piece cannot pass unnoticed.
    ASSERT_EQ(c.pieces.size(), 3u);
    DisplayList list;
    AddConstruction(list, curve, t);
    const std::vector<PolylineItem> lines = Polylines(list);
    // The interpolants were added first: read back last, in reverse.
    ASSERT_GE(lines.size(), c.pieces.size());
    // Piece i was the i-th line added, so counting back from the end of the list finds it: piece 0
    // is the last line, piece 1 the one before it.
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
        const LocalPiece& piece = c.pieces[i];
        const PolylineItem& line = lines[lines.size() - 1 - i];
        EXPECT_EQ(line.color, Lighter(curve.color, 0.8));
        // An interpolant is drawn over its own window only, from the first data point it meets to
        // the last.
        EXPECT_TRUE(Close(line.Points().front(), piece.data.front().point, 1e-9));
        EXPECT_TRUE(Close(line.Points().back(), piece.data.back().point, 1e-9));
    }
}

TEST(ConstructionPictureTest, EveryKindDrawsItsPointAtTheCurve) {
    // A fixed seed repeats the same curves from run to run, so a failure can be reproduced; the
    // trace below describes the curve concerned.
    std::mt19937 rng(7);
    for (const test::KindShape ks : test::AllKindsAndShapes()) {
        const Curve curve = test::RandomCurve(rng, ks.kind, ks.shape);
        SCOPED_TRACE(test::Describe(curve));
        const double t = 0.3 * curve.tStart + 0.7 * curve.tEnd;
        DisplayList list;
        AddConstruction(list, curve, t);
        ASSERT_GE(list.ShapeCount(), 1u);
        // Whatever lines and markers a kind draws for its construction, the marker of C(t) is
        // added last and so is the front one here.
        EXPECT_TRUE(Close(CentreOf(Shapes(list).front()), curve.PointAt(t), 1e-12));
    }
}

TEST(ParametrizationsTest, ThreeCurvesThroughTheSamePoints) {
    // Unevenly spaced points, so that the three parametrizations differ.
    const PointList3 points = Homogeneous({{0, 0}, {0.5, 0.2}, {4, 3}, {5, 3.5}});
    for (const CurveKind kind : {CurveKind::Interpolation, CurveKind::Roeschel}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // One curve goes in and three come out. The picture replaces the parametrization, so a
        // single call shows all the variants.
        const Curve curve = Controlled(points, kind, 2);
        DisplayList list;
        ASSERT_TRUE(AddParametrizations(list, curve));
        const std::vector<PolylineItem> lines = Polylines(list);
        ASSERT_EQ(lines.size(), 3u);
        for (const Parametrization p :
             {Parametrization::Uniform, Parametrization::Chordal, Parametrization::Centripetal}) {
            // The lines were added in the order of the enum's values and are read back in reverse:
            // value 0 is at index 2, value 2 at index 0. Reordering the enum or the drawing breaks
            // this index.
            const PolylineItem& line = lines[static_cast<std::size_t>(2 - static_cast<int>(p))];
            EXPECT_EQ(line.color, ParametrizationColor(p));
            const Curve same = Controlled(points, kind, 2, CurveShape::BeginToEnd, p);
            std::vector<Vector2> expected;
            SampleCurve(same, expected);
            // Exact equality: a line must be the samples of an ordinary curve with that
            // parametrization.
            EXPECT_TRUE(std::ranges::equal(line.Points(), expected));
        }
        // Without this the test would also pass if the points made two neighbouring variants
        // coincide.
        EXPECT_FALSE(std::ranges::equal(lines[0].Points(), lines[1].Points()));
        EXPECT_FALSE(std::ranges::equal(lines[1].Points(), lines[2].Points()));
    }
    DisplayList list;
    // A Bezier curve's parameter does not depend on the spacing of its points, so there is nothing
    // to compare: the call reports false and adds nothing.
    EXPECT_FALSE(AddParametrizations(list, BezierOf({{0, 0}, {1, 1}})));
    EXPECT_TRUE(list.Empty());
}

TEST(AnalysisOverlayTest, EmptyOverlayLeavesTheEpsAsItWas) {
    // A fixed creation time, since the clock would otherwise make two exports of the same drawing
    // differ. Year 124 counts from 1900 and month 0 is January: 1 January 2024.
    std::tm time{};
    time.tm_year = 124;
    time.tm_mday = 1;
    const std::vector<Curve> curves = {QuarterCircle(3), Wiggly(), Parabola()};
    test::TempDir dir;
    // Every file has the same name: the EPS header names it.
    const auto eps = [&](const std::optional<AnalysisOverlay>& overlay) {
        DisplayList list;
        AddDrawing(list, curves);
        // With no value AddAnalysis is not called at all; with an empty overlay it is called for
        // each curve and has to add nothing. The two results must be the same bytes.
        if (overlay) {
            for (const Curve& c : curves) AddAnalysis(list, c, *overlay);
        }
        EpsWriter writer;
        writer.SetCreationTime(time);
        const WriteResult r = writer.WriteDisplayList(list, dir.File("out.eps"));
        EXPECT_TRUE(r.ok) << r.error;
        return test::ReadAll(dir.File("out.eps"));
    };
    const std::string plain = eps(std::nullopt);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole EPS files.
    EXPECT_TRUE(eps(AnalysisOverlay{}) == plain);
    AnalysisOverlay comb;
    comb.comb = CombSettings{};
    // The counter-check: an overlay with a comb does change the file, so the equality above is not
    // just a sign that overlays are ignored.
    EXPECT_FALSE(eps(comb) == plain);
}

TEST(NearestPointTest, FindsTheNearestPointAsADenseSearchDoes) {
    const std::vector<Curve> curves = {Wiggly(), QuarterCircle(3), Parabola()};
    for (const Curve& curve : curves) {
        for (const Vector2 p : {Vector2(2, 1), Vector2(-1, 3), Vector2(0.3, -0.2), Vector2(6, 5)}) {
            SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(curve.kind) << " at ("
                                              << p.x << ", " << p.y << ")");
            // Larger than any distance that occurs here, so the first sample replaces it.
            double best = 1e300;
            constexpr int kSteps = 200000;
            for (int i = 0; i <= kSteps; ++i) {
                const double t = curve.tStart + (curve.tEnd - curve.tStart) * i / kSteps;
                best = std::min(best, (curve.PointAt(t) - p).Length());
            }
            const std::optional<NearestPoint> near = NearestCurvePoint(curve, p);
            ASSERT_TRUE(near.has_value());
            // The search by samples can miss the true minimum by a little, so the result may be
            // slightly nearer than `best`. The next line is stricter in the other direction: it
            // may not be farther by more than rounding.
            EXPECT_NEAR(near->distance, best, 1e-7);
            EXPECT_LE(near->distance, best + 1e-12);
            // Parameter, point and distance must describe one and the same spot on the curve.
            EXPECT_NEAR((curve.PointAt(near->t) - near->point).Length(), 0.0, 1e-12);
            EXPECT_DOUBLE_EQ((near->point - p).Length(), near->distance);
        }
    }
}

// The marks of a drawing, one per join.
std::vector<ContinuityMark> MarksOf(const std::vector<Curve>& curves) {
    return ContinuityMarks(curves);
}

TEST(ContinuityMarksTest, LabelsSitOutOfACornerOrOnTheSideOfTheCentre) {
    // Into the origin along +x, out of it along +y: the label goes down and right.
    const std::vector<Curve> corner = {BezierOf({{-2, 0}, {-1, 0}, {0, 0}}),
                                       BezierOf({{0, 0}, {0, 1}, {0, 2}})};
    std::vector<ContinuityMark> marks = MarksOf(corner);
    ASSERT_EQ(marks.size(), 1u);
    // The curves meet, but their tangents are at right angles, so the join is no better than G0.
    EXPECT_EQ(marks[0].grade, Continuity::G0);
    EXPECT_TRUE(Close(marks[0].join, {0, 0}, 1e-12));
    // The direction in minus the direction out, (1, 0) - (0, 1) = (1, -1), scaled to length 1. It
    // points out of the corner, where neither curve runs.
    EXPECT_TRUE(Close(marks[0].side, {std::sqrt(0.5), -std::sqrt(0.5)}, 1e-12));

    // Two quarters of one circle about the origin: G2, the label towards the centre.
    const double w = std::sqrt(0.5);
    // The middle point needs weight cos 45 degrees = sqrt(1/2) for the arc to be a true quarter
    // circle. The arcs meet at (0, 3), so the way to the centre is straight down.
    const std::vector<Curve> circle = {QuarterCircle(3), BezierOf({{0, 3}, {-3, 3, w}, {-3, 0}})};
    marks = MarksOf(circle);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].grade, Continuity::G2);
    EXPECT_TRUE(Close(marks[0].side, {0, -1}, 1e-9));
    // The same run the other way round turns the other way: still towards the centre.
    marks = MarksOf({circle[1], circle[0]});
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(Close(marks[0].side, {0, -1}, 1e-9));

    DisplayList list;
    AddContinuityMarks(list, MarksOf(circle));
    const auto labels = [&] {
        // ForEachLabel hands over one label at a time; collecting them lets the test count and
        // index them.
        std::vector<LabelItem> out;
        list.ForEachLabel([&](const LabelItem& l) { out.push_back(l); });
        return out;
    }();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "G2");
    EXPECT_EQ(labels[0].color, ContinuityColor(Continuity::G2));
    // The join is at y = 3, and the label is lower by more than half its size, with x unchanged as
    // the side (0, -1) has no horizontal part.
    EXPECT_LT(labels[0].at.y, 3.0 - 0.5 * kContinuityLabelSize);
    EXPECT_NEAR(labels[0].at.x, 0.0, 1e-9);
}

TEST(ContinuityMarksTest, FindTheJoinsFindJoinsFindsInItsOrder) {
    // Chains of arcs, a star of three ends, ends a hair inside and outside the join distance
    // (on both sides of a grid cell's border), a far-away end and a curve closed on itself.
    std::vector<Curve> curves;
    // Arc i ends at 0.7i + 0.7 and the next begins at 0.7(i + 1). Rounding may keep the two from
    // being equal, but they stay within the join distance: 12 arcs, 11 joins.
    for (int i = 0; i < 12; ++i) {
        const double x = i * 0.7;
        curves.push_back(BezierOf({{x, 0}, {x + 0.3, 0.4 + 0.05 * i}, {x + 0.7, 0}}));
    }
    // Three curves starting at (3, 3) pair up in three ways.
    curves.push_back(BezierOf({{3, 3}, {4, 4}, {5, 3}}));
    curves.push_back(BezierOf({{3, 3}, {2, 4}, {1, 3}}));
    curves.push_back(BezierOf({{3, 3}, {3, 2}, {3, 1}}));
    // Starts 0.0009 from the end at (5, 3) and is joined, while the next curve starts 0.0011 from
    // the end at (1, 3) and is not. The join distance lies between the two.
    curves.push_back(BezierOf({{5 + 0.0009, 3}, {6, 2}, {7, 3}}));
    curves.push_back(BezierOf({{1 - 0.0011, 3}, {0, 2}, {-1, 3}}));
    // These two starts are 0.0009 apart with x = 0 between them. A search that looks only in a
    // point's own grid cell would miss the pair.
    curves.push_back(BezierOf({{0.0005, -2}, {1, -3}, {2, -2}}));
    curves.push_back(BezierOf({{-0.0004, -2}, {-1, -3}, {-2, -2}}));
    // At 1e13 neighbouring doubles are about 0.002 apart, more than the join distance, so only
    // equal coordinates meet. Cell numbers this large would also overflow a 32-bit integer.
    curves.push_back(BezierOf({{1e13, 1e13}, {1e13 + 1, 1e13}, {1e13 + 2, 1e13 + 1}}));
    curves.push_back(BezierOf({{1e13 + 2, 1e13 + 1}, {1e13 + 3, 1e13}, {1e13 + 4, 1e13}}));
    // Its start and end coincide, yet it adds nothing to the 17: a join takes two different
    // curves.
    curves.push_back(BezierOf({{-5, -5}, {-4, -4}, {-5, -5}}));
    const std::vector<Join> want = FindJoins(curves);
    // 11 in the chain, 3 in the star, 1 inside the distance, the cell border, the far pair.
    ASSERT_EQ(want.size(), 17u);
    const std::vector<ContinuityMark> marks = ContinuityMarks(curves);
    ASSERT_EQ(marks.size(), want.size());
    // Marks and joins are compared by index, so the same joins in another order would fail.
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Curve& first = curves[static_cast<std::size_t>(want[i].first)];
        // The position is taken from the first curve of the join. Its two ends may lie a little
        // apart, and the exact comparison below settles which one the mark uses.
        const Vector2 at =
            first.PointAt(want[i].firstEnd == CurveEnd::Start ? first.tStart : first.tEnd);
        EXPECT_EQ(marks[i].grade, want[i].report.continuity) << i;
        EXPECT_EQ(marks[i].join, at) << i;
    }
}

TEST(ContinuityMarksTest, LabelsOfEndsMeetingAtOnePointDoNotCoverEachOther) {
    // Three curves leaving the origin: three joins at the same point.
    const std::vector<Curve> star = {BezierOf({{0, 0}, {1, 0}, {2, 0}}),
                                     BezierOf({{0, 0}, {0, 1}, {0, 2}}),
                                     BezierOf({{0, 0}, {-1, -1}, {-2, -2}})};
    const std::vector<ContinuityMark> marks = MarksOf(star);
    ASSERT_EQ(marks.size(), 3u);
    // The second size shows that the spacing grows and shrinks with the label instead of being a
    // fixed distance.
    for (double size : {kContinuityLabelSize, 0.1}) {
        DisplayList list;
        AddContinuityMarks(list, marks, size);
        std::vector<LabelItem> labels;
        list.ForEachLabel([&](const LabelItem& l) { labels.push_back(l); });
        ASSERT_EQ(labels.size(), 3u);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i].size, size);
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                const Vector2 d = labels[i].at - labels[j].at;
                // Labels count as clear of each other when they are apart in one direction, 1.3
                // sizes sideways or 0.9 sizes up and down; being close in the other does not
                // matter then.
                EXPECT_TRUE(std::fabs(d.x) >= 1.3 * size || std::fabs(d.y) >= 0.9 * size)
                    << i << " and " << j;
            }
        }
    }
}

}  // namespace
}  // namespace lom
