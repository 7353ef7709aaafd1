// lomtool's subcommands on drawing files: info, sample, dump and build.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/messages.h"
#include "cli/subcommands.h"
#include "drawingjson/drawingjson.h"
#include "files/atomicfile.h"
#include "io/drawingfile.h"

namespace lom::cli {

bool ReadWholeFile(const std::string& path, std::string& out, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + QuotedPath(path) + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Anything but a regular file (a pipe, a device) could never end.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "cannot open " + QuotedPath(path) + ": not a regular file";
        return false;
    }
    out.assign(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read " + QuotedPath(path) + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0) break;  // shrank while we read: take what is there
        done += static_cast<std::size_t>(got);
    }
    out.resize(done);
    ::close(fd);
    return true;
}

namespace {

std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool Save(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    AtomicFile file(path);
    if (file.Open() && file.Write(bytes) && file.Commit()) return true;
    std::string what;
    switch (file.FailedStage()) {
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
    error =
        "cannot save " + QuotedPath(path) + ": " + what + ": " + std::strerror(file.FailedErrno());
    return false;
}

}  // namespace

bool LoadDrawingFile(const std::string& path, std::vector<Curve>& curves, std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    DrawingReadResult read = ParseDrawing(Bytes(bytes));
    if (!read.ok) {
        error = QuotedPath(path) + ": " + read.error;
        return false;
    }
    curves = std::move(read.curves);
    return true;
}

bool RunInfo(CommandContext& context) {
    std::vector<Curve> curves;
    if (!LoadDrawingFile(context.args[0], curves, context.error)) return false;
    for (std::size_t i = 0; i < curves.size(); ++i) context.out << InfoLine(i, curves[i]);
    return true;
}

bool RunSample(CommandContext& context) {
    std::vector<Curve> curves;
    if (!LoadDrawingFile(context.args[0], curves, context.error)) return false;
    // A failed stream is reported by the caller; there is no point sampling on.
    WriteSampleJson(context.out, curves);
    return true;
}

bool RunDump(CommandContext& context) {
    const std::string& path = context.args[0];
    std::string bytes;
    if (!ReadWholeFile(path, bytes, context.error)) return false;
    const DrawingRecordsResult records = ParseDrawingRecords(Bytes(bytes));
    if (!records.ok) {
        context.error = QuotedPath(path) + ": " + records.error;
        return false;
    }
    WriteRecordsJson(context.out, records.records);
    return true;
}

bool RunBuild(CommandContext& context) {
    const std::string& source = context.args[0];
    const std::string& target = context.args[1];
    std::string text;
    if (!ReadWholeFile(source, text, context.error)) return false;
    const RecordsFromJsonResult records = RecordsFromJson(text);
    if (!records.ok) {
        context.error = QuotedPath(source) + ": " + records.error;
        return false;
    }
    return Save(target, SerializeRecords(records.records), context.error);
}

}  // namespace lom::cli
