#include "qtsurface/qtsurface.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "output/clipbox.h"

namespace lom {

namespace {

// Beyond the pen's half width: room for round caps and for rounding.
constexpr double kClipMargin = 4.0;

// Lines go straight into the pixels of images up to this size; the coverage of a smoothed
// line costs a byte a pixel beside the image.
constexpr double kMostRasterPixels = 64.0 * 1024 * 1024;
// How far beyond the device a line may reach and still go to the rasterizer uncut.
constexpr double kNearRaster = 16384.0;
// Markers are stamped from sprites only where their points lie this close (pixels) to their
// circles; zoomed in further, a logical unit is too large a part of a pixel.
constexpr double kMostMarkerNoise = 0.2;

// The sprites of the markers drawn on this thread: kept from surface to surface, so that
// the bands of a picture, and the pictures after it, share them.
struct ThreadSprites {
    MarkerSprites sprites;
    QImage scratch;  // an outline drawn by the painter's own stroker
    // The pixels per painter unit the outlines were drawn at: the thinnest pen is a pixel
    // wide whatever the scale, so they differ from scale to scale.
    double outlineScale = 0;
};

ThreadSprites& Sprites() {
    thread_local ThreadSprites sprites;
    return sprites;
}

QColor ToQColor(RgbColor c) {
    return QColor(c.red, c.green, c.blue);
}

// Exactly equal (QPointF's own comparison is fuzzy).
bool Same(QPointF a, QPointF b) {
    return a.x() == b.x() && a.y() == b.y();
}

bool Inside(const QRectF& r, QPointF p) {
    return r.left() <= p.x() && p.x() <= r.right() && r.top() <= p.y() && p.y() <= r.bottom();
}

// The smallest rectangle around the points (not empty).
QRectF Bounds(const std::vector<QPointF>& points) {
    double x0 = points[0].x(), x1 = x0, y0 = points[0].y(), y1 = y0;
    for (const QPointF& p : points) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// Sutherland-Hodgman against one side of the area: keeps what lies on the side where
// `keep` is not negative. Edges along the side lie beyond the device and never show.
template <typename Distance>
void ClipSide(const std::vector<QPointF>& in, std::vector<QPointF>& out, Distance&& keep) {
    out.clear();
    if (in.empty()) return;
    QPointF a = in.back();
    double da = keep(a);
    for (const QPointF& b : in) {
        const double db = keep(b);
        if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
        if (db >= 0) out.push_back(b);
        a = b;
        da = db;
    }
}

}  // namespace

template <typename Piece>
void QtSurface::ForPieces(const QRectF& area, Piece&& piece) {
    const QRectF bounds = Bounds(run_);
    if (Inside(area, bounds.topLeft()) && Inside(area, bounds.bottomRight())) {
        piece(run_.data(), run_.size());
        return;
    }
    const ClipBox box{area.left(), area.right(), area.top(), area.bottom()};
    cut_.clear();
    const auto draw = [&] {
        if (cut_.size() >= 2) piece(cut_.data(), cut_.size());
        cut_.clear();
    };
    for (std::size_t i = 0; i + 1 < run_.size(); ++i) {
        Vector2 a(run_[i].x(), run_[i].y()), b(run_[i + 1].x(), run_[i + 1].y());
        if (!box.Clip(a, b)) {
            draw();
            continue;
        }
        const QPointF from(a.x, a.y), to(b.x, b.y);
        if (cut_.empty() || !Same(cut_.back(), from)) {
            draw();
            cut_.push_back(from);
        }
        cut_.push_back(to);
        if (!Same(to, run_[i + 1])) draw();  // left the area
    }
    draw();
}

QtSurface::QtSurface(QPainter& painter, double dotsPerMmX, double dotsPerMmY, bool antialias)
    : painter_(painter), dotsPerMmX_(dotsPerMmX), dotsPerMmY_(dotsPerMmY), antialias_(antialias) {
    painter_.setRenderHint(QPainter::Antialiasing, antialias);
    released_ = QPen(Qt::black, 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    released_.setCosmetic(true);
    pen_ = &released_;
}

void QtSurface::SetStrokePainter(QPainter* strokes) {
    Flush();
    strokes_ = strokes;
    if (strokes_) strokes_->setRenderHint(QPainter::Antialiasing, antialias_);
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

void QtSurface::Polyline(std::span<const LogicalPoint> points) {
    if (points.empty()) return;
    Flush();
    run_.resize(points.size());
    const double ox = origin_.x(), oy = origin_.y(), sx = dotsPerMmX_, sy = dotsPerMmY_;
    for (std::size_t i = 0; i < points.size(); ++i)
        run_[i] = QPointF(ox + points[i].x * sx / 100.0, oy - points[i].y * sy / 100.0);
}

void QtSurface::PolylineRuns(std::span<const LogicalPoint> line, std::span<const PointRun> runs) {
    // Sharp pens set each pixel once whatever the order; smoothed ones blend every stroke
    // over the last, so the runs of one line go into one stroke.
    if (!antialias_ || line.empty()) {
        Surface::PolylineRuns(line, runs);
        return;
    }
    // The thinnest smoothed line steps along each segment from where its piece begins, so a
    // piece of it comes out a shade apart: it is drawn whole (it costs little).
    if (pen_->isCosmetic()) {
        Polyline(line);
        MoveTo(line.back());
        return;
    }
    Flush();
    QPainter& painter = LinePainter();
    QRectF area;
    if (Neighbourhood(painter, HalfPen() + kClipMargin, area)) {
        const bool raster = BeginRaster(painter);
        QPainterPath path;
        for (const PointRun& run : runs) {
            Polyline(line.subspan(run.first, run.count));
            if (run_.size() < 2) continue;
            if (raster)
                RasterRun(area);
            else
                ForPieces(area, [&](const QPointF* p, std::size_t n) { AddPiece(path, p, n); });
            run_.clear();
        }
        if (raster) {
            raster_.End();
        } else if (!path.isEmpty()) {
            painter.setPen(*pen_);
            painter.setBrush(noBrush_);
            painter.drawPath(path);
        }
    }
    run_.clear();
    MoveTo(line.back());
}

void QtSurface::SelectPen(RgbColor color, int width) {
    // The current position survives a pen change, as on any device: keep only its point.
    QPointF current;
    const bool hasCurrent = !run_.empty();
    if (hasCurrent) current = run_.back();
    Flush();
    if (hasCurrent) run_.push_back(current);
    for (const SelectedPen& kept : selected_) {
        if (kept.valid && kept.color == color && kept.width == width) {
            pen_ = &kept.pen;
            return;
        }
    }
    SelectedPen& slot = selected_[nextSelected_];
    nextSelected_ = (nextSelected_ + 1) % selected_.size();
    slot = {true, color, width, PenFor(color, width, dotsPerMmX_, antialias_)};
    pen_ = &slot.pen;
}

QPen QtSurface::PenFor(RgbColor color, int width, double dotsPerMm, bool antialias) {
    // Without antialiasing a pen covers whole dots, as device pens do: two widths that round
    // to the same dots then cover the same pixels (a highlight over an edge drawn a little
    // wider), and a pen of one dot or less is the thinnest line. (QPainter would draw a
    // fractional width with partial coverage, and a white repaint would leave a trace.)
    double w = width * dotsPerMm / 100.0;
    if (!antialias) w = std::round(w);
    const bool thinnest = antialias ? !(w >= 1.0) : !(w > 1.0);
    // At a few dots a round join and a bevelled one differ by part of a dot at sharp corners
    // only (a dot in a thousand of a drawing of curves and control polygons), but the round
    // one costs far more to stroke, and smoothed, along a curve of short segments, its arcs
    // leave darker specks. Wider pens, where it can show, keep it.
    constexpr double kWidestBevelled = 3.0;
    const Qt::PenJoinStyle join = w <= kWidestBevelled ? Qt::BevelJoin : Qt::RoundJoin;
    QPen pen(ToQColor(color), thinnest ? 0.0 : w, Qt::SolidLine, Qt::RoundCap, join);
    pen.setCosmetic(thinnest);
    return pen;
}

void QtSurface::ReleasePen() {
    QPointF current;
    const bool hasCurrent = !run_.empty();
    if (hasCurrent) current = run_.back();
    Flush();
    if (hasCurrent) run_.push_back(current);
    pen_ = &released_;
}

bool QtSurface::Neighbourhood(const QPainter& painter, double margin, QRectF& area) const {
    const QPaintDevice* device = painter.device();
    if (!painter.isActive() || !device) return false;
    // Device pixels: at a device pixel ratio above 1 a little more than the painter shows.
    // A widget tells its size in its own pixels, while its painter maps to device pixels.
    const qreal pixels = device->devType() == QInternal::Widget ? device->devicePixelRatioF() : 1;
    area = QRectF(0, 0, device->width() * pixels, device->height() * pixels);
    const QTransform toDevice = painter.combinedTransform();
    if (!toDevice.isIdentity()) {
        bool invertible = false;
        const QTransform back = toDevice.inverted(&invertible);
        if (invertible) area = back.mapRect(area);
    }
    area.adjust(-margin, -margin, margin, margin);
    return true;
}

void QtSurface::FillPolygon(const std::vector<LogicalPoint>& points, RgbColor color) {
    Flush();
    if (points.empty()) return;
    QRectF area;
    if (!Neighbourhood(painter_, kClipMargin, area)) return;
    fill_.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) fill_[i] = ToPainter(points[i]);
    if (StampFill(color)) return;
    const QRectF bounds = Bounds(fill_);
    const bool inside = Inside(area, bounds.topLeft()) && Inside(area, bounds.bottomRight());
    if (!inside) {
        ClipSide(fill_, cut_, [&](QPointF p) { return p.x() - area.left(); });
        ClipSide(cut_, fill_, [&](QPointF p) { return area.right() - p.x(); });
        ClipSide(fill_, cut_, [&](QPointF p) { return p.y() - area.top(); });
        ClipSide(cut_, fill_, [&](QPointF p) { return area.bottom() - p.y(); });
        if (fill_.size() < 3) return;
    }
    if (RasterFill(color)) return;
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToQColor(color));
    painter_.drawPolygon(fill_.data(), static_cast<int>(fill_.size()), Qt::OddEvenFill);
    painter_.setBrush(noBrush_);
}

void QtSurface::DrawLabel(LogicalPoint centre, int height, std::string_view text, RgbColor color) {
    Flush();
    const double pixels = height * dotsPerMmY_ / 100.0;
    if (text.empty() || !(pixels >= 1.0) || !std::isfinite(pixels)) return;
    // A label is a few characters: it reaches a few times its height from its centre.
    const double reach = pixels * text.size() + kClipMargin;
    QRectF area;
    if (!Neighbourhood(painter_, reach, area)) return;
    const QPointF at = ToPainter(centre);
    if (!Inside(area, at)) return;
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::min(pixels, 1e6)))));
    painter_.save();
    painter_.setFont(font);
    painter_.setPen(ToQColor(color));
    const QRectF box(at.x() - reach, at.y() - pixels, 2 * reach, 2 * pixels);
    painter_.drawText(box, Qt::AlignCenter | Qt::TextDontClip,
                      QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    painter_.restore();
}

void QtSurface::Flush() {
    QPainter& painter = LinePainter();
    QRectF area;
    if (run_.size() >= 2 && Neighbourhood(painter, HalfPen() + kClipMargin, area)) {
        if (StampOutline()) {
            // drawn
        } else if (BeginRaster(painter)) {
            RasterRun(area);
            raster_.End();
        } else {
            painter.setPen(*pen_);
            painter.setBrush(noBrush_);
            const QRectF bounds = Bounds(run_);
            if (Inside(area, bounds.topLeft()) && Inside(area, bounds.bottomRight())) {
                painter.drawPolyline(run_.data(), static_cast<int>(run_.size()));
            } else if (antialias_) {
                // One stroke, as for runs: the pieces of a smoothed line must not blend twice.
                QPainterPath path;
                ForPieces(area, [&](const QPointF* p, std::size_t n) { AddPiece(path, p, n); });
                painter.drawPath(path);
            } else {
                ForPieces(area, [&](const QPointF* p, std::size_t n) {
                    painter.drawPolyline(p, static_cast<int>(n));
                });
            }
        }
    }
    run_.clear();
}

double QtSurface::HalfPen() const {
    return pen_->isCosmetic() ? 1.0 : pen_->widthF() / 2;
}

void QtSurface::AddPiece(QPainterPath& path, const QPointF* points, std::size_t count) {
    path.moveTo(points[0]);
    for (std::size_t i = 1; i < count; ++i) path.lineTo(points[i]);
}

bool QtSurface::RasterTargetOf(QPainter& painter, RasterTarget& target) {
    // Straight into the pixels only where that is all the painter would do: an image of
    // 32-bit pixels, opaque painting, no clip, a mapping without rotation or stretch.
    if (!painter.isActive() || painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return false;
    const QImage& image = *static_cast<const QImage*>(device);
    if (image.format() != QImage::Format_RGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    if (static_cast<double>(image.width()) * image.height() > kMostRasterPixels) return false;
    const QTransform toPixels = painter.deviceTransform();
    if (toPixels.type() > QTransform::TxScale || toPixels.m11() != toPixels.m22() ||
        !(toPixels.m11() > 0))
        return false;
    rasterScale_ = toPixels.m11();
    rasterShift_ = QPointF(toPixels.dx(), toPixels.dy());
    // The painter writes to these same pixels (it took them when it began); asking for
    // writable bits could detach the image from them.
    target = RasterTarget{};
    target.pixels = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image.constBits()));
    target.rowPixels = image.bytesPerLine() / 4;
    target.clipRight = image.width();
    target.clipBottom = image.height();
    return true;
}

bool QtSurface::BeginRaster(QPainter& painter) {
    RasterTarget target;
    if (pen_->isCosmetic() || !RasterTargetOf(painter, target)) return false;
    const QColor c = pen_->color();
    raster_.Begin(target, static_cast<std::uint32_t>(c.rgb()), pen_->widthF() * rasterScale_,
                  antialias_);
    return true;
}

bool QtSurface::RasterFill(RgbColor color) {
    // Smoothed fills only: sharp, the painter's own fill is quick, and its pixels are the
    // ones a white repaint erases.
    RasterTarget target;
    if (!antialias_ || !RasterTargetOf(strokes_ ? *strokes_ : painter_, target)) return false;
    ToRaster(fill_.data(), fill_.size());
    return FillConvex(target, static_cast<std::uint32_t>(ToQColor(color).rgb()), rasterPoints_,
                      fillScratch_);
}

double QtSurface::MarkerNoise() const {
    // Each point is truncated to whole logical units (up to 1.5 away), the circle's centre
    // and radius are their means.
    return 2.5 * std::max(dotsPerMmX_, dotsPerMmY_) / 100.0 * rasterScale_;
}

bool QtSurface::StampFill(RgbColor color) {
    RasterTarget target;
    if (!antialias_ || dotsPerMmX_ != dotsPerMmY_ ||
        !RasterTargetOf(strokes_ ? *strokes_ : painter_, target))
        return false;
    const double noise = MarkerNoise();
    if (!(noise <= kMostMarkerNoise)) return false;
    ToRaster(fill_.data(), fill_.size());
    const std::optional<MarkerSprites::Place> place = MarkerSprites::Find(rasterPoints_, noise);
    if (!place) return false;
    StampCoverage(target, static_cast<std::uint32_t>(ToQColor(color).rgb()),
                  Sprites().sprites.Fill(place->key), place->x, place->y);
    return true;
}

bool QtSurface::StampOutline() {
    RasterTarget target;
    if (!antialias_ || !pen_->isCosmetic() || dotsPerMmX_ != dotsPerMmY_ ||
        !RasterTargetOf(strokes_ ? *strokes_ : painter_, target))
        return false;
    const double noise = MarkerNoise();
    if (!(noise <= kMostMarkerNoise)) return false;
    ToRaster(run_.data(), run_.size());
    const std::optional<MarkerSprites::Place> place = MarkerSprites::Find(rasterPoints_, noise);
    if (!place) return false;
    ThreadSprites& kept = Sprites();
    if (kept.outlineScale != rasterScale_) {
        kept.sprites.ForgetOutlines();
        kept.outlineScale = rasterScale_;
    }
    bool fresh = false;
    CoverageMask& mask = kept.sprites.Outline(place->key, fresh);
    QImage& scratch = kept.scratch;
    if (fresh) {
        // Drawn as the painter draws it on the picture: the same pen at the same scale, in
        // black on nothing, so that its alpha is the coverage it blends with.
        if (scratch.width() < mask.size || scratch.height() < mask.size)
            scratch = QImage(std::max(mask.size, 64), std::max(mask.size, 64),
                             QImage::Format_ARGB32_Premultiplied);
        scratch.setDevicePixelRatio(rasterScale_);
        scratch.fill(Qt::transparent);
        {
            QPainter painter(&scratch);
            painter.setRenderHint(QPainter::Antialiasing, true);
            QPen pen = *pen_;
            pen.setColor(Qt::black);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            QPolygonF outline;
            for (const Vector2 p : MarkerSprites::Outline(place->key))
                outline << QPointF(p.x / rasterScale_, p.y / rasterScale_);
            painter.drawPolyline(outline);
        }
        for (int y = 0; y < mask.size; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            for (int x = 0; x < mask.size; ++x)
                mask.cover[static_cast<std::size_t>(y * mask.size + x)] =
                    static_cast<std::uint8_t>(qAlpha(row[x]));
        }
        mask.Seal();
    }
    StampCoverage(target, static_cast<std::uint32_t>(pen_->color().rgb()), mask, place->x,
                  place->y);
    return true;
}

void QtSurface::RasterRun(const QRectF& area) {
    // The rasterizer keeps to its pixels itself: a run near them goes to it whole, so that
    // every band of a picture gets the same segments whatever part of them it shows. Only
    // far-away points (weights near zero) are cut away first.
    const QRectF near = area.adjusted(-kNearRaster, -kNearRaster, kNearRaster, kNearRaster);
    const QRectF bounds = Bounds(run_);
    if (Inside(near, bounds.topLeft()) && Inside(near, bounds.bottomRight()))
        RasterPiece(run_.data(), run_.size());
    else
        ForPieces(area, [&](const QPointF* p, std::size_t n) { RasterPiece(p, n); });
}

void QtSurface::ToRaster(const QPointF* points, std::size_t count) {
    const double s = rasterScale_, dx = rasterShift_.x(), dy = rasterShift_.y();
    rasterPoints_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        rasterPoints_[i] = {points[i].x() * s + dx, points[i].y() * s + dy};
}

void QtSurface::RasterPiece(const QPointF* points, std::size_t count) {
    ToRaster(points, count);
    raster_.Add(rasterPoints_);
}

}  // namespace lom
