// lomtool sample: every curve's range, markers and drawn polyline as JSON.
#include "cli/subcommands.h"
#include "drawingjson/drawingjson.h"

namespace lom::cli {

bool RunSample(CommandContext& context) {
    std::vector<std::string> files;
    if (!FilesOnly(context, 1, files)) return false;
    std::vector<Curve> curves;
    if (!LoadDrawingFile(files[0], curves, context.error)) return false;
    // A failed stream is reported by the caller; there is no point sampling on.
    WriteSampleJson(context.out, curves);
    return true;
}

}  // namespace lom::cli
