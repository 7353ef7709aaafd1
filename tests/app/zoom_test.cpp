// The editor at other zooms and pixel ratios: true size at 100 %, clicks, snapping,
// picking and markers when zoomed, the continuation scrolling to its points, the View
// menu's zoom commands and keys, the status fields, the calibration in use, and paper that
// ignores all of it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include "app/canvas/canvasarea.h"
#include "app/canvas/lomviewwidget.h"
#include "app/canvas/screenmetrics.h"
#include "app/dialogs/calibrationdlg.h"
#include "app/dialogs/parameterinputdlg.h"
#include "app/lomapp.h"
#include "app/lommainfrm.h"
#include "drawingfixture.h"
#include "modaldriver.h"
#include "pdfstrokes.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {
namespace {

using test::ModalDriver;

// A straight Bezier line drawn with the thinnest pen, so that its pixels end where it does.
Curve HairLine(Vector2 from, Vector2 to, bool showPolygon) {
    // StraightBezier builds the curve first and the width is replaced afterwards, so points,
    // colours and polygon setting stay those of the other test drawings. A wide stroke would blur
    // where the measured run of dark pixels ends.
    Curve c = test::StraightBezier(from, to, showPolygon);
    c.lineWidth = 0.0;
    return c;
}

// Device pixels per millimetre by the screen's own size: what true size must match.
double PhysicalDevicePixelsPerMm(const QScreen& screen) {
    // The geometry counts device-independent pixels, so the ratio turns them into device pixels
    // before the division by millimetres: 1920 pixels at ratio 2 on a 480 mm wide screen give 8.
    // The figure comes from the screen alone, not from the mapping under test.
    return screen.geometry().width() * screen.devicePixelRatio() / screen.physicalSize().width();
}

struct ZoomFixture : ::testing::Test {
    void SetUp() override {
        ClearCalibration(*QGuiApplication::primaryScreen());
        // True size is what these tests look at: the window starts at 100 % as if Actual Size
        // had been chosen last (the offscreen screen is too small for the sheet at 100 %).
        QSettings().setValue(QStringLiteral("Window/ZoomMode"), QStringLiteral("actual"));
    }
    void TearDown() override { ClearCalibration(*QGuiApplication::primaryScreen()); }

    // An empty list leaves the file name unset, so the program starts without a drawing. The
    // ASSERT macros return from the function they stand in, which is why this one returns void.
    void Start(const std::vector<Curve>& drawing) {
        CommandLine commandLine;
        if (!drawing.empty()) {
            commandLine.file = test::WriteDrawing(dir, "drawing.lom", drawing);
            ASSERT_FALSE(commandLine.file.isEmpty());
        }
        ASSERT_TRUE(app.InitInstance(commandLine));
        frame = app.MainFrame();
        // The window must be on the screen before it is resized, and the short wait below runs the
        // event loop so that the new layout has reached the canvas. Pixel positions worked out
        // earlier would belong to another canvas size.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        // The drawing area keeps the room of a 1200-pixel window beside the data panel.
        frame->resize(1200 + frame->SidePanelWidth(), 900);
        QTest::qWait(10);
        // Without smoothing, a thin black line gives fully dark pixels, which the grey thresholds
        // in these tests rely on.
        Canvas().SetAntialiasing(false);
    }

    CLomViewWidget& Canvas() { return frame->Canvas(); }
    // The screen once the picture for the mapping as it is now has been rendered.
    QImage Shown() {
        // EXPECT rather than ASSERT, because a function that returns a value can't use ASSERT. On
        // a timeout the test fails but still goes on with the snapshot there is.
        EXPECT_TRUE(Canvas().WaitForPicture());
        return Canvas().Snapshot();
    }
    CLomView& View() { return frame->View(); }
    const ViewMapping& Mapping() { return Canvas().Mapping(); }

    QPoint PixelAt(Vector2 w) {
        const Vector2 p = Mapping().WorldToWidget(w);
        // Rounding down instead of cutting off the fraction matters left of and above the canvas:
        // -0.4 becomes -1, which lies outside, while a plain cast would give 0 and make a hidden
        // point look visible.
        return QPoint(int(std::floor(p.x)), int(std::floor(p.y)));
    }
    void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(&Canvas(), button, {}, p);
    }
    // A mouse move straight to the canvas (the offscreen cursor cannot leave its screen).
    void MoveTo(QPoint p) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), Canvas().mapToGlobal(QPointF(p)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the position field can be read
        // straight after the move.
        QApplication::sendEvent(&Canvas(), &move);
    }

    // The extent in image pixels of the dark pixels on the image row through world point w.
    std::pair<int, int> DarkRun(const QImage& image, Vector2 w) {
        // The image is in device pixels, so the row comes from WorldToDevice and not from PixelAt;
        // at pixel ratio 2 the two differ by a factor of two.
        const int y = int(std::floor(Mapping().WorldToDevice(w).y));
        // Both ends stay -1 when the row has no dark pixel. Gaps are not noticed: anything else
        // dark on the row widens the result, so the row should cross nothing but the line.
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 60) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }

    // Members are destroyed in reverse order, so the application goes before the directory that
    // holds its drawing.
    QTemporaryDir dir;
    CLomApp app;
    LOmCMainFrame* frame = nullptr;
};

TEST_F(ZoomFixture, TenCentimetresAt100PercentAreTenCentimetresOfTheGlass) {
    Start({HairLine({-5, 0}, {5, 0}, false)});
    ASSERT_DOUBLE_EQ(Mapping().Zoom(), 1.0);
    const QImage image = Shown();
    const auto [first, last] = DarkRun(image, {0, 0});
    // With no dark pixel both ends would be -1 and the length 0; this stops the test with the real
    // cause.
    ASSERT_GE(first, 0);
    const double expected = 100.0 * PhysicalDevicePixelsPerMm(*Canvas().screen());
    EXPECT_NEAR(last - first, expected, 1.0) << "device pixel ratio " << image.devicePixelRatio();
    // The same line at 250 % is 2.5 times as long.
    frame->Area().ZoomTo(2.5);
    const auto [first2, last2] = DarkRun(Shown(), {0, 0});
    EXPECT_NEAR(last2 - first2, 2.5 * expected, 1.0);
}

TEST_F(ZoomFixture, ClicksLandWhereTheyAreAtEveryZoom) {
    Start({});
    for (double zoom : {2.0, 0.5, 1.0}) {
        frame->Area().ZoomTo(zoom);
        ASSERT_DOUBLE_EQ(Mapping().Zoom(), zoom);
        const QPoint a = Canvas().rect().center() + QPoint(-150, 60);
        const QPoint b = Canvas().rect().center() + QPoint(170, -90);
        const std::size_t before = View().Curves().size();
        frame->Action(cmd::kNewBezier)->trigger();
        Click(a);
        Click(b);
        Click(b, Qt::RightButton);
        ASSERT_EQ(View().Curves().size(), before + 1) << zoom;
        View().Select(-1);  // the line in its own black, not the selection's highlight
        const Curve& c = View().Curves().back();
        const Vector2 p0 = c.controlPoints.At(0).FromHomogeneous();
        const Vector2 p1 = c.controlPoints.At(1).FromHomogeneous();
        // Apart by the pixels between the clicks at the zoomed scale...
        const double pixelCm = 0.1 / Mapping().PixelsPerMmX();
        EXPECT_NEAR(p1.x - p0.x, 320 * pixelCm, pixelCm + 0.001) << zoom;
        EXPECT_NEAR(p1.y - p0.y, 150 * pixelCm, pixelCm + 0.001) << zoom;
        // ... and where the mapping puts those pixels, which the picture shows.
        const Vector2 w = Mapping().WidgetToWorld(a.x(), a.y());
        EXPECT_NEAR(p0.x, w.x, pixelCm + 0.001) << zoom;
        EXPECT_NEAR(p0.y, w.y, pixelCm + 0.001) << zoom;
        const QImage image = Shown();
        const Vector2 mid = Mapping().WorldToDevice({(p0.x + p1.x) / 2, (p0.y + p1.y) / 2});
        int darkest = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                darkest = std::min(darkest, qGray(image.pixel(int(mid.x) + dx, int(mid.y) + dy)));
        EXPECT_LT(darkest, 60) << zoom;
    }
}

TEST_F(ZoomFixture, At400PercentSnappingKeepsTheHalfCentimetreGridAndPickingIsInScreenMm) {
    Start({HairLine({-1, 0}, {1, 0}, true)});
    frame->OnCommand(cmd::kGrid);
    frame->Area().ZoomTo(4.0);
    const double pixelCm = 0.1 / Mapping().PixelsPerMmX();

    // Snapping: the points go to the drawing's grid, not to a finer one.
    frame->Action(cmd::kNewBezier)->trigger();
    // The clicks lie just past the middle between half-centimetre points: 1.24 goes to 1.0, 0.76
    // to 1.0, -0.74 to -0.5 and -1.26 to -1.5. A quarter-centimetre grid would give 1.25, 0.75,
    // -0.75 and -1.25 instead, so a grid that got finer with the zoom would show.
    Click(PixelAt({1.24, 0.76}));
    Click(PixelAt({-0.74, -1.26}));
    Click(PixelAt({0, 0}), Qt::RightButton);
    ASSERT_EQ(View().Curves().size(), 2u);
    const Curve& entered = View().Curves().back();
    EXPECT_DOUBLE_EQ(entered.controlPoints.At(0).FromHomogeneous().x, 1.0);
    EXPECT_DOUBLE_EQ(entered.controlPoints.At(0).FromHomogeneous().y, 1.0);
    EXPECT_DOUBLE_EQ(entered.controlPoints.At(1).FromHomogeneous().x, -0.5);
    EXPECT_DOUBLE_EQ(entered.controlPoints.At(1).FromHomogeneous().y, -1.5);
    frame->OnCommand(cmd::kGrid);

    // Picking: within 3 mm of the screen, which at 400 % is 0.75 mm of the drawing.
    EXPECT_NEAR(View().PickRadius(), 0.075, 1e-12);
    struct Case {
        double screenMm;  // above the line
        bool picked;
    };
    // One case on each side of the 3 mm radius. Dividing by 40 turns screen millimetres into
    // drawing centimetres at 400 %: 2 mm become 0.05 cm and 4 mm become 0.1 cm, against a radius
    // of 0.075 cm.
    for (const Case c : {Case{2.0, true}, Case{4.0, false}}) {
        frame->Action(cmd::kDragCurve)->trigger();
        // Left of where the entered curve passes.
        const QPoint at = PixelAt({-0.6, c.screenMm / 40.0 + pixelCm / 2});
        QTest::mousePress(&Canvas(), Qt::LeftButton, {}, at);
        // The drag kind is read while the button is still down. The release and Escape that follow
        // end this attempt before the next case starts.
        EXPECT_EQ(View().CurrentDragKind() == 2, c.picked) << c.screenMm << " mm";
        QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, at);
        QTest::keyClick(&Canvas(), Qt::Key_Escape);
    }
    // Pressing and releasing on the same pixel must leave the picked curve exactly where it was.
    EXPECT_DOUBLE_EQ(View().Curves()[0].controlPoints.At(0).FromHomogeneous().y, 0.0);
}

TEST_F(ZoomFixture, MarkersKeepTheirSizeOnTheScreen) {
    Start({HairLine({-1, 0}, {1, 0}, true)});
    // From the marker's centre straight up to its outline, in image pixels.
    auto radius = [&] {
        const QImage image = Shown();
        const Vector2 c = Mapping().WorldToDevice({1, 0});
        // The line and its polygon run horizontally, so going straight up meets nothing before the
        // outline. The search starts at 2 to skip the dark pixels of the line itself, and gives
        // -1, which fails the comparisons, when no outline is found.
        for (int r = 2; r < 200; ++r)
            if (qGray(image.pixel(int(c.x), int(c.y) - r)) < 200) return r;
        return -1;
    };
    const int atTrueSize = radius();
    // 1.2 mm on the screen at 100 %.
    EXPECT_NEAR(atTrueSize, 1.2 * Mapping().PixelsPerMmX() * Mapping().PixelRatio(), 1.5);
    for (double zoom : {4.0, 0.5}) {
        frame->Area().ZoomTo(zoom);
        EXPECT_NEAR(radius(), atTrueSize, 1.5) << zoom;
    }
}

TEST_F(ZoomFixture, TheContinuationScrollsToPointsOutOfSight) {
    Start({[] {
        PointList3 points(3, RgbColor(), 0.025);
        points.At(0) = Vector2(-2, 0).ToHomogeneous();
        points.At(1) = Vector2(0, 1).ToHomogeneous();
        points.At(2) = Vector2(2, 0).ToHomogeneous();
        return Curve(points, CurveSettings{CurveKind::Bezier, 401, Parametrization::Uniform, 4,
                                           CurveShape::BeginToEnd, true, RgbColor(), 0.05});
    }()});
    frame->Area().ZoomTo(4.0);
    const QRect visible = Canvas().rect();
    // The end to be continued must still be in sight after zooming, or the click below would miss
    // the canvas.
    ASSERT_TRUE(visible.contains(PixelAt({2, 0})));
    const int scrollX = Mapping().ScrollX(), scrollY = Mapping().ScrollY();

    ModalDriver driver;
    // The expectation is set before the click, because the click opens a modal dialog and returns
    // only after that has been closed.
    driver.Expect<CParameterInputDlg>([](CParameterInputDlg& d) {
        d.findChild<QLineEdit*>(QStringLiteral("valueEdit"))->setText(QStringLiteral("3"));
        ModalDriver::Click(d.findChild<QPushButton*>(QStringLiteral("okButton")));
    });
    frame->Action(cmd::kContinueBezier)->trigger();
    Click(PixelAt({2, 0}));
    EXPECT_TRUE(driver.Done());
    ASSERT_EQ(View().Curves().size(), 2u);
    const Vector2 far = View().Curves().back().controlPoints.At(2).FromHomogeneous();
    EXPECT_GT(std::hypot(far.x - 2, far.y), 6.0) << "the new point should lie far off";
    EXPECT_TRUE(Mapping().ScrollX() != scrollX || Mapping().ScrollY() != scrollY);
    // The rectangle taken before the command still serves, since scrolling moves the world under
    // the canvas and not the canvas itself.
    EXPECT_TRUE(visible.contains(PixelAt(far))) << far.x << " " << far.y;
    EXPECT_DOUBLE_EQ(Mapping().Zoom(), 4.0);
}

TEST_F(ZoomFixture, ViewMenuKeysAndStatusFields) {
    // The line spans 45 cm by 17 cm, wider than the sheet's 29 cm, so fitting the sheet and
    // fitting the drawing need different zooms.
    Start({HairLine({-20, 3}, {25, -14}, false)});
    auto* position = frame->statusBar()->findChild<QLabel*>(QStringLiteral("positionField"));
    auto* zoom = frame->statusBar()->findChild<QLabel*>(QStringLiteral("zoomField"));
    ASSERT_TRUE(position && zoom);
    EXPECT_EQ(zoom->text(), "100 %");

    // Shortcuts reach the menu only in an active window, so the keys have to wait for activation.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    struct Key {
        Qt::Key key;
        double zoom;
        const char* shown;
    };
    // Each key starts from the zoom the one before left: 1, 1.25, 1.5, 1.25 and back to 1. The
    // equals key zooms in like plus, which spares the user Shift on many keyboards.
    for (const Key k : {Key{Qt::Key_Plus, 1.25, "125 %"}, Key{Qt::Key_Equal, 1.5, "150 %"},
                        Key{Qt::Key_Minus, 1.25, "125 %"}, Key{Qt::Key_0, 1.0, "100 %"}}) {
        QTest::keyClick(frame, k.key, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(Mapping().Zoom(), k.zoom) << k.shown;
        EXPECT_EQ(zoom->text(), k.shown);
    }

    const QRect visible = Canvas().rect();
    frame->OnCommand(cmd::kFitSheet);
    for (Vector2 corner : {Vector2{-14.5, 9.9}, Vector2{14.5, -9.9}})
        EXPECT_TRUE(visible.contains(PixelAt(corner))) << corner.x;
    frame->OnCommand(cmd::kFitDrawing);
    for (Vector2 end : {Vector2{-20, 3}, Vector2{25, -14}})
        EXPECT_TRUE(visible.contains(PixelAt(end))) << end.x;
    // As large as the 45 cm by 17 cm go into the canvas with a desk margin.
    const DotsPerMm trueSize = Canvas().Resolution();
    const double margin = 2 * ViewMapping::kDeskMargin;
    // The tighter direction decides. At 4 pixels per mm, a canvas of 1200 by 900 without margins
    // would allow 1200 / 1800 = 0.67 across and 900 / 680 = 1.32 down, so the width wins. The
    // narrow tolerance shows that the fitted zoom isn't rounded to a step.
    EXPECT_NEAR(Mapping().Zoom(),
                std::min((visible.width() - margin) / (450 * trueSize.x),
                         (visible.height() - margin) / (170 * trueSize.y)),
                1e-9);
    EXPECT_EQ(zoom->text(), QString::number(std::lround(Mapping().Zoom() * 100)) + " %");

    frame->OnCommand(cmd::kActualSize);
    const QPoint p = PixelAt({1.234, -2.5});
    MoveTo(p);
    const Vector2 w = Mapping().WidgetToWorld(p.x(), p.y());
    // The field shows the place of the whole pixel, not the 1.234 asked for, so the expected text
    // is made from that pixel's own world position.
    EXPECT_EQ(position->text(),
              QStringLiteral("x %1  y %2 cm").arg(w.x, 0, 'f', 2).arg(w.y, 0, 'f', 2));
    EXPECT_NEAR(w.x, 1.234, 0.03);
}

TEST_F(ZoomFixture, CalibrationIsUsedAtOneHundredPercentAndResetForgetsIt) {
    Start({HairLine({-5, 0}, {5, 0}, false)});
    const double reported = PhysicalDevicePixelsPerMm(*Canvas().screen());
    const double ratio = Canvas().devicePixelRatioF();
    auto lineLength = [&] {
        const auto [first, last] = DarkRun(Shown(), {0, 0});
        return last - first;
    };
    EXPECT_NEAR(lineLength(), 100 * reported, 1.0);

    struct Step {
        const char* button;
        double deviceLength;  // of the 100 mm ruler
        double perMm;         // in use afterwards
    };
    // Ten percent off the reported scale, rounded so that the 100 mm ruler is a whole number of
    // device pixels: 3.78 gives 415.8, then 416, then 4.16 per mm.
    const double calibrated = std::round(100 * reported * 1.1) / 100;
    // The order matters: resetting proves something only after a calibration has been accepted. A
    // length of 0 leaves the strip alone.
    for (const Step s :
         {Step{"okButton", 100 * calibrated, calibrated}, Step{"resetButton", 0, reported}}) {
        ModalDriver driver;
        driver.Expect<CCalibrationDlg>([&](CCalibrationDlg& d) {
            if (s.deviceLength > 0)
                d.findChild<CalibrationStrip*>(QStringLiteral("calibrationStrip"))
                    ->SetLengthDevicePixels(s.deviceLength);
            ModalDriver::Click(d.findChild<QPushButton*>(QString::fromLatin1(s.button)));
        });
        frame->OnCommand(cmd::kCalibrateScreen);
        EXPECT_TRUE(driver.Done());
        // The mapping counts widget pixels while the calibration is in device pixels, hence the
        // factor.
        EXPECT_NEAR(Mapping().PixelsPerMmX() * ratio, s.perMm, 1e-9) << s.button;
        EXPECT_NEAR(lineLength(), 100 * s.perMm, 1.0) << s.button;
    }
}

TEST_F(ZoomFixture, PaperIsTheSameAtAnyZoomAndCalibration) {
    Start({test::StraightBezier({-5, 0}, {5, 2}, true)});
    // Both jobs go through the application's one printer with the same page settings and differ
    // only in the file name, so the strokes can be compared one by one.
    auto print = [&](const QString& name) {
        QPrinter& printer = app.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(name));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Landscape);
        frame->OnCommand(cmd::kPrintDirect);
        return test::PdfStrokes(dir.filePath(name));
    };
    const std::vector<test::PdfStroke> plain = print("plain.pdf");
    ASSERT_GT(plain.size(), 2u);  // the line, its polygon and the markers
    // Calibration, zoom and scroll position all change between the two jobs, so a dependence of
    // the paper on one of them would show in the second.
    StoreCalibration(*Canvas().screen(), 6.0);
    Canvas().UpdateScreen();
    frame->Area().ZoomTo(4.0);
    frame->Area().ScrollBy(-300, 200);
    const std::vector<test::PdfStroke> zoomed = print("zoomed.pdf");
    ASSERT_EQ(zoomed.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(zoomed[i].points.size(), plain[i].points.size()) << i;
        // The points are in PDF units of 1/72 inch, so 0.01 is under 0.004 mm on paper. The sizes
        // are asserted first because the loops index both lists together.
        for (std::size_t k = 0; k < plain[i].points.size(); ++k)
            EXPECT_LT(QLineF(zoomed[i].points[k], plain[i].points[k]).length(), 0.01) << i;
        EXPECT_DOUBLE_EQ(zoomed[i].width, plain[i].width) << i;
    }
}

}  // namespace
}  // namespace lom
