// The drawing area with a view: millimetre-true mapping, the cached picture with the
// overlay over it, smooth lines, and what survives paints and resizes.
#include <gtest/gtest.h>

#include <QTest>

#include "app/canvas/lomviewwidget.h"
#include "app/canvas/screenmetrics.h"
#include "app/qthost.h"
#include "drawingfixture.h"
#include "output/viewport.h"
#include "view/commands.h"
#include "view/lomview.h"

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

// A shown drawing area with a view on a Qt host, and a mapping surface of the area.
struct CanvasFixture : ::testing::Test {
    void SetUp() override {
        canvas.SetView(&view);
        canvas.resize(1200, 800);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        dpmm = canvas.Resolution();
        surface = canvas.CreateSurface();
        surface->SetMappingMode(kMappingHimetric);
        const DeviceSize origin = surface->LogicalToDeviceSize(14500, 9900);
        surface->SetViewportOrigin(origin.width, origin.height);
    }
    void TearDown() override { canvas.SetView(nullptr); }

    // World (x, y) centimetres in widget pixels, as the area maps them.
    QPointF PointAt(double x, double y) const {
        const Vector2 p = canvas.Mapping().WorldToWidget({x, y});
        return QPointF(p.x, p.y);
    }
    // The sheet's inside in image pixels, its border left out.
    QRect InsideSheet(const QImage& image) const {
        const qreal r = image.devicePixelRatio();
        const QPointF a = PointAt(-14.5, 9.9) * r, b = PointAt(14.5, -9.9) * r;
        return QRect(QPoint(int(std::ceil(a.x())) + 2, int(std::ceil(a.y())) + 2),
                     QPoint(int(std::floor(b.x())) - 2, int(std::floor(b.y())) - 2))
            .intersected(image.rect());
    }
    QPoint PixelAt(double x, double y) const { return PointAt(x, y).toPoint(); }

    // The screen once the picture of the drawing as it is now has been rendered.
    QImage Shown() {
        EXPECT_TRUE(canvas.WaitForPicture());
        return canvas.Snapshot();
    }

    // Opens a drawing of one black line from `from` to `to`, without its polygon.
    void OpenLine(Vector2 from, Vector2 to) {
        const QString path =
            test::WriteDrawing(dir, "line.lom", {test::StraightBezier(from, to, false)});
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(view.OpenDrawingPath(path.toStdString()));
    }

    // The colour of the image at world (x, y), whatever the device pixel ratio.
    QRgb ColorAt(const QImage& image, double x, double y) const {
        const QPointF p = PointAt(x, y) * image.devicePixelRatio();
        return image.pixel(int(std::floor(p.x())), int(std::floor(p.y()))) & 0xffffff;
    }

    // The darkest grey level of the pixels around world (x, y): a smoothed line's centre
    // may fall between two pixels.
    int DarkestNear(const QImage& image, double x, double y) const {
        const QPointF p = PointAt(x, y) * image.devicePixelRatio();
        int darkest = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                darkest = std::min(darkest, qGray(image.pixel(int(std::floor(p.x())) + dx,
                                                              int(std::floor(p.y())) + dy)));
        return darkest;
    }

    static int CountPixels(const QImage& image, QRgb color, QRect where) {
        int n = 0;
        for (int y = where.top(); y <= where.bottom(); ++y)
            for (int x = where.left(); x <= where.right(); ++x)
                n += (image.pixel(x, y) & 0xffffff) == (color & 0xffffff);
        return n;
    }

    QTemporaryDir dir;
    QWidget window;
    CLomViewWidget canvas;
    QtHost host{window, canvas};
    CLomView view{host};
    DotsPerMm dpmm{};
    std::unique_ptr<Surface> surface;
};

TEST_F(CanvasFixture, WorldOriginLies145MmRightOfAnd99MmBelowTheSheetsCorner) {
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

    // On the picture: the sheet's border lies 145 mm to the left of the origin and 99 mm
    // above it, at 100 %.
    const QImage image = Shown();
    const qreal r = image.devicePixelRatio();
    const QPoint o = (QPointF(origin) * r).toPoint();
    auto firstNonWhite = [&](QPoint from, QPoint step) {
        for (QPoint q = from; image.rect().contains(q); q += step)
            if ((image.pixel(q) & 0xffffff) != 0xffffffu) return q;
        return QPoint(-1, -1);
    };
    const QPoint left = firstNonWhite(o, {-1, 0});
    const QPoint top = firstNonWhite(o, {0, -1});
    EXPECT_NEAR(o.x() - left.x(), 145.0 * dpmm.x * r, 1.5);
    EXPECT_NEAR(o.y() - top.y(), 99.0 * dpmm.y * r, 1.5);
}

TEST_F(CanvasFixture, LinesLandAtTrueSizeSharpOrSmoothed) {
    OpenLine({-5, 0}, {5, 0});
    for (bool smooth : {false, true}) {
        canvas.SetAntialiasing(smooth);
        const QImage image = Shown();
        // One image pixel per device pixel: sharp on high-density screens.
        EXPECT_EQ(image.size(), canvas.size() * canvas.devicePixelRatioF());
        for (double x : {-4.9, -2.0, 0.0, 3.0, 4.9})
            EXPECT_LT(DarkestNear(image, x, 0), smooth ? 160 : 1) << x;
        for (double x : {-5.2, 5.2}) EXPECT_EQ(ColorAt(image, x, 0), 0xffffffu) << x;
        EXPECT_EQ(ColorAt(image, 0, 0.3), 0xffffffu);
        // Without smoothing nothing but pure black and white on the sheet; with it, grey
        // edges too.
        const QRect sheet = InsideSheet(image);
        const int black = CountPixels(image, qRgb(0, 0, 0), sheet);
        const int white = CountPixels(image, qRgb(255, 255, 255), sheet);
        EXPECT_EQ(black > 0, !smooth) << smooth;
        EXPECT_EQ(black + white == sheet.width() * sheet.height(), !smooth) << smooth;
    }
}

TEST_F(CanvasFixture, TheOverlayComesAndGoesWithoutTrace) {
    canvas.SetAntialiasing(false);
    OpenLine({-5, 0}, {5, 0});
    const QImage before = Shown();
    // Point entry over the line: its markers and rubber band are overlay only.
    view.OnCommand(cmd::kNewBezier);
    const QPoint a = PixelAt(-1, 0), b = PixelAt(1, 2);
    view.OnLeftButtonDown(a.x(), a.y());
    view.OnLeftButtonDown(b.x(), b.y());
    view.OnMouseMove(PixelAt(3, 3).x(), PixelAt(3, 3).y());
    const QImage during = Shown();
    EXPECT_NE(during, before);
    EXPECT_EQ(during, canvas.FullRepaint());
    EXPECT_TRUE(view.OnKey(ViewKey::Escape));
    EXPECT_EQ(Shown(), before);
    EXPECT_TRUE(view.Curves().size() == 1u);
}

TEST_F(CanvasFixture, TheWidgetsOwnPaintShowsTheOverlayAllOverTheArea) {
    // The paint event, not an image of ours: at a pixel ratio of 2 its painter maps twice
    // as many device pixels as widget pixels, and the overlay must still reach every corner.
    canvas.SetAntialiasing(false);
    const auto painted = [&] {
        EXPECT_TRUE(canvas.WaitForPicture());
        return canvas.grab().toImage();
    };
    const QImage before = painted();
    view.OnCommand(cmd::kNewBezier);
    // Points towards the far corners of the sheet, the rubber band to the lower right.
    const Vector2 points[] = {{-12, 8}, {12, 8}, {12, -8}};
    for (Vector2 p : points) {
        const QPoint at = PixelAt(p.x, p.y);
        view.OnLeftButtonDown(at.x(), at.y());
    }
    view.OnMouseMove(PixelAt(-12, -8).x(), PixelAt(-12, -8).y());
    const QImage during = painted();
    ASSERT_EQ(during.size(), before.size());
    EXPECT_EQ(during.devicePixelRatio(), canvas.devicePixelRatioF());
    // The polygon's legs in each quarter of the area, and the band back to the left.
    for (Vector2 w : {Vector2{0, 8}, Vector2{12, 0}, Vector2{0, -8}, Vector2{12, -8}}) {
        const QPointF p = PointAt(w.x, w.y) * during.devicePixelRatio();
        int changed = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const QPoint q(int(p.x()) + dx, int(p.y()) + dy);
                if (during.rect().contains(q)) changed += during.pixel(q) != before.pixel(q);
            }
        EXPECT_GT(changed, 0) << "nothing drawn near " << w.x << ", " << w.y;
    }
    EXPECT_TRUE(view.OnKey(ViewKey::Escape));
    EXPECT_EQ(painted(), before);
}

TEST_F(CanvasFixture, SurfacesOfTheAreaMapButNeverDraw) {
    const QImage before = Shown();
    Viewport viewport;
    viewport.SelectPen(*surface, RgbColor(0, 0, 0), 0.05);
    viewport.MoveTo(*surface, {-3, -2});
    viewport.LineTo(*surface, {4, 3});
    viewport.ReleasePen(*surface);
    EXPECT_EQ(Shown(), before);
    const QRect sheet = InsideSheet(before);
    EXPECT_EQ(CountPixels(before, qRgb(255, 255, 255), sheet), sheet.width() * sheet.height());
}

TEST_F(CanvasFixture, ResizeRendersAfreshAndKeepsTheOrigin) {
    OpenLine({-5, 0}, {5, 0});
    canvas.resize(900, 700);
    QTest::qWait(10);
    const QImage image = Shown();
    EXPECT_EQ(image.size(), QSize(900, 700) * image.devicePixelRatio());
    EXPECT_LT(DarkestNear(image, 4.9, 0), 160);
    EXPECT_EQ(image, canvas.FullRepaint());
}

}  // namespace
}  // namespace lom
