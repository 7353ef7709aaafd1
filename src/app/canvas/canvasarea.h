// The drawing area's frame: a scroll area with the canvas as its viewport, the wheel,
// panning with the middle button or with Space held, and the zoom commands. Zoom and scroll
// position belong to the window; they live in the canvas's mapping, which this drives. The
// canvas paints and takes the mouse and keys itself; the area only listens.
#pragma once

#include <QAbstractScrollArea>
#include <QCursor>
#include <functional>
#include <optional>
#include <utility>

#include "view/viewmapping.h"

class QPainter;
class QScrollBar;

namespace lom {

// The grey desk with the white sheet and its thin border, as the mapping places it.
void PaintDesk(QPainter& painter, const ViewMapping& mapping, QSize size);

// The zoom command that set the zoom last (None: nothing yet, or only scrolling).
enum class ZoomMode { None, Zoom, ActualSize, FitSheet, FitDrawing };

class CanvasArea : public QAbstractScrollArea {
    Q_OBJECT

  public:
    // `canvas` becomes a child of the area; `mapping` is the one it paints with.
    CanvasArea(QWidget& canvas, ViewMapping& mapping, QWidget* parent = nullptr);
    ~CanvasArea() override;

    // Called after every change of the mapping, to paint the canvas again.
    void SetChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    void ZoomIn();
    void ZoomOut();
    void ActualSize();
    // Sets the zoom (1 is 100 %) about the canvas's centre.
    void ZoomTo(double zoom);
    void FitSheet();
    // The whole drawing; nothing happens for an empty box.
    void Fit(const BoundingBox& drawing);
    void ScrollBy(int dx, int dy);
    // Zooms by `factor` about the canvas pixel `at`. Zooms in a row about the same pixel
    // keep the world point that was under it first.
    void ZoomBy(double factor, QPointF at);
    // Scrolls the least needed to show the world point; true when the view moved.
    bool EnsureVisible(Vector2 world);
    // The drawing's extent, which the scroll bars reach besides the sheet.
    void SetContent(const BoundingBox& drawing);
    // The mapping changed behind the area's back (another screen, a calibration).
    void MappingChanged() { Apply(); }

    QScrollBar& HorizontalBar() { return *horizontalScrollBar(); }
    QScrollBar& VerticalBar() { return *verticalScrollBar(); }
    bool Panning() const { return panning_; }

    // The last zoom command and the zoom it set, for the window to remember.
    ZoomMode LastZoom() const { return lastZoom_; }
    double LastZoomValue() const { return lastZoomValue_; }
    void SetLastZoom(ZoomMode mode, double zoom) {
        lastZoom_ = mode;
        lastZoomValue_ = zoom;
    }

  signals:
    // The zoom or the scroll position changed.
    void ViewChanged();
    // The mouse is over world point (x, y) centimetres; CursorLeft when it left the canvas.
    void CursorMoved(double x, double y);
    void CursorLeft();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The canvas handles its own events; the scroll area must not take them.
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    // After every change of the mapping: bars, the owner, the status; forgets the zoom
    // anchor unless told to keep it.
    void Apply(bool keepAnchor = false);
    void SyncBars();
    bool Wheel(class QWheelEvent& event);
    void UpdatePanCursor();
    void Zoomed(ZoomMode mode);

    QWidget& canvas_;
    ViewMapping& mapping_;
    ZoomMode lastZoom_ = ZoomMode::None;
    double lastZoomValue_ = 1.0;
    std::function<void()> changed_;
    bool syncing_ = false;
    bool spaceHeld_ = false;
    bool panning_ = false;
    // The canvas's own cursor, given back when the hand goes.
    bool showingHand_ = false;
    bool hadCursor_ = false;
    QCursor savedCursor_;
    QPointF panFrom_;
    // Fractions of a pixel the wheel asked for and the scroll position could not take yet.
    QPointF wheelRest_;
    // The world point a run of zooms about one pixel aims at.
    std::optional<std::pair<Vector2, QPointF>> zoomAnchor_;
    // Where the mouse is over the canvas, to report what it points at after a change.
    std::optional<QPointF> cursor_;
};

}  // namespace lom
