// Thinning a sampled line for a picture: what is kept, and how near the rest stays.
#include "output/thinpolyline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace lom {
namespace {

double DistanceToSegment(LogicalPoint p, LogicalPoint a, LogicalPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t =
        l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Each point of the line lies within `tolerance` of the thinned line's piece between the
// kept points around it (the kept points come in the line's order).
void ExpectWithin(const std::vector<LogicalPoint>& line, const std::vector<LogicalPoint>& kept,
                  double tolerance) {
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept.front(), line.front());
    EXPECT_EQ(kept.back(), line.back());
    std::size_t piece = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (piece + 1 < kept.size() && line[i] == kept[piece + 1] && i > 0) ++piece;
        const std::size_t to = std::min(piece + 1, kept.size() - 1);
        EXPECT_LE(DistanceToSegment(line[i], kept[piece], kept[to]), tolerance + 1e-9) << i;
    }
}

TEST(ThinPolyline, GentleCurvesKeepFewPointsAndStayWithinTheTolerance) {
    // Circles of several radii sampled densely, as a curve's 401 samples are.
    for (const double radius : {300.0, 3000.0, 30000.0}) {
        std::vector<LogicalPoint> line;
        for (int i = 0; i <= 400; ++i) {
            const double a = 2 * M_PI * i / 400;
            line.push_back({static_cast<int>(std::lround(radius * std::cos(a))),
                            static_cast<int>(std::lround(radius * std::sin(a)))});
        }
        std::vector<LogicalPoint> kept;
        ThinPolyline(line, 2.0, kept);
        ExpectWithin(line, kept, 2.0);
        // Two samples apart, a circle of 3000 strays 0.4 from its chord; of 30000, 3.7.
        if (radius <= 3000) {
            EXPECT_LT(kept.size(), line.size() / 2) << radius;
        }
    }
}

TEST(ThinPolyline, CornersAndTurningBackAreKept) {
    // A control polygon's corners, a straight line of many points, and a line that runs
    // back over itself.
    const std::vector<LogicalPoint> polygon{{0, 0}, {500, 0}, {1000, 0}, {1000, 800}, {0, 800}};
    std::vector<LogicalPoint> kept;
    ThinPolyline(polygon, 2.0, kept);
    EXPECT_EQ(kept, (std::vector<LogicalPoint>{{0, 0}, {1000, 0}, {1000, 800}, {0, 800}}));
    std::vector<LogicalPoint> straight;
    for (int i = 0; i <= 100; ++i) straight.push_back({7 * i, 3 * i});
    kept.clear();
    ThinPolyline(straight, 2.0, kept);
    EXPECT_LE(kept.size(), 15u);  // a stretch passes over at most 8 points
    ExpectWithin(straight, kept, 0.0);
    const std::vector<LogicalPoint> back{{0, 0}, {100, 0}, {200, 0}, {100, 1}, {0, 1}};
    kept.clear();
    ThinPolyline(back, 2.0, kept);
    EXPECT_EQ(kept, (std::vector<LogicalPoint>{{0, 0}, {200, 0}, {0, 1}}));
}

TEST(ThinPolyline, RandomWigglesStayWithinTheTolerance) {
    std::mt19937 rng(5);
    // Onward in x (so that no point comes back to where an earlier one lies), to and fro
    // in y.
    std::uniform_int_distribution<int> forward(1, 60), across(-20, 20);
    for (const double tolerance : {0.5, 2.0, 10.0}) {
        std::vector<LogicalPoint> line{{0, 0}};
        for (int i = 0; i < 2000; ++i)
            line.push_back({line.back().x + forward(rng), line.back().y + across(rng)});
        std::vector<LogicalPoint> kept;
        ThinPolyline(line, tolerance, kept);
        ExpectWithin(line, kept, tolerance);
    }
}

TEST(ThinPolyline, ShortLinesAndNoToleranceComeOutWhole) {
    const std::vector<LogicalPoint> three{{0, 0}, {1, 0}, {2, 0}};
    for (const double tolerance : {0.0, -1.0, std::nan("")}) {
        std::vector<LogicalPoint> kept;
        ThinPolyline(three, tolerance, kept);
        EXPECT_EQ(kept, three);
    }
    std::vector<LogicalPoint> kept{{9, 9}};
    ThinPolyline(std::span(three).first(2), 5.0, kept);
    EXPECT_EQ(kept, (std::vector<LogicalPoint>{{9, 9}, {0, 0}, {1, 0}}));
}

}  // namespace
}  // namespace lom
