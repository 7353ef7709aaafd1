/*
 * Shows a view's drawing in a widget and passes the user's input on to that view. Each paint lays
 * down the cached picture, moved or scaled if the mapping has changed since, and then draws the
 * view's overlay live on top. The one mapping places desk, picture and overlay and also backs the
 * surfaces handed out by CreateSurface, so a mouse pixel and a drawn point agree. Changes of size,
 * screen or mapping are passed to the picture object, which renders anew while the old image stays
 * up. Keys go to the view first; what it leaves can start a typed number, cancel a render or go on
 * to the base class.
 */
#include "app/canvas/lomviewwidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>

#include "app/canvas/canvasarea.h"
#include "app/picture/canvaspicture.h"
#include "output/analysispicture.h"
#include "qtsurface/qtsurface.h"
#include "view/lomview.h"
#include "view/typedpoint.h"

namespace lom {

namespace {

// The drawing area's mapping without a painter: the same arithmetic as the Qt surface
// the pictures are drawn with, so that a device point means the same to both. Scale and
// origin are read from the widget's mapping at each call: the view may hold the surface
// through an operation while the user zooms or scrolls.
class MappingSurface : public Surface {
  public:
    explicit MappingSurface(const ViewMapping& mapping) : mapping_(mapping) {}

    // The unit is fixed at a hundredth of a millimetre, so there is no mode to switch.
    void SetMappingMode(int) override {}
    DeviceSize LogicalToDeviceSize(int width, int height) const override {
        // At 4 pixels per millimetre a width of 250, or -250, is 2.5 mm and gives 10 pixels.
        return {static_cast<int>(std::lround(std::abs(width) * mapping_.PixelsPerMmX() / 100.0)),
                static_cast<int>(std::lround(std::abs(height) * mapping_.PixelsPerMmY() / 100.0))};
    }
    // The origin is the mapping's, wherever the sheet is scrolled to.
    void SetViewportOrigin(int, int) override {}
    // Logical y grows upwards from the origin, hence the swapped subtraction for y. With the
    // origin at (50, 300) and 4 pixels per millimetre, device point (90, 260) is logical (1000,
    // 1000), 10 mm right and 10 mm up.
    LogicalPoint DeviceToLogical(int deviceX, int deviceY) const override {
        return {static_cast<int>(
                    std::lround((deviceX - mapping_.OriginX()) * 100.0 / mapping_.PixelsPerMmX())),
                static_cast<int>(
                    std::lround((mapping_.OriginY() - deviceY) * 100.0 / mapping_.PixelsPerMmY()))};
    }
    void MoveTo(LogicalPoint) override {}
    void LineTo(LogicalPoint) override {}
    void SelectPen(RgbColor, int) override {}
    void ReleasePen() override {}
    void FillPolygon(const std::vector<LogicalPoint>&, RgbColor) override {}

  private:
    // A reference, so a surface must not outlive the widget that owns the mapping.
    const ViewMapping& mapping_;
};

// Device pixels of the client area: whole widget pixels, the same unit the surfaces map.
int Pixel(double coordinate) {
    // A plain cast would round towards zero and put -0.5, just left of the widget during a drag,
    // into pixel 0; floor gives -1.
    return static_cast<int>(std::floor(coordinate));
}

}  // namespace

CLomViewWidget::CLomViewWidget(QWidget* parent) : QWidget(parent) {
    // Qt does not clear the background with this set, so each paint has to cover its whole area;
    // DrawPicture fills in the desk where the picture falls short.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events are wanted with no button down as well, for the view's OnMouseMove.
    setMouseTracking(true);
    // Keeps the right button a plain mouse event, which mousePressEvent hands to the view.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(64, 64);
    picture_ = new CanvasPicture(*this, mapping_);
    connect(picture_, &CanvasPicture::Updated, this, qOverload<>(&QWidget::update));
}

void CLomViewWidget::SetView(CLomView* view) {
    // The widget draws the overlay from this pointer and the picture object draws from its own, so
    // the two are only ever set together.
    view_ = view;
    picture_->SetView(view);
}

bool CLomViewWidget::Antialiasing() const {
    return picture_->Antialiasing();
}

bool CLomViewWidget::PictureBusy() const {
    return picture_->Busy();
}

int CLomViewWidget::PictureRecordings() const {
    return picture_->Recordings();
}

void CLomViewWidget::CancelPicture() {
    picture_->Cancel();
}

bool CLomViewWidget::WaitForPicture(int milliseconds) {
    const bool ok = picture_->Wait(milliseconds);
    update();
    return ok;
}

CLomViewWidget::~CLomViewWidget() = default;

DotsPerMm CLomViewWidget::Resolution() const {
    return ScreenDotsPerMm(screen());
}

void CLomViewWidget::UpdateScreen() {
    const DotsPerMm d = ScreenDevicePixelsPerMm(screen());
    // The mapping takes the new resolution before the picture is told and before the signal goes
    // out, so that listeners read the new values.
    mapping_.SetScreen(d.x, d.y, devicePixelRatioF());
    MappingChanged();
    emit ScreenChanged();
}

std::unique_ptr<Surface> CLomViewWidget::CreateSurface() {
    return std::make_unique<MappingSurface>(mapping_);
}

void CLomViewWidget::SetAntialiasing(bool on) {
    picture_->SetAntialiasing(on);
}

QSize CLomViewWidget::PixelSize() const {
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that a partly covered last pixel is included: a width of 101 at ratio 1.5 is
    // 151.5, which gives 152.
    return {qCeil(width() * ratio), qCeil(height() * ratio)};
}

QImage CLomViewWidget::BlankImage() const {
    QImage image(PixelSize(), QImage::Format_RGB32);
    // With the ratio set, the painter works in widget pixels, which is why the desk below takes
    // size() and not PixelSize().
    image.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(&image);
    PaintDesk(painter, mapping_, size());
    return image;
}

namespace {
// A surface of the painter at the mapping's scale, world (0, 0) where the mapping puts it.
void DrawThrough(QPainter& painter, const ViewMapping& mapping, bool antialias, CLomView& view,
                 void (CLomView::*hook)(Surface&)) {
    QtSurface surface(painter, mapping.PixelsPerMmX(), mapping.PixelsPerMmY(), antialias);
    // OnPrepareDC goes first, so the mapping's origin wins over one that the hook may set on the
    // surface.
    view.OnPrepareDC(surface);
    surface.SetViewportOrigin(mapping.OriginX(), mapping.OriginY());
    (view.*hook)(surface);
}
}  // namespace

void CLomViewWidget::DrawOverlay(QPainter& painter) {
    if (!view_) return;
    DrawThrough(painter, mapping_, Antialiasing(), *view_, &CLomView::OnDrawOverlay);
    if (view_->ComparisonShown()) DrawLegend(painter);
}

void CLomViewWidget::DrawLegend(QPainter& painter) {
    const struct {
        Parametrization p;
        const char* name;
    } rows[] = {{Parametrization::Uniform, "uniform"},
                {Parametrization::Chordal, "chordal"},
                {Parametrization::Centripetal, "centripetal"}};
    painter.save();
    const QFontMetrics metrics(painter.font());
    const int line = metrics.height() + 4;
    const int swatch = 24;
    // The width is measured on the longest name and the height counts three rows, so a longer name
    // or a further row needs both changed. With a font height of 16 a line is 20 and the box 3 *
    // 20 + 8 = 68 high.
    const QRect box(8, 8, swatch + 18 + metrics.horizontalAdvance(QStringLiteral("centripetal")),
                    3 * line + 8);
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(box);
    int y = box.top() + 4;
    for (const auto& row : rows) {
        const RgbColor c = ParametrizationColor(row.p);
        painter.setPen(QPen(QColor(c.red, c.green, c.blue), 3));
        const int mid = y + line / 2;
        painter.drawLine(box.left() + 6, mid, box.left() + 6 + swatch, mid);
        painter.setPen(Qt::black);
        painter.drawText(QRect(box.left() + 12 + swatch, y, box.width(), line), Qt::AlignVCenter,
                         QString::fromLatin1(row.name));
        y += line;
    }
    painter.restore();
}

void CLomViewWidget::DrawPicture(QPainter& painter, const QRect& area) {
    const QImage& shown = picture_->Shown();
    const qreal ratio = shown.isNull() ? 1.0 : shown.devicePixelRatio();
    // The image's extent in widget pixels: 1500 image pixels at ratio 1.5 cover 1000.
    const QRectF image(QPointF(0, 0), QSizeF(shown.size()) / ratio);
    // After a scroll or zoom the old picture is moved and scaled to where its world points
    // now lie, until the new one is ready.
    const QTransform placement = picture_->Placement();
    const QRectF covered = placement.mapRect(image);
    // The desk is painted only when the picture leaves part of the area bare, as after zooming
    // out, or when there is no picture yet.
    if (shown.isNull() || !covered.contains(QRectF(area))) {
        painter.save();
        painter.setClipRect(area);
        PaintDesk(painter, mapping_, size());
        painter.restore();
    }
    if (shown.isNull()) return;
    if (placement.isIdentity()) {
        const QRectF part = covered.intersected(QRectF(area));
        // The source rectangle counts image pixels and the target widget pixels. At ratio 2 the
        // part at (10, 20) sized 100 x 50 is read from (20, 40) sized 200 x 100, so nothing is
        // rescaled and only the exposed part is copied.
        painter.drawImage(part, shown, QRectF(part.topLeft() * ratio, part.size() * ratio));
        return;
    }
    painter.save();
    painter.setClipRect(area);
    painter.drawImage(covered, shown);
    painter.restore();
}

void CLomViewWidget::RenderNow() {
    picture_->RenderNow();
    update();
}

void CLomViewWidget::RenderLater() {
    picture_->Changed();
}

QImage CLomViewWidget::Snapshot() {
    QImage image = BlankImage();
    QPainter painter(&image);
    // Takes the cached picture as it stands and starts no render, so an outdated picture shows up
    // here as it does on the screen.
    DrawPicture(painter, rect());
    DrawOverlay(painter);
    return image;
}

QImage CLomViewWidget::FullRepaint() {
    QImage image = BlankImage();
    if (view_) {
        // Records the view and renders it within this call, past the cached picture, so the result
        // can be compared with Snapshot. The callback always returns false, and without a view
        // only the desk is left.
        const PictureRequest request{RecordView(*view_, mapping_), image.size(),
                                     image.devicePixelRatio(), Antialiasing(), mapping_};
        RenderBands(request, image, 1, [] { return false; });
    }
    // Opened only now, so that no painter is active on the image while RenderBands fills it.
    QPainter painter(&image);
    DrawOverlay(painter);
    return image;
}

void CLomViewWidget::MappingChanged() {
    picture_->Resized();
    update();
}

void CLomViewWidget::paintEvent(QPaintEvent* event) {
    // A window moved to a screen of another pixel ratio maps anew.
    if (mapping_.PixelRatio() != devicePixelRatioF()) {
        // Takes over just the SetScreen part of UpdateScreen, which would also send ScreenChanged
        // at once and ask for another paint.
        const DotsPerMm d = ScreenDevicePixelsPerMm(screen());
        mapping_.SetScreen(d.x, d.y, devicePixelRatioF());
        // Not from inside a paint: whoever shows the mapping (scroll bars) hears of it later.
        QMetaObject::invokeMethod(this, &CLomViewWidget::ScreenChanged, Qt::QueuedConnection);
    }
    // Zoom and scroll change the mapping without a word to the picture: it sees it here.
    if (!picture_->Current()) picture_->Resized();
    QPainter painter(this);
    DrawPicture(painter, event->rect());
    DrawOverlay(painter);
}

void CLomViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Must come before Resized, so that the picture is made for the new size. CanvasArea's filter
    // sets the same values earlier; doing it here keeps the widget right without one.
    mapping_.SetViewportSize(width(), height());
    picture_->Resized();
    update();
}

void CLomViewWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    UpdateScreen();
    // The native window exists only once the widget is shown, so the connection cannot be made in
    // the constructor. The unique connection keeps repeated shows from adding more.
    if (QWindow* window = this->window()->windowHandle())
        connect(window, &QWindow::screenChanged, this, &CLomViewWidget::UpdateScreen,
                Qt::UniqueConnection);
}

void CLomViewWidget::mousePressEvent(QMouseEvent* event) {
    if (!view_) return;
    const int x = Pixel(event->position().x());
    const int y = Pixel(event->position().y());
    // The second press of a double click arrives here too, since QWidget's default double click
    // handler calls this one.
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

// The first taker wins, and `used` keeps a key from acting twice. Escape therefore goes to the
// view before it can cancel a render: if the view uses it, a second press is needed to stop the
// picture.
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
        // Keys such as Shift alone give an empty text, which the size check rules out.
        const QString text = event->text();
        // Split at t: a typed number asks for t.
        if (!used && view_->InSplitMode() && text.size() == 1 &&
            StartsTypedPoint(text.at(0).toLatin1())) {
            // The key is the number's first character: the dialog starts with it.
            typedStart_ = text;
            // TypedStart() holds the character only while this call runs, so the view has to read
            // it before returning.
            view_->AskSplitParameter();
            typedStart_.clear();
            used = true;
        }
        if (!used && view_->InPointEntry() && text.size() == 1 &&
            StartsTypedPoint(text.at(0).toLatin1())) {
            emit TypedPointStarted(text);
            used = true;
        }
    }
    if (!used && event->key() == Qt::Key_Escape && picture_->Busy()) {
        picture_->Cancel();
        used = true;
    }
    if (!used) QWidget::keyPressEvent(event);
}

bool CLomViewWidget::event(QEvent* event) {
    if (view_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // QWidget::event uses Tab to move the focus before keyPressEvent is reached, so it is
        // caught here. Shift is allowed because Shift+Tab arrives as Backtab. If the view
        // declines, the focus moves as usual.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && key->key() == Qt::Key_Tab && view_->OnKey(ViewKey::NextCurve)) return true;
        if (plain && key->key() == Qt::Key_Backtab && view_->OnKey(ViewKey::PreviousCurve))
            return true;
    }
    return QWidget::event(event);
}

}  // namespace lom
