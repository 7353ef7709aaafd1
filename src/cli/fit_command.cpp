// lomtool fit: a curve fitted to points (a text file of "x y" lines, a CSV of two columns,
// or the control points of a drawing's curve), appended to a drawing.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "analysis/fit.h"
#include "cli/drawingoutput.h"
#include "cli/options.h"
#include "cli/subcommands.h"
#include "drawingjson/json.h"
#include "files/boundedread.h"
#include "files/quotedpath.h"

namespace lom::cli {

namespace {

// Text files of points are small next to drawing files; this bound keeps the read cheap.
constexpr FileLimit kPointFileLimit{64ull << 20, "a file of points"};

// Decides how the input is read. The match is exact: "a.lom" is a drawing, while "a.csv" and
// "a.LOM" are read as text.
bool IsDrawingPath(const std::string& path) {
    return std::filesystem::path(path).extension() == ".lom";
}

// Accepts the text only if all of it is one number, blanks at the ends aside: "1.5x" and "2 3"
// fail because from_chars stops before the end. A trailing '\r' is dropped for files with CRLF
// line ends, and a leading '+' because from_chars does not take one.
bool ParseNumber(std::string_view text, double& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// One "x y", "x,y", "x;y" or "x<tab>y" line.
bool ParsePointLine(std::string_view line, Vector2& p) {
    // cut is where the first number ends and next where the second begins. In "3,4" they are 1 and
    // 2, which leaves the comma out of both.
    std::size_t cut = line.find_first_of(",;");
    // Without a comma or semicolon cut is npos and this wraps to 0, but the branch below then sets
    // next itself.
    std::size_t next = cut + 1;
    if (cut == std::string_view::npos) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos) return false;
        // The search begins at the first number, not at the start of the line, so that indentation
        // is not taken for the separator: in "  3 4" start is 2 and cut is 3. next may stay on the
        // blank, since ParseNumber trims it.
        cut = line.find_first_of(" \t", start);
        if (cut == std::string_view::npos) return false;
        next = cut;
    }
    // A third column makes the line fail: what follows the first number in "1 2 3" is "2 3", which
    // is not one number.
    return ParseNumber(line.substr(0, cut), p.x) && ParseNumber(line.substr(next), p.y);
}

// The points of a text file: blank lines and lines starting with '#' are skipped, and so is
// a first line that is not a point (a CSV header).
bool ReadPointFile(const std::string& path, std::vector<Vector2>& points, std::string& error) {
    const Result<std::string> read = ReadBoundedText(path, kPointFileLimit);
    if (!read.ok) {
        error = read.error;
        return false;
    }
    const std::string_view text(read.value);
    std::size_t start = 0;
    int lineNumber = 0;
    bool first = true;
    // At start == text.size() the loop sees one more, empty line, which is skipped as blank; this
    // happens for an empty text and after a closing newline. A last line without a newline ends at
    // text.size(), and start then moves past it, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        const std::size_t begin = line.find_first_not_of(" \t\r");
        if (begin == std::string_view::npos || line[begin] == '#') continue;
        Vector2 p;
        if (ParsePointLine(line, p)) {
            points.push_back(p);
        } else if (!first) {
            error = QuotedPath(path) + ", line " + std::to_string(lineNumber) +
                    ": not a point of two numbers";
            return false;
        }
        // Reached only by lines with content, so blank lines and comments above a header do not
        // use up its exemption. For "x,y" followed by "1,2" the header is passed over and one
        // point is kept; a second line of words would be an error.
        first = false;
    }
    return true;
}

}  // namespace

// Checks the fit settings before opening the input, then collects the points, fits, appends the
// curve and reports in JSON. The drawing is written before the report, so the printed index
// belongs to a curve already in the file, and a failed fit leaves the output untouched.
bool RunFit(CommandContext& context) {
    std::vector<OptionSpec> options = {ValueOption("--order"),     ValueOption("--points"),
                                       ValueOption("--tolerance"), ValueOption("--parametrization"),
                                       ValueOption("--ends"),      ValueOption("--curve")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    // Exactly one of --points and --tolerance must be given; two equal has_value results mean
    // neither or both.
    if (positional.size() != 2 || !options[0].value ||
        options[1].value.has_value() == options[2].value.has_value()) {
        context.error = context.usage;
        return false;
    }
    const std::string& input = positional[0];
    const std::string& output = positional[1];
    FitOptions fit;
    if (!RangedNumber("--order", *options[0].value, kMinFitOrder, kMaxFitOrder, fit.order,
                      context.error))
        return false;
    if (options[1].value) {
        int count = 0;
        if (!RangedNumber("--points", *options[1].value, 2, kMaxFitPoints, count, context.error))
            return false;
        fit.controlPoints = count;
    }
    if (options[2].value) {
        double tolerance = 0.0;
        // The negated comparison also turns away NaN, which is not above 0.
        if (!Number(*options[2].value, tolerance) || !(tolerance > 0.0)) {
            context.error = "--tolerance must be a distance in cm above 0, not " +
                            QuotedPath(*options[2].value);
            return false;
        }
        fit.tolerance = tolerance;
    }
    if (options[3].value) {
        const std::string& rule = *options[3].value;
        if (rule == "uniform") {
            fit.parametrization = Parametrization::Uniform;
        } else if (rule == "chordal") {
            fit.parametrization = Parametrization::Chordal;
        } else if (rule == "centripetal") {
            fit.parametrization = Parametrization::Centripetal;
        } else {
            context.error =
                "--parametrization knows uniform, chordal and centripetal, not " + QuotedPath(rule);
            return false;
        }
    }
    if (options[4].value) {
        const std::string& ends = *options[4].value;
        if (ends != "free" && ends != "fixed") {
            context.error = "--ends knows free and fixed, not " + QuotedPath(ends);
            return false;
        }
        fit.ends = ends == "free" ? FitEnds::Free : FitEnds::Fixed;
    }

    // The data: a curve's control points, or a file of points.
    std::vector<Vector2> points;
    // Used as it stands for a text file, which says nothing about style; a drawing's curve
    // replaces all of it below.
    CurveSettings style;
    style.kind = CurveKind::Nurbs;
    if (IsDrawingPath(input)) {
        if (!options[5].value) {
            context.error =
                "--curve N says which curve of " + QuotedPath(input) + " gives the points";
            return false;
        }
        std::vector<Curve> source;
        int index = 0;
        if (!LoadDrawingCurve(input, "--curve", *options[5].value, source, index, context.error))
            return false;
        const Curve& curve = source[static_cast<std::size_t>(index)];
        if (static_cast<int>(curve.kind) < 1 || static_cast<int>(curve.kind) > 4) {
            context.error = "curve " + std::to_string(index) +
                            ": only the control points of kinds 1 to 4 are points to fit";
            return false;
        }
        for (const Vector3& p : curve.ValidControlPoints()) points.push_back(p.FromHomogeneous());
        style = curve.Settings();
        // Colour and width have to follow the assignment of the settings, which would overwrite
        // them if they were set earlier.
        style.color = curve.color;
        style.lineWidth = curve.lineWidth;
    } else {
        // Refused rather than ignored, as a text file has no curves to choose from.
        if (options[5].value) {
            context.error =
                "--curve applies to points from a drawing (.lom), not to " + QuotedPath(input);
            return false;
        }
        if (!ReadPointFile(input, points, context.error)) return false;
    }
    Result<FitResult> fitted = FitPoints(points, fit, style);
    if (!fitted.ok) {
        context.error = "cannot fit " + QuotedPath(input) + ": " + fitted.error;
        return false;
    }
    const FitResult& r = fitted.value;
    int index = 0;
    // The input has been read in full by now, so input and output may be the same drawing.
    if (!AppendToDrawing(output, {r.curve}, index, context.error)) return false;

    std::string out = "{\"curve\": " + std::to_string(index) + ", \"controlPoints\": [";
    bool firstPoint = true;
    for (const Vector3& p : r.curve.ValidControlPoints()) {
        if (!firstPoint) out += ", ";
        firstPoint = false;
        json::AppendPoint(out, p.FromHomogeneous());
    }
    out += "], \"knots\": [";
    for (std::size_t i = 0; i < r.curve.knotVector.data.size(); ++i) {
        if (i > 0) out += ", ";
        json::AppendDouble(out, r.curve.knotVector.data[i]);
    }
    out += "], \"parameters\": [";
    for (std::size_t i = 0; i < r.parameters.size(); ++i) {
        if (i > 0) out += ", ";
        json::AppendDouble(out, r.parameters[i]);
    }
    out += "], \"maxDeviation\": " + json::FormatDouble(r.maxDeviation) +
           ", \"rmsDeviation\": " + json::FormatDouble(r.rmsDeviation) + "}\n";
    context.out << out;
    return true;
}

}  // namespace lom::cli
