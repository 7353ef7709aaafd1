// CLomView: File > Export as SVG, PDF and PNG. Each file is the page as printed: the curves,
// and the comb, construction, readout and continuity marks while they are shown, at true
// size. SVG is written here, as EPS is; PDF and PNG need the platform's painting and go
// through the host. Like the EPS export, a long one shows its progress and can be cancelled,
// and a cancelled or failed one leaves no file and an existing one as it was.
#include <cstdint>

#include "output/svgwriter.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {

namespace {

const char* const kExportCancelled = "Export cancelled.";
// The host hears of an export's progress at most this often (and always of 0 and 1).
constexpr std::int64_t kProgressIntervalMs = 10;

FileDialogSpec ExportDialog(int command) {
    switch (command) {
        case cmd::kExportPdf:
            return {"pdf", "drawing", "Pdf Files (*.pdf)|*.pdf||", "Export as PDF", 6};
        case cmd::kExportPng:
            return {"png", "drawing", "Png Files (*.png)|*.png||", "Export as PNG", 6};
        default:
            return {"svg", "drawing", "Svg Files (*.svg)|*.svg||", "Export as SVG", 6};
    }
}

}  // namespace

ReplayProgress CLomView::ExportProgress(bool& cancelled) {
    return [this, &cancelled, lastReport = host_.Milliseconds()](double fraction) mutable {
        if (fraction > 0.0 && fraction < 1.0) {
            const std::int64_t now = host_.Milliseconds();
            if (now - lastReport < kProgressIntervalMs) return true;
            lastReport = now;
        }
        if (!host_.ReportProgress(fraction)) cancelled = true;
        return !cancelled;
    };
}

std::optional<std::string> CLomView::ChooseExportFile(const FileDialogSpec& dialog) {
    if (curves.empty()) {
        host_.ShowMessage("There are no curves! - Export does not make sense!");
        return std::nullopt;
    }
    return host_.RunSaveFileDialog(dialog);
}

bool CLomView::FinishExport(const WriteResult& result, bool cancelled) {
    if (cancelled) {
        statusMessage = kExportCancelled;
        StateChanged();
        return false;
    }
    if (statusMessage == kExportCancelled) {
        statusMessage.clear();
        StateChanged();
    }
    if (!result.ok) {
        host_.ShowExclamation("Cannot export file: " + result.error);
        return false;
    }
    return true;
}

bool CLomView::ExportPicture(int command) {
    const std::optional<std::string> chosen = ChooseExportFile(ExportDialog(command));
    if (!chosen) return false;
    DisplayList list;
    FillDisplayList(list);
    FillAnalysisList(list);

    bool cancelled = false;
    const ReplayProgress progress = ExportProgress(cancelled);
    WriteResult result;
    if (command == cmd::kExportSvg) {
        result = WriteSvg(list, *chosen, SvgWindow(), exportCalls, progress);
    } else {
        const PageFormat format = command == cmd::kExportPdf ? PageFormat::Pdf : PageFormat::Png;
        result = host_.WritePage(list, *chosen, format, progress, exportCalls);
    }
    return FinishExport(result, cancelled);
}

}  // namespace lom
