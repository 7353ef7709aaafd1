// Small SVG documents for the import tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "interchange/import.h"

namespace lom::test {

inline ImportResult ImportSvgText(std::string_view text) {
    return ImportSvg(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

inline constexpr const char* kSvgNs = "http://www.w3.org/2000/svg";

// A document whose user unit is 1 cm, so that expected points read as the SVG's own numbers.
inline std::string InCm(const std::string& body) {
    return std::string("<svg xmlns=\"") + kSvgNs +
           "\" width=\"10cm\" height=\"10cm\" viewBox=\"0 0 10 10\">" + body + "</svg>";
}

inline std::string WithRoot(const std::string& rootAttributes, const std::string& body) {
    return std::string("<svg xmlns=\"") + kSvgNs + "\" " + rootAttributes + ">" + body + "</svg>";
}

// A point given in SVG user coordinates (1 cm each) as it lands in the world: y flipped.
inline Vector3 At(double x, double y, double w = 1.0) {
    return {w, w * x, -w * y};
}

}  // namespace lom::test
