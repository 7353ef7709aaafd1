// lomtool construct: the construction of one curve at one parameter, as JSON.
#include "cli/analysiscommands.h"

#include <algorithm>

#include "cli/analysisjson.h"
#include "cli/options.h"
#include "drawingjson/json.h"
#include "files/quotedpath.h"

namespace lom::cli {

bool RunConstruct(CommandContext& context) {
    std::vector<OptionSpec> options = {ValueOption("--curve"), ValueOption("--t")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    if (positional.size() != 1 || !options[0].value || !options[1].value) {
        context.error = "usage: lomtool construct FILE.lom --curve N --t T";
        return false;
    }
    std::vector<Curve> curves;
    if (!LoadDrawingFile(positional[0], curves, context.error)) return false;
    int index = 0;
    if (!CurveIndex(options[0].name, *options[0].value, positional[0], curves.size(), index,
                    context.error))
        return false;
    const Curve& curve = curves[static_cast<std::size_t>(index)];
    double t = 0.0;
    const double lo = std::min(curve.tStart, curve.tEnd);
    const double hi = std::max(curve.tStart, curve.tEnd);
    if (!Number(*options[1].value, t) || t < lo || t > hi) {
        context.error = "--t must be a number from " + json::FormatDouble(lo) + " to " +
                        json::FormatDouble(hi) + " (the range of curve " + std::to_string(index) +
                        "), not " + QuotedPath(*options[1].value);
        return false;
    }
    WriteConstructJson(context.out, curve, index, t);
    return true;
}

}  // namespace lom::cli
