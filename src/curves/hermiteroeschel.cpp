// Placeholder: Hermite Roeschel curves are not built yet. Nothing here computes or
// evaluates anything; the real definitions replace this file.
#include "curves/curve.h"

namespace lom {

void Curve::ComputeHermiteRoeschel(const PointList2&, const IntArray&, int, int, int, bool,
                                   RgbColor, double) {}
Vector2 Curve::EvaluateHermiteRoeschel(double) const {
    return {};
}

}  // namespace lom
