// lomtool export: the drawing as the editor exports or prints it, in the format its
// output name ends with: EPS, SVG, PDF (true size on A4) or PNG (A4 at --dpi).
#include <QGuiApplication>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "cli/messages.h"
#include "cli/subcommands.h"
#include "files/quotedpath.h"
#include "io/drawingfile.h"
#include "output/analysispicture.h"
#include "output/drawingpicture.h"
#include "output/epswriter.h"
#include "output/svgwriter.h"
#include "qtsurface/pageexport.h"

namespace lom::cli {

namespace {

constexpr int kDefaultPngDpi = 150;

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Qt's own chatter (such as a missing runtime directory, which a headless run does not
// need) would break the rule of one line on standard error; its real failures still reach it.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "lomtool: %s\n", OneLine(message.toLocal8Bit().toStdString()).c_str());
}

bool ParseDpi(const std::string& text, int& dpi) {
    const char* end = text.data() + text.size();
    const auto res = std::from_chars(text.data(), end, dpi);
    return res.ec == std::errc() && res.ptr == end;
}

}  // namespace

bool RunExport(CommandContext& context) {
    std::vector<std::string> positional;
    std::optional<std::string> dpiText;
    bool comb = false;
    for (std::size_t i = 0; i < context.args.size(); ++i) {
        const std::string& a = context.args[i];
        if (a == "--dpi") {
            if (i + 1 >= context.args.size()) {
                context.error = "--dpi needs a number";
                return false;
            }
            dpiText = context.args[++i];
        } else if (a.rfind("--dpi=", 0) == 0) {
            dpiText = a.substr(6);
        } else if (a == "--comb") {
            comb = true;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            context.error = "unknown option " + a;
            return false;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) {
        context.error = "usage: lomtool export FILE.lom OUT.eps|OUT.svg|OUT.pdf|OUT.png [--dpi N]";
        return false;
    }
    const std::string& input = positional[0];
    const std::string& output = positional[1];
    const std::string ext = LowerExtension(output);
    if (ext != ".eps" && ext != ".svg" && ext != ".pdf" && ext != ".png") {
        context.error =
            "cannot tell the format of " + QuotedPath(output) + " (use .eps, .svg, .pdf or .png)";
        return false;
    }
    int dpi = kDefaultPngDpi;
    if (dpiText) {
        if (ext != ".png") {
            context.error = "--dpi applies to PNG output only";
            return false;
        }
        if (!ParseDpi(*dpiText, dpi) || dpi < kMinPngDpi || dpi > kMaxPngDpi) {
            context.error = "--dpi must be a whole number from " + std::to_string(kMinPngDpi) +
                            " to " + std::to_string(kMaxPngDpi) + ", not " + QuotedPath(*dpiText);
            return false;
        }
    }

    std::vector<Curve> curves;
    if (!LoadDrawingFile(input, curves, context.error)) return false;
    if (curves.empty()) {
        context.error = QuotedPath(input) + ": there are no curves, nothing to export";
        return false;
    }
    // Sampled as it is written: a drawing of many long curves is never held sampled.
    DisplayList list;
    AddDrawing(list, curves, CurveSamples::Streamed);
    if (comb) {
        for (const Curve& curve : curves) AddComb(list, curve);
    }

    WriteResult result;
    if (ext == ".eps") {
        EpsWriter writer;
        result = writer.WriteDisplayList(list, output);
    } else if (ext == ".svg") {
        result = WriteSvg(list, output);
    } else {
        // Pages need fonts and paint devices, but never a display.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QuietQtMessages);
        std::unique_ptr<QGuiApplication> app;
        if (!QGuiApplication::instance())
            app = std::make_unique<QGuiApplication>(context.argc, context.argv);
        result = ext == ".pdf" ? ExportPdf(list, output) : ExportPng(list, output, dpi);
    }
    if (!result.ok) {
        context.error = WithQuotedPath(result.error, output);
        return false;
    }
    return true;
}

}  // namespace lom::cli
