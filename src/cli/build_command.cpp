// lomtool build: a drawing file from the JSON that dump writes.
#include "cli/subcommands.h"
#include "drawingjson/drawingjson.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"

namespace lom::cli {

namespace {

// A JSON drawing is several times its file; this keeps the largest within reach.
constexpr std::uint64_t kMaxJsonFileBytes = 256ull << 20;

}  // namespace

bool RunBuild(CommandContext& context) {
    std::vector<std::string> files;
    if (!FilesOnly(context, 2, files)) return false;
    const std::string& source = files[0];
    const std::string& target = files[1];
    std::string text;
    if (!ReadWholeFile(source, kMaxJsonFileBytes, text, context.error)) return false;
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
