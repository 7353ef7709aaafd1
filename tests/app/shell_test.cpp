// The shell around the view: the host's notifications as signals, the window and its docks
// as they were left, the zoom of a fresh drawing and the remembered zoom, the status bar's
// fields, Curve Settings' groups, and a number typed in the split mode.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/canvas/canvasarea.h"
#include "app/canvas/lomviewwidget.h"
#include "app/dialogs/parameterinputdlg.h"
#include "app/dialogs/settingscurvedlg.h"
#include "app/docks/curvedatapanel.h"
#include "app/docks/parameterdock.h"
#include "app/lomapp.h"
#include "app/lomdoc.h"
#include "app/lommainfrm.h"
#include "app/promptlabel.h"
#include "app/qthost.h"
#include "drawingfixture.h"
#include "modaldriver.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {
namespace {

using test::ModalDriver;

// The view, canvas and host are wired by hand here, without a main frame. The canvas needs the
// view for its picture and input, and the signal source needs it to compare states, so each is
// given its pointer before anything is counted.
TEST(HostSignals, EveryChangeOfTheViewIsSignalled) {
    QWidget window;
    CLomViewWidget canvas;
    QtHost host(window, canvas);
    CLomView view(host);
    canvas.SetView(&view);
    host.Signals().Watch(&view);
    QSignalSpy drawing(&host.Signals(), &HostSignals::drawingChanged);
    QSignalSpy selection(&host.Signals(), &HostSignals::selectionChanged);
    QSignalSpy mode(&host.Signals(), &HostSignals::modeChanged);

    // The view's own notice and the host's comparison may both speak: a repeat is harmless,
    // silence is not.
    view.OnCommand(cmd::kNewBezier);
    // At least one signal is asked for, not exactly one, so the count is saved in modes. The mouse
    // move is then measured against that number, whatever it was.
    EXPECT_GE(mode.count(), 1);
    EXPECT_EQ(drawing.count(), 0);
    const int modes = mode.count();
    view.OnMouseMove(10, 10);
    EXPECT_EQ(mode.count(), modes);
    // Three typed points and Enter complete a Bezier curve. The drawing count was still 0 after
    // the command alone, so a count of 1 or more here comes from entering the curve.
    for (Vector2 p : {Vector2{0, 0}, Vector2{2, 1}, Vector2{4, 0}}) view.AddTypedPoint(p);
    view.OnKey(ViewKey::Enter);
    EXPECT_GE(drawing.count(), 1);
    view.Select(0);
    EXPECT_GE(selection.count(), 1);
    const int selections = selection.count();
    // Nothing changed: nothing said.
    view.Select(0);
    EXPECT_EQ(selection.count(), selections);

    // The view's own notifications go straight through, with what they carry.
    drawing.clear();
    Host::DrawingChange all;
    all.all = true;
    // The call goes through the Host interface. The count was cleared just before, so exactly one
    // signal must come out of this one call, and the check on the count also keeps front() off an
    // empty list.
    static_cast<Host&>(host).DrawingChanged(all);
    ASSERT_EQ(drawing.count(), 1);
    // The spy stores each emission as a list of QVariants: the first front() is the emission, the
    // second its first argument. The flag set above must survive that trip.
    EXPECT_TRUE(drawing.front().front().value<Host::DrawingChange>().all);
    // The view is the last of the four objects declared, so it is destroyed first. Both pointers
    // to it are cleared while it still exists, so neither the host's signals nor the canvas is
    // left pointing at a dead view.
    host.Signals().Watch(nullptr);
    canvas.SetView(nullptr);
}

// Starts the program with an empty command line and waits until its window is exposed. Tests that
// need a next start close this window and build another frame on the same app and document. Those
// frames are locals of the test, so they are gone before the members here are destroyed.
struct ShellFixture : ::testing::Test {
    void SetUp() override {
        // The listener in qtenvironment.cpp removes only the Window group before a test. These
        // four groups lie outside it and a new frame reads dock places from them, so they must be
        // cleared before InitInstance, and again afterwards for the next test.
        ForgetOldPlaces();
        ASSERT_TRUE(app.InitInstance(CommandLine{}));
        frame = app.MainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    void TearDown() override { ForgetOldPlaces(); }
    static void ForgetOldPlaces() {
        QSettings settings;
        for (const char* group : {"CurveData", "CurvaturePlot", "Construction", "BasisFunctions"})
            settings.remove(QString::fromLatin1(group));
    }
    // A second window, as the next start of the program makes it.
    std::unique_ptr<LOmCMainFrame> Restart() {
        // Closing is the step that leaves the state for the next window, so it must come before
        // the second frame is built. The checks are EXPECTs because an ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(frame->close());
        auto again = std::make_unique<LOmCMainFrame>(app, document);
        again->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(again.get()));
        return again;
    }

    QTemporaryDir dir;
    CLomApp app;
    const CLomDoc document;
    // Points to the window that app hands out; the fixture does not delete it. Null until
    // InitInstance has succeeded.
    LOmCMainFrame* frame = nullptr;
};

TEST_F(ShellFixture, DocksAndWindowComeBackAsTheyWereLeft) {
    frame->resize(1000, 700);
    // The docks get different states so that a mix-up would show: the plot docked left, the
    // construction floating, the data panel hidden, and the basis dock left untouched for
    // comparison.
    frame->PlotDock().show();
    frame->addDockWidget(Qt::LeftDockWidgetArea, &frame->PlotDock());
    frame->ConstructionDock().show();
    frame->ConstructionDock().setFloating(true);
    frame->DataPanel().hide();
    // Delivers the pending layout and resize events, so that the state left at the close is the
    // one set above.
    QCoreApplication::processEvents();

    const std::unique_ptr<LOmCMainFrame> again = Restart();
    EXPECT_TRUE(again->RestoredGeometry());
    EXPECT_EQ(again->size(), QSize(1000, 700));
    EXPECT_FALSE(again->PlotDock().isHidden());
    EXPECT_EQ(again->dockWidgetArea(&again->PlotDock()), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(again->ConstructionDock().isHidden());
    EXPECT_TRUE(again->ConstructionDock().isFloating());
    EXPECT_TRUE(again->DataPanel().isHidden());
    EXPECT_TRUE(again->BasisDock().isHidden());
    // The menu's items are the docks' own toggles, checked exactly while a dock is shown.
    QAction* panelItem = again->Action(cmd::kViewCurveData);
    // The pointers are compared, not just the texts: with one shared action, the dock and its menu
    // item cannot disagree about being shown.
    ASSERT_EQ(panelItem, again->DataPanel().toggleViewAction());
    EXPECT_EQ(panelItem->text(), "C&urve Data");
    EXPECT_FALSE(panelItem->isChecked());
    again->OnCommand(cmd::kViewCurveData);
    EXPECT_FALSE(again->DataPanel().isHidden());
    EXPECT_TRUE(panelItem->isChecked());
    EXPECT_EQ(again->Action(cmd::kViewCurvaturePlot), again->PlotDock().toggleViewAction());
}

TEST_F(ShellFixture, TheOldDockPlacesAreTakenOnceAndDropped) {
    // The close comes first because it stores the window's state. Removing Window before it would
    // let the close write the group back, and the new frame would find newer places beside the old
    // keys.
    frame->close();
    QSettings settings;
    settings.remove(QStringLiteral("Window"));
    settings.setValue(QStringLiteral("CurveData/Area"), int(Qt::LeftDockWidgetArea));
    settings.setValue(QStringLiteral("CurvaturePlot/Area"), int(Qt::RightDockWidgetArea));
    settings.setValue(QStringLiteral("CurvaturePlot/Visible"), true);
    settings.setValue(QStringLiteral("CurvaturePlot/Axis"), 1);
    // An area no dock can have is ignored.
    settings.setValue(QStringLiteral("BasisFunctions/Area"), 77);
    settings.sync();

    {
        LOmCMainFrame adopted(app, document);
        EXPECT_EQ(adopted.dockWidgetArea(&adopted.DataPanel()), Qt::LeftDockWidgetArea);
        EXPECT_EQ(adopted.dockWidgetArea(&adopted.PlotDock()), Qt::RightDockWidgetArea);
        // This frame is never shown, so isVisible() would be false for every dock. isHidden()
        // still tells whether the dock itself was hidden.
        EXPECT_FALSE(adopted.PlotDock().isHidden());
        // Qt's dock areas are the single bits 1, 2, 4 and 8. The stored 77 is 64 + 8 + 4 + 1,
        // which is none of them, so the dock is expected at the bottom. Its key must still be
        // dropped like the valid ones.
        EXPECT_EQ(adopted.dockWidgetArea(&adopted.BasisDock()), Qt::BottomDockWidgetArea);
        // Read once: the keys are gone, the plot's own choice stays.
        const QSettings after;
        for (const char* key : {"CurveData/Area", "CurvaturePlot/Area", "CurvaturePlot/Visible",
                                "BasisFunctions/Area"})
            EXPECT_FALSE(after.contains(QString::fromLatin1(key))) << key;
        // Axis shares the CurvaturePlot group with the two dropped keys, so the old places have to
        // be removed key by key. Removing the whole group would lose this value.
        EXPECT_EQ(after.value(QStringLiteral("CurvaturePlot/Axis")).toInt(), 1);
    }
}

TEST_F(ShellFixture, TheLastZoomCommandIsTheZoomOfTheNextStart) {
    frame->resize(1000, 700);
    QCoreApplication::processEvents();
    const struct {
        int command;
        ZoomMode mode;
    } cases[] = {{cmd::kZoomIn, ZoomMode::Zoom},
                 {cmd::kFitSheet, ZoomMode::FitSheet},
                 {cmd::kActualSize, ZoomMode::ActualSize}};
    std::unique_ptr<LOmCMainFrame> window;
    // Points first to the fixture's window, then to the one made in the previous round. Each round
    // therefore continues from the window the last one restored.
    LOmCMainFrame* current = frame;
    for (const auto& c : cases) {
        // A zoom no start would pick by itself.
        current->OnCommand(cmd::kZoomIn);
        current->OnCommand(cmd::kZoomIn);
        current->OnCommand(c.command);
        EXPECT_EQ(current->Area().LastZoom(), c.mode) << c.command;
        // Read before the close, as the number the next window must reach. For the fitted sheet it
        // depends on the canvas size, so that case also relies on the window's size being
        // restored.
        const double zoom = current->Canvas().Mapping().Zoom();
        EXPECT_TRUE(current->close());
        // The new frame is built before the assignment destroys the old one, and current still
        // points to the old one until the next line moves it.
        window = std::make_unique<LOmCMainFrame>(app, document);
        current = window.get();
        current->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(current));
        // These frames are made directly and not through InitInstance, so the start zoom is asked
        // for here, once the window is exposed and its canvas has a size to fit into.
        current->ShowStartZoom();
        EXPECT_DOUBLE_EQ(current->Canvas().Mapping().Zoom(), zoom) << c.command;
        EXPECT_EQ(current->Area().LastZoom(), c.mode) << c.command;
    }
}

TEST_F(ShellFixture, OpenShowsTheSheetAt100PercentWhereItFitsElseTheWholeSheet) {
    const QString path =
        test::WriteDrawing(dir, "line.lom", {test::StraightBezier({-5, 0}, {5, 0}, false)});
    ASSERT_FALSE(path.isEmpty());
    const struct {
        QSize window;
        bool fits;
    } cases[] = {{QSize(1900, 1300), true}, {QSize(700, 500), false}};
    for (const auto& c : cases) {
        frame->resize(c.window);
        QCoreApplication::processEvents();
        // Somewhere else first: zoomed in and scrolled away.
        for (int i = 0; i < 4; ++i) frame->OnCommand(cmd::kZoomIn);
        frame->Area().ScrollBy(300, 200);
        ASSERT_TRUE(frame->View().OpenDrawingPath(path.toStdString()));
        const ViewMapping& mapping = frame->Canvas().Mapping();
        const QString said = frame->statusBar()->currentMessage();
        if (c.fits) {
            EXPECT_DOUBLE_EQ(mapping.Zoom(), 1.0);
            EXPECT_EQ(said, "Shown at 100 %");
        } else {
            EXPECT_LT(mapping.Zoom(), 1.0);
            // The percentage depends on the size of the canvas and the screen's resolution, so
            // only the fixed words around it are compared.
            EXPECT_TRUE(said.startsWith("Shown at ")) << said.toStdString();
            EXPECT_TRUE(said.endsWith("%, the whole sheet")) << said.toStdString();
        }
        // The whole sheet is in sight either way.
        const Vector2 corner = mapping.WorldToWidget({-14.5, 9.9});
        // The sheet is 29 cm by 19.8 cm about the origin, hence 14.5 and 9.9. World y points up
        // and widget y down, so the first corner is the top left of the picture and this one the
        // bottom right.
        const Vector2 other = mapping.WorldToWidget({14.5, -9.9});
        EXPECT_GE(corner.x, 0);
        EXPECT_GE(corner.y, 0);
        EXPECT_LE(other.x, mapping.ViewportWidth());
        EXPECT_LE(other.y, mapping.ViewportHeight());
        // What the user chose last is still what the next start takes.
        EXPECT_EQ(frame->Area().LastZoom(), ZoomMode::Zoom);
        // Without this, the message of the first case could still stand in the bar and be read as
        // that of the second.
        frame->statusBar()->clearMessage();
    }
}

TEST_F(ShellFixture, IndicatorsShowTheirTextGreyedWhileOff) {
    for (const char* name : {"capIndicator", "numIndicator", "scrollIndicator"}) {
        auto* label = frame->statusBar()->findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), label->property("indicatorText").toString()) << name;
        EXPECT_FALSE(label->isEnabled()) << name;
    }
    // The watcher counts a key where the window gets it.
    QTest::keyClick(frame->windowHandle(), Qt::Key_CapsLock);
    EXPECT_TRUE(frame->statusBar()->findChild<QLabel*>("capIndicator")->isEnabled());
    EXPECT_FALSE(frame->statusBar()->findChild<QLabel*>("numIndicator")->isEnabled());
}

TEST_F(ShellFixture, TheStatusBarsFieldsStayPutWhateverThePromptSays) {
    frame->resize(1000, 700);
    QCoreApplication::processEvents();
    auto* position = frame->statusBar()->findChild<QLabel*>("positionField");
    ASSERT_NE(position, nullptr);
    // Both rectangles are taken while the short prompt is shown; they are what the long prompt
    // must not move.
    const QRect ready = frame->ReadyLabel().geometry();
    const QRect field = position->geometry();
    // A prompt longer than the bar, and the mouse over the drawing.
    frame->OnCommand(cmd::kNewBSpline);
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100),
                     frame->Canvas().mapToGlobal(QPointF(100, 100)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&frame->Canvas(), &move);
    QCoreApplication::processEvents();
    // Proves that the mouse move reached the status bar. With an empty field, the unchanged
    // geometry below would say nothing.
    ASSERT_FALSE(position->text().isEmpty());
    // Makes sure that the full prompt really is wider than its label. If it fitted, the checks on
    // the cut text would not be testing a cut.
    EXPECT_GT(frame->ReadyLabel().fontMetrics().horizontalAdvance(frame->ReadyLabel().text()),
              frame->ReadyLabel().width());
    EXPECT_EQ(frame->ReadyLabel().geometry(), ready);
    EXPECT_EQ(position->geometry(), field);
    EXPECT_LE(frame->ReadyLabel().geometry().right(), field.left());
    // A prompt cut short says so before the coordinates begin, and is whole in its tooltip.
    auto& prompt = static_cast<PromptLabel&>(frame->ReadyLabel());
    EXPECT_TRUE(prompt.ShownText().endsWith(QChar(0x2026))) << prompt.ShownText().toStdString();
    EXPECT_LE(prompt.fontMetrics().horizontalAdvance(prompt.ShownText()),
              prompt.contentsRect().width());
    EXPECT_EQ(prompt.toolTip(), prompt.text());
    frame->View().OnKey(ViewKey::Escape);
    EXPECT_EQ(prompt.ShownText(), "Ready");
}

TEST_F(ShellFixture, SplitAtParameterKeepsTheFirstTypedCharacter) {
    CLomView& view = frame->View();
    view.OnCommand(cmd::kNewBezier);
    for (Vector2 p : {Vector2{0, 0}, Vector2{2, 4}, Vector2{4, 0}}) view.AddTypedPoint(p);
    view.OnKey(ViewKey::Enter);
    view.Select(0);
    // A copy, not a reference: the split replaces this curve in the view's list, and the whole one
    // is needed afterwards to work out the expected point.
    const Curve whole = view.Curves()[0];
    frame->OnCommand(cmd::kSplitBezier);
    ASSERT_TRUE(view.InSplitMode());

    ModalDriver driver;
    QString started;
    // The expectation must be in place before the key is pressed, because the modal dialog runs
    // inside that key press and control comes back only when it has closed.
    driver.Expect<CParameterInputDlg>([&](CParameterInputDlg& d) {
        auto* edit = d.findChild<QLineEdit*>("valueEdit");
        started = edit->text();
        // Typing goes on after the first character, nothing selected over it.
        QTest::keyClicks(edit, "5");
        ModalDriver::Click(d.findChild<QPushButton*>("okButton"));
    });
    QTest::keyClick(&frame->Canvas(), '.');
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(started, ".");
    ASSERT_EQ(view.Curves().size(), 2u);
    // The first piece must end where the whole curve stood at the typed parameter. For the points
    // (0, 0), (2, 4) and (4, 0) with equal weights that is (2, 2).
    const Vector2 middle = whole.PointAt(0.5);
    const Curve& first = view.Curves()[0];
    const Vector2 end = first.PointAt(first.tEnd);
    EXPECT_NEAR(end.x, middle.x, 1e-9);
    EXPECT_NEAR(end.y, middle.y, 1e-9);
}

TEST(CurveSettingsDialog, ShowsItsColourAndOnlyTheGroupsOfTheKind) {
    SettingsDialogValues values;
    values.kind = CurveKind::Bezier;
    values.color = RgbColor{200, 30, 40};
    CSettingsCurveDlg dialog(values, nullptr);
    auto* color = dialog.findChild<QPushButton*>("colorButton");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->text(), "Color");
    const QImage swatch = color->icon().pixmap(color->iconSize()).toImage();
    ASSERT_FALSE(swatch.isNull());
    // The centre pixel is read so that a border around the swatch cannot affect the result.
    EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2), QColor(200, 30, 40));
    auto* unit = dialog.findChild<QLabel*>("widthUnit");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text(), "cm");

    auto* kinds = dialog.findChild<QListWidget*>("kindList");
    // isEnabled() is also false when a parent is disabled, so a field inside a greyed group counts
    // as off. The lookup is not checked for null, so each name passed must exist in the dialog.
    const auto enabled = [&](const char* name) {
        return dialog.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled();
    };
    const struct {
        int row;
        // Rows 0 and 3 use a parametrization, row 2 the B-spline fields, and row 1 neither. Going
        // through them in order switches each group both on and off, and the width must stay
        // usable throughout.
        bool parametrization, bspline;
    } cases[] = {{0, true, false}, {1, false, false}, {2, false, true}, {3, true, false}};
    for (const auto& c : cases) {
        kinds->setCurrentRow(c.row, QItemSelectionModel::ClearAndSelect);
        EXPECT_EQ(enabled("interpolationGroup"), c.parametrization) << c.row;
        EXPECT_EQ(enabled("parametrizationList"), c.parametrization) << c.row;
        EXPECT_EQ(enabled("bsplineGroup"), c.bspline) << c.row;
        EXPECT_EQ(enabled("shapeList"), c.bspline) << c.row;
        EXPECT_EQ(enabled("orderEdit"), c.bspline) << c.row;
        EXPECT_TRUE(enabled("widthEdit")) << c.row;
    }
}

}  // namespace
}  // namespace lom
