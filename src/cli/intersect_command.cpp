// lomtool intersect: where the curves of a drawing cross, touch and overlap.
#include <optional>

#include "analysis/intersect.h"
#include "cli/options.h"
#include "cli/subcommands.h"
#include "drawingjson/json.h"

namespace lom::cli {

// Loads the whole drawing, turns the optional --curve and --with into checked indices, and prints
// what IntersectDrawing finds as one JSON object: single points first, then overlapping stretches.
// A failure before printing leaves a message and returns false; once printing has begun the result
// is true and the state of the stream is left to the caller.
bool RunIntersect(CommandContext& context) {
    std::vector<OptionSpec> options = {ValueOption("--curve"), ValueOption("--with")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    // --with needs --curve beside it. --curve alone is accepted, and so is neither.
    if (positional.size() != 1 || (options[1].value && !options[0].value)) {
        context.error = context.usage;
        return false;
    }
    std::vector<Curve> curves;
    if (!LoadDrawingFile(positional[0], curves, context.error)) return false;
    std::optional<int> curve, with;
    // k pairs an option with its variable: 0 fills curve, 1 fills with. An option left out keeps
    // its optional empty, so that IntersectDrawing can tell "not given" from curve 0.
    for (std::size_t k = 0; k < 2; ++k) {
        if (!options[k].value) continue;
        int index = 0;
        if (!CurveIndex(options[k].name, *options[k].value, positional[0], curves.size(), index,
                        context.error))
            return false;
        (k == 0 ? curve : with) = index;
    }
    const Result<Intersections> found = IntersectDrawing(curves, curve, with);
    if (!found) {
        context.error = found.error;
        return false;
    }
    json::Writer writer(context.out);
    std::string& buffer = writer.Buffer();
    buffer += "{\"intersections\": [";
    for (std::size_t i = 0; i < found.value.points.size(); ++i) {
        const Intersection& x = found.value.points[i];
        buffer += i == 0 ? "\n" : ",\n";
        buffer += "{\"curves\": [" + std::to_string(x.curveA) + ", " + std::to_string(x.curveB) +
                  "], \"t\": [";
        json::AppendDouble(buffer, x.tA);
        buffer += ", ";
        json::AppendDouble(buffer, x.tB);
        buffer += "], \"point\": ";
        json::AppendPoint(buffer, x.point);
        buffer += x.touching ? ", \"kind\": \"touching\"}" : ", \"kind\": \"crossing\"}";
        if (!writer.Pass()) return true;  // the caller reports the stream
    }
    // The closing bracket goes on a line of its own only after entries, so an empty array prints
    // as "[]"; the overlaps end the same way.
    buffer += found.value.points.empty() ? "], \"overlaps\": [" : "\n], \"overlaps\": [";
    for (std::size_t i = 0; i < found.value.overlaps.size(); ++i) {
        const Overlap& o = found.value.overlaps[i];
        buffer += i == 0 ? "\n" : ",\n";
        buffer += "{\"curves\": [" + std::to_string(o.curveA) + ", " + std::to_string(o.curveB) +
                  "], \"t\": [[";
        json::AppendDouble(buffer, o.a0);
        buffer += ", ";
        json::AppendDouble(buffer, o.a1);
        buffer += "], [";
        json::AppendDouble(buffer, o.b0);
        buffer += ", ";
        json::AppendDouble(buffer, o.b1);
        buffer += "]]}";
    }
    buffer += found.value.overlaps.empty() ? "]}\n" : "\n]}\n";
    writer.Flush();
    return true;
}

}  // namespace lom::cli
