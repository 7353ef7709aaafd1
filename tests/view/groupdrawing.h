// A drawing of the three kinds that only files bring in: a Taylor, a Hermite and a
// Hermite Roeschel curve, each in a colour of its own.
#pragma once

#include <initializer_list>
#include <vector>

#include "curves/curve.h"

namespace lom::test {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

inline PointList2 GroupItems(std::initializer_list<Vector2> points, RgbColor color) {
    PointList2 list(static_cast<int>(points.size()), color, 0.025);
    int i = 0;
    for (Vector2 p : points) list.At(i++) = p;
    return list;
}

inline std::vector<Curve> GroupKindDrawing() {
    std::vector<Curve> drawing;
    // Point, first and second derivative at t0 = 0.
    drawing.emplace_back(0.0, GroupItems({{-6, 3}, {2, 1}, {0, -2}}, RgbColor(Red)),
                         CurveSettings{.kind = CurveKind::Taylor, .color = RgbColor(Red)});
    DoubleArray nodes(2);
    nodes.At(0) = 0.0;
    nodes.At(1) = 1.0;
    IntArray pairs(2);
    pairs.At(0) = 2;
    pairs.At(1) = 2;
    drawing.emplace_back(GroupItems({{0, 0}, {2, 1}, {3, -1}, {-1, 4}}, RgbColor(Green)), nodes,
                         pairs,
                         CurveSettings{.kind = CurveKind::Hermite, .color = RgbColor(Green)});
    IntArray singles(5);
    for (int i = 0; i < 5; ++i) singles.At(i) = 1;
    drawing.emplace_back(GroupItems({{3, -4}, {4, -2}, {5, -4}, {6, -2}, {7, -4}}, RgbColor(Blue)),
                         singles,
                         CurveSettings{.kind = CurveKind::HermiteRoeschel,
                                       .order = 3,
                                       .shape = BeginToEnd,
                                       .color = RgbColor(Blue)});
    return drawing;
}

}  // namespace lom::test
