/*
 * Builds the quoted form of a path in one pass from left to right. ASCII bytes are handled one at
 * a time; at any higher byte DecodeUtf8 tries to read a whole sequence, and its result decides
 * between a byte escape, a code point escape and a plain copy. The helpers only append to the
 * caller's string or classify a value, so they share no state.
 */
#include "files/quotedpath.h"

#include <cstdint>

namespace lom {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void PutByteEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

void PutCodePointEscape(std::string& out, std::uint32_t cp) {
    out += "\\u{";
    bool started = false;
    for (int shift = 20; shift >= 0; shift -= 4) {
        const std::uint32_t digit = (cp >> shift) & 15;
        if (digit != 0 || started || shift == 0) {
            out += kHex[digit];
            started = true;
        }
    }
    out += '}';
}

// Code points shown as escapes although they are valid text: C1 controls (some terminals
// take U+009B as the start of a control sequence), line breaks a message box would honour,
// and the marks that reorder what follows them.
bool Unprintable(std::uint32_t cp) {
    return (cp >= 0x80 && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x200e && cp <= 0x200f) || (cp >= 0x202a && cp <= 0x202e) ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0xfeff;
}

// The length of the well-formed UTF-8 sequence at `s` (2 to 4) and its code point, or 0.
std::size_t DecodeUtf8(std::string_view s, std::uint32_t& cp) {
    // Reads the first byte unchecked, so the caller must pass a non-empty view.
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t length = 0;
    std::uint32_t min = 0;
    // 0xc0 and 0xc1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        cp = lead & 0x1fu;
        min = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        cp = lead & 0x0fu;
        min = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        cp = lead & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: for c3 a9 the lead gives 3, and 3 * 64 + 0x29 is
        // 0xe9.
        cp = (cp << 6) | (c & 0x3fu);
    }
    // Refuses overlong forms, values past Unicode's end and surrogates. For example, e0 80 80 has
    // a valid shape but decodes to 0, below the minimum 0x800.
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return length;
}

}  // namespace

std::string QuotedPath(std::string_view path) {
    std::string out;
    out.reserve(path.size() + 2);
    out += '"';
    std::size_t i = 0;
    while (i < path.size()) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (c < 0x80) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (c < 0x20 || c == 0x7f) {
                        PutByteEscape(out, c);
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            ++i;
            continue;
        }
        std::uint32_t cp = 0;
        const std::size_t length = DecodeUtf8(path.substr(i), cp);
        // Only one byte is consumed after a failed decode, so a valid character right behind a
        // stray byte is still recognised.
        if (length == 0) {
            PutByteEscape(out, c);
            ++i;
        } else if (Unprintable(cp)) {
            PutCodePointEscape(out, cp);
            i += length;
        } else {
            out.append(path.substr(i, length));
            i += length;
        }
    }
    out += '"';
    return out;
}

}  // namespace lom
