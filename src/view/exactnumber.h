// Numbers as the curve data panel and typed coordinates show and read them: the shortest
// text that reads back as the same double, read in the C locale whatever the user's
// locale is, so that a typed value lands in the drawing bit for bit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lom {

// The bound of every coordinate, derivative component, node and weight typed in: far
// beyond any sheet, and small enough that weight times coordinate stays exact enough.
inline constexpr double kMaxTypedValue = 1000000.0;

// The shortest decimal text that reads back as `value` ("0.1", "-3", "1e-07").
std::string ExactText(double value);

// A decimal number with optional sign, fraction and exponent, surrounding blanks allowed;
// nullopt for anything else (also "inf" and "nan"). A number beyond the range of a double
// reads as an infinity, so that every range check refuses it.
std::optional<double> ReadDecimal(std::string_view text);

// The text of a value the user typed, shortened for a message.
std::string QuoteTyped(std::string_view text);

}  // namespace lom
