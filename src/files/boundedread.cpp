#include "files/boundedread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "files/quotedpath.h"

namespace lom {

namespace {

// Closes the descriptor when it goes out of scope.
class ReadDescriptor {
  public:
    explicit ReadDescriptor(int fd) : fd_(fd) {}
    ReadDescriptor(const ReadDescriptor&) = delete;
    ReadDescriptor& operator=(const ReadDescriptor&) = delete;
    ~ReadDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::string FileTooLargeError(std::uint64_t bytes, const FileLimit& limit) {
    if (bytes <= limit.maxBytes) return {};
    return "the file has " + std::to_string(bytes) + " bytes, more than the " +
           std::to_string(limit.maxBytes >> 20) + " MiB " + std::string(limit.what) + " may have";
}

namespace {

// Bytes is a contiguous container of one-byte elements.
template <typename Bytes>
Result<Bytes> ReadBounded(const std::string& path, const FileLimit& limit,
                          const ReadChunkFunction& readChunk) {
    const auto cannotOpen = [&](const std::string& why) {
        return Result<Bytes>::Failure("cannot open " + QuotedPath(path) + ": " + why);
    };
    const auto readSome = [&](int fd, std::uint8_t* data, std::size_t size) -> long {
        return readChunk ? readChunk(fd, data, size) : ::read(fd, data, size);
    };
    // Not blocking: opening a named pipe would wait for a writer before we could look at it.
    const ReadDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) return cannotOpen(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return cannotOpen(std::strerror(errno));
    // A device or a pipe could deliver bytes without end.
    if (!S_ISREG(st.st_mode)) return cannotOpen("not a regular file");
    // Judged by the size alone: a sparse file of gigabytes costs nothing on the disk.
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (std::string tooLarge = FileTooLargeError(size, limit); !tooLarge.empty())
        return cannotOpen(tooLarge);
    try {
        Bytes bytes(static_cast<std::size_t>(size), 0);
        auto* const data = reinterpret_cast<std::uint8_t*>(bytes.data());
        std::size_t done = 0;
        // One byte more than the size, to see a file that grows while it is read.
        std::uint8_t extra = 0;
        while (true) {
            const bool full = done == bytes.size();
            const long got =
                readSome(fd.Get(), full ? &extra : data + done, full ? 1 : bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return cannotOpen(std::strerror(errno));
            if (got == 0 && full) break;
            if (got == 0 || full) return cannotOpen("the file changed while it was read");
            done += static_cast<std::size_t>(got);
        }
        return Result<Bytes>::Success(std::move(bytes));
    } catch (const std::bad_alloc&) {
        return cannotOpen("not enough memory to read it");
    }
}

}  // namespace

Result<std::vector<std::uint8_t>> ReadBoundedFile(const std::string& path, const FileLimit& limit,
                                                  const ReadChunkFunction& readChunk) {
    return ReadBounded<std::vector<std::uint8_t>>(path, limit, readChunk);
}

Result<std::string> ReadBoundedText(const std::string& path, const FileLimit& limit,
                                    const ReadChunkFunction& readChunk) {
    return ReadBounded<std::string>(path, limit, readChunk);
}

}  // namespace lom
