// lomtool build: a drawing file from the JSON that dump writes.
#include "cli/subcommands.h"
#include "drawingjson/drawingjson.h"
#include "files/boundedread.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"

namespace lom::cli {

namespace {

// A JSON drawing is several times its file; this keeps the largest within reach.
constexpr FileLimit kJsonFileLimit{256ull << 20, "a JSON drawing"};

}  // namespace

bool RunBuild(CommandContext& context) {
    std::vector<std::string> files;
    if (!FilesOnly(context, 2, files)) return false;
    const std::string& source = files[0];
    const std::string& target = files[1];
    const Result<std::string> text = ReadBoundedText(source, kJsonFileLimit);
    if (!text.ok) {
        context.error = text.error;
        return false;
    }
    const RecordsFromJsonResult records = RecordsFromJson(text.value);
    if (!records.ok) {
        context.error = QuotedPath(source) + ": " + records.error;
        return false;
    }
    const WriteResult written = WriteFileAtomically(target, SerializeRecords(records.value));
    if (!written.ok) context.error = written.error;
    return written.ok;
}

}  // namespace lom::cli
