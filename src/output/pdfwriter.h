// The drawing as one PDF page, A4 landscape at true size, as it is printed: world (0, 0)
// lies 145 mm right of and 99 mm below the top-left corner. The page's content is written
// as the display list is replayed, so a drawing of any size costs a buffer or two: the
// objects before the content stream are small and fixed, the stream's length is an object
// written after it, and the cross-reference table holds the offsets counted while writing.
//
// Points go to the page in whole logical units (hundredths of a millimetre, truncated as on
// every surface), with the page's origin and the thinnest line taken from the 1200 dpi grid
// the page has always been laid out on; lines have round caps and joins, fills the
// alternate rule, labels are bold Helvetica (a standard font, not embedded). What lies
// beyond the page is cut away.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "files/atomicfile.h"
#include "output/displaylist.h"
#include "output/replay.h"

namespace lom {

// The page in points (A4 landscape, whole points as readers report it).
inline constexpr double kPdfPageWidth = 842.0;
inline constexpr double kPdfPageHeight = 595.0;

struct PdfOptions {
    // The content stream through Flate (zlib); plain text when false.
    bool compress = true;
};

// Hands the file to `put` in pieces of bounded size, in order; `put` returns false once it
// cannot take more, which ends the file there. False when `progress` (see Replay) stopped
// it, or `put` did.
bool StreamPdf(const DisplayList& list, const std::function<bool(std::string_view)>& put,
               const ReplayProgress& progress = {}, PdfOptions options = {});

// The whole file as one string (for small drawings and tests).
std::string PdfDocument(const DisplayList& list, PdfOptions options = {});

// Streamed to a temporary file and put in place when complete; an empty list is a blank
// page. `calls` replace the system's file calls (tests fail them on purpose). A `progress`
// that stops the replay drops the file ("The export was cancelled"): an existing one stays
// as it was.
WriteResult WritePdf(const DisplayList& list, const std::string& path, FileCalls calls = {},
                     const ReplayProgress& progress = {}, PdfOptions options = {});

}  // namespace lom
