/*
 * Keeps the thread limit that ParallelFor reads in one atomic; SetLoopThreads restores the default
 * for n <= 0 and caps larger values at kMaxThreads.
 */
#include "python/parallel.h"

#include <atomic>

namespace lom::python {

namespace {

int DefaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 8u));
}

std::atomic<int> threads{DefaultThreads()};

}  // namespace

int LoopThreads() {
    return threads.load(std::memory_order_relaxed);
}

void SetLoopThreads(int n) {
    threads.store(n <= 0 ? DefaultThreads() : std::min(n, kMaxThreads), std::memory_order_relaxed);
}

}  // namespace lom::python
