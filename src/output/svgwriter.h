// The drawing as an SVG picture at true size: the sheet the EPS export shows (30 cm x
// 21 cm about the world origin), 1 user unit = 1 cm, with the display list's order
// (polylines, then all fills, then all outlines).
#pragma once

#include <string>

#include "output/displaylist.h"
#include "output/writeresult.h"

namespace lom {

struct SvgWindow {
    double xMin = -15.0;
    double xMax = 15.0;
    double yMin = -10.5;
    double yMax = 10.5;
};

// Line widths are those of the pens on screen and paper (whole hundredths of a
// millimetre); the thinnest pen becomes a line of this width (0.1 mm).
inline constexpr double kSvgHairline = 0.01;

std::string SvgDocument(const DisplayList& list, const SvgWindow& window = SvgWindow());

// Written to a temporary file and put in place when complete; an empty list still gives
// an (empty) picture.
WriteResult WriteSvg(const DisplayList& list, const std::string& path,
                     const SvgWindow& window = SvgWindow());

}  // namespace lom
