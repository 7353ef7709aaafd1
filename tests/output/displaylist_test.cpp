// Adding items to the display list: what each item holds and the order consumers see.
#include "output/displaylist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "geometry/sampling.h"
#include "support/displaylistitems.h"

namespace lom {
namespace {

// x = t, so every sample shows the parameter it was taken at.
class ParameterLine : public ParametricCurve {
  public:
    ParameterLine(double t0, double t1, int n) : ParametricCurve(t0, t1, n, RgbColor(Red), 0.07) {}
    Vector2 PointAt(double t) const override { return {t, -t}; }
};

using test::PointsOf;
using test::Polylines;
using test::Shapes;

TEST(DisplayList, StartsEmpty) {
    const DisplayList list;
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(Polylines(list).empty());
    EXPECT_TRUE(Shapes(list).empty());
}

TEST(DisplayList, PolylineKeepsPointsInIndexOrderWithItsStyle) {
    PointList2 l(3, RgbColor(Grey), 0.035);
    l.At(0) = {1, 2};
    l.At(1) = {3, 4};
    l.At(2) = {-5, 6};
    DisplayList list;
    list.AddPolyline(l);
    const auto items = Polylines(list);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(PointsOf(items[0]), l.points);
    EXPECT_EQ(items[0].color, RgbColor(120, 120, 120));
    EXPECT_DOUBLE_EQ(items[0].width, 0.035);
}

TEST(DisplayList, ItemsAreWalkedNewestFirst) {
    DisplayList list;
    for (int i = 0; i < 3; ++i) {
        PointList2 l(1, RgbColor(static_cast<std::uint8_t>(i), 0, 0), 0.05);
        list.AddPolyline(l);
        list.AddShape(Marker({double(i), 0}, Circle, 1,
                             RgbColor(static_cast<std::uint8_t>(i), 0, 0), RgbColor(White)));
    }
    std::vector<int> polylineOrder, shapeOrder;
    for (const auto& p : Polylines(list)) polylineOrder.push_back(p.color.red);
    for (const auto& s : Shapes(list)) shapeOrder.push_back(s.outlineColor.red);
    EXPECT_EQ(polylineOrder, (std::vector{2, 1, 0}));
    EXPECT_EQ(shapeOrder, (std::vector{2, 1, 0}));
}

TEST(DisplayList, CurveSamplingAccumulatesTheStep) {
    const struct {
        double t0, t1;
        int n;
        std::size_t points;
        double beforeLast;  // the parameter of the sample before the end point
    } cases[] = {
        // Ten steps of 0.1 add up to 0.9999999999999999: one sample more than the count.
        {0.0, 1.0, 11, 12, 0.9999999999999999},
        {0.0, 1.0, 2, 2, 0.0},
        {0.0, 4.0, 5, 5, 3.0},
        {-1.0, 1.0, 401, 401, 0.995},
        // Near 2^40 doubles are 2^-12 apart: each step of 1/400 adds 10 of them, so 409
        // steps stay below the end (4096 of them away), not 399.
        {0x1p40, 0x1p40 + 1.0, 401, 411, 0x1p40 + 4090 * 0x1p-12},
    };
    for (const auto& c : cases) {
        DisplayList list;
        list.AddCurve(ParameterLine(c.t0, c.t1, c.n));
        const auto items = Polylines(list);
        ASSERT_EQ(items.size(), 1u);
        const std::vector<Vector2> pts = PointsOf(items[0]);
        ASSERT_EQ(pts.size(), c.points) << "n = " << c.n;
        EXPECT_EQ(pts.front().x, c.t0);
        EXPECT_EQ(pts.back().x, c.t1);  // always the exact end point
        EXPECT_NEAR(pts[pts.size() - 2].x, c.beforeLast, 1e-12) << "n = " << c.n;
        EXPECT_EQ(items[0].color, RgbColor(255, 0, 0));
        EXPECT_DOUBLE_EQ(items[0].width, 0.07);
    }
    // The accumulated parameter, not the multiplied one, is what gets evaluated.
    DisplayList list;
    list.AddCurve(ParameterLine(0.0, 1.0, 11));
    EXPECT_EQ(Polylines(list)[0].Points()[10].x, 0.9999999999999999);
}

TEST(DisplayList, DegenerateSampleCountsGiveTheTwoEndPoints) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double t0, t1;
        int n;
    } cases[] = {
        {0.0, 2.0, 1},
        {0.0, 2.0, 0},
        {0.0, 2.0, -7},
        {0.0, 2.0, std::numeric_limits<int>::min()},
        {2.0, 0.0, 50},  // a range that runs backwards
        {1.0, 1.0, 50},  // an empty range
        {0.0, nan, 50},
        // Doubles near 2^53 are 2 apart: a step of 0.01 adds nothing.
        {0x1p53, 0x1p53 + 4.0, 401},
    };
    for (const auto& c : cases) {
        std::vector<Vector2> out;
        SampleCurve(ParameterLine(c.t0, c.t1, c.n), out);
        ASSERT_EQ(out.size(), 2u) << c.t0 << " " << c.t1 << " " << c.n;
        EXPECT_EQ(out[0].x, c.t0);
        if (!std::isnan(c.t1)) {
            EXPECT_EQ(out[1].x, c.t1);
        }
    }
}

TEST(DisplayList, ShapeCopiesTheMarkersStyleAndSamplesItsOutline) {
    const Marker m({1, -1}, Square, 1, RgbColor(Blue), RgbColor(Yellow));
    DisplayList list;
    list.AddShape(m);
    const auto shapes = Shapes(list);
    ASSERT_EQ(shapes.size(), 1u);
    const ShapeItem& s = shapes[0];
    EXPECT_EQ(s.kind, Square);
    EXPECT_EQ(s.filled, 1);
    EXPECT_EQ(s.outlineColor, RgbColor(0, 0, 255));
    EXPECT_EQ(s.fillColor, RgbColor(255, 255, 0));
    EXPECT_DOUBLE_EQ(s.width, 0.013);
    // The square's corners, back to the first.
    const std::vector<Vector2> corners = {
        {0.88, -1.12}, {1.12, -1.12}, {1.12, -0.88}, {0.88, -0.88}, {0.88, -1.12}};
    ASSERT_EQ(s.points.size(), corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_NEAR(s.points[i].x, corners[i].x, 1e-12) << i;
        EXPECT_NEAR(s.points[i].y, corners[i].y, 1e-12) << i;
    }
    EXPECT_TRUE(Polylines(list).empty());
}

TEST(DisplayList, ShapeOutlinesAreTheMarkersOwnSamples) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Vector2 centres[] = {{0, 0},       {1.25, -0.5},        {-14.99, 10.49},
                               {1e9, -3e-9}, {1.7e308, -1.7e308}, {nan, 2}};
    for (int kind : {Circle, Square, Triangle}) {
        for (Vector2 c : centres) {
            const Marker m(c, kind, 1, RgbColor(Black), RgbColor(White));
            std::vector<Vector2> expected;
            SampleCurve(m, expected);
            DisplayList list;
            list.AddShape(m);
            const auto shapes = Shapes(list);
            ASSERT_EQ(shapes.size(), 1u);
            ASSERT_EQ(shapes[0].points.size(), expected.size()) << kind;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                // Bit for bit, NaN included.
                EXPECT_EQ(std::memcmp(&shapes[0].points[i], &expected[i], sizeof(Vector2)), 0)
                    << "kind " << kind << " centre " << c.x << ", " << c.y << " sample " << i;
            }
        }
    }
    // A circle of another size is sampled as it is.
    Marker big({1, 1}, Circle, 1, RgbColor(Black), RgbColor(White));
    big.size = 0.5;
    DisplayList list;
    list.AddShape(big);
    EXPECT_NEAR(Shapes(list)[0].points[0].x, 1.5, 1e-12);
}

}  // namespace
}  // namespace lom
