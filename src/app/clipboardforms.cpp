/*
 * Turns curves into the two clipboard forms, JSON text and an SVG picture, and turns clipboard
 * contents back into curves. On the way out, each form is built from the same list of curves. On
 * the way in, CurvesFromMimeData picks the form and hands it to CurvesFromJson or FromSvg, which
 * report failure through the error text of ClipboardCurves and then leave its curves empty.
 */
#include "app/clipboardforms.h"

#include <algorithm>

#include "drawingjson/drawingjson.h"
#include "interchange/import.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"
#include "output/drawingpicture.h"
#include "output/svgwriter.h"

namespace lom {

namespace {

constexpr double kSvgMargin = 0.5;

// Two opposite corners of a curve's bounds are enough to grow the box, so the samples need not be
// walked.
SvgWindow FittedWindow(const std::vector<Curve>& curves) {
    BoundingBox box;
    for (const Curve& c : curves) {
        const std::shared_ptr<const SampledPolyline> samples = c.Samples();
        if (samples && !samples->bounds.Empty()) {
            box.Add({samples->bounds.xMin, samples->bounds.yMin});
            box.Add({samples->bounds.xMax, samples->bounds.yMax});
        }
        // Control points may lie well outside the curve, so they widen the window only when the
        // polygon is shown.
        if (!c.showPolygon) continue;
        const PointList2 polygon = ControlPolygonOf(c);
        for (const Vector2& p : polygon.points) box.Add(p);
    }
    if (box.Empty()) return SvgWindow();
    return {box.xMin - kSvgMargin, box.xMax + kSvgMargin, box.yMin - kSvgMargin,
            box.yMax + kSvgMargin};
}

// Text that starts like an SVG document (after blanks, an XML declaration or a comment).
bool LooksLikeSvg(std::string_view text) {
    // The three last bytes are the UTF-8 byte order mark, skipped here like blanks.
    const std::size_t start = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (start == std::string_view::npos || text[start] != '<') return false;
    // The tag must start within 4096 bytes of the first '<'; text with a longer preamble is
    // treated as JSON.
    return text.substr(start, 4096).find("<svg") != std::string_view::npos;
}

ClipboardCurves FromSvg(std::string_view svg) {
    ClipboardCurves result;
    // The size is checked before the import, so an oversized picture is never parsed.
    if (svg.size() > kMaxDrawingFileBytes) {
        result.error = "The picture on the clipboard is larger than a drawing file may be.";
        return result;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(svg.data());
    ImportResult imported = ImportSvg({bytes, svg.size()});
    if (!imported.ok) {
        result.error = "The picture on the clipboard was not pasted: " + imported.error + ".";
        return result;
    }
    // An import can succeed and still yield nothing; the message then names what was skipped, if
    // anything was.
    if (imported.curves.empty()) {
        result.error = "The picture on the clipboard holds no curves" +
                       (imported.skipped.empty() ? "" : ": " + imported.skipped) + ".";
        return result;
    }
    result.curves = std::move(imported.curves);
    result.skipped = std::move(imported.skipped);
    return result;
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
    // Blank text gets its own message instead of a parser error.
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

ClipboardCurves CurvesFromMimeData(const QMimeData& data) {
    const std::string text = data.hasText() ? data.text().toStdString() : std::string();
    const QString svgType = QString::fromLatin1(kSvgMimeType);
    if (!text.empty() && !LooksLikeSvg(text)) {
        ClipboardCurves json = CurvesFromJson(text);
        // Text that is no drawing may still come with a picture beside it.
        if (json.error.empty() || !data.hasFormat(svgType)) return json;
    }
    // Reached with no text, with SVG text, or after the JSON failed beside a picture. In the last
    // case the JSON error is dropped and the picture's result stands.
    if (data.hasFormat(svgType)) return FromSvg(data.data(svgType).toStdString());
    // Text left at this point looks like SVG, since other text without a picture has returned
    // above.
    if (!text.empty()) return FromSvg(text);
    // The text is empty here, so this gives the message that the clipboard holds no curves.
    return CurvesFromJson(text);
}

}  // namespace lom
