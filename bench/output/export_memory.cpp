// Peak memory of one export of a large drawing, as lomtool makes it: 1000 curves of
// 100000 samples each, all inside the sheet. Prints the format, the file size and the
// peak resident set in MiB.
//   output_export_memory eps|svg|pdf|qtpdf|png|none [shared] [many] FILE
// "shared" keeps every curve's samples (as the editor does) instead of streaming them;
// "many" makes it 100000 curves of 101 samples. "qtpdf" is the peer of "pdf": the same page
// painted onto Qt's PDF device, as the PDF export was written before it streamed; "none"
// writes an empty file: what the drawing and its list cost alone.
#include <sys/resource.h>

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "output/drawingpicture.h"
#include "output/epswriter.h"
#include "output/svgwriter.h"
#include "output/viewport.h"
#include "qtsurface/pageexport.h"
#include "qtsurface/qtsurface.h"

namespace {

// The page on Qt's PDF device at 1200 dpi, as the export drew it before.
bool PaintedPdf(const lom::DisplayList& list, const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    QPdfWriter pdf(&file);
    pdf.setResolution(1200);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                  QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    {
        const double dotsPerMm = pdf.resolution() / 25.4;
        lom::QtSurface surface(painter, dotsPerMm, dotsPerMm, true);
        lom::PrepareSurface(surface);
        lom::Viewport().RenderDisplayList(surface, list);
    }
    return painter.end();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lom;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s eps|svg|pdf|qtpdf|png|none [shared] [many] FILE\n",
                     argv[0]);
        return 2;
    }
    const std::string format = argv[1];
    bool shared = false, many = false;
    for (int i = 2; i + 1 < argc; ++i) {
        shared = shared || std::strcmp(argv[i], "shared") == 0;
        many = many || std::strcmp(argv[i], "many") == 0;
    }
    const int count = many ? 100000 : 1000;
    const int samples = many ? 101 : 100000;
    const std::string path = argv[argc - 1];
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only the painted formats need Qt's machinery; the others are written without it.
    std::optional<QGuiApplication> app;
    if (format == "png" || format == "qtpdf") app.emplace(argc, argv);

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(-7.0, 7.0), y(-4.0, 4.0);
    std::vector<Curve> curves;
    curves.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        PointList3 pts(4, RgbColor(Black), 0.05);
        for (int j = 0; j < 4; ++j) pts.At(j) = {1.0, x(rng), y(rng)};
        curves.emplace_back(pts,
                            CurveSettings{CurveKind::Bezier, samples, Parametrization::Uniform, 4,
                                          CurveShape::BeginToEnd, false, RgbColor(Blue), 0.05});
    }
    DisplayList list;
    AddDrawing(list, curves, shared ? CurveSamples::Shared : CurveSamples::Streamed);
    WriteResult r = WriteResult::Success();
    if (format == "eps") {
        EpsWriter writer;
        r = writer.WriteDisplayList(list, path);
    } else if (format == "svg") {
        r = WriteSvg(list, path);
    } else if (format == "pdf") {
        r = ExportPdf(list, path);
    } else if (format == "none") {
        // The floor: the drawing and its list alone, an empty file.
        AtomicFile empty(path);
        if (!empty.Open() || !empty.Commit()) r = WriteResult::Failure(empty.FailureMessage());
    } else if (format == "qtpdf") {
        if (!PaintedPdf(list, path)) r = WriteResult::Failure("cannot write " + path);
    } else {
        r = ExportPng(list, path, 300);
    }
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s%s, %d curves of %d samples: %.0f MiB file, peak resident %.0f MiB\n",
                format.c_str(), shared ? " (shared samples)" : "", count, samples,
                std::filesystem::file_size(path) / 1048576.0, usage.ru_maxrss / 1024.0);
    return 0;
}
