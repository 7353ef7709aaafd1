// What lomtool's subcommands share (subcommands.h): reading files and their arguments.
#include "cli/subcommands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/options.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"

namespace lom::cli {

bool FilesOnly(CommandContext& context, std::size_t count, std::vector<std::string>& files) {
    std::vector<OptionSpec> none;
    if (!ParseOptions(context.args, none, files, context.error)) return false;
    if (files.size() == count) return true;
    context.error = context.usage;
    return false;
}

bool ReadWholeFile(const std::string& path, std::uint64_t maxBytes, std::string& out,
                   std::string& error) {
    // Not blocking: opening a named pipe would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        error = "cannot open " + QuotedPath(path) + ": the file has " + std::to_string(st.st_size) +
                " bytes, more than the " + std::to_string(maxBytes >> 20) + " MiB it may have";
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

bool LoadDrawingFile(const std::string& path, std::vector<Curve>& curves, std::string& error) {
    DrawingReadResult read = ReadDrawingFile(path);
    if (!read.ok) {
        error = read.cannotOpen ? read.error : QuotedPath(path) + ": " + read.error;
        return false;
    }
    curves = std::move(read.curves);
    return true;
}

}  // namespace lom::cli
