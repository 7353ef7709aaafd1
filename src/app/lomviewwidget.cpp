/*
 * Shows a view's drawing in a Qt widget and passes mouse and key input back to the view. The
 * drawing is rendered once into the cached picture_, and each paint copies the exposed part of it
 * and draws the overlay afresh on top, so a change in the overlay alone needs no new rendering.
 * stale_ or a change of size or pixel ratio makes EnsurePicture render again. Each new QtSurface
 * goes through OnPrepareDC before anything is drawn on it. Without a view the picture stays white
 * and input is not handled here.
 */
#include "app/lomviewwidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "qtsurface/qtsurface.h"
#include "view/lomview.h"

namespace lom {

namespace {

// The drawing area's mapping without a painter: the same arithmetic as the Qt surface
// the pictures are drawn with, so that a device point means the same to both.
class MappingSurface : public Surface {
  public:
    explicit MappingSurface(DotsPerMm resolution) : resolution_(resolution) {}

    // Ignored, because the mapping here is fixed: hundredths of a millimetre, with y pointing up.
    void SetMappingMode(int) override {}
    // Sizes lose their sign. At 4 dots per mm, a width of -250 gives 250 * 4 / 100 = 10 pixels.
    DeviceSize LogicalToDeviceSize(int width, int height) const override {
        return {static_cast<int>(std::lround(std::abs(width) * resolution_.x / 100.0)),
                static_cast<int>(std::lround(std::abs(height) * resolution_.y / 100.0))};
    }
    void SetViewportOrigin(int deviceX, int deviceY) override {
        originX_ = deviceX;
        originY_ = deviceY;
    }
    // Device y grows downwards and logical y upwards, hence the swapped subtraction. With the
    // origin at y 100 and 4 dots per mm, device y 60 becomes 40 * 100 / 4 = 1000.
    LogicalPoint DeviceToLogical(int deviceX, int deviceY) const override {
        return {static_cast<int>(std::lround((deviceX - originX_) * 100.0 / resolution_.x)),
                static_cast<int>(std::lround((originY_ - deviceY) * 100.0 / resolution_.y))};
    }
    void MoveTo(LogicalPoint) override {}
    void LineTo(LogicalPoint) override {}
    void SelectPen(RgbColor, int) override {}
    void ReleasePen() override {}
    void FillPolygon(const std::vector<LogicalPoint>&, RgbColor) override {}

  private:
    DotsPerMm resolution_;
    int originX_ = 0;
    int originY_ = 0;
};

// Device pixels of the client area: whole widget pixels, the same unit the surfaces map.
int Pixel(double coordinate) {
    // A plain cast would round towards zero: -0.5, just outside the edge during a drag, must give
    // -1 and not pixel 0.
    return static_cast<int>(std::floor(coordinate));
}

}  // namespace

CLomViewWidget::CLomViewWidget(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent has to cover the whole exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves arrive without a button held, too.
    setMouseTracking(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(64, 64);
}

CLomViewWidget::~CLomViewWidget() = default;

DotsPerMm CLomViewWidget::Resolution() const {
    return ScreenDotsPerMm(screen());
}

std::unique_ptr<Surface> CLomViewWidget::CreateSurface() {
    // The surface keeps the resolution of this moment; after a move to another screen a new one is
    // needed.
    return std::make_unique<MappingSurface>(Resolution());
}

void CLomViewWidget::SetAntialiasing(bool on) {
    if (antialias_ == on) return;
    antialias_ = on;
    RenderLater();
}

QSize CLomViewWidget::PixelSize() const {
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that a partly covered last pixel is included: 101 wide at ratio 1.5 gives 152.
    return {qCeil(width() * ratio), qCeil(height() * ratio)};
}

QImage CLomViewWidget::BlankImage() const {
    QImage image(PixelSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::white);
    return image;
}

void CLomViewWidget::RenderPicture(QImage& image) {
    if (!view_) return;
    QPainter painter(&image);
    const DotsPerMm r = Resolution();
    QtSurface surface(painter, r.x, r.y, antialias_);
    view_->OnPrepareDC(surface);
    view_->OnDraw(surface);
}

void CLomViewWidget::DrawOverlay(QPainter& painter) {
    if (!view_) return;
    const DotsPerMm r = Resolution();
    QtSurface surface(painter, r.x, r.y, antialias_);
    view_->OnPrepareDC(surface);
    view_->OnDrawOverlay(surface);
}

void CLomViewWidget::EnsurePicture() {
    const bool fits = !picture_.isNull() && picture_.size() == PixelSize() &&
                      picture_.devicePixelRatio() == devicePixelRatioF();
    if (fits && !stale_) return;
    QImage fresh = BlankImage();
    RenderPicture(fresh);
    picture_ = std::move(fresh);
    // Cleared only after rendering. Without a view the white image counts as current too.
    stale_ = false;
}

void CLomViewWidget::RenderNow() {
    stale_ = true;
    EnsurePicture();
    // Paints before returning, whereas update() in RenderLater lets several requests share one
    // rendering.
    repaint();
}

void CLomViewWidget::RenderLater() {
    stale_ = true;
    update();
}

QImage CLomViewWidget::Snapshot() {
    EnsurePicture();
    // Painting on the copy detaches it, so the overlay never gets into picture_.
    QImage image = picture_;
    QPainter painter(&image);
    DrawOverlay(painter);
    return image;
}

QImage CLomViewWidget::FullRepaint() {
    // Bypasses the cache and leaves picture_ and stale_ as they were.
    QImage image = BlankImage();
    RenderPicture(image);
    QPainter painter(&image);
    DrawOverlay(painter);
    return image;
}

void CLomViewWidget::paintEvent(QPaintEvent* event) {
    EnsurePicture();
    QPainter painter(this);
    // The source rectangle is in image pixels: at ratio 1.5, x 10 and width 20 read from 15, 30
    // wide.
    painter.drawImage(event->rect(), picture_,
                      QRectF(QPointF(event->rect().topLeft()) * picture_.devicePixelRatio(),
                             QSizeF(event->rect().size()) * picture_.devicePixelRatio()));
    DrawOverlay(painter);
}

void CLomViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No stale_ needed: EnsurePicture sees the new size at the next paint.
    update();
}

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

void CLomViewWidget::keyPressEvent(QKeyEvent* event) {
    bool used = false;
    if (view_) {
        switch (event->key()) {
            case Qt::Key_Escape:
                used = view_->OnKey(ViewKey::Escape);
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                used = view_->OnKey(ViewKey::Enter);
                break;
            case Qt::Key_Backspace:
                used = event->modifiers() == Qt::NoModifier && view_->OnKey(ViewKey::Backspace);
                break;
            default:
                break;
        }
    }
    // Keys the view does not use go on to the parent widget.
    if (!used) QWidget::keyPressEvent(event);
}

}  // namespace lom
