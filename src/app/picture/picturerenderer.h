// Renders recorded pictures into images off the GUI thread, on the editor's worker pool
// (app/picture/workerpool.h). One task at a time takes the newest request; a newer request
// or Cancel stops the running one between surface calls. The image is split into bands
// painted at once by several workers (each band its own QPainter over its rows of the one
// image), the same surface calls as a single painter.
//
// Results reach the GUI thread through Ready(); TakeResult hands over the newest finished
// image. The destructor stops the running task and waits for it, so a closing window never
// waits for more than one surface call.
#pragma once

#include <QImage>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "app/picture/picturerecording.h"
#include "view/viewmapping.h"

namespace lom {

struct PictureRequest {
    std::shared_ptr<const PictureRecording> recording;
    QSize pixels;       // device pixels of the image
    qreal ratio = 1.0;  // its device pixel ratio
    bool antialias = true;
    // Where the sheet lies: the image gets the desk and the sheet under the picture, and the
    // mapping's origin replaces the recorded one. Without it, a white image and the
    // recorded origin.
    std::optional<ViewMapping> mapping;
    std::uint64_t ticket = 0;  // set by Start
};

struct PictureResult {
    QImage image;
    std::uint64_t ticket = 0;
};

// Paints `request` into `image` (its background painted, of the request's size and ratio) in
// `bands` bands on as many threads; false when `stop` said so before the end.
bool RenderBands(const PictureRequest& request, QImage& image, int bands,
                 const std::function<bool()>& stop,
                 const std::function<void(int done, int total)>& progress = {});

class PictureRenderer : public QObject {
    Q_OBJECT

  public:
    explicit PictureRenderer(QObject* parent = nullptr);
    ~PictureRenderer() override;

    // Starts rendering `request` (dropping a running one) and returns its ticket.
    std::uint64_t Start(PictureRequest request);
    // Stops the running render; its result never comes.
    void Cancel();
    // A render is asked for or running.
    bool Busy() const;
    // No request or render holds `recording` any more, only the caller: its memory may be
    // written again. The count is read under the lock a render lets go of it under, so that
    // what the render read comes before what the caller writes.
    bool LastHolder(const std::shared_ptr<const PictureRecording>& recording) const;
    // The newest finished image, if one is waiting; waits up to `milliseconds` for the
    // running render first (0: only look).
    std::optional<PictureResult> TakeResult(int milliseconds = 0);

  signals:
    // A result is waiting (queued onto the GUI thread).
    void Ready();
    // Bands painted of the running render.
    void Progress(int done, int total);

  private:
    // The task on a worker: renders the pending request.
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable done_;  // a result or no task running
    std::optional<PictureRequest> pending_;
    std::optional<PictureResult> result_;
    bool running_ = false;                  // a task is queued or running
    std::atomic<std::uint64_t> wanted_{0};  // the ticket worth finishing; 0 for none
    std::uint64_t nextTicket_ = 0;
    int bands_ = 1;
};

}  // namespace lom
