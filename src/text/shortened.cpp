#include "text/shortened.h"

namespace lom {

namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

}  // namespace

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // A UTF-8 sequence has at most three continuation bytes; more in a row are no UTF-8,
    // and the cut stays where it was.
    std::size_t end = maxBytes;
    while (end > 0 && maxBytes - end < 3 && IsContinuation(text[end])) --end;
    if (IsContinuation(text[end])) end = maxBytes;
    return text.substr(0, end);
}

std::string ShortenedText(std::string_view value, std::size_t maxBytes) {
    const std::string_view kept = Utf8Prefix(value, maxBytes);
    std::string out(kept);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = ' ';
    }
    if (kept.size() < value.size()) out += "...";
    return out;
}

}  // namespace lom
