/*
 * Draws one knot insertion as two control polygons in a common box and describes it in a line of
 * text. SetStep() stores the step, sets the tooltip from Caption() and requests a repaint;
 * paintEvent() derives the scale from the stored points and the widget's current size each time,
 * so resizing needs no extra state. Without a step the caption is empty and only the background is
 * painted.
 */
#include "app/docks/boehmstepview.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <limits>

#include "text/number.h"

namespace lom {

namespace {

const QColor kOld(128, 128, 128);
const QColor kNew(0, 0, 255);
const QColor kRatio(0, 0, 160);
constexpr double kMargin = 14.0;

QString Short(double v) {
    return QString::fromStdString(SignificantText(v, 4));
}

}  // namespace

BoehmStepView::BoehmStepView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("boehmStep"));
    setMinimumHeight(120);
}

void BoehmStepView::SetStep(std::optional<KnotInsertion> step) {
    step_ = std::move(step);
    setToolTip(Caption());
    update();
}

QString BoehmStepView::Caption() const {
    if (!step_) return {};
    QString ratios;
    // Joined before the final text is built, because the number of ratios varies from step to
    // step.
    for (const double r : step_->ratios) {
        if (!ratios.isEmpty()) ratios += QStringLiteral(", ");
        ratios += Short(r);
    }
    return QStringLiteral("t = %1 in span %2 (multiplicity %3 \u2192 %4); ratios %5")
        .arg(Short(step_->t))
        .arg(step_->span)
        .arg(step_->multiplicity)
        .arg(step_->multiplicity + 1)
        .arg(ratios);
}

void BoehmStepView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (!step_ || step_->oldPoints.empty()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    const KnotInsertion& b = *step_;

    // The old and new polygons in one box, y up, the same scale both ways.
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    for (const auto* list : {&b.oldPoints, &b.newPoints}) {
        for (const Vector3& p : *list) {
            const Vector2 u = p.FromHomogeneous();
            x0 = std::min(x0, u.x);
            x1 = std::max(x1, u.x);
            y0 = std::min(y0, u.y);
            y1 = std::max(y1, u.y);
        }
    }
    // Keeps the caption's line free above the drawing.
    const double top = kMargin + fontMetrics().height();
    const double w = std::max(1.0, width() - 2 * kMargin);
    const double h = std::max(1.0, height() - top - kMargin);
    // The tighter direction sets the scale for both, so angles are kept. The 1e-12 floor avoids a
    // division by zero: a level polygon has no height, and its width then decides.
    const double scale = std::min(w / std::max(1e-12, x1 - x0), h / std::max(1e-12, y1 - y0));
    const double ox = kMargin + 0.5 * (w - scale * (x1 - x0));
    // Centres the box vertically, with y0 at the bottom because pixel rows grow downwards. For a 4
    // by 1 box in w = 200 and h = 100 the scale is 50, so y0 lies at top + 75 and y1 at top + 25.
    const double oy = top + 0.5 * (h + scale * (y1 - y0));
    auto at = [&](const Vector3& p) {
        const Vector2 u = p.FromHomogeneous();
        return QPointF(ox + scale * (u.x - x0), oy - scale * (u.y - y0));
    };

    painter.setPen(QPen(kOld, 1.0, Qt::DashLine));
    for (std::size_t i = 1; i < b.oldPoints.size(); ++i)
        painter.drawLine(at(b.oldPoints[i - 1]), at(b.oldPoints[i]));
    painter.setPen(QPen(kNew, 1.5));
    for (std::size_t i = 1; i < b.newPoints.size(); ++i)
        painter.drawLine(at(b.newPoints[i - 1]), at(b.newPoints[i]));
    painter.setBrush(Qt::white);
    painter.setPen(QPen(kOld, 1.0));
    for (const Vector3& p : b.oldPoints) painter.drawEllipse(at(p), 2.5, 2.5);
    for (std::size_t j = 0; j < b.ratios.size(); ++j) {
        // Ratio j belongs to new point firstNew + j: with firstNew = 2, three ratios label points
        // 2, 3 and 4. Ratios beyond the end of the list are not drawn.
        const std::size_t i = static_cast<std::size_t>(b.firstNew) + j;
        if (i >= b.newPoints.size()) break;
        const QPointF p = at(b.newPoints[i]);
        painter.setPen(QPen(kNew, 1.5));
        painter.drawEllipse(p, 3.5, 3.5);
        painter.setPen(kRatio);
        painter.drawText(p + QPointF(5, -5), Short(b.ratios[j]));
    }
    painter.setPen(palette().text().color());
    painter.drawText(QRectF(kMargin / 2, 2, width() - kMargin, fontMetrics().height() + 2),
                     Qt::AlignLeft | Qt::AlignVCenter, Caption());
}

}  // namespace lom
