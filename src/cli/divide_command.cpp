// lomtool divide: marks at equal arc lengths along a curve.
#include "analysis/measure.h"
#include "cli/options.h"
#include "cli/subcommands.h"
#include "drawingjson/json.h"
#include "files/quotedpath.h"

namespace lom::cli {

// Checks the options, loads one curve, has it divided by count or by length, and prints the marks
// as JSON. Both divisions give the same type of result, so one error check and one printing loop
// serve them. A failure before printing leaves its message in context.error and returns false, so
// an error message never comes with half a JSON object.
bool RunDivide(CommandContext& context) {
    std::vector<OptionSpec> options = {ValueOption("--curve"), ValueOption("--count"),
                                       ValueOption("--length")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    // The equality refuses both wrong ways of asking: with neither --count nor --length it
    // compares false with false, with both it compares true with true. Past this test exactly one
    // of them has a value, so the else branch below can read --length unchecked.
    if (positional.size() != 1 || !options[0].value ||
        options[1].value.has_value() == options[2].value.has_value()) {
        context.error = context.usage;
        return false;
    }
    std::vector<Curve> curves;
    int index = 0;
    if (!LoadDrawingCurve(positional[0], options[0].name, *options[0].value, curves, index,
                          context.error))
        return false;
    const Curve& curve = curves[static_cast<std::size_t>(index)];
    Result<Division> d;
    if (options[1].value) {
        int count = 0;
        if (!RangedNumber(options[1].name, *options[1].value, 1, kMaxDivisionMarks, count,
                          context.error))
            return false;
        d = DivideByCount(curve, count);
    } else {
        double step = 0.0;
        // Written as !(step > 0.0) rather than step <= 0.0 so that a NaN, for which both
        // comparisons are false, is refused too.
        if (!Number(*options[2].value, step) || !(step > 0.0)) {
            context.error =
                "--length must be a length above 0 (cm), not " + QuotedPath(*options[2].value);
            return false;
        }
        d = DivideByLength(curve, step);
    }
    if (!d) {
        context.error = "curve " + std::to_string(index) + ": " + d.error;
        return false;
    }
    json::Writer writer(context.out);
    std::string& buffer = writer.Buffer();
    buffer += "{\"curve\": " + std::to_string(index) + ", \"length\": ";
    json::AppendDouble(buffer, d.value.length);
    buffer += ", \"points\": [";
    for (std::size_t i = 0; i < d.value.marks.size(); ++i) {
        const DivisionMark& m = d.value.marks[i];
        buffer += i == 0 ? "\n{\"t\": " : ",\n{\"t\": ";
        json::AppendDouble(buffer, m.t);
        buffer += ", \"s\": ";
        json::AppendDouble(buffer, m.s);
        buffer += ", \"point\": ";
        json::AppendPoint(buffer, m.point);
        buffer += "}";
        if (!writer.Pass()) return true;  // the caller reports the stream
    }
    buffer += "\n]}\n";
    writer.Flush();
    return true;
}

}  // namespace lom::cli
