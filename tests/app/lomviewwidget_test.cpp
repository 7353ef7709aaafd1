// The drawing area on its own: millimetre-true mapping, painting into the backing image,
// painting over, and what survives paints and resizes.
#include <gtest/gtest.h>

#include <QTest>

#include "app/lomviewwidget.h"
#include "app/screenmetrics.h"
#include "output/viewport.h"

namespace lom {
namespace {

TEST(ScreenMetrics, TrustsOnlyBelievablePhysicalResolutions) {
    struct Case {
        double px, py, lx, ly;
        double expectX, expectY;
    };
    const Case cases[] = {
        {254.0, 254.0, 96.0, 96.0, 10.0, 10.0},              // a real high-density panel
        {101.6, 101.6, 96.0, 96.0, 4.0, 4.0},                // a desktop monitor
        {0.0, 0.0, 96.0, 96.0, 96 / 25.4, 96 / 25.4},        // no size reported
        {5000.0, 5000.0, 96.0, 96.0, 96 / 25.4, 96 / 25.4},  // a projector's made-up size
        {20.0, 20.0, 144.0, 144.0, 144 / 25.4, 144 / 25.4},
        {100.0, 160.0, 96.0, 96.0, 96 / 25.4, 96 / 25.4},  // axes disagree
        {std::nan(""), 96.0, 96.0, 96.0, 96 / 25.4, 96 / 25.4},
    };
    for (const Case& c : cases) {
        const DotsPerMm d = ChooseDotsPerMm(c.px, c.py, c.lx, c.ly);
        EXPECT_DOUBLE_EQ(d.x, c.expectX) << c.px << " x " << c.py;
        EXPECT_DOUBLE_EQ(d.y, c.expectY) << c.px << " x " << c.py;
    }
}

// A shown drawing area without a view, and a surface prepared the way the view does it.
struct CanvasFixture : ::testing::Test {
    void SetUp() override {
        canvas.resize(1200, 800);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        dpmm = canvas.Resolution();
        surface = canvas.CreateSurface();
        surface->SetMappingMode(kMappingHimetric);
        const DeviceSize origin = surface->LogicalToDeviceSize(14500, 9900);
        surface->SetViewportOrigin(origin.width, origin.height);
    }

    // World (x, y) centimetres in widget pixels, from the origin pixel the surface uses.
    QPointF PointAt(double x, double y) const {
        return QPointF(std::lround(145.0 * dpmm.x) + 10.0 * x * dpmm.x,
                       std::lround(99.0 * dpmm.y) - 10.0 * y * dpmm.y);
    }
    QPoint PixelAt(double x, double y) const { return PointAt(x, y).toPoint(); }

    void DrawLine(Vector2 from, Vector2 to, RgbColor color) {
        viewport.SelectPen(*surface, color, 0.05);
        viewport.MoveTo(*surface, from);
        viewport.LineTo(*surface, to);
        viewport.ReleasePen(*surface);
    }

    // The colour of the image at world (x, y), whatever the device pixel ratio.
    QRgb ColorAt(const QImage& image, double x, double y) const {
        const QPointF p = PointAt(x, y) * image.devicePixelRatio();
        return image.pixel(int(std::floor(p.x())), int(std::floor(p.y()))) & 0xffffff;
    }

    static int CountPixels(const QImage& image, QRgb color) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xffffff) == (color & 0xffffff);
        return n;
    }

    CLomViewWidget canvas;
    DotsPerMm dpmm{};
    std::unique_ptr<Surface> surface;
    Viewport viewport;
};

TEST_F(CanvasFixture, WorldOriginLies145MmRightAnd99MmDown) {
    const QPoint origin = PixelAt(0, 0);
    const LogicalPoint atOrigin = surface->DeviceToLogical(origin.x(), origin.y());
    const double halfPixel = 50.0 / dpmm.x + 1;  // in hundredths of a millimetre
    EXPECT_NEAR(atOrigin.x, 0, halfPixel);
    EXPECT_NEAR(atOrigin.y, 0, halfPixel);
    // 10 cm right and 5 cm up, y growing upward.
    const QPoint p = PixelAt(10, 5);
    const LogicalPoint l = surface->DeviceToLogical(p.x(), p.y());
    EXPECT_NEAR(l.x, 10000, halfPixel);
    EXPECT_NEAR(l.y, 5000, halfPixel);
}

TEST_F(CanvasFixture, LinesLandAtTrueSizeWithoutAntialiasing) {
    DrawLine({-5, 0}, {5, 0}, RgbColor(0, 0, 0));
    const QImage image = canvas.Snapshot();
    // One image pixel per device pixel: sharp on high-density screens.
    EXPECT_EQ(image.size(), canvas.size() * canvas.devicePixelRatioF());
    for (double x : {-4.9, -2.0, 0.0, 3.0, 4.9}) EXPECT_EQ(ColorAt(image, x, 0), 0u) << x;
    for (double x : {-5.2, 5.2}) EXPECT_EQ(ColorAt(image, x, 0), 0xffffffu) << x;
    EXPECT_EQ(ColorAt(image, 0, 0.3), 0xffffffu);
    // Nothing but pure black and white: a white repaint can remove all of it.
    const int black = CountPixels(image, qRgb(0, 0, 0));
    EXPECT_GT(black, 0);
    EXPECT_EQ(black + CountPixels(image, qRgb(255, 255, 255)), image.width() * image.height());
}

TEST_F(CanvasFixture, PaintingOverInWhiteErasesExactly) {
    DrawLine({-3, -2}, {4, 3}, RgbColor(255, 255, 0));
    DrawLine({-3, -2}, {4, 3}, RgbColor(0, 0, 0));
    EXPECT_EQ(CountPixels(canvas.Snapshot(), qRgb(255, 255, 0)), 0);  // highlight covered
    DrawLine({-3, -2}, {4, 3}, RgbColor(255, 255, 255));
    const QImage image = canvas.Snapshot();
    EXPECT_EQ(CountPixels(image, qRgb(255, 255, 255)), image.width() * image.height());
}

TEST_F(CanvasFixture, FeedbackStaysUntilTheNextFullRender) {
    DrawLine({-5, 0}, {5, 0}, RgbColor(0, 0, 0));
    canvas.repaint();
    QTest::qWait(10);
    EXPECT_GT(CountPixels(canvas.Snapshot(), qRgb(0, 0, 0)), 0);
    canvas.RenderNow();
    EXPECT_EQ(CountPixels(canvas.Snapshot(), qRgb(0, 0, 0)), 0);
}

TEST_F(CanvasFixture, CurrentPositionSurvivesAPaintBetweenDrawingCalls) {
    viewport.SelectPen(*surface, RgbColor(0, 0, 0), 0.05);
    viewport.MoveTo(*surface, {2, 2});
    canvas.repaint();  // closes the surface's painter
    viewport.LineTo(*surface, {4, 2});
    viewport.ReleasePen(*surface);
    const QImage image = canvas.Snapshot();
    EXPECT_EQ(ColorAt(image, 3, 2), 0u);
    // Had the position been lost, the line would start at the world origin.
    EXPECT_EQ(ColorAt(image, 1, 1), 0xffffffu);
}

TEST_F(CanvasFixture, ResizeRendersAfreshAndKeepsTheOrigin) {
    DrawLine({-5, 0}, {5, 0}, RgbColor(0, 0, 0));
    canvas.resize(900, 700);
    QTest::qWait(10);
    const QImage image = canvas.Snapshot();
    EXPECT_EQ(image.size(), QSize(900, 700) * image.devicePixelRatio());
    EXPECT_EQ(CountPixels(image, qRgb(0, 0, 0)), 0);
    DrawLine({-5, 0}, {5, 0}, RgbColor(0, 0, 0));
    EXPECT_EQ(ColorAt(canvas.Snapshot(), 4.9, 0), 0u);
}

}  // namespace
}  // namespace lom
