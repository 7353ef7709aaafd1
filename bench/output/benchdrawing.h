// The drawing the output benchmarks draw: 1000 curves of the four entered kinds, 5 weighted
// points each, 401 samples, control polygons on, kept well inside the exported window so that
// nothing is clipped away; and the screen they are drawn on.
#pragma once

#include <vector>

#include "curves/curve.h"
#include "randomcurves.h"

namespace lom::bench {

inline constexpr double kDotsPerMm = 4.0;  // a 100 dpi screen
inline constexpr int kWidth = 1160;        // 290 mm
inline constexpr int kHeight = 792;        // 198 mm

inline const std::vector<Curve>& Drawing() {
    static const std::vector<Curve> curves =
        RandomCurves({.count = 1000, .halfWidth = 7.0, .halfHeight = 4.0});
    return curves;
}

}  // namespace lom::bench
