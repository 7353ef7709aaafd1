// Opening, reading and safely replacing drawing files on disk (POSIX).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "files/quotedpath.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"

namespace lom {

namespace {

std::string SystemError(int error) {
    return std::strerror(error);
}

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closes now and reports the result; a failed close can mean lost data.
    int Close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

}  // namespace

FileBytesResult ReadBoundedFile(const std::string& path) {
    FileBytesResult result;
    auto cannotOpen = [&](const std::string& why) {
        result.error = "cannot open " + QuotedPath(path) + ": " + why;
        result.bytes.clear();
        return std::move(result);
    };
    // Not blocking: opening a named pipe would wait for a writer before we could look at it.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) return cannotOpen(SystemError(errno));
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return cannotOpen(SystemError(errno));
    // A device or a pipe could deliver bytes without end.
    if (!S_ISREG(st.st_mode)) return cannotOpen("not a regular file");
    // Judged by the size alone: a sparse file of gigabytes costs nothing on the disk.
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (std::string tooLarge = FileSizeLimitError(size); !tooLarge.empty()) {
        return cannotOpen(tooLarge);
    }
    try {
        result.bytes.resize(static_cast<std::size_t>(size));
        std::size_t done = 0;
        // One byte more than the size, to see a file that grows while it is read.
        std::uint8_t extra = 0;
        while (true) {
            const bool full = done == result.bytes.size();
            const ssize_t got = ::read(fd.Get(), full ? &extra : result.bytes.data() + done,
                                       full ? 1 : result.bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return cannotOpen(SystemError(errno));
            if (got == 0 && full) break;
            // Half of a file being written would often pass for a smaller drawing.
            if (got == 0 || full) return cannotOpen("the file changed while it was read");
            done += static_cast<std::size_t>(got);
        }
        result.bytes.resize(done);
        result.ok = true;
        return result;
    } catch (const std::bad_alloc&) {
        return cannotOpen("not enough memory to read it");
    }
}

DrawingReadResult ReadDrawingFile(const std::string& path) {
    FileBytesResult read = ReadBoundedFile(path);
    if (!read.ok) {
        DrawingReadResult result;
        result.cannotOpen = true;
        result.error = std::move(read.error);
        return result;
    }
    return ParseDrawing(read.bytes);
}

DrawingWriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                       const WriteChunkFunction& writeChunk) {
    return WriteFileAtomically(path, bytes, FileCalls{writeChunk, {}, {}, true});
}

DrawingWriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                       const FileCalls& calls) {
    AtomicFile file(path, calls);
    if (file.Open() && file.Write(bytes) && file.Commit()) return {true, {}};
    std::string what;
    switch (file.FailedStage()) {
        case AtomicFile::Stage::Check:
            return {false, "cannot save " + QuotedPath(path) + ": " + file.FailureText()};
        case AtomicFile::Stage::Create:
            what = "cannot create a file in " + QuotedPath(file.Folder());
            break;
        case AtomicFile::Stage::Write:
            what = "write failed";
            break;
        case AtomicFile::Stage::Flush:
            what = "flushing to disk failed";
            break;
        case AtomicFile::Stage::Close:
            what = "closing failed";
            break;
        case AtomicFile::Stage::Replace:
            what = "replacing the file failed";
            break;
        case AtomicFile::Stage::None:
            what = "not written";
            break;
    }
    return {false, "cannot save " + QuotedPath(path) + ": " + what + ": " + file.FailureText()};
}

DrawingWriteResult WriteDrawingFile(const std::string& path, const std::vector<Curve>& curves) {
    try {
        return WriteFileAtomically(path, SerializeDrawing(curves));
    } catch (const std::bad_alloc&) {
        return {false, "cannot save " + QuotedPath(path) + ": not enough memory"};
    }
}

}  // namespace lom
