// The basis picture on the sheet: the functions' values mapped into the 8 cm by 4 cm box,
// knot ticks where the knots are, the parameter line, and where the box goes beside a
// drawing; the dashed polygon and the parametrization swatches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "output/analysispicture.h"
#include "output/analysisplots.h"
#include "output/basispicture.h"
#include "output/sheet.h"
#include "support/displaylistitems.h"

namespace lom {
namespace {

using test::PointsOf;
using test::Polylines;

Curve Make(CurveKind kind, std::initializer_list<Vector3> points, int order = 4) {
    PointList3 list(static_cast<int>(points.size()), RgbColor(Black), 0.025);
    int i = 0;
    for (Vector3 p : points) list.At(i++) = p;
    return Curve(list, CurveSettings{.kind = kind, .order = order});
}

TEST(BasisPicture, FunctionsKnotsAndTheParameterLineInTheBox) {
    // A cubic B-spline of six points: two inner knots, at 1 and 2 of the range 0 to 3.
    const Curve spline = Make(CurveKind::BSpline,
                              {{1, 0, 0}, {1, 1, 2}, {1, 2, 2}, {1, 3, 0}, {1, 4, 1}, {1, 5, 0}});
    const ParameterMarks marks = ParameterMarksOf(spline);
    ASSERT_EQ(marks.knots.size(), 2u);
    const Vector2 corner{-3, -8};
    const double at = spline.tStart + 0.3 * (spline.tEnd - spline.tStart);
    DisplayList list;
    ASSERT_TRUE(AddBasisPicture(list, spline, at, corner));
    const std::vector<PolylineItem> lines = Polylines(list);
    const BasisPlot plot = BasisPlotOf(spline, kBasisPictureSamples);
    const double pad = 0.05 * (plot.maximum - plot.minimum);
    const auto x = [&](double t) {
        return corner.x + (t - spline.tStart) / (spline.tEnd - spline.tStart) * kBasisPictureWidth;
    };
    const auto y = [&](double v) {
        return corner.y + (v - plot.minimum + pad) / (plot.maximum - plot.minimum + 2 * pad) *
                              kBasisPictureHeight;
    };
    const int count = spline.lastIndex + 1;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const PolylineItem& l) {
            return l.color == BasisFunctionColor(i, count);
        });
        ASSERT_NE(it, lines.end());
        const std::vector<Vector2> points = PointsOf(*it);
        ASSERT_EQ(points.size(), plot.t.size());
        for (std::size_t j = 0; j < points.size(); j += 37) {
            EXPECT_NEAR(points[j].x, x(plot.t[j]), 1e-9);
            EXPECT_NEAR(points[j].y, y(plot.values[static_cast<std::size_t>(i)][j]), 1e-9);
        }
    }
    // Vertical two-point lines: the knot ticks at the bottom and the parameter line across.
    std::vector<double> ticks;
    std::vector<double> across;
    for (const PolylineItem& l : lines) {
        const std::vector<Vector2> p = PointsOf(l);
        if (p.size() != 2 || p[0].x != p[1].x) continue;
        (std::fabs(p[1].y - p[0].y) < kBasisPictureHeight ? ticks : across).push_back(p[0].x);
    }
    std::sort(ticks.begin(), ticks.end());
    ASSERT_EQ(ticks.size(), marks.knots.size());
    for (std::size_t k = 0; k < ticks.size(); ++k) EXPECT_NEAR(ticks[k], x(marks.knots[k]), 1e-9);
    // The frame's two sides and the parameter line.
    EXPECT_EQ(std::count_if(across.begin(), across.end(),
                            [&](double v) { return std::fabs(v - x(at)) < 1e-9; }),
              1);

    // Without a parameter no line; a curve without blending functions draws nothing.
    DisplayList plain;
    ASSERT_TRUE(AddBasisPicture(plain, spline, std::nullopt, corner));
    EXPECT_EQ(plain.PolylineCount() + 1, list.PolylineCount());
    DisplayList none;
    EXPECT_FALSE(AddBasisPicture(none, Curve(), 0.5, corner));
    EXPECT_TRUE(none.Empty());
}

TEST(BasisPicture, TheBoxGoesBesideTheDrawingOnTheSheet) {
    const auto box = [](double x0, double y0, double x1, double y1) {
        BoundingBox b;
        b.Add({x0, y0});
        b.Add({x1, y1});
        return b;
    };
    const struct {
        const char* name;
        BoundingBox drawing;
        Vector2 corner;
    } cases[] = {
        {"below", box(-5, 0, 5, 6), {-5, 0 - 0.7 - kBasisPictureHeight}},
        {"right of a tall drawing", box(-12, -9, -2, 9), {-2 + 0.7, -9}},
        {"above a low drawing", box(-14, -9.5, 13, -4), {-14, -4 + 0.7}},
        {"the corner when nothing is free", box(-14, -9.5, 14, 9.5), {14.5 - 0.3 - 8, -9.9 + 0.3}},
        {"the corner for no drawing", BoundingBox(), {14.5 - 0.3 - 8, -9.9 + 0.3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 got = BasisPictureCorner(c.drawing);
        EXPECT_NEAR(got.x, c.corner.x, 1e-12);
        EXPECT_NEAR(got.y, c.corner.y, 1e-12);
    }
}

// A line 10^7 cm long: dashes only near the sheet, where they fall on the whole line.
TEST(BasisPicture, DashesOfALongPolygonStayNearTheSheet) {
    PointList3 line(2, RgbColor(Black), 0.025);
    line.At(0) = {1, -1e7, 0};
    line.At(1) = {1, 1e7, 0};
    DisplayList list;
    AddDashedPolygon(list, line, RgbColor(Grey));
    const std::vector<PolylineItem> dashes = Polylines(list);
    // The sheet and as much again on each side, 90 cm: 225 dashes of 0.2 cm with their
    // gaps, one cut at each side at most.
    const double width = kSheet.xMax - kSheet.xMin;
    EXPECT_GE(dashes.size(), 224u);
    EXPECT_LE(dashes.size(), 227u);
    for (const PolylineItem& l : dashes) {
        const std::vector<Vector2> p = PointsOf(l);
        ASSERT_EQ(p.size(), 2u);
        EXPECT_GE(std::min(p[0].x, p[1].x), kSheet.xMin - width);
        EXPECT_LE(std::max(p[0].x, p[1].x), kSheet.xMax + width);
    }
    // Within a box elsewhere, the dashes of the same line.
    DisplayList far;
    AddDashedPolygon(far, line, RgbColor(Grey), Marker::kSize, ClipBox{1e6, 1e6 + 4, -1, 1});
    EXPECT_EQ(Polylines(far).size(), 10u);
    // A line that misses that box has no dashes, only its markers.
    line.At(0) = {1, -1e7, 50};
    line.At(1) = {1, 1e7, 50};
    DisplayList none;
    AddDashedPolygon(none, line, RgbColor(Grey));
    EXPECT_EQ(none.PolylineCount(), 0u);
    EXPECT_EQ(none.ShapeCount(), 2u);
}

// Basis pictures take their points from the overlay budget and thin to it.
TEST(BasisPicture, ThinsToTheOverlayBudget) {
    const Curve spline =
        Make(CurveKind::BSpline, {{1, 0, 0}, {1, 1, 2}, {1, 3, 2}, {1, 4, 0}, {1, 5, 1}});
    OverlayBudget budget;
    budget.points = 5 * 50;
    DisplayList list;
    ASSERT_TRUE(AddBasisPicture(list, spline, std::nullopt, {0, 0}, budget));
    EXPECT_TRUE(budget.limited);
    EXPECT_EQ(budget.points, 0u);
    std::size_t longest = 0;
    for (const PolylineItem& l : Polylines(list)) longest = std::max(longest, PointsOf(l).size());
    EXPECT_EQ(longest, 50u);
    OverlayBudget empty;
    empty.points = 9;
    DisplayList nothing;
    EXPECT_FALSE(AddBasisPicture(nothing, spline, std::nullopt, {0, 0}, empty));
    EXPECT_TRUE(empty.limited);
    EXPECT_TRUE(nothing.Empty());
}

TEST(BasisPicture, DashedPolygonAndSwatches) {
    PointList3 polygon(3, RgbColor(Black), 0.025);
    polygon.At(0) = {1, 0, 0};
    polygon.At(1) = {1, 2, 0};
    polygon.At(2) = {2, 4, 4};  // (2, 2) with weight 2
    DisplayList list;
    AddDashedPolygon(list, polygon, RgbColor(Grey));
    // Dashes of at most 0.2 cm along each edge, half of each edge drawn; a marker per point.
    double drawn = 0.0;
    for (const PolylineItem& l : Polylines(list)) {
        const std::vector<Vector2> p = PointsOf(l);
        ASSERT_EQ(p.size(), 2u);
        EXPECT_LE((p[1] - p[0]).Length(), 0.2 + 1e-12);
        drawn += (p[1] - p[0]).Length();
    }
    EXPECT_NEAR(drawn, (2.0 + 2.0) / 2, 1e-9);
    ASSERT_EQ(list.ShapeCount(), 3u);
    EXPECT_EQ(test::Shapes(list).front().points.empty(), false);

    DisplayList swatches;
    AddParametrizationSwatches(swatches, {1, 1});
    const std::vector<PolylineItem> s = Polylines(swatches);
    ASSERT_EQ(s.size(), 3u);
    // Front to back: the last added (centripetal, lowest) first.
    EXPECT_EQ(s[0].color, ParametrizationColor(Parametrization::Centripetal));
}

}  // namespace
}  // namespace lom
