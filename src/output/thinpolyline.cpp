#include "output/thinpolyline.h"

#include <algorithm>

namespace lom {

namespace {

// Points a stretch may pass over at most: bounds the work on a long straight line.
constexpr std::size_t kLongestStretch = 8;

// Every point strictly between a and e lies within the tolerance of the segment from a
// to e (squared distances, so no root: |c x q|^2 <= t^2 |c|^2 beside it).
bool Straight(std::span<const LogicalPoint> line, std::size_t a, std::size_t e, double tolerance2) {
    const double cx = static_cast<double>(line[e].x) - line[a].x;
    const double cy = static_cast<double>(line[e].y) - line[a].y;
    const double c2 = cx * cx + cy * cy;
    for (std::size_t k = a + 1; k < e; ++k) {
        const double qx = static_cast<double>(line[k].x) - line[a].x;
        const double qy = static_cast<double>(line[k].y) - line[a].y;
        const double along = cx * qx + cy * qy, across = cx * qy - cy * qx;
        if (along < 0 || along > c2 || across * across > tolerance2 * c2) return false;
    }
    return true;
}

}  // namespace

void ThinPolyline(std::span<const LogicalPoint> line, double tolerance,
                  std::vector<LogicalPoint>& out) {
    if (line.size() <= 2 || !(tolerance > 0)) {
        out.insert(out.end(), line.begin(), line.end());
        return;
    }
    const double tolerance2 = tolerance * tolerance;
    std::size_t anchor = 0;
    out.push_back(line[0]);
    while (anchor + 1 < line.size()) {
        std::size_t end = anchor + 1;
        while (end + 1 < line.size() && end + 1 - anchor <= kLongestStretch &&
               Straight(line, anchor, end + 1, tolerance2))
            ++end;
        out.push_back(line[end]);
        anchor = end;
    }
}

}  // namespace lom
