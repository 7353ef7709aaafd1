// One display list written as a picture file in any of the formats the drawing is exported
// in: EPS and SVG of the sheet, a PDF page at true size, a PNG image of the page. lomtool
// export and the editor's exports both write through here, so that the same picture gives
// the same file.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "files/atomicfile.h"
#include "output/displaylist.h"
#include "output/replay.h"

namespace lom {

enum class PictureFormat { Eps, Svg, Pdf, Png };

// The PNG resolution when none is asked for.
inline constexpr int kDefaultPngDpi = 150;

// The format a file name's extension names (any case), nullopt for any other.
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

struct PictureOptions {
    int dpi = kDefaultPngDpi;  // PNG only
    // Told how far the drawing got (see Replay); false stops it and drops the file.
    ReplayProgress progress;
    FileCalls calls;  // tests fail them on purpose
    // The drawing's curves: SVG writes those that have exact pieces of degree 1 to 3 as path
    // segments (see StreamSvg).
    std::span<const Curve> curves;
};

// The file appears only when complete; an existing one stays as it was on every failure and
// on a stop. An empty list writes no EPS file (reported as success), as EpsWriter does.
WriteResult WritePicture(const DisplayList& list, const std::string& path, PictureFormat format,
                         PictureOptions options = {});

}  // namespace lom
