// Printing, print preview and printer setup of the drawing: one page at true size, world
// (0, 0) 145 mm right of and 99 mm below the top-left corner of the printable area. On paper
// the view is told it is printing (no grid); the preview shows the screen's picture.
#pragma once

class QPainter;
class QPrinter;
class QWidget;

namespace lom {

class CLomView;

// Runs the view's prepare and draw hooks on a painter opened on a printer page.
void RenderPage(QPainter& painter, CLomView& view);

// Prints one page with the printer's current settings; false when the printer could not
// be started (nothing was printed).
bool PrintDrawing(QPrinter& printer, CLomView& view);

// The print dialog for one page; true when the user confirmed it.
bool RunPrintDialog(QPrinter& printer, QWidget* parent);
void ReportPrinterFailure(QWidget* parent);
// The print preview; true when the user asked to print from it (the caller then prints as
// the Print command does).
bool RunPrintPreview(QPrinter& printer, CLomView& view, QWidget* parent);
void RunPageSetup(QPrinter& printer, QWidget* parent);

}  // namespace lom
