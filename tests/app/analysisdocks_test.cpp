// The curvature plot and construction docks and the comb in the main window: they follow
// the selection, the slider moves the construction drawn over the drawing, the plot's mouse
// marks the curve, and the comb and the docks' places are remembered.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <set>

#include "analysis/differential.h"
#include "app/canvas/lomviewwidget.h"
#include "app/dialogs/combsettingsdlg.h"
#include "app/docks/basisplotwidget.h"
#include "app/docks/curvatureplotwidget.h"
#include "app/docks/curvedatapanel.h"
#include "app/docks/parameterdock.h"
#include "app/lomapp.h"
#include "app/lomdoc.h"
#include "app/lommainfrm.h"
#include "modaldriver.h"
#include "output/analysispicture.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {
namespace {

using test::ModalDriver;

// Everything the analysis remembers; the tests leave none of it behind for the others.
void ForgetAnalysisSettings() {
    // remove() takes a key together with the settings below it, so a bare name such as
    // CurvaturePlot clears a whole group as well as a single value.
    QSettings settings;
    for (const char* key :
         {"CurvaturePlot", "Construction", "BasisFunctions", "Settings/CurvatureComb",
          "Settings/CombForAll", "Settings/CombTeeth", "Settings/CombScale",
          "Settings/ContinuityMarks", "Settings/CurvatureReadout"})
        settings.remove(QString::fromLatin1(key));
}

// Starts a whole application with its main window for each test and offers helpers to draw curves
// and to grab the drawing area. The settings are cleared on both sides of a test, since they
// outlast the window and would change how the next one starts.
struct AnalysisDocksFixture : ::testing::Test {
    void SetUp() override {
        // This has to come before InitInstance: a main window takes up the remembered comb and
        // docks when it is made, so clearing them later would be too late.
        ForgetAnalysisSettings();
        ASSERT_TRUE(app.InitInstance(CommandLine{}));
        frame = app.MainFrame();
        // The tests read widget sizes and grab pictures, which need a window that is really on the
        // screen. The wait gives up after its time limit and then fails the set-up, so the test
        // body does not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    // GoogleTest runs this even when SetUp or the test body failed, so a failing test leaves no
    // settings behind either.
    void TearDown() override { ForgetAnalysisSettings(); }
    // Two curves through typed points: a bent one and a straight one.
    void AddCurves() {
        // The tests count on this order: curve 0 is the bent interpolation with four points, curve
        // 1 the straight Bezier from (1, 5) to (7, 5) with three.
        AddCurve(cmd::kNewInterpolation, {{1, 1}, {3, 3}, {5, 1}, {7, 2}});
        AddCurve(cmd::kNewBezier, {{1, 5}, {4, 5}, {7, 5}});
        frame->View().Select(-1);  // the last one made comes selected
    }
    // Makes a curve the way a user does: the command starts it, typed points fill it and Enter
    // finishes it. A failed ASSERT leaves only this helper; the calling test runs on with the
    // failure recorded.
    void AddCurve(int command, const std::vector<Vector2>& points) {
        CLomView& view = frame->View();
        view.OnCommand(command);
        for (Vector2 p : points) ASSERT_TRUE(view.AddTypedPoint(p));
        ASSERT_TRUE(view.OnKey(ViewKey::Enter));
    }
    // Pending events are handled first, so that the picture shows the state after the last change.
    // The tests only ask whether two such pictures differ, not what is in them.
    QImage Screen() {
        QCoreApplication::processEvents();
        return frame->Canvas().grab().toImage();
    }

    CLomApp app;
    LOmCMainFrame* frame = nullptr;
};

TEST_F(AnalysisDocksFixture, DocksStartHiddenAndTheMenuShowsThem) {
    // isHidden() tells whether the widget itself is hidden, whatever its parents do; isVisible()
    // would also depend on the windows around it.
    EXPECT_TRUE(frame->PlotDock().isHidden());
    EXPECT_TRUE(frame->ConstructionDock().isHidden());
    for (int command : {cmd::kViewCurvaturePlot, cmd::kViewConstruction}) {
        QAction* action = frame->Action(command);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isChecked());
        action->trigger();
        EXPECT_TRUE(action->isChecked());
    }
    EXPECT_FALSE(frame->PlotDock().isHidden());
    EXPECT_FALSE(frame->ConstructionDock().isHidden());
}

TEST_F(AnalysisDocksFixture, ChoosingACurveFillsThePlotAndTheSliderMovesTheConstruction) {
    AddCurves();
    frame->OnCommand(cmd::kViewCurvaturePlot);
    frame->OnCommand(cmd::kViewConstruction);
    CLomView& view = frame->View();
    EXPECT_FALSE(frame->Plot().HasCurve());
    EXPECT_EQ(view.ConstructionAt(), std::nullopt);

    view.Select(0);
    ASSERT_TRUE(frame->Plot().HasCurve());
    const Curve& bent = view.Curves()[0];
    EXPECT_DOUBLE_EQ(frame->Plot().Plot().samples.front().t, bent.tStart);
    ASSERT_TRUE(view.ConstructionAt().has_value());

    const QImage before = Screen();
    QSlider* slider = frame->ConstructionDock().Slider();
    slider->setValue(slider->maximum() / 3);
    const std::optional<double> t = view.ConstructionAt();
    ASSERT_TRUE(t.has_value());
    // The slider has whole steps and maximum() / 3 is rounded down, so the parameter is only near
    // a third of the range; a hundredth of the range is allowed.
    EXPECT_NEAR(*t, bent.tStart + (bent.tEnd - bent.tStart) / 3, (bent.tEnd - bent.tStart) / 100);
    const QImage moved = Screen();
    EXPECT_NE(moved, before);
    slider->setValue(slider->maximum() * 2 / 3);
    EXPECT_NE(Screen(), moved);

    // The other curve: the plot follows; no selection: both empty.
    view.Select(1);
    EXPECT_DOUBLE_EQ(frame->Plot().Plot().samples.back().t, view.Curves()[1].tEnd);
    view.Select(-1);
    EXPECT_FALSE(frame->Plot().HasCurve());
    EXPECT_EQ(view.ConstructionAt(), std::nullopt);
    // Hiding the dock takes the construction off the drawing.
    view.Select(0);
    // The command is a toggle: given a second time, it hides the dock again, and the construction
    // goes although curve 0 is still selected.
    frame->OnCommand(cmd::kViewConstruction);
    EXPECT_EQ(view.ConstructionAt(), std::nullopt);
}

TEST_F(AnalysisDocksFixture, ThePlotsMouseMarksThePointOnTheCurve) {
    AddCurves();
    frame->OnCommand(cmd::kViewCurvaturePlot);
    CLomView& view = frame->View();
    view.Select(0);
    CurvaturePlotWidget& plot = frame->Plot();
    // The dock has just been shown, so its layout must settle before plot.width() is read for the
    // mouse position.
    QCoreApplication::processEvents();
    const QImage before = Screen();
    const int x = plot.width() / 2;
    // The event is built and sent by hand with no button down. sendEvent() returns only after the
    // widget has handled it, so the mark can be checked right away, and the real pointer plays no
    // part.
    QMouseEvent move(QEvent::MouseMove, QPointF(x, plot.height() / 2.0),
                     plot.mapToGlobal(QPointF(x, plot.height() / 2.0)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&plot, &move);
    const std::optional<double> marked = view.MarkedParameter();
    ASSERT_TRUE(marked.has_value());
    EXPECT_NEAR(*marked, plot.ParameterAtX(x), 1e-9);
    EXPECT_NE(Screen(), before);
    // Another curve drops the mark.
    view.Select(1);
    EXPECT_EQ(view.MarkedParameter(), std::nullopt);
}

TEST_F(AnalysisDocksFixture, CombIsCheckedDrawnAndRemembered) {
    // One curve, saved, so that closing the window asks nothing.
    AddCurve(cmd::kNewInterpolation, {{1, 1}, {3, 3}, {5, 1}});
    QAction* comb = frame->Action(cmd::kCurvatureComb);
    ASSERT_NE(comb, nullptr);
    EXPECT_FALSE(comb->isChecked());
    const QImage without = Screen();
    comb->trigger();
    EXPECT_TRUE(comb->isChecked());
    EXPECT_TRUE(frame->View().ShowComb());
    EXPECT_NE(Screen(), without);

    // A new window starts with the comb shown, the plot where it was left.
    frame->OnCommand(cmd::kViewCurvaturePlot);
    // Undo takes back the only curve, which leaves the view unmodified. Without it close() could
    // stop at a question that nobody here answers.
    frame->View().OnCommand(cmd::kEditUndo);
    ASSERT_FALSE(frame->View().IsModified());
    frame->close();
    const CLomDoc document;
    // A second main window on the same application stands for the next start. Only the settings
    // carry the comb and the docks over, as the document is a new one.
    LOmCMainFrame again(app, document);
    EXPECT_TRUE(again.View().ShowComb());
    EXPECT_TRUE(again.Action(cmd::kCurvatureComb)->isChecked());
    EXPECT_FALSE(again.PlotDock().isHidden());
    // The construction dock was never opened, so it stays hidden: each dock's state is kept by
    // itself.
    EXPECT_TRUE(again.ConstructionDock().isHidden());
}

// A mouse move over the drawing area at world point w.
void MoveOverCanvas(CLomViewWidget& canvas, Vector2 w) {
    // The position goes through the canvas's current mapping, so callers can give world
    // coordinates whatever the zoom or window size.
    const Vector2 at = canvas.Mapping().WorldToWidget(w);
    QMouseEvent move(QEvent::MouseMove, QPointF(at.x, at.y),
                     canvas.mapToGlobal(QPointF(at.x, at.y)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &move);
}

TEST_F(AnalysisDocksFixture, BasisDockFollowsTheSelectionAndTheParameter) {
    AddCurves();
    CLomView& view = frame->View();
    EXPECT_TRUE(frame->BasisDock().isHidden());
    view.Select(1);
    EXPECT_TRUE(frame->Basis().Plot().values.empty());  // hidden: nothing computed
    EXPECT_FALSE(view.ShowBasis());
    frame->Action(cmd::kViewBasisFunctions)->trigger();
    EXPECT_TRUE(frame->Action(cmd::kViewBasisFunctions)->isChecked());
    EXPECT_TRUE(view.ShowBasis());
    // There is one basis function for each control point: three for the Bezier curve here and four
    // for the interpolation below.
    EXPECT_EQ(frame->Basis().Plot().values.size(), 3u);  // the Bezier curve's three points
    view.Select(0);
    EXPECT_EQ(frame->Basis().Plot().values.size(), 4u);
    // With the construction dock still hidden there is no parameter, so the plot has no line to
    // draw.
    EXPECT_EQ(frame->Basis().Parameter(), std::nullopt);

    // The construction's slider and Play move the plot's line.
    frame->OnCommand(cmd::kViewConstruction);
    QSlider* slider = frame->ConstructionDock().Slider();
    slider->setValue(slider->maximum() / 4);
    ASSERT_TRUE(view.ConstructionAt().has_value());
    EXPECT_EQ(frame->Basis().Parameter(), view.ConstructionAt());
    frame->ConstructionDock().Step();
    EXPECT_EQ(frame->Basis().Parameter(), view.ConstructionAt());
    // An edit of the curve is followed.
    Curve changed = view.Curves()[0];
    changed.controlPoints.At(1) = Vector2{3, 5}.ToHomogeneous();
    ASSERT_EQ(view.ReplaceCurveData(0, changed), "");
    // Exact equality of doubles holds because both sides come from the same curve and the same
    // number of samples.
    EXPECT_EQ(frame->Basis().Plot().values, BasisPlotOf(changed, kBasisPlotSamples).values);
    view.Select(-1);
    EXPECT_TRUE(frame->Basis().Plot().values.empty());
    frame->OnCommand(cmd::kViewBasisFunctions);
    EXPECT_FALSE(view.ShowBasis());
}

TEST_F(AnalysisDocksFixture, HoverMarksThePointAndTheFunctionBothWays) {
    AddCurves();
    CLomView& view = frame->View();
    frame->OnCommand(cmd::kViewBasisFunctions);
    view.Select(0);
    QCoreApplication::processEvents();
    // The drawing's mouse over control point 2 makes its function bold.
    MoveOverCanvas(frame->Canvas(), {5, 1});
    EXPECT_EQ(view.HighlightedPoint(), 2);
    EXPECT_EQ(frame->Basis().Highlighted(), 2);
    MoveOverCanvas(frame->Canvas(), {4, 4.5});
    EXPECT_EQ(frame->Basis().Highlighted(), -1);

    // The plot's mouse over function 0 (near 1 at the start) marks P0 on the drawing.
    BasisPlotWidget& plot = frame->Basis();
    const QImage before = Screen();
    const PlotMapping m = plot.Mapping();
    const double t = 0.02 * view.Curves()[0].tEnd;
    // The height is taken from function 0 itself, so the mouse is on its graph. Near the start of
    // the range the other functions are close to 0 and cannot be mistaken for it.
    const QPointF at(m.X(t), m.Y(plot.ValueAt(0, t)));
    QMouseEvent move(QEvent::MouseMove, at, plot.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&plot, &move);
    EXPECT_EQ(plot.Highlighted(), 0);
    EXPECT_EQ(view.HighlightedPoint(), 0);
    EXPECT_NE(Screen(), before);
    // Leaving the plot must clear the mark on the drawing, since no further move arrives there to
    // do it.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&plot, &leave);
    EXPECT_EQ(view.HighlightedPoint(), -1);
}

TEST_F(AnalysisDocksFixture, SplitButtonAndLegendOnTheScreen) {
    AddCurves();
    CLomView& view = frame->View();
    frame->OnCommand(cmd::kViewConstruction);
    view.Select(1);
    QPushButton* split = frame->ConstructionDock().SplitButton();
    EXPECT_TRUE(split->isHidden());
    frame->OnCommand(cmd::kSplitBezier);
    ASSERT_TRUE(view.InSplitMode());
    EXPECT_FALSE(split->isHidden());
    // The mouse over the curve moves the slider with the split's t.
    MoveOverCanvas(frame->Canvas(), view.Curves()[1].PointAt(0.3));
    EXPECT_NEAR(frame->ConstructionDock().Parameter(), view.SplitParameter(), 1e-9);
    EXPECT_NEAR(view.SplitParameter(), 0.3, 0.01);
    split->click();
    EXPECT_FALSE(view.InSplitMode());
    EXPECT_TRUE(split->isHidden());
    // The split puts two curves in the place of one, so the two curves become three.
    ASSERT_EQ(view.Curves().size(), 3u);

    // The comparison's legend: the three colours in the drawing area's corner.
    view.Select(0);
    // Collects the distinct colours of the 60 by 80 pixels at the top left. The alpha byte is
    // masked off here and in has(), so that only red, green and blue are compared.
    const auto corner = [&] {
        const QImage image = Screen();
        std::set<QRgb> colours;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 60; ++x) colours.insert(image.pixel(x, y) & 0xffffff);
        return colours;
    };
    const auto has = [](const std::set<QRgb>& colours, Parametrization p) {
        const RgbColor c = ParametrizationColor(p);
        return colours.count(qRgb(c.red, c.green, c.blue) & 0xffffff) > 0;
    };
    // Checked before the comparison is switched on, so that the colour found later must come from
    // the legend and not from something already in that corner.
    EXPECT_FALSE(has(corner(), Parametrization::Chordal));
    frame->OnCommand(cmd::kCompareParametrizations);
    ASSERT_TRUE(view.ComparisonShown());
    const std::set<QRgb> shown = corner();
    for (Parametrization p :
         {Parametrization::Uniform, Parametrization::Chordal, Parametrization::Centripetal})
        EXPECT_TRUE(has(shown, p)) << static_cast<int>(p);
}

// Fills the comb settings dialog and presses OK.
void FillCombDialog(CombSettingsDlg& dialog, bool everyCurve, int teeth, const QString& scale) {
    dialog.findChild<QRadioButton*>(everyCurve ? "combEveryCurve" : "combSelectedCurve")
        ->setChecked(true);
    dialog.findChild<QSpinBox*>("combTeeth")->setValue(teeth);
    // An empty scale stands for a fitted comb. For a fixed one its button is checked before the
    // text is set, because the scale's field is disabled while the comb is fitted.
    if (scale.isEmpty()) {
        dialog.findChild<QRadioButton*>("combFitted")->setChecked(true);
    } else {
        dialog.findChild<QRadioButton*>("combFixed")->setChecked(true);
        dialog.findChild<QLineEdit*>("combScale")->setText(scale);
    }
    ModalDriver::Click(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
}

TEST_F(AnalysisDocksFixture, CombSettingsDialogRefusesABadScaleAndTheChoiceIsRemembered) {
    AddCurves();
    CLomView& view = frame->View();
    // The dialogs are modal, so trigger() does not return until they are closed. What to do in
    // each must therefore be queued beforehand, in the order they appear: the dialog, the refusal,
    // then the dialog again.
    ModalDriver driver;
    QString refusal;
    driver
        .Expect<CombSettingsDlg>([](CombSettingsDlg& d) {
            // What the view has: the selected curve's, 100 teeth, fitted.
            EXPECT_TRUE(d.findChild<QRadioButton*>("combSelectedCurve")->isChecked());
            EXPECT_EQ(d.findChild<QSpinBox*>("combTeeth")->value(), kDefaultCombTeeth);
            EXPECT_TRUE(d.findChild<QRadioButton*>("combFitted")->isChecked());
            EXPECT_FALSE(d.findChild<QLineEdit*>("combScale")->isEnabled());
            FillCombDialog(d, true, 30, QStringLiteral("-1"));
        })
        .Expect<QMessageBox>([&](QMessageBox& box) {
            refusal = box.text();
            ModalDriver::Click(box, QMessageBox::Ok);
        })
        .Expect<CombSettingsDlg>(
            [](CombSettingsDlg& d) { FillCombDialog(d, true, 30, QStringLiteral("0.75")); });
    frame->Action(cmd::kCombSettings)->trigger();
    // Done() is checked first: the expectations inside the handlers count only if every queued
    // dialog really came up.
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(refusal, "The scale must be a number above 0, up to 1000000.");
    EXPECT_TRUE(view.CombForAll());
    EXPECT_EQ(view.GetCombSettings().teeth, 30);
    EXPECT_EQ(view.GetCombSettings().scale, 0.75);
    EXPECT_EQ(frame->DataPanel().CombText(),
              "Comb hidden: every curve, 30 teeth, 0.75 cm per 1/cm");

    // The marks, the readout and the plot's axis too.
    frame->Action(cmd::kContinuityMarks)->trigger();
    frame->Action(cmd::kCurvatureReadout)->trigger();
    // Index 1 is the arc length axis; the text of the same entry is checked in the second window
    // below.
    frame->PlotPane().AxisChoice().setCurrentIndex(1);
    EXPECT_EQ(frame->Plot().Axis(), PlotAxis::ArcLength);
    frame->Action(cmd::kCurvatureComb)->trigger();
    EXPECT_EQ(frame->DataPanel().CombText(), "Comb shown: every curve, 30 teeth, 0.75 cm per 1/cm");

    const CLomDoc document;
    // The first window is still open here, so the choices must have been stored when they were
    // made and not on closing.
    LOmCMainFrame again(app, document);
    CLomView& next = again.View();
    EXPECT_TRUE(next.CombForAll());
    EXPECT_EQ(next.GetCombSettings().teeth, 30);
    EXPECT_EQ(next.GetCombSettings().scale, 0.75);
    EXPECT_TRUE(next.ShowContinuity());
    EXPECT_TRUE(again.Action(cmd::kContinuityMarks)->isChecked());
    EXPECT_TRUE(next.ShowReadout());
    EXPECT_TRUE(again.Action(cmd::kCurvatureReadout)->isChecked());
    EXPECT_EQ(again.Plot().Axis(), PlotAxis::ArcLength);
    EXPECT_EQ(again.PlotPane().AxisChoice().currentText(), "Arc length");

    // Back to a fitted comb of the selected curve.
    ModalDriver fit;
    fit.Expect<CombSettingsDlg>([](CombSettingsDlg& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("combScale")->text(), "0.75");
        FillCombDialog(d, false, 12, QString());
    });
    again.Action(cmd::kCombSettings)->trigger();
    ASSERT_TRUE(fit.Done());
    EXPECT_FALSE(next.CombForAll());
    EXPECT_EQ(next.GetCombSettings().scale, std::nullopt);
    // The fitted comb reads back as 0, which the dialog refuses as a fixed scale, so the two
    // cannot be confused.
    EXPECT_EQ(QSettings().value("Settings/CombScale").toDouble(), 0.0);
    EXPECT_EQ(QSettings().value("Settings/CombTeeth").toInt(), 12);
}

TEST_F(AnalysisDocksFixture, DataPanelShowsTheArcLengthOfTheSelectedCurve) {
    AddCurves();
    CLomView& view = frame->View();
    CurveDataPanel& panel = frame->DataPanel();
    auto* label = panel.findChild<QLabel*>("arcLength");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isHidden());
    view.Select(1);  // straight, 6 cm
    EXPECT_EQ(label->text(), "Arc length: 6.0000 cm");
    EXPECT_FALSE(label->isHidden());
    view.Select(0);
    ASSERT_TRUE(panel.ArcLength().has_value());
    EXPECT_NEAR(*panel.ArcLength(),
                ArcLength(view.Curves()[0], view.Curves()[0].tStart, view.Curves()[0].tEnd), 1e-12);
    // The end points (1, 1) and (7, 2) are already sqrt(37), about 6.08, apart, so a curve between
    // them must be longer than 6.
    EXPECT_GT(*panel.ArcLength(), 6.0);
    // An edit of the curve shows its new length.
    view.Select(1);
    Curve longer = view.Curves()[1];
    // The last point moves along the line y = 5 to x = 10. The curve stays straight and does not
    // turn back, so its length is 10 - 1 = 9.
    longer.controlPoints.At(2) = Vector2{10, 5}.ToHomogeneous();
    ASSERT_EQ(view.ReplaceCurveData(1, longer), "");
    EXPECT_EQ(label->text(), "Arc length: 9.0000 cm");
    view.Select(-1);
    EXPECT_TRUE(label->isHidden());
}

TEST_F(AnalysisDocksFixture, HoldingRShowsTheReadoutInTheStatusBar) {
    AddCurve(cmd::kNewBezier, {{-2, 0}, {0, 0}, {2, 0}});
    CLomViewWidget& canvas = frame->Canvas();
    canvas.setFocus();
    QLabel& field = frame->ReadoutField();
    const Vector2 at = canvas.Mapping().WorldToWidget({1, 0.1});
    QTest::mouseMove(&canvas, QPoint(static_cast<int>(at.x), static_cast<int>(at.y)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(field.isHidden());

    QTest::keyPress(&canvas, Qt::Key_R);
    EXPECT_FALSE(field.isHidden());
    // On this curve x = -2 + 4t, so x = 1 is at t = 0.75. The mouse position is cut to whole
    // pixels, which can shift the last digits, so only the beginning is compared.
    EXPECT_TRUE(field.text().startsWith("t = 0.7")) << field.text().toStdString();
    EXPECT_TRUE(field.text().endsWith("straight here")) << field.text().toStdString();
    // A repeat of the held key and its release are no release.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_R, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&canvas, &repeat);
    EXPECT_FALSE(field.isHidden());
    QTest::keyRelease(&canvas, Qt::Key_R);
    EXPECT_TRUE(field.isHidden());
    EXPECT_EQ(frame->View().ReadoutText(), "");

    // Ctrl+R is no readout; the toggle shows it until it is switched off.
    QTest::keyPress(&canvas, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(field.isHidden());
    QTest::keyRelease(&canvas, Qt::Key_R, Qt::ControlModifier);
    frame->Action(cmd::kCurvatureReadout)->trigger();
    // One pixel further down than before, so that the move is to a new position.
    QTest::mouseMove(&canvas, QPoint(static_cast<int>(at.x), static_cast<int>(at.y) + 1));
    EXPECT_FALSE(field.isHidden());
    frame->Action(cmd::kCurvatureReadout)->trigger();
    EXPECT_TRUE(field.isHidden());
}

}  // namespace
}  // namespace lom
