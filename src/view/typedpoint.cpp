/*
 * Turns a typed line into a point, or into a message that says what is wrong with it. The text is
 * cut into pieces, their number is checked, and then each piece is read as a decimal and held
 * against the permitted range. The first fault ends the work, and the point is set only after both
 * numbers have passed.
 */
#include "view/typedpoint.h"

#include <cmath>
#include <vector>

#include "view/exactnumber.h"

namespace lom {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Splits at one comma or semicolon, or else at blanks. Empty pieces count, so that "3,,4"
// and "3;" are refused rather than read loosely.
std::vector<std::string_view> Pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    const std::size_t mark = text.find_first_of(",;");
    if (mark != std::string_view::npos) {
        // Blanks beside a mark stay in the pieces. A comma always separates, so "3,5 4,2" gives
        // three pieces and is refused rather than read with decimal commas.
        std::string_view rest = text;
        for (std::size_t at = rest.find_first_of(",;"); at != std::string_view::npos;
             at = rest.find_first_of(",;")) {
            pieces.push_back(rest.substr(0, at));
            rest.remove_prefix(at + 1);
        }
        pieces.push_back(rest);
        return pieces;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) pieces.push_back(text.substr(start, i - start));
    }
    return pieces;
}

}  // namespace

TypedPoint ParseTypedPoint(std::string_view text) {
    TypedPoint result;
    const std::vector<std::string_view> pieces = Pieces(text);
    const auto empty = [](std::string_view piece) {
        return piece.find_first_not_of(" \t") == std::string_view::npos;
    };
    // "3;" has two pieces, one of them empty, and gets this message; "3,,4" has three and gets the
    // next one.
    if (pieces.size() < 2 || (pieces.size() == 2 && (empty(pieces[0]) || empty(pieces[1])))) {
        result.error = "Type two numbers, x and y in cm, for example 3.5 -2.";
        return result;
    }
    if (pieces.size() > 2) {
        result.error = "Type only two numbers, x and y in cm.";
        return result;
    }
    double value[2] = {0.0, 0.0};
    const char* const names[2] = {"x", "y"};
    for (int i = 0; i < 2; ++i) {
        const std::optional<double> v = ReadDecimal(pieces[i]);
        if (!v) {
            result.error =
                std::string(names[i]) + ": " + QuoteTyped(pieces[i]) + " is not a number.";
            return result;
        }
        // The limits themselves are accepted.
        if (std::fabs(*v) > kMaxTypedValue) {
            result.error = std::string(names[i]) + " must be from -1000000 to 1000000 cm.";
            return result;
        }
        value[i] = *v;
    }
    result.point = Vector2(value[0], value[1]);
    return result;
}

// Passing here promises no valid point: a lone "-" starts the entry, but ParseTypedPoint refuses
// it.
bool StartsTypedPoint(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

}  // namespace lom
