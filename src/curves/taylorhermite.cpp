// Placeholder: Taylor and Hermite curves are not built yet. Nothing here computes or
// evaluates anything; the real definitions replace this file.
#include "curves/curve.h"

namespace lom {

void Curve::ComputeTaylor(double, const PointList2&, int, bool, RgbColor, double) {}
void Curve::ComputeHermite(const PointList2&, const DoubleArray&, const IntArray&, int, bool,
                           RgbColor, double) {}
void Curve::EvaluateTaylor(double, double, PointList2&) {}
Vector2 Curve::NevilleBlend(Vector2 a, Vector2, double, double, double) {
    return a;
}
void Curve::EvaluateHermite(double, PointList2&, const DoubleArray&, const IntArray&) {}

}  // namespace lom
