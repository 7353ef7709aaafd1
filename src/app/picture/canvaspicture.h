// The cached picture of the drawing area, kept current off the GUI thread.
//
// When the drawing changes, the view's draw hook is recorded on the GUI thread (cheap once
// the curves are sampled; a drawing with many samples is sampled first on worker threads,
// see longwork.h). A worker renders the recording on the desk at the area's size and scroll
// position; a resize or scroll renders the same recording again, a zoom records anew (markers
// and grid lines keep their screen size). Until the new image is ready the old one is shown
// where its world points now lie (Placement); an image whose drawing, size, ratio, zoom,
// scroll position or smoothing is no longer wanted is dropped. Renders that
// take longer than half a second show a bar with Cancel in the window's status bar.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QTransform>
#include <cstdint>
#include <memory>

#include "app/picture/picturerenderer.h"

class QWidget;

namespace lom {

class CLomView;
class RenderIndicator;

// The view's drawing recorded at the mapping's zoom, world (0, 0) where it puts it; into
// `reuse` (restarted) where given.
std::shared_ptr<PictureRecording> RecordView(CLomView& view, const ViewMapping& mapping,
                                             std::shared_ptr<PictureRecording> reuse = nullptr);

class CanvasPicture : public QObject {
    Q_OBJECT

  public:
    // `mapping` is the canvas's; it outlives the picture.
    CanvasPicture(QWidget& canvas, const ViewMapping& mapping);
    ~CanvasPicture() override;

    void SetView(CLomView* view);
    void SetAntialiasing(bool on);
    bool Antialiasing() const { return antialias_; }

    // The drawing changed: record it again and render at the next turn of the event loop.
    void Changed();
    // Size, ratio, zoom or scroll position changed: render again at the next turn.
    void Resized() { Schedule(); }
    // The drawing changed: record and start rendering now; a quick render is waited for.
    void RenderNow();

    // What to show: the newest finished picture (possibly of an older drawing or size).
    const QImage& Shown() const { return shown_; }
    // Maps the shown image's widget pixels to where they belong under the mapping now:
    // the identity for a current picture, a shift and scale after a scroll or zoom.
    QTransform Placement() const;
    // The shown picture is the one wanted for the drawing and the area as they are.
    bool Current() const;
    bool Busy() const;
    // Stops the running render or sampling; the old picture stays until the next change.
    void Cancel();
    // Waits, without processing events, until the wanted picture is shown; false when it
    // is not there after `milliseconds` (or was cancelled). For tests.
    bool Wait(int milliseconds);
    // How many recordings of the view were made so far. For tests.
    int Recordings() const { return recordings_; }

  signals:
    // A new picture is shown: paint again.
    void Updated();

  private:
    struct Key {
        std::uint64_t drawing = 0;
        QSize pixels;
        qreal ratio = 1.0;
        bool antialias = true;
        double pixelsPerMmX = 0;  // the zoom and the screen's resolution
        double pixelsPerMmY = 0;
        int originX = 0;  // widget pixel of world (0, 0): the scroll position
        int originY = 0;
        bool operator==(const Key&) const = default;
    };
    Key Wanted() const;
    void Schedule();
    // Records (when needed) and starts the wanted render unless it runs or is shown.
    void Start();
    bool Record();
    void TakeResult(int milliseconds);
    void ShowProgress(int done, int total);

    QWidget& canvas_;
    const ViewMapping& mapping_;
    CLomView* view_ = nullptr;
    bool antialias_ = true;
    std::uint64_t drawing_ = 1;  // bumped by every change of the drawing
    std::shared_ptr<const PictureRecording> recording_;
    std::uint64_t recorded_ = 0;  // the drawing the recording shows
    int recordings_ = 0;
    QImage shown_;
    Key shownKey_;
    Key requestedKey_;
    std::uint64_t requestedTicket_ = 0;
    std::optional<Key> cancelledKey_;
    bool scheduled_ = false;
    bool starting_ = false;    // inside Start's recording
    bool startAgain_ = false;  // a start was asked for meanwhile
    QTimer indicatorDelay_;
    QPointer<RenderIndicator> indicator_;  // owned by the status bar
    PictureRenderer renderer_;
};

}  // namespace lom
