// lomtool's subcommands on drawing files: info, sample, dump and build.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/drawingjson.h"
#include "cli/subcommands.h"
#include "io/drawingfile.h"

namespace lom::cli {

namespace {

// Reads a whole regular file; anything else (a pipe, a device) could never end.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "cannot open " + path + ": not a regular file";
        return false;
    }
    out.assign(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    out.resize(done);
    ::close(fd);
    return true;
}

bool LoadDrawing(CommandContext& context, std::vector<Curve>& curves) {
    const std::string& path = context.args[0];
    DrawingReadResult read = ReadDrawingFile(path);
    if (!read.ok) {
        context.error = read.cannotOpen ? read.error : path + ": " + read.error;
        return false;
    }
    curves = std::move(read.curves);
    return true;
}

}  // namespace

bool RunInfo(CommandContext& context) {
    std::vector<Curve> curves;
    if (!LoadDrawing(context, curves)) return false;
    context.out << InfoText(curves);
    return true;
}

bool RunSample(CommandContext& context) {
    std::vector<Curve> curves;
    if (!LoadDrawing(context, curves)) return false;
    context.out << SampleJson(curves);
    return true;
}

bool RunDump(CommandContext& context) {
    const std::string& path = context.args[0];
    std::string bytes;
    if (!ReadWholeFile(path, bytes, context.error)) return false;
    const DrawingRecordsResult records = ParseDrawingRecords(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!records.ok) {
        context.error = path + ": " + records.error;
        return false;
    }
    context.out << DumpRecordsJson(records.records);
    return true;
}

bool RunBuild(CommandContext& context) {
    const std::string& source = context.args[0];
    const std::string& target = context.args[1];
    std::string text;
    if (!ReadWholeFile(source, text, context.error)) return false;
    const RecordsFromJsonResult records = RecordsFromJson(text);
    if (!records.ok) {
        context.error = source + ": " + records.error;
        return false;
    }
    const std::vector<std::uint8_t> bytes = SerializeRecords(records.records);
    const DrawingWriteResult written = WriteFileAtomically(target, bytes);
    if (!written.ok) {
        context.error = written.error;
        return false;
    }
    return true;
}

}  // namespace lom::cli
