// Printing at true size: a 10 cm line on paper is 10 cm long, lies where the screen puts
// it, and the grid stays off the paper but shows in the preview.
#include <gtest/gtest.h>

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTest>

#include "app/canvas/lomviewwidget.h"
#include "app/lomapp.h"
#include "app/lommainfrm.h"
#include "drawingfixture.h"
#include "modaldriver.h"
#include "pdfstrokes.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {
namespace {

using test::ModalDriver;
using test::PdfStroke;

constexpr double kPointsPerMm = 72.0 / 25.4;

struct PrintFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A 10 cm line from world (-5, 0) to (5, 0), without its control polygon.
        const QString drawing =
            test::WriteDrawing(dir, "line.lom", {test::StraightBezier({-5, 0}, {5, 0}, false)});
        ASSERT_FALSE(drawing.isEmpty());
        CommandLine commandLine;
        commandLine.file = drawing;
        ASSERT_TRUE(app.InitInstance(commandLine));
        frame = app.MainFrame();
        ASSERT_EQ(frame->View().Curves().size(), 1u);
        frame->OnCommand(cmd::kGrid);
        ASSERT_TRUE(frame->View().IsCommandChecked(cmd::kGrid));
        PdfInto(app.Printer(), dir.filePath("page.pdf"));
    }

    static void PdfInto(QPrinter& printer, const QString& path) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Landscape);
    }

    static std::vector<PdfStroke> WithColor(const std::vector<PdfStroke>& strokes, QColor c) {
        std::vector<PdfStroke> result;
        for (const PdfStroke& s : strokes)
            if (s.color.toRgb() == c.toRgb()) result.push_back(s);
        return result;
    }

    QTemporaryDir dir;
    CLomApp app;
    LOmCMainFrame* frame = nullptr;
};

// The drawing's frame (290 mm by 198 mm) only fits a sheet on its side.
TEST(PrinterDefaults, SheetIsLandscapeUntilPrintSetupChangesIt) {
    CLomApp app;
    EXPECT_EQ(app.Printer().pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(PrintFixture, PaperShowsTheLineAtTrueSizeAndNoGrid) {
    frame->OnCommand(cmd::kPrintDirect);
    const std::vector<PdfStroke> strokes = test::PdfStrokes(dir.filePath("page.pdf"));
    ASSERT_FALSE(strokes.empty());

    const std::vector<PdfStroke> black = WithColor(strokes, Qt::black);
    ASSERT_EQ(black.size(), 1u);
    EXPECT_NEAR(test::PolylineLength(black[0].points), 100.0 * kPointsPerMm, 0.5);
    EXPECT_NEAR(black[0].width, 0.5 * kPointsPerMm, 0.05);  // 0.05 cm

    // World (0, 0) is 145 mm right of and 99 mm below the printable area's corner.
    const QPageLayout layout = app.Printer().pageLayout();
    const QRectF printable = layout.paintRect(QPageLayout::Point);
    const double pageHeight = layout.fullRect(QPageLayout::Point).height();
    const QPointF start = black[0].points.front();
    EXPECT_NEAR(start.x(), printable.left() + 95.0 * kPointsPerMm, 0.5);
    EXPECT_NEAR(start.y(), pageHeight - (printable.top() + 99.0 * kPointsPerMm), 0.5);

    EXPECT_EQ(strokes.size(), black.size()) << "something besides the curve is on the paper";
}

TEST_F(PrintFixture, PreviewShowsTheGridUnderTheCurve) {
    const QString previewPdf = dir.filePath("preview.pdf");
    QRectF printable;  // millimetres
    ModalDriver driver;
    driver.Expect<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
        // Let the preview paint a page of our own choosing, then read that page back.
        QPrinter page(QPrinter::HighResolution);
        PdfInto(page, previewPdf);
        printable = page.pageLayout().paintRect(QPageLayout::Millimeter);
        emit preview.paintRequested(&page);
        QMetaObject::invokeMethod(&preview, &QDialog::reject, Qt::QueuedConnection);
    });
    frame->OnCommand(cmd::kPrintPreview);
    ASSERT_TRUE(driver.Done());

    // Every grid line that crosses the printable area (world (0, 0) 145 mm right of and
    // 99 mm below its corner); the lines beyond it are not handed to the page at all.
    const double xMin = -14.5, xMax = (printable.width() - 145) / 10;
    const double yMin = -(printable.height() - 99) / 10, yMax = 9.9;
    const auto crossing = [](double offset, int first, int last, double lo, double hi) {
        std::size_t n = 0;
        for (int i = first; i <= last; ++i) {
            const double at = i + offset;
            n += lo - 0.02 <= at && at <= hi + 0.02 ? 1 : 0;
        }
        return n;
    };
    // The grid covers the paper, 29 cm x 19.8 cm about the origin.
    const std::size_t majorLines =
        crossing(0.0, -9, 9, yMin, yMax) + crossing(0.0, -14, 14, xMin, xMax);
    const std::size_t minorLines =
        crossing(0.5, -10, 9, yMin, yMax) + crossing(0.5, -15, 14, xMin, xMax);
    ASSERT_GT(majorLines, 40u);
    const std::vector<PdfStroke> strokes = test::PdfStrokes(previewPdf);
    const auto major = WithColor(strokes, QColor(120, 120, 120));
    const auto minor = WithColor(strokes, QColor(220, 220, 220));
    EXPECT_EQ(major.size(), majorLines);
    EXPECT_EQ(minor.size(), minorLines);
    ASSERT_EQ(WithColor(strokes, Qt::black).size(), 1u);
    // The curve is drawn last, above the grid.
    EXPECT_EQ(strokes.back().color.toRgb(), QColor(Qt::black).toRgb());
}

TEST_F(PrintFixture, PrintingFromThePreviewPutsNoGridOnPaper) {
    ModalDriver driver;
    driver
        .Expect<QPrintPreviewDialog>([](QPrintPreviewDialog& preview) {
            QAction* print = nullptr;
            for (QAction* a : preview.findChildren<QAction*>())
                if (a->text() == "Print") print = a;
            ASSERT_NE(print, nullptr);
            QMetaObject::invokeMethod(print, &QAction::trigger, Qt::QueuedConnection);
        })
        .Expect<QPrintDialog>([](QPrintDialog& dialog) {
            QMetaObject::invokeMethod(&dialog, &QDialog::accept, Qt::QueuedConnection);
        });
    frame->OnCommand(cmd::kPrintPreview);
    ASSERT_TRUE(driver.Done());

    const std::vector<PdfStroke> strokes = test::PdfStrokes(dir.filePath("page.pdf"));
    EXPECT_EQ(WithColor(strokes, Qt::black).size(), 1u);
    EXPECT_TRUE(WithColor(strokes, QColor(120, 120, 120)).empty());
    EXPECT_TRUE(WithColor(strokes, QColor(220, 220, 220)).empty());
}

TEST_F(PrintFixture, PrintingLeavesTheScreenAsItWas) {
    frame->OnCommand(cmd::kPrintDirect);
    // The grid is still on for the screen after the job.
    ASSERT_TRUE(frame->Canvas().WaitForPicture());
    const QImage picture = frame->Canvas().Snapshot();
    int grey = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            grey += (picture.pixel(x, y) & 0xffffff) == 0x787878;
    EXPECT_GT(grey, 0);
}

}  // namespace
}  // namespace lom
