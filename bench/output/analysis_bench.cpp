// What the editor redraws for the selected curve when it changes, against a full repaint
// of a drawing of 1000 curves (401 samples each, control polygons on) in the same run:
//  - CombAndPlot: the curvature comb of the curve (400 teeth) built and drawn through the
//    Qt surface, and its curvature plot (400 samples, arc lengths included) computed and
//    painted into a plot-sized image. The target is a tenth of FullRepaint.
//  - FullRepaint: white image, the display list of the whole drawing, drawn through the
//    Qt surface (the curves keep their samples, as they do between edits).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <random>

#include "app/docks/curvatureplotwidget.h"
#include "benchdrawing.h"
#include "output/analysispicture.h"
#include "output/analysisplots.h"
#include "output/drawingpicture.h"
#include "output/viewport.h"
#include "qtsurface/qtsurface.h"

namespace lom {
namespace {

using bench::Drawing;
using bench::kDotsPerMm;
using bench::kHeight;
using bench::kWidth;

constexpr int kSelectedSamples = 400;

// The selected curve: a B-spline of the drawing's kind and size, drawn with 400 samples.
const Curve& Selected() {
    static const Curve curve = [] {
        Curve c;
        c.Assign(Drawing()[2]);
        c.sampleCount = kSelectedSamples;
        return c;
    }();
    return curve;
}

void Render(QImage& image, const DisplayList& list) {
    QPainter painter(&image);
    QtSurface surface(painter, kDotsPerMm, kDotsPerMm, false);
    PrepareSurface(surface);
    Viewport viewport;
    viewport.RenderDisplayList(surface, list);
    surface.Flush();
}

void BM_CombAndPlot(benchmark::State& state) {
    QImage overlay(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QImage plotImage(420, 220, QImage::Format_RGB32);
    CurvaturePlotStyle style;
    style.marker = 0.5 * (Selected().tStart + Selected().tEnd);
    for (auto _ : state) {
        overlay.fill(Qt::transparent);
        DisplayList list;
        AddComb(list, Selected(), {kSelectedSamples, std::nullopt});
        Render(overlay, list);
        const CurvaturePlot plot = CurvaturePlotOf(Selected(), kSelectedSamples);
        QPainter painter(&plotImage);
        PaintCurvaturePlot(painter, QRectF(plotImage.rect()), plot, style);
        painter.end();
        benchmark::DoNotOptimize(overlay.constBits());
        benchmark::DoNotOptimize(plotImage.constBits());
    }
}

void BM_FullRepaint(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    {
        DisplayList warm;
        AddDrawing(warm, Drawing());
    }
    for (auto _ : state) {
        image.fill(Qt::white);
        DisplayList list;
        AddDrawing(list, Drawing());
        Render(image, list);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_CombAndPlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lom

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
