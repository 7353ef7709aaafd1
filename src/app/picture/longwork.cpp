#include "app/picture/longwork.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/picture/workerpool.h"

namespace lom {

namespace {

constexpr int kQuietMs = 500;  // how long work runs before the dialog shows

// Holds back the window's close while the work runs, and remembers it.
class CloseCatcher : public QObject {
  public:
    CloseCatcher(QWidget& window, WorkControl& control) : window_(window), control_(control) {
        window_.installEventFilter(this);
    }
    ~CloseCatcher() override { window_.removeEventFilter(this); }
    bool CloseAsked() const { return asked_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Close) {
            asked_ = true;
            control_.stop.store(true);
            event->ignore();
            return true;
        }
        return false;
    }

  private:
    QWidget& window_;
    WorkControl& control_;
    bool asked_ = false;
};

}  // namespace

bool RunLongWork(QWidget& window, const QString& label, int total,
                 const std::function<void(WorkControl&)>& work) {
    WorkControl control;
    QWidget& top = *window.window();
    CloseCatcher catcher(top, control);
    QEventLoop loop;
    std::mutex mutex;
    std::condition_variable stopped;
    std::atomic<bool> finished{false};
    RunOnWorker([&] {
        work(control);
        // The loop may be gone right after `finished`: quit it first.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        std::lock_guard lock(mutex);
        finished.store(true);
        stopped.notify_all();
    });

    // First quietly: short work ends before anyone notices.
    QTimer quiet;
    quiet.setSingleShot(true);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    quiet.start(kQuietMs);
    if (!finished.load()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    quiet.stop();

    if (!finished.load() && !control.stop.load()) {
        QProgressDialog dialog(label, QObject::tr("Cancel"), 0, total > 0 ? total : 0, &top);
        dialog.setWindowTitle(QStringLiteral("lom"));
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setMinimumDuration(0);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        QObject::connect(&dialog, &QProgressDialog::canceled, &loop,
                         [&] { control.stop.store(true); });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (dialog.wasCanceled()) control.stop.store(true);
            if (total > 0) dialog.setValue(std::min(control.done.load(), total));
        });
        poll.start(100);
        dialog.show();
        if (!finished.load()) loop.exec();
    }
    // After a cancel the work ends at its next check; wait for it without taking input.
    while (!finished.load()) {
        loop.processEvents(QEventLoop::ExcludeUserInputEvents);
        std::unique_lock lock(mutex);
        stopped.wait_for(lock, std::chrono::milliseconds(5), [&] { return finished.load(); });
    }
    // The worker's last step, under the lock: after it, nothing of this frame is touched.
    { std::lock_guard lock(mutex); }
    if (catcher.CloseAsked()) {
        QPointer<QWidget> target(&top);
        QTimer::singleShot(0, &top, [target] {
            if (target) target->close();
        });
    }
    return !control.stop.load();
}

}  // namespace lom
