// The editor as a user drives it: clicks in the drawing area, keys, dialogs, closing, and
// a drawing named on the command line.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "app/canvas/lomviewwidget.h"
#include "app/dialogs/settingscurvedlg.h"
#include "app/dialogs/weightchangedlg.h"
#include "app/lomapp.h"
#include "app/lommainfrm.h"
#include "drawingfixture.h"
#include "modaldriver.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

using test::Answer;
using test::ModalDriver;
using test::SeenMessage;

// Starts the whole application within the test process and drives it through its real widgets. The
// helpers translate between centimetres of the drawing and widget pixels, so the tests can be
// written in drawing coordinates and still send mouse events.
struct EditorFixture : ::testing::Test {
    void SetUp() override { Start(CommandLine{}); }

    void Start(const CommandLine& commandLine) {
        ASSERT_TRUE(app.InitInstance(commandLine));
        frame = app.MainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        // Room for the whole 29 cm by 19.8 cm frame of the drawing.
        frame->resize(1400, 1100);
        QTest::qWait(10);
        // Checks that the corners of the sheet, 14.5 cm to either side and 9.9 cm up and down, lie
        // inside the canvas; a click beyond it would miss. Widget pixels count downwards, so y =
        // -9.9 is the lower edge.
        ASSERT_GE(Canvas().width(), PixelAt(14.5, 0).x());
        ASSERT_GE(Canvas().height(), PixelAt(0, -9.9).y());
        ASSERT_LE(0, PixelAt(-14.5, 9.9).x());
        ASSERT_LE(0, PixelAt(-14.5, 9.9).y());
    }

    CLomViewWidget& Canvas() { return frame->Canvas(); }
    // The screen once the picture of the drawing as it is now has been rendered.
    QImage Shown() {
        EXPECT_TRUE(Canvas().WaitForPicture());
        return Canvas().Snapshot();
    }
    CLomView& View() { return frame->View(); }

    // The widget pixel of world (x, y) centimetres, and the world point a pixel stands for.
    QPoint PixelAt(double x, double y) {
        const Vector2 p = Canvas().Mapping().WorldToWidget({x, y});
        return QPoint(qRound(p.x), qRound(p.y));
    }
    Vector2 WorldAt(QPoint pixel) { return Canvas().Mapping().WidgetToWorld(pixel.x(), pixel.y()); }
    // Half a pixel in centimetres, and the hundredth of a millimetre the view rounds to.
    double Tolerance() { return 0.05 / Canvas().Resolution().x + 0.001; }

    // A key with Ctrl, as the user presses it in the editor's active window.
    void PressCtrl(Qt::Key key, Qt::KeyboardModifiers more = {}) {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, key, Qt::ControlModifier | more);
    }

    void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(&Canvas(), button, {}, p);
    }

    // Enters a Bezier curve by left clicks at the given world points and a right click.
    std::vector<QPoint> EnterBezier(std::initializer_list<Vector2> points) {
        frame->Action(cmd::kNewBezier)->trigger();
        std::vector<QPoint> pixels;
        for (Vector2 w : points) {
            pixels.push_back(PixelAt(w.x, w.y));
            Click(pixels.back());
        }
        // The right click ends the input and adds no point itself: four left clicks give a curve
        // with lastIndex 3.
        Click(PixelAt(0, 0), Qt::RightButton);
        return pixels;
    }

    // Black, or with smooth lines the dark grey of a black line's edge.
    static bool IsBlack(const QImage& image, QPoint p) {
        // The image is in device pixels while the points are in widget pixels. At a ratio of 1.5,
        // point (100, 40) is read at (150, 60).
        const qreal ratio = image.devicePixelRatio();
        const QColor c = image.pixelColor(QPoint(qRound(p.x() * ratio), qRound(p.y() * ratio)));
        return c.red() < 110 && c.green() < 110 && c.blue() < 110;
    }

    // Thin lines are one pixel wide: the pixel or one of its neighbours is black.
    static bool BlackNear(const QImage& image, QPoint p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (IsBlack(image, p + QPoint(dx, dy))) return true;
        return false;
    }

    QTemporaryDir dir;
    CLomApp app;
    LOmCMainFrame* frame = nullptr;
};

TEST_F(EditorFixture, ClickedBezierHasItsControlPointsWhereTheClicksWere) {
    const std::vector<QPoint> pixels = EnterBezier({{-6, -3}, {-2, 4}, {3, -4}, {7, 2.5}});
    ASSERT_EQ(View().Curves().size(), 1u);
    const Curve& curve = View().Curves()[0];
    EXPECT_EQ(curve.kind, Bezier);
    ASSERT_EQ(curve.lastIndex, 3);
    for (int i = 0; i <= 3; ++i) {
        // Compares with the world position of the clicked pixel and not with the numbers passed
        // in, which PixelAt has already shifted by rounding to a whole pixel.
        const Vector2 expected = WorldAt(pixels[static_cast<std::size_t>(i)]);
        const Vector2 got = curve.controlPoints.At(i).FromHomogeneous();
        EXPECT_NEAR(got.x, expected.x, Tolerance()) << i;
        EXPECT_NEAR(got.y, expected.y, Tolerance()) << i;
        EXPECT_DOUBLE_EQ(curve.controlPoints.At(i).x, 1.0) << "weight of point " << i;
    }
    // On screen: the curve starts at the first click and the polygon edges join the clicks.
    const QImage picture = Shown();
    // The polygon edges run straight between the clicks, so their midpoints must be dark. The
    // point at (0, -6) lies away from the curve and shows that the check can also fail.
    EXPECT_TRUE(BlackNear(picture, (pixels[0] + pixels[1]) / 2));
    EXPECT_TRUE(BlackNear(picture, (pixels[2] + pixels[3]) / 2));
    EXPECT_FALSE(BlackNear(picture, PixelAt(0, -6)));
    EXPECT_TRUE(View().IsModified());
}

TEST_F(EditorFixture, AcceleratorsWithoutAHandlerChangeNothing) {
    frame->Action(cmd::kNewBezier)->trigger();
    const QPoint first = PixelAt(-4, 0), second = PixelAt(0, 3), third = PixelAt(4, 0);
    // Two points of a curve whose input is not finished, so Curves() is still empty; the keys must
    // leave this half-done state alone.
    Click(first);
    Click(second);
    const QImage before = Shown();

    // No dialog or box may come up while the keys are pressed.
    bool modalSeen = false;
    // A modal dialog would block the key press that opened it, so the timer closes whatever comes
    // up and records it. The 20 ms wait after the keys gives the 5 ms timer time to fire.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            modalSeen = true;
            w->close();
        }
    });
    watch.start(5);
    // (The clipboard keys have handlers of their own, tested with the clipboard.)
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Backspace, Qt::AltModifier},
        {Qt::Key_F6, Qt::NoModifier},
        {Qt::Key_F6, Qt::ShiftModifier},
    };
    for (const auto& [key, modifiers] : keys) QTest::keyClick(frame, key, modifiers);
    QTest::qWait(20);
    watch.stop();
    EXPECT_FALSE(modalSeen);
    EXPECT_EQ(Shown(), before);
    EXPECT_TRUE(View().Curves().empty());

    // The input carries on where it was: the third point joins the first two.
    Click(third);
    Click(third, Qt::RightButton);
    ASSERT_EQ(View().Curves().size(), 1u);
    EXPECT_EQ(View().Curves()[0].lastIndex, 2);
}

TEST_F(EditorFixture, CancelledDialogsChangeNothing) {
    EnterBezier({{-5, -2}, {0, 4}, {5, -2}});
    ASSERT_EQ(View().Curves().size(), 1u);
    // A copy, because a reference would show the same curve before and after, and the comparison
    // below could not fail.
    const Curve before = View().Curves()[0];

    ModalDriver driver;
    driver.Expect<CSettingsCurveDlg>([](CSettingsCurveDlg& d) {
        d.findChild<QLineEdit*>("widthEdit")->setText("0.3");
        d.findChild<QLineEdit*>("orderEdit")->setText("2");
        ModalDriver::Click(d.findChild<QPushButton*>("cancelButton"));
    });
    frame->Action(cmd::kSettings)->trigger();
    // Halfway along a Bezier curve with three control points the factors are 1/4, 1/2 and 1/4, so
    // y is 0.25 * -2 + 0.5 * 4 + 0.25 * -2 = 1, which puts (0, 1) on the curve.
    Click(PixelAt(0, 1));  // on the curve, below its middle control point
    EXPECT_TRUE(driver.Done());

    ModalDriver weights;
    weights.Expect<CWeightChangeDlg>([](CWeightChangeDlg& d) {
        d.findChild<QLineEdit*>("valueEdit")->setText("5");
        ModalDriver::Click(d.findChild<QPushButton*>("cancelButton"));
    });
    frame->Action(cmd::kChangeWeight)->trigger();
    Click(PixelAt(5, -2));
    EXPECT_TRUE(weights.Done());

    ASSERT_EQ(View().Curves().size(), 1u);
    const Curve& after = View().Curves()[0];
    EXPECT_EQ(after.lineWidth, before.lineWidth);
    EXPECT_EQ(after.order, before.order);
    EXPECT_EQ(after.color, before.color);
    // The first component is the weight and the second is weight times x. Had the 5 been taken for
    // the last point, at x = 5, they would read 5 and 25 in place of 1 and 5.
    for (int i = 0; i <= before.lastIndex; ++i) {
        EXPECT_EQ(after.controlPoints.At(i).x, before.controlPoints.At(i).x) << i;
        EXPECT_EQ(after.controlPoints.At(i).y, before.controlPoints.At(i).y) << i;
    }
}

TEST_F(EditorFixture, SettingsAcceptedReachTheCurve) {
    EnterBezier({{-5, -2}, {0, 4}, {5, -2}});
    SettingsDialogValues shown;
    ModalDriver driver;
    driver.Expect<CSettingsCurveDlg>([&](CSettingsCurveDlg& d) {
        shown.lineWidth = d.findChild<QLineEdit*>("widthEdit")->text().toDouble();
        shown.order = d.findChild<QLineEdit*>("orderEdit")->text().toInt();
        d.findChild<QLineEdit*>("widthEdit")->setText("0.1");
        ModalDriver::Click(d.findChild<QPushButton*>("okButton"));
    });
    frame->Action(cmd::kSettings)->trigger();
    Click(PixelAt(0, 1));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(shown.lineWidth, 0.05);
    EXPECT_EQ(shown.order, 3);  // 4, limited to the number of control points
    EXPECT_EQ(View().Curves()[0].lineWidth, 0.1);
}

TEST_F(EditorFixture, ExitWithUnsavedChangesAsks) {
    EnterBezier({{-3, 0}, {3, 0}});
    ASSERT_TRUE(View().IsModified());

    SeenMessage question;
    ModalDriver cancel;
    cancel.Expect<QMessageBox>(Answer(QMessageBox::Cancel, &question));
    frame->Action(cmd::kAppExit)->trigger();
    EXPECT_TRUE(cancel.Done());
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_TRUE(frame->isVisible()) << "Cancel keeps the program open";
    EXPECT_EQ(View().Curves().size(), 1u);

    // Closing the window asks the same; Yes saves before the window goes.
    const QString path = dir.filePath("kept.lom");
    ModalDriver save;
    save.Expect<QMessageBox>(Answer(QMessageBox::Yes)).Expect<QFileDialog>([&](QFileDialog& d) {
        // "fileNameEdit" is the name of the line edit in Qt's own file dialog. A native dialog has
        // no such child, so the test depends on the Qt one being used.
        d.findChild<QLineEdit*>("fileNameEdit")->setText(path);
        QMetaObject::invokeMethod(&d, &QDialog::accept, Qt::QueuedConnection);
    });
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(save.Done());
    EXPECT_FALSE(frame->isVisible());
    // size() is 0 for a missing file as well, so this one check covers a file not written and an
    // empty one.
    EXPECT_TRUE(QFileInfo(path).size() > 0);
}

TEST_F(EditorFixture, ExitDiscardingOrWithoutChanges) {
    EnterBezier({{-3, 0}, {3, 0}});
    ModalDriver discard;
    discard.Expect<QMessageBox>(Answer(QMessageBox::No));
    frame->Action(cmd::kAppExit)->trigger();
    EXPECT_TRUE(discard.Done());
    EXPECT_FALSE(frame->isVisible());

    // An untouched drawing closes without a question.
    CLomApp second;
    // A second application next to the first, whose window is closed by now. No answer is prepared
    // for it, as no question is expected.
    ASSERT_TRUE(second.InitInstance(CommandLine{}));
    second.MainFrame()->Action(cmd::kAppExit)->trigger();
    EXPECT_FALSE(second.MainFrame()->isVisible());
}

TEST_F(EditorFixture, TheScreenIsAlwaysTheDrawing) {
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    frame->OnCommand(cmd::kGrid);
    EnterBezier({{-5, -2}, {0, 4}, {5, -2}});
    EnterBezier({{-6, 1}, {6, 1.5}});
    // Compares the screen as the step left it with a complete repaint. A difference means that the
    // step failed to redraw some area it changed, such as the old place of a dragged curve.
    auto same = [&](const char* step) {
        QTest::qWait(5);
        EXPECT_EQ(Shown(), Canvas().FullRepaint()) << step;
    };
    same("entered");
    ModalDriver duplicate;
    duplicate.Expect<QMessageBox>(Answer(QMessageBox::Ok));
    frame->Action(cmd::kDuplicateCurve)->trigger();
    Click(PixelAt(0, 1));
    EXPECT_TRUE(duplicate.Done());
    same("duplicated");
    ModalDriver remove;
    remove.Expect<QMessageBox>(Answer(QMessageBox::Ok));
    frame->Action(cmd::kDeleteCurve)->trigger();
    // The top of the arc is (0, 1), so that of the copy is at (0.5, 0.5). The two curves entered,
    // plus the copy, less the one deleted here leave two.
    Click(PixelAt(0.5, 0.5));  // the copy, half a centimetre right and down of the arc
    EXPECT_TRUE(remove.Done());
    ASSERT_EQ(View().Curves().size(), 2u);
    same("deleted");
    // The curve left after Duplicate and Delete is on screen.
    EXPECT_TRUE(BlackNear(Shown(), PixelAt(0, 1)));
    frame->Action(cmd::kDragCurve)->trigger();
    QTest::mousePress(&Canvas(), Qt::LeftButton, {}, PixelAt(0, 1));
    // The moves stay on the line from (0, 1) to (3, -2), where the button is released. Checking
    // after each one catches traces left behind during the drag, not just at its end.
    for (double x : {0.5, 1.3, 2.2, 3.0}) {
        QTest::mouseMove(&Canvas(), PixelAt(x, 1 - x));
        same("dragging");
    }
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, PixelAt(3, -2));
    same("dragged");
    ModalDriver settings;
    settings.Expect<CSettingsCurveDlg>([](CSettingsCurveDlg& d) {
        d.findChild<QLineEdit*>("widthEdit")->setText("0.2");
        ModalDriver::Click(d.findChild<QPushButton*>("okButton"));
    });
    frame->Action(cmd::kSettings)->trigger();
    // 0.3 mm above the left end (-6, 1) of the second curve entered, so the settings dialog opens
    // for that one.
    Click(PixelAt(-6, 1.03));
    EXPECT_TRUE(settings.Done());
    same("settings");
    PressCtrl(Qt::Key_Z);
    same("undone");
    EXPECT_EQ(View().Curves()[1].lineWidth, 0.05);
}

TEST_F(EditorFixture, TitleNamesTheFileAndMarksUnsavedWork) {
    // Reads the title from the window itself. QWidget::windowTitle() may still contain the
    // placeholder for the modified mark, which Qt replaces when it sets the window's title.
    auto title = [&] { return frame->windowHandle()->title(); };
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    EXPECT_EQ(title(), "Untitled - lom");
    EnterBezier({{-3, 0}, {3, 0}});
    EXPECT_EQ(title(), "Untitled* - lom");
    EXPECT_EQ(frame->Action(cmd::kEditUndo)->text(), "&Undo New Bezier curve\tCtrl+Z");
    const QString path = dir.filePath("named.lom");
    ModalDriver save;
    save.Expect<QFileDialog>([&](QFileDialog& d) {
        d.findChild<QLineEdit*>("fileNameEdit")->setText(path);
        QMetaObject::invokeMethod(&d, &QDialog::accept, Qt::QueuedConnection);
    });
    frame->Action(cmd::kSaveAs)->trigger();
    EXPECT_TRUE(save.Done());
    EXPECT_EQ(title(), "named.lom - lom");
    EXPECT_EQ(frame->windowFilePath(), path);
    EnterBezier({{-3, 2}, {3, 2}});
    EXPECT_EQ(title(), "named.lom* - lom");
    PressCtrl(Qt::Key_Z);
    // Undoing back to the state that was saved removes the star again, so the mark depends on the
    // difference from the saved state and not on whether something was done since.
    EXPECT_EQ(title(), "named.lom - lom");
    EXPECT_EQ(frame->Action(cmd::kEditRedo)->text(), "&Redo New Bezier curve\tCtrl+Shift+Z");
    PressCtrl(Qt::Key_Y);
    EXPECT_EQ(View().Curves().size(), 2u);

    // Open names the window after the file opened.
    const QString other =
        test::WriteDrawing(dir, "other.lom", {test::StraightBezier({0, 0}, {1, 1}, true)});
    ModalDriver open;
    open.Expect<QMessageBox>(Answer(QMessageBox::No)).Expect<QFileDialog>([&](QFileDialog& d) {
        d.findChild<QLineEdit*>("fileNameEdit")->setText(other);
        QMetaObject::invokeMethod(&d, &QDialog::accept, Qt::QueuedConnection);
    });
    frame->Action(cmd::kFileOpen)->trigger();
    EXPECT_TRUE(open.Done());
    EXPECT_EQ(title(), "other.lom - lom");
    EXPECT_FALSE(frame->Action(cmd::kEditUndo)->isEnabled());
}

TEST_F(EditorFixture, StatusBarAndCheckMarksShowTheRunningMode) {
    frame->Action(cmd::kNewBezier)->trigger();
    EXPECT_TRUE(frame->Action(cmd::kNewBezier)->isChecked());
    EXPECT_TRUE(frame->ReadyLabel().text().endsWith("(right click or Enter finishes, Esc cancels)"))
        << frame->ReadyLabel().text().toStdString();
    EXPECT_EQ(Canvas().cursor().shape(), Qt::CrossCursor);
    Click(PixelAt(0, 0));
    // Escape drops the point already clicked along with the mode: the count of one at the end is
    // the curve entered afterwards.
    QTest::keyClick(&Canvas(), Qt::Key_Escape);
    EXPECT_FALSE(frame->Action(cmd::kNewBezier)->isChecked());
    EXPECT_EQ(frame->ReadyLabel().text(), "Ready");

    EnterBezier({{-3, 0}, {3, 0}});
    frame->Action(cmd::kDeleteCurve)->trigger();
    EXPECT_TRUE(frame->Action(cmd::kDeleteCurve)->isChecked());
    // 1 mm off the line, within the 3 mm in which a curve is found, so the cursor turns into a
    // hand. The later click at (0, 3) is 30 mm away and misses: the message says so and no curve
    // is deleted.
    QTest::mouseMove(&Canvas(), PixelAt(0, 0.1));
    EXPECT_EQ(Canvas().cursor().shape(), Qt::PointingHandCursor);
    Click(PixelAt(0, 3));
    EXPECT_EQ(frame->ReadyLabel().text(), "No curve within 3 mm of the click.  (Esc cancels)");
    EXPECT_EQ(View().Curves().size(), 1u);
}

struct CommandLineFixture : EditorFixture {
    // Empty on purpose: these tests first write the file or set the answer for a message box and
    // then call Start themselves.
    void SetUp() override {}
};

TEST_F(CommandLineFixture, DrawingNamedOnTheCommandLineIsShown) {
    CommandLine commandLine;
    commandLine.file =
        test::WriteDrawing(dir, "line.lom", {test::StraightBezier({-5, 1}, {5, 1}, true)});
    // WriteDrawing returns an empty path when writing failed; stopping here keeps that from
    // looking like a fault of the editor.
    ASSERT_FALSE(commandLine.file.isEmpty());
    Start(commandLine);
    ASSERT_EQ(View().Curves().size(), 1u);
    EXPECT_EQ(QString::fromStdString(View().FileName()), commandLine.file);
    EXPECT_FALSE(View().IsModified());
    const QImage picture = Shown();
    // Opened at Fit Sheet in the test's window, the line is thinner than a pixel.
    for (double x : {-4.0, 0.0, 4.0}) EXPECT_TRUE(BlackNear(picture, PixelAt(x, 1))) << x;
    EXPECT_FALSE(IsBlack(picture, PixelAt(0, 2)));
    EXPECT_EQ(frame->windowHandle()->title(), "line.lom - lom");
    EXPECT_EQ(app.RecentFiles().Files().value(0), commandLine.file);
}

TEST_F(CommandLineFixture, UnreadableDrawingIsReportedAndTheEditorStartsEmpty) {
    CommandLine commandLine;
    commandLine.file = dir.filePath("missing.lom");
    SeenMessage seen;
    ModalDriver driver;
    // The answer is set up before Start, because the message box comes up during the start and
    // blocks until it is closed.
    driver.Expect<QMessageBox>(Answer(QMessageBox::Ok, &seen));
    Start(commandLine);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(seen.text, "File cannot be opened");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(View().Curves().empty());
    EXPECT_TRUE(app.RecentFiles().Files().isEmpty());
}

}  // namespace
}  // namespace lom
