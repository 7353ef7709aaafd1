// Colours as three bytes and the seven preset colours.
#pragma once

#include <cstdint>

namespace lom {

// Stores a colour as three bytes and fills them from a preset number on request. The preset itself
// is not remembered, so a colour set by number and one set by bytes are the same once their bytes
// match. Everything is constexpr and usable in constants.
enum ColorPreset : int { Black = 0, Red = 1, Green = 2, Blue = 3, Grey = 4, Yellow = 5, White = 6 };

struct RgbColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    constexpr RgbColor() = default;
    constexpr RgbColor(std::uint8_t r, std::uint8_t g, std::uint8_t b)
        : red(r), green(g), blue(b) {}
    // A value outside 0..6 gives black.
    constexpr explicit RgbColor(ColorPreset preset) { SetPreset(preset); }

    // Sets the preset's colour and returns the new value; outside 0..6 nothing changes.
    constexpr RgbColor SetPreset(int preset) {
        // The parameter is a plain int, so any number can arrive; an unknown one keeps the current
        // bytes, which in the preset constructor are still the initial zeros.
        switch (preset) {
            case Black:
                Set(0, 0, 0);
                break;
            case Red:
                Set(255, 0, 0);
                break;
            case Green:
                // Green is 190, so RgbColor(0, 255, 0) does not equal this preset.
                Set(0, 190, 0);
                break;
            case Blue:
                Set(0, 0, 255);
                break;
            case Grey:
                Set(120, 120, 120);
                break;
            case Yellow:
                Set(255, 255, 0);
                break;
            case White:
                Set(255, 255, 255);
                break;
            default:
                break;
        }
        return *this;
    }
    constexpr void Set(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        red = r;
        green = g;
        blue = b;
    }
};

constexpr bool operator==(RgbColor a, RgbColor b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

}  // namespace lom
