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
    int minArgs;
    int maxArgs;
    bool (*run)(CommandContext&);
};

constexpr std::array kSubcommands = {
    Subcommand{"info", "FILE.lom", "one line per curve: kind, points, settings, colour, width", 1,
               1, lom::cli::RunInfo},
    Subcommand{"sample", "FILE.lom",
               "JSON of every curve's range, control-point markers and drawn polyline", 1, 1,
               lom::cli::RunSample},
    Subcommand{"dump", "FILE.lom", "JSON of every stored field, readable by build", 1, 1,
               lom::cli::RunDump},
    Subcommand{"build", "FILE.json OUT.lom", "write the drawing described by a dump-style JSON", 2,
               2, lom::cli::RunBuild},
    Subcommand{"export",
               "FILE.lom OUT.eps|OUT.svg|OUT.pdf|OUT.png|OUT.dxf [--dpi N] [--comb] "
               "[--construction N:T] [--basis N[:T]] [--compare N] [--raise N]",
               "the picture the editor exports or prints, by the extension; PDF true size on A4, "
               "PNG at N dpi (default 150); --comb adds the curvature combs, the others what the "
               "editor shows of curve N (docs/lomtool.md); DXF: the curves as exact splines in "
               "millimetres",
               2, 64, lom::cli::RunExport},
    Subcommand{"import", "FILE.svg|FILE.dxf OUT.lom",
               "write the curves of an SVG or DXF file as a drawing; what could not be imported "
               "is named on standard output",
               2, 2, lom::cli::RunImport},
    Subcommand{"analyze", "FILE.lom [--curve N] [--samples N]",
               "JSON of points, derivatives, curvature and arc length of the curves, and how "
               "their ends join",
               1, 5, lom::cli::RunAnalyze},
    Subcommand{"construct", "FILE.lom --curve N --t T",
               "JSON of the construction of one curve point: the scheme's levels, weights, "
               "blending functions and local pieces",
               3, 5, lom::cli::RunConstruct},
    Subcommand{"convert", "FILE.lom OUT.lom --to bezier [--curve N]",
               "write the drawing with every curve (or curve N) replaced by its exact Bezier "
               "pieces",
               3, 6, lom::cli::RunConvert},
    Subcommand{"measure", "FILE.lom --curve N [--from T0] [--to T1]",
               "JSON of the length along curve N between two parameters (the whole curve when "
               "not given) and the chord",
               1, 7, lom::cli::RunMeasure},
    Subcommand{"divide", "FILE.lom --curve N (--count M | --length L)",
               "JSON of the marks that divide curve N into M pieces of equal length, or every "
               "L cm from its start",
               1, 5, lom::cli::RunDivide},
    Subcommand{"intersect", "FILE.lom [--curve A] [--with B]",
               "JSON of where the curves (or curve A, or A and B) cross, touch and overlap, "
               "self-intersections included",
               1, 5, lom::cli::RunIntersect},
};

void PrintHelp(std::ostream& out) {
    out << "usage: lomtool COMMAND ARGUMENTS...\n\n"
           "Works on drawing files (.lom) without the editor.\n\ncommands:\n";
    for (const Subcommand& c : kSubcommands) {
        out << "  " << c.name << " " << c.arguments << "\n      " << c.summary << "\n";
    }
    out << "\nExit status 0 on success; otherwise 1 with one line on standard error.\n";
}

int Fail(const std::string& message) {
    std::cerr << "lomtool: " << lom::cli::OneLine(message) << "\n";
    return 1;
}

// Runs one subcommand. Running out of memory anywhere is a failure like any other: the
// stack unwinds (so no temporary file stays behind) and the tool says so on one line.
int Run(const Subcommand& c, int argc, char** argv) {
    try {
        CommandContext context{argc, argv, {argv + 2, argv + argc}, std::cout, {}};
        if (!c.run(context)) return Fail(context.error);
        std::cout.flush();
        if (!std::cout) return Fail("cannot write the output");
        return 0;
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
        if (c.name != command) continue;
        const int given = argc - 2;
        if (given < c.minArgs || given > c.maxArgs) {
            return Fail("usage: lomtool " + std::string(c.name) + " " + std::string(c.arguments));
        }
        return Run(c, argc, argv);
    }
    return Fail("unknown command " + lom::QuotedPath(command) + " (see lomtool --help)");
}
