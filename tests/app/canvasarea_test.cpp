// The drawing area's frame on a bare canvas: scroll bars, the wheel, Ctrl+wheel about the
// cursor, panning with the middle button and with Space, the desk and the sheet.
#include "app/canvas/canvasarea.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "app/canvas/screenmetrics.h"

namespace lom {
namespace {

// A canvas that counts the presses that reach it; it follows the mouse, as the drawing
// area does.
class CountingCanvas : public QWidget {
  public:
    CountingCanvas() { setMouseTracking(true); }
    int presses = 0;

  protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

struct AreaFixture : ::testing::Test {
    void SetUp() override {
        const DotsPerMm d = ScreenDevicePixelsPerMm(nullptr);
        mapping.SetScreen(d.x, d.y, canvas->devicePixelRatioF());
        area.SetChanged([this] { ++changes; });
        area.resize(800, 600);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    }

    void Wheel(QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
        QWheelEvent event(QPointF(at), canvas->mapToGlobal(QPointF(at)), QPoint(), angle,
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &event);
    }

    CountingCanvas* canvas = new CountingCanvas;  // owned by the area
    ViewMapping mapping;
    CanvasArea area{*canvas, mapping};
    int changes = 0;
};

TEST_F(AreaFixture, OpensAtTrueSizeOnTheSheetsMiddleWithBarsThatFollowTheMapping) {
    EXPECT_DOUBLE_EQ(mapping.Zoom(), 1.0);
    EXPECT_EQ(mapping.ViewportWidth(), canvas->width());
    const Vector2 middle = mapping.WorldToWidget({0, 0});
    EXPECT_NEAR(middle.x, canvas->width() / 2.0, 1.0);
    EXPECT_NEAR(middle.y, canvas->height() / 2.0, 1.0);

    // At 200 % the sheet is wider and taller than the canvas at any pixel ratio.
    for (int i = 0; i < 3; ++i) area.ZoomIn();
    ASSERT_DOUBLE_EQ(mapping.Zoom(), 2.0);
    changes = 0;
    QScrollBar& h = area.HorizontalBar();
    EXPECT_EQ(h.minimum(), mapping.HorizontalRange().minimum);
    EXPECT_EQ(h.maximum(), mapping.HorizontalRange().maximum);
    EXPECT_EQ(h.pageStep(), canvas->width());
    h.setValue(h.minimum());
    EXPECT_EQ(mapping.ScrollX(), h.minimum());
    EXPECT_GT(changes, 0);
    area.VerticalBar().setValue(area.VerticalBar().maximum());
    EXPECT_EQ(mapping.ScrollY(), area.VerticalBar().maximum());
    // And back: a zoom moves the bars.
    area.ZoomIn();
    EXPECT_DOUBLE_EQ(mapping.Zoom(), 3.0);
    EXPECT_EQ(h.value(), mapping.ScrollX());
    EXPECT_EQ(h.maximum(), mapping.HorizontalRange().maximum);
}

TEST_F(AreaFixture, TheWheelScrollsShiftSidewaysAndCtrlZoomsAboutTheCursor) {
    for (int i = 0; i < 3; ++i) area.ZoomIn();  // 200 %: room to scroll both ways
    struct Case {
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        int dx, dy;  // sign of the scroll position's change
    };
    const Case cases[] = {
        {{0, -120}, {}, 0, 1},  // towards the user: further down the sheet
        {{0, 120}, {}, 0, -1},  // away: back up
        {{0, -120}, Qt::ShiftModifier, 1, 0},
        {{0, 120}, Qt::ShiftModifier, -1, 0},
        {{-120, 0}, {}, 1, 0},  // a sideways wheel
    };
    for (const Case& c : cases) {
        const int x = mapping.ScrollX(), y = mapping.ScrollY();
        const double zoom = mapping.Zoom();
        Wheel({400, 300}, c.angle, c.modifiers);
        EXPECT_EQ((mapping.ScrollX() > x) - (mapping.ScrollX() < x), c.dx) << c.angle.y();
        EXPECT_EQ((mapping.ScrollY() > y) - (mapping.ScrollY() < y), c.dy) << c.angle.y();
        EXPECT_DOUBLE_EQ(mapping.Zoom(), zoom);
    }

    const QPoint cursor(610, 140);
    const Vector2 under = mapping.WidgetToWorld(cursor.x(), cursor.y());
    for (int notches : {1, 3, -2}) {
        const double zoom = mapping.Zoom();
        Wheel(cursor, {0, 120 * notches}, Qt::ControlModifier);
        EXPECT_NEAR(mapping.Zoom(), zoom * std::pow(2.0, notches / 4.0), 1e-9) << notches;
        const Vector2 p = mapping.WorldToWidget(under);
        EXPECT_NEAR(p.x, cursor.x(), 1.5) << notches;
        EXPECT_NEAR(p.y, cursor.y(), 1.5) << notches;
    }
}

TEST_F(AreaFixture, ARunOfCtrlWheelZoomsFromTheWholeSheetKeepsItsPoint) {
    // A wide window: the whole sheet sits in the middle with desk on both sides, so the
    // first steps of the run cannot keep the point under the cursor.
    area.resize(1400, 500);
    QTest::qWait(10);
    area.FitSheet();
    // About 3 cm inside the sheet's left edge.
    const Vector2 p = mapping.WorldToWidget({-11.5, -4});
    const QPoint cursor(int(std::lround(p.x)), int(std::lround(p.y)));
    const Vector2 target = mapping.WidgetToWorld(cursor.x(), cursor.y());
    const double start = mapping.Zoom();
    for (int i = 0; i < 12; ++i) Wheel(cursor, {0, 120}, Qt::ControlModifier);
    EXPECT_NEAR(mapping.Zoom(), start * 8.0, 1e-9);
    const Vector2 after = mapping.WorldToWidget(target);
    EXPECT_NEAR(after.x, cursor.x(), 1.5);
    EXPECT_NEAR(after.y, cursor.y(), 1.5);
    // The status shows what the cursor points at, as it changes under a still mouse.
    double shownX = 0;
    QObject::connect(&area, &CanvasArea::CursorMoved, [&](double x, double) { shownX = x; });
    QMouseEvent move(QEvent::MouseMove, QPointF(cursor), canvas->mapToGlobal(QPointF(cursor)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    area.ScrollBy(100, 0);
    EXPECT_NEAR(shownX, mapping.WidgetToWorld(cursor.x(), cursor.y()).x, 1e-9);
    EXPECT_GT(shownX, target.x + 0.1);
}

TEST_F(AreaFixture, MiddleDragAndSpaceDragMoveTheSheetAndReachNoOneElse) {
    for (int i = 0; i < 3; ++i) area.ZoomIn();
    for (bool withSpace : {false, true}) {
        const Vector2 grabbed = mapping.WidgetToWorld(300, 300);
        const Qt::MouseButton button = withSpace ? Qt::LeftButton : Qt::MiddleButton;
        if (withSpace) QTest::keyPress(canvas, Qt::Key_Space);
        QTest::mousePress(canvas, button, {}, QPoint(300, 300));
        EXPECT_TRUE(area.Panning());
        QTest::mouseMove(canvas, QPoint(250, 260));
        QTest::mouseMove(canvas, QPoint(220, 240));
        QTest::mouseRelease(canvas, button, {}, QPoint(220, 240));
        if (withSpace) QTest::keyRelease(canvas, Qt::Key_Space);
        EXPECT_FALSE(area.Panning());
        // The grabbed point went with the mouse.
        const Vector2 p = mapping.WorldToWidget(grabbed);
        EXPECT_NEAR(p.x, 220, 1.0) << withSpace;
        EXPECT_NEAR(p.y, 240, 1.0) << withSpace;
    }
    EXPECT_EQ(canvas->presses, 0);
    // Without Space a left press is the canvas's.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_FALSE(area.Panning());
    EXPECT_EQ(canvas->presses, 1);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(300, 300));
}

TEST_F(AreaFixture, TheDeskIsGreyAndTheSheetWhiteWithABorder) {
    area.FitSheet();
    QImage image(canvas->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    PaintDesk(painter, mapping, image.size());
    painter.end();
    const Vector2 a = mapping.WorldToWidget({-14.5, 9.9});
    const Vector2 b = mapping.WorldToWidget({14.5, -9.9});
    auto at = [&](double x, double y) { return image.pixel(int(x), int(y)) & 0xffffff; };
    EXPECT_EQ(at((a.x + b.x) / 2, (a.y + b.y) / 2), 0xffffffu);  // paper
    EXPECT_EQ(at(a.x + 5, a.y + 5), 0xffffffu);
    EXPECT_NE(at(a.x - 5, a.y + 20), 0xffffffu);  // desk left of the sheet
    EXPECT_NE(at(a.x + 20, b.y + 5), 0xffffffu);  // and below it
    EXPECT_EQ(at(a.x - 5, a.y + 20), at(b.x + 5, a.y + 20));
    // The border: darker than the desk, on the sheet's edges.
    const QColor desk(at(a.x - 5, a.y + 20));
    const QColor edge(at(std::round(a.x), (a.y + b.y) / 2));
    EXPECT_LT(edge.lightness(), desk.lightness());
}

}  // namespace
}  // namespace lom
