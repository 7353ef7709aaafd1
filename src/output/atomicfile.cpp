/*
 * Writes text to a temporary file and renames it over the target once everything has succeeded.
 * The order of calls is Open, any number of Write, then Commit or Discard; the destructor discards
 * what was not committed. A failure stays in error_ until the next Open, and Commit does not
 * rename while one is set.
 */
#include "output/atomicfile.h"

#include <cerrno>
#include <cstring>
#include <random>

namespace lom {

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Fail(const char* what, int err) {
    if (!error_.empty()) return;  // the first failure is the one to report
    error_ = std::string(what) + " \"" + path_ + "\": " + std::strerror(err);
}

bool AtomicFile::Open() {
    // Reopening drops an unfinished temporary file and its error.
    Discard();
    error_.clear();
    if (path_.empty()) {
        error_ = "No file name given";
        return false;
    }
    // A name nobody else uses, beside the target so that the final rename stays on one
    // file system; "x" refuses to reuse an existing file.
    std::random_device seed;
    std::mt19937 rng(seed());
    int err = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string candidate = path_ + ".~" + std::to_string(rng() % 1000000000u) + ".tmp";
        errno = 0;
        std::FILE* f = std::fopen(candidate.c_str(), "wx");
        if (f) {
            file_.reset(f);
            tempPath_ = candidate;
            return true;
        }
        err = errno;
        // Only a name already taken is worth another try, with up to 16 names.
        if (err != EEXIST) break;
    }
    Fail("Cannot create", err ? err : EIO);
    return false;
}

void AtomicFile::Write(std::string_view text) {
    if (!file_ || text.empty()) return;
    if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size())
        Fail("Cannot write", errno ? errno : EIO);
}

bool AtomicFile::Commit() {
    if (!file_) {
        if (error_.empty()) error_ = "Nothing was written to \"" + path_ + "\"";
        return false;
    }
    if (std::fflush(file_.get()) != 0) Fail("Cannot write", errno);
    // Ownership is given up before fclose, so the deleter cannot close the stream a second time,
    // even if fclose fails. Its result counts, because buffered data may fail only here.
    std::FILE* f = file_.release();
    if (std::fclose(f) != 0) Fail("Cannot write", errno);
    if (error_.empty() && std::rename(tempPath_.c_str(), path_.c_str()) != 0)
        Fail("Cannot replace", errno);
    if (!error_.empty()) {
        std::remove(tempPath_.c_str());
        tempPath_.clear();
        return false;
    }
    // Forgetting the name keeps a later Discard from removing anything at that path.
    tempPath_.clear();
    return true;
}

void AtomicFile::Discard() {
    // Closed before it is removed, since some systems refuse to delete an open file.
    if (file_) file_.reset();
    if (!tempPath_.empty()) {
        std::remove(tempPath_.c_str());
        tempPath_.clear();
    }
}

}  // namespace lom
