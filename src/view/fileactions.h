// The File menu's actions on the view's parts: New, Open, Save, Save As, the questions
// about unsaved work, Import, and the exports. A drawing is replaced only by a file read
// completely and without fault; a failed save leaves the old file, the name and the flags
// as they were; every export goes through ExportTo with the same progress, Cancel and
// message, and a cancelled or failed one leaves no file and an existing one as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "output/displaylist.h"
#include "view/viewcore.h"

namespace lom {

// The drawing's file: its name, whether Save asks for one, and the save dialog, which
// proposes the name chosen last.
struct DrawingFile {
    std::string name;
    bool askName = true;
    FileDialogSpec saveDialog{"lom", "drawing", "Lom Files (*.lom)|*.lom||", "Save", 6};
};

void NewDrawing(ViewCore& core, DrawingFile& file);
void SaveCommand(ViewCore& core, DrawingFile& file, bool askForName);
bool SaveDrawing(ViewCore& core, DrawingFile& file);
// True when the drawing may be replaced: nothing unsaved, or the user saved it or chose to
// discard it.
bool ConfirmDiscard(ViewCore& core, DrawingFile& file);
bool OpenDrawing(ViewCore& core, DrawingFile& file);
bool LoadDrawing(ViewCore& core, DrawingFile& file, const std::string& path);

// Adds the curves of an SVG or DXF file as one step; the reading runs beside the window
// with the exports' progress and Cancel. False when nothing came in.
bool ImportDrawing(ViewCore& core);

enum class ExportFormat { Eps, Svg, Pdf, Png, Dxf };
// Writes the drawing as the page shows it (`page` makes that list; DXF writes the curves
// as exact splines) to a file the user chooses.
bool ExportTo(ExportFormat format, ViewCore& core, const std::function<DisplayList()>& page,
              const FileCalls& calls);

// What long work tells the host of its progress: at most every few milliseconds (and always
// 0 and 1); `cancelled` is set once the user cancels.
ReplayProgress LongWorkProgress(Host& host, bool& cancelled);

}  // namespace lom
