// The parameter step shared by the interpolating kinds (interpolation and Roeschel curves).
#pragma once

#include <cmath>

#include "curves/curve.h"

namespace lom::detail {

// The parameter after t1 (t0 before it) for three consecutive points p0, p1, p2: the last
// span scaled by the ratio of the chords p1p2 / p0p1 (its square root for centripetal
// values, the plain ratio for every other value). A previous chord below 1e-5 counts as 1e-5.
inline double NextParameter(double t0, double t1, Vector2 p0, Vector2 p1, Vector2 p2,
                            Parametrization parametrization) {
    const double next = (p2 - p1).Length();
    double previous = (p1 - p0).Length();
    if (previous < 1e-5) previous = 1e-5;
    double ratio = next / previous;
    if (parametrization == Parametrization::Centripetal) ratio = std::sqrt(ratio);
    return t1 + (t1 - t0) * ratio;
}

}  // namespace lom::detail
