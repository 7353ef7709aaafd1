// The curvature of one curve plotted against its parameter or its arc length, with the
// knots (dashed lines) and the data's nodes (triangles on the axis) marked, and a marker at
// the parameter under the mouse.
#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

#include "app/docks/plotmapping.h"
#include "curves/curve.h"
#include "output/analysisplots.h"

class QComboBox;
class QPainter;

namespace lom {

// The points at which the plot evaluates the curvature.
inline constexpr int kCurvaturePlotSamples = 400;

enum class PlotAxis { Parameter, ArcLength };

struct CurvaturePlotStyle {
    PlotAxis axis = PlotAxis::Parameter;
    QColor color = Qt::black;      // the graph
    std::optional<double> marker;  // a parameter
};

// The mapping a plot of `plot` uses inside `rect`.
PlotMapping CurvatureMapping(const QRectF& rect, const CurvaturePlot& plot, PlotAxis axis);

// Draws the whole plot into `rect`; without samples only the frame and a note.
void PaintCurvaturePlot(QPainter& painter, const QRectF& rect, const CurvaturePlot& plot,
                        const CurvaturePlotStyle& style);

class CurvaturePlotWidget : public QWidget {
    Q_OBJECT

  public:
    explicit CurvaturePlotWidget(QWidget* parent = nullptr);

    // Computes the plot of `curve` (which need not outlive the call).
    void SetCurve(const Curve& curve);
    void Clear();
    bool HasCurve() const { return !plot_.samples.empty(); }
    const CurvaturePlot& Plot() const { return plot_; }

    void SetAxis(PlotAxis axis);
    PlotAxis Axis() const { return style_.axis; }

    // Moves the marker without reporting it.
    void SetParameter(double t);
    std::optional<double> Parameter() const { return style_.marker; }

    // The parameter at pixel column x and the column of parameter t, on the current axis.
    double ParameterAtX(double x) const;
    double XAtParameter(double t) const;

    QSize sizeHint() const override { return {420, 220}; }

  signals:
    // The parameter under the mouse, as the marker moves with it.
    void parameterChanged(double t);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void Follow(double x);

    CurvaturePlot plot_;
    CurvaturePlotStyle style_;
};

// The plot dock's content: the choice of the horizontal axis ("Parameter" or "Arc length")
// above the plot.
class CurvaturePlotPane : public QWidget {
    Q_OBJECT

  public:
    explicit CurvaturePlotPane(QWidget* parent = nullptr);

    CurvaturePlotWidget& Plot() { return *plot_; }
    QComboBox& AxisChoice() { return *axis_; }
    // Shows `axis` in the choice and the plot, without reporting it.
    void SetAxis(PlotAxis axis);

  signals:
    // The user chose another axis (the plot has taken it).
    void axisChanged(PlotAxis axis);

  private:
    CurvaturePlotWidget* plot_ = nullptr;
    QComboBox* axis_ = nullptr;
};

}  // namespace lom
