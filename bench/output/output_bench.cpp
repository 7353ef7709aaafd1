// A drawing of 1000 curves of the four entered kinds (401 samples, control polygons on):
//  - Repaint: white image, display list filled from the curves, rendered through the Qt
//    surface; against the floor: the same polylines and markers, already sampled and
//    mapped, drawn straight with QPainter.
//  - EPS: the export of the display list; against the floor: the same lines with the
//    same numbers written with plain fprintf.
//  - PNG of a Bezier curve reaching a kilometre off the page, against the same curve near.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "benchdrawing.h"
#include "output/drawingpicture.h"
#include "output/epswriter.h"
#include "output/viewport.h"
#include "qtsurface/linerasterizer.h"
#include "qtsurface/pageexport.h"
#include "qtsurface/qtsurface.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

using bench::Drawing;
using bench::kDotsPerMm;
using bench::kHeight;
using bench::kWidth;

QImage& Image() {
    static QImage image(kWidth, kHeight, QImage::Format_RGB32);
    return image;
}

// The curves keep their samples: every repaint after the first finds them sampled.
void BM_Repaint(benchmark::State& state) {
    QImage& image = Image();
    {
        DisplayList warm;
        AddDrawing(warm, Drawing());
    }
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        QtSurface surface(painter, kDotsPerMm, kDotsPerMm, false);
        PrepareSurface(surface);
        DisplayList list;
        AddDrawing(list, Drawing());
        Viewport viewport;
        viewport.RenderDisplayList(surface, list);
        surface.Flush();
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Everything the repaint draws, in device pixels, prepared once.
struct Prepared {
    struct Line {
        std::vector<QPointF> points;
        QPen pen;
    };
    struct Fill {
        QPolygonF polygon;
        QColor color;
    };
    std::vector<Line> lines;  // polylines, then outlines
    std::vector<Fill> fills;
    std::size_t firstOutline = 0;
};

const Prepared& Sampled() {
    static const Prepared prepared = [] {
        Prepared p;
        DisplayList list;
        AddDrawing(list, Drawing());
        const double ox = 145 * kDotsPerMm, oy = 99 * kDotsPerMm;
        const auto device = [&](Vector2 v) {
            // Through the same integer logical units the surface gets.
            const LogicalPoint l = Viewport().ToDevice(v);
            return QPointF(ox + l.x * kDotsPerMm / 100.0, oy - l.y * kDotsPerMm / 100.0);
        };
        // The pens the surface selects.
        const auto pen = [](RgbColor c, double width) {
            return QtSurface::PenFor(c, Viewport().ToDevice({width, 0}).x, kDotsPerMm, false);
        };
        list.ForEachPolyline([&](const PolylineItem& item) {
            Prepared::Line l;
            for (Vector2 v : item.Points()) l.points.push_back(device(v));
            l.pen = pen(item.color, item.width);
            p.lines.push_back(std::move(l));
        });
        list.ForEachShape([&](const ShapeItem& item) {
            Prepared::Fill f;
            for (std::size_t i = 0; i < 31 && i < item.points.size(); ++i)
                f.polygon << device(item.points[i]);
            f.color = QColor(item.fillColor.red, item.fillColor.green, item.fillColor.blue);
            p.fills.push_back(std::move(f));
        });
        p.firstOutline = p.lines.size();
        list.ForEachShape([&](const ShapeItem& item) {
            Prepared::Line l;
            for (Vector2 v : item.points) l.points.push_back(device(v));
            l.pen = pen(item.outlineColor, item.width);
            p.lines.push_back(std::move(l));
        });
        return p;
    }();
    return prepared;
}

void Stroke(QPainter& painter, const Prepared::Line& line) {
    painter.setPen(line.pen);
    painter.drawPolyline(line.points.data(), static_cast<int>(line.points.size()));
}

void BM_RepaintFloor(benchmark::State& state) {
    const Prepared& p = Sampled();
    QImage& image = Image();
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (std::size_t i = 0; i < p.firstOutline; ++i) {
            Stroke(painter, p.lines[i]);
        }
        painter.setPen(Qt::NoPen);
        for (const auto& f : p.fills) {
            painter.setBrush(f.color);
            painter.drawPolygon(f.polygon, Qt::OddEvenFill);
        }
        painter.setBrush(Qt::NoBrush);
        for (std::size_t i = p.firstOutline; i < p.lines.size(); ++i) {
            Stroke(painter, p.lines[i]);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The polylines of the repaint alone (no markers), already in device pixels, stroked with
// the surface's pens wider than the thinnest: by QPainter (the peer), and straight into the
// pixels. Argument: 1 for smoothed lines, 0 for sharp ones.
void BM_StrokePainter(benchmark::State& state) {
    const Prepared& p = Sampled();
    QImage& image = Image();
    const bool smooth = state.range(0) != 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, smooth);
        for (std::size_t i = 0; i < p.firstOutline; ++i) {
            if (!p.lines[i].pen.isCosmetic()) Stroke(painter, p.lines[i]);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_StrokeRaster(benchmark::State& state) {
    const Prepared& p = Sampled();
    QImage& image = Image();
    const bool smooth = state.range(0) != 0;
    LineRasterizer raster;
    std::vector<Vector2> points;
    for (auto _ : state) {
        image.fill(Qt::white);
        const RasterTarget target{reinterpret_cast<std::uint32_t*>(image.bits()),
                                  image.bytesPerLine() / 4,
                                  0,
                                  0,
                                  image.width(),
                                  image.height()};
        for (std::size_t i = 0; i < p.firstOutline; ++i) {
            const QPen& pen = p.lines[i].pen;
            if (pen.isCosmetic()) continue;
            points.clear();
            for (QPointF q : p.lines[i].points) points.push_back({q.x(), q.y()});
            raster.Begin(target, pen.color().rgb(), pen.widthF(), smooth);
            raster.Add(points);
            raster.End();
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    std::size_t segments = 0;
    for (std::size_t i = 0; i < p.firstOutline; ++i) segments += p.lines[i].points.size() - 1;
    state.counters["segments"] = static_cast<double>(segments);
}

std::string BenchFile(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

void BM_EpsExport(benchmark::State& state) {
    const std::string path = BenchFile("lom-bench.eps");
    DisplayList list;
    AddDrawing(list, Drawing());
    std::size_t bytes = 0;
    for (auto _ : state) {
        EpsWriter writer;
        const WriteResult r = writer.WriteDisplayList(list, path);
        if (!r.ok) state.SkipWithError(r.error.c_str());
        bytes = std::filesystem::file_size(path);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    std::filesystem::remove(path);
}

void BM_EpsExportWithFill(benchmark::State& state) {
    const std::string path = BenchFile("lom-bench-fill.eps");
    for (auto _ : state) {
        DisplayList list;
        AddDrawing(list, Drawing());
        EpsWriter writer;
        const WriteResult r = writer.WriteDisplayList(list, path);
        if (!r.ok) state.SkipWithError(r.error.c_str());
    }
    std::filesystem::remove(path);
}

// The same lines the export writes (the whole drawing lies inside the window, so every
// polyline is written as style, moveto, lineto..., stroke, stroke), with plain fprintf.
void BM_EpsFloor(benchmark::State& state) {
    const std::string path = BenchFile("lom-bench-floor.eps");
    DisplayList list;
    AddDrawing(list, Drawing());
    const double k = 28.346456692913385;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "w");
        const auto polyline = [&](std::span<const Vector2> pts, RgbColor c, double w) {
            std::fprintf(f, "%2.1f setlinewidth \n", w * k);
            std::fprintf(f, "%2.1f %2.1f %2.1f setrgbcolor \n", c.red / 255.0, c.green / 255.0,
                         c.blue / 255.0);
            std::fprintf(f, "%3.2f %3.2f moveto \n", pts[0].x * k, pts[0].y * k);
            for (std::size_t i = 1; i < pts.size(); ++i)
                std::fprintf(f, "%3.2f %3.2f lineto \n", pts[i].x * k, pts[i].y * k);
            std::fputs("stroke \nstroke \n", f);
        };
        list.ForEachPolyline(
            [&](const PolylineItem& item) { polyline(item.Points(), item.color, item.width); });
        list.ForEachShape([&](const ShapeItem& item) {
            std::fprintf(f, "%2.1f setlinewidth \n", 0.035 * k);
            std::fputs("1.0 1.0 1.0 setrgbcolor \n", f);
            std::fprintf(f, "%3.2f %3.2f moveto \n", item.points[0].x * k, item.points[0].y * k);
            for (std::size_t i = 1; i < item.points.size(); ++i)
                std::fprintf(f, "%3.2f %3.2f lineto \n", item.points[i].x * k,
                             item.points[i].y * k);
            std::fputs("closepath \nfill \n", f);
        });
        list.ForEachShape(
            [&](const ShapeItem& item) { polyline(item.points, item.outlineColor, item.width); });
        std::fputs("showpage", f);
        std::fclose(f);
        bytes = std::filesystem::file_size(path);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    std::filesystem::remove(path);
}

// A Bezier curve whose control polygon jumps a kilometre away, as a PNG page at 300 dpi,
// against the same curve shrunk to lie on the page: the far one draws only what is near
// the page.
void PngOfBezier(benchmark::State& state, double reach) {
    PointList3 pts(3, RgbColor(Black), 0.05);
    pts.At(0) = {1, 0, 0};
    pts.At(1) = {1, -reach, -reach / 2};
    pts.At(2) = {1, 5, 2};
    const std::vector<Curve> curves = {
        Curve(pts, CurveSettings{CurveKind::Bezier, 401, Parametrization::Uniform, 3,
                                 CurveShape::BeginToEnd, true, RgbColor(Black), 0.05})};
    DisplayList list;
    AddDrawing(list, curves);
    const std::string path = BenchFile("lom-bench-far.png");
    for (auto _ : state) {
        const WriteResult r = ExportPng(list, path, 300);
        if (!r.ok) state.SkipWithError(r.error.c_str());
    }
    std::filesystem::remove(path);
}
void BM_PngFarBezier(benchmark::State& state) {
    PngOfBezier(state, 100000);
}
void BM_PngNearBezier(benchmark::State& state) {
    PngOfBezier(state, 10);
}

BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokePainter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeRaster)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EpsExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EpsExportWithFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EpsFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngFarBezier)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngNearBezier)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lom

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
