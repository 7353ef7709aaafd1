// The drawing surface over a QPainter: screen widget images, printer pages, PDF and PNG.
#pragma once

#include <QPainter>
#include <QPointF>
#include <vector>

#include "output/surface.h"

namespace lom {

class QtSurface : public Surface {
  public:
    // dotsPerMmX/Y: painter units per millimetre of the painted device. The screen draws
    // without antialiasing so that painting over in white erases exactly; exports and
    // paper may antialias.
    QtSurface(QPainter& painter, double dotsPerMmX, double dotsPerMmY, bool antialias);
    ~QtSurface() override;
    QtSurface(const QtSurface&) = delete;
    QtSurface& operator=(const QtSurface&) = delete;

    void SetMappingMode(int mode) override;
    DeviceSize LogicalToDeviceSize(int width, int height) const override;
    void SetViewportOrigin(int deviceX, int deviceY) override;
    LogicalPoint DeviceToLogical(int deviceX, int deviceY) const override;

    void MoveTo(LogicalPoint p) override;
    void LineTo(LogicalPoint p) override;
    void SelectPen(RgbColor color, int width) override;
    void ReleasePen() override;
    void FillPolygon(const std::vector<LogicalPoint>& points, RgbColor color) override;

    // Draws what is still collected; called before the painter is used directly.
    void Flush();

  private:
    QPointF ToPainter(LogicalPoint p) const;

    QPainter& painter_;
    double dotsPerMmX_;
    double dotsPerMmY_;
    bool antialias_;
    QPointF origin_;
    QPen pen_;
    // Consecutive LineTo calls are collected into one polyline.
    std::vector<QPointF> run_;
    std::vector<QPointF> fill_;  // reused by every fill
};

}  // namespace lom
