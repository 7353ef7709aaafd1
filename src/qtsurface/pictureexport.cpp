#include "qtsurface/pictureexport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "output/epswriter.h"
#include "output/svgwriter.h"
#include "qtsurface/pageexport.h"

namespace lom {

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".eps") return PictureFormat::Eps;
    if (ext == ".svg") return PictureFormat::Svg;
    if (ext == ".pdf") return PictureFormat::Pdf;
    if (ext == ".png") return PictureFormat::Png;
    return std::nullopt;
}

WriteResult WritePicture(const DisplayList& list, const std::string& path, PictureFormat format,
                         PictureOptions options) {
    switch (format) {
        case PictureFormat::Eps: {
            EpsWriter writer;
            writer.SetProgress(std::move(options.progress));
            return writer.WriteDisplayList(list, path, std::move(options.calls));
        }
        case PictureFormat::Svg:
            return WriteSvg(list, path, SvgWindow(), std::move(options.calls), options.progress,
                            options.curves);
        case PictureFormat::Pdf:
            return ExportPdf(list, path, std::move(options.calls), options.progress);
        case PictureFormat::Png:
            break;
    }
    return ExportPng(list, path, options.dpi, std::move(options.calls), options.progress);
}

}  // namespace lom
