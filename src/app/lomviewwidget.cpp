#include "app/lomviewwidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "qtsurface/qtsurface.h"
#include "view/lomview.h"

namespace lom {

// A surface of the drawing area. Its painter is opened on the picture when drawing starts
// and closed whenever the widget needs the picture complete (a paint, a full render, a
// resize), so an operation may hold the surface across events and dialogs. The current
// position survives the closing, as it does on a window's device context.
class CanvasSurface : public Surface {
  public:
    CanvasSurface(CLomViewWidget& widget, DotsPerMm resolution) : widget_(widget) {
        // The Qt surface sets up its painter once; it needs it open for that.
        Open();
        inner_ = std::make_unique<QtSurface>(painter_, resolution.x, resolution.y,
                                             /*antialias=*/false);
        painter_.end();
        widget_.surfaces_.push_back(this);
    }
    ~CanvasSurface() override {
        Finish();
        widget_.Forget(this);
    }
    CanvasSurface(const CanvasSurface&) = delete;
    CanvasSurface& operator=(const CanvasSurface&) = delete;

    void SetMappingMode(int mode) override { Inner().SetMappingMode(mode); }
    DeviceSize LogicalToDeviceSize(int width, int height) const override {
        return Inner().LogicalToDeviceSize(width, height);
    }
    void SetViewportOrigin(int deviceX, int deviceY) override {
        Inner().SetViewportOrigin(deviceX, deviceY);
    }
    LogicalPoint DeviceToLogical(int deviceX, int deviceY) const override {
        return Inner().DeviceToLogical(deviceX, deviceY);
    }

    void MoveTo(LogicalPoint p) override {
        Drawing().MoveTo(p);
        position_ = p;
        hasPosition_ = true;
    }
    void LineTo(LogicalPoint p) override {
        Drawing().LineTo(p);
        position_ = p;
        hasPosition_ = true;
    }
    void SelectPen(RgbColor color, int width) override { Drawing().SelectPen(color, width); }
    void ReleasePen() override { Drawing().ReleasePen(); }
    void FillPolygon(const std::vector<LogicalPoint>& points, RgbColor color) override {
        Drawing().FillPolygon(points, color);
        // A fill starts a new run in the Qt surface; mirror that.
        hasPosition_ = false;
    }

    // Draws what is pending and lets go of the picture.
    void Finish() {
        if (!painter_.isActive()) return;
        inner_->Flush();
        painter_.end();
    }

  private:
    // The mapping state lives in the Qt surface, which exists for the surface's whole
    // lifetime; it touches the painter only when it draws.
    QtSurface& Inner() const { return *inner_; }

    void Open() {
        widget_.FinishSurfaces();
        widget_.FitImage();
        painter_.begin(&widget_.image_);
        painter_.setRenderHint(QPainter::Antialiasing, false);
    }

    QtSurface& Drawing() {
        if (!painter_.isActive()) {
            Open();
            if (hasPosition_) inner_->MoveTo(position_);
            widget_.update();
        }
        return *inner_;
    }

    CLomViewWidget& widget_;
    QPainter painter_;
    std::unique_ptr<QtSurface> inner_;
    LogicalPoint position_;
    bool hasPosition_ = false;
};

CLomViewWidget::CLomViewWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setMinimumSize(64, 64);
}

CLomViewWidget::~CLomViewWidget() {
    // Surfaces outliving the widget would paint into a dead picture.
    for (CanvasSurface* s : surfaces_) s->Finish();
}

DotsPerMm CLomViewWidget::Resolution() const {
    return ScreenDotsPerMm(screen());
}

std::unique_ptr<Surface> CLomViewWidget::CreateSurface() {
    return std::make_unique<CanvasSurface>(*this, Resolution());
}

void CLomViewWidget::Forget(CanvasSurface* surface) {
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), surface), surfaces_.end());
}

void CLomViewWidget::FinishSurfaces() {
    for (CanvasSurface* s : surfaces_) s->Finish();
}

bool CLomViewWidget::FitImage() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(qCeil(width() * ratio), qCeil(height() * ratio));
    if (!image_.isNull() && image_.size() == pixels && image_.devicePixelRatio() == ratio)
        return false;
    FinishSurfaces();
    image_ = QImage(pixels, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    image_.fill(Qt::white);
    stale_ = true;
    return true;
}

void CLomViewWidget::Render() {
    FinishSurfaces();
    FitImage();
    image_.fill(Qt::white);
    if (view_) {
        QPainter painter(&image_);
        const DotsPerMm r = Resolution();
        QtSurface surface(painter, r.x, r.y, /*antialias=*/false);
        view_->OnPrepareDC(surface);
        view_->OnDraw(surface);
    }
    stale_ = false;
}

void CLomViewWidget::RenderNow() {
    Render();
    repaint();
}

void CLomViewWidget::RenderLater() {
    stale_ = true;
    update();
}

QImage CLomViewWidget::Snapshot() {
    FinishSurfaces();
    if (FitImage() || stale_) Render();
    return image_;
}

void CLomViewWidget::paintEvent(QPaintEvent* event) {
    FinishSurfaces();
    if (FitImage() || stale_) Render();
    QPainter painter(this);
    painter.drawImage(event->rect(), image_,
                      QRectF(QPointF(event->rect().topLeft()) * image_.devicePixelRatio(),
                             QSizeF(event->rect().size()) * image_.devicePixelRatio()));
}

void CLomViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitImage();
    Render();
}

namespace {
// Device pixels of the client area: whole widget pixels, the same unit the surfaces map.
int Pixel(double coordinate) {
    return static_cast<int>(std::floor(coordinate));
}
}  // namespace

void CLomViewWidget::mousePressEvent(QMouseEvent* event) {
    if (!view_) return;
    const int x = Pixel(event->position().x());
    const int y = Pixel(event->position().y());
    if (event->button() == Qt::LeftButton)
        view_->OnLeftButtonDown(x, y);
    else if (event->button() == Qt::RightButton)
        view_->OnRightButtonDown(x, y);
}

void CLomViewWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!view_) return;
    view_->OnMouseMove(Pixel(event->position().x()), Pixel(event->position().y()));
}

void CLomViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!view_) return;
    if (event->button() == Qt::LeftButton)
        view_->OnLeftButtonUp(Pixel(event->position().x()), Pixel(event->position().y()));
}

}  // namespace lom
