// lomtool measure: the length along a curve between two parameters, and the chord.
#include <algorithm>

#include "analysis/measure.h"
#include "cli/options.h"
#include "cli/subcommands.h"
#include "drawingjson/json.h"
#include "files/quotedpath.h"

namespace lom::cli {

namespace {

// Prints the length and chord of a stretch of one curve as a line of JSON. RunMeasure parses the
// options and loads the drawing first, because CurveParameter can check --from and --to only
// against the range of the chosen curve. The first step that fails leaves its message in
// context.error, and nothing goes to context.out until all have succeeded.
bool CurveParameter(const OptionSpec& option, const Curve& curve, int index, double& t,
                    std::string& error) {
    // The ends are sorted because tStart may lie above tEnd: ends 5 and 2 give the range 2 to 5,
    // both included.
    const double lo = std::min(curve.tStart, curve.tEnd);
    const double hi = std::max(curve.tStart, curve.tEnd);
    if (!Number(*option.value, t) || t < lo || t > hi) {
        error = option.name + " must be a number from " + json::FormatDouble(lo) + " to " +
                json::FormatDouble(hi) + " (the range of curve " + std::to_string(index) +
                "), not " + QuotedPath(*option.value);
        return false;
    }
    return true;
}

}  // namespace

bool RunMeasure(CommandContext& context) {
    std::vector<OptionSpec> options = {ValueOption("--curve"), ValueOption("--from"),
                                       ValueOption("--to")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    // Options are read by their place in the list above (0 is --curve, 1 --from, 2 --to), so the
    // list and these indices must change together.
    if (positional.size() != 1 || !options[0].value) {
        context.error = context.usage;
        return false;
    }
    std::vector<Curve> curves;
    int index = 0;
    if (!LoadDrawingCurve(positional[0], options[0].name, *options[0].value, curves, index,
                          context.error))
        return false;
    const Curve& curve = curves[static_cast<std::size_t>(index)];
    // A bound that is not given stays at the curve's own end. Each is checked alone, so from may
    // exceed to.
    double from = curve.tStart, to = curve.tEnd;
    if (options[1].value && !CurveParameter(options[1], curve, index, from, context.error))
        return false;
    if (options[2].value && !CurveParameter(options[2], curve, index, to, context.error))
        return false;
    const Result<Measurement> m = Measure(curve, from, to);
    if (!m) {
        context.error = "curve " + std::to_string(index) + ": " + m.error;
        return false;
    }
    std::string out = "{\"curve\": " + std::to_string(index) + ", \"from\": ";
    json::AppendDouble(out, m.value.from);
    out += ", \"to\": ";
    json::AppendDouble(out, m.value.to);
    out += ", \"length\": ";
    json::AppendDouble(out, m.value.length);
    out += ", \"chord\": ";
    json::AppendDouble(out, m.value.chord);
    out += "}\n";
    context.out << out;
    return true;
}

}  // namespace lom::cli
