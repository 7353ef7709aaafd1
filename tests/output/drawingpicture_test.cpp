// The picture of a drawing: each curve, then its control polygon and markers, with the
// first curve of the drawing drawn last (on top).
#include "output/drawingpicture.h"

#include <gtest/gtest.h>

#include "geometry/sampling.h"
#include "support/displaylistitems.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

PointList3 Points(std::initializer_list<Vector3> pts, RgbColor c = RgbColor(Grey)) {
    PointList3 l(static_cast<int>(pts.size()), c, 0.05);
    int i = 0;
    for (const Vector3& p : pts) l.At(i++) = p;
    return l;
}

// Four points, the second with weight 2 at (1, 2).
const PointList3 kFour = Points({{1, 0, 0}, {2, 2, 4}, {1, 3, 1}, {1, 4, -1}});

Curve MakeCurve(CurveKind kind, CurveShape shape, bool showPolygon, RgbColor color,
                const PointList3& points = kFour) {
    return Curve(points, CurveSettings{kind, 401, Uniform, 3, shape, showPolygon, color, 0.05});
}

using test::PointsOf;
using test::Polylines;
using test::Shapes;

TEST(DrawingPicture, EmptyDrawingGivesEmptyList) {
    DisplayList list;
    AddDrawing(list, {});
    EXPECT_TRUE(list.Empty());
}

TEST(DrawingPicture, PolygonAndMarkersByKindAndShape) {
    const struct {
        CurveKind kind;
        CurveShape shape;
        bool showPolygon;
        std::size_t polygonPoints;  // 0: no control polygon
        std::size_t markers;
    } cases[] = {
        {Interpolation, BeginToEnd, true, 0, 4}, {Bezier, BeginToEnd, true, 4, 4},
        {BSpline, BeginToEnd, true, 4, 4},       {BSpline, Ordinary, true, 4, 4},
        {BSpline, Closed, true, 5, 4},           {Roeschel, Closed, true, 0, 4},
        {Roeschel, BeginToEnd, true, 0, 4},      {Bezier, BeginToEnd, false, 0, 0},
        {BSpline, Closed, false, 0, 0},
    };
    for (const auto& c : cases) {
        const Curve curve = MakeCurve(c.kind, c.shape, c.showPolygon, RgbColor(Blue));
        DisplayList list;
        AddDrawing(list, {curve});
        const auto polylines = Polylines(list);
        const auto shapes = Shapes(list);
        const std::string label = "kind " + std::to_string(static_cast<int>(c.kind)) + " shape " +
                                  std::to_string(static_cast<int>(c.shape));
        ASSERT_EQ(polylines.size(), c.polygonPoints ? 2u : 1u) << label;
        ASSERT_EQ(shapes.size(), c.markers) << label;

        // The curve itself comes last in the walk and is sampled as everywhere else.
        std::vector<Vector2> samples;
        SampleCurve(curve, samples);
        EXPECT_EQ(PointsOf(polylines.back()), samples) << label;
        EXPECT_EQ(polylines.back().color, RgbColor(0, 0, 255));
        if (c.polygonPoints) {
            const auto& polygon = polylines.front();
            ASSERT_EQ(PointsOf(polygon).size(), c.polygonPoints) << label;
            EXPECT_EQ(PointsOf(polygon)[1], Vector2(1, 2)) << label;  // weight divided out
            EXPECT_EQ(PointsOf(polygon).back(),
                      c.shape == Closed ? PointsOf(polygon).front() : Vector2(4, -1))
                << label;
            // In the style of the control-point list, not of the curve.
            EXPECT_EQ(polygon.color, RgbColor(120, 120, 120)) << label;
            EXPECT_DOUBLE_EQ(polygon.width, curve.controlPoints.lineWidth) << label;
        }
    }
}

TEST(DrawingPicture, MarkersAreWhiteCirclesOutlinedInTheCurvesColour) {
    DisplayList list;
    AddDrawing(list, {MakeCurve(BSpline, Closed, true, RgbColor(Red))});
    const auto shapes = Shapes(list);
    ASSERT_EQ(shapes.size(), 4u);
    // Walked newest first: the last control point's marker comes first.
    const Vector2 centres[] = {{4, -1}, {3, 1}, {1, 2}, {0, 0}};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const ShapeItem& s = shapes[i];
        EXPECT_EQ(s.kind, Circle);
        EXPECT_EQ(s.filled, 1);
        EXPECT_EQ(s.outlineColor, RgbColor(255, 0, 0));
        EXPECT_EQ(s.fillColor, RgbColor(255, 255, 255));
        EXPECT_DOUBLE_EQ(s.width, 0.013);
        // The first outline sample is the circle's rightmost point.
        EXPECT_NEAR(s.points.front().x, centres[i].x + Marker::kSize, 1e-12) << i;
        EXPECT_NEAR(s.points.front().y, centres[i].y, 1e-12) << i;
    }
}

TEST(DrawingPicture, FirstCurveOfTheDrawingEndsUpOnTop) {
    const Curve a = MakeCurve(Bezier, BeginToEnd, true, RgbColor(Red));
    const Curve b = MakeCurve(Bezier, BeginToEnd, true, RgbColor(Green));
    const Curve c = MakeCurve(Interpolation, BeginToEnd, true, RgbColor(Blue));
    DisplayList list;
    AddDrawing(list, {a, b, c});
    std::vector<std::pair<RgbColor, std::size_t>> order;
    for (const auto& p : Polylines(list)) order.push_back({p.color, p.Points().size()});
    const RgbColor grey(Grey);
    // c's curve; b's polygon, b's curve; a's polygon, a's curve (drawn last).
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0].first, RgbColor(Blue));
    EXPECT_EQ(order[1], std::make_pair(grey, std::size_t{4}));
    EXPECT_EQ(order[2].first, RgbColor(Green));
    EXPECT_EQ(order[3], std::make_pair(grey, std::size_t{4}));
    EXPECT_EQ(order[4].first, RgbColor(Red));
    EXPECT_EQ(list.ShapeCount(), 12u);
}

TEST(DrawingPicture, CurveClaimingMorePointsThanItHoldsDrawsWhatIsThere) {
    Curve curve = MakeCurve(Bezier, BeginToEnd, true, RgbColor(Black));
    curve.lastIndex = 9;  // only four are held
    const PointList2 polygon = ControlPolygonOf(curve);
    EXPECT_EQ(polygon.count, 4);
}

TEST(DrawingPicture, BoundsHoldTheDrawnCurvesAndOnRequestTheirControlPoints) {
    EXPECT_TRUE(DrawingBounds({}, true).Empty());
    // The Bezier curve of kFour stays below its second control point (1, 2): only that
    // point reaches above the drawn curve.
    std::vector<Curve> curves;
    curves.push_back(MakeCurve(Bezier, BeginToEnd, true, RgbColor(Black)));
    const BoundingBox curve = curves[0].Samples()->bounds;
    ASSERT_LT(curve.yMax, 1.9);
    EXPECT_EQ(DrawingBounds(curves, false).yMax, curve.yMax);
    EXPECT_EQ(DrawingBounds(curves, true).yMax, 2);
    // Only the points up to lastIndex count.
    curves[0].lastIndex = 0;
    EXPECT_EQ(DrawingBounds(curves, true).yMax, curves[0].Samples()->bounds.yMax);

    // Several curves: the box around all of them.
    curves[0].lastIndex = 3;
    curves.push_back(
        MakeCurve(Bezier, BeginToEnd, true, RgbColor(Black), Points({{1, 5, 5}, {1, 6, 7}})));
    const BoundingBox both = DrawingBounds(curves, false);
    EXPECT_EQ(both.xMin, curve.xMin);
    EXPECT_EQ(both.yMin, curve.yMin);
    EXPECT_EQ(both.xMax, curves[1].Samples()->bounds.xMax);
    EXPECT_EQ(both.yMax, curves[1].Samples()->bounds.yMax);
}

}  // namespace
}  // namespace lom
