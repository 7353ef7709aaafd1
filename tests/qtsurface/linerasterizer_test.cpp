// Lines stroked straight into pixels: coverage, the pixels a line owns, and strips; and
// convex fills, against the painter's own.
#include "qtsurface/linerasterizer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace lom {
namespace {

constexpr std::uint32_t kWhite = 0xffffffffu;
constexpr std::uint32_t kBlack = 0xff000000u;

struct Pixels {
    Pixels(int w, int h) : width(w), height(h), data(static_cast<std::size_t>(w * h), kWhite) {}
    RasterTarget Target() { return {data.data(), width, 0, 0, width, height}; }
    std::uint32_t At(int x, int y) const { return data[static_cast<std::size_t>(y * width + x)]; }
    // How dark a pixel is, 0 (white) to 1 (black), from its blue channel.
    double Ink(int x, int y) const { return 1.0 - (At(x, y) & 0xff) / 255.0; }
    double TotalInk() const {
        double sum = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) sum += Ink(x, y);
        return sum;
    }
    int width, height;
    std::vector<std::uint32_t> data;
};

using Polyline = std::vector<Vector2>;

void Stroke(LineRasterizer& r, const RasterTarget& t, const Polyline& line, double width,
            bool smooth, std::uint32_t color = kBlack) {
    r.Begin(t, color, width, smooth);
    r.Add(line);
    r.End();
}

TEST(LineRasterizer, SmoothedEdgesCoverWhatLiesInThePixel) {
    // A horizontal line 2 pixels wide centred at y = 10.3 covers rows 9, 10 and 11 by
    // 0.7, 1 and 0.3; its round caps reach a pixel beyond its ends.
    Pixels p(40, 20);
    LineRasterizer r;
    Stroke(r, p.Target(), {{10, 10.3}, {30, 10.3}}, 2.0, true);
    EXPECT_NEAR(p.Ink(20, 9), 0.7, 0.01);
    EXPECT_NEAR(p.Ink(20, 10), 1.0, 0.01);
    EXPECT_NEAR(p.Ink(20, 11), 0.3, 0.01);
    EXPECT_EQ(p.Ink(20, 8), 0.0);
    EXPECT_EQ(p.Ink(20, 12), 0.0);
    EXPECT_GT(p.Ink(9, 10), 0.4);
    EXPECT_EQ(p.Ink(7, 10), 0.0);
    // Slanted and wide, the ink is the line's area (caps included) within a percent.
    for (const double width : {1.5, 2.0, 5.0}) {
        Pixels q(200, 200);
        Stroke(r, q.Target(), {{20.2, 30.7}, {170.9, 140.1}}, width, true);
        const double length = std::hypot(170.9 - 20.2, 140.1 - 30.7);
        const double area = length * width + M_PI * width * width / 4;
        EXPECT_NEAR(q.TotalInk(), area, area * 0.01) << width;
    }
}

TEST(LineRasterizer, ALineCoversEachPixelOnce) {
    // Back and forth along the same path, round a sharp corner, and again as a second piece
    // of the same line: a smoothed line blends each pixel once, so it is as dark as one pass.
    LineRasterizer r;
    Pixels once(60, 40), twice(60, 40);
    Stroke(r, once.Target(), {{5, 5.2}, {50, 30.6}}, 2.5, true);
    r.Begin(twice.Target(), kBlack, 2.5, true);
    r.Add(Polyline{{5, 5.2}, {50, 30.6}, {5, 5.2}, {27.5, 17.9}});
    r.Add(Polyline{{16.25, 11.55}, {38.75, 24.25}});
    r.End();
    EXPECT_EQ(once.data, twice.data);
}

// Each pixel's coverage from its distance to the nearest point of the whole line, found
// by trying every segment.
double Coverage(const Polyline& line, double x, double y, double width) {
    double best = INFINITY;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vector2 a = line[i], b = line[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / l2, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(x - a.x - t * dx, y - a.y - t * dy));
    }
    return std::clamp(width / 2 + 0.5 - best, 0.0, 1.0);
}

TEST(LineRasterizer, EachPixelIsShadedByItsDistanceFromTheLine) {
    // Short segments turning a little, a lot, and back on themselves, as sampled curves and
    // control polygons do.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> turn(-0.4, 0.4), step(0.3, 4.0), sharp(-3.1, 3.1);
    for (const double width : {1.2, 1.9, 3.0, 7.5}) {
        Polyline line{{20.3, 40.1}};
        double heading = 0.3;
        for (int i = 0; i < 120; ++i) {
            heading += i % 15 == 14 ? sharp(rng) : turn(rng);
            const double s = step(rng);
            line.push_back(
                {line.back().x + s * std::cos(heading), line.back().y + s * std::sin(heading)});
        }
        Pixels p(120, 120);
        LineRasterizer r;
        Stroke(r, p.Target(), line, width, true);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
                ASSERT_NEAR(p.Ink(x, y), Coverage(line, x + 0.5, y + 0.5, width), 1.5 / 255)
                    << width << " at " << x << "," << y;
    }
}

TEST(LineRasterizer, SharpPixelsAreThoseWhoseCentresLieWithin) {
    // Two 2-pixel lines side by side, their edges through pixel centres: together they
    // cover four rows without a gap or a shared row.
    Pixels p(40, 20);
    LineRasterizer r;
    Stroke(r, p.Target(), {{5, 8.5}, {35, 8.5}}, 2.0, false, 0xffff0000u);
    Stroke(r, p.Target(), {{5, 10.5}, {35, 10.5}}, 2.0, false, 0xff0000ffu);
    int red = 0, blue = 0;
    for (int y = 0; y < 20; ++y) {
        red += p.At(20, y) == 0xffff0000u;
        blue += p.At(20, y) == 0xff0000ffu;
    }
    EXPECT_EQ(red, 2);
    EXPECT_EQ(blue, 2);
    // A slanted line: exactly the pixels whose centres lie within half its width.
    Pixels q(60, 60);
    const Polyline slant{{8.3, 50.2}, {47.9, 11.6}};
    Stroke(r, q.Target(), slant, 3.0, false);
    int wrong = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            wrong += (Coverage(slant, x + 0.5, y + 0.5, 2.0) > 0) != (q.At(x, y) == kBlack);
    EXPECT_EQ(wrong, 0);
    // Painting over in white takes away every pixel.
    Stroke(r, p.Target(), {{5, 8.5}, {35, 8.5}}, 2.0, false, kWhite);
    Stroke(r, p.Target(), {{5, 10.5}, {35, 10.5}}, 2.0, false, kWhite);
    EXPECT_EQ(p.TotalInk(), 0.0);
}

TEST(LineRasterizer, StripsPaintWhatTheWholePaints) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(-30, 330), y(-30, 230);
    for (const bool smooth : {false, true}) {
        for (const double width : {1.3, 2.0, 6.0}) {
            std::vector<Polyline> lines(40);
            for (Polyline& l : lines)
                for (int i = 0; i < 6; ++i) l.emplace_back(x(rng), y(rng));
            LineRasterizer r;
            Pixels whole(300, 200), strips(300, 200);
            for (const Polyline& l : lines) Stroke(r, whole.Target(), l, width, smooth);
            for (int top = 0; top < 200; top += 7) {
                const int rows = std::min(7, 200 - top);
                // The strip's own rows, its coordinates moved up with them.
                const RasterTarget t{strips.data.data() + top * 300, 300, 0, 0, 300, rows};
                for (Polyline l : lines) {
                    for (Vector2& point : l) point.y -= top;
                    Stroke(r, t, l, width, smooth);
                }
            }
            EXPECT_EQ(whole.data, strips.data) << width << (smooth ? " smoothed" : " sharp");
        }
    }
}

TEST(LineRasterizer, KeepsToTheClipAndLeavesOutWhatIsNotFinite) {
    Pixels p(50, 50);
    LineRasterizer r;
    const RasterTarget t{p.data.data(), 50, 10, 20, 30, 40};
    r.Begin(t, kBlack, 4.0, true);
    r.Add(Polyline{{-1e9, 25}, {1e9, 35}});
    r.Add(Polyline{{NAN, 0}, {10, 10}});
    r.Add(Polyline{{25, -INFINITY}, {25, 45}});
    r.End();
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 20 && y < 40;
            if (!inside) {
                EXPECT_EQ(p.At(x, y), kWhite) << x << "," << y;
            }
        }
    EXPECT_GT(p.Ink(20, 30), 0.9);
}

using Polygon = std::vector<Vector2>;

Polygon Circle(double cx, double cy, double radius, int points) {
    Polygon out;
    for (int i = 0; i < points; ++i) {
        const double t = 2 * M_PI * i / (points - 1);  // the last point closes the circle
        out.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
    }
    return out;
}

double Area(const Polygon& polygon) {
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 p = polygon[i], q = polygon[(i + 1) % polygon.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::abs(twice) / 2;
}

TEST(FillConvex, CoversAsThePaintersSmoothedFillDoes) {
    const std::vector<Polygon> polygons = {
        Circle(10.3, 9.7, 4.2, 31),
        Circle(12.5, 12.5, 1.1, 31),
        Polygon{{4.25, 5.6}, {17.1, 5.6}, {17.1, 16.35}, {4.25, 16.35}},
        Polygon{{3.3, 18.2}, {10.9, 2.4}, {18.6, 18.2}},
        Polygon{{2.0, 2.2}, {20.0, 3.1}, {2.0, 3.9}},  // a sliver
        Polygon{{11, 3}, {18, 11}, {11, 19}, {4, 11}},
    };
    std::vector<double> scratch;
    for (std::size_t k = 0; k < polygons.size(); ++k) {
        const Polygon& polygon = polygons[k];
        Pixels ours(24, 24);
        ASSERT_TRUE(FillConvex(ours.Target(), 0x00204080u, polygon, scratch)) << k;
        QImage theirs(24, 24, QImage::Format_RGB32);
        theirs.fill(Qt::white);
        {
            QPainter painter(&theirs);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x20, 0x40, 0x80));
            QPolygonF q;
            for (const Vector2 p : polygon) q << QPointF(p.x, p.y);
            painter.drawPolygon(q, Qt::OddEvenFill);
        }
        int worst = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const QRgb t = theirs.pixel(x, y);
                const std::uint32_t o = ours.At(x, y);
                worst = std::max({worst, std::abs(qRed(t) - int((o >> 16) & 0xff)),
                                  std::abs(qGreen(t) - int((o >> 8) & 0xff)),
                                  std::abs(qBlue(t) - int(o & 0xff))});
            }
        EXPECT_LE(worst, 3) << "polygon " << k;
        // Black on white, the ink is the area.
        Pixels ink(24, 24);
        ASSERT_TRUE(FillConvex(ink.Target(), kBlack, polygon, scratch));
        EXPECT_NEAR(ink.TotalInk(), Area(polygon), 0.02 * Area(polygon) + 0.1) << k;
    }
}

TEST(FillConvex, RefusesOtherPolygonsAndKeepsToTheClip) {
    const std::vector<Polygon> refused = {
        Polygon{{2, 2}, {20, 2}, {20, 8}, {8, 8}, {8, 20}, {2, 20}},  // an L
        Polygon{{2, 2}, {20, 20}, {20, 2}, {2, 20}},                  // a bow tie
        // A star of five points: every turn the same way, but it goes round twice.
        Polygon{{12, 2}, {17.9, 20.1}, {2.5, 8.9}, {21.5, 8.9}, {6.1, 20.1}},
        Polygon{{2, 2}, {NAN, 5}, {9, 9}},
        Polygon{{2, 2}, {9000, 5}, {9, 9}},  // too wide
        Polygon{{2, 2}, {9, 9}},
    };
    std::vector<double> scratch;
    for (std::size_t k = 0; k < refused.size(); ++k) {
        Pixels p(24, 24);
        EXPECT_FALSE(FillConvex(p.Target(), kBlack, refused[k], scratch)) << k;
        EXPECT_EQ(p.TotalInk(), 0.0) << k;
    }
    // Clipped, the pixels within are those of the whole fill, and none beyond are touched;
    // a fill reaching far left still sums its rows from where they begin.
    const Polygon big = Circle(8.0, 12.0, 9.5, 31);
    Pixels whole(24, 24), clipped(24, 24);
    ASSERT_TRUE(FillConvex(whole.Target(), kBlack, big, scratch));
    const RasterTarget t{clipped.data.data(), 24, 5, 6, 20, 18};
    ASSERT_TRUE(FillConvex(t, kBlack, big, scratch));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const bool inside = x >= 5 && x < 20 && y >= 6 && y < 18;
            EXPECT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : kWhite) << x << "," << y;
        }
    EXPECT_GT(clipped.Ink(8, 12), 0.99);
}

}  // namespace
}  // namespace lom

namespace lom {
namespace {

// A marker's circle on the pixels: 31 points from the right, clockwise (the world's y is
// up), the last back at the first; each point moved by up to `noise` when asked.
std::vector<Vector2> MarkerCircle(double cx, double cy, double radius, double noise = 0,
                                  unsigned seed = 1) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-noise, noise);
    std::vector<Vector2> out;
    for (int i = 0; i <= 30; ++i) {
        const double t = 6.283185308 / 30 * i;
        out.push_back(
            {cx + radius * std::cos(t) + jitter(rng), cy - radius * std::sin(t) + jitter(rng)});
    }
    out.back() = out.front();
    return out;
}

// A stamp against the fill of its circle, in a channel of the colour below.
constexpr int kStampTolerance = 6;

int WorstChannel(const Pixels& a, const Pixels& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.data.size(); ++i)
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(int((a.data[i] >> shift) & 0xff) -
                                             int((b.data[i] >> shift) & 0xff)));
    return worst;
}

TEST(MarkerSprites, AStampIsTheFillOfItsCircleAtAnySizeAndPlace) {
    MarkerSprites sprites;
    std::vector<double> scratch;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> within(0.0, 1.0);
    for (const double radius : {1.3, 2.5, 4.54, 7.0, 15.2}) {
        for (int k = 0; k < 12; ++k) {
            // Corners and edges of a pixel, and places between.
            const double fx = k < 4 ? (k & 1) * 0.999 : within(rng);
            const double fy = k < 4 ? (k >> 1) * 0.999 : within(rng);
            const std::vector<Vector2> circle = MarkerCircle(20 + fx, 21 + fy, radius);
            const auto place = MarkerSprites::Find(circle, 0.001);
            ASSERT_TRUE(place) << radius << " " << k;
            Pixels filled(44, 44), stamped(44, 44);
            ASSERT_TRUE(FillConvex(filled.Target(), 0x00204080u, circle, scratch));
            StampCoverage(stamped.Target(), 0x00204080u, sprites.Fill(place->key), place->x,
                          place->y);
            // Within 1/128 pixel of the circle's centre and 1/64 of its radius: the area
            // within twice that part of it.
            EXPECT_LE(WorstChannel(filled, stamped), kStampTolerance)
                << radius << " at " << fx << ", " << fy;
            EXPECT_NEAR(stamped.TotalInk(), filled.TotalInk(),
                        filled.TotalInk() * (2.0 / 64 / radius + 0.005));
        }
    }
}

TEST(MarkerSprites, OnlyMarkerCirclesWithinTheNoiseAreFound) {
    EXPECT_TRUE(MarkerSprites::Find(MarkerCircle(10, 10, 4, 0.04), 0.1));
    EXPECT_FALSE(MarkerSprites::Find(MarkerCircle(10, 10, 4, 0.3, 2), 0.1)) << "too noisy";
    std::vector<Vector2> counterclockwise = MarkerCircle(10, 10, 4);
    for (Vector2& p : counterclockwise) p.y = 20 - p.y;
    EXPECT_FALSE(MarkerSprites::Find(counterclockwise, 0.1));
    std::vector<Vector2> shorter = MarkerCircle(10, 10, 4);
    shorter.pop_back();
    EXPECT_FALSE(MarkerSprites::Find(shorter, 0.1));
    EXPECT_FALSE(MarkerSprites::Find(MarkerCircle(100, 100, 60), 0.1)) << "too large";
    std::vector<Vector2> broken = MarkerCircle(10, 10, 4);
    broken[7].x = NAN;
    EXPECT_FALSE(MarkerSprites::Find(broken, 0.1));
    // The same circle a whole number of pixels away is the same sprite.
    const auto a = MarkerSprites::Find(MarkerCircle(10.3, 10.6, 4), 0.01);
    const auto b = MarkerSprites::Find(MarkerCircle(-27.7, 13.6, 4), 0.01);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->key, b->key);
    EXPECT_EQ(a->x - b->x, 38);
    EXPECT_EQ(a->y - b->y, -3);
}

TEST(MarkerSprites, AStampKeepsToTheClip) {
    MarkerSprites sprites;
    const std::vector<Vector2> circle = MarkerCircle(10.4, 12.2, 5);
    const auto place = MarkerSprites::Find(circle, 0.01);
    ASSERT_TRUE(place);
    Pixels whole(24, 24), clipped(24, 24);
    StampCoverage(whole.Target(), kBlack, sprites.Fill(place->key), place->x, place->y);
    const RasterTarget t{clipped.data.data(), 24, 9, 4, 20, 11};
    StampCoverage(t, kBlack, sprites.Fill(place->key), place->x, place->y);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const bool inside = x >= 9 && x < 20 && y >= 4 && y < 11;
            EXPECT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : kWhite) << x << "," << y;
        }
    EXPECT_GT(whole.TotalInk(), 70.0);
}

}  // namespace
}  // namespace lom
