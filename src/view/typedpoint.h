// Coordinates typed during point entry: "x y" in centimetres, with a blank, a comma or a
// semicolon between the two numbers. A typed point is taken exactly as typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "geometry/vector.h"

namespace lom {

struct TypedPoint {
    std::optional<Vector2> point;
    std::string error;  // one short line when there is no point
};

TypedPoint ParseTypedPoint(std::string_view text);

// A key that starts typing coordinates: a digit, a sign or a decimal point.
bool StartsTypedPoint(char c);

}  // namespace lom
