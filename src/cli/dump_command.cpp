// lomtool dump: every stored field of a drawing file as JSON, readable by build. The records
// are shown as stored, before the curves make anything of them.
#include "cli/subcommands.h"
#include "drawingjson/drawingjson.h"
#include "files/boundedread.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"

namespace lom::cli {

bool RunDump(CommandContext& context) {
    std::vector<std::string> files;
    if (!FilesOnly(context, 1, files)) return false;
    const std::string& path = files[0];
    const Result<std::vector<std::uint8_t>> read = ReadBoundedFile(path, kDrawingFileLimit);
    if (!read.ok) {
        context.error = read.error;
        return false;
    }
    const DrawingRecordsResult records = ParseDrawingRecords(read.value);
    if (!records.ok) {
        context.error = QuotedPath(path) + ": " + records.error;
        return false;
    }
    WriteRecordsJson(context.out, records.value);
    return true;
}

}  // namespace lom::cli
