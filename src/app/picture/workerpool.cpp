#include "app/picture/workerpool.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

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

// The hand-over of every task: the starting thread takes this lock after the task's data is
// written, the worker before it reads any. It lives as long as the process and exists before
// any worker, so no thread meets it unsynchronised (a lock inside the task would itself be
// handed over through the pool's queue, which the thread sanitizer cannot see).
std::mutex g_handOver;

class Task : public QRunnable {
  public:
    explicit Task(std::function<void()> work) : work_(std::move(work)) {}
    void run() override {
        { std::lock_guard lock(g_handOver); }
        work_();
    }

  private:
    std::function<void()> work_;
};

// Everything the starting thread wrote so far is the worker's to read.
void Publish() {
    std::lock_guard lock(g_handOver);
}

}  // namespace

int WorkerThreads() {
    return Pool().maxThreadCount();
}

void RunOnWorker(std::function<void()> task) {
    auto* runnable = new Task(std::move(task));
    runnable->setAutoDelete(true);
    Publish();
    Pool().start(runnable);
}

void RunSpread(int copies, const std::function<void()>& work) {
    // Shared with the helpers: one that starts after the caller has closed the job finds it
    // closed and leaves without touching the caller's frame, which may be gone by then.
    struct Job {
        std::mutex mutex;
        std::condition_variable finished;
        bool open = true;
        int running = 0;
    };
    const auto job = std::make_shared<Job>();
    for (int i = 1; i < copies; ++i) {
        RunOnWorker([job, &work] {
            {
                std::lock_guard lock(job->mutex);
                if (!job->open) return;
                ++job->running;
            }
            work();
            std::lock_guard lock(job->mutex);
            --job->running;
            // Under the lock: the caller may return as soon as it can take it.
            job->finished.notify_all();
        });
    }
    work();
    std::unique_lock lock(job->mutex);
    job->open = false;
    job->finished.wait(lock, [&] { return job->running == 0; });
}

}  // namespace lom
