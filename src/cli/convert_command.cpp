// lomtool convert: curves rewritten as Bezier pieces into a new drawing file.
#include "cli/analysiscommands.h"

#include <optional>

#include "analysis/conversion.h"
#include "cli/options.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"

namespace lom::cli {

bool RunConvert(CommandContext& context) {
    std::vector<OptionSpec> options = {ValueOption("--to"), ValueOption("--curve")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    if (positional.size() != 2 || !options[0].value) {
        context.error = "usage: lomtool convert FILE.lom OUT.lom --to bezier [--curve N]";
        return false;
    }
    if (*options[0].value != "bezier") {
        context.error = "--to knows only bezier, not " + QuotedPath(*options[0].value);
        return false;
    }
    const std::string& input = positional[0];
    const std::string& output = positional[1];
    std::vector<Curve> curves;
    if (!LoadDrawingFile(input, curves, context.error)) return false;
    std::optional<int> only;
    if (options[1].value) {
        int index = 0;
        if (!CurveIndex(options[1].name, *options[1].value, input, curves.size(), index,
                        context.error))
            return false;
        only = index;
    }
    std::vector<Curve> converted;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (only && static_cast<std::size_t>(*only) != i) {
            converted.emplace_back().Assign(curves[i]);
            continue;
        }
        PiecesResult pieces = ToBezierPieces(curves[i]);
        if (!pieces.ok) {
            context.error = "curve " + std::to_string(i) + ": " + pieces.error;
            return false;
        }
        for (BezierPiece& piece : pieces.pieces) converted.emplace_back().Assign(piece.curve);
    }
    std::string tooLarge = CheckDrawingLimits(converted);
    if (tooLarge.empty()) tooLarge = FileSizeLimitError(SerializeDrawing(converted).size());
    if (!tooLarge.empty()) {
        context.error = "cannot convert " + QuotedPath(input) + ": " + tooLarge;
        return false;
    }
    const DrawingWriteResult written = WriteDrawingFile(output, converted);
    if (!written.ok) {
        context.error = written.error;
        return false;
    }
    return true;
}

}  // namespace lom::cli
