// A display list's items as vectors, front to back, for tests that check their order.
#pragma once

#include <vector>

#include "output/displaylist.h"

namespace lom::test {

inline std::vector<PolylineItem> Polylines(const DisplayList& list) {
    std::vector<PolylineItem> out;
    list.ForEachPolyline([&](const PolylineItem& p) { out.push_back(p); });
    return out;
}

// A polyline's kept points as a vector.
inline std::vector<Vector2> PointsOf(const PolylineItem& p) {
    const auto points = p.Points();
    return {points.begin(), points.end()};
}

inline std::vector<ShapeItem> Shapes(const DisplayList& list) {
    std::vector<ShapeItem> out;
    list.ForEachShape([&](const ShapeItem& s) { out.push_back(s); });
    return out;
}

}  // namespace lom::test
