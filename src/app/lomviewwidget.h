// The drawing area: hosts the view, keeps the cached picture of the drawing and draws the
// view's overlay over it on every frame, and feeds the view its mouse events and keys.
//
// The picture (the view's draw hook) is rendered into an image only when the view says
// the drawing changed or the widget's size or resolution did; until the new one is ready
// the old one is shown. Everything that moves (the overlay hook) is drawn straight onto
// the widget in each paint, so the screen never needs painting over.
//
// Where the sheet lies and how large it is drawn (zoom, scroll position, the screen's true
// resolution) is the widget's mapping; the picture is drawn on the grey desk with the
// white sheet under it.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "app/screenmetrics.h"
#include "output/surface.h"
#include "view/viewmapping.h"

namespace lom {

class CLomView;

class CLomViewWidget : public QWidget {
    Q_OBJECT

  public:
    explicit CLomViewWidget(QWidget* parent = nullptr);
    ~CLomViewWidget() override;

    // The view whose hooks paint the picture and who gets the mouse events; not owned.
    void SetView(CLomView* view) { view_ = view; }

    // A surface of the drawing area for mapping device points; drawing on it shows
    // nothing (the screen is drawn through the view's hooks only). It maps with the
    // mapping as it is at each call, so it stays right through zooms and scrolls.
    std::unique_ptr<Surface> CreateSurface();
    // Renders the picture now and shows it at once.
    void RenderNow();
    // Renders the picture at the next paint.
    void RenderLater();
    // Draws the frame again with the cached picture (the overlay changed).
    void UpdateOverlay() { update(); }

    // Smoothed (antialiased) lines on the screen.
    void SetAntialiasing(bool on);
    bool Antialiasing() const { return antialias_; }

    // What the screen shows now: the picture with the overlay over it.
    QImage Snapshot();
    // A fresh render of picture and overlay into an image of the same size, for checks.
    QImage FullRepaint();
    // Widget pixels per millimetre at 100 %: the screen's calibrated or reported size.
    DotsPerMm Resolution() const;

    ViewMapping& Mapping() { return mapping_; }
    const ViewMapping& Mapping() const { return mapping_; }
    // Takes the screen's resolution and pixel ratio again (another screen, a calibration).
    void UpdateScreen();

  signals:
    // The mapping took a new screen resolution or pixel ratio.
    void ScreenChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QSize PixelSize() const;
    QImage BlankImage() const;
    void RenderPicture(QImage& image);
    void DrawOverlay(QPainter& painter);
    void EnsurePicture();

    CLomView* view_ = nullptr;
    ViewMapping mapping_;
    QImage picture_;
    bool stale_ = true;
    bool antialias_ = true;
};

}  // namespace lom
