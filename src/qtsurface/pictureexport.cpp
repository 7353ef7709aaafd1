/*
 * Chooses a picture format from a file name and hands the display list to that format's writer,
 * with the options that writer takes.
 */
#include "qtsurface/pictureexport.h"

#include "files/filename.h"
#include "output/epswriter.h"
#include "output/svgwriter.h"
#include "qtsurface/pageexport.h"

namespace lom {

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
    const std::string ext = LowerExtension(path);
    // Compared with the dot and in lower case: "sheet.PDF" gives Pdf, "sheet.jpeg" nullopt.
    if (ext == ".eps") return PictureFormat::Eps;
    if (ext == ".svg") return PictureFormat::Svg;
    if (ext == ".pdf") return PictureFormat::Pdf;
    if (ext == ".png") return PictureFormat::Png;
    return std::nullopt;
}

// The format alone decides; the path's extension is not compared with it.
WriteResult WritePicture(const DisplayList& list, const std::string& path, PictureFormat format,
                         PictureOptions options) {
    switch (format) {
        case PictureFormat::Eps: {
            EpsWriter writer;
            // This writer keeps the progress as state, so it is set before the list is written.
            writer.SetProgress(std::move(options.progress));
            return writer.WriteDisplayList(list, path, std::move(options.calls));
        }
        case PictureFormat::Svg:
            return WriteSvg(list, path, SvgWindow(), std::move(options.calls), options.progress,
                            options.curves);
        case PictureFormat::Pdf:
            return ExportPdf(list, path, std::move(options.calls), options.progress);
        // Leaves the switch for the PNG return below, so that every path returns a result.
        case PictureFormat::Png:
            break;
    }
    return ExportPng(list, path, options.dpi, std::move(options.calls), options.progress);
}

}  // namespace lom
