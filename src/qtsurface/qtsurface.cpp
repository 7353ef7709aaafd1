#include "qtsurface/qtsurface.h"

#include <cmath>

namespace lom {

namespace {
QColor ToQColor(RgbColor c) {
    return QColor(c.red, c.green, c.blue);
}
}  // namespace

QtSurface::QtSurface(QPainter& painter, double dotsPerMmX, double dotsPerMmY, bool antialias)
    : painter_(painter), dotsPerMmX_(dotsPerMmX), dotsPerMmY_(dotsPerMmY), antialias_(antialias) {
    painter_.setRenderHint(QPainter::Antialiasing, antialias);
    pen_ = QPen(Qt::black, 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen_.setCosmetic(true);
}

QtSurface::~QtSurface() {
    Flush();
}

void QtSurface::SetMappingMode(int) {}

DeviceSize QtSurface::LogicalToDeviceSize(int width, int height) const {
    return {static_cast<int>(std::lround(std::abs(width) * dotsPerMmX_ / 100.0)),
            static_cast<int>(std::lround(std::abs(height) * dotsPerMmY_ / 100.0))};
}

void QtSurface::SetViewportOrigin(int deviceX, int deviceY) {
    Flush();
    origin_ = QPointF(deviceX, deviceY);
}

LogicalPoint QtSurface::DeviceToLogical(int deviceX, int deviceY) const {
    return {static_cast<int>(std::lround((deviceX - origin_.x()) * 100.0 / dotsPerMmX_)),
            static_cast<int>(std::lround((origin_.y() - deviceY) * 100.0 / dotsPerMmY_))};
}

QPointF QtSurface::ToPainter(LogicalPoint p) const {
    return {origin_.x() + p.x * dotsPerMmX_ / 100.0, origin_.y() - p.y * dotsPerMmY_ / 100.0};
}

void QtSurface::MoveTo(LogicalPoint p) {
    Flush();
    run_.push_back(ToPainter(p));
}

void QtSurface::LineTo(LogicalPoint p) {
    if (run_.empty()) run_.push_back(QPointF(origin_));
    run_.push_back(ToPainter(p));
}

void QtSurface::SelectPen(RgbColor color, int width) {
    // The current position survives a pen change, as on any device: keep only its point.
    QPointF current;
    const bool hasCurrent = !run_.empty();
    if (hasCurrent) current = run_.back();
    Flush();
    if (hasCurrent) run_.push_back(current);
    // Without antialiasing a pen covers whole dots, as device pens do: two widths that round
    // to the same dots then cover the same pixels (a highlight over an edge drawn a little
    // wider), and a pen of one dot or less is the thinnest line. (QPainter would draw a
    // fractional width with partial coverage, and a white repaint would leave a trace.)
    double w = width * dotsPerMmX_ / 100.0;
    if (!antialias_) w = std::round(w);
    const bool thinnest = antialias_ ? !(w >= 1.0) : !(w > 1.0);
    pen_ = QPen(ToQColor(color), thinnest ? 0.0 : w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen_.setCosmetic(thinnest);
}

void QtSurface::ReleasePen() {
    QPointF current;
    const bool hasCurrent = !run_.empty();
    if (hasCurrent) current = run_.back();
    Flush();
    if (hasCurrent) run_.push_back(current);
    pen_ = QPen(Qt::black, 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen_.setCosmetic(true);
}

void QtSurface::FillPolygon(const std::vector<LogicalPoint>& points, RgbColor color) {
    Flush();
    if (points.empty()) return;
    fill_.clear();
    fill_.reserve(points.size());
    for (const auto& p : points) fill_.push_back(ToPainter(p));
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToQColor(color));
    painter_.drawPolygon(fill_.data(), static_cast<int>(fill_.size()), Qt::OddEvenFill);
    painter_.setBrush(Qt::NoBrush);
}

void QtSurface::Flush() {
    if (run_.size() >= 2) {
        painter_.setPen(pen_);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawPolyline(run_.data(), static_cast<int>(run_.size()));
    }
    run_.clear();
}

}  // namespace lom
