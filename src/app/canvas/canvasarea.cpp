/*
 * Turns wheel, mouse, key and scroll bar input into changes of one shared mapping, and brings the
 * bars and the canvas into line with it. The canvas is watched through an event filter, where
 * returning true keeps an event from the canvas and false lets it through. A zoom command changes
 * the mapping, notes the zoom with Zoomed and ends in Apply, which sets the bars, calls the
 * owner's callback and sends the signals. A bar moved by the user goes the opposite way, through
 * scrollContentsBy into the mapping. Code that changes the mapping has to finish with Apply, or at
 * least SyncBars when the view stayed where it was.
 */
#include "app/canvas/canvasarea.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace lom {

namespace {

const QColor kDesk(168, 168, 168);
const QColor kSheetBorder(80, 80, 80);
// Pixels a scroll bar arrow moves.
constexpr int kSingleStep = 20;
// Zoom doubles every four notches of the wheel.
constexpr double kNotchesPerDoubling = 4.0;

}  // namespace

void PaintDesk(QPainter& painter, const ViewMapping& mapping, QSize size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(QPoint(0, 0), size), kDesk);
    const BoundingBox sheet = SheetBox();
    // World y grows upwards and widget y downwards, so the top left corner on the screen is (xMin,
    // yMax).
    const Vector2 a = mapping.WorldToWidget({sheet.xMin, sheet.yMax});
    const Vector2 b = mapping.WorldToWidget({sheet.xMax, sheet.yMin});
    const QRectF paper(QPointF(a.x, a.y), QPointF(b.x, b.y));
    painter.fillRect(paper, Qt::white);
    QPen border(kSheetBorder, 0);
    border.setCosmetic(true);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(paper);
    painter.restore();
}

CanvasArea::CanvasArea(QWidget& canvas, ViewMapping& mapping, QWidget* parent)
    : QAbstractScrollArea(parent), canvas_(canvas), mapping_(mapping) {
    setObjectName(QStringLiteral("canvasArea"));
    setFrameShape(QFrame::NoFrame);
    // setViewport makes the area the canvas's focus proxy, so the proxy can only be cleared after
    // this call.
    setViewport(&canvas_);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalScrollBar()->setObjectName(QStringLiteral("horizontalScrollBar"));
    verticalScrollBar()->setObjectName(QStringLiteral("verticalScrollBar"));
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        bar->setSingleStep(kSingleStep);
    // The keys go to the canvas itself, not to the area (the scroll area's default).
    canvas_.setFocusProxy(nullptr);
    setFocusPolicy(Qt::NoFocus);
    canvas_.setFocusPolicy(Qt::WheelFocus);
    canvas_.installEventFilter(this);
    mapping_.SetViewportSize(canvas_.width(), canvas_.height());
    SyncBars();
}

CanvasArea::~CanvasArea() {
    // The base class deletes the canvas as a child after this class's members are gone, so the
    // canvas must stop reporting here first.
    canvas_.removeEventFilter(this);
}

void CanvasArea::SyncBars() {
    // Setting a range or value makes the bars call scrollContentsBy. Without the flag, a value
    // clamped by a new range would be written into the mapping before setValue could put the right
    // one in.
    syncing_ = true;
    const ScrollRange h = mapping_.HorizontalRange();
    const ScrollRange v = mapping_.VerticalRange();
    QScrollBar& horizontal = *horizontalScrollBar();
    QScrollBar& vertical = *verticalScrollBar();
    horizontal.setRange(h.minimum, h.maximum);
    horizontal.setPageStep(std::max(h.page, 1));
    horizontal.setValue(mapping_.ScrollX());
    vertical.setRange(v.minimum, v.maximum);
    vertical.setPageStep(std::max(v.page, 1));
    vertical.setValue(mapping_.ScrollY());
    syncing_ = false;
}

void CanvasArea::scrollContentsBy(int, int) {
    // A bar moved (dragged, clicked, keyed): the mapping takes its value.
    if (syncing_) return;
    mapping_.ScrollTo(horizontalScrollBar()->value(), verticalScrollBar()->value());
    Apply();
}

bool CanvasArea::viewportEvent(QEvent*) {
    return false;
}

// Reads the zoom back from the mapping, so it must run after the mapping has been changed.
void CanvasArea::Zoomed(ZoomMode mode) {
    lastZoom_ = mode;
    lastZoomValue_ = mapping_.Zoom();
}

void CanvasArea::Apply(bool keepAnchor) {
    if (!keepAnchor) zoomAnchor_.reset();
    SyncBars();
    if (changed_) changed_();
    emit ViewChanged();
    // The mouse may rest while the drawing moves under it, so the world point it shows is worked
    // out again.
    if (cursor_) {
        const Vector2 w = mapping_.WidgetToWorld(cursor_->x(), cursor_->y());
        emit CursorMoved(w.x, w.y);
    }
}
void CanvasArea::ZoomIn() {
    mapping_.SetZoom(ViewMapping::NextZoomStep(mapping_.Zoom(), 1));
    Zoomed(ZoomMode::Zoom);
    Apply();
}

void CanvasArea::ZoomOut() {
    mapping_.SetZoom(ViewMapping::NextZoomStep(mapping_.Zoom(), -1));
    Zoomed(ZoomMode::Zoom);
    Apply();
}

void CanvasArea::ActualSize() {
    mapping_.SetZoom(1.0);
    Zoomed(ZoomMode::ActualSize);
    Apply();
}

void CanvasArea::ZoomTo(double zoom) {
    mapping_.SetZoom(zoom);
    Zoomed(ZoomMode::Zoom);
    Apply();
}

void CanvasArea::FitSheet() {
    mapping_.FitSheet();
    Zoomed(ZoomMode::FitSheet);
    Apply();
}

void CanvasArea::Fit(const BoundingBox& drawing) {
    if (drawing.Empty()) return;
    mapping_.Fit(drawing);
    Zoomed(ZoomMode::FitDrawing);
    Apply();
}

void CanvasArea::ScrollBy(int dx, int dy) {
    mapping_.ScrollBy(dx, dy);
    Apply();
}

void CanvasArea::ZoomBy(double factor, QPointF at) {
    // Scroll positions are whole numbers, so taking the world point anew at each notch would let
    // it drift. Three notches at pixel (200, 150) all aim at the point found at the first; another
    // pixel, or an Apply without keepAnchor, starts afresh.
    if (!zoomAnchor_ || zoomAnchor_->second != at)
        zoomAnchor_ = {mapping_.WidgetToWorld(at.x(), at.y()), at};
    mapping_.ZoomKeeping(mapping_.Zoom() * factor, zoomAnchor_->first, at.x(), at.y());
    Zoomed(ZoomMode::Zoom);
    Apply(/*keepAnchor=*/true);
}

bool CanvasArea::EnsureVisible(Vector2 world) {
    if (!mapping_.EnsureVisible(world)) {
        SyncBars();  // the ranges may have grown
        return false;
    }
    Apply();
    return true;
}

void CanvasArea::SetContent(const BoundingBox& drawing) {
    // New content can change the scroll position through the new ranges. Only then does the canvas
    // need painting; otherwise the bars alone are set, which also leaves the zoom anchor in place.
    const int x = mapping_.ScrollX(), y = mapping_.ScrollY();
    mapping_.SetContent(drawing);
    if (x != mapping_.ScrollX() || y != mapping_.ScrollY())
        Apply();
    else
        SyncBars();
}

void CanvasArea::UpdatePanCursor() {
    const bool hand = panning_ || spaceHeld_;
    // The cursor is saved only when the first hand appears. Saving again on the change from open
    // to closed hand would store the hand as the canvas's own cursor.
    if (hand && !showingHand_) {
        hadCursor_ = canvas_.testAttribute(Qt::WA_SetCursor);
        savedCursor_ = canvas_.cursor();
    }
    // Panning goes before Space, so letting go of the button with Space still held brings the open
    // hand back. A canvas that had no cursor of its own gets it unset, to inherit its parent's
    // again.
    if (panning_)
        canvas_.setCursor(Qt::ClosedHandCursor);
    else if (spaceHeld_)
        canvas_.setCursor(Qt::OpenHandCursor);
    else if (showingHand_ && hadCursor_)
        canvas_.setCursor(savedCursor_);
    else if (showingHand_)
        canvas_.unsetCursor();
    showingHand_ = hand;
}

bool CanvasArea::Wheel(QWheelEvent& event) {
    const QPoint angle = event.angleDelta();
    if (event.modifiers() & Qt::ControlModifier) {
        // One notch is 120 units: 120 gives a factor of 2^(1/4), about 1.19, and 480 gives 2. The
        // horizontal angle counts when the vertical one is 0.
        const double notches = (angle.y() != 0 ? angle.y() : angle.x()) / 120.0;
        if (notches != 0.0) ZoomBy(std::pow(2.0, notches / kNotchesPerDoubling), event.position());
        return true;
    }
    // Touchpads say how far in pixels; a wheel in notches of a few lines each.
    QPointF delta = event.pixelDelta();
    if (delta.isNull())
        delta = QPointF(angle) / 120.0 * (QApplication::wheelScrollLines() * kSingleStep);
    // Shift turns vertical movement sideways, unless the device already reports a sideways part.
    if ((event.modifiers() & Qt::ShiftModifier) && delta.x() == 0.0)
        delta = QPointF(delta.y(), 0.0);
    // Turning the wheel away from the user shows what is above.
    wheelRest_ -= delta;
    // The cast cuts towards zero and the rest keeps its sign. Three deltas of 0.4 bring the rest
    // to -0.4, -0.8 and -1.2; the third scrolls by -1 and leaves -0.2.
    const int dx = static_cast<int>(wheelRest_.x());
    const int dy = static_cast<int>(wheelRest_.y());
    wheelRest_ -= QPointF(dx, dy);
    if (dx != 0 || dy != 0) {
        const int x = mapping_.ScrollX(), y = mapping_.ScrollY();
        mapping_.ScrollBy(dx, dy);
        // At the end of the range nothing moves, and the canvas is not painted again.
        if (x != mapping_.ScrollX() || y != mapping_.ScrollY()) Apply();
    }
    return true;
}

bool CanvasArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &canvas_) return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Resize: {
            const int x = mapping_.ScrollX(), y = mapping_.ScrollY();
            // The filter runs before the canvas's own resizeEvent, so the mapping has the new size
            // by the time the canvas handles it.
            mapping_.SetViewportSize(canvas_.width(), canvas_.height());
            SyncBars();
            if (x != mapping_.ScrollX() || y != mapping_.ScrollY()) emit ViewChanged();
            return false;  // the canvas renders itself at its new size
        }
        case QEvent::Wheel:
            return Wheel(static_cast<QWheelEvent&>(*event));
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto& key = static_cast<QKeyEvent&>(*event);
            if (key.key() != Qt::Key_Space || key.modifiers() != Qt::NoModifier) return false;
            // Repeats of a held Space are swallowed without touching the state; otherwise a
            // repeated release would drop the hand while the key is still down.
            if (!key.isAutoRepeat()) {
                spaceHeld_ = event->type() == QEvent::KeyPress;
                UpdatePanCursor();
            }
            return true;
        }
        case QEvent::FocusOut:
            // The release of Space goes to whichever widget has the focus next, so the key counts
            // as up from here. A running pan goes on.
            spaceHeld_ = false;
            UpdatePanCursor();
            return false;
        case QEvent::MouseButtonPress:
        // The second press of two quick ones arrives as a double click, and it must be able to
        // start a pan too.
        case QEvent::MouseButtonDblClick: {
            auto& mouse = static_cast<QMouseEvent&>(*event);
            const bool pan = mouse.button() == Qt::MiddleButton ||
                             (mouse.button() == Qt::LeftButton && spaceHeld_);
            if (!pan) return false;
            panning_ = true;
            panFrom_ = mouse.position();
            UpdatePanCursor();
            return true;
        }
        case QEvent::MouseMove: {
            auto& mouse = static_cast<QMouseEvent&>(*event);
            // Stored before the pan is handled, because Apply reports the world point under this
            // position.
            cursor_ = mouse.position();
            if (!panning_) {
                const Vector2 w = mapping_.WidgetToWorld(cursor_->x(), cursor_->y());
                emit CursorMoved(w.x, w.y);
                return false;
            }
            const QPointF moved = mouse.position() - panFrom_;
            // Only whole pixels are scrolled, and panFrom_ advances by just those. From 100 to
            // 103.4 scrolls 3 and leaves panFrom_ at 103, so the 0.4 counts in the next move. The
            // minus signs below make the sheet follow the hand.
            const int dx = static_cast<int>(std::lround(moved.x()));
            const int dy = static_cast<int>(std::lround(moved.y()));
            if (dx != 0 || dy != 0) {
                panFrom_ += QPointF(dx, dy);
                mapping_.ScrollBy(-dx, -dy);
                Apply();
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!panning_) return false;
            auto& mouse = static_cast<QMouseEvent&>(*event);
            // buttons() holds those still down after this release, so the pan lasts until neither
            // the middle nor the left one is.
            if (!(mouse.buttons() & (Qt::MiddleButton | Qt::LeftButton))) {
                panning_ = false;
                UpdatePanCursor();
            }
            return true;
        }
        case QEvent::Leave:
            // Without this, a later Apply would report a world point for a mouse that is no longer
            // here.
            cursor_.reset();
            emit CursorLeft();
            return false;
        default:
            return false;
    }
}

}  // namespace lom
