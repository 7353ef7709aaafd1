/*
 * Turns doubles into text and typed text back into doubles, and quotes typed text for messages.
 * Reading and quoting both trim blanks and tabs first; no state is kept between calls.
 */
#include "view/exactnumber.h"
#include "text/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace lom {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string ExactText(double value) {
    return ShortestText(value);
}

std::optional<double> ReadDecimal(std::string_view text) {
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes no sign of its own before the digits, and a second sign is wrong.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    double value = 0.0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The whole text must be used up: "1.5x" stops at the x and is refused.
    if (end != text.data() + text.size()) return std::nullopt;
    // from_chars leaves `value` unchanged here, so the infinity is set by hand: "-1e400" ends as
    // minus infinity.
    if (ec == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    else if (ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::string QuoteTyped(std::string_view text) {
    text = Trimmed(text);
    // The limit counts bytes: a two-byte character at positions 23 and 24 is dropped whole,
    // leaving 23 bytes.
    std::size_t kept = std::min<std::size_t>(text.size(), 24);
    // Never cut a UTF-8 character in two.
    while (kept < text.size() && kept > 0 &&
           (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80)
        --kept;
    std::string shown(text.substr(0, kept));
    // Control characters become blanks, so a line break cannot split the message.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (kept < text.size()) shown += "...";
    return "\"" + shown + "\"";
}

}  // namespace lom
