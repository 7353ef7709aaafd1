// The drawing area: hosts the view, keeps a picture of the client area and feeds the
// view its mouse events.
//
// Everything is drawn into a backing image. Surfaces handed to the view paint straight
// into it and ask for an update; the paint event only copies the image to the screen. A
// full repaint (Refresh, a resize) renders the image again from scratch, so feedback the
// view painted stays visible until then, as painting over requires.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/screenmetrics.h"
#include "output/surface.h"

namespace lom {

class CLomView;
class CanvasSurface;

class CLomViewWidget : public QWidget {
    Q_OBJECT

  public:
    explicit CLomViewWidget(QWidget* parent = nullptr);
    ~CLomViewWidget() override;

    // The view whose hooks paint the picture and who gets the mouse events; not owned.
    void SetView(CLomView* view) { view_ = view; }

    // A surface painting into the picture, for the view's immediate drawing.
    std::unique_ptr<Surface> CreateSurface();
    // Renders the picture now and shows it at once.
    void RenderNow();
    // Renders the picture at the next paint.
    void RenderLater();

    // The picture as it is now, with all pending drawing done.
    QImage Snapshot();
    DotsPerMm Resolution() const;

    // Ends every surface's painting so that the picture is complete.
    void FinishSurfaces();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    friend class CanvasSurface;

    void Render();
    // Gives the picture the widget's size and pixel ratio; true when it was remade.
    bool FitImage();
    void Forget(CanvasSurface* surface);

    CLomView* view_ = nullptr;
    QImage image_;
    bool stale_ = true;
    std::vector<CanvasSurface*> surfaces_;
};

}  // namespace lom
