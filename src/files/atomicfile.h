// A file that appears at its path only when it is complete: the bytes go to a fresh file
// beside the target (so the final rename stays on one file system), are flushed to the
// disk, and only then replace the target. On any failure, and when the object goes away
// uncommitted, the target is untouched and nothing is left behind.
//
// The fresh file has no name while it is written (Linux O_TMPFILE); it is linked under the
// fixed name ".NAME.saving" just before the rename. Where the file system has no unnamed
// files, it is written under that name from the start. A save that is killed can therefore
// leave ".NAME.saving" behind at most, and the next save of NAME removes it (a lock on the
// file tells a leftover from the file of a save that is running; while one is, another save
// of NAME uses ".NAME.saving-PID-N").
//
// What is refused before anything is written (Stage::Check):
// - a target that is not a regular file (a folder, a named pipe, a socket, a device);
// - a file without write permission: the write bits decide even for root, as they do in
//   editors (root is refused a file no one may write, such as mode 0444);
// - symbolic links that form a loop.
// A path that is a symbolic link replaces the file the link points to and keeps the link.
// A replaced file keeps its mode, its group and (where the saver may set it, as root may)
// its owner.
//
// Where the folder does not let us create a file but the file itself is writable, the file
// is written in place: the bytes are collected until Commit, the space is reserved, then the
// file is overwritten, cut to length and flushed. A failure is still reported, but one in
// the middle of overwriting leaves a damaged file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/result.h"

namespace lom {

// What every writer of a file reports: done, or FailureMessage() or another one-line reason.
using WriteResult = Result<>;

// Writes up to `size` bytes to the open file `fd`; returns the count written, or -1 with
// errno set. The default is ::write; tests pass one that fails on purpose.
using WriteChunkFunction = std::function<long(int fd, const std::uint8_t* data, std::size_t size)>;
// Flushes the open file `fd` to the disk; 0, or -1 with errno set. The default is ::fsync.
using FlushFunction = std::function<int(int fd)>;
// Closes `fd`, always (as ::close does even when it reports a failure); 0, or -1 with errno
// set. The default is ::close.
using CloseFunction = std::function<int(int fd)>;

// The calls a save makes on its file; an empty one is the system's. Tests replace them to
// fail on purpose; files/filefaults.h builds the usual faults.
struct FileCalls {
    WriteChunkFunction write;
    FlushFunction flush;
    CloseFunction close;
    // False only to test the named temporary file of file systems without unnamed ones.
    bool unnamedTemporary = true;
};

class AtomicFile {
  public:
    // Where a failure happened; each caller words its own message from it (FailureText()
    // gives the reason).
    enum class Stage { None, Check, Create, Write, Flush, Close, Replace };
    // How the file is being written; known once Open succeeded.
    enum class Method { None, Unnamed, Named, InPlace };

    explicit AtomicFile(std::string path, WriteChunkFunction writeChunk = {});
    AtomicFile(std::string path, FileCalls calls);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Checks the target and creates the temporary file; keeps the owner, group and mode of
    // a file being replaced.
    bool Open();
    // Unbuffered: callers collect small pieces themselves. The first failure is kept.
    bool Write(std::span<const std::uint8_t> bytes);
    bool Write(std::string_view text);
    // Flushes to the disk, closes and renames over the target.
    bool Commit();
    // Drops everything written; the target stays as it was.
    void Discard();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    // The file that is replaced: the path with its symbolic links followed.
    const std::string& Target() const { return target_; }
    // The folder the temporary file is made in.
    const std::string& Folder() const { return folder_; }
    Method UsedMethod() const { return method_; }
    Stage FailedStage() const { return stage_; }
    int FailedErrno() const { return errno_; }
    // The reason of the failure in a few words, without the file name: why the target was
    // refused (Stage::Check), else the system's text for FailedErrno().
    std::string FailureText() const;
    // The one message of a failed save, for every writer: `cannot save "PATH": ` and what
    // failed with its reason ("write failed: No space left on device", "cannot create a
    // file in "FOLDER": ...", or only the reason for a refused target).
    std::string FailureMessage() const;

  private:
    bool Fail(Stage stage, int error, const char* reason = nullptr);
    void Resolve();
    bool OpenUnnamed(int& error);
    bool OpenNamed(int& error);
    bool OpenInPlace(int& error);
    bool LinkStaged();
    bool WriteAll(const std::uint8_t* data, std::size_t size);
    bool CommitInPlace();
    int CloseFile();

    std::string path_;
    std::string target_;
    std::string folder_;
    std::string staged_;     // ".NAME.saving": the fixed name of the temporary file
    std::string tempPath_;   // the temporary file's name while it has one
    bool linkLoop_ = false;  // the links of path_ never end in a file
    FileCalls calls_;
    int fd_ = -1;
    int lockFd_ = -1;  // holds the lock of the temporary file until it is renamed
    Method method_ = Method::None;
    std::vector<std::uint8_t> pending_;  // in place: everything, written at Commit
    bool replacing_ = false;
    dev_t oldDevice_ = 0;
    ino_t oldInode_ = 0;
    Stage stage_ = Stage::None;
    int errno_ = 0;
    const char* reason_ = nullptr;
};

}  // namespace lom
