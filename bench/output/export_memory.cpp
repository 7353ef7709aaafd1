// Peak memory of one export of a large drawing, as lomtool makes it: 1000 curves of
// 100000 samples each, all inside the sheet. Prints the format, the file size and the
// peak resident set in MiB.
//   output_export_memory eps|svg|pdf|png [shared] FILE
// "shared" keeps every curve's samples (as the editor does) instead of streaming them.
#include <sys/resource.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "output/drawingpicture.h"
#include "output/epswriter.h"
#include "output/svgwriter.h"
#include "qtsurface/pageexport.h"

int main(int argc, char** argv) {
    using namespace lom;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s eps|svg|pdf|png [shared] FILE\n", argv[0]);
        return 2;
    }
    const std::string format = argv[1];
    const bool shared = argc > 3 && std::strcmp(argv[2], "shared") == 0;
    const std::string path = argv[argc - 1];
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(-7.0, 7.0), y(-4.0, 4.0);
    std::vector<Curve> curves;
    for (int i = 0; i < 1000; ++i) {
        PointList3 pts(4, RgbColor(Black), 0.05);
        for (int j = 0; j < 4; ++j) pts.At(j) = {1.0, x(rng), y(rng)};
        curves.emplace_back(pts,
                            CurveSettings{CurveKind::Bezier, 100000, Parametrization::Uniform, 4,
                                          CurveShape::BeginToEnd, false, RgbColor(Blue), 0.05});
    }
    DisplayList list;
    AddDrawing(list, curves, shared ? CurveSamples::Shared : CurveSamples::Streamed);
    WriteResult r;
    if (format == "eps") {
        EpsWriter writer;
        r = writer.WriteDisplayList(list, path);
    } else if (format == "svg") {
        r = WriteSvg(list, path);
    } else if (format == "pdf") {
        r = ExportPdf(list, path);
    } else {
        r = ExportPng(list, path, 300);
    }
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s%s: %.0f MiB file, peak resident %.0f MiB\n", format.c_str(),
                shared ? " (shared samples)" : "", std::filesystem::file_size(path) / 1048576.0,
                usage.ru_maxrss / 1024.0);
    return 0;
}
