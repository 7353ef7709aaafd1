// The analysis widgets headless: the parameter dock's slider, field and Play; the plots'
// mapping from the mouse to the parameter, their marker and the basis function under the
// mouse.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <cmath>

#include "analysis/construction.h"
#include "analysis/differential.h"
#include "app/docks/basisplotwidget.h"
#include "app/docks/curvatureplotwidget.h"
#include "app/docks/parameterdock.h"

namespace lom {
namespace {

Curve BezierOf(std::initializer_list<Vector2> pts, RgbColor color = RgbColor(Blue)) {
    PointList3 list(static_cast<int>(pts.size()), RgbColor(Black), 0.05);
    int i = 0;
    for (const Vector2& p : pts) list.At(i++) = p.ToHomogeneous();
    return Curve(list, CurveSettings{.kind = CurveKind::Bezier, .color = color});
}

// Fast at the start, slow at the end: parameter and arc length differ.
Curve Uneven() {
    return BezierOf({{0, 0}, {6, 0}, {7, 1}, {7, 2}});
}

double LastReported(const QSignalSpy& spy) {
    return spy.isEmpty() ? std::nan("") : spy.last().at(0).toDouble();
}

TEST(ParameterDockTest, SliderAndFieldSetTheParameter) {
    ParameterDock dock;
    dock.SetRange(1.0, 3.0);
    QSignalSpy spy(&dock, &ParameterDock::parameterChanged);
    dock.Slider()->setValue(ParameterDock::kSteps / 4);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(LastReported(spy), 1.5);
    EXPECT_DOUBLE_EQ(dock.Field()->value(), 1.5);
    dock.Field()->setValue(2.5);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_DOUBLE_EQ(LastReported(spy), 2.5);
    EXPECT_EQ(dock.Slider()->value(), 3 * ParameterDock::kSteps / 4);
    // Set from outside: shown, not reported; held to the range.
    dock.SetParameter(7.0);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(dock.Parameter(), 3.0);
    EXPECT_EQ(dock.Slider()->value(), ParameterDock::kSteps);
    // A range that runs downwards (a Hermite curve's nodes may).
    dock.SetRange(2.0, 0.0);
    dock.Slider()->setValue(ParameterDock::kSteps / 4);
    EXPECT_DOUBLE_EQ(LastReported(spy), 1.5);
}

TEST(ParameterDockTest, PlayStepsThroughTheRangeOnceOrInALoop) {
    ParameterDock dock;
    dock.SetRange(0.0, 2.0);
    dock.SetPassSeconds(1.0);  // 25 steps of 40 ms
    QSignalSpy spy(&dock, &ParameterDock::parameterChanged);
    struct Case {
        bool loop;
        int steps;
        double t;
        bool playing;
    };
    const Case cases[] = {{false, 5, 0.4, true},
                          {false, 25, 2.0, false},  // stops at the end
                          {true, 24, 1.92, true},
                          {true, 30, 0.4, true}};  // a loop comes round again
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        dock.SetParameter(0.0);
        dock.SetLooping(c.loop);
        QTest::mouseClick(dock.PlayButton(), Qt::LeftButton);
        ASSERT_TRUE(dock.Playing());
        EXPECT_EQ(dock.PlayButton()->text(), "Pause");
        spy.clear();
        for (int i = 0; i < c.steps && dock.Playing(); ++i) dock.Step();
        EXPECT_NEAR(dock.Parameter(), c.t, 1e-12);
        EXPECT_NEAR(LastReported(spy), c.t, 1e-12);
        EXPECT_EQ(dock.Playing(), c.playing);
        EXPECT_EQ(dock.PlayButton()->isChecked(), c.playing);
        dock.SetPlaying(false);
        EXPECT_EQ(dock.PlayButton()->text(), "Play");
    }
    // Stopped at the end, Play starts from the beginning.
    dock.SetLooping(false);
    dock.SetParameter(2.0);
    QTest::mouseClick(dock.PlayButton(), Qt::LeftButton);
    EXPECT_EQ(dock.Parameter(), 0.0);
    // Its timer moves t on by itself.
    spy.clear();
    EXPECT_TRUE(spy.wait(2000));
    EXPECT_GT(dock.Parameter(), 0.0);
    dock.SetPlaying(false);
}

class CurvaturePlotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plot.resize(500, 260);
        plot.SetCurve(Uneven());
        plot.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    }
    CurvaturePlotWidget plot;
};

TEST_F(CurvaturePlotTest, MouseMovesTheMarkerToTheParameterUnderIt) {
    QSignalSpy spy(&plot, &CurvaturePlotWidget::parameterChanged);
    const double pixel = 1.0 / PlotArea(QRectF(plot.rect())).width();  // parameter per pixel
    for (const PlotAxis axis : {PlotAxis::Parameter, PlotAxis::ArcLength}) {
        plot.SetAxis(axis);
        for (const double t : {0.1, 0.5, 0.9}) {
            const double x = plot.XAtParameter(t);
            EXPECT_NEAR(plot.ParameterAtX(x), t, 1e-9);
            QTest::mouseMove(&plot, QPoint(static_cast<int>(std::lround(x)), 100));
            ASSERT_FALSE(spy.isEmpty());
            EXPECT_NEAR(LastReported(spy), t, axis == PlotAxis::Parameter ? pixel : 4 * pixel);
            EXPECT_EQ(plot.Parameter(), LastReported(spy));
        }
    }
    // On the arc-length axis, the middle of the width is the middle of the length, which
    // this curve reaches early in its parameter.
    const double middle = PlotArea(QRectF(plot.rect())).center().x();
    const double t = plot.ParameterAtX(middle);
    EXPECT_NEAR(ArcLength(Uneven(), 0, t), plot.Plot().length / 2, 1e-3 * plot.Plot().length);
    EXPECT_LT(t, 0.45);
    plot.SetAxis(PlotAxis::Parameter);
    EXPECT_NEAR(plot.ParameterAtX(middle), 0.5, 1e-12);
    // Beyond the plot's edges the ends of the range.
    EXPECT_EQ(plot.ParameterAtX(-50), 0.0);
    EXPECT_EQ(plot.ParameterAtX(plot.width() + 50), 1.0);
}

TEST(CurvaturePlotPaneTest, TheAxisChoiceSwitchesThePlotAndTellsOfIt) {
    CurvaturePlotPane pane;
    pane.resize(500, 300);
    pane.Plot().SetCurve(Uneven());
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    QComboBox& choice = pane.AxisChoice();
    ASSERT_EQ(choice.count(), 2);
    EXPECT_EQ(choice.itemText(0), "Parameter");
    EXPECT_EQ(choice.itemText(1), "Arc length");
    EXPECT_EQ(pane.Plot().Axis(), PlotAxis::Parameter);
    QSignalSpy spy(&pane, &CurvaturePlotPane::axisChanged);

    // The marker stays on its parameter; on the arc-length axis it moves left on this curve.
    pane.Plot().SetParameter(0.5);
    const double byParameter = pane.Plot().XAtParameter(0.5);
    choice.setCurrentIndex(1);
    EXPECT_EQ(pane.Plot().Axis(), PlotAxis::ArcLength);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).value<PlotAxis>(), PlotAxis::ArcLength);
    EXPECT_EQ(pane.Plot().Parameter(), 0.5);
    EXPECT_GT(pane.Plot().XAtParameter(0.5), byParameter + 20);
    // The graph is drawn differently.
    QImage arc(pane.Plot().size(), QImage::Format_RGB32);
    pane.Plot().render(&arc);
    choice.setCurrentIndex(0);
    EXPECT_EQ(pane.Plot().Axis(), PlotAxis::Parameter);
    QImage parameter(pane.Plot().size(), QImage::Format_RGB32);
    pane.Plot().render(&parameter);
    EXPECT_NE(arc, parameter);
    EXPECT_EQ(spy.count(), 2);

    // Set from outside (a remembered choice): shown, not told.
    pane.SetAxis(PlotAxis::ArcLength);
    EXPECT_EQ(choice.currentIndex(), 1);
    EXPECT_EQ(pane.Plot().Axis(), PlotAxis::ArcLength);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(CurvaturePlotTest, PaintsTheGraphWhereTheCurvatureIs) {
    QImage image(plot.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    CurvaturePlotStyle style;
    style.color = Qt::blue;
    {
        QPainter painter(&image);
        PaintCurvaturePlot(painter, QRectF(image.rect()), plot.Plot(), style);
    }
    const PlotMapping m = CurvatureMapping(QRectF(image.rect()), plot.Plot(), PlotAxis::Parameter);
    for (const double t : {0.2, 0.5, 0.8}) {
        const double k = *GeometryAt(Uneven(), t).curvature;
        const QPoint at(static_cast<int>(std::lround(m.X(t))),
                        static_cast<int>(std::lround(m.Y(k))));
        // Some pixel of the graph's colour within two pixels.
        bool found = false;
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                const QColor c = image.pixelColor(at + QPoint(dx, dy));
                found = found || (c.blue() > 150 && c.red() < 150 && c.green() < 150);
            }
        }
        EXPECT_TRUE(found) << "t " << t;
    }
}

TEST_F(CurvaturePlotTest, MarksKnotsAndNodes) {
    PointList3 pts(6, RgbColor(Black), 0.05);
    for (int i = 0; i < 6; ++i) pts.At(i) = Vector3(1, i, (i % 2) * 2.0);
    plot.SetCurve(Curve(pts, CurveSettings{.kind = CurveKind::BSpline, .order = 3}));
    EXPECT_EQ(plot.Plot().marks.knots, (std::vector<double>{1, 2, 3}));
    plot.SetCurve(Curve(pts, CurveSettings{.kind = CurveKind::Interpolation}));
    EXPECT_EQ(plot.Plot().marks.nodes.size(), 6u);
    plot.Clear();
    EXPECT_FALSE(plot.HasCurve());
    QSignalSpy spy(&plot, &CurvaturePlotWidget::parameterChanged);
    QTest::mouseMove(&plot, QPoint(200, 100));
    EXPECT_TRUE(spy.isEmpty());
    plot.grab();  // paints the empty plot
}

TEST(BasisPlotTest, HoverHighlightsTheFunctionUnderTheMouse) {
    BasisPlotWidget plot;
    plot.resize(500, 260);
    const Curve curve = BezierOf({{0, 0}, {1, 2}, {3, 2}, {4, 0}});
    plot.SetCurve(curve);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    ASSERT_EQ(plot.Plot().values.size(), 4u);
    QSignalSpy spy(&plot, &BasisPlotWidget::functionHovered);
    const PlotMapping m = plot.Mapping();
    // Near each end one function is near 1 and the others near 0; at 1/3 and 2/3 an inner
    // one is 4/9, well above the others.
    const struct {
        double t;
        int index;
    } cases[] = {{0.02, 0}, {1.0 / 3, 1}, {2.0 / 3, 2}, {0.98, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const double value = BasisAt(curve, c.t)[static_cast<std::size_t>(c.index)];
        const QPoint at(static_cast<int>(std::lround(m.X(c.t))),
                        static_cast<int>(std::lround(m.Y(value))));
        EXPECT_EQ(plot.FunctionAt(at), c.index);
        QTest::mouseMove(&plot, at);
        EXPECT_EQ(plot.Highlighted(), c.index);
        ASSERT_FALSE(spy.isEmpty());
        EXPECT_EQ(spy.last().at(0).toInt(), c.index);
        EXPECT_NEAR(plot.ParameterAtX(at.x()), c.t, 1.0 / m.area.width());
    }
    // Far from every graph: none.
    const QPoint empty(static_cast<int>(m.X(0.5)), static_cast<int>(m.Y(0.9)));
    QTest::mouseMove(&plot, empty);
    EXPECT_EQ(plot.Highlighted(), -1);
    EXPECT_EQ(spy.last().at(0).toInt(), -1);
    plot.SetParameter(0.25);
    EXPECT_EQ(plot.Parameter(), 0.25);
    plot.grab();
}

}  // namespace
}  // namespace lom
