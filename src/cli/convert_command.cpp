// lomtool convert: curves rewritten into a new drawing file, as Bezier pieces, as NURBS
// curves, or with knots inserted into or removed from a NURBS curve.
#include "cli/analysiscommands.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/conversion.h"
#include "analysis/knots.h"
#include "cli/options.h"
#include "drawingjson/json.h"
#include "files/boundedread.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"

namespace lom::cli {

namespace {

// The default tolerance of knot removal, in cm.
constexpr double kDefaultTolerance = 0.001;

// What one conversion makes of one curve: the curves that replace it, or a message.
using Conversion = std::function<bool(const Curve&, std::vector<Curve>&, std::string&)>;

// Unpacks a Result in one step: on success the value is moved into `out`, on failure the message
// is copied and `out` stays as it was. Taking an rvalue lets a conversion pass a call such as
// ToNurbs(c) directly.
template <typename T>
bool Take(Result<T>&& r, std::string& error, T& out) {
    if (!r) {
        error = r.error;
        return false;
    }
    out = std::move(r.value);
    return true;
}

}  // namespace

// The options are boiled down to one `convert` function, which appends the curves that replace a
// given curve. The loop further down can then treat all actions alike. One curve may become
// several, so later curves can get higher numbers in the output. The file is written only after
// the chosen curves have been converted and the limits checked, so a curve that fails ends the
// command with no output.
bool RunConvert(CommandContext& context) {
    std::vector<OptionSpec> options = {ValueOption("--to"),          ValueOption("--curve"),
                                       ValueOption("--insert-knot"), ValueOption("--times"),
                                       ValueOption("--remove-knot"), ValueOption("--tolerance"),
                                       FlagOption("--refine"),       FlagOption("--simplify")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    // The result of FindOption is dereferenced untested, so a name used here must be in the list
    // above.
    const auto given = [&](const char* name) { return FindOption(options, name)->value; };
    int actions = 0;
    for (const char* name : {"--to", "--insert-knot", "--remove-knot", "--refine", "--simplify"}) {
        if (given(name)) ++actions;
    }
    // Exactly one action is required; none, or two such as --to with --refine, ends in the usage
    // text.
    if (positional.size() != 2 || actions != 1) {
        context.error = context.usage;
        return false;
    }
    // Dereferences the option's value, so callers first make sure that it was given.
    const auto number = [&](const char* name, double& out) {
        if (Number(*given(name), out)) return true;
        context.error = std::string(name) + " must be a number, not " + QuotedPath(*given(name));
        return false;
    };
    double tolerance = kDefaultTolerance;
    if (given("--tolerance")) {
        // A tolerance beside --refine, for example, is an error and is not silently ignored.
        if (!given("--remove-knot") && !given("--simplify")) {
            context.error = "--tolerance goes with --remove-knot or --simplify";
            return false;
        }
        if (!number("--tolerance", tolerance)) return false;
    }
    if (given("--times") && !given("--insert-knot")) {
        context.error = "--times goes with --insert-knot";
        return false;
    }

    // The one distance a removal reports, over every curve it ran on.
    std::optional<double> distance;
    // Two of the functions stored here keep a reference to `distance`, which outlives them because
    // it is declared first in the same scope.
    Conversion convert;
    if (const auto to = given("--to")) {
        if (*to == "bezier") {
            convert = [](const Curve& c, std::vector<Curve>& out, std::string& error) {
                PiecesResult pieces = ToBezierPieces(c);
                if (!pieces.ok) {
                    error = pieces.error;
                    return false;
                }
                // A curve of 3 pieces adds 3 separate curves to the drawing.
                for (BezierPiece& piece : pieces.pieces) out.emplace_back().Assign(piece.curve);
                return true;
            };
        } else if (*to == "nurbs") {
            convert = [](const Curve& c, std::vector<Curve>& out, std::string& error) {
                Curve made;
                if (!Take(ToNurbs(c), error, made)) return false;
                out.emplace_back().Assign(made);
                return true;
            };
        } else {
            context.error = "--to knows bezier and nurbs, not " + QuotedPath(*to);
            return false;
        }
    } else if (given("--insert-knot")) {
        double t = 0.0;
        if (!number("--insert-knot", t)) return false;
        // Stays 1 without --times; otherwise RangedNumber takes values from 1 to kMaxNurbsOrder.
        int times = 1;
        if (given("--times") &&
            !RangedNumber("--times", *given("--times"), 1, kMaxNurbsOrder, times, context.error)) {
            return false;
        }
        convert = [t, times](const Curve& c, std::vector<Curve>& out, std::string& error) {
            Curve made;
            if (!Take(InsertKnotTimes(c, t, times), error, made)) return false;
            out.emplace_back().Assign(made);
            return true;
        };
    } else if (given("--remove-knot")) {
        double t = 0.0;
        if (!number("--remove-knot", t)) return false;
        // t is captured by value because it goes out of scope at the end of this branch, before
        // the function is called. `distance` is captured by reference to carry the result out.
        convert = [t, tolerance, &distance](const Curve& c, std::vector<Curve>& out,
                                            std::string& error) {
            KnotRemoval made;
            if (!Take(RemoveKnot(c, t, tolerance), error, made)) return false;
            // Keeps the largest: removals of 0.0002, 0.0007 and 0.0004 report 0.0007. value_or
            // covers the first curve, when nothing is stored yet.
            distance = std::max(distance.value_or(0.0), made.distance);
            out.emplace_back().Assign(made.curve);
            return true;
        };
    } else if (given("--refine")) {
        convert = [](const Curve& c, std::vector<Curve>& out, std::string& error) {
            Curve made;
            if (!Take(RefineKnots(c), error, made)) return false;
            out.emplace_back().Assign(made);
            return true;
        };
    } else {
        // Only --simplify is left here, as exactly one action was counted above.
        convert = [tolerance, &distance](const Curve& c, std::vector<Curve>& out,
                                         std::string& error) {
            KnotRemoval made;
            if (!Take(SimplifyKnots(c, tolerance), error, made)) return false;
            distance = std::max(distance.value_or(0.0), made.distance);
            out.emplace_back().Assign(made.curve);
            return true;
        };
    }

    const std::string& input = positional[0];
    const std::string& output = positional[1];
    // The records as stored, so that curves left alone are written back byte for byte (the
    // curve model would store its clipped order).
    const Result<std::vector<std::uint8_t>> file = ReadBoundedFile(input, kDrawingFileLimit);
    if (!file.ok) {
        context.error = file.error;
        return false;
    }
    DrawingReadResult read = ParseDrawing(file.value);
    const DrawingRecordsResult stored = ParseDrawingRecords(file.value);
    // One index runs through both lists in the loop below, so their lengths must agree.
    if (!read.ok || !stored.ok || stored.value.size() != read.curves.size()) {
        context.error = QuotedPath(input) + ": " + (read.ok ? stored.error : read.error);
        return false;
    }
    const std::vector<Curve> curves = std::move(read.curves);
    std::optional<int> only;
    if (const auto curve = given("--curve")) {
        int index = 0;
        if (!CurveIndex("--curve", *curve, input, curves.size(), index, context.error)) {
            return false;
        }
        only = index;
    }
    // The knot operations work on NURBS curves: without --curve, on every one of them.
    const bool knots = !given("--to");
    // Grows in step with `records`: these curves are for the limit check, the records are what
    // gets written.
    std::vector<Curve> converted;
    std::vector<DrawingRecord> records;
    bool any = false;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        // With --curve only that curve is taken, whatever its kind, and the conversion decides
        // whether it can be done. Otherwise --to takes them all, and a knot action on Bezier,
        // NURBS, NURBS takes numbers 1 and 2.
        const bool chosen = only ? static_cast<std::size_t>(*only) == i
                                 : !knots || curves[i].kind == CurveKind::Nurbs;
        if (!chosen) {
            converted.emplace_back().Assign(curves[i]);
            records.push_back(stored.value[i]);
            continue;
        }
        any = true;
        std::string error;
        // Marks where this curve's replacements begin. If curve 0 was kept and curve 1 becomes 3
        // pieces, first is 1 and records are made for entries 1 to 3.
        const std::size_t first = converted.size();
        if (!convert(curves[i], converted, error)) {
            context.error = "curve " + std::to_string(i) + ": " + error;
            return false;
        }
        for (std::size_t j = first; j < converted.size(); ++j)
            records.push_back(RecordFromCurve(converted[j]));
    }
    // Concerns knot actions without --curve, since a named curve always sets `any`. With --to, a
    // drawing without curves goes through.
    if (knots && !any) {
        context.error = QuotedPath(input) + " has no NURBS curve";
        return false;
    }
    const std::vector<std::uint8_t> bytes = SerializeRecords(records);
    // Conversion can make a drawing larger than its source, so both the curves and the byte count
    // are checked again before writing.
    std::string tooLarge = CheckDrawingLimits(converted);
    if (tooLarge.empty()) tooLarge = FileSizeLimitError(bytes.size());
    if (!tooLarge.empty()) {
        context.error = "cannot convert " + QuotedPath(input) + ": " + tooLarge;
        return false;
    }
    const WriteResult written = WriteFileAtomically(output, bytes);
    if (!written.ok) {
        context.error = written.error;
        return false;
    }
    // Only the two removal actions set this; the others print nothing.
    if (distance) context.out << "distance " << json::FormatDouble(*distance) << "\n";
    return true;
}

}  // namespace lom::cli
