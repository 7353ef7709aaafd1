// Long loops of the module over several threads: every evaluation of a curve is free of side
// effects, so the parameters are cut into contiguous chunks that the threads share.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace lom::python {

// A thread is worth starting for this many items; they take them this many at a time.
inline constexpr std::ptrdiff_t kItemsPerThread = 32768;
inline constexpr std::ptrdiff_t kItemsPerChunk = 8192;
inline constexpr int kMaxThreads = 64;

// The threads a loop may use: set by lom.set_threads, at first the processor count but at
// most 8 (as the editor's picture renderer).
int LoopThreads();
void SetLoopThreads(int threads);

// body(begin, end) over [0, n) in chunks that the threads take in turn, the caller's thread
// among them: on a busy machine a thread that gets less time takes fewer chunks. The first
// exception is rethrown once every thread is done.
template <typename Body>
void ParallelFor(std::ptrdiff_t n, const Body& body) {
    const std::ptrdiff_t threads = std::clamp<std::ptrdiff_t>(
        n / kItemsPerThread, 1, static_cast<std::ptrdiff_t>(LoopThreads()));
    if (threads == 1) {
        body(std::ptrdiff_t{0}, n);
        return;
    }
    std::atomic<std::ptrdiff_t> next{0};
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(threads));
    auto run = [&](std::ptrdiff_t k) {
        try {
            for (;;) {
                const std::ptrdiff_t begin = next.fetch_add(kItemsPerChunk);
                if (begin >= n) break;
                body(begin, std::min(n, begin + kItemsPerChunk));
            }
        } catch (...) {
            errors[static_cast<std::size_t>(k)] = std::current_exception();
            next.store(n);  // the others stop at their next chunk
        }
    };
    std::vector<std::thread> pool;
    for (std::ptrdiff_t k = 1; k < threads; ++k) {
        try {
            pool.emplace_back(run, k);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: those there share the work
        }
    }
    run(0);
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

}  // namespace lom::python
