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

struct Subcommand {
    std::string_view name;
    std::string_view arguments;
    std::string_view summary;
    bool (*run)(CommandContext&);
};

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
               "millimetres",
               lom::cli::RunExport},
    Subcommand{"import", "FILE.svg|FILE.dxf OUT.lom",
               "write the curves of an SVG or DXF file as a drawing; what could not be imported "
               "is named on standard output",
               lom::cli::RunImport},
    Subcommand{"analyze", "FILE.lom [--curve N] [--samples N]",
               "JSON of points, derivatives, curvature and arc length of the curves, and how "
               "their ends join",
               lom::cli::RunAnalyze},
    Subcommand{"construct", "FILE.lom --curve N --t T",
               "JSON of the construction of one curve point: the scheme's levels, weights, "
               "blending functions and local pieces",
               lom::cli::RunConstruct},
    Subcommand{"convert", "FILE.lom OUT.lom --to bezier [--curve N]",
               "write the drawing with every curve (or curve N) replaced by its exact Bezier "
               "pieces",
               lom::cli::RunConvert},
    Subcommand{"check", "STUDENT.lom|FOLDER REFERENCE.lom [--tolerance D] [--json]",
               "compare a student's drawing (or every drawing of a folder) with a reference: "
               "each reference curve paired with the nearest curve, its distance in cm and what "
               "is built differently; exit status 0 when all match within the tolerance "
               "(default 0.01 cm) with the same kind and order, 1 when not, 2 on an error",
               lom::cli::RunCheck},
};

void PrintHelp(std::ostream& out) {
    out << "usage: lomtool COMMAND ARGUMENTS...\n\n"
           "Works on drawing files (.lom) without the editor.\n\ncommands:\n";
    for (const Subcommand& c : kSubcommands) {
        out << "  " << c.name << " " << c.arguments << "\n      " << c.summary << "\n";
    }
    out << "\nExit status 0 on success; otherwise 1 with one line on standard error.\n";
}

int Fail(const std::string& message, int status = 1) {
    std::cerr << "lomtool: " << lom::cli::OneLine(message) << "\n";
    return status;
}

// Runs one subcommand. Running out of memory anywhere is a failure like any other: the
// stack unwinds (so no temporary file stays behind) and the tool says so on one line.
int Run(const Subcommand& c, int argc, char** argv) {
    try {
        const std::string usage =
            "usage: lomtool " + std::string(c.name) + " " + std::string(c.arguments);
        CommandContext context{argc, argv, {argv + 2, argv + argc}, std::cout, {}, usage, 0, 1};
        if (!c.run(context)) return Fail(context.error, context.failureExit);
        std::cout.flush();
        if (!std::cout) return Fail("cannot write the output", context.failureExit);
        return context.successExit;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    std::cout.flush();
    return Fail("not enough memory");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Fail("no command given (see lomtool --help)");
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        PrintHelp(std::cout);
        std::cout.flush();
        if (!std::cout) return Fail("cannot write the output");
        return 0;
    }
    for (const Subcommand& c : kSubcommands) {
        if (c.name == command) return Run(c, argc, argv);
    }
    return Fail("unknown command " + lom::QuotedPath(command) + " (see lomtool --help)");
}
