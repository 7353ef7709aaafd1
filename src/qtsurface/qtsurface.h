// The drawing surface over a QPainter: screen widget images, printer pages, PDF and PNG.
// What it hands to the painter is cut to the neighbourhood of the painted device, so that
// far-away points (weights near zero) cost no more than near ones. On an image it may stroke
// lines straight into the pixels (see BeginRaster and linerasterizer.h).
#pragma once

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <array>
#include <vector>

#include "output/surface.h"
#include "qtsurface/linerasterizer.h"

namespace lom {

class QtSurface : public Surface {
  public:
    // dotsPerMmX/Y: painter units per millimetre of the painted device. The screen draws
    // without antialiasing so that painting over in white erases exactly; exports and
    // paper may antialias.
    QtSurface(QPainter& painter, double dotsPerMmX, double dotsPerMmY, bool antialias);
    // Lines of pens wider than the thinnest are drawn through `strokes` (active, with the
    // same mapping from the painter's coordinates to the pixels, possibly on a smaller device
    // over the same pixels). The rasterizer then leaves out at once what lies beyond that
    // device; the thinnest lines and fills keep to `painter`, where they step the same
    // whatever part is shown.
    void SetStrokePainter(QPainter* strokes);
    ~QtSurface() override;
    QtSurface(const QtSurface&) = delete;
    QtSurface& operator=(const QtSurface&) = delete;

    void SetMappingMode(int mode) override;
    DeviceSize LogicalToDeviceSize(int width, int height) const override;
    void SetViewportOrigin(int deviceX, int deviceY) override;
    LogicalPoint DeviceToLogical(int deviceX, int deviceY) const override;

    void MoveTo(LogicalPoint p) override;
    void LineTo(LogicalPoint p) override;
    void Polyline(std::span<const LogicalPoint> points) override;
    void PolylineRuns(std::span<const LogicalPoint> line, std::span<const PointRun> runs) override;
    void SelectPen(RgbColor color, int width) override;
    void ReleasePen() override;
    void FillPolygon(const std::vector<LogicalPoint>& points, RgbColor color) override;
    // In a bold sans-serif font of `height` logical units, its pixel size rounded to whole dots.
    void DrawLabel(LogicalPoint centre, int height, std::string_view text, RgbColor color) override;

    // Draws what is still collected; called before the painter is used directly.
    void Flush();

    // The pen a SelectPen of `width` logical units gives on a device of `dotsPerMm`.
    static QPen PenFor(RgbColor color, int width, double dotsPerMm, bool antialias);

  private:
    QPointF ToPainter(LogicalPoint p) const;
    // The device in painter units, grown by `margin`; false without an active painter.
    // The painter lines of the current pen go to.
    QPainter& LinePainter() const { return strokes_ && !pen_->isCosmetic() ? *strokes_ : painter_; }
    bool Neighbourhood(const QPainter& painter, double margin, QRectF& area) const;
    double HalfPen() const;
    // Hands the run's pieces within the area to `piece(points, count)`: the whole run when
    // it lies inside.
    template <typename Piece>
    void ForPieces(const QRectF& area, Piece&& piece);
    static void AddPiece(QPainterPath& path, const QPointF* points, std::size_t count);
    // The painter's pixels, where drawing straight into them draws what the painter would
    // (and the scale and shift from painter units to them); false where the painter must draw.
    bool RasterTargetOf(QPainter& painter, RasterTarget& target);
    // Starts a line of the current pen straight into the painter's pixels, where that draws
    // what the painter would; false where the painter must draw it.
    bool BeginRaster(QPainter& painter);
    // Fills the polygon in fill_ straight into the pixels; false where the painter must.
    bool RasterFill(RgbColor color);
    // A marker circle's fill (in fill_) or thinnest outline (in run_) stamped from its sprite;
    // false where it is not one or the pixels are not there.
    bool StampFill(RgbColor color);
    bool StampOutline();
    // How far (pixels) a marker's points may lie from its circle: its points are whole
    // logical units. Sprites are used only where that is a small part of a pixel.
    double MarkerNoise() const;
    // Points in painter units to rasterPoints_ in pixels.
    void ToRaster(const QPointF* points, std::size_t count);
    // The run to the rasterizer, cut to the area where it reaches far beyond.
    void RasterRun(const QRectF& area);
    void RasterPiece(const QPointF* points, std::size_t count);

    QPainter& painter_;
    QPainter* strokes_ = nullptr;
    double dotsPerMmX_;
    double dotsPerMmY_;
    bool antialias_;
    QPointF origin_;
    QPen released_;  // the device's default pen, after ReleasePen
    // The pens asked for lately. A drawing asks for a few pens again and again (a curve's,
    // its polygon's, its markers'); making a QPen touches a count that every thread shares.
    struct SelectedPen {
        bool valid = false;
        RgbColor color;
        int width = 0;
        QPen pen;
    };
    std::array<SelectedPen, 8> selected_;
    std::size_t nextSelected_ = 0;  // the slot a new pen takes
    // The pen in use: released_ or one of selected_.
    const QPen* pen_ = &released_;
    const QBrush noBrush_{Qt::NoBrush};
    // Consecutive LineTo calls are collected into one polyline.
    std::vector<QPointF> run_;
    std::vector<QPointF> fill_;  // reused by every fill
    std::vector<QPointF> cut_;   // reused by every clipped polyline and fill
    LineRasterizer raster_;
    std::vector<Vector2> rasterPoints_;
    std::vector<double> fillScratch_;
    MarkerSprites sprites_;
    QImage outlineScratch_;   // an outline sprite drawn by the painter's own stroker
    double rasterScale_ = 1;  // painter units to pixels
    QPointF rasterShift_;
};

}  // namespace lom
