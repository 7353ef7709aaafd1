// The picture rendered off the GUI thread: events keep coming while it renders, stale
// results never show, a render can be cancelled, closing during one is clean, and long
// work in general can be cancelled from its dialog or by closing the window.
#include <gtest/gtest.h>

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <random>

#include "app/canvas/lomviewwidget.h"
#include "app/picture/longwork.h"
#include "app/picture/picturerenderer.h"
#include "app/qthost.h"
#include "drawingfixture.h"
#include "output/drawingpicture.h"
#include "output/viewport.h"
#include "view/lomview.h"

namespace lom {
namespace {

// Many wide smoothed curves: seconds of painting on one thread, well over the wait for a
// quick render on several.
std::vector<Curve> HeavyDrawing(double lineWidth = 0.3) {
    // The fixed seed gives the same curves on each call, whatever the line width, so a test can
    // cut the list down or ask for it twice and still know what it draws.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(-12.0, 12.0), y(-8.0, 8.0);
    std::vector<Curve> out;
    for (int i = 0; i < 6000; ++i) {
        PointList3 pts(5, RgbColor(Black), 0.05);
        for (int j = 0; j < 5; ++j) pts.At(j) = {1.0, x(rng), y(rng)};
        // 37 shares no factor with 256, so 256 curves in a row have 256 different blues: curve 1
        // gets 37, curve 7 gets 259 % 256 = 3. Overlaps painted in the wrong order therefore
        // change pixels.
        out.emplace_back(pts, CurveSettings{CurveKind::Bezier, 1000, Parametrization::Uniform, 4,
                                            CurveShape::BeginToEnd, true,
                                            RgbColor(0, 0, (i * 37) % 256), lineWidth});
    }
    return out;
}

// The order of the members matters: host refers to window and canvas, and view to host, so each is
// built after what it needs and destroyed before it. The canvas is held by pointer so that a test
// can destroy it early, in the middle of a render.
struct PictureFixture : ::testing::Test {
    void SetUp() override {
        // Sharp lines: the screen is compared with one painter's render pixel for pixel.
        canvas->SetAntialiasing(false);
        canvas->SetView(&view);
        canvas->resize(1200, 800);
        canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
        heavy = test::WriteDrawing(dir, "heavy.lom", HeavyDrawing());
        line = test::WriteDrawing(dir, "line.lom", {test::StraightBezier({-5, 0}, {5, 0}, false)});
        ASSERT_FALSE(heavy.isEmpty());
        ASSERT_FALSE(line.isEmpty());
    }
    void TearDown() override {
        // The view is declared last and so destroyed first; detaching it here keeps the canvas
        // from holding a pointer to a dead view. The canvas is null when the test has already
        // destroyed it.
        if (canvas) canvas->SetView(nullptr);
    }
    bool Open(const QString& path) { return view.OpenDrawingPath(path.toStdString()); }

    QTemporaryDir dir;
    QString heavy;
    QString line;
    QWidget window;
    std::unique_ptr<CLomViewWidget> canvas = std::make_unique<CLomViewWidget>();
    QtHost host{window, *canvas};
    CLomView view{host};
};

TEST_F(PictureFixture, EventsAreHandledWhileThePictureRenders) {
    ASSERT_TRUE(Open(heavy));
    ASSERT_TRUE(canvas->PictureBusy());
    bool handled = false;
    bool busyThen = false;
    // The timer can only fire once control is back in the event loop, so it shows both that the
    // loop runs and, through busyThen, that the render was still under way at that moment.
    QTimer::singleShot(0, canvas.get(), [&] {
        handled = true;
        busyThen = canvas->PictureBusy();
    });
    QTest::qWait(20);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(busyThen);
    // A resize meanwhile neither waits nor shows anything but the old picture.
    canvas->resize(1000, 700);
    QTest::qWait(5);
    EXPECT_TRUE(canvas->PictureBusy());
    ASSERT_TRUE(canvas->WaitForPicture());
    EXPECT_EQ(canvas->Snapshot(), canvas->FullRepaint());
}

TEST_F(PictureFixture, ADrawingReplacedDuringTheRenderNeverShowsTheOldOne) {
    ASSERT_TRUE(Open(line));
    ASSERT_TRUE(canvas->WaitForPicture());
    const QImage lineOnly = canvas->Snapshot();
    ASSERT_TRUE(Open(heavy));
    ASSERT_TRUE(canvas->PictureBusy());
    // Opened while the heavy drawing is still rendering, which makes that render's result stale
    // before it arrives.
    ASSERT_TRUE(Open(line));
    // Every picture shown from now on is the line's.
    int shown = 0;
    // Looks every 20 ms, for about 2 seconds at most, so that a stale picture shown only for a
    // moment is caught too; the checks after the loop cover the final state.
    for (int i = 0; i < 100 && canvas->PictureBusy(); ++i) {
        QTest::qWait(20);
        EXPECT_EQ(canvas->Snapshot(), lineOnly) << i;
        ++shown;
    }
    ASSERT_TRUE(canvas->WaitForPicture());
    EXPECT_EQ(canvas->Snapshot(), lineOnly);
    EXPECT_EQ(canvas->Snapshot(), canvas->FullRepaint());
}

// Sampling a large drawing lets timers and posted work in: a resize that arrives meanwhile
// waits for the picture under way instead of sampling and recording the drawing again.
TEST_F(PictureFixture, ALargeDrawingIsRecordedOnceWhateverArrivesWhileItIsSampled) {
    // Showing the canvas in SetUp may already have recorded something, so only the difference
    // counts.
    const int before = canvas->PictureRecordings();
    // Queued before the drawing is opened, so that the resize is already waiting when the sampling
    // first lets events in. The size check below proves that it did take effect, although no
    // second recording was made.
    QTimer::singleShot(0, canvas.get(), [&] { canvas->resize(1100, 750); });
    ASSERT_TRUE(Open(heavy));
    ASSERT_TRUE(canvas->WaitForPicture());
    EXPECT_EQ(canvas->PictureRecordings() - before, 1);
    EXPECT_EQ(canvas->Snapshot().size(), QSize(1100, 750));
    EXPECT_EQ(canvas->Snapshot(), canvas->FullRepaint());
}

TEST_F(PictureFixture, AfterAZoomOrScrollTheOldPictureMovesUntilTheNewOneIsShown) {
    const QString upright =
        test::WriteDrawing(dir, "upright.lom", {test::StraightBezier({3, -4}, {3, 4}, false)});
    ASSERT_TRUE(Open(upright));
    ViewMapping& mapping = canvas->Mapping();
    // Gives the lowest grey level in the 5 by 5 pixels around a point, 255 being white. The margin
    // of two pixels absorbs the rounding when a finished picture is moved or scaled.
    const auto darkest = [&](const QImage& image, Vector2 device) {
        int d = 255;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                d = std::min(d, qGray(image.pixel(int(std::floor(device.x)) + dx,
                                                  int(std::floor(device.y)) + dy)));
        return d;
    };
    struct Step {
        const char* name;
        double zoom;  // 0: scroll instead
        int dx, dy;
    };
    for (const Step& step :
         {Step{"zoom in", 2.0, 0, 0}, Step{"scroll", 0.0, 40, -30}, Step{"zoom out", 0.5, 0, 0}}) {
        // Each step starts from a finished picture, since that is the one that has to move with
        // the mapping.
        ASSERT_TRUE(canvas->WaitForPicture()) << step.name;
        std::vector<Vector2> before;
        for (double y : {-3.0, 0.0, 3.0}) before.push_back(mapping.WorldToDevice({3, y}));
        if (step.zoom > 0)
            mapping.SetZoom(step.zoom);
        else
            mapping.ScrollBy(step.dx, step.dy);
        canvas->MappingChanged();
        // No new picture yet: the old one shows the line where the mapping now has it.
        const QImage moved = canvas->Snapshot();
        for (int i = 0; i < 3; ++i) {
            const Vector2 now = mapping.WorldToDevice({3, -3.0 + 3.0 * i});
            // Guards the two checks below: with more than 10 pixels between the old and the new
            // place, their 5 by 5 windows can't overlap and see the same line pixels.
            ASSERT_GT(std::hypot(now.x - before[i].x, now.y - before[i].y), 10) << step.name;
            EXPECT_LT(darkest(moved, now), 160) << step.name << " " << i;
            EXPECT_GT(darkest(moved, before[i]), 160) << step.name << " " << i;
        }
        ASSERT_TRUE(canvas->WaitForPicture()) << step.name;
        EXPECT_EQ(canvas->Snapshot(), canvas->FullRepaint()) << step.name;
    }
}

TEST(PictureRenderer, OnlyTheNewestRequestGivesAResult) {
    auto big = std::make_shared<PictureRecording>(DotsPerMm{4, 4});
    PrepareSurface(*big);
    big->SelectPen(RgbColor(Black), 300);
    std::vector<LogicalPoint> zigzag;
    // Sweeps x from -10000 to 9900 again and again while y steps through seven levels: point 0 is
    // (-10000, 0), point 201 is (-9900, 4500). The large count and the wide pen keep the first
    // request busy.
    for (int i = 0; i < 200000; ++i) zigzag.push_back({(i % 200) * 100 - 10000, (i % 7) * 900});
    big->Polyline(zigzag);
    // Nothing is drawn on this one, so a white centre pixel below tells its image from that of the
    // zigzag.
    auto small = std::make_shared<PictureRecording>(DotsPerMm{4, 4});
    PrepareSurface(*small);

    PictureRenderer renderer;
    const std::uint64_t first = renderer.Start({big, QSize(1000, 700), 1.0, true, std::nullopt});
    const std::uint64_t second = renderer.Start({small, QSize(1000, 700), 1.0, true, std::nullopt});
    std::optional<PictureResult> result = renderer.TakeResult(30000);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->ticket, second);
    EXPECT_NE(result->ticket, first);
    EXPECT_EQ(result->image.pixel(500, 350), qRgb(255, 255, 255));
    // The replaced request must not deliver a late result after the newest one has been taken.
    EXPECT_FALSE(renderer.TakeResult(300));
    EXPECT_FALSE(renderer.Busy());
}

// Smoothed lines too: a curve that crosses a band twice blends once where it overlaps itself,
// and the thinnest lines (the control polygons) come out as one painter draws them.
TEST(PictureRenderer, BandsPaintWhatOnePainterPaints) {
    for (double lineWidth : {0.3, 0.05}) {
        std::vector<Curve> curves = HeavyDrawing(lineWidth);
        curves.resize(300);
        DisplayList list;
        AddDrawing(list, curves);
        auto recording = std::make_shared<PictureRecording>(DotsPerMm{3.78, 3.78});
        PrepareSurface(*recording);
        Viewport().RenderDisplayList(*recording, list);
        for (bool smooth : {false, true}) {
            for (qreal ratio : {1.0, 2.0}) {
                const PictureRequest request{recording, QSize(1100, 760), ratio, smooth,
                                             std::nullopt};
                QImage images[2];
                // Image 0, painted with a count of 1, is the reference for image 1, painted with
                // 7, which doesn't divide the 760 rows evenly.
                for (int i : {0, 1}) {
                    images[i] = QImage(request.pixels, QImage::Format_RGB32);
                    images[i].setDevicePixelRatio(ratio);
                    // A new QImage has undefined pixels; without the fill the comparison could
                    // fail on places that nothing painted.
                    images[i].fill(Qt::white);
                    ASSERT_TRUE(
                        RenderBands(request, images[i], i == 0 ? 1 : 7, [] { return false; }));
                }
                EXPECT_EQ(images[0], images[1])
                    << lineWidth << " cm, ratio " << ratio << (smooth ? ", smoothed" : ", sharp");
            }
        }
    }
}

TEST(PictureRecording, ARestartedRecordingPlaysAsANewOne) {
    // Recorded into the memory of a bigger recording at another zoom: the same picture as
    // a recording of its own.
    std::vector<Curve> before = HeavyDrawing(0.3);
    before.resize(200);
    std::vector<Curve> after = HeavyDrawing(0.05);
    // Keeps the last 100 of the 6000 curves, fewer than the 200 recorded before, so that anything
    // left over from the first recording shows up in the point count or in the image.
    after.erase(after.begin(), after.begin() + 5900);
    const auto record = [](PictureRecording& recording, const std::vector<Curve>& curves) {
        DisplayList list;
        AddDrawing(list, curves);
        PrepareSurface(recording);
        Viewport().RenderDisplayList(recording, list);
    };
    auto reused = std::make_shared<PictureRecording>(DotsPerMm{7.5, 7.5});
    record(*reused, before);
    reused->Restart(DotsPerMm{3.78, 3.78});
    record(*reused, after);
    auto fresh = std::make_shared<PictureRecording>(DotsPerMm{3.78, 3.78});
    record(*fresh, after);
    EXPECT_EQ(reused->PointCount(), fresh->PointCount());
    QImage images[2];
    for (int i : {0, 1}) {
        const PictureRequest request{i == 0 ? reused : fresh, QSize(900, 600), 1.0, true,
                                     std::nullopt};
        images[i] = QImage(request.pixels, QImage::Format_RGB32);
        images[i].fill(Qt::white);
        ASSERT_TRUE(RenderBands(request, images[i], 3, [] { return false; }));
    }
    EXPECT_EQ(images[0], images[1]);
    // Two blank images would be equal as well, so the result is also checked to contain some
    // drawing.
    QImage white(images[1].size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_NE(images[1], white);
}

TEST_F(PictureFixture, EscapeCancelsTheRenderAndKeepsTheOldPicture) {
    ASSERT_TRUE(Open(line));
    ASSERT_TRUE(canvas->WaitForPicture());
    const QImage before = canvas->Snapshot();
    ASSERT_TRUE(Open(heavy));
    ASSERT_TRUE(canvas->PictureBusy());
    QTest::keyClick(canvas.get(), Qt::Key_Escape);
    EXPECT_FALSE(canvas->PictureBusy());
    // Gives a result that was already on its way the time to arrive; it must not replace the old
    // picture.
    QTest::qWait(50);
    EXPECT_EQ(canvas->Snapshot(), before);
    EXPECT_FALSE(canvas->WaitForPicture(200));
    // The next change renders again.
    ASSERT_TRUE(Open(line));
    EXPECT_TRUE(canvas->WaitForPicture());
    EXPECT_EQ(canvas->Snapshot(), canvas->FullRepaint());
}

TEST_F(PictureFixture, ClosingDuringARenderReturnsAtOnce) {
    ASSERT_TRUE(Open(heavy));
    ASSERT_TRUE(canvas->PictureBusy());
    canvas->close();
    // Detached while both still exist, because TearDown skips this once the canvas is gone.
    canvas->SetView(nullptr);
    QElapsedTimer clock;
    clock.start();
    canvas.reset();  // stops and joins the worker
    // The heavy drawing takes seconds to paint, so a short time here means that the render was
    // abandoned and not finished.
    EXPECT_LT(clock.elapsed(), 2000);
}

// Work that runs until told to stop.
void Endless(WorkControl& control) {
    // Checks the flag about every 2 ms, so a cancel takes effect almost at once. Nothing else ends
    // the loop, and a RunLongWork that never set the flag would hang the test.
    while (!control.stop.load()) {
        control.done.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST(LongWork, QuickWorkShowsNoDialogAndLongWorkIsCancelledFromIt) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool dialogSeen = false;
    EXPECT_TRUE(RunLongWork(window, "quick", 1, [&](WorkControl& c) {
        c.done.store(1);
        dialogSeen = QApplication::activeModalWidget() != nullptr;
    }));
    EXPECT_FALSE(dialogSeen);

    // RunLongWork doesn't return while the work runs, so the dialog has to be found and clicked
    // from a timer that fires inside that call. With no modal window the cast gives null and the
    // timer tries again 50 ms later.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
            dialogSeen = true;
            if (auto* button = dialog->findChild<QPushButton*>())
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    poll.start(50);
    EXPECT_FALSE(RunLongWork(window, "endless", 100, Endless));
    EXPECT_TRUE(dialogSeen);
}

TEST(LongWork, ClosingTheWindowStopsTheWorkAndThenCloses) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Set up beforehand because the next call blocks; it fires while the work is running.
    QTimer::singleShot(100, &window, [&] { window.close(); });
    EXPECT_FALSE(RunLongWork(window, "endless", 0, Endless));
    EXPECT_TRUE(window.isVisible());  // not while the work ran
    // The close that was held back needs a turn of the event loop to go through.
    QTest::qWait(20);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace lom
