// Feeds arbitrary bytes to the drawing-file reader. An accepted drawing is used the way
// the editor and lomtool use it: its records dumped to JSON and built back, every curve
// put into a display list as the drawing is (curve polyline, control polygon, markers),
// a small enough drawing exported to EPS, SVG, PDF and PNG, and the whole drawing written
// again. The records must give back the very bytes they came from, every export must
// succeed, and what was written must read back and write back to the same bytes.
#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "drawingjson/drawingjson.h"
#include "io/drawingfile.h"
#include "output/drawingpicture.h"
#include "output/epswriter.h"
#include "output/svgwriter.h"
#include "qtsurface/pageexport.h"

namespace {

void Check(bool condition, const char* what, const std::string& detail = {}) {
    if (condition) return;
    std::fprintf(stderr, "drawing_fuzzer: %s %s\n", what, detail.c_str());
    std::abort();
}

// Evaluating a curve of n points costs up to about n^2 operations per sample, and a file
// may ask for 100000 samples. Within this budget the curve is drawn as stored; beyond it
// a copy with fewer samples covers the same parameter range, so one input cannot turn
// into minutes of arithmetic.
constexpr long long kSampleBudget = 20'000'000;

// Exports draw every curve with its stored sample count, so only drawings whose whole
// evaluation stays this small are exported; the many small inputs keep the run fast.
constexpr long long kExportBudget = 200'000;

long long DrawingCost(const std::vector<lom::Curve>& curves) {
    long long cost = 0;
    for (const lom::Curve& c : curves) {
        const long long points = c.lastIndex + 1 > 1 ? c.lastIndex + 1 : 1;
        cost += static_cast<long long>(c.sampleCount) * points * points;
        if (cost > kExportBudget) break;
    }
    return cost;
}

std::filesystem::path exportFolder;

void ExportEveryFormat(const std::vector<lom::Curve>& curves) {
    if (DrawingCost(curves) > kExportBudget) return;
    lom::DisplayList list;
    lom::AddDrawing(list, curves);
    const auto file = [](const char* name) { return (exportFolder / name).string(); };
    lom::EpsWriter eps;
    const lom::WriteResult results[] = {
        eps.WriteDisplayList(list, file("drawing.eps")),
        lom::WriteSvg(list, file("drawing.svg")),
        lom::ExportPdf(list, file("drawing.pdf")),
        lom::ExportPng(list, file("drawing.png"), lom::kMinPngDpi),
    };
    for (const lom::WriteResult& r : results) Check(r.ok, "an export failed:", r.error);
}

void DrawLikeTheEditor(const lom::Curve& curve) {
    const long long points = curve.lastIndex + 1 > 1 ? curve.lastIndex + 1 : 1;
    const long long cost = static_cast<long long>(curve.sampleCount) * points * points;
    std::vector<lom::Curve> one(1);
    one[0].Assign(curve);
    if (cost > kSampleBudget) {
        const long long count = kSampleBudget / (points * points);
        one[0].sampleCount = static_cast<int>(count < 2 ? 2 : count);
    }
    lom::DisplayList list;
    lom::AddDrawing(list, one);
    // The curve itself comes first; with its polygon shown, one marker per control point.
    Check(list.PolylineCount() >= 1, "a curve drew nothing");
    double sink = 0.0;
    list.ForEachPolyline([&](const lom::PolylineItem& item) {
        Check(!item.Points().empty(), "an empty polyline");
        for (const lom::Vector2& p : item.Points()) sink += p.x - p.y;
    });
    std::size_t markers = 0;
    list.ForEachShape([&](const lom::ShapeItem& item) {
        ++markers;
        for (const lom::Vector2& p : item.points) sink += p.x + p.y;
    });
    Check(markers == (curve.showPolygon ? static_cast<std::size_t>(points) : 0),
          "markers do not match the control points");
    // Keep the evaluations from being optimised away.
    volatile double keep = sink;
    (void)keep;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Pages need fonts and paint devices, never a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Lives to the end of the process: Qt's globals are gone before static destructors run.
    static QGuiApplication* const app = new QGuiApplication(*argc, *argv);
    (void)app;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "drawing-fuzzer-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "no folder for the exports");
    exportFolder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(exportFolder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const lom::DrawingReadResult read = lom::ParseDrawing(bytes);
    const lom::DrawingRecordsResult records = lom::ParseDrawingRecords(bytes);
    Check(read.ok == records.ok, "curves and records disagree about the file");
    if (!read.ok) {
        Check(!read.error.empty(), "rejected without a message");
        Check(read.error == records.error, "curves and records give different messages");
        Check(read.curves.empty(), "rejected but curves handed over");
        return 0;
    }

    // dump and build: the records, and the JSON made of them, give back the file's bytes
    // (less the up to three stray bytes after the last record).
    const std::vector<std::uint8_t> stored = lom::SerializeRecords(records.value);
    Check(stored.size() <= size && size - stored.size() < 4, "records lost bytes");
    Check(std::equal(stored.begin(), stored.end(), data), "records changed the bytes");
    const lom::RecordsFromJsonResult built =
        lom::RecordsFromJson(lom::DumpRecordsJson(records.value));
    Check(built.ok, "a dump does not build:", built.error);
    Check(lom::SerializeRecords(built.value) == stored, "a dump builds to other bytes");

    Check(read.curves.size() == records.value.size(), "curves and records differ in number");
    for (const lom::Curve& curve : read.curves) DrawLikeTheEditor(curve);
    ExportEveryFormat(read.curves);

    const std::vector<std::uint8_t> written = lom::SerializeDrawing(read.curves);
    const lom::DrawingReadResult again = lom::ParseDrawing(written);
    Check(again.ok, "a written drawing does not read back:", again.error);
    Check(again.curves.size() == read.curves.size(), "curves lost on the way back");
    Check(lom::SerializeDrawing(again.curves) == written,
          "a written drawing writes back differently");
    return 0;
}
