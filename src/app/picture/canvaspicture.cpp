#include "app/picture/canvaspicture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <vector>

#include "app/canvas/screenmetrics.h"
#include "app/picture/longwork.h"
#include "app/picture/workerpool.h"
#include "io/drawinglimits.h"
#include "view/lomview.h"

namespace lom {

namespace {

// Below this many samples a drawing is sampled where it is recorded, on the GUI thread:
// a few dozen milliseconds at most.
constexpr std::uint64_t kSampleAside = 1'000'000;
// How long RenderNow waits for a small drawing, so that an edit shows without a frame of
// the old picture.
constexpr int kQuickMs = 40;
constexpr int kIndicatorDelayMs = 500;

// Samples every curve on a few threads, each keeping its samples in its own cache.
void SampleAll(const std::vector<Curve>& curves, WorkControl& control) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (;;) {
            if (control.stop.load()) return;
            const std::size_t i = next.fetch_add(1);
            if (i >= curves.size()) return;
            curves[i].Samples();
            control.done.fetch_add(1);
        }
    };
    RunSpread(WorkerThreads(), work);
}

}  // namespace

// "Drawing the picture" with a bar and Cancel, in the status bar while a render is long.
class RenderIndicator : public QWidget {
  public:
    explicit RenderIndicator(CanvasPicture& picture) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(tr("Drawing the picture"), this));
        bar_ = new QProgressBar(this);
        bar_->setMaximumWidth(160);
        bar_->setTextVisible(false);
        layout->addWidget(bar_);
        auto* cancel = new QToolButton(this);
        cancel->setText(tr("Cancel"));
        cancel->setToolTip(tr("Stop drawing (Esc); the old picture stays"));
        connect(cancel, &QToolButton::clicked, &picture, [&picture] { picture.Cancel(); });
        layout->addWidget(cancel);
    }
    void SetProgress(int done, int total) {
        bar_->setRange(0, std::max(total, 1));
        bar_->setValue(done);
    }

  private:
    QProgressBar* bar_ = nullptr;
};

CanvasPicture::CanvasPicture(QWidget& canvas, const ViewMapping& mapping)
    : QObject(&canvas), canvas_(canvas), mapping_(mapping) {
    connect(&renderer_, &PictureRenderer::Ready, this, [this] { TakeResult(0); });
    connect(&renderer_, &PictureRenderer::Progress, this, &CanvasPicture::ShowProgress);
    indicatorDelay_.setSingleShot(true);
    connect(&indicatorDelay_, &QTimer::timeout, this, [this] {
        if (!renderer_.Busy()) return;
        if (!indicator_) {
            auto* frame = qobject_cast<QMainWindow*>(canvas_.window());
            if (!frame) return;
            indicator_ = new RenderIndicator(*this);
            frame->statusBar()->addPermanentWidget(indicator_);
        }
        indicator_->SetProgress(0, 1);
        indicator_->show();
    });
}

CanvasPicture::~CanvasPicture() {
    // The indicator belongs to the status bar, which may outlive the canvas.
    delete indicator_.data();
}

void CanvasPicture::SetView(CLomView* view) {
    view_ = view;
    Changed();
}

void CanvasPicture::SetAntialiasing(bool on) {
    if (antialias_ == on) return;
    antialias_ = on;
    Schedule();
}

CanvasPicture::Key CanvasPicture::Wanted() const {
    const qreal ratio = canvas_.devicePixelRatioF();
    return {drawing_,
            QSize(qCeil(canvas_.width() * ratio), qCeil(canvas_.height() * ratio)),
            ratio,
            antialias_,
            mapping_.PixelsPerMmX(),
            mapping_.PixelsPerMmY(),
            mapping_.OriginX(),
            mapping_.OriginY()};
}

QTransform CanvasPicture::Placement() const {
    if (shown_.isNull() || shownKey_.pixelsPerMmX <= 0 || shownKey_.pixelsPerMmY <= 0) return {};
    // A world point at old pixel o + w * s lies at new pixel O + w * S.
    const double sx = mapping_.PixelsPerMmX() / shownKey_.pixelsPerMmX;
    const double sy = mapping_.PixelsPerMmY() / shownKey_.pixelsPerMmY;
    return QTransform(sx, 0, 0, sy, mapping_.OriginX() - shownKey_.originX * sx,
                      mapping_.OriginY() - shownKey_.originY * sy);
}

bool CanvasPicture::Current() const {
    return !shown_.isNull() && shownKey_ == Wanted();
}

bool CanvasPicture::Busy() const {
    return renderer_.Busy();
}

void CanvasPicture::Changed() {
    ++drawing_;
    Schedule();
}

void CanvasPicture::RenderNow() {
    ++drawing_;
    Start();
    TakeResult(kQuickMs);
}

void CanvasPicture::Schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        Start();
    });
}

void CanvasPicture::Cancel() {
    renderer_.Cancel();
    cancelledKey_ = requestedKey_;
    requestedTicket_ = 0;
    indicatorDelay_.stop();
    if (indicator_) indicator_->hide();
}

std::shared_ptr<PictureRecording> RecordView(CLomView& view, const ViewMapping& mapping,
                                             std::shared_ptr<PictureRecording> reuse) {
    const DotsPerMm resolution{mapping.PixelsPerMmX(), mapping.PixelsPerMmY()};
    std::shared_ptr<PictureRecording> recording = std::move(reuse);
    if (recording)
        recording->Restart(resolution);
    else
        recording = std::make_shared<PictureRecording>(resolution);
    view.OnPrepareDC(*recording);
    recording->SetViewportOrigin(mapping.OriginX(), mapping.OriginY());
    view.OnDraw(*recording);
    return recording;
}

bool CanvasPicture::Record() {
    // The recording holds the zoom: markers and grid lines are sized for it.
    const DotsPerMm resolution{mapping_.PixelsPerMmX(), mapping_.PixelsPerMmY()};
    if (recording_ && recorded_ == drawing_ && recording_->Resolution().x == resolution.x &&
        recording_->Resolution().y == resolution.y)
        return true;
    if (view_ && SampleTotal(view_->Curves()) >= kSampleAside) {
        // The curves stay as they are meanwhile: input waits, then the dialog is modal.
        const std::vector<Curve>& curves = view_->Curves();
        const bool sampled =
            RunLongWork(canvas_, tr("Sampling the curves"), static_cast<int>(curves.size()),
                        [&curves](WorkControl& control) { SampleAll(curves, control); });
        if (!sampled) return false;
    }
    // The last recording, when no render holds it any more, lends its memory to the next.
    std::shared_ptr<PictureRecording> reuse;
    if (recording_ && renderer_.LastHolder(recording_))
        reuse = std::const_pointer_cast<PictureRecording>(std::move(recording_));
    recording_ = view_ ? RecordView(*view_, mapping_, std::move(reuse))
                       : std::make_shared<PictureRecording>(resolution);
    ++recordings_;
    recorded_ = drawing_;
    return true;
}

void CanvasPicture::Start() {
    if (starting_) {
        // Sampling a large drawing runs an event loop: a start that it lets in waits for
        // this one to end, instead of sampling and recording the same drawing again inside.
        startAgain_ = true;
        return;
    }
    const Key wanted = Wanted();
    if (wanted.pixels.isEmpty()) return;
    if (!shown_.isNull() && shownKey_ == wanted) return;
    if (requestedTicket_ != 0 && requestedKey_ == wanted && renderer_.Busy()) return;
    if (cancelledKey_ && *cancelledKey_ == wanted) return;
    cancelledKey_.reset();
    starting_ = true;
    const bool recorded = Record();
    starting_ = false;
    if (startAgain_) {
        startAgain_ = false;
        Schedule();
    }
    if (!recorded) {
        cancelledKey_ = wanted;
        return;
    }
    requestedKey_ = wanted;
    requestedTicket_ =
        renderer_.Start({recording_, wanted.pixels, wanted.ratio, wanted.antialias, mapping_});
    if (!indicatorDelay_.isActive() && !(indicator_ && indicator_->isVisible()))
        indicatorDelay_.start(kIndicatorDelayMs);
}

void CanvasPicture::TakeResult(int milliseconds) {
    std::optional<PictureResult> result = renderer_.TakeResult(milliseconds);
    if (!result || result->ticket != requestedTicket_) return;
    requestedTicket_ = 0;
    shown_ = std::move(result->image);
    shownKey_ = requestedKey_;
    indicatorDelay_.stop();
    if (indicator_) indicator_->hide();
    emit Updated();
}

void CanvasPicture::ShowProgress(int done, int total) {
    if (indicator_ && indicator_->isVisible()) indicator_->SetProgress(done, total);
}

bool CanvasPicture::Wait(int milliseconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!Current()) {
        if (cancelledKey_ && *cancelledKey_ == Wanted()) return false;
        Start();
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        TakeResult(static_cast<int>(left));
    }
    return true;
}

}  // namespace lom
