// lomtool analyze: the measures of each curve and the joins between them, as JSON.
#include "cli/analysiscommands.h"

#include "cli/analysisjson.h"
#include "cli/options.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"
#include "output/analysispicture.h"

namespace lom::cli {

// The output layer cannot see io's limit: the overlays' bound is kept equal to it here.
static_assert(kMaxOverlayPoints == kMaxDrawingSamples);

bool RunAnalyze(CommandContext& context) {
    std::vector<OptionSpec> options = {ValueOption("--curve"), ValueOption("--samples")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    if (positional.size() != 1) {
        context.error = context.usage;
        return false;
    }
    std::vector<Curve> curves;
    if (!LoadDrawingFile(positional[0], curves, context.error)) return false;
    AnalyzeOptions analyze;
    if (options[0].value) {
        int index = 0;
        if (!CurveIndex(options[0].name, *options[0].value, positional[0], curves.size(), index,
                        context.error))
            return false;
        analyze.curve = index;
    }
    if (options[1].value) {
        int samples = 0;
        // Two at least: the range's two ends.
        if (!RangedNumber(options[1].name, *options[1].value, 2, kMaxSampleCount, samples,
                          context.error))
            return false;
        analyze.samples = samples;
    }
    // A failed stream is reported by the caller.
    WriteAnalyzeJson(context.out, curves, analyze);
    return true;
}

}  // namespace lom::cli
