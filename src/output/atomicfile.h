// A text file that appears at its path only when it is complete: everything goes to a
// fresh file beside the target, which replaces the target at Commit. Until then (and on
// any failure) the target is untouched and the temporary file is removed.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace lom {

class AtomicFile {
  public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false (with Error()) when that is impossible.
    bool Open();
    // Buffered; a failure is remembered and reported by Commit.
    void Write(std::string_view text);
    // Flushes, closes and moves the file into place; false (with Error()) on any failure,
    // including an earlier failed Write. The temporary file is gone either way.
    bool Commit();
    // Drops everything written; the target stays as it was.
    void Discard();

    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    void Fail(const char* what, int err);

    std::string path_;
    std::string tempPath_;
    std::unique_ptr<std::FILE, Closer> file_;
    std::string error_;
};

}  // namespace lom
