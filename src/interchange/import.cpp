/*
 * Turns a path into curves in one pass: the extension picks the reader, the bytes are read up to a
 * size limit, then parsed and checked. Every early exit goes through ImportResult::Refused, which
 * leaves the curve list empty, so a caller never gets part of a drawing.
 */
#include "interchange/import.h"

#include "files/filename.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"

namespace lom {

ImportResult ImportFile(const std::string& path) {
    const std::string ext = LowerExtension(path);
    const bool svg = ext == ".svg" || ext == ".svgz";
    if (!svg && ext != ".dxf") {
        return ImportResult::Refused(
            "cannot import " + QuotedPath(path) +
            ": only SVG (.svg, .svgz) and DXF (.dxf) files can be imported");
    }
    Result<std::vector<std::uint8_t>> read = ReadBoundedFile(path, kDrawingFileLimit);
    if (!read.ok) return ImportResult::Refused(std::move(read.error));
    ImportResult result = svg ? ImportSvg(read.value) : ImportDxf(read.value);
    if (!result.ok)
        return ImportResult::Refused("cannot import " + QuotedPath(path) + ": " + result.error);
    // A file that parses but yields no curves is refused too, with the skipped line in brackets as
    // the explanation.
    if (result.curves.empty()) {
        return ImportResult::Refused("cannot import " + QuotedPath(path) + ": it holds no curves" +
                                     (result.skipped.empty() ? "" : " (" + result.skipped + ")"));
    }
    if (std::string tooMuch = CheckDrawingLimits(result.curves); !tooMuch.empty()) {
        return ImportResult::Refused("cannot import " + QuotedPath(path) + ": " + tooMuch);
    }
    return result;
}

}  // namespace lom
