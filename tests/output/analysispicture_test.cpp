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
    return BezierOf({{-1, 1}, {0, -1}, {1, 1}});
}

// The middle of a marker's outline.
Vector2 CentreOf(const ShapeItem& shape) {
    BoundingBox box;
    for (const Vector2& p : shape.points) box.Add(p);
    return {0.5 * (box.xMin + box.xMax), 0.5 * (box.yMin + box.yMax)};
}

Curve Wiggly() {
    return Controlled(Homogeneous({{0, 0}, {1, 2}, {3, -1, 2}, {4, 1}, {6, 0}, {7, 2}}),
                      CurveKind::BSpline);
}

TEST(CombTest, TeethFollowTheCurvatureAndFitMakesTheLongestTwoCentimetres) {
    struct Case {
        const char* name;
        Curve curve;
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
        EXPECT_EQ(comb.teeth.front().t, c.curve.tStart);
        EXPECT_EQ(comb.teeth.back().t, c.curve.tEnd);
        double longest = 0.0;
        for (const CombTooth& tooth : comb.teeth) {
            const CurveGeometry g = GeometryAt(c.curve, tooth.t);
            ASSERT_TRUE(tooth.regular && g.curvature && g.normal);
            EXPECT_TRUE(Close(tooth.base, g.point, 1e-12));
            // Away from the centre of curvature, as long as scale times curvature.
            const Vector2 expected = g.point - (comb.scale * *g.curvature) * *g.normal;
            EXPECT_TRUE(Close(tooth.tip, expected, 1e-12));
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
        EXPECT_NEAR(tooth.tip.Length(), 4.0, 1e-9);
    }
}

TEST(CombTest, DisplayListHasOneLinePerToothAndTheTipLineBreaksAtACusp) {
    // A cubic with a cusp at t = 0.5 (P3 + P2 = P1 + P0 makes C'(0.5) vanish).
    const Curve cusp = BezierOf({{0, 0}, {2, 2}, {0, 2}, {2, 0}});
    ASSERT_FALSE(GeometryAt(cusp, 0.5).curvature.has_value());
    struct Case {
        const char* name;
        Curve curve;
        int teeth;
        std::size_t toothLines;
        std::vector<std::size_t> tipRuns;
    };
    Case cases[] = {{"circle", QuarterCircle(1), 30, 30, {30}},
                    {"cusp", cusp, 5, 4, {2, 2}},
                    // Lone tips between degenerate teeth make no line.
                    {"cusp, three teeth", cusp, 3, 2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Curve curve;
        curve.Assign(c.curve);
        curve.color = RgbColor(Blue);
        DisplayList list;
        AddComb(list, curve, {c.teeth, std::nullopt});
        const std::vector<PolylineItem> items = Polylines(list);
        EXPECT_EQ(list.ShapeCount(), 0u);
        ASSERT_EQ(items.size(), c.toothLines + c.tipRuns.size());
        std::vector<std::size_t> runs;
        std::size_t teeth = 0;
        for (const PolylineItem& item : items) {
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
        EXPECT_EQ(runs, c.tipRuns);
    }
}

TEST(CombTest, StraightCurveGetsTeethOfLengthZero) {
    const Comb comb = CurvatureComb(BezierOf({{0, 0}, {1, 1}, {3, 3}}), {5, std::nullopt});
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
    Case cases[] = {{"circle", QuarterCircle(3), 0.3, {0, 0}, 3.0},
                    {"parabola vertex", Parabola(), 0.5, {0, 0.5}, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<OsculatingCircle> circle = OsculatingCircleAt(c.curve, c.t);
        ASSERT_TRUE(circle);
        EXPECT_TRUE(Close(circle->centre, c.centre, 1e-12));
        EXPECT_NEAR(circle->radius, c.radius, 1e-12);
        DisplayList list;
        ASSERT_TRUE(AddOsculatingCircle(list, c.curve, c.t));
        const std::vector<PolylineItem> items = Polylines(list);
        ASSERT_EQ(items.size(), 2u);
        // The circle was added first, so it is read back last.
        for (const Vector2& p : items[1].Points()) {
            EXPECT_NEAR((p - c.centre).Length(), c.radius, 1e-9);
        }
        ASSERT_EQ(list.ShapeCount(), 1u);
        EXPECT_TRUE(Close(CentreOf(Shapes(list)[0]), c.centre, 1e-9));
    }
}

TEST(OsculatingCircleTest, NoCircleOnAStraightOrDegeneratePoint) {
    const Curve line = BezierOf({{0, 0}, {1, 1}, {3, 3}});
    const Curve cusp = BezierOf({{0, 0}, {2, 2}, {0, 2}, {2, 0}});
    // Curvature 1/2000: a circle far larger than any sheet.
    const Curve huge = QuarterCircle(2000);
    for (const auto& [curve, t] : {std::pair{&line, 0.5}, {&cusp, 0.5}, {&huge, 0.5}}) {
        DisplayList list;
        EXPECT_FALSE(AddOsculatingCircle(list, *curve, t));
        EXPECT_TRUE(list.Empty());
    }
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
    ASSERT_EQ(shapes.size(), 4u + 3u + 2u + 1u);
    const Construction c = ConstructionAt(curve, t);
    for (int l = 0; l < 3; ++l) {
        const PolylineItem& level = lines[static_cast<std::size_t>(3 - l)];
        EXPECT_EQ(level.color, LevelColor(curve.color, l, 4));
        ASSERT_EQ(level.Points().size(), static_cast<std::size_t>(4 - l));
        for (std::size_t i = 0; i < level.Points().size(); ++i) {
            EXPECT_TRUE(
                Close(level.Points()[i], c.levels[static_cast<std::size_t>(l)][i].point, 0));
        }
    }
    EXPECT_NE(LevelColor(curve.color, 0, 4), LevelColor(curve.color, 2, 4));
    // Newest first: the tangent and the curve point were added last.
    const CurveGeometry g = GeometryAt(curve, t);
    const PolylineItem& tangent = lines[0];
    ASSERT_EQ(tangent.Points().size(), 2u);
    EXPECT_TRUE(Close(0.5 * (tangent.Points()[0] + tangent.Points()[1]), curve.PointAt(t), 1e-12));
    const Vector2 along = tangent.Points()[1] - tangent.Points()[0];
    EXPECT_NEAR(along.Length(), 2 * kTangentHalfLength, 1e-12);
    EXPECT_NEAR(along.x * g.first.y - along.y * g.first.x, 0.0, 1e-9);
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
    EXPECT_EQ(polygon.Points().size(), static_cast<std::size_t>(curve.ExtendedPoints().count));
    const PolylineItem& span = lines[lines.size() - 2];
    EXPECT_EQ(span.width, 0.05);
    ASSERT_EQ(span.Points().size(), static_cast<std::size_t>(curve.order));
    const Construction c = ConstructionAt(curve, t);
    ASSERT_TRUE(c.span);
    for (std::size_t h = 0; h < span.Points().size(); ++h) {
        const int i = *c.span - curve.order + 1 + static_cast<int>(h);
        EXPECT_TRUE(Close(span.Points()[h], curve.ExtendedPoints().At(i).FromHomogeneous(), 1e-15));
    }
}

TEST(ConstructionPictureTest, RoeschelInterpolantsRunThroughTheirWindowsPoints) {
    const Curve curve =
        Controlled(Homogeneous({{0, 0}, {1, 2}, {2, 2, 2}, {4, 1}, {5, -1}, {7, 0}, {8, 2}}),
                   CurveKind::Roeschel, 3, CurveShape::BeginToEnd, Parametrization::Chordal);
    const double t = 0.4 * curve.tStart + 0.6 * curve.tEnd;
    const Construction c = ConstructionAt(curve, t);
    ASSERT_EQ(c.pieces.size(), 3u);
    DisplayList list;
    AddConstruction(list, curve, t);
    const std::vector<PolylineItem> lines = Polylines(list);
    // The interpolants were added first: read back last, in reverse.
    ASSERT_GE(lines.size(), c.pieces.size());
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
        const LocalPiece& piece = c.pieces[i];
        const PolylineItem& line = lines[lines.size() - 1 - i];
        EXPECT_EQ(line.color, Lighter(curve.color, 0.8));
        EXPECT_TRUE(Close(line.Points().front(), piece.data.front().point, 1e-9));
        EXPECT_TRUE(Close(line.Points().back(), piece.data.back().point, 1e-9));
    }
}

TEST(ConstructionPictureTest, EveryKindDrawsItsPointAtTheCurve) {
    std::mt19937 rng(7);
    for (const test::KindShape ks : test::AllKindsAndShapes()) {
        const Curve curve = test::RandomCurve(rng, ks.kind, ks.shape);
        SCOPED_TRACE(test::Describe(curve));
        const double t = 0.3 * curve.tStart + 0.7 * curve.tEnd;
        DisplayList list;
        AddConstruction(list, curve, t);
        ASSERT_GE(list.ShapeCount(), 1u);
        EXPECT_TRUE(Close(CentreOf(Shapes(list).front()), curve.PointAt(t), 1e-12));
    }
}

TEST(ParametrizationsTest, ThreeCurvesThroughTheSamePoints) {
    // Unevenly spaced points, so that the three parametrizations differ.
    const PointList3 points = Homogeneous({{0, 0}, {0.5, 0.2}, {4, 3}, {5, 3.5}});
    for (const CurveKind kind : {CurveKind::Interpolation, CurveKind::Roeschel}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Curve curve = Controlled(points, kind, 2);
        DisplayList list;
        ASSERT_TRUE(AddParametrizations(list, curve));
        const std::vector<PolylineItem> lines = Polylines(list);
        ASSERT_EQ(lines.size(), 3u);
        for (const Parametrization p :
             {Parametrization::Uniform, Parametrization::Chordal, Parametrization::Centripetal}) {
            const PolylineItem& line = lines[static_cast<std::size_t>(2 - static_cast<int>(p))];
            EXPECT_EQ(line.color, ParametrizationColor(p));
            const Curve same = Controlled(points, kind, 2, CurveShape::BeginToEnd, p);
            std::vector<Vector2> expected;
            SampleCurve(same, expected);
            EXPECT_TRUE(std::ranges::equal(line.Points(), expected));
        }
        EXPECT_FALSE(std::ranges::equal(lines[0].Points(), lines[1].Points()));
        EXPECT_FALSE(std::ranges::equal(lines[1].Points(), lines[2].Points()));
    }
    DisplayList list;
    EXPECT_FALSE(AddParametrizations(list, BezierOf({{0, 0}, {1, 1}})));
    EXPECT_TRUE(list.Empty());
}

TEST(AnalysisOverlayTest, EmptyOverlayLeavesTheEpsAsItWas) {
    std::tm time{};
    time.tm_year = 124;
    time.tm_mday = 1;
    const std::vector<Curve> curves = {QuarterCircle(3), Wiggly(), Parabola()};
    test::TempDir dir;
    // Every file has the same name: the EPS header names it.
    const auto eps = [&](const std::optional<AnalysisOverlay>& overlay) {
        DisplayList list;
        AddDrawing(list, curves);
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
    EXPECT_TRUE(eps(AnalysisOverlay{}) == plain);
    AnalysisOverlay comb;
    comb.comb = CombSettings{};
    EXPECT_FALSE(eps(comb) == plain);
}

}  // namespace
}  // namespace lom
