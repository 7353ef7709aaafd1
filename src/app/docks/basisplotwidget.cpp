/*
 * Samples the blending functions of a curve once in SetCurve() and from then on paints and picks
 * from those samples. Painting and picking share Mapping(), so what the mouse hits agrees with
 * what is drawn. Mouse moves go through FunctionAt() to Highlight(), which emits a signal;
 * SetHighlighted() changes the same index silently, so an outside caller can set it without
 * hearing it back. Setters only store state and request a repaint.
 */
#include "app/docks/basisplotwidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "output/basispicture.h"

namespace lom {

namespace {

const QColor kFrame(190, 190, 190);
const QColor kMarker(200, 40, 40);

QString Number(double v) {
    return QString::number(v, 'g', 4);
}

}  // namespace

QColor BasisColor(int index, int count) {
    // The same colours as the basis picture on paper.
    const RgbColor c = BasisFunctionColor(index, count);
    return QColor(c.red, c.green, c.blue);
}

BasisPlotWidget::BasisPlotWidget(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would pick
    // nothing.
    setMouseTracking(true);
    setMinimumSize(200, 120);
}

void BasisPlotWidget::SetCurve(const Curve& curve) {
    plot_ = BasisPlotOf(curve, kBasisPlotSamples);
    knots_ = ParameterMarksOf(curve).knots;
    // The index may come from a curve with more functions: 5 is out of range once the new plot has
    // only 4. The test needs the new plot_, and Highlight() also tells listeners that the old
    // choice is gone.
    if (highlighted_ >= static_cast<int>(plot_.values.size())) Highlight(-1);
    update();
}

void BasisPlotWidget::Clear() {
    plot_ = BasisPlot();
    knots_.clear();
    marker_.reset();
    // Goes through Highlight() so that listeners learn of the change; it emits nothing if no
    // function was highlighted.
    Highlight(-1);
    update();
}

void BasisPlotWidget::SetParameter(std::optional<double> t) {
    // Two empty optionals compare equal, so clearing a marker that is not set costs no repaint.
    if (t == marker_) return;
    marker_ = t;
    update();
}

void BasisPlotWidget::SetHighlighted(int index) {
    // An index outside the current plot counts as none, so paintEvent() can use highlighted_ as a
    // row number unchecked.
    const int valid = index >= 0 && index < static_cast<int>(plot_.values.size()) ? index : -1;
    if (valid == highlighted_) return;
    highlighted_ = valid;
    update();
}

PlotMapping BasisPlotWidget::Mapping() const {
    PlotMapping m;
    m.area = PlotArea(QRectF(rect()));
    if (!plot_.t.empty()) {
        m.x0 = plot_.t.front();
        m.x1 = plot_.t.back();
    }
    // Leaves 5% of the value range free above and below, so extreme values do not lie on the
    // frame: values from 0 to 1 give an axis from -0.05 to 1.05.
    const double pad = 0.05 * (plot_.maximum - plot_.minimum);
    m.y0 = plot_.minimum - pad;
    m.y1 = plot_.maximum + pad;
    return m;
}

double BasisPlotWidget::ValueAt(int index, double t) const {
    if (index < 0 || static_cast<std::size_t>(index) >= plot_.values.size() || plot_.t.size() < 2)
        return 0.0;
    const std::vector<double>& row = plot_.values[static_cast<std::size_t>(index)];
    const double t0 = plot_.t.front(), t1 = plot_.t.back();
    if (t1 == t0) return row.front();
    // Turns t into a fractional sample position, taking the samples as evenly spaced; a t outside
    // the range gets the nearer end's value. With 5 samples over 0 to 2, t = 0.75 gives f = 1.5,
    // halfway between samples 1 and 2.
    const double f = std::clamp((t - t0) / (t1 - t0), 0.0, 1.0) * (plot_.t.size() - 1);
    // At the last parameter f is the last index, and row[j + 1] would run past the end. Stopping
    // one short gives a = 1 there, which yields exactly the last sample.
    const std::size_t j = std::min(static_cast<std::size_t>(f), plot_.t.size() - 2);
    const double a = f - static_cast<double>(j);
    return (1.0 - a) * row[j] + a * row[j + 1];
}

int BasisPlotWidget::FunctionAt(QPointF at) const {
    const PlotMapping m = Mapping();
    // The area is widened by the pick distance so that graphs running along the frame can still be
    // picked from just outside it.
    if (plot_.values.empty() || !m.area
                                     .adjusted(-kBasisPickDistance, -kBasisPickDistance,
                                               kBasisPickDistance, kBasisPickDistance)
                                     .contains(at)) {
        return -1;
    }
    const double t = m.ValueAtX(at.x());
    int best = -1;
    double bestDistance = kBasisPickDistance;
    for (std::size_t i = 0; i < plot_.values.size(); ++i) {
        // The distance is measured straight up or down at the mouse's column, not at a right angle
        // to the graph, so steep graphs have to be hit more closely sideways.
        const double d = std::fabs(m.Y(ValueAt(static_cast<int>(i), t)) - at.y());
        // Starting at the pick distance makes it the limit, with exactly 8 pixels still a hit. On
        // a tie the higher index wins, which is also the one painted later among the thin graphs.
        if (d <= bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Emits only on a real change, so moving along one graph reports it once. The index is stored
// first, so a slot that asks Highlighted() gets the new one.
void BasisPlotWidget::Highlight(int index) {
    if (index == highlighted_) return;
    highlighted_ = index;
    update();
    emit functionHovered(index);
}

void BasisPlotWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const PlotMapping m = Mapping();
    painter.setPen(QPen(kFrame, 0));
    painter.drawRect(m.area);
    if (plot_.values.empty()) {
        painter.setPen(Qt::darkGray);
        painter.drawText(m.area, Qt::AlignCenter, QStringLiteral("No curve selected"));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kFrame, 1.0));
    for (const double level : {0.0, 1.0}) {
        painter.drawLine(QPointF(m.area.left(), m.Y(level)), QPointF(m.area.right(), m.Y(level)));
    }
    painter.setPen(Qt::darkGray);
    // A strip 16 pixels high that ends 4 pixels left of the frame; moving it to a level's y minus
    // 8 centres the label on that level's line.
    const QRectF left(0, 0, m.area.left() - 4, 16);
    painter.drawText(left.translated(0, m.Y(1.0) - 8), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("1"));
    painter.drawText(left.translated(0, m.Y(0.0) - 8), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("0"));
    const QRectF below(m.area.left(), m.area.bottom() + 4, m.area.width(), 18);
    painter.drawText(below, Qt::AlignLeft | Qt::AlignTop, Number(m.x0));
    painter.drawText(below, Qt::AlignRight | Qt::AlignTop, Number(m.x1));
    painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("parameter"));

    // Knots as ticks on the lower edge.
    painter.setPen(QPen(Qt::darkGray, 1.0));
    for (const double knot : knots_) {
        const double x = m.X(knot);
        painter.drawLine(QPointF(x, m.area.bottom()), QPointF(x, m.area.bottom() - 6));
    }

    const int count = static_cast<int>(plot_.values.size());
    const auto graph = [&](int i, double width) {
        QPainterPath path;
        const std::vector<double>& row = plot_.values[static_cast<std::size_t>(i)];
        for (std::size_t j = 0; j < row.size(); ++j) {
            const QPointF p(m.X(plot_.t[j]), m.Y(row[j]));
            if (j == 0) {
                path.moveTo(p);
            } else {
                path.lineTo(p);
            }
        }
        painter.setPen(QPen(BasisColor(i, count), width));
        painter.drawPath(path);
    };
    for (int i = 0; i < count; ++i) {
        // The highlighted graph is left out here and drawn after the loop, or later graphs would
        // cross over it.
        if (i != highlighted_) graph(i, 1.2);
    }
    if (highlighted_ >= 0) {
        graph(highlighted_, 3.0);  // on top of the others
        // Uses the pen that graph() has just set, so the caption has the colour of its function.
        painter.drawText(m.area.adjusted(6, 2, -6, 0), Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("control point %1").arg(highlighted_));
    }
    if (marker_) {
        const double x = m.X(*marker_);
        painter.setPen(QPen(kMarker, 1.0));
        painter.drawLine(QPointF(x, m.area.top()), QPointF(x, m.area.bottom()));
        painter.drawText(m.area.adjusted(6, 2, -6, 0), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("t = %1").arg(Number(*marker_)));
    }
}

void BasisPlotWidget::mouseMoveEvent(QMouseEvent* event) {
    Highlight(FunctionAt(event->position()));
}

void BasisPlotWidget::leaveEvent(QEvent*) {
    Highlight(-1);
}

}  // namespace lom
