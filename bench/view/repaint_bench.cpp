// The drawing area on a drawing of 10000 curves (the four entered kinds, 401 samples,
// control polygons on), offscreen, with the curves already sampled:
//  - OnePainter: the picture rendered in one piece by one painter on the GUI thread; the
//    peer of the two below.
//  - OnePainterQtStrokes: the same with every line stroked by QPainter, the peer of
//    OnePainter (one iteration: smoothed, it takes seconds).
//  - NewPicture: the drawing changed; time until the widget shows the new picture
//    (recording on the GUI thread, render on the worker threads).
//  - Record: the GUI thread's part of NewPicture.
//  - ResizeEvent: the GUI thread's time for one resize event and the posted work it
//    starts, without waiting for the picture.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "app/canvas/lomviewwidget.h"
#include "app/picture/picturerecording.h"
#include "app/qthost.h"
#include "io/drawingfile.h"
#include "qtsurface/qtsurface.h"
#include "randomcurves.h"
#include "view/lomview.h"

namespace lom {
namespace {

// One shown drawing area with a view on a drawing of 10000 curves.
struct Editor {
    Editor() {
        canvas.SetView(&view);
        canvas.resize(1200, 800);
        canvas.show();
        const std::string path = dir.filePath("big.lom").toStdString();
        if (!WriteDrawingFile(path, bench::RandomCurves({.count = 10000})).ok ||
            !view.OpenDrawingPath(path))
            std::abort();
        canvas.WaitForPicture();
    }
    ~Editor() { canvas.SetView(nullptr); }

    QTemporaryDir dir;
    QWidget window;
    CLomViewWidget canvas;
    QtHost host{window, canvas};
    CLomView view{host};
};

// Made on first use and dropped before the application ends: a widget must not outlive it.
std::unique_ptr<Editor>& SharedSlot() {
    static std::unique_ptr<Editor> editor;
    return editor;
}

Editor& Shared() {
    std::unique_ptr<Editor>& editor = SharedSlot();
    if (!editor) editor = std::make_unique<Editor>();
    return *editor;
}

// Argument: 1 for smoothed lines, 0 for sharp ones. `raster` false: every line through
// QPainter's own stroker (the surface leaves a clipped painter to it), the peer.
void OnePainter(benchmark::State& state, bool raster) {
    Editor& e = Shared();
    const bool smooth = state.range(0) != 0;
    const DotsPerMm r = e.canvas.Resolution();
    for (auto _ : state) {
        QImage image(e.canvas.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        if (!raster) painter.setClipRect(image.rect());
        QtSurface surface(painter, r.x, r.y, smooth);
        e.view.OnPrepareDC(surface);
        e.view.OnDraw(surface);
        surface.Flush();
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_OnePainter(benchmark::State& state) {
    OnePainter(state, true);
}

void BM_OnePainterQtStrokes(benchmark::State& state) {
    OnePainter(state, false);
}

void BM_NewPicture(benchmark::State& state) {
    Editor& e = Shared();
    e.canvas.SetAntialiasing(state.range(0) != 0);
    e.canvas.WaitForPicture();
    for (auto _ : state) {
        e.canvas.RenderNow();
        if (!e.canvas.WaitForPicture()) state.SkipWithError("no picture");
    }
}

// The GUI thread's part of a new picture: the drawing recorded for the worker threads.
void BM_Record(benchmark::State& state) {
    Editor& e = Shared();
    std::size_t points = 0;
    for (auto _ : state) {
        PictureRecording recording(e.canvas.Resolution());
        e.view.OnPrepareDC(recording);
        e.view.OnDraw(recording);
        points = recording.PointCount();
        benchmark::DoNotOptimize(&recording);
    }
    state.counters["points"] = static_cast<double>(points);
}

void BM_ResizeEvent(benchmark::State& state) {
    Editor& e = Shared();
    int i = 0;
    for (auto _ : state) {
        e.canvas.resize(++i % 2 ? QSize(1100, 760) : QSize(1200, 800));
        QCoreApplication::processEvents();
    }
    e.canvas.WaitForPicture();
}

}  // namespace

void DropSharedEditor() {
    SharedSlot().reset();
}

}  // namespace lom

BENCHMARK(lom::BM_OnePainter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(lom::BM_OnePainterQtStrokes)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(lom::BM_NewPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(lom::BM_Record)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(lom::BM_ResizeEvent)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    lom::DropSharedEditor();
    return 0;
}
