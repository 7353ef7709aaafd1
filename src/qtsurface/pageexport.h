// The drawing on an A4 landscape page at true size, as it is printed: world (0, 0) lies
// 145 mm right of and 99 mm below the top-left corner, no grid. As PDF (output/pdfwriter.h,
// streamed as it is drawn), or as a PNG image at a chosen resolution on white. Both files appear
// only when complete, and every write is checked before they do. `calls` replace the system's file
// calls (tests fail them on purpose). A `progress` (see Replay) that stops the drawing drops the
// file: an existing one stays as it was.
#pragma once

#include <QImage>
#include <string>

#include "files/atomicfile.h"
#include "output/displaylist.h"
#include "output/replay.h"

namespace lom {

inline constexpr double kPageWidthMm = 297.0;
inline constexpr double kPageHeightMm = 210.0;
inline constexpr int kMinPngDpi = 10;
inline constexpr int kMaxPngDpi = 1200;

WriteResult ExportPdf(const DisplayList& list, const std::string& path, FileCalls calls = {},
                      const ReplayProgress& progress = {});

// The page as an image at `dpi` (kMinPngDpi to kMaxPngDpi); a null image when the
// resolution is out of range, the memory is not there or the progress stopped it.
QImage RenderPage(const DisplayList& list, int dpi, const ReplayProgress& progress = {});

WriteResult ExportPng(const DisplayList& list, const std::string& path, int dpi,
                      FileCalls calls = {}, const ReplayProgress& progress = {});

// What a writer says when its progress stopped it.
inline constexpr const char* kExportCancelledError = "The export was cancelled";

}  // namespace lom
