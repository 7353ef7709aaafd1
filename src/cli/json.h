// A small JSON reader and writer for lomtool: values keep their position in the text, so
// that a wrong value can be reported where it stands; numbers keep their text, so that
// integers and doubles are converted exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lom::json {

enum class Type { Null, Bool, Number, String, Array, Object };

struct Value {
    // Declared here, defined where Value is complete: members holds pairs of Value, and
    // some compilers cannot form those while Value's implicit members are still pending.
    Value();
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    Type type = Type::Null;
    bool boolean = false;
    std::string text;  // a number's digits as written, or a string's decoded contents
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;  // in the order written
    std::size_t offset = 0;                              // where the value starts

    const Value* Find(std::string_view key) const;
    // Exactly representable as a double / a 32-bit integer (no fraction, no exponent).
    std::optional<double> AsDouble() const;
    std::optional<std::int64_t> AsInteger() const;
};

struct ParseResult {
    bool ok = false;
    std::string error;  // "line L, column C: problem"
    Value value;
};

// Depth of nested arrays and objects is limited, so that hostile input cannot exhaust
// the stack.
inline constexpr int kMaxDepth = 64;

ParseResult Parse(std::string_view text);

// "line L, column C" of a byte offset (columns count bytes, from 1).
std::string Position(std::string_view text, std::size_t offset);

// Shortest text that reads back as the same double; finite values only.
std::string FormatDouble(double value);
// A JSON string literal with the necessary escapes.
std::string Quote(std::string_view s);

}  // namespace lom::json
