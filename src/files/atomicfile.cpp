#include "files/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace lom {

namespace {

// Saving through a symbolic link must update the file it points to, as writing in place
// would; renaming over the link itself would cut it off and leave the old file behind. A
// dangling link names the file to create. Loops end after a bounded number of steps and
// are then left to fail when the file is made.
std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    fs::path p = path;
    for (int step = 0; step < 40; ++step) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(p, error)) || error) break;
        const fs::path to = fs::read_symlink(p, error);
        if (error) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

}  // namespace

AtomicFile::AtomicFile(std::string path, WriteChunkFunction writeChunk)
    : path_(std::move(path)), writeChunk_(std::move(writeChunk)) {
    target_ = path_.empty() ? std::string() : FollowLinks(path_).string();
    folder_ = std::filesystem::path(target_).parent_path().string();
    if (folder_.empty()) folder_ = ".";
}

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Fail(Stage stage, int error) {
    if (stage_ == Stage::None) {
        stage_ = stage;
        errno_ = error != 0 ? error : EIO;
    }
    Discard();
    return false;
}

bool AtomicFile::Open() {
    Discard();
    stage_ = Stage::None;
    errno_ = 0;
    if (path_.empty()) return Fail(Stage::Create, ENOENT);
    const std::string base = std::filesystem::path(target_).filename().string();
    // A name of our own next to the target that cannot meet a half-written file of someone
    // else.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            "." + base + ".saving-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        const std::string candidate = (std::filesystem::path(folder_) / name).string();
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            tempPath_ = candidate;
            break;
        }
        if (errno != EEXIST) break;
    }
    if (fd_ < 0) return Fail(Stage::Create, errno);

    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd_, old.st_mode & 07777);
    }
    return true;
}

bool AtomicFile::Write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long wrote = writeChunk_ ? writeChunk_(fd_, bytes.data() + done, bytes.size() - done)
                                       : ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return Fail(Stage::Write, errno);
        if (wrote == 0) return Fail(Stage::Write, EIO);
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool AtomicFile::Write(std::string_view text) {
    return Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool AtomicFile::Commit() {
    if (fd_ < 0) return false;
    if (::fsync(fd_) != 0) return Fail(Stage::Flush, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail(Stage::Close, errno);
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) return Fail(Stage::Replace, errno);
    tempPath_.clear();

    // Make the rename itself durable; the data are already safe if this fails.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

}  // namespace lom
