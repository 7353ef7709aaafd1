/*
 * Turns the text of SVG attribute values into numbers, lengths, transforms, colours, paints and
 * path outlines. The parsers walk a string view with a position that small helpers push forward,
 * and ReadNumber is the one place where digits become a double. ParsePaint falls through to
 * ParseColor, which picks the hex, functional or keyword reader by the look of the text. Bad input
 * is reported by an empty optional, by false or by a cleared flag, not by an exception of these
 * parsers' own. ParsePathData draws into the caller's outline as it reads, so what came before an
 * error stays there.
 */
#include "interchange/svgvalues.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace lom::svg {

namespace {

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Touches ASCII letters only and ignores the locale, so other bytes compare exactly as they are.
char Lower(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Only the characters of a are lowered, so b must already be lower case; an upper-case letter in b
// could never match.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == y; });
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    // The size test comes first because substr would merely shorten a short s, and the comparison
    // should then not be relied on.
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// Moves pos in place and may leave it equal to s.size(), so callers test the bound again before
// they read s[pos].
void SkipSpaces(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && IsSpace(s[pos])) ++pos;
}

// Spaces, at most one comma, spaces.
void SkipCommaSpaces(std::string_view s, std::size_t& pos) {
    SkipSpaces(s, pos);
    // A second comma is left in place, so in "1,,2" the next ReadNumber meets a comma and fails.
    if (pos < s.size() && s[pos] == ',') {
        ++pos;
        SkipSpaces(s, pos);
    }
}

struct Named {
    const char* name;
    // Packed as 0xRRGGBB, the layout that FromPacked takes apart.
    std::uint32_t rgb;
};

// The CSS colour keywords.
constexpr Named kNamedColors[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};

// Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7: coral, 0xff7f50, gives 255, 127, 80.
RgbColor FromPacked(std::uint32_t rgb) {
    return RgbColor(static_cast<std::uint8_t>((rgb >> 16) & 0xff),
                    static_cast<std::uint8_t>((rgb >> 8) & 0xff),
                    static_cast<std::uint8_t>(rgb & 0xff));
}

// Gives 0 to 15, or -1 for a character that is no hex digit, which HexColor takes as a failure of
// the whole colour.
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    ch = Lower(ch);
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

// Takes the digits after the '#'. Three or four digits are the short form, six or eight the long
// one; the fourth channel, where there is one, is alpha.
std::optional<ParsedColor> HexColor(std::string_view hex) {
    std::array<int, 8> d{};
    // This must come before the loop, since d has room for eight digits only.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return {};
    for (std::size_t i = 0; i < hex.size(); ++i) {
        d[i] = HexDigit(hex[i]);
        if (d[i] < 0) return {};
    }
    const bool shortForm = hex.size() <= 4;
    const auto channel = [&](std::size_t i) {
        // A short digit stands for itself doubled, and d * 16 + d is d * 17: 'f' gives 255 and '8'
        // gives 136, the same as "88".
        return static_cast<std::uint8_t>(shortForm ? d[i] * 17 : d[2 * i] * 16 + d[2 * i + 1]);
    };
    ParsedColor c{RgbColor(channel(0), channel(1), channel(2))};
    // Alpha survives only as a yes or no: "#ff000001" is kept as plain opaque red, and only an
    // alpha of exactly 0 sets the flag.
    if (hex.size() == 4 || hex.size() == 8) c.transparent = channel(3) == 0;
    return c;
}

std::uint8_t Channel(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

// The arguments of rgb(), rgba(), hsl() or hsla(): numbers, each maybe a percentage, by
// commas or spaces, the alpha maybe after a slash.
struct Argument {
    // The number as written, not scaled: "50%" is stored as 50 with percent set, and
    // FunctionalColor does the scaling.
    double value = 0.0;
    bool percent = false;
};
// Collects any number of arguments and leaves the count to the caller. Empty input gives an empty
// list, not a failure.
std::optional<std::vector<Argument>> Arguments(std::string_view s) {
    std::vector<Argument> args;
    std::size_t pos = 0;
    SkipSpaces(s, pos);
    while (pos < s.size()) {
        Argument a;
        if (!ReadNumber(s, pos, a.value)) return {};
        if (pos < s.size() && s[pos] == '%') {
            a.percent = true;
            ++pos;
        } else if (StartsWithNoCase(s.substr(pos), "deg")) {
            // The hue is in degrees already, so the unit is just dropped. Any other unit, such as
            // "rad", stays in the text and makes the next ReadNumber fail.
            pos += 3;
        }
        args.push_back(a);
        SkipSpaces(s, pos);
        // The separator is optional, since a space will do, and commas and slashes are not told
        // apart: "1 2 3 / 0.5" and "1,2,3,0.5" give the same list.
        if (pos < s.size() && (s[pos] == ',' || s[pos] == '/')) {
            ++pos;
            SkipSpaces(s, pos);
            // A separator must be followed by another argument. Without this test "1,2,3," would
            // end the loop and pass.
            if (pos == s.size()) return {};
        }
    }
    return args;
}

// The percent flag doesn't matter here, as 0 and 0% are the same alpha; negative values count as
// zero too.
bool ZeroAlpha(const Argument& a) {
    return a.value <= 0.0;
}

// Expects name in lower case and already known to be one of the four functions, because whatever
// is not rgb or rgba is worked out as hsl. The forms with and without the "a" are treated alike:
// three or four arguments do for either.
std::optional<ParsedColor> FunctionalColor(std::string_view name, std::string_view inside) {
    const std::optional<std::vector<Argument>> parsed = Arguments(inside);
    if (!parsed || (parsed->size() != 3 && parsed->size() != 4)) return {};
    const std::vector<Argument>& a = *parsed;
    ParsedColor c;
    if (a.size() == 4) c.transparent = ZeroAlpha(a[3]);
    if (name == "rgb" || name == "rgba") {
        // A percentage is taken of 255, so 50% is 127.5 and ends as 128 in Channel. Each argument
        // is judged on its own, so numbers and percentages may be mixed.
        const auto v = [](const Argument& x) { return x.percent ? x.value * 255 / 100 : x.value; };
        c.color = RgbColor(Channel(v(a[0])), Channel(v(a[1])), Channel(v(a[2])));
        return c;
    }
    // hsl: hue in degrees, saturation and lightness in percent.
    if (a[0].percent || !a[1].percent || !a[2].percent) return {};
    // fmod keeps the sign of the hue, hence the step below: -30 becomes 330.
    double h = std::fmod(a[0].value, 360.0);
    if (h < 0) h += 360.0;
    const double s = std::clamp(a[1].value / 100.0, 0.0, 1.0);
    const double l = std::clamp(a[2].value / 100.0, 0.0, 1.0);
    // Chroma is the spread between the largest and smallest channel, x the middle channel, and m
    // the amount added to all three to reach the lightness. For hsl(210, 50%, 40%) chroma is 0.4,
    // x is 0.2 and m is 0.2.
    const double chroma = (1.0 - std::fabs(2.0 * l - 1.0)) * s;
    const double x = chroma * (1.0 - std::fabs(std::fmod(h / 60.0, 2.0) - 1.0));
    const double m = l - chroma / 2;
    double r = 0, g = 0, b = 0;
    // Each sixth of the circle has its own largest and middle channel. Hue 210 gives 3.5, so case
    // 3 sets g to 0.2 and b to 0.4; with m added that is 0.2, 0.4, 0.6, or 51, 102, 153.
    switch (static_cast<int>(h / 60.0)) {
        case 0:
            r = chroma, g = x;
            break;
        case 1:
            r = x, g = chroma;
            break;
        case 2:
            g = chroma, b = x;
            break;
        case 3:
            g = x, b = chroma;
            break;
        case 4:
            r = x, b = chroma;
            break;
        // Covers 300 degrees and up. It also catches a tiny negative hue that rounds to exactly
        // 360 when 360 is added; x is then 0 and the result is that of hue 0.
        default:
            r = chroma, b = x;
            break;
    }
    c.color = RgbColor(Channel((r + m) * 255), Channel((g + m) * 255), Channel((b + m) * 255));
    return c;
}

}  // namespace

bool IsSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f';
}

// The result points into the caller's characters, so it must not outlive them. A string of nothing
// but spaces gives an empty view.
std::string_view Trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Reads the longest number that starts at pos, without skipping spaces first. Only on success are
// pos and value changed, so a caller can go on from the old position after a failure.
bool ReadNumber(std::string_view s, std::size_t& pos, double& value) {
    std::size_t i = pos;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Marks the start after the sign; the sign is put back at the end through negative.
    const std::size_t digits = i;
    std::size_t count = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++count;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++count;
    }
    // count covers digits on both sides of the dot, so "5." and ".5" pass while ".", "-" and ""
    // fail.
    if (count == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        // The exponent is taken only if a digit follows it. So "2em" reads as 2 and leaves "em"
        // for ParseLength, while "2e3" reads as 2000.
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) ++j;
            i = j;
        }
    }
    // from_chars takes no leading '+'; a dot with no digits after it goes too, so that
    // "12." and "12.e3" read as every library reads them.
    std::string text(s.substr(digits, i - digits));
    if (const std::size_t dot = text.find('.');
        dot != std::string::npos && (dot + 1 == text.size() || !IsDigit(text[dot + 1]))) {
        text.erase(dot, 1);
    }
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Numbers out of the range of a double, such as "1e999", are refused here rather than turned
    // into infinity.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
    value = negative ? -v : v;
    pos = i;
    return true;
}

// The whole string must be one number apart from spaces around it, so "12px" fails.
std::optional<double> ParseNumber(std::string_view s) {
    s = Trimmed(s);
    std::size_t pos = 0;
    double v = 0.0;
    if (!ReadNumber(s, pos, v) || pos != s.size()) return {};
    return v;
}

std::optional<Length> ParseLength(std::string_view s) {
    s = Trimmed(s);
    std::size_t pos = 0;
    Length length;
    if (!ReadNumber(s, pos, length.value)) return {};
    // Everything after the number has to be the unit, spaces included: "12px" matches, "12 px"
    // does not.
    const std::string_view unit = s.substr(pos);
    struct UnitName {
        const char* name;
        Unit unit;
    };
    // The empty name matches a bare number, giving Unit::None. The names must be lower case for
    // EqualsNoCase.
    static constexpr UnitName kUnits[] = {
        {"", Unit::None}, {"px", Unit::Px},     {"mm", Unit::Mm}, {"cm", Unit::Cm},
        {"in", Unit::In}, {"pt", Unit::Pt},     {"pc", Unit::Pc}, {"em", Unit::Em},
        {"ex", Unit::Ex}, {"%", Unit::Percent},
    };
    for (const UnitName& u : kUnits) {
        if (EqualsNoCase(unit, u.name)) {
            length.unit = u.unit;
            return length;
        }
    }
    return {};
}

// Keeps the numbers read before the first bad character and clears complete, so a caller can use
// the good part or refuse the list. A single trailing comma is accepted.
NumberList ParseNumberList(std::string_view s) {
    NumberList list;
    std::size_t pos = 0;
    SkipSpaces(s, pos);
    while (pos < s.size()) {
        double v = 0.0;
        if (!ReadNumber(s, pos, v)) {
            list.complete = false;
            break;
        }
        list.numbers.push_back(v);
        SkipCommaSpaces(s, pos);
    }
    return list;
}

// Multiplies the functions together in the order they are written. Any unknown name, wrong
// argument count or missing bracket fails the whole list; an empty string gives the default
// Affine, as "none" does.
std::optional<Affine> ParseTransform(std::string_view s) {
    Affine m;
    std::size_t pos = 0;
    SkipSpaces(s, pos);
    if (EqualsNoCase(Trimmed(s), "none")) return m;
    while (pos < s.size()) {
        const std::size_t nameStart = pos;
        while (pos < s.size() &&
               ((s[pos] >= 'a' && s[pos] <= 'z') || (s[pos] >= 'A' && s[pos] <= 'Z')))
            ++pos;
        const std::string_view name = s.substr(nameStart, pos - nameStart);
        SkipSpaces(s, pos);
        if (pos >= s.size() || s[pos] != '(') return {};
        ++pos;
        SkipSpaces(s, pos);
        std::vector<double> a;
        while (pos < s.size() && s[pos] != ')') {
            double v = 0.0;
            // No function takes more than six arguments, so a seventh ends the parse instead of
            // growing the list.
            if (!ReadNumber(s, pos, v) || a.size() == 6) return {};
            a.push_back(v);
            SkipCommaSpaces(s, pos);
        }
        if (pos >= s.size()) return {};
        ++pos;  // ')'
        const std::size_t n = a.size();
        Affine t;
        // Names are compared with their case, unlike units and colours: "skewx" is refused.
        if (name == "matrix" && n == 6) {
            t = {a[0], a[1], a[2], a[3], a[4], a[5]};
        } else if (name == "translate" && (n == 1 || n == 2)) {
            t = Affine::Translate(a[0], n == 2 ? a[1] : 0.0);
        } else if (name == "scale" && (n == 1 || n == 2)) {
            // One factor scales both axes alike, whereas a missing second argument of translate is
            // 0.
            t = Affine::Scale(a[0], n == 2 ? a[1] : a[0]);
        } else if (name == "rotate" && (n == 1 || n == 3)) {
            t = Affine::Rotate(a[0]);
            if (n == 3) {
                // Rotation about a point, composed in the order that "translate(cx cy) rotate(a)
                // translate(-cx -cy)" would be by this loop. Swapping the two translations would
                // move the centre.
                t = Affine::Translate(a[1], a[2]).Then(t).Then(Affine::Translate(-a[1], -a[2]));
            }
        } else if (name == "skewX" && n == 1) {
            t = {1, 0, std::tan(a[0] * std::numbers::pi / 180.0), 1, 0, 0};
        } else if (name == "skewY" && n == 1) {
            t = {1, std::tan(a[0] * std::numbers::pi / 180.0), 0, 1, 0, 0};
        } else {
            return {};
        }
        m = m.Then(t);
        SkipCommaSpaces(s, pos);
    }
    return m;
}

// The '#' and '(' tests come before the keyword table, so a string of either form is never looked
// up there.
std::optional<ParsedColor> ParseColor(std::string_view s) {
    s = Trimmed(s);
    if (s.empty()) return {};
    if (s[0] == '#') return HexColor(s.substr(1));
    if (EqualsNoCase(s, "transparent")) return ParsedColor{RgbColor{}, true};
    if (const std::size_t open = s.find('('); open != std::string_view::npos) {
        if (s.back() != ')') return {};
        std::string name(Trimmed(s.substr(0, open)));
        for (char& ch : name) ch = Lower(ch);
        if (name != "rgb" && name != "rgba" && name != "hsl" && name != "hsla") return {};
        // Takes what lies between the first '(' and the last character. The ')' test above ensures
        // the length can't go below zero; "rgb()" gives an empty view.
        return FunctionalColor(name, s.substr(open + 1, s.size() - open - 2));
    }
    for (const Named& n : kNamedColors) {
        if (EqualsNoCase(s, n.name)) return ParsedColor{FromPacked(n.rgb)};
    }
    return {};
}

namespace {

// A colour or one of the paint keywords; Server is not one.
std::optional<Paint> SimplePaint(std::string_view s) {
    s = Trimmed(s);
    if (EqualsNoCase(s, "none")) return Paint{Paint::None};
    if (EqualsNoCase(s, "currentcolor")) return Paint{Paint::CurrentColor};
    if (EqualsNoCase(s, "context-stroke")) return Paint{Paint::ContextStroke};
    if (EqualsNoCase(s, "context-fill")) return Paint{Paint::ContextFill};
    const std::optional<ParsedColor> c = ParseColor(s);
    if (!c) return {};
    // A fully transparent colour draws nothing, so "#0000" and "transparent" come out as None and
    // their colour is dropped.
    if (c->transparent) return Paint{Paint::None};
    return Paint{Paint::Color, c->color};
}

}  // namespace

// Reads a paint server reference with an optional fallback, or else a simple paint. The text
// inside url() is not returned, so a caller that needs the target has to take it from the string
// itself.
std::optional<Paint> ParsePaint(std::string_view s) {
    s = Trimmed(s);
    if (StartsWithNoCase(s, "url(")) {
        const std::size_t close = s.find(')');
        if (close == std::string_view::npos) return {};
        Paint p{Paint::Server};
        const std::string_view rest = Trimmed(s.substr(close + 1));
        if (rest.empty()) return p;
        // The fallback goes through SimplePaint, so a second url() is refused, and a bad fallback
        // fails the whole paint.
        const std::optional<Paint> fallback = SimplePaint(rest);
        if (!fallback) return {};
        p.fallback = fallback->kind;
        p.color = fallback->color;
        return p;
    }
    return SimplePaint(s);
}

// Each pass of the loop reads one segment, with or without a command letter. On false the segments
// already added stay in out, and it is for the caller to keep or drop them.
bool ParsePathData(std::string_view d, Outline& out) {
    std::size_t pos = 0;
    Vector2 current, start;
    Vector2 lastCubic, lastQuadratic;  // the reflected control points of S and T
    // The upper-case letter of the last segment drawn, which S and T check before they reflect a
    // control point.
    char previous = 0;
    // The letter in force, in its own case, kept so that further coordinates can repeat it.
    char command = 0;
    // Separators are optional where the text is clear without them: "10-20" reads as 10 and -20,
    // and "1.5.5" as 1.5 and .5.
    const auto number = [&](double& v) {
        SkipCommaSpaces(d, pos);
        return ReadNumber(d, pos, v);
    };
    // Takes exactly one character, since arc flags may be run together with what follows: in
    // "0150" the flags are 0 and 1, and 50 is left as x. ReadNumber would swallow it all as 150.
    const auto flag = [&](bool& f) {
        SkipCommaSpaces(d, pos);
        if (pos >= d.size() || (d[pos] != '0' && d[pos] != '1')) return false;
        f = d[pos++] == '1';
        return true;
    };
    SkipSpaces(d, pos);
    // Path data must open with a move. An empty string passes and draws nothing.
    if (pos < d.size() && d[pos] != 'M' && d[pos] != 'm') return false;
    while (true) {
        SkipCommaSpaces(d, pos);
        if (pos >= d.size()) return true;
        const char ch = d[pos];
        const bool isCommand =
            std::string_view("MmLlHhVvCcSsQqTtAaZz").find(ch) != std::string_view::npos;
        if (isCommand) {
            command = ch;
            ++pos;
        } else if (command == 0 || command == 'Z' || command == 'z') {
            return false;  // numbers with no command, or after a close
        }
        // Coordinates relative to the current point for the lower-case commands.
        const bool relative = command >= 'a' && command <= 'z';
        // Uses current as it is when called, so all points of a segment must be worked out before
        // current is updated.
        const auto at = [&](double x, double y) {
            return relative ? Vector2(current.x + x, current.y + y) : Vector2(x, y);
        };
        const char upper = relative ? static_cast<char>(command - 'a' + 'A') : command;
        switch (upper) {
            case 'M':
            case 'L':
            case 'T': {
                double x = 0, y = 0;
                if (!number(x) || !number(y)) return false;
                const Vector2 p = at(x, y);
                if (upper == 'M') {
                    out.MoveTo(p);
                    start = p;
                    // Further pairs after a move are lines.
                    command = relative ? 'l' : 'L';
                } else if (upper == 'L') {
                    out.LineTo(p);
                } else {
                    // Reflects the last control point about the current point: with the control at
                    // (10, 0) and current at (20, 5) it gives (30, 10). After anything but Q or T
                    // the current point itself is used, which makes the curve a straight line.
                    const Vector2 c = previous == 'Q' || previous == 'T'
                                          ? Vector2(2 * current.x - lastQuadratic.x,
                                                    2 * current.y - lastQuadratic.y)
                                          : current;
                    out.QuadraticTo(c, p);
                    // The reflected point is stored too, so that a run of T commands goes on
                    // reflecting from one to the next.
                    lastQuadratic = c;
                }
                current = p;
                break;
            }
            case 'H':
            case 'V': {
                double v = 0;
                if (!number(v)) return false;
                Vector2 p = current;
                if (upper == 'H')
                    p.x = relative ? current.x + v : v;
                else
                    p.y = relative ? current.y + v : v;
                out.LineTo(p);
                current = p;
                break;
            }
            case 'C':
            case 'S':
            case 'Q': {
                std::array<double, 6> v{};
                // S leaves out its first control point, so it has four numbers, as Q does.
                const int count = upper == 'C' ? 6 : 4;
                for (int i = 0; i < count; ++i) {
                    if (!number(v[static_cast<std::size_t>(i)])) return false;
                }
                if (upper == 'C') {
                    const Vector2 c1 = at(v[0], v[1]), c2 = at(v[2], v[3]), p = at(v[4], v[5]);
                    out.CubicTo(c1, c2, p);
                    // Only the second control point matters to a following S, and it is stored as
                    // an absolute position.
                    lastCubic = c2;
                    current = p;
                } else if (upper == 'S') {
                    const Vector2 c1 =
                        previous == 'C' || previous == 'S'
                            ? Vector2(2 * current.x - lastCubic.x, 2 * current.y - lastCubic.y)
                            : current;
                    const Vector2 c2 = at(v[0], v[1]), p = at(v[2], v[3]);
                    out.CubicTo(c1, c2, p);
                    lastCubic = c2;
                    current = p;
                } else {
                    const Vector2 c = at(v[0], v[1]), p = at(v[2], v[3]);
                    out.QuadraticTo(c, p);
                    lastQuadratic = c;
                    current = p;
                }
                break;
            }
            case 'A': {
                double rx = 0, ry = 0, rotation = 0, x = 0, y = 0;
                bool large = false, sweep = false;
                if (!number(rx) || !number(ry) || !number(rotation) || !flag(large) ||
                    !flag(sweep) || !number(x) || !number(y)) {
                    return false;
                }
                // Only the end point follows the relative form; radii, rotation and flags are
                // passed on as written.
                const Vector2 p = at(x, y);
                out.ArcTo(rx, ry, rotation, large, sweep, p);
                current = p;
                break;
            }
            case 'Z':
                out.Close();
                // Closing returns to the start of the subpath, so a relative command after it
                // counts from there and not from the last point drawn.
                current = start;
                break;
        }
        previous = upper;
        // Stops early once the outline reports an overflow. The result is still true, so only
        // out.Overflowed() tells a caller that the rest was not read.
        if (out.Overflowed()) return true;
    }
}

}  // namespace lom::svg
