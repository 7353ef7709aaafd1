// Long loops of the module over several threads: every evaluation of a curve is free of side
// effects, so the parameters are cut into contiguous blocks, one per thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace lom::python {

// A block is worth a thread of its own from this many items.
inline constexpr std::ptrdiff_t kItemsPerThread = 32768;
inline constexpr int kMaxThreads = 64;

// The threads a loop may use: set by lom.set_threads, at first the processor count but at
// most 8 (as the editor's picture renderer).
int LoopThreads();
void SetLoopThreads(int threads);

// body(begin, end) over [0, n) in blocks; the caller's thread takes the first. The first
// exception of a block is rethrown once every block is done.
template <typename Body>
void ParallelFor(std::ptrdiff_t n, const Body& body) {
    const std::ptrdiff_t blocks = std::clamp<std::ptrdiff_t>(
        n / kItemsPerThread, 1, static_cast<std::ptrdiff_t>(LoopThreads()));
    if (blocks == 1) {
        body(std::ptrdiff_t{0}, n);
        return;
    }
    const std::ptrdiff_t size = (n + blocks - 1) / blocks;
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(blocks));
    auto run = [&](std::ptrdiff_t b) {
        try {
            body(b * size, std::min(n, (b + 1) * size));
        } catch (...) {
            errors[static_cast<std::size_t>(b)] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    for (std::ptrdiff_t b = 1; b < blocks; ++b) {
        try {
            pool.emplace_back(run, b);
        } catch (const std::system_error&) {
            run(b);  // no thread to be had: this one does the block
        }
    }
    run(0);
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

}  // namespace lom::python
