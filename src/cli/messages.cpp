#include "cli/messages.h"

namespace lom::cli {

namespace {

void AppendEscaped(std::string& out, char c, bool quotes) {
    static const char* hex = "0123456789abcdef";
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
        case '\n':
            out += "\\n";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            break;
    }
    if (quotes && (c == '"' || c == '\\')) {
        out += '\\';
        out += c;
    } else if (u < 0x20 || u == 0x7f) {
        out += "\\x";
        out += hex[u >> 4];
        out += hex[u & 15];
    } else {
        out += c;
    }
}

}  // namespace

std::string QuotedPath(std::string_view path) {
    std::string out = "\"";
    for (const char c : path) AppendEscaped(out, c, true);
    return out + "\"";
}

std::string OneLine(std::string_view message) {
    std::string out;
    for (const char c : message) AppendEscaped(out, c, false);
    return out;
}

std::string WithQuotedPath(std::string message, const std::string& path) {
    if (path.empty()) return message;
    const std::string quoted = QuotedPath(path);
    const std::string plainQuoted = "\"" + path + "\"";
    std::size_t at = message.find(plainQuoted);
    if (at != std::string::npos) return message.replace(at, plainQuoted.size(), quoted);
    if (message.find(quoted) != std::string::npos) return message;
    at = message.find(path);
    if (at != std::string::npos) message.replace(at, path.size(), quoted);
    return message;
}

}  // namespace lom::cli
