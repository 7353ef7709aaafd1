// The blending functions of a curve's control points over its parameter range, with the
// current parameter and the knots marked. The function under the mouse is drawn bold and
// reported; the one the drawing points at is drawn bold as well.
#pragma once

#include <QWidget>
#include <optional>

#include "app/docks/plotmapping.h"
#include "curves/curve.h"
#include "output/analysisplots.h"

namespace lom {

inline constexpr int kBasisPlotSamples = 200;
// How near (pixels) the mouse must be to a function's graph to pick it.
inline constexpr double kBasisPickDistance = 8.0;

// The colour of function `index` of `count`, evenly spread over the hues.
QColor BasisColor(int index, int count);

class BasisPlotWidget : public QWidget {
    Q_OBJECT

  public:
    explicit BasisPlotWidget(QWidget* parent = nullptr);

    void SetCurve(const Curve& curve);
    void Clear();
    const BasisPlot& Plot() const { return plot_; }

    // The marked parameter; none for nullopt.
    void SetParameter(std::optional<double> t);
    std::optional<double> Parameter() const { return marker_; }
    // -1 when none is.
    int Highlighted() const { return highlighted_; }
    // Draws function `index` bold without reporting it (the drawing's mouse chose it).
    void SetHighlighted(int index);
    // The knots marked below the axis.
    const std::vector<double>& Knots() const { return knots_; }

    PlotMapping Mapping() const;
    double ParameterAtX(double x) const { return Mapping().ValueAtX(x); }
    // The function whose graph passes nearest to `at`, within kBasisPickDistance; -1 if none.
    int FunctionAt(QPointF at) const;
    // The value of function `index` at parameter t, linear between the samples.
    double ValueAt(int index, double t) const;

    QSize sizeHint() const override { return {420, 220}; }

  signals:
    // The function under the mouse, -1 when the mouse leaves it.
    void functionHovered(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void Highlight(int index);

    BasisPlot plot_;
    std::vector<double> knots_;
    std::optional<double> marker_;
    int highlighted_ = -1;
};

}  // namespace lom
