// The comb and the continuity marks on paper and in the editor's PDF and PNG exports:
// there exactly while they are shown, as the screen shows them.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include "app/lomapp.h"
#include "app/lommainfrm.h"
#include "drawingfixture.h"
#include "modaldriver.h"
#include "output/analysispicture.h"
#include "pdfstrokes.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom {
namespace {

using test::ModalDriver;
using test::PdfStroke;

// Builds a black Bezier curve through homogeneous points. The control polygon is hidden so that
// each curve adds just one black stroke to a PDF, which the export test counts on.
Curve Bent(std::initializer_list<Vector2> pts) {
    PointList3 points(static_cast<int>(pts.size()), RgbColor(), 0.025);
    int i = 0;
    for (Vector2 p : pts) points.At(i++) = p.ToHomogeneous();
    return Curve(points, CurveSettings{.kind = CurveKind::Bezier, .showPolygon = false});
}

// The comb's teeth of a black curve.
const QColor kTeeth(153, 153, 153);

// Opens a drawing of two curves from a file and sends the printer's output to a PDF in a temporary
// directory, so that a test can print and then look into the page.
struct AnalysisPagesFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Two arcs meeting at a corner at (0, 0).
        const QString drawing = test::WriteDrawing(
            dir, "arcs.lom", {Bent({{-4, 0}, {-2, 3}, {0, 0}}), Bent({{0, 0}, {1, 3}, {4, 2}})});
        ASSERT_FALSE(drawing.isEmpty());
        CommandLine commandLine;
        commandLine.file = drawing;
        ASSERT_TRUE(app.InitInstance(commandLine));
        frame = app.MainFrame();
        ASSERT_EQ(frame->View().Curves().size(), 2u);
        // Both are switched off whatever the settings remembered, because the tests use toggling
        // commands and rely on the first one switching on.
        frame->View().SetShowComb(false);
        frame->View().SetShowContinuity(false);
        QPrinter& printer = app.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("page.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Landscape);
    }

    // The toggles are remembered in the settings, so they are removed here to keep them out of
    // other tests.
    void TearDown() override {
        QSettings settings;
        settings.remove(QStringLiteral("Settings/CurvatureComb"));
        settings.remove(QStringLiteral("Settings/ContinuityMarks"));
    }

    static std::size_t TeethIn(const QString& pdf) {
        std::size_t n = 0;
        // Counts strokes of exactly the tooth colour. Both sides are in RGB form, since QColor's
        // comparison also looks at the colour model.
        for (const PdfStroke& s : test::PdfStrokes(pdf)) n += s.color.toRgb() == kTeeth ? 1 : 0;
        return n;
    }
    static QString TextOf(const QString& pdf) {
        QProcess tool;
        // Needs the pdftotext tool on the path; the dash sends its text to standard output. If it
        // cannot start or takes over 20 seconds, the expectation fails.
        tool.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        EXPECT_TRUE(tool.waitForFinished(20000));
        return QString::fromUtf8(tool.readAllStandardOutput());
    }
    // Exports through the menu command, choosing `name` in the file dialog.
    QString Export(int command, const QString& name) {
        const QString path = dir.filePath(name);
        ModalDriver driver;
        driver.Expect<QFileDialog>([&](QFileDialog& d) {
            d.findChild<QLineEdit*>("fileNameEdit")->setText(path);
            // Queued, so the dialog closes from the event loop after this handler has returned.
            QMetaObject::invokeMethod(&d, &QDialog::accept, Qt::QueuedConnection);
        });
        frame->Action(command)->trigger();
        EXPECT_TRUE(driver.Done());
        return path;
    }

    // Declared before app, so it is destroyed after it: the files stay until the application is
    // gone.
    QTemporaryDir dir;
    CLomApp app;
    LOmCMainFrame* frame = nullptr;
};

TEST_F(AnalysisPagesFixture, PaperHoldsTheCombAndTheMarksWhileShown) {
    const QString page = dir.filePath("page.pdf");
    frame->OnCommand(cmd::kPrintDirect);
    // The baseline: nothing else on the page may have the tooth colour or the text, or the later
    // counts would mean nothing.
    EXPECT_EQ(TeethIn(page), 0u);
    EXPECT_FALSE(TextOf(page).contains("G0"));

    frame->OnCommand(cmd::kCurvatureComb);
    frame->OnCommand(cmd::kContinuityMarks);
    frame->OnCommand(cmd::kPrintDirect);
    // Both curves' combs while none is selected, a tooth line each.
    EXPECT_EQ(TeethIn(page), 2u * kDefaultCombTeeth);
    // The curves share the point (0, 0) but change direction there, so their joint is continuous
    // in position only.
    EXPECT_TRUE(TextOf(page).contains("G0"));

    frame->View().Select(1);
    frame->OnCommand(cmd::kPrintDirect);
    // With a selection only that curve carries a comb, which halves the count.
    EXPECT_EQ(TeethIn(page), static_cast<std::size_t>(kDefaultCombTeeth));

    frame->OnCommand(cmd::kCurvatureComb);
    frame->OnCommand(cmd::kContinuityMarks);
    frame->OnCommand(cmd::kPrintDirect);
    // Each print replaces page.pdf, so a count of 0 also shows that this is the new page.
    EXPECT_EQ(TeethIn(page), 0u);
    EXPECT_FALSE(TextOf(page).contains("G0"));
}

TEST_F(AnalysisPagesFixture, PdfAndPngExportsAreThePageAsShown) {
    // The plain exports come first, while both are still off.
    const QString plainPdf = Export(cmd::kExportPdf, "plain.pdf");
    const QString plainPng = Export(cmd::kExportPng, "plain.png");
    frame->OnCommand(cmd::kCurvatureComb);
    frame->OnCommand(cmd::kContinuityMarks);
    const QString shownPdf = Export(cmd::kExportPdf, "shown.pdf");
    const QString shownPng = Export(cmd::kExportPng, "shown.png");

    EXPECT_EQ(TeethIn(plainPdf), 0u);
    EXPECT_EQ(TeethIn(shownPdf), 2u * kDefaultCombTeeth);
    EXPECT_FALSE(TextOf(plainPdf).contains("G0"));
    EXPECT_TRUE(TextOf(shownPdf).contains("G0"));
    // The curves at true size, in the same place on the page as printed.
    const auto curves = [](const QString& pdf) {
        std::vector<PdfStroke> black;
        for (const PdfStroke& s : test::PdfStrokes(pdf))
            if (s.color.toRgb() == QColor(Qt::black).toRgb()) black.push_back(s);
        return black;
    };
    const std::vector<PdfStroke> black = curves(plainPdf);
    ASSERT_EQ(black.size(), 2u);
    // The leftmost point, world (-4, 0), lies 105 mm from the left of the page.
    double left = 1e9;
    for (const PdfStroke& s : black)
        for (const QPointF& p : s.points) left = std::min(left, p.x());
    constexpr double kPointsPerMm = 72.0 / 25.4;
    // 105 mm is 105 * 72 / 25.4, about 297.6 points; the tolerance of half a point is under 0.2
    // mm.
    EXPECT_NEAR(left, 105.0 * kPointsPerMm, 0.5);

    const QImage plain(plainPng), shown(shownPng);
    ASSERT_FALSE(plain.isNull());
    ASSERT_EQ(plain.width(), 1754);  // 297 mm at 150 dpi
    // The pixel by pixel comparison below needs equal sizes.
    ASSERT_EQ(shown.size(), plain.size());
    // Counts pixels that are white on the plain image and coloured on the other, so the curves
    // themselves do not count, only what was added.
    int grey = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (plain.pixel(x, y) == qRgb(255, 255, 255) && shown.pixel(x, y) != plain.pixel(x, y))
                ++grey;
    EXPECT_GT(grey, 1000) << "the combs are on the image";
}

}  // namespace
}  // namespace lom
