#include "files/atomicfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

#include "files/quotedpath.h"

namespace lom {

namespace {

constexpr int kMaxLinkSteps = 40;  // as the kernel allows before ELOOP
// Room for the suffixes of the temporary name within the 255 bytes of a file name.
constexpr std::size_t kMaxStagedBase = 200;

// Saving through a symbolic link must update the file it points to, as writing in place
// would; renaming over the link itself would cut it off and leave the old file behind. A
// dangling link names the file to create. `loop` tells that the links never end.
std::filesystem::path FollowLinks(const std::filesystem::path& path, bool& loop) {
    namespace fs = std::filesystem;
    fs::path p = path;
    loop = false;
    for (int step = 0; step <= kMaxLinkSteps; ++step) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(p, error)) || error) return p;
        const fs::path to = fs::read_symlink(p, error);
        if (error) return p;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    loop = true;
    return p;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

const char* NotRegularReason(mode_t mode) {
    if (S_ISDIR(mode)) return "not a regular file but a folder";
    if (S_ISFIFO(mode)) return "not a regular file but a named pipe";
    if (S_ISSOCK(mode)) return "not a regular file but a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "not a regular file but a device";
    return "not a regular file";
}

// Writable by its mode bits for us; root only needs one write bit, since it passes the
// permission checks anyway but should not replace a file that no one may change.
bool MayWrite(const std::string& path, const struct stat& st, int& error) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        error = errno;
        return false;
    }
    if (::geteuid() == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        error = EACCES;
        return false;
    }
    return true;
}

// Removes a temporary file left by a save that was killed; a running save holds the lock
// of its file. Returns false when the name is taken by a running save or by something that
// is not such a file.
bool ClearLeftover(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        // A symbolic link under our name cannot be ours; it goes, what it points to stays.
        if (errno == ELOOP) return ::unlink(name.c_str()) == 0;
        return false;
    }
    bool cleared = false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        struct stat now {};
        cleared =
            ::lstat(name.c_str(), &now) == 0 && SameFile(st, now) && ::unlink(name.c_str()) == 0;
    }
    ::close(fd);
    return cleared;
}

std::string ProcFdPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

AtomicFile::AtomicFile(std::string path, WriteChunkFunction writeChunk)
    : AtomicFile(std::move(path), FileCalls{std::move(writeChunk), {}, {}, true}) {}

AtomicFile::AtomicFile(std::string path, FileCalls calls)
    : path_(std::move(path)), calls_(std::move(calls)) {
    Resolve();
}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Resolve() {
    if (path_.empty()) {
        target_.clear();
        folder_ = ".";
        staged_.clear();
        return;
    }
    const std::filesystem::path target = FollowLinks(path_, linkLoop_);
    target_ = target.string();
    folder_ = target.parent_path().string();
    if (folder_.empty()) folder_ = ".";
    std::string base = target.filename().string();
    if (base.size() > kMaxStagedBase) base.resize(kMaxStagedBase);
    staged_ = (std::filesystem::path(folder_) / ("." + base + ".saving")).string();
}

bool AtomicFile::Fail(Stage stage, int error, const char* reason) {
    if (stage_ == Stage::None) {
        stage_ = stage;
        errno_ = error != 0 ? error : EIO;
        reason_ = reason;
    }
    Discard();
    return false;
}

std::string AtomicFile::FailureText() const {
    if (reason_ != nullptr) return reason_;
    return std::strerror(errno_);
}

std::string AtomicFile::FailureMessage() const {
    if (path_.empty()) return "no file name given";
    std::string what;
    switch (stage_) {
        case Stage::Check:
            return "cannot save " + QuotedPath(path_) + ": " + FailureText();
        case Stage::Create:
            what = "cannot create a file in " + QuotedPath(folder_);
            break;
        case Stage::Write:
            what = "write failed";
            break;
        case Stage::Flush:
            what = "flushing to disk failed";
            break;
        case Stage::Close:
            what = "closing failed";
            break;
        case Stage::Replace:
            what = "replacing the file failed";
            break;
        case Stage::None:
            what = "not written";
            break;
    }
    return "cannot save " + QuotedPath(path_) + ": " + what + ": " + FailureText();
}

int AtomicFile::CloseFile() {
    const int fd = fd_;
    fd_ = -1;
    return calls_.close ? calls_.close(fd) : ::close(fd);
}

bool AtomicFile::Open() {
    Discard();
    stage_ = Stage::None;
    errno_ = 0;
    reason_ = nullptr;
    method_ = Method::None;
    replacing_ = false;
    if (path_.empty()) return Fail(Stage::Create, ENOENT);
    Resolve();
    if (linkLoop_) return Fail(Stage::Check, ELOOP, "the symbolic links form a loop");

    struct stat old {};
    if (::lstat(target_.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            return Fail(Stage::Check, S_ISDIR(old.st_mode) ? EISDIR : EPERM,
                        NotRegularReason(old.st_mode));
        }
        int error = 0;
        if (!MayWrite(target_, old, error)) {
            return Fail(Stage::Check, error, error == EACCES ? "the file is read-only" : nullptr);
        }
        replacing_ = true;
        oldDevice_ = old.st_dev;
        oldInode_ = old.st_ino;
    } else if (errno != ENOENT) {
        return Fail(Stage::Create, errno);
    }

    int error = 0;
    bool opened = calls_.unnamedTemporary && OpenUnnamed(error);
    // No unnamed files here (or none we can give a name later): one with a name.
    if (!opened && (error == 0 || error == EOPNOTSUPP || error == EISDIR || error == EINVAL)) {
        opened = OpenNamed(error);
    }
    if (!opened && replacing_ && (error == EACCES || error == EPERM)) {
        return OpenInPlace(error) || Fail(Stage::Create, error);
    }
    if (!opened) return Fail(Stage::Create, error);

    // Our lock, kept until the rename, marks the temporary file as in use.
    lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) return Fail(Stage::Create, errno);
    if (method_ == Method::Named) {
        // A save that took our new file for a leftover before we locked it has removed it.
        struct stat mine {};
        struct stat named {};
        if (::fstat(fd_, &mine) != 0 || ::lstat(tempPath_.c_str(), &named) != 0 ||
            !SameFile(mine, named)) {
            tempPath_.clear();
            return Fail(Stage::Create, EAGAIN);
        }
    }

    if (replacing_) {
        // Owner first: changing it clears the set-id bits that the mode then restores. Who
        // may not give a file away still keeps its group where that is one of theirs.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(fd_, old.st_uid, old.st_gid) != 0) {
            (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
        }
        (void)::fchmod(fd_, old.st_mode & 07777);
    }
    return true;
}

bool AtomicFile::OpenUnnamed(int& error) {
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error = errno;
        return false;
    }
    // It gets its name through /proc at Commit; without /proc it could never get one.
    struct stat mine {};
    struct stat seen {};
    if (::fstat(fd_, &mine) == 0 && ::stat(ProcFdPath(fd_).c_str(), &seen) == 0 &&
        SameFile(mine, seen)) {
        method_ = Method::Unnamed;
        return true;
    }
    ::close(fd_);
    fd_ = -1;
    error = 0;
    return false;
}

bool AtomicFile::OpenNamed(int& error) {
    ClearLeftover(staged_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = attempt == 0 ? staged_
                                              : staged_ + "-" + std::to_string(::getpid()) + "-" +
                                                    std::to_string(attempt);
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            tempPath_ = name;
            method_ = Method::Named;
            return true;
        }
        if (errno != EEXIST) break;
    }
    error = errno;
    return false;
}

bool AtomicFile::OpenInPlace(int& error) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat now {};
    if (fd_ < 0 || ::fstat(fd_, &now) != 0) {
        error = errno;
        return false;
    }
    // Still the file that was checked.
    if (!S_ISREG(now.st_mode) || now.st_dev != oldDevice_ || now.st_ino != oldInode_) {
        error = EAGAIN;
        return false;
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    method_ = Method::InPlace;
    return true;
}

bool AtomicFile::WriteAll(const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const long wrote = calls_.write ? calls_.write(fd_, data + done, size - done)
                                        : ::write(fd_, data + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return Fail(Stage::Write, errno);
        if (wrote == 0) return Fail(Stage::Write, EIO);
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool AtomicFile::Write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return false;
    if (method_ != Method::InPlace) return WriteAll(bytes.data(), bytes.size());
    try {
        pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        return Fail(Stage::Write, ENOMEM);
    }
    return true;
}

bool AtomicFile::Write(std::string_view text) {
    return Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Gives the unnamed file the fixed temporary name (another one while a save that is running
// holds that).
bool AtomicFile::LinkStaged() {
    const std::string from = ProcFdPath(fd_);
    ClearLeftover(staged_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = attempt == 0 ? staged_
                                              : staged_ + "-" + std::to_string(::getpid()) + "-" +
                                                    std::to_string(attempt);
        if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            tempPath_ = name;
            return true;
        }
        if (errno != EEXIST) break;
    }
    return Fail(Stage::Replace, errno);
}

bool AtomicFile::CommitInPlace() {
    const auto size = static_cast<off_t>(pending_.size());
    // Reserving the space first turns a full disk into a failure before any old byte is lost.
    if (size > 0 && ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS) {
        return Fail(Stage::Write, errno);
    }
    if (!WriteAll(pending_.data(), pending_.size())) return false;
    if (::ftruncate(fd_, size) != 0) return Fail(Stage::Write, errno);
    pending_.clear();
    pending_.shrink_to_fit();
    if ((calls_.flush ? calls_.flush(fd_) : ::fsync(fd_)) != 0) return Fail(Stage::Flush, errno);
    if (CloseFile() != 0) return Fail(Stage::Close, errno);
    return true;
}

bool AtomicFile::Commit() {
    if (fd_ < 0) return false;
    if (method_ == Method::InPlace) return CommitInPlace();
    if ((calls_.flush ? calls_.flush(fd_) : ::fsync(fd_)) != 0) return Fail(Stage::Flush, errno);
    if (method_ == Method::Unnamed && !LinkStaged()) return false;
    if (CloseFile() != 0) return Fail(Stage::Close, errno);
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) return Fail(Stage::Replace, errno);
    tempPath_.clear();
    ::close(lockFd_);
    lockFd_ = -1;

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
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
    pending_.clear();
    pending_.shrink_to_fit();
}

}  // namespace lom
