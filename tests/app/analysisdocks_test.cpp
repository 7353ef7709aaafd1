// The curvature plot and construction docks and the comb in the main window: they follow
// the selection, the slider moves the construction drawn over the drawing, the plot's mouse
// marks the curve, and the comb and the docks' places are remembered.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QImage>
#include <QSettings>
#include <QSlider>
#include <QTest>

#include "app/curvatureplotwidget.h"
#include "app/lomapp.h"
#include "app/lomdoc.h"
#include "app/lommainfrm.h"
#include "app/lomviewwidget.h"
#include "app/parameterdock.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {
namespace {

struct AnalysisDocksFixture : ::testing::Test {
    void SetUp() override {
        QSettings settings;
        for (const char* key : {"CurvaturePlot", "Construction", "Settings/CurvatureComb"})
            settings.remove(QString::fromLatin1(key));
        ASSERT_TRUE(app.InitInstance(CommandLine{}));
        frame = app.MainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    // Two curves through typed points: a bent one and a straight one.
    void AddCurves() {
        AddCurve(cmd::kNewInterpolation, {{1, 1}, {3, 3}, {5, 1}, {7, 2}});
        AddCurve(cmd::kNewBezier, {{1, 5}, {4, 5}, {7, 5}});
    }
    void AddCurve(int command, const std::vector<Vector2>& points) {
        CLomView& view = frame->View();
        view.OnCommand(command);
        for (Vector2 p : points) ASSERT_TRUE(view.AddTypedPoint(p));
        ASSERT_TRUE(view.OnKey(ViewKey::Enter));
    }
    QImage Screen() {
        QCoreApplication::processEvents();
        return frame->Canvas().grab().toImage();
    }

    CLomApp app;
    LOmCMainFrame* frame = nullptr;
};

TEST_F(AnalysisDocksFixture, DocksStartHiddenAndTheMenuShowsThem) {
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
    frame->OnCommand(cmd::kViewConstruction);
    EXPECT_EQ(view.ConstructionAt(), std::nullopt);
}

TEST_F(AnalysisDocksFixture, ThePlotsMouseMarksThePointOnTheCurve) {
    AddCurves();
    frame->OnCommand(cmd::kViewCurvaturePlot);
    CLomView& view = frame->View();
    view.Select(0);
    CurvaturePlotWidget& plot = frame->Plot();
    QCoreApplication::processEvents();
    const QImage before = Screen();
    const int x = plot.width() / 2;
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
    frame->View().OnCommand(cmd::kEditUndo);
    ASSERT_FALSE(frame->View().IsModified());
    frame->close();
    const CLomDoc document;
    LOmCMainFrame again(app, document);
    EXPECT_TRUE(again.View().ShowComb());
    EXPECT_TRUE(again.Action(cmd::kCurvatureComb)->isChecked());
    EXPECT_FALSE(again.PlotDock().isHidden());
    EXPECT_TRUE(again.ConstructionDock().isHidden());
}

}  // namespace
}  // namespace lom
