// A value from a file as a message shows it: short, on one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lom {

// The longest start of `text` of at most maxBytes bytes that does not end inside a UTF-8
// sequence. Bytes that are no UTF-8 are counted as single characters.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

// At most maxBytes of the value (by Utf8Prefix) with "..." after a cut, its control
// characters (C0 and DEL) as spaces.
std::string ShortenedText(std::string_view value, std::size_t maxBytes = 40);

}  // namespace lom
