// The clipboard forms of curves: the JSON of `lomtool dump` (a drawing of the copied
// curves) as text, beside an SVG picture for other programs; and the curves of such JSON
// read back. Pasting accepts exactly what `lomtool build` accepts.
#pragma once

#include <QMimeData>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "curves/curve.h"
#include "view/host.h"

namespace lom {

inline constexpr char kSvgMimeType[] = "image/svg+xml";

std::string CurvesJson(const std::vector<Curve>& curves);
// The curves as on the sheet, in a picture fitted around them with half a centimetre to
// spare; the whole sheet when they have no extent.
std::string CurvesSvg(const std::vector<Curve>& curves);
// Both forms, ready for the clipboard.
std::unique_ptr<QMimeData> CurvesMimeData(const std::vector<Curve>& curves);

// The curves of the JSON `text`. A fault names its line and column as lomtool does.
ClipboardCurves CurvesFromJson(std::string_view text);

// The curves the clipboard offers: lom's own JSON text first (exact), else an SVG picture
// (image/svg+xml, or text that is SVG) through the SVG import, with its "not imported" line.
ClipboardCurves CurvesFromMimeData(const QMimeData& data);

}  // namespace lom
