// The value grammars of the SVG import, lenient where files in the wild are and renderers
// agree: numbers with a trailing dot, lists without separators before a sign, colours in
// every CSS form, path data used up to its first error. Nothing here knows the document.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "geometry/rgbcolor.h"
#include "interchange/svggeometry.h"

namespace lom::svg {

// A number at s[pos] (sign, digits with an optional dot and fraction, an exponent only
// when digits follow it); pos moves past it. False, pos unchanged, for no finite number.
bool ReadNumber(std::string_view s, std::size_t& pos, double& value);
// The whole text one number, spaces around it allowed.
std::optional<double> ParseNumber(std::string_view s);

bool IsSpace(char ch);
std::string_view Trimmed(std::string_view s);

enum class Unit { None, Px, Mm, Cm, In, Pt, Pc, Em, Ex, Percent };
struct Length {
    double value = 0.0;
    Unit unit = Unit::None;
};
// A length or percentage, spaces around it allowed, units in any case.
std::optional<Length> ParseLength(std::string_view s);

// Numbers separated by spaces and at most one comma, or by nothing before a sign or dot;
// `complete` tells whether the whole text was read.
struct NumberList {
    std::vector<double> numbers;
    bool complete = true;
};
NumberList ParseNumberList(std::string_view s);

// A transform list (matrix, translate, scale, rotate, skewX, skewY), separators optional.
std::optional<Affine> ParseTransform(std::string_view s);

struct Paint {
    enum Kind { None, Color, CurrentColor, Server, ContextStroke, ContextFill };
    Kind kind = None;
    RgbColor color{};
    // A gradient or pattern: what it falls back to (None when nothing was given).
    Kind fallback = None;
};
// A colour: names (transparent among them), #rgb, #rgba, #rrggbb, #rrggbbaa, rgb()/rgba()
// with numbers or percentages (rounded), hsl()/hsla(). Alpha is read and dropped;
// `transparent` says whether it was 0.
struct ParsedColor {
    RgbColor color{};
    bool transparent = false;
};
std::optional<ParsedColor> ParseColor(std::string_view s);
// none, a colour, currentColor (any case), context-stroke, context-fill, url(#id) with an
// optional fallback. A transparent colour paints nothing: None.
std::optional<Paint> ParsePaint(std::string_view s);

// Path data into `out` in absolute coordinates (relative commands, H, V, S and T resolved).
// It is used up to its first error, as SVG says: the result tells whether all was read.
bool ParsePathData(std::string_view d, Outline& out);

}  // namespace lom::svg
