#include "app/clipboardforms.h"

#include <algorithm>

#include "drawingjson/drawingjson.h"
#include "io/drawingfile.h"
#include "output/drawingpicture.h"
#include "output/svgwriter.h"

namespace lom {

namespace {

constexpr double kSvgMargin = 0.5;

SvgWindow FittedWindow(const std::vector<Curve>& curves) {
    BoundingBox box;
    for (const Curve& c : curves) {
        const std::shared_ptr<const SampledPolyline> samples = c.Samples();
        if (samples && !samples->bounds.Empty()) {
            box.Add({samples->bounds.xMin, samples->bounds.yMin});
            box.Add({samples->bounds.xMax, samples->bounds.yMax});
        }
        if (!c.showPolygon) continue;
        const PointList2 polygon = ControlPolygonOf(c);
        for (const Vector2& p : polygon.points) box.Add(p);
    }
    if (box.Empty()) return SvgWindow();
    return {box.xMin - kSvgMargin, box.xMax + kSvgMargin, box.yMin - kSvgMargin,
            box.yMax + kSvgMargin};
}

}  // namespace

std::string CurvesJson(const std::vector<Curve>& curves) {
    std::vector<DrawingRecord> records;
    records.reserve(curves.size());
    Curve copy;
    for (const Curve& c : curves) {
        copy.Assign(c);
        records.push_back(RecordFromCurve(copy));
    }
    return DumpRecordsJson(records);
}

std::string CurvesSvg(const std::vector<Curve>& curves) {
    DisplayList list;
    AddDrawing(list, curves);
    return SvgDocument(list, FittedWindow(curves));
}

std::unique_ptr<QMimeData> CurvesMimeData(const std::vector<Curve>& curves) {
    auto data = std::make_unique<QMimeData>();
    data->setText(QString::fromStdString(CurvesJson(curves)));
    data->setData(QString::fromLatin1(kSvgMimeType), QByteArray::fromStdString(CurvesSvg(curves)));
    return data;
}

ClipboardCurves CurvesFromJson(std::string_view text) {
    ClipboardCurves result;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        result.error = "The clipboard holds no curves.";
        return result;
    }
    RecordsFromJsonResult read = RecordsFromJson(text);
    if (!read.ok) {
        result.error = "The clipboard text is not a drawing: " + read.error;
        return result;
    }
    if (read.value.empty()) {
        result.error = "The clipboard holds a drawing without curves.";
        return result;
    }
    result.curves.reserve(read.value.size());
    for (const DrawingRecord& r : read.value) result.curves.push_back(CurveFromRecord(r));
    return result;
}

}  // namespace lom
