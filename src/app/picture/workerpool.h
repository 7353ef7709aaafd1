// The editor's worker threads: one QThreadPool, as many threads as the process may run on
// at once (at most 8), shared by the picture renderer, its bands and long sampling.
//
// Every hand-over to and from a worker goes through standard atomics and a standard mutex:
// Qt's own locks are not built with the thread sanitizer, which would otherwise not see that
// a task's data was ready before it ran, or that a caller waited for it.
#pragma once

#include <functional>

namespace lom {

// Threads of the pool.
int WorkerThreads();

// Runs `task` on a worker and returns at once.
void RunOnWorker(std::function<void()> task);

// Runs `work` on the calling thread and, at the same time, on up to `copies - 1` workers;
// returns when every copy has returned. `work` takes its share of the job until none is
// left, so copies that have not started when the caller's copy returns do nothing (a busy
// pool never holds the caller up).
void RunSpread(int copies, const std::function<void()>& work);

}  // namespace lom
