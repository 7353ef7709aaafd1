// The QPainter surface on an image: millimetre-true mapping, pens, fills, painting over.
#include "qtsurface/qtsurface.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <limits>
#include <random>

#include "geometry/linesegment.h"
#include "geometry/marker.h"
#include "output/displaylist.h"
#include "output/replay.h"
#include "output/viewport.h"

namespace lom {
namespace {

constexpr double kDotsPerMm = 4.0;  // world (0, 0) lands on pixel (580, 396)
// How far a marker's fill and outline from its sprite may be from the painter's own in a
// channel (see MarkersFromSpritesLookAsThePainterDrawsThem).
constexpr int kMarkerFillTolerance = 16;
constexpr int kMarkerOutlineTolerance = 64;

QImage WhiteImage(int w = 1200, int h = 800) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

bool Dark(const QImage& img, int x, int y) {
    return qGray(img.pixel(x, y)) < 128;
}

int DarkInRow(const QImage& img, int y) {
    int n = 0;
    for (int x = 0; x < img.width(); ++x) n += Dark(img, x, y) ? 1 : 0;
    return n;
}

int DarkInColumn(const QImage& img, int x) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y) n += Dark(img, x, y) ? 1 : 0;
    return n;
}

bool AllWhite(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

// Draws with a prepared surface over the image, as the screen does (no antialiasing).
template <typename Draw>
void Paint(QImage& img, Draw&& draw, bool antialias = false) {
    QPainter painter(&img);
    QtSurface surface(painter, kDotsPerMm, kDotsPerMm, antialias);
    PrepareSurface(surface);
    draw(surface);
}

void Line(Surface& s, Vector2 a, Vector2 b, double width, RgbColor c = RgbColor(Black)) {
    LineSegment seg;
    seg.Set(a, b, c, width);
    Viewport v;
    v.DrawCurve(s, seg);
}

TEST(QtSurface, MappingPutsWorldOriginAt145By99Millimetres) {
    QImage img = WhiteImage();
    QPainter painter(&img);
    QtSurface s(painter, kDotsPerMm, kDotsPerMm, false);
    EXPECT_EQ(s.LogicalToDeviceSize(14500, -9900).width, 580);
    EXPECT_EQ(s.LogicalToDeviceSize(14500, -9900).height, 396);
    PrepareSurface(s);
    EXPECT_EQ(s.DeviceToLogical(580, 396), (LogicalPoint{0, 0}));
    EXPECT_EQ(s.DeviceToLogical(620, 356), (LogicalPoint{1000, 1000}));
    EXPECT_EQ(s.DeviceToLogical(0, 0), (LogicalPoint{-14500, 9900}));
}

TEST(QtSurface, TenCentimetreLineSpansFourHundredDots) {
    QImage img = WhiteImage();
    // 0.5 mm wide: two dots, round caps add one dot at each end.
    Paint(img, [](Surface& s) { Line(s, {-5, 0}, {5, 0}, 0.05); });
    EXPECT_TRUE(Dark(img, 380, 396));
    EXPECT_TRUE(Dark(img, 779, 396));
    EXPECT_FALSE(Dark(img, 377, 396));
    EXPECT_FALSE(Dark(img, 783, 396));
    EXPECT_GE(DarkInRow(img, 396), 400);
    EXPECT_LE(DarkInRow(img, 396), 403);
    // y upward: a line at world y = 2 lies 80 dots above the origin.
    img = WhiteImage();
    Paint(img, [](Surface& s) { Line(s, {-1, 2}, {1, 2}, 0.0); });
    EXPECT_TRUE(Dark(img, 580, 316));
    EXPECT_EQ(DarkInColumn(img, 580), 1);  // width 0 is one device dot
}

TEST(QtSurface, PenWidthInDots) {
    const struct {
        double width;  // world units
        int dots;
    } cases[] = {{0.0, 1}, {0.0009, 1}, {0.05, 2}, {0.1, 4}, {0.25, 10}};
    for (const auto& c : cases) {
        QImage img = WhiteImage();
        Paint(img, [&](Surface& s) { Line(s, {-5, 0.3}, {5, 0.3}, c.width); });
        EXPECT_NEAR(DarkInColumn(img, 580), c.dots, c.dots > 2 ? 1 : 0) << c.width;
    }
}

TEST(QtSurface, PaintingOverInWhiteErasesExactly) {
    DisplayList black, white;
    for (DisplayList* list : {&black, &white}) {
        const RgbColor c = list == &black ? RgbColor(Black) : RgbColor(White);
        for (double w : {0.0, 0.013, 0.035, 0.05, 0.13}) {
            PointList2 l(4, c, w);
            l.At(0) = {-10 + 40 * w, -3};
            l.At(1) = {3, 7 * w - 1};
            l.At(2) = {-2.37, 4.11};
            l.At(3) = {8.9, -6.2};
            list->AddPolyline(l);
        }
        for (int i = 0; i < 12; ++i) {
            const Vector2 at{-6.0 + 1.03 * i, 0.37 * i - 2};
            list->AddShape(Marker(at, 1 + i % 3, 1, c, c));
        }
    }
    QImage img = WhiteImage();
    Viewport v;
    Paint(img, [&](Surface& s) { v.RenderDisplayList(s, black); });
    ASSERT_FALSE(AllWhite(img));
    Paint(img, [&](Surface& s) { v.RenderDisplayList(s, white); });
    EXPECT_TRUE(AllWhite(img));
}

// The editor highlights a curve in yellow over edges that point input drew in black with a
// slightly wider pen (0.035 against 0.025): on screen both are one dot and must coincide.
TEST(QtSurface, PensOfTheSameWholeDotsCoverTheSamePixels) {
    for (const double dotsPerMm : {3.78, 4.0}) {
        SCOPED_TRACE(dotsPerMm);
        QImage img = WhiteImage();
        const auto draw = [&](double width, RgbColor c) {
            QPainter painter(&img);
            QtSurface surface(painter, dotsPerMm, dotsPerMm, false);
            PrepareSurface(surface);
            Line(surface, {-7.3, -4.1}, {2.2, 3.9}, width, c);
            Line(surface, {2.2, 3.9}, {6.05, -2.7}, width, c);
        };
        draw(0.035, RgbColor(Black));
        ASSERT_FALSE(AllWhite(img));
        draw(0.025, RgbColor(Yellow));
        int black = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) black += img.pixel(x, y) == qRgb(0, 0, 0);
        EXPECT_EQ(black, 0);
    }
}

TEST(QtSurface, FillUsesTheAlternateRuleAndNoOutline) {
    // A five-pointed star: its middle is covered twice and stays empty.
    QImage img = WhiteImage();
    Paint(img, [](Surface& s) {
        std::vector<LogicalPoint> star;
        for (int i = 0; i < 5; ++i) {
            const double a = 1.5707963 + i * 2 * 2 * 3.14159265 / 5;
            star.push_back(
                {static_cast<int>(3000 * std::cos(a)), static_cast<int>(3000 * std::sin(a))});
        }
        s.FillPolygon(star, RgbColor(Black));
    });
    EXPECT_FALSE(Dark(img, 580, 396));        // centre
    EXPECT_TRUE(Dark(img, 580, 396 - 100));   // inside the upper point
    EXPECT_FALSE(Dark(img, 580, 396 - 125));  // beyond it
}

TEST(QtSurface, CurrentPositionSurvivesAPenChange) {
    QImage img = WhiteImage();
    Paint(img, [](Surface& s) {
        s.SelectPen(RgbColor(Black), 50);
        s.MoveTo({-2000, 1000});
        s.ReleasePen();
        s.SelectPen(RgbColor(Black), 50);
        s.LineTo({2000, 1000});
        s.ReleasePen();
    });
    EXPECT_TRUE(Dark(img, 580 - 70, 356));
    EXPECT_TRUE(Dark(img, 580 + 70, 356));
}

TEST(QtSurface, SaturatedCoordinatesStillDrawTheVisiblePart) {
    // A weight near zero sends one end of a segment to the edge of the int range.
    QImage img = WhiteImage();
    Paint(img, [](Surface& s) {
        s.SelectPen(RgbColor(Black), 50);
        s.MoveTo({0, 0});
        s.LineTo({std::numeric_limits<int>::max(), std::numeric_limits<int>::max() / 2});
        s.ReleasePen();
    });
    // Direction (2, 1) from the origin, up and to the right on the image.
    EXPECT_TRUE(Dark(img, 580 + 80, 396 - 40));
    EXPECT_TRUE(Dark(img, 580 + 400, 396 - 200));
    EXPECT_FALSE(Dark(img, 580 - 80, 396 + 40));
}

// Control-point markers (filled circles with the thinnest outline) stamped from sprites
// against the same markers drawn by the painter itself (a clip keeps the surface from the
// pixels), smoothed, at several sizes and places, on plain and doubled pixels. The sprites
// are the true circles (within 1/128 pixel), the painter's the circles through whole
// logical units (0.04 pixel away): fills agree within the tolerance of convex fills and
// their edges; the thinnest outline, which the painter shades by where each segment's
// ends lie, within the same ink.
TEST(QtSurface, MarkersFromSpritesLookAsThePainterDrawsThem) {
    DisplayList list;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> x(-13.0, 13.0), y(-8.5, 8.5);
    const RgbColor colors[] = {RgbColor(Black), RgbColor(Red), RgbColor(0, 128, 0), RgbColor(Blue)};
    for (int i = 0; i < 400; ++i)
        list.AddShape(Marker({x(rng), y(rng)}, Circle, 1, colors[i % 4], RgbColor(White),
                             Marker::kSize * (0.5 + (i % 5) * 0.4)));
    const QRgb background = qRgb(200, 220, 240);
    for (const bool fills : {true, false}) {
        for (const qreal ratio : {1.0, 2.0}) {
            QImage images[2];
            for (const int clipped : {0, 1}) {
                QImage& img = images[clipped];
                img = QImage(QSize(1200, 800) * ratio, QImage::Format_RGB32);
                img.setDevicePixelRatio(ratio);
                img.fill(background);
                QPainter painter(&img);
                if (clipped) painter.setClipRect(QRect(0, 0, 1200, 800));
                QtSurface surface(painter, 3.78, 3.78, true);
                PrepareSurface(surface);
                Viewport v;
                list.ForEachShape([&](const ShapeItem& item) {
                    if (fills)
                        v.FillPolygon(surface, FillOutline(item), item.fillColor);
                    else
                        v.DrawPolyline(surface, item.points, item.outlineColor, item.width);
                });
            }
            int worst = 0;
            long apart = 0, inked = 0;
            double ink[2] = {0, 0};
            for (int j = 0; j < images[0].height(); ++j)
                for (int i = 0; i < images[0].width(); ++i) {
                    const QRgb a = images[0].pixel(i, j), b = images[1].pixel(i, j);
                    for (int k : {0, 1}) {
                        const QRgb c = k == 0 ? a : b;
                        ink[k] += std::abs(qRed(c) - qRed(background)) +
                                  std::abs(qGreen(c) - qGreen(background)) +
                                  std::abs(qBlue(c) - qBlue(background));
                    }
                    if (a == b && a == background) continue;
                    ++inked;
                    const int d =
                        std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                    worst = std::max(worst, d);
                    apart += d > 3 ? 1 : 0;
                }
            SCOPED_TRACE(std::string(fills ? "fills" : "outlines") + ", ratio " +
                         std::to_string(ratio));
            ASSERT_GT(inked, 10000 * ratio * ratio);
            EXPECT_NEAR(ink[0], ink[1], (fills ? 0.01 : 0.03) * ink[1]);
            if (fills) {
                EXPECT_LE(worst, kMarkerFillTolerance);
                EXPECT_LE(apart, inked / 100) << apart << " of " << inked;
            } else {
                EXPECT_LE(worst, kMarkerOutlineTolerance);
            }
        }
    }
}

}  // namespace
}  // namespace lom
