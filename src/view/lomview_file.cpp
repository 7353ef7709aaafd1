// CLomView: Save, Save As, Open, the EPS export and the questions about unsaved work.
// A drawing is replaced only by a file read completely and without fault; a failed save
// leaves the old file, the name and the flags as they were.
#include <cstdint>

#include "io/drawingfile.h"
#include "output/epswriter.h"
#include "view/lomview.h"

namespace lom {

namespace {

// Made fresh for every open and export; options 6: hide read-only, prompt before overwrite.
const FileDialogSpec kOpenDialog{"lom", "drawing", "Lom Files (*.lom)|*.lom||", "File open", 6};
const FileDialogSpec kExportDialog{"eps", "drawing", "Eps Files (*.eps)|*.eps||", "Export as EPS",
                                   6};

}  // namespace

void CLomView::OnSave(bool askForName) {
    if (curves.empty()) {
        host_.ShowMessage("There are no curves! - Saving does not make sense!");
        return;
    }
    if (askForName) askFileName = true;
    SaveDrawing();
}

bool CLomView::SaveDrawing() {
    std::string path = fileName;
    if (askFileName || path.empty()) {
        const std::optional<std::string> chosen = host_.RunSaveFileDialog(saveDialog);
        if (!chosen) return false;
        path = *chosen;
        saveDialog.fileName = path;
    }
    const WriteResult written = WriteDrawingFile(path, curves);
    if (!written.ok) {
        host_.ShowExclamation("Cannot save file");
        return false;
    }
    fileName = path;
    askFileName = false;
    history.MarkSaved();
    StateChanged();
    return true;
}

bool CLomView::ConfirmDiscard() {
    // An empty drawing cannot be saved, so there is nothing to ask about.
    if (!IsModified() || curves.empty()) return true;
    switch (host_.AskSaveChanges("The drawing has been changed. Save the changes?")) {
        case SaveChoice::Save:
            return SaveDrawing();
        case SaveChoice::Discard:
            return true;
        case SaveChoice::Cancel:
            break;
    }
    return false;
}

bool CLomView::QueryClose() {
    EndRunningDrag();
    return ConfirmDiscard();
}

bool CLomView::OpenDrawing() {
    if (!ConfirmDiscard()) return false;
    const std::optional<std::string> chosen = host_.RunOpenFileDialog(kOpenDialog);
    if (!chosen) return false;
    return LoadDrawing(*chosen);
}

bool CLomView::OpenDrawingPath(const std::string& path) {
    EndRunningDrag();
    if (!ConfirmDiscard()) return false;
    return LoadDrawing(path);
}

bool CLomView::LoadDrawing(const std::string& path) {
    DrawingReadResult read = ReadDrawingFile(path);
    if (!read.ok) {
        if (read.cannotOpen) {
            host_.ShowExclamation("File cannot be opened");
            // Why, in the status bar: a missing file, a folder, one beyond the size limit.
            statusMessage = read.error;
            StateChanged();
        } else {
            host_.ShowExclamation("The file " + path +
                                  " is damaged and was not opened: " + read.error);
        }
        return false;
    }
    // Nothing of the old drawing survives, not even a drag or pick into it, nor its history.
    dragKind = NoDrag;
    dragLive.reset();
    dragOriginal.reset();
    ReplaceDrawing(std::move(read.curves));
    history.Clear();
    fileName = path;
    askFileName = false;
    Refresh();
    StateChanged();
    return true;
}

bool CLomView::ExportEps() {
    const std::optional<std::string> chosen = ChooseExportFile(kExportDialog);
    if (!chosen) return false;
    DisplayList list;
    FillDisplayList(list);
    FillAnalysisList(list);
    EpsWriter writer;
    bool cancelled = false;
    writer.SetProgress(ExportProgress(cancelled));
    const WriteResult result = writer.WriteDisplayList(list, *chosen);
    return FinishExport(result, cancelled || writer.Cancelled());
}

}  // namespace lom
