// Recursive-descent JSON reader (RFC 8259) and the number and string formatting of the
// writer.
#include "cli/json.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace lom::json {

Value::Value() = default;
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

// Searches in written order. A parsed object has no duplicate names, so the first hit is the one
// there is. The pointer leads into members and is valid until that vector changes; a value that is
// not an object has no members and gives nullptr.
const Value* Value::Find(std::string_view key) const {
    for (const auto& [name, value] : members) {
        if (name == key) return &value;
    }
    return nullptr;
}

std::optional<double> Value::AsDouble() const {
    if (type != Type::Number) return std::nullopt;
    double out = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must convert to a finite number: "1e999" is valid JSON but too large for a
    // double, and gives no value.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(out)) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::int64_t> Value::AsInteger() const {
    if (type != Type::Number) return std::nullopt;
    // Decided by spelling, not by value: "3.0" and "3e2" are whole numbers but are refused.
    if (text.find_first_of(".eE") != std::string::npos) return std::nullopt;
    std::int64_t out = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Digits beyond 64 bits end here as well: 9223372036854775808, one more than the largest
    // std::int64_t, gives no value.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return out;
}

std::string Position(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

namespace {

// The methods share one cursor, pos_. A parsing method starts with the cursor on the first
// character of its item and leaves it just after the last. On failure the cursor stands where the
// problem is to be reported, and false is passed up through all callers at once.
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool Document(Value& out) {
        SkipSpace();
        if (!ParseValue(out, 0)) return false;
        SkipSpace();
        // One document holds one value: "1 2" fails at the 2.
        if (pos_ != text_.size()) return Fail("unexpected text after the end of the document");
        return true;
    }
    const std::string& Error() const { return error_; }

  private:
    // Returns false so that callers can write "return Fail(...)". The position is taken from pos_,
    // so a caller that has read too far must step back first. The first problem is kept if there
    // should be a second.
    bool Fail(const std::string& problem) {
        if (error_.empty()) error_ = Position(text_, pos_) + ": " + problem;
        return false;
    }
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Must not be called at the end of the text; callers test AtEnd first.
    char Peek() const { return text_[pos_]; }

    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) {
            ++pos_;
        }
    }

    bool Literal(std::string_view word) {
        // substr stops at the end of the text, so a cut-off "tru" simply compares unequal. In
        // "truex" the word is accepted, and the x is refused by whoever reads on.
        if (text_.substr(pos_, word.size()) != word) return Fail("unexpected character");
        pos_ += word.size();
        return true;
    }

    // depth is the number of arrays and objects around this value; only those two add to it. out
    // must be a fresh Value, because "false" and "null" rely on its defaults for boolean and type.
    bool ParseValue(Value& out, int depth) {
        if (AtEnd()) return Fail("unexpected end of the document, a value is missing");
        out.offset = pos_;
        switch (Peek()) {
            case '{':
                return ParseObject(out, depth + 1);
            case '[':
                return ParseArray(out, depth + 1);
            case '"':
                out.type = Type::String;
                return ParseString(out.text);
            case 't':
                out.type = Type::Bool;
                out.boolean = true;
                return Literal("true");
            case 'f':
                out.type = Type::Bool;
                return Literal("false");
            case 'n':
                return Literal("null");
            default:
                if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) return ParseNumber(out);
                return Fail(std::string("unexpected character '") + Peek() + "'");
        }
    }

    // Returns false if there was no digit at all, which is how ParseNumber notices a missing part.
    bool Digits() {
        const std::size_t start = pos_;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++pos_;
        return pos_ > start;
    }

    bool ParseNumber(Value& out) {
        // The text is checked against the JSON grammar here because from_chars is more lenient
        // later: it would take "1." or "01".
        const std::size_t start = pos_;
        if (Peek() == '-') ++pos_;
        // A leading zero is the whole integer part. In "012" the number is "0", and the "12" left
        // behind is refused by the caller.
        if (!AtEnd() && Peek() == '0') {
            ++pos_;
        } else if (!Digits()) {
            return Fail("a number needs digits");
        }
        if (!AtEnd() && Peek() == '.') {
            ++pos_;
            if (!Digits()) return Fail("a number needs digits after the decimal point");
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            ++pos_;
            if (!AtEnd() && (Peek() == '+' || Peek() == '-')) ++pos_;
            if (!Digits()) return Fail("a number needs digits in its exponent");
        }
        out.type = Type::Number;
        // Conversion waits until AsDouble or AsInteger is called, so a number that is too large is
        // no parse error.
        out.text = std::string(text_.substr(start, pos_ - start));
        return true;
    }

    bool Hex4(unsigned& out) {
        // pos_ is at most the text's size here, so the unsigned subtraction cannot wrap.
        if (text_.size() - pos_ < 4) return Fail("a \\u escape needs four hex digits");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            // Each digit moves the earlier ones up by four bits: "00e9" ends as 0xE9.
            out <<= 4;
            if (c >= '0' && c <= '9') {
                out |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                out |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                out |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                // Steps back so that the error points at the wrong character, not at the one after
                // it.
                --pos_;
                return Fail("a \\u escape needs four hex digits");
            }
        }
        return true;
    }

    // Splits the code point into groups of six bits behind a lead byte that tells the length. 0xE9
    // takes two bytes: 0xC0 | 3 is C3, and 0x80 | 0x29 is A9.
    static void PutUtf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Appends to out, so it expects an empty string. Used for string values and for member names
    // alike.
    bool ParseString(std::string& out) {
        ++pos_;  // opening quote
        while (true) {
            if (AtEnd()) return Fail("a string is not closed");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            // The cast matters where char is signed: the bytes of a UTF-8 character would be
            // negative there and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                return Fail("a control character must be escaped inside a string");
            }
            if (c != '\\') {
                out += c;
                ++pos_;
                continue;
            }
            ++pos_;
            if (AtEnd()) return Fail("a string is not closed");
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!Hex4(cp)) return false;
                    // Characters above 0xFFFF are written as two escapes, a high surrogate
                    // followed at once by a low one.
                    if (cp >= 0xD800 && cp <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
                        pos_ += 2;
                        unsigned low = 0;
                        if (!Hex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return Fail("a broken surrogate pair");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                        return Fail("a broken surrogate pair");
                    }
                    PutUtf8(out, cp);
                    break;
                }
                default:
                    // Back to the letter after the backslash, where the error is reported.
                    --pos_;
                    return Fail("unknown escape in a string");
            }
        }
    }

    bool ParseArray(Value& out, int depth) {
        // Tested before going deeper. The outermost array or object has depth 1, so with kMaxDepth
        // at 64 the 65th level fails.
        if (depth > kMaxDepth) return Fail("arrays and objects are nested too deeply");
        out.type = Type::Array;
        ++pos_;
        SkipSpace();
        // The empty array has to be caught here, because the loop below demands a value. For the
        // same reason "[1,]" fails at its bracket.
        if (!AtEnd() && Peek() == ']') {
            ++pos_;
            return true;
        }
        while (true) {
            SkipSpace();
            // The element is built in place and filled through back(). That reference stays good
            // because nested values grow their own items, not this vector.
            out.items.emplace_back();
            if (!ParseValue(out.items.back(), depth)) return false;
            SkipSpace();
            if (AtEnd()) return Fail("an array is not closed");
            if (Peek() == ']') {
                ++pos_;
                return true;
            }
            if (Peek() != ',') return Fail("expected ',' or ']' in an array");
            ++pos_;
        }
    }

    bool ParseObject(Value& out, int depth) {
        if (depth > kMaxDepth) return Fail("arrays and objects are nested too deeply");
        out.type = Type::Object;
        ++pos_;
        SkipSpace();
        if (!AtEnd() && Peek() == '}') {
            ++pos_;
            return true;
        }
        while (true) {
            SkipSpace();
            if (AtEnd() || Peek() != '"') return Fail("expected a member name in quotes");
            // Remembered so that a duplicate is reported at the start of the second name, not
            // after it.
            const std::size_t keyAt = pos_;
            std::string key;
            if (!ParseString(key)) return false;
            for (const auto& m : out.members) {
                if (m.first == key) {
                    pos_ = keyAt;
                    return Fail("member \"" + key + "\" appears twice");
                }
            }
            SkipSpace();
            if (AtEnd() || Peek() != ':') return Fail("expected ':' after a member name");
            ++pos_;
            SkipSpace();
            // The key is moved away here, so nothing after this line may use it.
            out.members.emplace_back(std::move(key), Value());
            if (!ParseValue(out.members.back().second, depth)) return false;
            SkipSpace();
            if (AtEnd()) return Fail("an object is not closed");
            if (Peek() == '}') {
                ++pos_;
                return true;
            }
            if (Peek() != ',') return Fail("expected ',' or '}' in an object");
            ++pos_;
        }
    }

    // The text is not copied and must outlive the parser. The values hold their own strings, so a
    // result may outlive the text.
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

ParseResult Parse(std::string_view text) {
    ParseResult result;
    Parser parser(text);
    result.ok = parser.Document(result.value);
    if (!result.ok) {
        result.error = parser.Error();
        // Drops what was read before the error, so a failed result holds a null value and no
        // half-filled tree.
        result.value = Value();
    }
    return result;
}

// A whole number comes out without a decimal point, 1.0 as "1", so AsInteger can read it back.
// Large ones may get an exponent: 1e21 becomes "1e+21".
std::string FormatDouble(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";  // cannot happen for 64 bytes
    return std::string(buffer, end);
}

std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        // As in ParseString, the unsigned value keeps UTF-8 bytes out of the control-character
        // branch; they are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20) {
            static const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace lom::json
