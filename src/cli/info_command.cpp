// lomtool info: one line per curve of a drawing.
#include "cli/subcommands.h"
#include "drawingjson/drawingjson.h"

namespace lom::cli {

bool RunInfo(CommandContext& context) {
    std::vector<std::string> files;
    if (!FilesOnly(context, 1, files)) return false;
    std::vector<Curve> curves;
    if (!LoadDrawingFile(files[0], curves, context.error)) return false;
    for (std::size_t i = 0; i < curves.size(); ++i) context.out << InfoLine(i, curves[i]);
    return true;
}

}  // namespace lom::cli
