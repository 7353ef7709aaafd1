// A file that appears at its path only when it is complete: the bytes go to a fresh file
// beside the target (so the final rename stays on one file system), are flushed to the
// disk, and only then replace the target. On any failure, and when the object goes away
// uncommitted, the target is untouched and the temporary file is removed. A path that is a
// symbolic link replaces the file the link points to and keeps the link.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace lom {

// Writes up to `size` bytes to the open file `fd`; returns the count written, or -1 with
// errno set. The default is ::write; tests pass one that fails on purpose.
using WriteChunkFunction = std::function<long(int fd, const std::uint8_t* data, std::size_t size)>;

class AtomicFile {
  public:
    // Where a failure happened; each caller words its own message from it.
    enum class Stage { None, Create, Write, Flush, Close, Replace };

    explicit AtomicFile(std::string path, WriteChunkFunction writeChunk = {});
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; keeps the permissions of a file being replaced.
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
    Stage FailedStage() const { return stage_; }
    int FailedErrno() const { return errno_; }

  private:
    bool Fail(Stage stage, int error);

    std::string path_;
    std::string target_;
    std::string folder_;
    std::string tempPath_;
    WriteChunkFunction writeChunk_;
    int fd_ = -1;
    Stage stage_ = Stage::None;
    int errno_ = 0;
};

}  // namespace lom
