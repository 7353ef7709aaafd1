/*
 * Turns a fault description into the replacement calls of one save. A flush or close fault swaps
 * in a lambda that sets errno; the write lambda is installed for every fault and counts the bytes
 * the system accepted.
 */
#include "files/filefaults.h"

#include <unistd.h>

#include <algorithm>
#include <memory>

namespace lom {

FileCalls InjectFault(const FileFault& fault) {
    FileCalls calls;
    if (fault.call == FileFault::Call::Flush) {
        calls.flush = [error = fault.error](int) {
            errno = error;
            return -1;
        };
    }
    if (fault.call == FileFault::Call::Close) {
        // The descriptor is really closed first; errno is set afterwards, since close may change
        // it.
        calls.close = [error = fault.error](int fd) {
            ::close(fd);
            errno = error;
            return -1;
        };
    }
    const std::uint64_t atByte = fault.call == FileFault::Call::Write ? fault.atByte : UINT64_MAX;
    const int error = fault.call == FileFault::Call::Write ? fault.error : 0;
    // Shared, since std::function copies its target.
    auto written = std::make_shared<std::uint64_t>(0);
    calls.write = [atByte, error, maxChunk = fault.maxChunk, written](
                      int fd, const std::uint8_t* data, std::size_t size) -> long {
        std::size_t n = size;
        if (maxChunk != 0) n = std::min(n, maxChunk);
        // With atByte 100 and 80 bytes written, a write of 50 is cut to 20; the next one fails, or
        // runs on when error is 0.
        if (*written < atByte) {
            n = static_cast<std::size_t>(std::min<std::uint64_t>(n, atByte - *written));
        } else if (error != 0) {
            errno = error;
            return -1;
        }
        const long wrote = ::write(fd, data, n);
        if (wrote > 0) *written += static_cast<std::uint64_t>(wrote);
        return wrote;
    };
    return calls;
}

}  // namespace lom
