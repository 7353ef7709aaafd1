// Which curves come within reach of a point, answered from a grid of the pieces of every
// curve's cached samples, so that a pick looks only at the pieces near the click instead of
// at every curve of the drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "curves/curve.h"

namespace lom {

class PickIndex {
  public:
    // Indexes the samples the curves hold now.
    void Build(const std::vector<Curve>& curves);
    // (distance, curve index) of every curve within `reach` of p, nearest first; equally
    // near curves in drawing order.
    std::vector<std::pair<double, int>> Near(Vector2 p, double reach) const;

  private:
    struct Piece {
        int curve;
        int piece;
    };
    static std::uint64_t CellKey(std::int64_t ix, std::int64_t iy);
    // Lists the piece in every cell the box meets (once, where it is already the last).
    void AddToCells(const BoundingBox& box, Piece piece);

    std::vector<std::shared_ptr<const SampledPolyline>> samples_;
    std::unordered_map<std::uint64_t, std::vector<Piece>> cells_;
    // Pieces too large for the grid (far-off points): looked at on every query.
    std::vector<Piece> wide_;
};

}  // namespace lom
