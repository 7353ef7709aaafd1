// lomtool's subcommands on drawing files: info, sample, dump and build.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/messages.h"
#include "cli/subcommands.h"
#include "drawingjson/drawingjson.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"

namespace lom::cli {

// A JSON drawing is several times its file; this keeps the largest within reach.
constexpr std::uint64_t kMaxJsonFileBytes = 256ull << 20;

// Fills out with the file's bytes, or returns false with error set. The size limit is checked
// before memory is reserved, so an oversized file costs nothing.
bool ReadWholeFile(const std::string& path, std::uint64_t maxBytes, std::string& out,
                   std::string& error) {
    // Not blocking: opening a named pipe would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + QuotedPath(path) + ": " + std::strerror(errno);
        return false;
    }
    // The open descriptor is examined, not the path, so the type and size belong to the very file
    // that is read below.
    struct stat st {};
    // Anything but a regular file (a pipe, a device) could never end.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "cannot open " + QuotedPath(path) + ": not a regular file";
        return false;
    }
    // A file of exactly maxBytes passes. Shifting by 20 turns bytes into MiB: 256 << 20 is shown
    // as 256.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        error = "cannot open " + QuotedPath(path) + ": the file has " + std::to_string(st.st_size) +
                " bytes, more than the " + std::to_string(maxBytes >> 20) + " MiB it may have";
        return false;
    }
    // The size is settled here; bytes added to the file afterwards are not read.
    out.assign(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < out.size()) {
        // One read may return less than asked for, so done moves on by what came and the loop asks
        // for the rest.
        const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
        // A signal interrupted the call before any data arrived; that is no error, so it is tried
        // again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // The message is built before the close, which could change errno.
            error = "cannot read " + QuotedPath(path) + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0) break;  // shrank while we read: take what is there
        done += static_cast<std::size_t>(got);
    }
    // Cuts off the zero bytes left over after an early end: 100 expected and 80 read leaves 80.
    out.resize(done);
    ::close(fd);
    return true;
}

namespace {

// A view, not a copy: the string must stay alive and unchanged while the span is used.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// curves is replaced only on success; on failure it keeps what it held.
bool LoadDrawingFile(const std::string& path, std::vector<Curve>& curves, std::string& error) {
    DrawingReadResult read = ReadDrawingFile(path);
    if (!read.ok) {
        error = read.cannotOpen ? read.error : QuotedPath(path) + ": " + read.error;
        return false;
    }
    curves = std::move(read.curves);
    return true;
}

bool RunInfo(CommandContext& context) {
    std::vector<Curve> curves;
    // args[0] can be read unchecked because main has already compared the argument count with the
    // table.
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
    if (!ReadWholeFile(path, kMaxDrawingFileBytes, bytes, context.error)) return false;
    // Works on the stored records rather than on curves, so it does not go through LoadDrawingFile
    // as info and sample do.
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
    if (!ReadWholeFile(source, kMaxJsonFileBytes, text, context.error)) return false;
    // The JSON is read and checked in full before the target is touched, so a faulty source leaves
    // an existing drawing as it was.
    const RecordsFromJsonResult records = RecordsFromJson(text);
    if (!records.ok) {
        context.error = QuotedPath(source) + ": " + records.error;
        return false;
    }
    const DrawingWriteResult written =
        WriteFileAtomically(target, SerializeRecords(records.records));
    if (!written.ok) context.error = written.error;
    return written.ok;
}

}  // namespace lom::cli
