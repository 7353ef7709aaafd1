#include "app/picture/picturerenderer.h"

#include <QPainter>
#include <algorithm>
#include <chrono>
#include <vector>

#include "app/canvas/canvasarea.h"
#include "app/picture/workerpool.h"
#include "qtsurface/qtsurface.h"

namespace lom {

namespace {

// Beyond the band's rows: the clip margin of the Qt surface and a pixel of rounding.
constexpr double kBandMargin = 8.0;

}  // namespace

bool RenderBands(const PictureRequest& request, QImage& image, int bands,
                 const std::function<bool()>& stop, const std::function<void(int, int)>& progress) {
    const PictureRecording& recording = *request.recording;
    std::optional<DeviceOrigin> origin;
    if (request.mapping)
        origin = DeviceOrigin{request.mapping->OriginX(), request.mapping->OriginY()};
    const DotsPerMm r = recording.Resolution();
    const int height = image.height();
    bands = std::clamp(bands, 1, std::max(1, height));
    // Twice as many bands as threads, taken in turn, so that a crowded band does not hold up
    // the rest; more would each play the whole recording again for less (measured on 2 and 8
    // threads).
    const int pieces = bands == 1 ? 1 : std::min(height, bands * 2);
    uchar* const base = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    std::atomic<bool> stopped{false};
    const auto work = [&] {
        for (;;) {
            const int piece = next.fetch_add(1);
            if (piece >= pieces || stopped.load()) return;
            const int top = static_cast<int>(static_cast<long long>(height) * piece / pieces);
            const int bottom =
                static_cast<int>(static_cast<long long>(height) * (piece + 1) / pieces);
            if (bottom <= top) continue;
            // The whole image for each band, clipped to its rows: the surface cuts what it
            // paints to the same device as a single painter would, so the pixels agree.
            QImage whole(base, image.width(), height, stride, image.format());
            whole.setDevicePixelRatio(request.ratio);
            QPainter painter(&whole);
            if (pieces > 1)
                painter.setClipRect(QRectF(0, top / request.ratio, image.width() / request.ratio,
                                           (bottom - top) / request.ratio));
            // Wide lines through an image of the band's rows alone, over the same pixels: the
            // rasterizer leaves out at once what lies above and below (a long segment would
            // otherwise cost each band as much as the whole picture).
            QImage rows(base + static_cast<qsizetype>(top) * stride, image.width(), bottom - top,
                        stride, image.format());
            rows.setDevicePixelRatio(request.ratio);
            QPainter strokes(&rows);
            strokes.translate(0, -top / request.ratio);
            QtSurface surface(painter, r.x, r.y, request.antialias);
            if (pieces > 1) surface.SetStrokePainter(&strokes);
            const double ratio = request.ratio;
            const LogicalBox area = recording.DeviceBox(-kBandMargin, top / ratio - kBandMargin,
                                                        image.width() / ratio + kBandMargin,
                                                        bottom / ratio + kBandMargin, origin);
            const bool played = recording.Play(
                surface, pieces == 1 ? nullptr : &area,
                [&] {
                    if (stopped.load()) return true;
                    if (stop()) stopped.store(true);
                    return stopped.load();
                },
                origin);
            if (!played) {
                stopped.store(true);
                return;
            }
            const int done = finished.fetch_add(1) + 1;
            if (progress) progress(done, pieces);
        }
    };
    RunSpread(bands, work);
    return !stopped.load();
}

PictureRenderer::PictureRenderer(QObject* parent) : QObject(parent), bands_(WorkerThreads()) {}

PictureRenderer::~PictureRenderer() {
    std::unique_lock lock(mutex_);
    pending_.reset();
    wanted_.store(0);
    done_.wait(lock, [&] { return !running_; });
}

std::uint64_t PictureRenderer::Start(PictureRequest request) {
    std::uint64_t ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = ++nextTicket_;
        request.ticket = ticket;
        pending_ = std::move(request);
        result_.reset();
        wanted_.store(ticket);
        if (running_) return ticket;  // the running task takes it next
        running_ = true;
    }
    RunOnWorker([this] { Run(); });
    return ticket;
}

void PictureRenderer::Cancel() {
    std::lock_guard lock(mutex_);
    pending_.reset();
    wanted_.store(0);
}

bool PictureRenderer::LastHolder(const std::shared_ptr<const PictureRecording>& recording) const {
    std::lock_guard lock(mutex_);
    return recording.use_count() == 1;
}

bool PictureRenderer::Busy() const {
    std::lock_guard lock(mutex_);
    return pending_.has_value() || (running_ && wanted_.load() != 0);
}

std::optional<PictureResult> PictureRenderer::TakeResult(int milliseconds) {
    std::unique_lock lock(mutex_);
    if (milliseconds > 0) {
        done_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                       [&] { return result_.has_value() || (!pending_ && !running_); });
    }
    std::optional<PictureResult> taken = std::move(result_);
    result_.reset();
    return taken;
}

void PictureRenderer::Run() {
    std::unique_lock lock(mutex_);
    {
        if (!pending_) {
            running_ = false;
            done_.notify_all();
            return;
        }
        PictureRequest request = std::move(*pending_);
        pending_.reset();
        lock.unlock();

        QImage image(request.pixels, QImage::Format_RGB32);
        image.setDevicePixelRatio(request.ratio);
        image.fill(Qt::white);
        if (request.mapping) {
            QPainter desk(&image);
            PaintDesk(desk, *request.mapping,
                      QSize(qCeil(request.pixels.width() / request.ratio),
                            qCeil(request.pixels.height() / request.ratio)));
        }
        const std::uint64_t ticket = request.ticket;
        const bool whole = RenderBands(
            request, image, bands_, [&] { return wanted_.load() != ticket; },
            // Signals from a worker reach the GUI thread queued, their arguments copied
            // by Qt (a functor of ours queued instead would pass data the thread
            // sanitizer cannot see handed over).
            [&](int done, int total) { emit Progress(done, total); });

        // Done with the recording before the result is out: the canvas may then record the
        // next picture into its memory.
        lock.lock();
        // Under the lock, where LastHolder looks.
        request.recording.reset();
        const bool ready = whole && wanted_.load() == ticket;
        if (ready) {
            result_ = PictureResult{std::move(image), ticket};
            wanted_.store(0);
        }
        if (pending_) {
            // A newer request: a task of its own, behind whatever else waits for a worker.
            lock.unlock();
            if (ready) emit Ready();
            RunOnWorker([this] { Run(); });
            return;
        }
        // Still under the lock: the destructor waits for it, so the signal goes out first.
        if (ready) emit Ready();
        running_ = false;
        done_.notify_all();
    }
}

}  // namespace lom
