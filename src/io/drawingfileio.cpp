// Opening, reading and safely replacing drawing files on disk (POSIX).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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
    DrawingWriteResult result;
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    // A name of our own next to the target, so that the final rename stays within one
    // file system and cannot meet a half-written file of someone else.
    std::string temp;
    int rawFd = -1;
    for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
        // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) on the chained form.
        std::string name = ".";
        name += target.filename().string();
        name += ".saving-";
        name += std::to_string(::getpid());
        name += '-';
        name += std::to_string(attempt);
        temp = (folder / name).string();
        rawFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (rawFd < 0 && errno != EEXIST) break;
    }
    if (rawFd < 0) {
        result.error = "cannot save " + path + ": cannot create a file in " + folder.string() +
                       ": " + SystemError(errno);
        return result;
    }
    FileDescriptor fd(rawFd);
    auto fail = [&](const std::string& what, int error) {
        result.error = "cannot save " + path + ": " + what + ": " + SystemError(error);
        if (fd.Get() >= 0) fd.Close();
        ::unlink(temp.c_str());
        return result;
    };

    // Keep the permissions of the file being replaced.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd.Get(), old.st_mode & 07777);
    }

    std::size_t done = 0;
    while (done < bytes.size()) {
        const long wrote = writeChunk
                               ? writeChunk(fd.Get(), bytes.data() + done, bytes.size() - done)
                               : ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return fail("write failed", errno);
        if (wrote == 0) return fail("write failed", EIO);
        done += static_cast<std::size_t>(wrote);
    }
    if (::fsync(fd.Get()) != 0) return fail("flushing to disk failed", errno);
    if (fd.Close() != 0) return fail("closing failed", errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("replacing the file failed", errno);

    // Make the rename itself durable; the data are already safe if this fails.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
    result.ok = true;
    return result;
}

DrawingWriteResult WriteDrawingFile(const std::string& path, const std::vector<Curve>& curves) {
    return WriteFileAtomically(path, SerializeDrawing(curves));
}

}  // namespace lom
