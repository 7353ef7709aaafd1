// lomtool construct: the construction of one curve at one parameter, or one knot insertion
// into a NURBS curve, as JSON.
#include "cli/analysiscommands.h"

#include <algorithm>

#include "analysis/knots.h"
#include "cli/analysisjson.h"
#include "cli/options.h"
#include "drawingjson/json.h"
#include "files/quotedpath.h"

namespace lom::cli {

namespace {

// Shows either the construction of a curve at one parameter or a single knot insertion, as JSON.
// RunConstruct reads the options, loads the curve and passes it to WriteConstructJson or
// WriteInsertion; the drawing itself is not rewritten. The points of an insertion are homogeneous,
// so each list is printed twice: AppendPoints gives the places in the plane and AppendWeights the
// weights, index for index.
void AppendPoints(std::string& out, const std::vector<Vector3>& points) {
    out += "[";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) out += ", ";
        json::AppendPoint(out, points[i].FromHomogeneous());
    }
    out += "]";
}

// The weight is the x component of the homogeneous point, which FromHomogeneous drops from the
// output of AppendPoints. Both must be given the same vector for the arrays to match.
void AppendWeights(std::string& out, const std::vector<Vector3>& points) {
    out += "[";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) out += ", ";
        json::AppendDouble(out, points[i].x);
    }
    out += "]";
}

void AppendNumbers(std::string& out, const std::vector<double>& values) {
    out += "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        json::AppendDouble(out, values[i]);
    }
    out += "]";
}

// Boehm's step as JSON: the points in the plane with their weights, before and after, the
// new points' place and ratios, and the knot vectors.
bool WriteInsertion(CommandContext& context, const Curve& curve, int index, const std::string& t) {
    double value = 0.0;
    if (!Number(t, value)) {
        context.error = "--insert-knot must be a number, not " + QuotedPath(t);
        return false;
    }
    // Number only settles that the text is a number. Whether the curve takes a knot there is up to
    // InsertKnot, whose message gets the curve's number in front.
    const Result<KnotInsertion> step = InsertKnot(curve, value);
    if (!step) {
        context.error = "curve " + std::to_string(index) + ": " + step.error;
        return false;
    }
    const KnotInsertion& s = step.value;
    std::string out = "{\"curve\": " + std::to_string(index) + ", \"t\": ";
    json::AppendDouble(out, s.t);
    out += ", \"span\": " + std::to_string(s.span) +
           ", \"multiplicity\": " + std::to_string(s.multiplicity) + ",\n \"oldPoints\": ";
    AppendPoints(out, s.oldPoints);
    out += ",\n \"oldWeights\": ";
    AppendWeights(out, s.oldPoints);
    out += ",\n \"newPoints\": ";
    AppendPoints(out, s.newPoints);
    out += ",\n \"newWeights\": ";
    AppendWeights(out, s.newPoints);
    out += ",\n \"firstNew\": " + std::to_string(s.firstNew) + ", \"ratios\": ";
    AppendNumbers(out, s.ratios);
    out += ",\n \"oldKnots\": ";
    AppendNumbers(out, s.oldKnots);
    out += ",\n \"newKnots\": ";
    AppendNumbers(out, s.newKnots);
    out += "}\n";
    context.out << out;
    return true;
}

}  // namespace

bool RunConstruct(CommandContext& context) {
    std::vector<OptionSpec> options = {ValueOption("--curve"), ValueOption("--t"),
                                       ValueOption("--insert-knot")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    // Equal has_value() results mean both or neither of --t and --insert-knot were given; exactly
    // one is required.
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
    // Refers into `curves`, which therefore has to live until the JSON is written.
    const Curve& curve = curves[static_cast<std::size_t>(index)];
    if (options[2].value) return WriteInsertion(context, curve, index, *options[2].value);
    double t = 0.0;
    // tStart may be the larger one: a curve running from 1 to 0 accepts --t from 0 to 1.
    const double lo = std::min(curve.tStart, curve.tEnd);
    const double hi = std::max(curve.tStart, curve.tEnd);
    // Both bounds are allowed, so for 0 to 1 the value 1 passes and 1.5 is refused. The range is
    // tested only after Number has succeeded.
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
