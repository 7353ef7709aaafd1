// lomtool: batch work on drawing files without the editor. Each subcommand is one row of
// the table below.
#include <array>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string_view>

#include "cli/analysiscommands.h"
#include "cli/messages.h"
#include "cli/subcommands.h"
#include "files/quotedpath.h"

namespace {

using lom::cli::CommandContext;

// Finds the command word in a table, runs that row's function with a context and turns the outcome
// into an exit status. The same rows supply the help text and each command's usage line, so the
// three stay in step. A command that fails returns false with a message in the context, which Run
// prints. The output stream is checked after the command ends, since a command may stop early on a
// failed stream and still return true.
struct Subcommand {
    std::string_view name;
    std::string_view arguments;
    std::string_view summary;
    // False means that the context's error holds the message to print; true leads on to the check
    // of the output stream.
    bool (*run)(CommandContext&);
};

// Rows are searched from the top and the first equal name wins, so names must differ; the help
// lists them in this order too. A new command needs only a row here, since the help and the lookup
// both walk the array and its length is deduced from the entries. Changing an arguments text also
// changes that command's usage message.
constexpr std::array kSubcommands = {
    Subcommand{"info", "FILE.lom", "one line per curve: kind, points, settings, colour, width",
               lom::cli::RunInfo},
    Subcommand{"sample", "FILE.lom",
               "JSON of every curve's range, control-point markers and drawn polyline",
               lom::cli::RunSample},
    Subcommand{"dump", "FILE.lom", "JSON of every stored field, readable by build",
               lom::cli::RunDump},
    Subcommand{"build", "FILE.json OUT.lom", "write the drawing described by a dump-style JSON",
               lom::cli::RunBuild},
    Subcommand{"export",
               "FILE.lom OUT.eps|OUT.svg|OUT.pdf|OUT.png|OUT.dxf [--dpi N] [--comb] "
               "[--construction N:T] [--basis N[:T]] [--compare N] [--raise N]",
               "the picture the editor exports or prints, by the extension; PDF true size on A4, "
               "PNG at N dpi (default 150); --comb adds the curvature combs, the others what the "
               "editor shows of curve N (docs/lomtool.md); DXF: the curves as exact splines in "
               "millimetres; OUT.gif (or a PDF of pages) with --construction N --frames K "
               "[--seconds S]: the construction of curve N swept over its range",
               lom::cli::RunExport},
    Subcommand{"import", "FILE.svg|FILE.dxf OUT.lom",
               "write the curves of an SVG or DXF file as a drawing; what could not be imported "
               "is named on standard output",
               lom::cli::RunImport},
    Subcommand{"analyze", "FILE.lom [--curve N] [--samples N]",
               "JSON of points, derivatives, curvature and arc length of the curves, and how "
               "their ends join",
               lom::cli::RunAnalyze},
    Subcommand{"construct", "FILE.lom --curve N (--t T | --insert-knot T)",
               "JSON of the construction of one curve point: the scheme's levels, weights, "
               "blending functions and local pieces; or of one knot insertion into a NURBS "
               "curve: the old and new points, the ratios, the new knots",
               lom::cli::RunConstruct},
    Subcommand{"convert",
               "FILE.lom OUT.lom (--to bezier|nurbs | --insert-knot T [--times R] | "
               "--remove-knot T [--tolerance D] | --refine | --simplify [--tolerance D]) "
               "[--curve N]",
               "write the drawing with every curve (or curve N) replaced by its exact Bezier "
               "pieces or one NURBS curve, or with knots inserted into or removed from its NURBS "
               "curves (removal within D cm, default 0.001; the distance reached goes to "
               "standard output)",
               lom::cli::RunConvert},
    Subcommand{"check", "STUDENT.lom|FOLDER REFERENCE.lom [--tolerance D] [--json]",
               "compare a student's drawing (or every drawing of a folder) with a reference: "
               "each reference curve paired with the nearest curve, its distance in cm and what "
               "is built differently; exit status 0 when all match within the tolerance "
               "(default 0.01 cm) with the same kind and order, 1 when not, 2 on an error",
               lom::cli::RunCheck},
    Subcommand{"measure", "FILE.lom --curve N [--from T0] [--to T1]",
               "JSON of the length along curve N between two parameters (the whole curve when "
               "not given) and the chord",
               lom::cli::RunMeasure},
    Subcommand{"divide", "FILE.lom --curve N (--count M | --length L)",
               "JSON of the marks that divide curve N into M pieces of equal length, or every "
               "L cm from its start",
               lom::cli::RunDivide},
    Subcommand{"intersect", "FILE.lom [--curve A] [--with B]",
               "JSON of where the curves (or curve A, or A and B) cross, touch and overlap, "
               "self-intersections included",
               lom::cli::RunIntersect},
    Subcommand{"offset",
               "FILE.lom OUT.lom --curve N --distance D [--tolerance E] [--side left|right|both]",
               "write the drawing with the offsets of curve N at D cm added as NURBS curves, "
               "within E cm (default 0.001) of the true offset, loops cut; JSON of their "
               "indices and the largest deviation found",
               lom::cli::RunOffset},
    Subcommand{"fit",
               "POINTS OUT.lom --order K (--points M | --tolerance E) "
               "[--parametrization uniform|chordal|centripetal] [--ends free|fixed] [--curve N]",
               "append to OUT.lom the NURBS curve of order K fitted by least squares to the "
               "points of a text file (\"x y\" lines or a CSV of two columns) or of curve N of "
               "a drawing, with M control points or the fewest within E cm; JSON of the curve "
               "and its deviations",
               lom::cli::RunFit},
    Subcommand{"blend",
               "FILE.lom OUT.lom --from A:start|end --to B:start|end [--continuity G1|G2|G3] "
               "[--bulge B1,B2]",
               "write the drawing with a Bezier blend from an end of curve A to an end of curve "
               "B (G1 cubic, G2 quintic, G3 septic; default G2), its first and last legs B1 and "
               "B2 cm long (default a third of the gap); JSON of its index and the grades "
               "reached",
               lom::cli::RunBlend},
    Subcommand{"match",
               "FILE.lom OUT.lom --curve A:start|end --to B:start|end [--continuity G0|G1|G2]",
               "write the drawing with the end of Bezier curve A moved onto the end of curve B "
               "and its last control points set for the grade (default G2), its other end kept",
               lom::cli::RunMatch},
};

// Leaves checking the stream to the caller. A command takes two lines: its name with the arguments
// and, indented, its summary.
void PrintHelp(std::ostream& out) {
    out << "usage: lomtool COMMAND ARGUMENTS...\n\n"
           "Works on drawing files (.lom) without the editor.\n\ncommands:\n";
    for (const Subcommand& c : kSubcommands) {
        out << "  " << c.name << " " << c.arguments << "\n      " << c.summary << "\n";
    }
    out << "\nExit status 0 on success; otherwise 1 with one line on standard error.\n";
}

// Returns the status it is given, so that a caller can print and leave in one statement. The
// message goes through OneLine here, which saves each caller from doing so.
int Fail(const std::string& message, int status = 1) {
    std::cerr << "lomtool: " << lom::cli::OneLine(message) << "\n";
    return status;
}

// Runs one subcommand. Running out of memory anywhere is a failure like any other: the
// stack unwinds (so no temporary file stays behind) and the tool says so on one line.
int Run(const Subcommand& c, int argc, char** argv) {
    try {
        // For the info row this gives "usage: lomtool info FILE.lom", the text commands put into
        // error when their arguments do not fit.
        const std::string usage =
            "usage: lomtool " + std::string(c.name) + " " + std::string(c.arguments);
        // args starts after the program and command names: "lomtool info a.lom" has argc 3 and
        // args holds just "a.lom"; with argc 2 the range is empty. main makes sure that argc is at
        // least 2. The exit statuses start as 0 and 1; the command gets the context by reference
        // and can change them, so they are read only after it returns.
        CommandContext context{argc, argv, {argv + 2, argv + argc}, std::cout, {}, usage, 0, 1};
        if (!c.run(context)) return Fail(context.error, context.failureExit);
        // Flushed before the test because a full disk may show only when buffered text is really
        // written; testing first could report success for lost output.
        std::cout.flush();
        if (!std::cout) return Fail("cannot write the output", context.failureExit);
        return context.successExit;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // Both handlers above are empty and lead here. What the command had printed so far goes out
    // before the message. The context is gone by now, so the status is Fail's default of 1.
    std::cout.flush();
    return Fail("not enough memory");
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before argv[1] is read, and gives Run the two leading arguments it skips.
    if (argc < 2) return Fail("no command given (see lomtool --help)");
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        PrintHelp(std::cout);
        std::cout.flush();
        if (!std::cout) return Fail("cannot write the output");
        return 0;
    }
    // Names are compared whole and with case, so "Info" and "inf" both end at the error below.
    for (const Subcommand& c : kSubcommands) {
        if (c.name == command) return Run(c, argc, argv);
    }
    return Fail("unknown command " + lom::QuotedPath(command) + " (see lomtool --help)");
}
