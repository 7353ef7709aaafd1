/*
 * Draws a display list on the page, either into an image through a QPainter or straight to the PDF
 * writer. The image path runs from ExportPng or RenderPage to RenderImage, which sizes the bitmap,
 * and on to Render, which replays the list into it. ExportPng opens its file only after the image
 * is finished, so a cancelled or failed drawing touches no file.
 */
#include "qtsurface/pageexport.h"

#include <QImageWriter>
#include <QPainter>
#include <cmath>

#include "files/quotedpath.h"
#include "output/pdfwriter.h"
#include "output/viewport.h"
#include "qtsurface/atomicdevice.h"
#include "qtsurface/qtsurface.h"

namespace lom {

namespace {

constexpr double kMmPerInch = 25.4;

// False when the progress stopped it.
bool Render(QPainter& painter, double dotsPerMm, const DisplayList& list,
            const ReplayProgress& progress) {
    QtSurface surface(painter, dotsPerMm, dotsPerMm, true);
    PrepareSurface(surface);
    Viewport viewport;
    const bool done = viewport.RenderDisplayList(surface, list, progress);
    // The surface holds back the last line's points until a flush, which has to come while the
    // painter is still active.
    surface.Flush();
    return done;
}

// The page's image, null when there is no memory for it; `cancelled` when the progress
// stopped it.
QImage RenderImage(const DisplayList& list, int dpi, const ReplayProgress& progress,
                   bool& cancelled) {
    cancelled = false;
    if (dpi < kMinPngDpi || dpi > kMaxPngDpi) return {};
    const double dotsPerMm = dpi / kMmPerInch;
    // At 150 dpi there are 5.9055 dots per mm, so the page is 1754 by 1240 pixels.
    const int w = static_cast<int>(std::lround(kPageWidthMm * dotsPerMm));
    const int h = static_cast<int>(std::lround(kPageHeightMm * dotsPerMm));
    // With 32-bit pixels QtSurface can stroke wider lines straight into the image, up to its size
    // limit; at 1200 dpi, 14031 by 9921 pixels, the painter strokes them instead.
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) return {};
    image.fill(Qt::white);
    // Stored with the image so that it keeps its true size: 5906 dots per metre at 150 dpi.
    const int dotsPerMeter = static_cast<int>(std::lround(dotsPerMm * 1000.0));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    cancelled = !Render(painter, dotsPerMm, list, progress);
    painter.end();
    if (cancelled) return {};
    return image;
}

WriteResult Failed(const std::string& path, const QString& why) {
    return WriteResult::Failure("Cannot write " + QuotedPath(path) + ": " + why.toStdString());
}

}  // namespace

WriteResult ExportPdf(const DisplayList& list, const std::string& path, FileCalls calls,
                      const ReplayProgress& progress) {
    // Streamed as it is replayed: a painter's PDF device keeps the whole page until the end.
    return WritePdf(list, path, std::move(calls), progress);
}

QImage RenderPage(const DisplayList& list, int dpi, const ReplayProgress& progress) {
    bool cancelled = false;
    return RenderImage(list, dpi, progress, cancelled);
}

WriteResult ExportPng(const DisplayList& list, const std::string& path, int dpi, FileCalls calls,
                      const ReplayProgress& progress) {
    // RenderImage has the same check but answers with a null image, which would be reported below
    // as a lack of memory.
    if (dpi < kMinPngDpi || dpi > kMaxPngDpi)
        return WriteResult::Failure("The resolution must be between " + std::to_string(kMinPngDpi) +
                                    " and " + std::to_string(kMaxPngDpi) + " dpi, not " +
                                    std::to_string(dpi));
    bool cancelled = false;
    const QImage image = RenderImage(list, dpi, progress, cancelled);
    // Tested before isNull, since a cancelled image is null too.
    if (cancelled) return WriteResult::Failure(kExportCancelledError);
    if (image.isNull())
        return WriteResult::Failure("Not enough memory for an image at " + std::to_string(dpi) +
                                    " dpi");
    AtomicFile file(path, std::move(calls));
    if (!file.Open()) return WriteResult::Failure(file.FailureMessage());
    AtomicFileDevice device(file);
    QImageWriter writer(&device, "png");
    if (!writer.write(image)) return Failed(path, writer.errorString());
    // Commit comes last and is skipped when Finish fails.
    if (!device.Finish() || !file.Commit()) return WriteResult::Failure(file.FailureMessage());
    return WriteResult::Success();
}

}  // namespace lom
