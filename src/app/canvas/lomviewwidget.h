// The drawing area: hosts the view, keeps the cached picture of the drawing and draws the
// view's overlay over it on every frame, and feeds the view its mouse events and keys.
//
// The picture (the view's draw hook) is rendered into an image only when the view says
// the drawing changed or the widget's size, resolution or mapping did, off the GUI thread
// (see canvaspicture.h); until the new one is ready the old one is shown. Everything that
// moves (the overlay hook) is drawn straight onto the widget in each paint, so the screen
// never needs painting over.
//
// Where the sheet lies and how large it is drawn (zoom, scroll position, the screen's true
// resolution) is the widget's mapping; the picture is drawn on the grey desk with the
// white sheet under it.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "app/canvas/screenmetrics.h"
#include "output/surface.h"
#include "view/viewmapping.h"

namespace lom {

class CLomView;
class CanvasPicture;

class CLomViewWidget : public QWidget {
    Q_OBJECT

  public:
    explicit CLomViewWidget(QWidget* parent = nullptr);
    ~CLomViewWidget() override;

    // The view whose hooks paint the picture and who gets the mouse events; not owned.
    void SetView(CLomView* view);

    // A surface of the drawing area for mapping device points; drawing on it shows
    // nothing (the screen is drawn through the view's hooks only). It maps with the
    // mapping as it is at each call, so it stays right through zooms and scrolls.
    std::unique_ptr<Surface> CreateSurface();
    // Starts rendering the picture now; a quick one is shown at once.
    void RenderNow();
    // Renders the picture at the next turn of the event loop.
    void RenderLater();
    // The mapping zoomed or scrolled: renders the same drawing at the next turn.
    void MappingChanged();
    // Draws the frame again with the cached picture (the overlay changed).
    void UpdateOverlay() { update(); }

    // Smoothed (antialiased) lines on the screen.
    void SetAntialiasing(bool on);
    bool Antialiasing() const;

    // A render or sampling runs; CancelPicture stops it (Esc does too) and keeps the old one.
    bool PictureBusy() const;
    void CancelPicture();
    // Waits until the picture of the drawing as it is now is shown; false after
    // `milliseconds` or a cancel. For tests and the screenshot.
    bool WaitForPicture(int milliseconds = 60000);
    // How many times the drawing was recorded for a picture. For tests.
    int PictureRecordings() const;

    // What the screen shows now: the picture (as it is, perhaps older) with the overlay.
    QImage Snapshot();
    // A fresh render of picture and overlay into an image of the same size, for checks.
    QImage FullRepaint();
    // Widget pixels per millimetre at 100 %: the screen's calibrated or reported size.
    DotsPerMm Resolution() const;

    ViewMapping& Mapping() { return mapping_; }
    const ViewMapping& Mapping() const { return mapping_; }
    // Takes the screen's resolution and pixel ratio again (another screen, a calibration).
    void UpdateScreen();
    // While a typed key asks the view for a number: that key, which the dialog starts with.
    const QString& TypedStart() const { return typedStart_; }

  signals:
    // The mapping took a new screen resolution or pixel ratio.
    void ScreenChanged();
    // During point entry a key began a number: the frame opens its field for typed
    // coordinates with `text` in it.
    void TypedPointStarted(const QString& text);

  protected:
    // Tab and Shift+Tab step the selection instead of moving the focus.
    bool event(QEvent* event) override;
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
    void DrawOverlay(QPainter& painter);
    // The names and colours of the three parametrizations while they are compared.
    void DrawLegend(QPainter& painter);
    // The shown picture at the widget's size: the desk where it does not reach.
    void DrawPicture(QPainter& painter, const QRect& area);

    CLomView* view_ = nullptr;
    ViewMapping mapping_;
    CanvasPicture* picture_ = nullptr;  // a child
    QString typedStart_;
};

}  // namespace lom
