/*
 * Converts curve colours and widths to the discrete values of DXF and back. Both nearest-value
 * searches scan a table and replace the best entry only on a strictly smaller distance, so ties
 * keep the earlier one. The functions share no mutable state and can be called in any order.
 */
#include "interchange/dxfstyle.h"

#include <dl_codes.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace lom::dxf {

namespace {

constexpr std::array kLineWeights{0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                  53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

// Rounds to the nearest integer instead of truncating, so 0.5 gives 128, not 127.
int Channel(double fraction) {
    return static_cast<int>(std::lround(fraction * 255.0));
}

// Reads the table without a range check: callers must pass a valid index, as both do with 1 to
// 255.
RgbColor PaletteColor(int index) {
    const double* c = dxfColors[index];
    return RgbColor(static_cast<std::uint8_t>(Channel(c[0])),
                    static_cast<std::uint8_t>(Channel(c[1])),
                    static_cast<std::uint8_t>(Channel(c[2])));
}

}  // namespace

int NearestIndexedColor(RgbColor color) {
    if (color == RgbColor(0, 0, 0)) return 7;
    int best = 7;
    long bestDistance = std::numeric_limits<long>::max();
    for (int i = 1; i <= 255; ++i) {
        if (i == 7) continue;  // white on the palette, black on paper: only for black
        const RgbColor p = PaletteColor(i);
        const long dr = p.red - color.red, dg = p.green - color.green, db = p.blue - color.blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

std::optional<RgbColor> IndexedColor(int index) {
    if (index < 1 || index > 255) return std::nullopt;
    // Mirrors the special case in NearestIndexedColor, so black survives the round trip through
    // index 7.
    if (index == 7) return RgbColor(0, 0, 0);
    return PaletteColor(index);
}

int TrueColorValue(RgbColor color) {
    return (color.red << 16) | (color.green << 8) | color.blue;
}

RgbColor FromTrueColorValue(int value) {
    return RgbColor(static_cast<std::uint8_t>((value >> 16) & 0xff),
                    static_cast<std::uint8_t>((value >> 8) & 0xff),
                    static_cast<std::uint8_t>(value & 0xff));
}

int NearestLineWeight(double widthCm) {
    // Hundredths of a millimetre; a width that is no number counts as the thinnest.
    const double wanted = std::isfinite(widthCm) ? widthCm * 1000.0 : 0.0;
    int best = kLineWeights.front();
    // 45 hundredths lie midway between 40 and 50 and stay 40; negative widths end at 0, finite
    // widths above 0.211 cm at 211.
    for (const int w : kLineWeights) {
        if (std::fabs(w - wanted) < std::fabs(best - wanted)) best = w;
    }
    return best;
}

double LineWeightToCm(int weight) {
    return weight / 1000.0;
}

}  // namespace lom::dxf
