// JSON text for lomtool: a reader (nlohmann-json underneath) that remembers where each value
// stands, so that a wrong value is reported with its line and column, and the pieces of the
// writer (numbers in their shortest round-trip form, points, strings, a buffered stream).
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "geometry/vector.h"
#include "text/result.h"

namespace lom::json {

// Members keep the order they were written in, so that the first mistake is the first
// one reported.
using Json = nlohmann::ordered_json;

// Nesting of arrays and objects is limited, so that walking a document cannot exhaust
// the stack.
inline constexpr int kMaxDepth = 64;

class Document {
  public:
    Document() = default;
    Document(Document&&) = default;
    Document& operator=(Document&&) = default;
    // Offsets are kept per value address; a copy would have none.
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document();

    // Empty unless Parse succeeded.
    const Json& Root() const { return root_; }
    // Where `value` (a part of Root()) starts in the text.
    std::size_t OffsetOf(const Json& value) const;
    // "line L, column C" of `value`.
    std::string PositionOf(const Json& value) const;

    // The integer a value was written as (no fraction, no exponent), if it fits 64 bits.
    std::optional<std::int64_t> Integer(const Json& value) const;
    // Any finite number; "-0" reads as negative zero.
    std::optional<double> Double(const Json& value) const;

  private:
    friend Result<Document> Parse(std::string_view text);

    std::string_view text_;
    Json root_;
    std::size_t rootOffset_ = 0;  // the root moves with the document; its children do not
    std::unordered_map<const Json*, std::size_t> offsets_;
};

// The error says "line L, column C: problem".
using ParseResult = Result<Document>;

// Takes a value apart from the leaves up. The library's own destructor needs memory in
// proportion to the largest array, which is not there when the value is dropped because
// memory ran out.
void Release(Json& value) noexcept;

// The document keeps a view of `text`: the text must outlive it. Duplicate member names
// are refused.
ParseResult Parse(std::string_view text);

// "line L, column C" of a byte offset (columns count bytes, from 1).
std::string Position(std::string_view text, std::size_t offset);

// Shortest text that reads back as the same double; "null" for a value that is not finite.
std::string FormatDouble(double value);
void AppendDouble(std::string& out, double value);
// "[x, y]".
void AppendPoint(std::string& out, Vector2 p);
// A JSON string literal; bytes that are not UTF-8 become U+FFFD.
std::string Quote(std::string_view text);

// Collects output in a buffer of bounded size and hands it to the stream in pieces, so that
// a large document is never held whole. Stops writing once the stream has failed.
class Writer {
  public:
    explicit Writer(std::ostream& out) : out_(out) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The buffer to append to; call Pass() after each piece.
    std::string& Buffer() { return buffer_; }
    // Hands the buffer over when it is large; false once the stream has failed.
    bool Pass();
    // Hands over the rest; nothing is written without it.
    bool Flush();

  private:
    static constexpr std::size_t kChunk = 1 << 16;
    std::ostream& out_;
    std::string buffer_;
};

}  // namespace lom::json
