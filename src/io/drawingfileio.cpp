// Opening, reading and safely replacing drawing files on disk (POSIX).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/drawingfile.h"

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

DrawingReadResult ReadDrawingFile(const std::string& path) {
    DrawingReadResult result;
    auto cannotOpen = [&](const std::string& why) {
        result.cannotOpen = true;
        result.error = "cannot open " + path + ": " + why;
        return result;
    };
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) return cannotOpen(SystemError(errno));
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return cannotOpen(SystemError(errno));
    // A device or a pipe could deliver bytes without end.
    if (!S_ISREG(st.st_mode)) return cannotOpen("not a regular file");

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return cannotOpen(SystemError(errno));
        if (got == 0) break;  // shrank while we read: parse what is there
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return ParseDrawing(bytes);
}

DrawingWriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                       const WriteChunkFunction& writeChunk) {
    AtomicFile file(path, writeChunk);
    if (file.Open() && file.Write(bytes) && file.Commit()) return {true, {}};
    std::string what;
    switch (file.FailedStage()) {
        case AtomicFile::Stage::Create:
            what = "cannot create a file in " + file.Folder();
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
    return {false, "cannot save " + path + ": " + what + ": " + SystemError(file.FailedErrno())};
}

DrawingWriteResult WriteDrawingFile(const std::string& path, const std::vector<Curve>& curves) {
    return WriteFileAtomically(path, SerializeDrawing(curves));
}

}  // namespace lom
