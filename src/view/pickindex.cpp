#include "view/pickindex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lom {

namespace {

// Grid cells of half a centimetre: a little more than the pick reach at 100 %.
constexpr double kCell = 0.5;
// A piece spanning more cells than this goes to the list looked at every time.
constexpr std::int64_t kMaxCellsPerPiece = 64;

double SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const double len2 = Dot(ab, ab);
    double s = len2 > 0.0 ? Dot(p - a, ab) / len2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    return (p - (a + s * ab)).Length();
}

// Rounds down, not toward zero: -0.1 belongs to cell -1, while truncation would put it into cell
// 0.
std::int64_t CellOf(double v) {
    return static_cast<std::int64_t>(std::floor(v / kCell));
}

// The box's cells fit the grid's key range and are few enough to list.
bool Gridded(const BoundingBox& b) {
    constexpr double kLimit = 1e9;
    // Written as a negated "less than", so that a NaN bound is refused too.
    if (b.Empty() || !(std::fabs(b.xMin) < kLimit && std::fabs(b.xMax) < kLimit &&
                       std::fabs(b.yMin) < kLimit && std::fabs(b.yMax) < kLimit))
        return false;
    const std::int64_t nx = CellOf(b.xMax) - CellOf(b.xMin) + 1;
    const std::int64_t ny = CellOf(b.yMax) - CellOf(b.yMin) + 1;
    return nx * ny <= kMaxCellsPerPiece;
}

}  // namespace

// Coordinates below 1e9 give cell numbers below 2^31 in size, so each half of the key holds one
// without loss. The 32-bit cast keeps the sign bits of a negative iy out of the half that holds
// ix.
std::uint64_t PickIndex::CellKey(std::int64_t ix, std::int64_t iy) {
    return (static_cast<std::uint64_t>(ix) << 32) ^ static_cast<std::uint32_t>(iy);
}

// Comparing with the last entry is enough because Build adds all segments of one piece before it
// turns to the next.
void PickIndex::AddToCells(const BoundingBox& box, Piece piece) {
    for (std::int64_t ix = CellOf(box.xMin); ix <= CellOf(box.xMax); ++ix) {
        for (std::int64_t iy = CellOf(box.yMin); iy <= CellOf(box.yMax); ++iy) {
            std::vector<Piece>& cell = cells_[CellKey(ix, iy)];
            // The segments of one piece share cells: each cell lists the piece once.
            if (cell.empty() || cell.back().curve != piece.curve ||
                cell.back().piece != piece.piece)
                cell.push_back(piece);
        }
    }
}

void PickIndex::Build(const std::vector<Curve>& curves) {
    samples_.clear();
    cells_.clear();
    wide_.clear();
    samples_.reserve(curves.size());
    for (std::size_t c = 0; c < curves.size(); ++c) {
        // One entry per curve, even an empty one, so that a position here is the curve's index.
        samples_.push_back(curves[c].Samples());
        const SampledPolyline& s = *samples_.back();
        for (std::size_t k = 0; k < s.pieceBounds.size(); ++k) {
            const BoundingBox& b = s.pieceBounds[k];
            const Piece piece{static_cast<int>(c), static_cast<int>(k)};
            if (b.Empty()) continue;
            if (Gridded(b)) {
                AddToCells(b, piece);
                continue;
            }
            // A long piece goes into the cells of its segments' boxes, not of its own box:
            // a curve of few samples would otherwise put most of its pieces on the list
            // that every query looks at.
            const std::size_t first = k * SampledPolyline::kPiece, last = s.PieceLast(first);
            bool gridded = true;
            for (std::size_t i = first + 1; i <= last && gridded; ++i) {
                BoundingBox segment;
                segment.Add(s.points[i - 1]);
                segment.Add(s.points[i]);
                gridded = Gridded(segment);
                if (gridded) AddToCells(segment, piece);
            }
            // Cells filled before the unsuitable segment keep the piece as well. Near may then
            // visit it twice, which does not alter the minimum.
            if (!gridded) wide_.push_back(piece);
        }
    }
}

std::vector<std::pair<double, int>> PickIndex::Near(Vector2 p, double reach) const {
    std::vector<double> best;
    std::vector<int> seen;
    auto visit = [&](const Piece& piece) {
        const SampledPolyline& s = *samples_[static_cast<std::size_t>(piece.curve)];
        // The box is never farther away than the segments in it, so this cheap test loses no hit.
        if (!(s.pieceBounds[static_cast<std::size_t>(piece.piece)].DistanceTo(p) <= reach)) return;
        const std::vector<Vector2>& q = s.points;
        double d = std::numeric_limits<double>::infinity();
        if (q.size() == 1) {
            d = (p - q[0]).Length();
        } else {
            const std::size_t first =
                static_cast<std::size_t>(piece.piece) * SampledPolyline::kPiece;
            const std::size_t last = s.PieceLast(first);
            for (std::size_t i = first + 1; i <= last; ++i)
                d = std::min(d, SegmentDistance(p, q[i - 1], q[i]));
        }
        if (!(d <= reach)) return;
        if (best.empty()) best.assign(samples_.size(), std::numeric_limits<double>::infinity());
        double& b = best[static_cast<std::size_t>(piece.curve)];
        // Infinity marks a curve not met yet, so each curve enters the list once, however many of
        // its pieces or cells are visited.
        if (std::isinf(b)) seen.push_back(piece.curve);
        b = std::min(b, d);
    };
    // CellOf must not be given NaN or huge values: their conversion to an integer is undefined.
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < 1e9 && std::fabs(p.y) < 1e9) {
        for (std::int64_t ix = CellOf(p.x - reach); ix <= CellOf(p.x + reach); ++ix) {
            for (std::int64_t iy = CellOf(p.y - reach); iy <= CellOf(p.y + reach); ++iy) {
                const auto cell = cells_.find(CellKey(ix, iy));
                if (cell == cells_.end()) continue;
                for (const Piece& piece : cell->second) visit(piece);
            }
        }
    }
    for (const Piece& piece : wide_) visit(piece);

    // Index order first, then a stable sort by distance: curves 4 and 1 at 0.2 and curve 3 at 0.1
    // come out as 3, 1, 4.
    std::sort(seen.begin(), seen.end());
    std::vector<std::pair<double, int>> found;
    found.reserve(seen.size());
    for (int c : seen) found.emplace_back(best[static_cast<std::size_t>(c)], c);
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return found;
}

}  // namespace lom
