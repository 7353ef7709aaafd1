// lomtool analyze, construct and convert.
#include "cli/analysiscommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "analysis/conversion.h"
#include "cli/analysisjson.h"
#include "cli/options.h"
#include "drawingjson/json.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"

namespace lom::cli {

// ParseOptions fills the entries of the list in place, and they are read back by position:
// options[0] is --curve and options[1] is --samples, so reordering the list means renumbering the
// uses below. On a false return the reason is in context.error.
bool RunAnalyze(CommandContext& context) {
    std::vector<OptionSpec> options = {ValueOption("--curve"), ValueOption("--samples")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    if (positional.size() != 1) {
        context.error = "usage: lomtool analyze FILE.lom [--curve N] [--samples N]";
        return false;
    }
    std::vector<Curve> curves;
    // The file is loaded before --curve is looked at, because CurveIndex needs the number of
    // curves to tell whether the index exists.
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
        if (!RangedNumber(options[1].name, *options[1].value, 1, kMaxSampleCount, samples,
                          context.error))
            return false;
        analyze.samples = samples;
    }
    // A failed stream is reported by the caller.
    WriteAnalyzeJson(context.out, curves, analyze);
    return true;
}

// Unlike in analyze, both options are required here, since the construction is made for one point
// of one curve. All checks finish before the first byte goes to context.out, so a refused command
// prints no partial JSON.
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
    // A curve's range may run downwards, so the bounds are sorted first: tStart 1 and tEnd 0 give
    // lo 0 and hi 1. Both ends are accepted.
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

// The result is built completely in memory and written last, so a curve that cannot be converted
// or a result that is too large ends the command before the output path is touched.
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
    // Left empty without --curve, which makes the loop below convert every curve.
    std::optional<int> only;
    if (options[1].value) {
        int index = 0;
        if (!CurveIndex(options[1].name, *options[1].value, input, curves.size(), index,
                        context.error))
            return false;
        only = index;
    }
    std::vector<Curve> converted;
    // The order of the drawing is kept, but indexes after a converted curve can shift. With three
    // curves and --curve 1 splitting into four pieces, the result has six: old curve 0, the pieces
    // at 1 to 4, and old curve 2 at 5.
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (only && static_cast<std::size_t>(*only) != i) {
            converted.emplace_back().Assign(curves[i]);
            continue;
        }
        PiecesResult pieces = ToBezierPieces(curves[i]);
        // One failing curve gives up the whole conversion, and the message names it by its index
        // in the input, not in the result.
        if (!pieces.ok) {
            context.error = "curve " + std::to_string(i) + ": " + pieces.error;
            return false;
        }
        for (BezierPiece& piece : pieces.pieces) converted.emplace_back().Assign(piece.curve);
    }
    // The limits are checked on the result, because one curve can become many pieces even when the
    // input was within them. The drawing is serialized here just to measure its size, and only
    // when the first check has passed. An empty tooLarge means that no limit was hit.
    std::string tooLarge = CheckDrawingLimits(converted);
    if (tooLarge.empty()) tooLarge = FileSizeLimitError(SerializeDrawing(converted).size());
    if (!tooLarge.empty()) {
        context.error = "cannot convert " + QuotedPath(input) + ": " + tooLarge;
        return false;
    }
    const WriteResult written = WriteDrawingFile(output, converted);
    if (!written.ok) {
        context.error = written.error;
        return false;
    }
    return true;
}

}  // namespace lom::cli
