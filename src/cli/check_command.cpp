// lomtool check: a student's drawing (or a folder of them) against a reference drawing.
// Exit status 0 when every reference curve has a partner within the tolerance of the same
// kind and order, 1 when not, 2 when a file cannot be read or an option is wrong.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <thread>

#include "analysis/drawingcheck.h"
#include "cli/options.h"
#include "cli/subcommands.h"
#include "drawingjson/drawingjson.h"
#include "drawingjson/json.h"
#include "files/quotedpath.h"
#include "text/number.h"

namespace lom::cli {

namespace {

// Compares drawings with a reference and reports the verdict as text or JSON, for one file or a
// whole folder. RunCheck loads the reference, CheckDrawing does the comparing, and the helpers
// here turn its DrawingCheck into lines or JSON members. For a folder, CheckFolder spreads the
// files over threads that share the reference without changing it, and prints once they have
// finished. A drawing that fails the check is still a completed run: the function returns true and
// sets successExit to 1, while false stands for files or options that could not be used.
std::string Short(double v) {
    // Catches NaN as well as infinity, before the comparisons below.
    if (!std::isfinite(v)) return "infinitely far";
    // What the samples' rounding leaves of two equal curves.
    if (std::fabs(v) < 1e-9) return "0";
    return SignificantText(v, 3);
}

// "kind Bezier", "4 points", "order 3": one side of a difference as a student reads it.
std::string Side(const CurveDifference& d, const std::string& value) {
    if (d.field == "points") return value + " points";
    // The kind arrives as a number in text form. std::stoi throws on anything else, so a "kind"
    // difference must hold an integer.
    if (d.field == "kind") return "kind " + std::string(KindName(std::stoi(value)));
    return d.field + " " + value;
}

// For student curve 2 paired with reference curve 1 and differing in order, the line starts "curve
// 2 (reference curve 1): " and ends "; order 3, the reference has order 4".
std::string CurveLine(const DrawingCheck& check, const CurvePairing& p) {
    // Has to return here, because the rest dereferences p.student.
    if (!p.student) {
        return "reference curve " + std::to_string(p.reference) +
               ": no curve of yours is left to match it";
    }
    std::string line = "curve " + std::to_string(*p.student);
    if (*p.student != p.reference) line += " (reference curve " + std::to_string(p.reference) + ")";
    line += ": ";
    if (std::isfinite(p.distance)) {
        line += Short(p.distance) + " cm away";
        // Compares the printed text, so the place is left out exactly when the distance reads "0".
        if (Short(p.distance) != "0") line += " at t = " + Short(p.referenceT);
    } else {
        line += "has no finite point";
    }
    line += " (tolerance " + Short(check.tolerance) + " cm)";
    for (std::size_t i = 0; i < p.differences.size(); ++i) {
        const CurveDifference& d = p.differences[i];
        line += i == 0 ? "; " : ", ";
        line += Side(d, d.student) + ", the reference has " + Side(d, d.reference);
    }
    return line;
}

// A pairing counts once however many of the three conditions it breaks. A curve within the
// tolerance but of another order still counts as failed.
int FailedPairings(const DrawingCheck& check) {
    return static_cast<int>(std::count_if(
        check.pairings.begin(), check.pairings.end(),
        [](const CurvePairing& p) { return !p.student || !p.within || !p.sameBuild; }));
}

// check.passed picks the sentence and FailedPairings supplies the number, so the two must go by
// the same rule. If they drifted apart, the text could say "failed: 0 of 5".
std::string Summary(const DrawingCheck& check) {
    const std::string total = std::to_string(check.pairings.size());
    if (check.passed) {
        return "passed: all " + total + " reference curves have a curve within " +
               Short(check.tolerance) + " cm of the same kind and order";
    }
    return "failed: " + std::to_string(FailedPairings(check)) + " of " + total +
           " reference curves have no curve within " + Short(check.tolerance) +
           " cm of the same kind and order";
}

void WriteText(std::ostream& out, const DrawingCheck& check) {
    for (const CurvePairing& p : check.pairings) out << CurveLine(check, p) << "\n";
    for (int s : check.extraStudentCurves)
        out << "curve " << s << ": matches no reference curve (not counted)\n";
    out << Summary(check) << "\n";
}

// Writes members without the surrounding braces: the caller opens the object, puts its own members
// first and closes it. RunCheck adds the two paths that way, CheckFolder the file name.
void AppendCheckJson(std::string& out, const DrawingCheck& check) {
    out += "\"tolerance\": " + json::FormatDouble(check.tolerance) +
           ", \"passed\": " + (check.passed ? "true" : "false") + ", \"pairs\": [";
    for (std::size_t i = 0; i < check.pairings.size(); ++i) {
        const CurvePairing& p = check.pairings[i];
        if (i > 0) out += ", ";
        // Without a partner, distance and t are null, but the keys stay, so the pairs all have the
        // same shape.
        out += "{\"reference\": " + std::to_string(p.reference) +
               ", \"student\": " + (p.student ? std::to_string(*p.student) : "null") +
               ", \"distance\": " + (p.student ? json::FormatDouble(p.distance) : "null") +
               ", \"t\": " + (p.student ? json::FormatDouble(p.referenceT) : "null") +
               ", \"within\": " + (p.within ? "true" : "false") +
               ", \"sameKindAndOrder\": " + (p.sameBuild ? "true" : "false") +
               ", \"differences\": [";
        for (std::size_t j = 0; j < p.differences.size(); ++j) {
            const CurveDifference& d = p.differences[j];
            if (j > 0) out += ", ";
            out += "{\"field\": " + json::Quote(d.field) +
                   ", \"student\": " + json::Quote(d.student) +
                   ", \"reference\": " + json::Quote(d.reference) + "}";
        }
        out += "]}";
    }
    out += "], \"extra\": [";
    for (std::size_t i = 0; i < check.extraStudentCurves.size(); ++i) {
        if (i > 0) out += ", ";
        out += std::to_string(check.extraStudentCurves[i]);
    }
    out += "]";
}

// One student's file checked; `error` set when it cannot be read.
struct FileCheck {
    std::string path;
    // Empty means the file was read. CheckFolder tells unreadable files from failed ones by this
    // alone, and `check` holds a result only then.
    std::string error;
    DrawingCheck check;
};

// A read error goes into the result and not into context.error, so one bad file does not end the
// folder run and the worker threads do not touch the shared context.
FileCheck CheckFile(const std::string& path, const std::vector<Curve>& reference,
                    double tolerance) {
    FileCheck result;
    result.path = path;
    std::vector<Curve> student;
    if (LoadDrawingFile(path, student, result.error))
        result.check = CheckDrawing(student, reference, tolerance);
    return result;
}

// The drawings of a folder, by name, checked on every core.
bool CheckFolder(CommandContext& context, const std::string& folder,
                 const std::vector<Curve>& reference, double tolerance, bool asJson) {
    std::vector<std::string> paths;
    std::error_code ec;
    // With ec the iterator reports errors instead of throwing; an error ends the loop and fails
    // the command below.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        // The extension must match exactly, so "a.LOM" is passed over. Subfolders are not entered.
        if (it->path().extension() == ".lom" && it->is_regular_file(ec))
            paths.push_back(it->path().string());
    }
    if (ec) {
        context.error = "cannot read the folder " + QuotedPath(folder) + ": " + ec.message();
        return false;
    }
    // The directory iterator gives no fixed order; sorting makes the report the same from run to
    // run.
    std::sort(paths.begin(), paths.end());
    // Full size before the threads start: each worker writes only elements whose index it drew,
    // and the vector never reallocates, so no lock is needed.
    std::vector<FileCheck> results(paths.size());
    std::atomic<std::size_t> next{0};
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1; 16 cores
    // become 8.
    const unsigned threads =
        std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(8));
    {
        // jthread joins in its destructor, so the end of this block waits for the workers. Only
        // after it may `results` be read.
        std::vector<std::jthread> workers;
        for (unsigned w = 0; w < std::min<std::size_t>(threads, paths.size()); ++w) {
            workers.emplace_back([&] {
                // The atomic next++ gives each index to one worker, and a worker that gets a quick
                // file simply draws another.
                for (std::size_t i = next++; i < paths.size(); i = next++)
                    results[i] = CheckFile(paths[i], reference, tolerance);
            });
        }
    }
    int passed = 0, failed = 0, unreadable = 0;
    std::string json = "{\"files\": [";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const FileCheck& r = results[i];
        const std::string name = std::filesystem::path(r.path).filename().string();
        if (!r.error.empty()) {
            ++unreadable;
        } else if (r.check.passed) {
            ++passed;
        } else {
            ++failed;
        }
        if (asJson) {
            if (i > 0) json += ", ";
            json += "{\"file\": " + json::Quote(name) + ", ";
            if (r.error.empty()) {
                AppendCheckJson(json, r.check);
            } else {
                json += "\"passed\": false, \"error\": " + json::Quote(r.error);
            }
            json += "}";
        } else if (!r.error.empty()) {
            context.out << name << ": cannot be checked: " << r.error << "\n";
        } else {
            context.out << name << ": " << Summary(r.check) << "\n";
        }
    }
    if (asJson) {
        // JSON counts unreadable files as failed: of 5 files with 1 failed and 1 unreadable, it
        // says passed 3, failed 2. The text form keeps them apart.
        json += "], \"passed\": " + std::to_string(passed) +
                ", \"failed\": " + std::to_string(failed + unreadable) + "}\n";
        context.out << json;
    } else {
        context.out << results.size() << " files: " << passed << " passed, " << failed
                    << " failed, " << unreadable << " could not be read\n";
    }
    if (failed + unreadable > 0) context.successExit = 1;
    return true;
}

}  // namespace

bool RunCheck(CommandContext& context) {
    // Set before the first step that can fail, so that wrong options also end with 2.
    context.failureExit = 2;
    std::vector<OptionSpec> options = {ValueOption("--tolerance"), FlagOption("--json")};
    std::vector<std::string> positional;
    if (!ParseOptions(context.args, options, positional, context.error)) return false;
    if (positional.size() != 2) {
        context.error = context.usage;
        return false;
    }
    double tolerance = kDefaultCheckTolerance;
    if (options[0].value && (!Number(*options[0].value, tolerance) || !(tolerance > 0.0))) {
        context.error =
            "--tolerance must be a distance in cm above 0, not " + QuotedPath(*options[0].value);
        return false;
    }
    const bool asJson = options[1].value.has_value();
    std::vector<Curve> reference;
    if (!LoadDrawingFile(positional[1], reference, context.error)) return false;
    // An empty reference would leave nothing to compare, so it is an error and not a verdict.
    if (reference.empty()) {
        context.error = QuotedPath(positional[1]) + ": there are no curves to check against";
        return false;
    }
    std::error_code ec;
    // The ec overload does not throw; a path that does not exist gives false and is left to
    // LoadDrawingFile to report.
    if (std::filesystem::is_directory(positional[0], ec))
        return CheckFolder(context, positional[0], reference, tolerance, asJson);

    std::vector<Curve> student;
    if (!LoadDrawingFile(positional[0], student, context.error)) return false;
    const DrawingCheck check = CheckDrawing(student, reference, tolerance);
    if (asJson) {
        std::string json = "{\"student\": " + json::Quote(positional[0]) +
                           ", \"reference\": " + json::Quote(positional[1]) + ", ";
        AppendCheckJson(json, check);
        context.out << json << "}\n";
    } else {
        WriteText(context.out, check);
    }
    if (!check.passed) context.successExit = 1;
    return true;
}

}  // namespace lom::cli
