#include "app/picture/workerpool.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace lom {

namespace {

constexpr int kMostThreads = 8;

QThreadPool& Pool() {
    static QThreadPool pool;
    static const bool sized = [] {
        // The cores this process may run on, not all the machine has.
        pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, kMostThreads));
        return true;
    }();
    (void)sized;
    return pool;
}

// A task whose data the starting thread published before the pool saw it.
class Task : public QRunnable {
  public:
    explicit Task(std::function<void()> work) : work_(std::move(work)) {}
    // The last write of the starting thread before the pool takes the task.
    void Publish() { published_.store(true, std::memory_order_release); }
    void run() override {
        published_.load(std::memory_order_acquire);
        work_();
    }

  private:
    std::function<void()> work_;
    std::atomic<bool> published_{false};
};

}  // namespace

int WorkerThreads() {
    return Pool().maxThreadCount();
}

void RunOnWorker(std::function<void()> task) {
    auto* runnable = new Task(std::move(task));
    runnable->setAutoDelete(true);
    runnable->Publish();
    Pool().start(runnable);
}

void RunSpread(int copies, const std::function<void()>& work) {
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;
    std::vector<std::unique_ptr<Task>> helpers;
    for (int i = 1; i < copies; ++i) {
        helpers.push_back(std::make_unique<Task>([&] {
            work();
            std::lock_guard lock(mutex);
            --running;
            // Under the lock: the caller may return as soon as it can take it.
            finished.notify_all();
        }));
        helpers.back()->setAutoDelete(false);
    }
    running = static_cast<int>(helpers.size());
    for (auto& helper : helpers) {
        helper->Publish();
        Pool().start(helper.get());
    }
    work();
    for (auto& helper : helpers) {
        // Not started: the work is done, and this copy never runs.
        if (Pool().tryTake(helper.get())) {
            std::lock_guard lock(mutex);
            --running;
        }
    }
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return running == 0; });
}

}  // namespace lom
