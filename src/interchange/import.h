// Drawings from other programs' files: SVG paths and shapes, DXF entities. An import never
// touches the caller's drawing: it hands over a fresh list of curves only when the whole file
// was read, or one line saying what is wrong and where.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "curves/curve.h"

namespace lom {

struct ImportResult {
    bool ok = false;
    std::string error;  // one line when !ok: what is wrong and where
    // What was in the file but could not become curves (text, images, fills, unknown
    // entities), counted in one line; empty when everything came in.
    std::string skipped;
    std::vector<Curve> curves;  // in world cm, as the file's coordinates place them

    // A file that was not read, and why.
    static ImportResult Refused(std::string error) {
        ImportResult result;
        result.error = std::move(error);
        return result;
    }
};

// An SVG document, plain or gzip-packed (svgimport.cpp; docs/interchange.md lists what comes
// in). One curve per segment, exact
// Bezier curves (arcs as rational quadratic pieces). World = cm with y up: SVG user units are
// scaled by the root's viewBox and size (96 px per inch), the user space's origin lands on
// the sheet's origin, and y_world = -y_svg keeps the picture upright.
ImportResult ImportSvg(std::span<const std::uint8_t> bytes);
// A DXF drawing, ASCII (dxfimport.cpp).
ImportResult ImportDxf(std::span<const std::uint8_t> bytes);

// A file by its extension (.svg, .svgz or .dxf, any case; .svgz is gzip-packed SVG). Files beyond
// the size of a drawing file and imports beyond the limits of one drawing (io/drawinglimits.h) are
// refused; messages name the file with QuotedPath.
ImportResult ImportFile(const std::string& path);

}  // namespace lom
