#include "view/fileactions.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <future>

#include "interchange/dxfexport.h"
#include "interchange/import.h"
#include "io/drawingfile.h"
#include "output/epswriter.h"
#include "output/svgwriter.h"

namespace lom {

namespace {

// Made fresh for every open and export; options 6: hide read-only, prompt before overwrite.
const FileDialogSpec kOpenDialog{"lom", "drawing", "Lom Files (*.lom)|*.lom||", "File open", 6};
const FileDialogSpec kImportDialog{
    "dxf", "",
    "Drawings of other programs (*.dxf *.svg)|*.dxf;*.svg|DXF Files (*.dxf)|*.dxf|"
    "SVG Files (*.svg)|*.svg||",
    "Import", 6};

FileDialogSpec ExportDialog(ExportFormat format) {
    switch (format) {
        case ExportFormat::Eps:
            return {"eps", "drawing", "Eps Files (*.eps)|*.eps||", "Export as EPS", 6};
        case ExportFormat::Svg:
            return {"svg", "drawing", "Svg Files (*.svg)|*.svg||", "Export as SVG", 6};
        case ExportFormat::Pdf:
            return {"pdf", "drawing", "Pdf Files (*.pdf)|*.pdf||", "Export as PDF", 6};
        case ExportFormat::Png:
            return {"png", "drawing", "Png Files (*.png)|*.png||", "Export as PNG", 6};
        case ExportFormat::Dxf:
            break;
    }
    return {"dxf", "drawing", "DXF Files (*.dxf)|*.dxf||", "Export as DXF", 6};
}

const char* const kExportCancelled = "Export cancelled.";
const char* const kImportCancelled = "Import cancelled.";
// The host hears of long work's progress at most this often (and always of 0 and 1).
constexpr std::int64_t kProgressIntervalMs = 10;
// How often a running import is looked at.
constexpr std::chrono::milliseconds kImportPoll{5};
// The importer tells nothing of how far it got: the bar moves towards its end at this pace
// (half way after this long) to show that the work goes on.
constexpr double kImportHalfMs = 2000.0;

std::string Sentence(std::string text) {
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// The end of long work: the cancel in the status bar (a later success clears it).
void ReportCancel(ViewCore& core, const char* cancelText, bool cancelled) {
    if (cancelled) {
        core.statusMessage = cancelText;
        core.StateChanged();
    } else if (core.statusMessage == cancelText) {
        core.statusMessage.clear();
        core.StateChanged();
    }
}

}  // namespace

ReplayProgress LongWorkProgress(Host& host, bool& cancelled) {
    return [&host, &cancelled, lastReport = host.Milliseconds()](double fraction) mutable {
        if (fraction > 0.0 && fraction < 1.0) {
            const std::int64_t now = host.Milliseconds();
            if (now - lastReport < kProgressIntervalMs) return true;
            lastReport = now;
        }
        if (!host.ReportProgress(fraction)) cancelled = true;
        return !cancelled;
    };
}

// ---- New, Save, Open ----------------------------------------------------------------------

void NewDrawing(ViewCore& core, DrawingFile& file) {
    // Unsaved work gets the question Open and Exit ask; otherwise New asks to be sure.
    if (core.drawing.IsModified() && !core.Curves().empty()) {
        if (!ConfirmDiscard(core, file)) return;
    } else if (!core.host.AskYesNo("Start a new drawing?")) {
        return;
    }
    DrawingEdit edit("New drawing");
    for (std::size_t i = core.Curves().size(); i-- > 0;) edit.Remove(static_cast<int>(i));
    if (Result<> done = core.Apply(std::move(edit)); !done) core.host.ShowMessage(done.error);
    // The new drawing is untitled and has nothing unsaved; Undo brings the old one back.
    core.drawing.MarkSaved();
    file.askName = true;
    file.name.clear();
}

void SaveCommand(ViewCore& core, DrawingFile& file, bool askForName) {
    if (core.Curves().empty()) {
        core.host.ShowMessage("There are no curves! - Saving does not make sense!");
        return;
    }
    if (askForName) file.askName = true;
    SaveDrawing(core, file);
}

bool SaveDrawing(ViewCore& core, DrawingFile& file) {
    std::string path = file.name;
    if (file.askName || path.empty()) {
        const std::optional<std::string> chosen = core.host.RunSaveFileDialog(file.saveDialog);
        if (!chosen) return false;
        path = *chosen;
        file.saveDialog.fileName = path;
    }
    const WriteResult written = WriteDrawingFile(path, core.Curves());
    if (!written.ok) {
        core.host.ShowExclamation("Cannot save file");
        return false;
    }
    file.name = path;
    file.askName = false;
    core.drawing.MarkSaved();
    core.StateChanged();
    return true;
}

bool ConfirmDiscard(ViewCore& core, DrawingFile& file) {
    // An empty drawing cannot be saved, so there is nothing to ask about.
    if (!core.drawing.IsModified() || core.Curves().empty()) return true;
    switch (core.host.AskSaveChanges("The drawing has been changed. Save the changes?")) {
        case SaveChoice::Save:
            return SaveDrawing(core, file);
        case SaveChoice::Discard:
            return true;
        case SaveChoice::Cancel:
            break;
    }
    return false;
}

bool OpenDrawing(ViewCore& core, DrawingFile& file) {
    if (!ConfirmDiscard(core, file)) return false;
    const std::optional<std::string> chosen = core.host.RunOpenFileDialog(kOpenDialog);
    if (!chosen) return false;
    return LoadDrawing(core, file, *chosen);
}

bool LoadDrawing(ViewCore& core, DrawingFile& file, const std::string& path) {
    DrawingReadResult read = ReadDrawingFile(path);
    if (!read.ok) {
        if (read.cannotOpen) {
            core.host.ShowExclamation("File cannot be opened");
            // Why, in the status bar: a missing file, a folder, one beyond the size limit.
            core.statusMessage = read.error;
            core.StateChanged();
        } else {
            core.host.ShowExclamation("The file " + path +
                                      " is damaged and was not opened: " + read.error);
        }
        return false;
    }
    file.name = path;
    file.askName = false;
    // Nothing of the old drawing survives, not even a drag or pick into it, nor its history.
    core.ResetDrawing(std::move(read.curves));
    core.StateChanged();
    return true;
}

// ---- Import ------------------------------------------------------------------------------

bool ImportDrawing(ViewCore& core) {
    const std::optional<std::string> chosen = core.host.RunOpenFileDialog(kImportDialog);
    if (!chosen) return false;
    std::future<ImportResult> reading = std::async(std::launch::async, ImportFile, *chosen);
    core.host.SetProgressLabel("Importing the drawing");
    bool cancelled = false;
    const ReplayProgress progress = LongWorkProgress(core.host, cancelled);
    const std::int64_t start = core.host.Milliseconds();
    progress(0.0);
    while (!cancelled && reading.wait_for(kImportPoll) != std::future_status::ready) {
        const double ms = static_cast<double>(core.host.Milliseconds() - start);
        progress(ms > 0.0 ? ms / (ms + kImportHalfMs) : 0.0);
    }
    // Once the reading is done, a cancel comes too late to stop anything.
    const bool stopped = cancelled;
    if (!stopped) progress(1.0);
    ReportCancel(core, kImportCancelled, stopped);
    if (stopped) {
        core.cancelledImports.push_back(std::move(reading));
        return false;
    }
    ImportResult imported = reading.get();
    if (!imported.ok) {
        core.host.ShowExclamation(Sentence(imported.error));
        return false;
    }
    const std::size_t count = imported.curves.size();
    DrawingEdit edit("Import");
    edit.RefusedAs("Nothing was imported");
    int at = static_cast<int>(core.Curves().size());
    for (Curve& c : imported.curves) edit.Insert(at++, std::move(c));
    if (Result<> done = core.Apply(std::move(edit)); !done) {
        core.host.ShowMessage(done.error);
        return false;
    }
    core.statusMessage = "Imported " + std::to_string(count) + (count == 1 ? " curve" : " curves") +
                         (imported.skipped.empty() ? "." : "; " + imported.skipped + ".");
    core.host.FitDrawing();
    return true;
}

// ---- Exports -----------------------------------------------------------------------------

bool ExportTo(ExportFormat format, ViewCore& core, const std::function<DisplayList()>& page,
              const FileCalls& calls) {
    if (core.Curves().empty()) {
        core.host.ShowMessage("There are no curves! - Export does not make sense!");
        return false;
    }
    const std::optional<std::string> chosen = core.host.RunSaveFileDialog(ExportDialog(format));
    if (!chosen) return false;
    core.host.SetProgressLabel("Exporting the drawing");
    bool cancelled = false;
    const ReplayProgress progress = LongWorkProgress(core.host, cancelled);
    WriteResult result;
    switch (format) {
        case ExportFormat::Eps: {
            EpsWriter writer;
            writer.SetProgress(progress);
            result = writer.WriteDisplayList(page(), *chosen);
            cancelled = cancelled || writer.Cancelled();
            break;
        }
        case ExportFormat::Svg:
            // The curves too: those with exact pieces go out as path segments, as lomtool's.
            result = WriteSvg(page(), *chosen, SvgWindow(), calls, progress, core.Curves());
            break;
        case ExportFormat::Pdf:
        case ExportFormat::Png:
            result = core.host.WritePage(
                page(), *chosen, format == ExportFormat::Pdf ? PageFormat::Pdf : PageFormat::Png,
                progress, calls);
            break;
        case ExportFormat::Dxf:
            // The DXF writer tells nothing between its start and its end.
            if (progress(0.0)) {
                result = WriteDxf(core.Curves(), *chosen, calls);
                if (!cancelled) progress(1.0);
            }
            break;
    }
    ReportCancel(core, kExportCancelled, cancelled);
    if (cancelled) return false;
    if (!result.ok) {
        core.host.ShowExclamation("Cannot export file: " + result.error);
        return false;
    }
    return true;
}

}  // namespace lom
