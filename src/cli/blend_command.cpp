// lomtool blend: a Bezier curve from the end of one curve to the end of another, joining
// both with G1, G2 or G3, added to the drawing.
#include "analysis/blend.h"
#include "cli/curveend.h"
#include "cli/drawingoutput.h"
#include "cli/options.h"
#include "cli/subcommands.h"
#include "drawingjson/json.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"

namespace lom::cli {

namespace {

// Joins curve ends in two ways: RunBlend adds a new curve between two ends, RunMatch reshapes one
// curve so that its end fits another's. Both parse the options, load the drawing, look up the
// named ends in it, compute, and write the output file only after that has succeeded. A step that
// fails returns false with its message in context.error. ParseGrade serves both with a different
// range, 1 to 3 for a blend and 0 to 2 for a match, and leaves the caller's grade as it was when
// it refuses the text.
bool ParseGrade(const std::string& text, int lo, int hi, int& grade, std::string& error) {
    for (int g = lo; g <= hi; ++g) {
        if (text == "G" + std::to_string(g) || text == "g" + std::to_string(g)) {
            grade = g;
            return true;
        }
    }
    error = "--continuity knows G" + std::to_string(lo) + " to G" + std::to_string(hi) + ", not " +
            QuotedPath(text);
    return false;
}

}  // namespace

bool RunBlend(CommandContext& context) {
    std::vector<OptionSpec> options = {ValueOption("--from"), ValueOption("--to"),
                                       ValueOption("--continuity"), ValueOption("--bulge")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    // The indexes follow the order of the list above: 0 and 1 are the required ends, 2 and 3 may
    // be left out. The two positionals are the input drawing and the output file.
    if (positional.size() != 2 || !options[0].value || !options[1].value) {
        context.error = context.usage;
        return false;
    }
    std::vector<Curve> curves;
    if (!LoadDrawingFile(positional[0], curves, context.error)) return false;
    CurveEndOption from, to;
    // Needs the loaded curves: ParseCurveEnd checks the index against them, and the unchecked
    // subscripts below rely on that.
    if (!ParseCurveEnd("--from", *options[0].value, curves, from, context.error) ||
        !ParseCurveEnd("--to", *options[1].value, curves, to, context.error))
        return false;
    BlendOptions blend;
    if (options[2].value && !ParseGrade(*options[2].value, 1, 3, blend.continuity, context.error))
        return false;
    if (options[3].value) {
        const std::string& text = *options[3].value;
        const std::size_t comma = text.find(',');
        double b1 = 0.0, b2 = 0.0;
        // A missing comma must be caught first, since npos + 1 wraps to 0 and would read the whole
        // text as the second length. Writing !(b1 > 0.0) instead of b1 <= 0.0 also refuses NaN.
        if (comma == std::string::npos || !Number(text.substr(0, comma), b1) ||
            !Number(text.substr(comma + 1), b2) || !(b1 > 0.0) || !(b2 > 0.0)) {
            context.error =
                "--bulge needs two lengths in cm above 0 as B1,B2, not " + QuotedPath(text);
            return false;
        }
        blend.startBulge = b1;
        blend.endBulge = b2;
    }
    const Curve& first = curves[static_cast<std::size_t>(from.curve)];
    // The style handed to BlendEnds is that of the --from curve, not the --to curve.
    CurveSettings style = first.Settings();
    const Result<BlendResult> made = BlendEnds(
        first, from.end, curves[static_cast<std::size_t>(to.curve)], to.end, blend, style);
    if (!made.ok) {
        context.error = "cannot blend: " + made.error;
        return false;
    }
    // Curves count from 0, so with 3 loaded curves the added one is number 3. This relies on
    // WriteWithAdded putting it after the others.
    const int index = static_cast<int>(curves.size());
    if (!WriteWithAdded(curves, {made.value.curve}, positional[1], context.error)) return false;
    // Grades and bulges are those BlendEnds returned, which need not be the ones asked for.
    std::string out = "{\"curve\": " + std::to_string(index) +
                      ", \"start\": " + json::Quote(GradeName(made.value.startGrade)) +
                      ", \"end\": " + json::Quote(GradeName(made.value.endGrade)) +
                      ", \"bulge\": [" + json::FormatDouble(made.value.startBulge) + ", " +
                      json::FormatDouble(made.value.endBulge) + "]";
    if (!made.value.note.empty()) out += ", \"note\": " + json::Quote(made.value.note);
    context.out << out << "}\n";
    return true;
}

bool RunMatch(CommandContext& context) {
    std::vector<OptionSpec> options = {ValueOption("--curve"), ValueOption("--to"),
                                       ValueOption("--continuity")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    if (positional.size() != 2 || !options[0].value || !options[1].value) {
        context.error = context.usage;
        return false;
    }
    std::vector<Curve> curves;
    if (!LoadDrawingFile(positional[0], curves, context.error)) return false;
    CurveEndOption moved, target;
    if (!ParseCurveEnd("--curve", *options[0].value, curves, moved, context.error) ||
        !ParseCurveEnd("--to", *options[1].value, curves, target, context.error))
        return false;
    // Only the indexes are compared, so the two ends of one curve, 2:start and 2:end, are refused
    // as well.
    if (moved.curve == target.curve) {
        context.error = "--curve and --to name the same curve";
        return false;
    }
    int grade = 2;
    if (options[2].value && !ParseGrade(*options[2].value, 0, 2, grade, context.error))
        return false;
    const Result<Curve> matched =
        MatchEnd(curves[static_cast<std::size_t>(moved.curve)], moved.end,
                 curves[static_cast<std::size_t>(target.curve)], target.end, grade);
    if (!matched.ok) {
        context.error = "cannot match curve " + std::to_string(moved.curve) + ": " + matched.error;
        return false;
    }
    // Replaced in place, so the curve keeps its number. This has to come before the write and
    // before JoinGrade, which both read the matched curve from this list.
    curves[static_cast<std::size_t>(moved.curve)].Assign(matched.value);
    const auto written = WriteDrawingFile(positional[1], curves);
    if (!written.ok) {
        context.error = written.error;
        return false;
    }
    // The grade printed is measured on the curves as they now stand, not copied from the request.
    const Curve& m = curves[static_cast<std::size_t>(moved.curve)];
    const Curve& t = curves[static_cast<std::size_t>(target.curve)];
    // The join travelled from the matched curve into the other one.
    const int reached = moved.end == CurveEnd::End ? JoinGrade(m, CurveEnd::End, t, target.end)
                                                   : JoinGrade(t, target.end, m, CurveEnd::Start);
    context.out << "{\"curve\": " << moved.curve
                << ", \"grade\": " << json::Quote(GradeName(reached)) << "}\n";
    return true;
}

}  // namespace lom::cli
