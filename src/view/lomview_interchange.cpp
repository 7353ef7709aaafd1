// CLomView: File > Import... adds the curves of an SVG or DXF file to the drawing as one step
// of the history and has the shell show the whole drawing; Export as DXF... writes the
// curves as exact splines. A file that cannot be read changes nothing.
#include <cctype>

#include "interchange/dxfexport.h"
#include "interchange/import.h"
#include "io/drawinglimits.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {

namespace {

// Options 6: hide read-only, prompt before overwrite.
const FileDialogSpec kImportDialog{
    "dxf", "",
    "Drawings of other programs (*.dxf *.svg)|*.dxf;*.svg|DXF Files (*.dxf)|*.dxf|"
    "SVG Files (*.svg)|*.svg||",
    "Import", 6};
const FileDialogSpec kExportDxfDialog{"dxf", "drawing", "DXF Files (*.dxf)|*.dxf||",
                                      "Export as DXF", 6};

std::string Sentence(std::string text) {
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

bool CLomView::IsInterchangeCommand(int command) {
    return command == cmd::kImport || command == cmd::kExportDxf;
}

void CLomView::OnInterchange(int command) {
    if (command == cmd::kImport) {
        ImportDrawing();
    } else {
        ExportDxf();
    }
}

bool CLomView::ImportDrawing() {
    const std::optional<std::string> chosen = host_.RunOpenFileDialog(kImportDialog);
    if (!chosen) return false;
    ImportResult imported = ImportFile(*chosen);
    if (!imported.ok) {
        host_.ShowExclamation(Sentence(imported.error));
        return false;
    }
    std::vector<Curve> after = curves;
    after.insert(after.end(), imported.curves.begin(), imported.curves.end());
    if (std::string limit = CheckDrawingLimits(after); !limit.empty()) {
        host_.ShowMessage("Nothing was imported: " + limit + ".");
        return false;
    }
    HistoryStep step;
    step.name = "Import";
    for (std::size_t i = curves.size(); i < after.size(); ++i)
        step.changes.push_back({static_cast<int>(i), std::nullopt, after[i]});
    curves = std::move(after);
    Record(std::move(step));
    const std::size_t count = imported.curves.size();
    statusMessage = "Imported " + std::to_string(count) + (count == 1 ? " curve" : " curves") +
                    (imported.skipped.empty() ? "." : "; " + imported.skipped + ".");
    host_.FitDrawing();
    return true;
}

bool CLomView::ExportDxf() {
    const std::optional<std::string> chosen = ChooseExportFile(kExportDxfDialog);
    if (!chosen) return false;
    const WriteResult result = WriteDxf(curves, *chosen);
    if (!result.ok) {
        host_.ShowExclamation("Cannot export file: " + result.error);
        return false;
    }
    return true;
}

}  // namespace lom
