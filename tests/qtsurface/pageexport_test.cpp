// PDF and PNG pages and the SVG picture, checked by what real readers make of them:
// Poppler for the PDF, Qt's image reader for the PNG, rsvg-convert and QSvgRenderer for
// the SVG.
#include "qtsurface/pageexport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "app/pdfstrokes.h"
#include "output/drawingpicture.h"
#include "output/svgwriter.h"
#include "qtsurface/pictureexport.h"
#include "support/tempdir.h"

namespace lom {
namespace {

using test::GreyImage;
using test::ReadAll;
using test::ShellQuote;
using test::TempDir;

// How far apart two renders of one page may be in a pixel, beyond the neighbours'' range.
constexpr int kPageTolerance = 24;

DisplayList TenCentimetreLine(double width) {
    PointList2 l(2, RgbColor(Black), width);
    l.At(0) = {-5, 0};
    l.At(1) = {5, 0};
    DisplayList list;
    list.AddPolyline(l);
    return list;
}

std::string RunTool(const std::string& cmd, const std::string& log) {
    const int rc = std::system((cmd + " >" + ShellQuote(log) + " 2>&1").c_str());
    EXPECT_EQ(rc, 0) << cmd << "\n" << ReadAll(log);
    return ReadAll(log);
}

// Extent of the dark pixels in one row, or {-1, -1}.
std::pair<int, int> DarkSpan(const GreyImage& img, int row) {
    int first = -1, last = -1;
    for (int x = 0; x < img.width; ++x) {
        if (img.At(x, row) < 128) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return {first, last};
}

TEST(PdfExport, TenCentimetresMeasure283Point5PointsOnA4) {
    TempDir dir;
    const std::string pdf = dir.File("line.pdf");
    // The thinnest pen, so that its caps add nothing worth measuring.
    const WriteResult r = ExportPdf(TenCentimetreLine(0.0), pdf);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string info = RunTool("pdfinfo " + ShellQuote(pdf), dir.File("info.log"));
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
    // Landscape A4 (Qt rounds the page to whole points).
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +842 x 595 pts \\(A4\\)"))) << info;

    // At 720 dpi one pixel is a tenth of a point. World y = 0 lies 99 mm below the top.
    const double pxPerPt = 10.0;
    const int row = static_cast<int>(99.0 / 25.4 * 720.0);
    const int top = row - 10;
    RunTool("pdftoppm -r 720 -gray -y " + std::to_string(top) + " -H 21 -x 0 -W 8420 " +
                ShellQuote(pdf) + " " + ShellQuote(dir.File("band")),
            dir.File("ppm.log"));
    GreyImage band;
    ASSERT_TRUE(test::ReadPgm(dir.File("band-1.pgm"), band));
    int bestRow = -1;
    std::pair<int, int> span{-1, -1};
    for (int y = 0; y < band.height; ++y) {
        const auto s = DarkSpan(band, y);
        if (s.first >= 0 && s.second - s.first > span.second - span.first) {
            span = s;
            bestRow = y;
        }
    }
    ASSERT_GE(bestRow, 0) << "no line on the page";
    EXPECT_NEAR(top + bestRow, row, 2);
    const double lengthPt = (span.second - span.first + 1) / pxPerPt;
    EXPECT_NEAR(lengthPt, 283.46, 0.5);
    // It starts 95 mm from the left edge: 269.29 points.
    EXPECT_NEAR(span.first / pxPerPt, 95.0 / 25.4 * 72.0, 0.5);
}

TEST(PdfExport, EmptyDrawingIsABlankPageWithoutGrid) {
    TempDir dir;
    const std::string pdf = dir.File("blank.pdf");
    ASSERT_TRUE(ExportPdf(DisplayList(), pdf).ok);
    RunTool("pdftoppm -r 50 -gray " + ShellQuote(pdf) + " " + ShellQuote(dir.File("page")),
            dir.File("ppm.log"));
    GreyImage page;
    ASSERT_TRUE(test::ReadPgm(dir.File("page-1.pgm"), page));
    int dark = 0;
    for (unsigned char v : page.pixels) dark += v < 250 ? 1 : 0;
    EXPECT_EQ(dark, 0);
}

TEST(PdfExport, UnwritablePlaceIsReported) {
    TempDir dir;
    const std::string pdf = dir.File("no/folder/x.pdf");
    const WriteResult r = ExportPdf(TenCentimetreLine(0.05), pdf);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(pdf), std::string::npos) << r.error;
    EXPECT_TRUE(dir.Entries().empty());
}

// A weight near zero sends a control point a kilometre away: the painter is handed only the
// part of the polyline near the page, and the page shows it where it belongs.
TEST(PdfExport, FarAwayPointsAreCutToThePage) {
    TempDir dir;
    PointList2 l(3, RgbColor(Black), 0.0);
    l.At(0) = {0, 0};
    l.At(1) = {-100000, -50000};
    l.At(2) = {2, 1};  // back along the same line through the origin
    DisplayList list;
    list.AddPolyline(l);
    const std::string pdf = dir.File("far.pdf");
    ASSERT_TRUE(ExportPdf(list, pdf).ok);
    const auto strokes = test::PdfStrokes(QString::fromStdString(pdf));
    ASSERT_FALSE(strokes.empty());
    double length = 0;
    for (const auto& s : strokes) {
        for (const QPointF& p : s.points) {
            EXPECT_GT(p.x(), -2.0);
            EXPECT_LT(p.x(), 844.0);
            EXPECT_GT(p.y(), -2.0);
            EXPECT_LT(p.y(), 597.0);
        }
        length += test::PolylineLength(s.points);
    }
    // From the origin to the left edge (14.5 cm away) and back from there to (2, 1), each
    // along y = x / 2, plus the little beyond the edge that the cut keeps.
    const double expected = (14.5 + 16.5) * std::sqrt(1.25) / 2.54 * 72;
    EXPECT_NEAR(length, expected, 4.0);
}

// Curves of several widths with their control polygons (the thinnest line) and filled
// markers, and a label.
DisplayList CurvesWithMarkers() {
    std::vector<Curve> curves;
    for (int i = 0; i < 6; ++i) {
        PointList3 pts(4, RgbColor(Black), 0.0);
        for (int j = 0; j < 4; ++j)
            pts.At(j) = {1.0, -12.0 + 4.0 * i + 1.3 * j, (j % 2 ? 6.0 : -5.0) + 0.7 * i};
        curves.emplace_back(pts, CurveSettings{CurveKind::Bezier, 200, Parametrization::Uniform, 4,
                                               CurveShape::BeginToEnd, true,
                                               RgbColor(40 * i, 0, 255 - 40 * i), 0.02 + 0.03 * i});
    }
    DisplayList list;
    AddDrawing(list, curves);
    list.AddLabel({{0, -8}, "G2", RgbColor(Black), 0.4});
    return list;
}

// Poppler's render of the PDF page against the PNG page at the same resolution: the same
// picture up to how each smooths its edges. At 300 dpi, where the markers' outlines are
// wider than a pixel (thinner pens are the hairline on the PNG page, not in the PDF).
TEST(PdfExport, PopplerDrawsWhatThePngPageShows) {
    TempDir dir;
    const DisplayList list = CurvesWithMarkers();
    const std::string pdf = dir.File("page.pdf");
    ASSERT_TRUE(ExportPdf(list, pdf).ok);
    RunTool("pdftoppm -r 300 " + ShellQuote(pdf) + " " + ShellQuote(dir.File("page")),
            dir.File("ppm.log"));
    const QImage poppler = QImage(QString::fromStdString(dir.File("page-1.ppm")))
                               .convertToFormat(QImage::Format_RGB32);
    const QImage png = RenderPage(list, 300);
    ASSERT_FALSE(poppler.isNull());
    // 842 x 595 points against 297 x 210 mm: the same pixels but for a last column or row.
    ASSERT_NEAR(poppler.width(), png.width(), 1);
    ASSERT_NEAR(poppler.height(), png.height(), 1);
    const int width = std::min(poppler.width(), png.width());
    const int height = std::min(poppler.height(), png.height());
    const auto at = [&](const QImage& image, int x, int y) {
        return image.pixel(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1));
    };
    const int channels[3] = {16, 8, 0};
    long inked = 0, apart = 0;
    double inkOurs = 0, inkTheirs = 0;
    // The label, at world (0, -8): 145 mm and 179 mm from the top-left corner. The fonts
    // differ in their outlines; where the text lies and how much of it there is must not.
    const QRect label(1640, 2060, 160, 100);
    QPointF labelOurs, labelTheirs;
    double labelInkOurs = 0, labelInkTheirs = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb a = png.pixel(x, y), b = poppler.pixel(x, y);
            const int inkA = 3 * 255 - qRed(a) - qGreen(a) - qBlue(a);
            const int inkB = 3 * 255 - qRed(b) - qGreen(b) - qBlue(b);
            inkOurs += inkA;
            inkTheirs += inkB;
            if (label.contains(x, y)) {
                labelOurs += inkA * QPointF(x, y);
                labelTheirs += inkB * QPointF(x, y);
                labelInkOurs += inkA;
                labelInkTheirs += inkB;
                continue;
            }
            if (a == 0xffffffffu && b == 0xffffffffu) continue;
            ++inked;
            // Each channel within the range of Poppler's pixels around it, give or take the
            // tolerance: an edge that one smooths a little further out stays within that.
            bool near = true;
            for (const int shift : channels) {
                int lo = 255, hi = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int v =
                            static_cast<int>((at(poppler, x + dx, y + dy) >> shift) & 0xff);
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                    }
                const int v = static_cast<int>((a >> shift) & 0xff);
                near = near && v >= lo - kPageTolerance && v <= hi + kPageTolerance;
            }
            if (!near) ++apart;
        }
    ASSERT_GT(inked, 20000);
    // Apart: where the thinnest line (a pixel wide and sharp in Poppler, a smoothed hairline
    // here) runs along another line's edge.
    EXPECT_LE(apart, inked / 200) << apart << " of " << inked << " pixels apart";
    // As much ink on both pages, within a few percent.
    EXPECT_NEAR(inkTheirs, inkOurs, 0.05 * inkOurs);
    ASSERT_GT(labelInkOurs, 0);
    EXPECT_NEAR(labelInkTheirs, labelInkOurs, 0.15 * labelInkOurs);
    const QPointF centreOurs = labelOurs / labelInkOurs,
                  centreTheirs = labelTheirs / labelInkTheirs;
    // Within a quarter of a millimetre (3 pixels): the fonts are not the same.
    EXPECT_NEAR(centreTheirs.x(), centreOurs.x(), 3.0);
    EXPECT_NEAR(centreTheirs.y(), centreOurs.y(), 3.0);
    EXPECT_NEAR(centreOurs.x(), 145.0 / 25.4 * 300, 2.0) << "centred on its point";
}

TEST(PngExport, PageAtTheChosenResolution) {
    TempDir dir;
    const std::string png = dir.File("line.png");
    ASSERT_TRUE(ExportPng(TenCentimetreLine(0.05), png, 100).ok);
    QImage img(QString::fromStdString(png));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 1169);  // 297 mm at 100 dpi
    EXPECT_EQ(img.height(), 827);  // 210 mm
    EXPECT_EQ(img.dotsPerMeterX(), 3937);
    const int row = static_cast<int>(99.0 / 25.4 * 100.0);
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x) {
        if (qGray(img.pixel(x, row)) < 128) {
            if (first < 0) first = x;
            last = x;
        }
    }
    // 95 mm to 195 mm from the left, with round caps of 0.25 mm.
    EXPECT_NEAR(first, 95.0 / 25.4 * 100.0, 2.0);
    EXPECT_NEAR(last, 195.0 / 25.4 * 100.0, 2.0);
    EXPECT_EQ(img.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(600, 200), qRgb(255, 255, 255));
}

TEST(PngExport, ResolutionOutOfRangeWritesNothing) {
    TempDir dir;
    for (int dpi : {0, -72, 9, 1201, 100000}) {
        const WriteResult r = ExportPng(TenCentimetreLine(0.05), dir.File("x.png"), dpi);
        EXPECT_FALSE(r.ok) << dpi;
        EXPECT_NE(r.error.find(std::to_string(dpi)), std::string::npos) << r.error;
    }
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(PageLabels, PngAndPdfShowTheTextAroundItsPoint) {
    DisplayList list = TenCentimetreLine(0.0);
    list.AddLabel({{0, 3}, "G2", RgbColor(0, 160, 0), 1.0});
    list.AddLabel({{60, 0}, "far", RgbColor(0, 160, 0), 1.0});
    const QImage page = RenderPage(list, 100);
    ASSERT_FALSE(page.isNull());
    // World (0, 3) lies 145 mm from the left, 69 mm from the top.
    const double dots = 100 / 25.4;
    int green = 0, greenFar = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            if (!(qGreen(c) > qRed(c) + 60 && qGreen(c) > qBlue(c) + 60)) continue;
            const double mx = x / dots - 145.0, my = y / dots - 69.0;
            if (std::abs(mx) < 12 && std::abs(my) < 7)
                ++green;
            else
                ++greenFar;
        }
    }
    EXPECT_GT(green, 100);
    EXPECT_EQ(greenFar, 0);

    TempDir dir;
    const std::string pdf = dir.File("labels.pdf");
    ASSERT_TRUE(ExportPdf(list, pdf).ok);
    const std::string text = RunTool("pdftotext " + ShellQuote(pdf) + " -", dir.File("text.log"));
    EXPECT_NE(text.find("G2"), std::string::npos) << text;
    EXPECT_EQ(text.find("far"), std::string::npos) << text;
}

TEST(PictureExport, TheFormatComesFromTheExtension) {
    const struct {
        const char* path;
        std::optional<PictureFormat> format;
    } cases[] = {
        {"a.eps", PictureFormat::Eps}, {"dir.x/a.SVG", PictureFormat::Svg},
        {"a.Pdf", PictureFormat::Pdf}, {"a.png", PictureFormat::Png},
        {"a.png.txt", std::nullopt},   {"png", std::nullopt},
        {"a.", std::nullopt},          {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PictureFormatOf(c.path), c.format) << c.path;
}

TEST(PictureExport, AStoppedDrawingLeavesTheOldFileInEveryFormat) {
    TempDir dir;
    const DisplayList list = TenCentimetreLine(0.05);
    for (const PictureFormat format :
         {PictureFormat::Eps, PictureFormat::Svg, PictureFormat::Pdf, PictureFormat::Png}) {
        const std::string path = dir.File("old." + std::to_string(static_cast<int>(format)));
        SCOPED_TRACE(path);
        for (const bool atTheEnd : {false, true}) {
            std::ofstream(path, std::ios::binary) << "old";
            std::vector<double> told;
            PictureOptions options;
            options.progress = [&](double f) {
                told.push_back(f);
                return atTheEnd ? f < 1.0 : false;
            };
            const WriteResult r = WritePicture(list, path, format, std::move(options));
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, "The export was cancelled");
            EXPECT_EQ(told.back(), atTheEnd ? 1.0 : 0.0);
            EXPECT_EQ(ReadAll(path), "old");
        }
        std::vector<double> told;
        PictureOptions options;
        options.progress = [&](double f) {
            told.push_back(f);
            return true;
        };
        const WriteResult r = WritePicture(list, path, format, std::move(options));
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(told.front(), 0.0);
        EXPECT_EQ(told.back(), 1.0);
        EXPECT_NE(ReadAll(path), "old");
    }
    EXPECT_EQ(dir.Entries().size(), 4u) << "nothing left beside the files";
}

TEST(SvgPicture, RsvgAndQtDrawWhereTheCoordinatesSay) {
    TempDir dir;
    DisplayList list = TenCentimetreLine(0.1);
    PointList2 up(2, RgbColor(Blue), 0.1);
    up.At(0) = {-3, 2};
    up.At(1) = {-3, 8};
    list.AddPolyline(up);
    // Beyond the sheet's right border at x = 15: must not show.
    PointList2 outside(2, RgbColor(Black), 0.1);
    outside.At(0) = {15.2, -9};
    outside.At(1) = {15.2, 9};
    list.AddPolyline(outside);
    list.AddShape(Marker({8, -4}, Square, 1, RgbColor(Red), RgbColor(Green)));
    const std::string svg = dir.File("picture.svg");
    ASSERT_TRUE(WriteSvg(list, svg).ok);

    // 254 dpi: 100 pixels per centimetre, the sheet's top-left corner at world (-15, 10.5).
    RunTool("rsvg-convert -d 254 -p 254 -f png -o " + ShellQuote(dir.File("rsvg.png")) + " " +
                ShellQuote(svg),
            dir.File("rsvg.log"));
    QImage rsvg(QString::fromStdString(dir.File("rsvg.png")));
    ASSERT_EQ(rsvg.size(), QSize(3000, 2100));

    QSvgRenderer renderer(QString::fromStdString(svg));
    ASSERT_TRUE(renderer.isValid());
    QImage qt(3000, 2100, QImage::Format_RGB32);
    qt.fill(Qt::black);  // the picture brings its own white sheet
    {
        QPainter painter(&qt);
        renderer.render(&painter);
    }

    const struct {
        double x, y;
        QRgb colour;
    } cases[] = {
        {0, 0, qRgb(0, 0, 0)},
        {4.9, 0, qRgb(0, 0, 0)},
        {5.2, 0, qRgb(255, 255, 255)},
        {0, 0.2, qRgb(255, 255, 255)},
        {-3, 5, qRgb(0, 0, 255)},
        {-3, -5, qRgb(255, 255, 255)},
        {8, -4, qRgb(0, 190, 0)},
        {14.9, 0, qRgb(255, 255, 255)},
        {-14.99, 10.49, qRgb(255, 255, 255)},
    };
    for (const QImage* img : {&rsvg, &qt}) {
        for (const auto& c : cases) {
            const int px = static_cast<int>((c.x + 15) * 100),
                      py = static_cast<int>((10.5 - c.y) * 100);
            EXPECT_EQ(img->pixel(px, py) | 0xff000000u, c.colour)
                << (img == &rsvg ? "rsvg" : "Qt") << " at (" << c.x << ", " << c.y << ")";
        }
    }
}

}  // namespace
}  // namespace lom
