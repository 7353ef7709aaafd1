// The world/logical mapping, the single primitives and the display-list renderer,
// checked against a surface that records every call.
#include "output/viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/linesegment.h"
#include "output/displaylist.h"
#include "support/recordingsurface.h"

namespace lom {
namespace {

using test::RecordingSurface;
using test::SurfaceCall;

// Logical coordinates and pen widths are ints, so these are the bounds at which oversized world
// values are expected to stop.
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// The logical points of every MoveTo and LineTo, in order.
std::vector<LogicalPoint> PathPoints(const RecordingSurface& s) {
    std::vector<LogicalPoint> out;
    for (const auto& c : s.Calls())
        if (c.kind == SurfaceCall::MoveTo || c.kind == SurfaceCall::LineTo) out.push_back(c.point);
    return out;
}

// Drops points, colours and widths, so that one comparison checks both the number of calls and
// their order.
std::vector<SurfaceCall::Kind> Kinds(const RecordingSurface& s) {
    std::vector<SurfaceCall::Kind> out;
    for (const auto& c : s.Calls()) out.push_back(c.kind);
    return out;
}

// One centimetre is 1000 logical units, so 1234 reads back as 1.234. The sign of y is kept: both
// systems count upwards, and the flip to device rows belongs to the surface's mapping.
TEST(ViewportMapping, ToWorldScalesLogicalUnitsToCentimetres) {
    const Viewport v;
    const Vector2 w = v.ToWorld(1234, -5678);
    EXPECT_DOUBLE_EQ(w.x, 1.234);
    EXPECT_DOUBLE_EQ(w.y, -5.678);
}

// World input in centimetres, then the logical point expected for it.
struct ToDeviceCase {
    double x, y;
    int lx, ly;
};

TEST(ViewportMapping, ToDeviceTruncatesTowardZeroAndSaturates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The values are scaled by 1000 before the cut: -0.0019 becomes -1.9 and then -1, where
    // rounding or flooring would give -2. 1e7 becomes 1e10, beyond an int, while 2147483.6 becomes
    // 2147483600, just below the limit of 2147483647, and must pass unchanged. Each axis is
    // handled by itself, so a NaN in x leaves y = 3.0 at 3000.
    const ToDeviceCase cases[] = {
        {-0.0019, 0.0019, -1, 1},
        {-0.0004, 0.0019, 0, 1},
        {1.5, -2.25, 1500, -2250},
        {0.0, 0.0, 0, 0},
        // Weights near zero push points far out: the int range bounds them.
        {1e7, -1e7, kIntMax, kIntMin},
        {2147483.6, -2147483.6, 2147483600, -2147483600},
        {inf, -inf, kIntMax, kIntMin},
        // Nothing sensible to draw at NaN: it is drawn at the origin, never passed on.
        {nan, 3.0, 0, 3000},
        {3.0, nan, 3000, 0},
    };
    const Viewport v;
    for (const auto& c : cases) {
        const LogicalPoint p = v.ToDevice({c.x, c.y});
        EXPECT_EQ(p.x, c.lx) << "x = " << c.x;
        EXPECT_EQ(p.y, c.ly) << "y = " << c.y;
    }
}

TEST(ViewportMapping, PrepareSurfacePutsWorldOriginAt145By99Millimetres) {
    RecordingSurface s(4.0);  // 4 dots per millimetre
    PrepareSurface(s);
    // Asserted rather than expected, because the indexing below would read past the end of a
    // shorter record.
    ASSERT_EQ(s.Calls().size(), 2u);
    EXPECT_EQ(s.Calls()[0].kind, SurfaceCall::MappingMode);
    EXPECT_EQ(s.Calls()[0].value, kMappingHimetric);
    EXPECT_EQ(s.Calls()[1].kind, SurfaceCall::ViewportOrigin);
    // In device dots: 145 mm * 4 = 580 and 99 mm * 4 = 396.
    EXPECT_EQ(s.Calls()[1].point, (LogicalPoint{580, 396}));
    // The device point at the origin reads back as logical (0, 0); one mm right and up is 100, 100.
    EXPECT_EQ(s.DeviceToLogical(580, 396), (LogicalPoint{0, 0}));
    // Four dots make one millimetre, or 100 logical units. Device y falls from 396 to 392 while
    // logical y rises, which is where the vertical flip shows.
    EXPECT_EQ(s.DeviceToLogical(584, 392), (LogicalPoint{100, 100}));
}

TEST(ViewportPen, WidthIsTruncatedLogicalUnits) {
    // Widths use the same factor of 1000 as coordinates: 0.0009 gives 0.9 and is cut to 0. A
    // negative width ends at 0, and 1e12 would give 1e15, so it stops at the largest int.
    const struct {
        double width;
        int pen;
    } cases[] = {
        {0.035, 35},
        {0.05, 50},
        {0.025, 25},
        {0.0009, 0},
        {0.0, 0},
        // Widths no device can have (from damaged files) stay in range.
        {-0.05, 0},
        {1e12, kIntMax},
    };
    for (const auto& c : cases) {
        RecordingSurface s;
        // A new viewport for each case, so no pen is still held from the one before and the
        // selection is the sole call recorded.
        Viewport v;
        v.SelectPen(s, RgbColor(Green), c.width);
        ASSERT_EQ(s.Calls().size(), 1u);
        EXPECT_EQ(s.Calls()[0].kind, SurfaceCall::SelectPen);
        EXPECT_EQ(s.Calls()[0].value, c.pen) << "width " << c.width;
        EXPECT_EQ(s.Calls()[0].color, RgbColor(0, 190, 0));
    }
}

TEST(ViewportPen, ReleaseWithoutSelectedPenDoesNothing) {
    RecordingSurface s;
    Viewport v;
    v.ReleasePen(s);
    EXPECT_TRUE(s.Calls().empty());
    v.SelectPen(s, RgbColor(Red), 0.05);
    v.ReleasePen(s);
    // The first release already ended the selection, so this one must leave no record; otherwise
    // the surface would see more releases than selections.
    v.ReleasePen(s);
    EXPECT_EQ(Kinds(s), (std::vector{SurfaceCall::SelectPen, SurfaceCall::ReleasePen}));
}

TEST(ViewportDrawing, PointListIsOneOpenPolylineInItsStyle) {
    PointList2 list(3, RgbColor(Blue), 0.025);
    list.At(0) = {0, 0};
    list.At(1) = {1, 0.5};
    list.At(2) = {-2, 3};
    RecordingSurface s;
    Viewport v;
    v.DrawPointList(s, list);
    // Two LineTo calls for three points: the line is not closed back to its first point.
    EXPECT_EQ(Kinds(s),
              (std::vector{SurfaceCall::SelectPen, SurfaceCall::MoveTo, SurfaceCall::LineTo,
                           SurfaceCall::LineTo, SurfaceCall::ReleasePen}));
    EXPECT_EQ(s.Calls()[0].value, 25);
    EXPECT_EQ(s.Calls()[0].color, RgbColor(0, 0, 255));
    EXPECT_EQ(PathPoints(s), (std::vector<LogicalPoint>{{0, 0}, {1000, 500}, {-2000, 3000}}));
}

// With no points not even a pen is selected, so there is nothing to release either.
TEST(ViewportDrawing, EmptyPointListDrawsNothing) {
    RecordingSurface s;
    Viewport v;
    v.DrawPointList(s, PointList2(0, RgbColor(), 0.05));
    EXPECT_TRUE(s.Calls().empty());
}

TEST(ViewportDrawing, CurveOfTwoSamplesIsItsChord) {
    LineSegment seg;
    seg.Set({-1, -1}, {2, 3}, RgbColor(Red), 0.05);
    RecordingSurface s;
    Viewport v;
    v.DrawCurve(s, seg);
    EXPECT_EQ(Kinds(s), (std::vector{SurfaceCall::SelectPen, SurfaceCall::MoveTo,
                                     SurfaceCall::LineTo, SurfaceCall::ReleasePen}));
    EXPECT_EQ(PathPoints(s), (std::vector<LogicalPoint>{{-1000, -1000}, {2000, 3000}}));
}

TEST(ViewportDrawing, CurveDrawnAtOnceMatchesTheRepaintedOne) {
    Marker m({1.25, -0.5}, Circle, 1, RgbColor(Blue), RgbColor(White));
    LineSegment seg;
    seg.Set({-3, 1}, {4, -2}, RgbColor(Green), 0.035);
    seg.sampleCount = 11;  // ten steps of 0.1 that add up to just below 1
    // The casts give both pointers one type; without them the braced list could not be deduced
    // from a Marker and a LineSegment pointer.
    for (const ParametricCurve* c :
         {static_cast<const ParametricCurve*>(&m), static_cast<const ParametricCurve*>(&seg)}) {
        RecordingSurface direct, repaint;
        Viewport v;
        v.DrawCurve(direct, *c);
        DisplayList list;
        list.AddCurve(*c);
        v.RenderDisplayList(repaint, list);
        // Points are compared as exact integers. Because coordinates are truncated, a parameter a
        // hair below 1 can turn an end at x = 4 from 4000 into 3999, so both paths have to step
        // through the curve alike.
        EXPECT_EQ(PathPoints(direct), PathPoints(repaint));
        EXPECT_EQ(Kinds(direct), Kinds(repaint));
    }
}

TEST(ViewportDrawing, MarkerFillFromIndexedParametersThenOutline) {
    // The first colour is the outline's and the second the fill's, as the checks on both calls
    // below show.
    const Marker m({2, 1}, Circle, 1, RgbColor(Red), RgbColor(White));
    RecordingSurface s;
    Viewport v;
    v.DrawMarker(s, m, 1, 1);
    ASSERT_GE(s.Calls().size(), 3u);
    const SurfaceCall& fill = s.Calls()[0];
    ASSERT_EQ(fill.kind, SurfaceCall::Fill);
    EXPECT_EQ(fill.color, RgbColor(255, 255, 255));
    ASSERT_EQ(fill.polygon.size(), 31u);
    // 31 vertices span 30 steps, so the last index reaches tEnd. Each parameter is computed as i *
    // h instead of by repeated addition, whose rounding errors could shift a truncated vertex by
    // one unit.
    const double h = m.tEnd / 30;
    for (int i = 0; i < 31; ++i) {
        const Vector2 p = m.PointAt(i * h);
        EXPECT_EQ(fill.polygon[static_cast<std::size_t>(i)], v.ToDevice(p)) << "vertex " << i;
    }
    // The fill's first vertex is the circle's rightmost point: (2 + 0.12, 1).
    EXPECT_EQ(fill.polygon[0], (LogicalPoint{2120, 1000}));
    // The outline has to follow the fill, which would otherwise paint over the inner half of the
    // line.
    EXPECT_EQ(s.Calls()[1].kind, SurfaceCall::SelectPen);
    EXPECT_EQ(s.Calls()[1].color, RgbColor(255, 0, 0));
    EXPECT_EQ(s.Calls().back().kind, SurfaceCall::ReleasePen);
}

TEST(ViewportDrawing, MarkerPassesAndFilledFlag) {
    // A fill needs both the marker's own flag and the fill argument, whereas the outline depends
    // on its argument alone. Hence {0, 1, 1} draws just an outline and {0, 0, 1} nothing.
    const struct {
        int filled, outline, fill;
        std::size_t fills, pens;
    } cases[] = {
        {1, 1, 1, 1, 1}, {1, 0, 1, 1, 0}, {1, 1, 0, 0, 1}, {0, 1, 1, 0, 1}, {0, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        const Marker m({0, 0}, Square, c.filled, RgbColor(Black), RgbColor(Yellow));
        RecordingSurface s;
        Viewport v;
        v.DrawMarker(s, m, c.outline, c.fill);
        EXPECT_EQ(s.Count(SurfaceCall::Fill), c.fills)
            << c.filled << " " << c.outline << " " << c.fill;
        EXPECT_EQ(s.Count(SurfaceCall::SelectPen), c.pens)
            << c.filled << " " << c.outline << " " << c.fill;
    }
}

TEST(Renderer, EmptyListDrawsNothing) {
    RecordingSurface s;
    Viewport v;
    v.RenderDisplayList(s, DisplayList());
    EXPECT_TRUE(s.Calls().empty());
}

// The width is fixed because the ordering test tells its lines apart by colour.
PointList2 TwoPoints(RgbColor c, Vector2 a, Vector2 b) {
    PointList2 l(2, c, 0.05);
    l.At(0) = a;
    l.At(1) = b;
    return l;
}

TEST(Renderer, PolylinesNewestFirstThenAllFillsThenAllOutlines) {
    DisplayList list;
    list.AddPolyline(TwoPoints(RgbColor(Red), {0, 0}, {1, 0}));
    list.AddShape(Marker({1, 1}, Square, 1, RgbColor(Red), RgbColor(Yellow)));
    list.AddPolyline(TwoPoints(RgbColor(Blue), {0, 0}, {0, 1}));
    list.AddShape(Marker({2, 2}, Triangle, 1, RgbColor(Blue), RgbColor(White)));
    // Unfilled, so its grey must not turn up among the fills, though its green outline is still
    // drawn.
    list.AddShape(Marker({3, 3}, Circle, 0, RgbColor(Green), RgbColor(Grey)));

    RecordingSurface s;
    Viewport v;
    v.RenderDisplayList(s, list);

    // Reduce the calls to "pen colour" / "fill colour" events in order.
    std::vector<std::pair<char, RgbColor>> events;
    for (const auto& c : s.Calls()) {
        if (c.kind == SurfaceCall::SelectPen) events.push_back({'p', c.color});
        if (c.kind == SurfaceCall::Fill) events.push_back({'f', c.color});
    }
    // Each group runs from the newest item to the oldest. The square went in before the triangle,
    // so white comes before yellow, and the circle, added last, is outlined first.
    const std::vector<std::pair<char, RgbColor>> expected = {
        {'p', RgbColor(Blue)},  {'p', RgbColor(Red)},                           // polylines
        {'f', RgbColor(White)}, {'f', RgbColor(Yellow)},                        // fills
        {'p', RgbColor(Green)}, {'p', RgbColor(Blue)},   {'p', RgbColor(Red)},  // outlines
    };
    EXPECT_EQ(events, expected);
    // Every selected pen is given back, whichever pass selected it.
    EXPECT_EQ(s.Count(SurfaceCall::SelectPen), s.Count(SurfaceCall::ReleasePen));
}

TEST(Renderer, ShortChainsAreFilledWithWhatTheyHave) {
    Marker m({0, 0}, Circle, 1, RgbColor(Black), RgbColor(White));
    m.sampleCount = 2;  // only from a hand-made marker
    DisplayList list;
    list.AddShape(m);
    RecordingSurface s;
    Viewport v;
    v.RenderDisplayList(s, list);
    ASSERT_EQ(s.Count(SurfaceCall::Fill), 1u);
    // The fill is the first call because the list holds no polylines, and its polygon has the
    // chain's two vertices, not a fixed 31.
    EXPECT_EQ(s.Calls()[0].polygon.size(), 2u);
    EXPECT_EQ(s.Count(SurfaceCall::LineTo), 1u);
}

// A single point still selects and releases a pen, unlike an empty list, but there is no second
// point to draw a line to.
TEST(Renderer, SingleVertexPolylineOnlyMoves) {
    PointList2 one(1, RgbColor(), 0.05);
    one.At(0) = {0.5, 0.5};
    DisplayList list;
    list.AddPolyline(one);
    RecordingSurface s;
    Viewport v;
    v.RenderDisplayList(s, list);
    EXPECT_EQ(Kinds(s),
              (std::vector{SurfaceCall::SelectPen, SurfaceCall::MoveTo, SurfaceCall::ReleasePen}));
}

}  // namespace
}  // namespace lom
