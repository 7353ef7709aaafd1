/*
 * Gathers the bytes Qt writes into 64 KiB blocks for the AtomicFile and remembers a failure until
 * Finish reports it.
 */
#include "qtsurface/atomicdevice.h"

namespace lom {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}  // namespace

AtomicFileDevice::AtomicFileDevice(AtomicFile& file) : file_(file) {
    buffer_.reserve(kBufferSize);
    // Without Qt's own buffer, no bytes are held back when Finish runs.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 AtomicFileDevice::writeData(const char* data, qint64 size) {
    if (size <= 0) return 0;
    if (!failed_) {
        buffer_.append(data, static_cast<std::size_t>(size));
        if (buffer_.size() >= kBufferSize) WriteBuffer();
    }
    return size;
}

void AtomicFileDevice::WriteBuffer() {
    if (!failed_ && !buffer_.empty() && !file_.Write(buffer_)) failed_ = true;
    // Cleared after a failure too: a refused block is not retried.
    buffer_.clear();
}

bool AtomicFileDevice::Finish() {
    WriteBuffer();
    if (!file_.IsOpen()) failed_ = true;
    return !failed_;
}

}  // namespace lom
