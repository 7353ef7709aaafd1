/*
 * Turns doubles into text with std::to_chars, in stack buffers sized for the longest result, so
 * its error code needs no check. ShortestText and FixedText wrap the appending forms, and all
 * fixed notation passes through one helper.
 */
#include "text/number.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace lom {

namespace {

// The shortest form of any double has at most 24 characters ("-2.2250738585072014e-308").
constexpr std::size_t kShortestRoom = 32;
// Fixed notation of the largest double has 309 digits before the point.
constexpr int kMaxDecimals = 40;
// Sign, 309 digits, point, 40 decimals and 8 spare: 359 characters.
constexpr std::size_t kFixedRoom = 1 + 309 + 1 + kMaxDecimals + 8;

// The view points into `buffer`, which must hold kFixedRoom characters and outlive it. The clamp
// keeps 50 decimals at 40, within that room.
std::string_view Fixed(char* buffer, double value, int decimals) {
    const int places = std::clamp(decimals, 0, kMaxDecimals);
    const auto res =
        std::to_chars(buffer, buffer + kFixedRoom, value, std::chars_format::fixed, places);
    return {buffer, static_cast<std::size_t>(res.ptr - buffer)};
}

}  // namespace

void AppendShortest(std::string& out, double value) {
    char buffer[kShortestRoom];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, res.ptr);
}

std::string ShortestText(double value) {
    std::string out;
    AppendShortest(out, value);
    return out;
}

std::string SignificantText(double value, int digits) {
    char buffer[kShortestRoom];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::general, std::clamp(digits, 1, 17));
    return std::string(buffer, res.ptr);
}

void AppendFixed(std::string& out, double value, int decimals, int minWidth) {
    char buffer[kFixedRoom];
    const std::string_view text = Fixed(buffer, value, decimals);
    // Longer text is never cut, and a zero or negative width adds nothing.
    if (static_cast<int>(text.size()) < minWidth)
        out.append(static_cast<std::size_t>(minWidth) - text.size(), ' ');
    out.append(text);
}

std::string FixedText(double value, int decimals) {
    std::string out;
    AppendFixed(out, value, decimals);
    return out;
}

void AppendTrimmedFixed(std::string& out, double value, int decimals) {
    char buffer[kFixedRoom];
    std::string_view text = Fixed(buffer, value, decimals);
    // Without a point, zeros are part of the number: 100 with 0 decimals must not become "1".
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0') text.remove_suffix(1);
        if (text.back() == '.') text.remove_suffix(1);
    }
    // Compared after trimming, since "-0.0000" is "-0" only then.
    if (text == "-0") text = "0";
    out.append(text);
}

}  // namespace lom
