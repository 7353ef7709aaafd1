/*
 * Escapes text for one-line messages through QuotedPath, either the whole message or just the path
 * inside it.
 */
#include "cli/messages.h"

#include <algorithm>

#include "files/quotedpath.h"

namespace lom::cli {

std::string OneLine(std::string_view message) {
    const bool control = std::any_of(message.begin(), message.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would otherwise be negative and count as
        // control characters.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
    if (!control) return std::string(message);
    const std::string quoted = QuotedPath(message);
    // Drops the enclosing quotes.
    return quoted.substr(1, quoted.size() - 2);
}

std::string WithQuotedPath(std::string message, const std::string& path) {
    if (path.empty()) return message;
    const std::string plain = "\"" + path + "\"";
    const std::string quoted = QuotedPath(path);
    const std::size_t at = message.find(plain);
    // Only the first match is replaced; without one the message stays unchanged.
    if (at != std::string::npos) message.replace(at, plain.size(), quoted);
    return message;
}

}  // namespace lom::cli
