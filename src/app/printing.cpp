#include "app/printing.h"

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "qtsurface/qtsurface.h"
#include "view/lomview.h"

namespace lom {

namespace {
constexpr double kMmPerInch = 25.4;

// Ends the view's printing state however the job ends.
class PrintingScope {
  public:
    explicit PrintingScope(CLomView& view) : view_(view) { view_.OnBeginPrinting(); }
    ~PrintingScope() { view_.OnEndPrinting(); }
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;

  private:
    CLomView& view_;
};
}  // namespace

void RenderPage(QPainter& painter, CLomView& view) {
    // Painter units on a printer page are its dots, counted from the printable area.
    const QPaintDevice* device = painter.device();
    const double dotsPerMmX = device->logicalDpiX() / kMmPerInch;
    const double dotsPerMmY = device->logicalDpiY() / kMmPerInch;
    QtSurface surface(painter, dotsPerMmX, dotsPerMmY, /*antialias=*/true);
    // A page is true size whatever the window's zoom.
    view.OnBeginPage();
    view.OnPrepareDC(surface);
    view.OnDraw(surface);
    view.OnEndPage();
}

bool PrintDrawing(QPrinter& printer, CLomView& view) {
    printer.setFromTo(1, 1);
    PrintingScope printing(view);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    RenderPage(painter, view);
    return painter.end();
}

bool RunPrintDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, 1);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

void ReportPrinterFailure(QWidget* parent) {
    QMessageBox::warning(parent, QStringLiteral("lom"),
                         QStringLiteral("The printer could not be started; nothing was printed."));
}

bool RunPrintPreview(QPrinter& printer, CLomView& view, QWidget* parent) {
    QPrintPreviewDialog preview(&printer, parent);
    // The preview is no paper: the view draws it as the screen, grid included.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&view](QPrinter* target) {
                         QPainter painter(target);
                         RenderPage(painter, view);
                     });
    // The preview's own Print button would paint the page through the handler above, grid
    // and all. It closes the preview and asks for the Print command instead.
    bool printAsked = false;
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : preview.findChildren<QAction*>()) {
        if (action->text() != printText) continue;
        QObject::disconnect(action, SIGNAL(triggered(bool)), &preview, nullptr);
        QObject::connect(action, &QAction::triggered, &preview, [&preview, &printAsked] {
            printAsked = true;
            preview.accept();
        });
    }
    preview.exec();
    return printAsked;
}

void RunPageSetup(QPrinter& printer, QWidget* parent) {
    QPageSetupDialog dialog(&printer, parent);
    dialog.exec();
}

}  // namespace lom
