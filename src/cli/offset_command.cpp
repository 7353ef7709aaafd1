// lomtool offset: the drawing with the offsets of one curve added, as NURBS curves.
#include "analysis/offset.h"
#include "cli/drawingoutput.h"
#include "cli/options.h"
#include "cli/subcommands.h"
#include "drawingjson/json.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"

namespace lom::cli {

// Adds the offsets of one curve to a drawing and writes the result to a second path. The drawing
// is loaded before the index is checked, since its curve count limits the index. The checked
// options then go to OffsetCurve, whose splines are turned into curves and saved with the loaded
// ones. The JSON line is written only after the file, so a failed write prints no result.
bool RunOffset(CommandContext& context) {
    std::vector<OptionSpec> options = {ValueOption("--curve"), ValueOption("--distance"),
                                       ValueOption("--tolerance"), ValueOption("--side")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    if (positional.size() != 2 || !options[0].value || !options[1].value) {
        context.error = context.usage;
        return false;
    }
    std::vector<Curve> curves;
    if (!LoadDrawingFile(positional[0], curves, context.error)) return false;
    int index = 0;
    if (!CurveIndex(options[0].name, *options[0].value, positional[0], curves.size(), index,
                    context.error))
        return false;
    OffsetOptions offset;
    // Number runs first because it fills offset.distance, which the comparison then reads.
    // Negative distances pass.
    if (!Number(*options[1].value, offset.distance) || offset.distance == 0.0) {
        context.error =
            "--distance must be a number other than 0 (cm), not " + QuotedPath(*options[1].value);
        return false;
    }
    // Without the option the default in OffsetOptions stays. The limit itself is refused: 1e-8
    // fails, 2e-8 passes.
    if (options[2].value &&
        (!Number(*options[2].value, offset.tolerance) || !(offset.tolerance > 1e-8))) {
        context.error =
            "--tolerance must be a length above 1e-8 (cm), not " + QuotedPath(*options[2].value);
        return false;
    }
    if (options[3].value) {
        const std::string& side = *options[3].value;
        if (side == "left") {
            offset.side = OffsetSide::Left;
        } else if (side == "right") {
            offset.side = OffsetSide::Right;
        } else if (side == "both") {
            offset.side = OffsetSide::Both;
        } else {
            context.error = "--side must be left, right or both, not " + QuotedPath(side);
            return false;
        }
    }
    // This refers into curves, so it must not be used once WriteWithAdded has been given the
    // vector: growth could move the elements.
    const Curve& curve = curves[static_cast<std::size_t>(index)];
    const Result<OffsetResult> result = OffsetCurve(curve, offset);
    if (!result) {
        context.error = "curve " + std::to_string(index) + ": " + result.error;
        return false;
    }
    // Taken before the write, as the loop below counts on curves having grown by then: with 5
    // loaded and 2 added it lists 5 and 6.
    const std::size_t first = curves.size();
    std::vector<Curve> made;
    for (const OffsetSpline& s : result.value.curves) made.push_back(OffsetSplineCurve(s, curve));
    if (!WriteWithAdded(curves, made, positional[1], context.error)) return false;
    std::string out = "{\"curves\": [";
    for (std::size_t i = first; i < curves.size(); ++i) {
        if (i > first) out += ", ";
        out += std::to_string(i);
    }
    out += "], \"maxDeviation\": ";
    json::AppendDouble(out, result.value.maxDeviation);
    out += "}\n";
    context.out << out;
    return true;
}

}  // namespace lom::cli
