// lomtool dump: every stored field of a drawing file as JSON, readable by build. The records
// are shown as stored, before the curves make anything of them.
#include <cstdint>
#include <span>

#include "cli/subcommands.h"
#include "drawingjson/drawingjson.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"

namespace lom::cli {

bool RunDump(CommandContext& context) {
    std::vector<std::string> files;
    if (!FilesOnly(context, 1, files)) return false;
    const std::string& path = files[0];
    std::string bytes;
    if (!ReadWholeFile(path, kMaxDrawingFileBytes, bytes, context.error)) return false;
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    const DrawingRecordsResult records = ParseDrawingRecords(data);
    if (!records.ok) {
        context.error = QuotedPath(path) + ": " + records.error;
        return false;
    }
    WriteRecordsJson(context.out, records.records);
    return true;
}

}  // namespace lom::cli
