// Moving whole curves by a distance, and placing pasted curves so that they can be seen:
// a paste that would lie exactly on a curve of the drawing is moved aside.
#pragma once

#include <vector>

#include "curves/curve.h"

namespace lom {

// Where a pasted curve goes when it would cover another: this far right and down, in cm.
inline constexpr Vector2 kPasteOffset{0.5, -0.5};

// The curve with every control point moved by `delta`, weights kept; for kinds 5 to 7
// every group's position moves and the derivative vectors stay.
Curve MovedCurve(const Curve& curve, Vector2 delta);

// Same kind and the same defining data (points, weights, order, shape, parametrization,
// t0, nodes, group sizes), whatever the colours, widths and sample counts.
bool LiesOn(const Curve& a, const Curve& b);

// Moves each pasted curve by kPasteOffset for as long as it lies on a curve of `drawing`
// or on one pasted before it.
void PlacePasted(std::vector<Curve>& pasted, const std::vector<Curve>& drawing);

}  // namespace lom
