// A fixed colour-blind-safe palette (after Okabe and Ito, without its yellow, which is
// lost on white paper): told apart with any of the common colour-vision deficiencies, and
// each dark enough to read on white.
#pragma once

#include <array>
#include <cstddef>

#include "geometry/rgbcolor.h"

namespace lom {

inline constexpr std::array<RgbColor, 7> kDistinctColors = {
    RgbColor(0, 114, 178),    // blue
    RgbColor(213, 94, 0),     // vermilion
    RgbColor(0, 158, 115),    // bluish green
    RgbColor(204, 121, 167),  // reddish purple
    RgbColor(230, 159, 0),    // orange
    RgbColor(86, 180, 233),   // sky blue
    RgbColor(0, 0, 0),        // black
};

// The palette's colour `i`, repeating after its last.
inline RgbColor DistinctColor(int i) {
    const int n = static_cast<int>(kDistinctColors.size());
    return kDistinctColors[static_cast<std::size_t>(((i % n) + n) % n)];
}

}  // namespace lom
