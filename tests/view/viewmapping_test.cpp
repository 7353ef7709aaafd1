// The drawing area's mapping: true size at every zoom and pixel ratio, fitting, zooming
// about a point, scrolling and its ranges.
#include "view/viewmapping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lom {
namespace {

constexpr double kDesktopDevicePerMm = 96.0 / 25.4;

struct Screen {
    double devicePerMm;
    double ratio;
};

// A desktop monitor, a laptop panel at 125 % and 150 %, a high-density panel at 200 %.
const Screen kScreens[] = {
    {kDesktopDevicePerMm, 1.0}, {120.0 / 25.4, 1.25}, {144.0 / 25.4, 1.5}, {254.0 / 25.4, 2.0}};

ViewMapping MappingOf(const Screen& s, int width, int height) {
    ViewMapping m;
    m.SetScreen(s.devicePerMm, s.devicePerMm, s.ratio);
    m.SetViewportSize(width, height);
    return m;
}

TEST(ViewMapping, WorldToDeviceIsTrueSizeTimesZoomAndComesBackWithinADevicePixel) {
    const Vector2 points[] = {{0, 0}, {-14.5, 9.9}, {14.5, -9.9}, {3.25, -7.125}, {40, 30}};
    for (const Screen& screen : kScreens) {
        for (double zoom : {0.1, 0.5, 1.0, 2.0, 4.0, 32.0}) {
            ViewMapping m = MappingOf(screen, 900, 600);
            m.SetZoom(zoom);
            m.ScrollTo(137, -41);  // anywhere within the ranges
            const std::string where =
                "ratio " + std::to_string(screen.ratio) + ", zoom " + std::to_string(zoom);
            // Ten centimetres are 100 mm of device pixels times the zoom, whatever the ratio.
            const Vector2 a = m.WorldToDevice({-3, 2}), b = m.WorldToDevice({7, 2});
            EXPECT_NEAR(b.x - a.x, 100.0 * screen.devicePerMm * zoom, 1e-6) << where;
            EXPECT_NEAR(b.y, a.y, 1e-9) << where;
            // World (0, 0) on the whole pixel a surface is given as its origin.
            const Vector2 origin = m.WorldToWidget({0, 0});
            EXPECT_EQ(origin.x, m.OriginX()) << where;
            EXPECT_EQ(origin.y, m.OriginY()) << where;
            const double devicePixelCm = 0.1 / (screen.devicePerMm * zoom);
            for (Vector2 w : points) {
                const Vector2 d = m.WorldToDevice(w);
                // A click lands on a whole device pixel.
                const Vector2 back = m.DeviceToWorld(std::floor(d.x), std::floor(d.y));
                EXPECT_LE(std::abs(back.x - w.x), devicePixelCm) << where << " x " << w.x;
                EXPECT_LE(std::abs(back.y - w.y), devicePixelCm) << where << " y " << w.y;
                const Vector2 widget = m.WorldToWidget(w);
                EXPECT_NEAR(widget.x * screen.ratio, d.x, 1e-9);
                EXPECT_NEAR(widget.y * screen.ratio, d.y, 1e-9);
            }
        }
    }
}

TEST(ViewMapping, FitSheetShowsTheWholeFrameAsLargeAsItGoes) {
    struct Case {
        int width, height;
    };
    // Wide, tall, a small laptop's window and a large one.
    const Case cases[] = {{1300, 500}, {500, 1300}, {1350, 560}, {2500, 1500}, {300, 200}};
    for (const Screen& screen : kScreens) {
        for (const Case& c : cases) {
            ViewMapping m = MappingOf(screen, c.width, c.height);
            m.SetZoom(5.0);
            m.ScrollTo(4000, 4000);
            m.FitSheet();
            const Vector2 topLeft = m.WorldToWidget({-14.5, 9.9});
            const Vector2 bottomRight = m.WorldToWidget({14.5, -9.9});
            const std::string where = std::to_string(c.width) + " x " + std::to_string(c.height) +
                                      ", ratio " + std::to_string(screen.ratio);
            EXPECT_GE(topLeft.x, 0.0) << where;
            EXPECT_GE(topLeft.y, 0.0) << where;
            EXPECT_LE(bottomRight.x, c.width) << where;
            EXPECT_LE(bottomRight.y, c.height) << where;
            // One axis has only the desk margins left over, give or take a pixel.
            const double spareX = c.width - (bottomRight.x - topLeft.x);
            const double spareY = c.height - (bottomRight.y - topLeft.y);
            EXPECT_NEAR(std::min(spareX, spareY), 2 * ViewMapping::kDeskMargin, 1.0) << where;
            // Centred.
            EXPECT_NEAR(topLeft.x, c.width - bottomRight.x, 1.5) << where;
            EXPECT_NEAR(topLeft.y, c.height - bottomRight.y, 1.5) << where;
        }
    }
}

TEST(ViewMapping, FitStopsAtTheZoomLimits) {
    ViewMapping m = MappingOf(kScreens[0], 800, 600);
    BoundingBox dot;
    dot.Add({2, 3});
    m.Fit(dot);  // a single point: as far in as the zoom goes, the point in the middle
    EXPECT_DOUBLE_EQ(m.Zoom(), ViewMapping::kMaxZoom);
    const Vector2 p = m.WorldToWidget({2, 3});
    EXPECT_NEAR(p.x, 400, 1.0);
    EXPECT_NEAR(p.y, 300, 1.0);
    BoundingBox huge;
    huge.Add({-5000, -5000});
    huge.Add({5000, 5000});
    m.Fit(huge);
    EXPECT_DOUBLE_EQ(m.Zoom(), ViewMapping::kMinZoom);
    const double zoom = m.Zoom();
    m.Fit(BoundingBox());  // nothing to fit: nothing changes
    EXPECT_DOUBLE_EQ(m.Zoom(), zoom);
}

TEST(ViewMapping, ZoomAboutAPointKeepsTheWorldPointUnderIt) {
    struct Case {
        double from, to;
        double x, y;  // the cursor, widget pixels
    };
    const Case cases[] = {
        {1.0, 2.0, 200, 150}, {4.0, 2.0, 600, 420}, {1.0, 8.0, 10, 590},
        {4.0, 32.0, 799, 1},  {6.0, 3.0, 400, 300}, {1.25, 1.5, 333, 222},
    };
    // (Zooming out far enough runs into the scroll ranges, which then win.)
    for (const Screen& screen : kScreens) {
        for (const Case& c : cases) {
            ViewMapping m = MappingOf(screen, 800, 600);
            m.SetZoom(c.from);
            const Vector2 under = m.WidgetToWorld(c.x, c.y);
            m.ZoomAbout(c.to, c.x, c.y);
            EXPECT_DOUBLE_EQ(m.Zoom(), c.to);
            const Vector2 p = m.WorldToWidget(under);
            EXPECT_NEAR(p.x, c.x, 1.0) << c.from << " -> " << c.to << ", ratio " << screen.ratio;
            EXPECT_NEAR(p.y, c.y, 1.0) << c.from << " -> " << c.to << ", ratio " << screen.ratio;
        }
    }
}

TEST(ViewMapping, ZoomStaysWithinItsRangeAndStepsThroughIt) {
    ViewMapping m = MappingOf(kScreens[0], 800, 600);
    m.SetZoom(1000.0);
    EXPECT_DOUBLE_EQ(m.Zoom(), 32.0);
    m.SetZoom(0.0);
    EXPECT_DOUBLE_EQ(m.Zoom(), 0.1);
    m.SetZoom(std::nan(""));
    EXPECT_DOUBLE_EQ(m.Zoom(), 0.1);

    struct Case {
        double zoom;
        int direction;
        double next;
    };
    const Case cases[] = {
        {1.0, 1, 1.25},    {1.0, -1, 0.75},    {1.1, 1, 1.25}, {1.1, -1, 1.0},
        {0.1, -1, 0.1},    {32.0, 1, 32.0},    {0.1, 1, 0.15}, {32.0, -1, 24.0},
        {1.0005, 1, 1.25}, {0.9995, -1, 0.75},  // a hair off a step counts as the step
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ViewMapping::NextZoomStep(c.zoom, c.direction), c.next)
            << c.zoom << " " << c.direction;
    // Stepping in from the smallest zoom visits every step once and ends at the largest.
    double zoom = ViewMapping::kMinZoom;
    std::size_t visited = 1;
    for (double next; (next = ViewMapping::NextZoomStep(zoom, 1)) != zoom; zoom = next) ++visited;
    EXPECT_EQ(visited, ViewMapping::ZoomSteps().size());
    EXPECT_DOUBLE_EQ(zoom, ViewMapping::kMaxZoom);
}

TEST(ViewMapping, ScrollRangesReachTheSheetAndTheDrawingAndKeepWhatFitsInView) {
    ViewMapping m = MappingOf(kScreens[0], 800, 500);  // the sheet is 1096 x 748 pixels
    m.ScrollTo(-100000, -100000);
    // At the start of both ranges the sheet's top-left corner lies a desk margin in.
    const Vector2 topLeft = m.WorldToWidget({-14.5, 9.9});
    EXPECT_NEAR(topLeft.x, ViewMapping::kDeskMargin, 1.0);
    EXPECT_NEAR(topLeft.y, ViewMapping::kDeskMargin, 1.0);
    m.ScrollTo(100000, 100000);
    const Vector2 bottomRight = m.WorldToWidget({14.5, -9.9});
    EXPECT_NEAR(bottomRight.x, 800 - ViewMapping::kDeskMargin, 1.0);
    EXPECT_NEAR(bottomRight.y, 500 - ViewMapping::kDeskMargin, 1.0);
    EXPECT_EQ(m.HorizontalRange().page, 800);

    // A curve beyond the sheet's right edge widens the range to it.
    BoundingBox drawing;
    drawing.Add({10, 0});
    drawing.Add({30, 2});
    m.SetContent(drawing);
    m.ScrollTo(100000, 100000);
    EXPECT_NEAR(m.WorldToWidget({30, 0}).x, 800 - ViewMapping::kDeskMargin, 1.0);

    // Zoomed out until everything fits: the sheet may be moved about only as far as it
    // stays in view, a desk margin around it.
    m.SetContent(BoundingBox());
    m.SetZoom(0.5);
    for (Vector2 corner : {Vector2{-14.5, 9.9}, Vector2{14.5, -9.9}}) {
        const Vector2 p = m.WorldToWidget(corner);
        EXPECT_TRUE(p.x >= 0 && p.x <= 800 && p.y >= 0 && p.y <= 500) << corner.x;
    }
    m.ScrollBy(-100000, -100000);
    EXPECT_NEAR(m.WorldToWidget({14.5, -9.9}).x, 800 - ViewMapping::kDeskMargin, 1.0);
    EXPECT_NEAR(m.WorldToWidget({14.5, -9.9}).y, 500 - ViewMapping::kDeskMargin, 1.0);
    m.ScrollBy(100000, 100000);
    EXPECT_NEAR(m.WorldToWidget({-14.5, 9.9}).x, ViewMapping::kDeskMargin, 1.0);
    EXPECT_NEAR(m.WorldToWidget({-14.5, 9.9}).y, ViewMapping::kDeskMargin, 1.0);
    // A drawing growing into the room right of the sheet does not move the view.
    const int x = m.ScrollX(), y = m.ScrollY();
    BoundingBox small;
    small.Add({16, 0});
    m.SetContent(small);
    EXPECT_EQ(m.ScrollX(), x);
    EXPECT_EQ(m.ScrollY(), y);
}

TEST(ViewMapping, EnsureVisibleScrollsOnlyWhenThePointIsOutOfView) {
    ViewMapping m = MappingOf(kScreens[0], 800, 500);
    m.SetZoom(4.0);
    const int x = m.ScrollX(), y = m.ScrollY();
    const Vector2 seen = m.WidgetToWorld(400, 250);
    EXPECT_FALSE(m.EnsureVisible(seen));
    EXPECT_EQ(m.ScrollX(), x);
    EXPECT_EQ(m.ScrollY(), y);

    // Far off the sheet, below left: the view goes there, the point a margin inside.
    for (Vector2 far : {Vector2{-60, -45}, Vector2{0, 9.8}, Vector2{25, 0}}) {
        EXPECT_TRUE(m.EnsureVisible(far)) << far.x << " " << far.y;
        const Vector2 p = m.WorldToWidget(far);
        EXPECT_GE(p.x, ViewMapping::kDeskMargin - 1.0) << far.x;
        EXPECT_LE(p.x, 800 - ViewMapping::kDeskMargin + 1.0) << far.x;
        EXPECT_GE(p.y, ViewMapping::kDeskMargin - 1.0) << far.y;
        EXPECT_LE(p.y, 500 - ViewMapping::kDeskMargin + 1.0) << far.y;
    }
}

TEST(ViewMapping, OpensOnTheSheetsMiddleAndKeepsTheCentreThroughResizesAndScreens) {
    ViewMapping m = MappingOf(kScreens[0], 800, 600);
    const Vector2 middle = m.WorldToWidget({0, 0});
    EXPECT_NEAR(middle.x, 400, 1.0);
    EXPECT_NEAR(middle.y, 300, 1.0);
    m.SetZoom(2.0);
    m.ScrollBy(150, -60);
    const Vector2 before = m.WidgetToWorld(400, 300);
    m.SetViewportSize(1000, 450);
    const Vector2 after = m.WorldToWidget(before);
    EXPECT_NEAR(after.x, 500, 1.0);
    EXPECT_NEAR(after.y, 225, 1.0);
    m.SetViewportSize(800, 600);

    m.ScrollBy(-120, 75);
    const Vector2 centre = m.WidgetToWorld(400, 300);
    m.SetScreen(kScreens[3].devicePerMm, kScreens[3].devicePerMm, kScreens[3].ratio);
    EXPECT_DOUBLE_EQ(m.Zoom(), 2.0);
    const Vector2 p = m.WorldToWidget(centre);
    EXPECT_NEAR(p.x, 400, 1.0);
    EXPECT_NEAR(p.y, 300, 1.0);
    // Nonsense from a screen is ignored but for the ratio, which falls back to 1.
    m.SetScreen(0.0, std::nan(""), 0.0);
    EXPECT_DOUBLE_EQ(m.PixelRatio(), 1.0);
    EXPECT_DOUBLE_EQ(m.PixelsPerMmX(), kScreens[3].devicePerMm * 2.0);
}

}  // namespace
}  // namespace lom
