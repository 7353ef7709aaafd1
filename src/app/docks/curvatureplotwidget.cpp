/*
 * Samples a curve's curvature once in SetCurve() and paints it against the parameter or the arc
 * length. CurvatureMapping() fixes the axis ranges for painting and for the mouse, so a pixel
 * column means the same to both. The marker is stored as a parameter whatever the axis, and is
 * converted only when drawn or followed. Mouse input passes through Follow(), which emits a
 * signal, while the setters stay silent. The pane adds the axis choice and passes it on to the
 * plot.
 */
#include "app/docks/curvatureplotwidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace lom {

namespace {

const QColor kFrame(190, 190, 190);
const QColor kKnot(170, 170, 170);
const QColor kNode(90, 90, 90);
const QColor kMarker(200, 40, 40);

// Knots, nodes and the marker are parameters; this gives their place on the chosen axis.
double AxisValue(const CurvaturePlot& plot, PlotAxis axis, double t) {
    return axis == PlotAxis::ArcLength ? ArcAtParameter(plot, t) : t;
}

QString Number(double v) {
    return QString::number(v, 'g', 4);
}

}  // namespace

PlotMapping CurvatureMapping(const QRectF& rect, const CurvaturePlot& plot, PlotAxis axis) {
    PlotMapping m;
    m.area = PlotArea(rect);
    if (plot.samples.empty()) return m;
    if (axis == PlotAxis::ArcLength) {
        m.x0 = 0.0;
        m.x1 = plot.length;
    } else {
        m.x0 = plot.samples.front().t;
        m.x1 = plot.samples.back().t;
    }
    // Zero is always brought into the range, so the height of the graph shows the size of the
    // curvature. Values from 0.5 to 2 give 0 to 2, and with the 8% padding -0.16 to 2.16.
    double lo = std::min(0.0, plot.minimum);
    double hi = std::max(0.0, plot.maximum);
    const double pad = 0.08 * (hi - lo);
    // A straight line has zero curvature throughout, so the range and its padding are 0 and the
    // axis would have no height; it becomes -1 to 1 instead.
    if (!(pad > 0.0) || !std::isfinite(pad)) {
        lo -= 1.0;
        hi += 1.0;
    } else {
        lo -= pad;
        hi += pad;
    }
    m.y0 = lo;
    m.y1 = hi;
    return m;
}

void PaintCurvaturePlot(QPainter& painter, const QRectF& rect, const CurvaturePlot& plot,
                        const CurvaturePlotStyle& style) {
    // The caller's painter gets its pen, brush and hints back, so each way out of this function
    // needs its own restore().
    painter.save();
    painter.fillRect(rect, Qt::white);
    const PlotMapping m = CurvatureMapping(rect, plot, style.axis);
    painter.setPen(QPen(kFrame, 0));
    painter.drawRect(m.area);
    if (plot.samples.empty()) {
        painter.setPen(Qt::darkGray);
        painter.drawText(m.area, Qt::AlignCenter, QStringLiteral("No curve selected"));
        painter.restore();
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);

    // The value axis: zero and the ends.
    if (m.y0 < 0.0 && m.y1 > 0.0) {
        painter.setPen(QPen(kFrame, 1.0));
        painter.drawLine(QPointF(m.area.left(), m.Y(0.0)), QPointF(m.area.right(), m.Y(0.0)));
    }
    painter.setPen(Qt::darkGray);
    const QRectF left(rect.left(), m.area.top() - 8, m.area.left() - rect.left() - 4, 16);
    painter.drawText(left, Qt::AlignRight | Qt::AlignVCenter, Number(m.y1));
    painter.drawText(left.translated(0, m.area.height()), Qt::AlignRight | Qt::AlignVCenter,
                     Number(m.y0));
    const QRectF below(m.area.left(), m.area.bottom() + 4, m.area.width(), 18);
    painter.drawText(below, Qt::AlignLeft | Qt::AlignTop, Number(m.x0));
    painter.drawText(below, Qt::AlignRight | Qt::AlignTop, Number(m.x1));
    painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop,
                     style.axis == PlotAxis::ArcLength ? QStringLiteral("arc length (cm)")
                                                       : QStringLiteral("parameter"));

    // Knots as dashed lines, the data's nodes as triangles on the axis.
    painter.setPen(QPen(kKnot, 1.0, Qt::DashLine));
    for (const double k : plot.marks.knots) {
        const double x = m.X(AxisValue(plot, style.axis, k));
        painter.drawLine(QPointF(x, m.area.top()), QPointF(x, m.area.bottom()));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kNode);
    for (const double n : plot.marks.nodes) {
        const double x = m.X(AxisValue(plot, style.axis, n));
        const double y = m.area.bottom();
        // The tip points 6 pixels up into the plot, and the base of 8 pixels rests on the lower
        // edge.
        painter.drawPolygon(QPolygonF({{x, y - 6}, {x - 4, y}, {x + 4, y}}));
    }
    // The graph is an open path, and drawPath() would fill it with the nodes' brush if that stayed
    // set.
    painter.setBrush(Qt::NoBrush);

    // The graph, broken where the curvature is undefined.
    painter.setPen(QPen(style.color, 1.5));
    QPainterPath path;
    bool drawing = false;
    for (const CurvatureSample& s : plot.samples) {
        // An undefined sample ends the current piece, and the next defined one starts a new piece
        // with moveTo(), so no line bridges the gap. A single defined sample between two gaps
        // leaves no line.
        if (!s.curvature) {
            drawing = false;
            continue;
        }
        const QPointF p(m.X(style.axis == PlotAxis::ArcLength ? s.arc : s.t), m.Y(*s.curvature));
        if (drawing) {
            path.lineTo(p);
        } else {
            path.moveTo(p);
            drawing = true;
        }
    }
    painter.drawPath(path);

    if (style.marker) {
        const double x = m.X(AxisValue(plot, style.axis, *style.marker));
        painter.setPen(QPen(kMarker, 1.0));
        painter.drawLine(QPointF(x, m.area.top()), QPointF(x, m.area.bottom()));
        QString text = QStringLiteral("t = %1").arg(Number(*style.marker));
        // The curvature shown is that of the nearest sample, not one computed at the marker: with
        // samples at 0.3 and 0.4, a marker at 0.34 shows the value at 0.3. Samples exist here
        // because an empty plot has returned above, so the result can be dereferenced.
        const auto near = std::min_element(
            plot.samples.begin(), plot.samples.end(), [&](const auto& a, const auto& b) {
                return std::fabs(a.t - *style.marker) < std::fabs(b.t - *style.marker);
            });
        if (near->curvature) text += QStringLiteral(", curvature %1").arg(Number(*near->curvature));
        painter.drawText(m.area.adjusted(6, 2, -6, 0), Qt::AlignLeft | Qt::AlignTop, text);
    }
    painter.restore();
}

CurvaturePlotWidget::CurvaturePlotWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setMinimumSize(200, 120);
}

void CurvaturePlotWidget::SetCurve(const Curve& curve) {
    plot_ = CurvaturePlotOf(curve, kCurvaturePlotSamples);
    style_.color = QColor(curve.color.red, curve.color.green, curve.color.blue);
    // A marker left from another curve is moved into the new range, without a signal: 0.9 becomes
    // 0.5 on a curve from 0 to 0.5. The ends are sorted first because std::clamp needs its lower
    // bound first, and tStart may be the larger.
    if (style_.marker) {
        const double lo = std::min(curve.tStart, curve.tEnd);
        const double hi = std::max(curve.tStart, curve.tEnd);
        style_.marker = std::clamp(*style_.marker, lo, hi);
    }
    update();
}

void CurvaturePlotWidget::Clear() {
    plot_ = CurvaturePlot();
    style_.marker.reset();
    update();
}

void CurvaturePlotWidget::SetAxis(PlotAxis axis) {
    style_.axis = axis;
    update();
}

void CurvaturePlotWidget::SetParameter(double t) {
    style_.marker = t;
    update();
}

// Undoes XAtParameter(): from the column to the axis value, and for an arc length on to the
// parameter that belongs to it.
double CurvaturePlotWidget::ParameterAtX(double x) const {
    const PlotMapping m = CurvatureMapping(QRectF(rect()), plot_, style_.axis);
    const double v = m.ValueAtX(x);
    return style_.axis == PlotAxis::ArcLength ? ParameterAtArc(plot_, v) : v;
}

double CurvaturePlotWidget::XAtParameter(double t) const {
    const PlotMapping m = CurvatureMapping(QRectF(rect()), plot_, style_.axis);
    return m.X(AxisValue(plot_, style_.axis, t));
}

void CurvaturePlotWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintCurvaturePlot(painter, QRectF(rect()), plot_, style_);
}

void CurvaturePlotWidget::Follow(double x) {
    // Without samples the axis has no range taken from a curve, so a column stands for no
    // parameter.
    if (!HasCurve()) return;
    const double t = ParameterAtX(x);
    // Vertical moves leave the parameter unchanged and would otherwise repaint and report the same
    // value again.
    if (style_.marker && *style_.marker == t) return;
    style_.marker = t;
    update();
    // Sent after the marker is stored. A listener may answer with SetParameter(), which does not
    // emit, so no loop arises.
    emit parameterChanged(t);
}

void CurvaturePlotWidget::mouseMoveEvent(QMouseEvent* event) {
    Follow(event->position().x());
}

// Places the marker at once on a click, even when no move came before it.
void CurvaturePlotWidget::mousePressEvent(QMouseEvent* event) {
    Follow(event->position().x());
}

CurvaturePlotPane::CurvaturePlotPane(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    auto* row = new QHBoxLayout;
    axis_ = new QComboBox(this);
    axis_->setObjectName(QStringLiteral("plotAxisChoice"));
    // Each entry carries its enum value as data, so the handler and findData() do not depend on
    // the order of the entries.
    axis_->addItem(QStringLiteral("Parameter"), int(PlotAxis::Parameter));
    axis_->addItem(QStringLiteral("Arc length"), int(PlotAxis::ArcLength));
    axis_->setToolTip(QStringLiteral("What the curvature is plotted against"));
    auto* label = new QLabel(QStringLiteral("Against:"), this);
    label->setBuddy(axis_);
    row->addWidget(label);
    row->addWidget(axis_);
    row->addStretch(1);
    layout->addLayout(row);
    plot_ = new CurvaturePlotWidget(this);
    layout->addWidget(plot_, 1);
    // Connected only after the entries are added and plot_ exists: adding the first entry already
    // changes the current index, and the handler would then use a null plot_.
    connect(axis_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto axis = static_cast<PlotAxis>(axis_->itemData(index).toInt());
        plot_->SetAxis(axis);
        emit axisChanged(axis);
    });
}

void CurvaturePlotPane::SetAxis(PlotAxis axis) {
    // With the signals blocked the handler above does not run, so axisChanged stays unsent and the
    // plot has to be given the axis directly.
    const QSignalBlocker quiet(axis_);
    axis_->setCurrentIndex(axis_->findData(int(axis)));
    plot_->SetAxis(axis);
}

}  // namespace lom
