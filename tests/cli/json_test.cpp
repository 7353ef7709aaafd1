// The JSON reader's positions and errors, and the writer's numbers, strings and streaming.
#include "drawingjson/json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace lom::json {
namespace {

// Checks the JSON reader and writer directly, without running the tool. Parse gives either a
// document or an error with line and column; the document hands out numbers through Integer and
// Double, which return an empty optional when the value does not fit the request, and finds the
// source position of a value it holds. The writer side is tested mostly by feeding its output back
// into Parse and comparing with the original value.
TEST(Json, ReadsNestedValuesWithTheirPositions) {
    const std::string text =
        "{\"a\": [1, -2.5e3, true, null, -0, 18446744073709551615],\n \"b\": "
        "\"x\\u00e9\\n\\ud83d\\ude00\", \"c\": {}}";
    const ParseResult r = Parse(text);
    ASSERT_TRUE(r.ok) << r.error;
    const Document& doc = r.value;
    const Json& a = doc.Root().at("a");
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(doc.Integer(a[0]), 1);
    EXPECT_EQ(doc.Double(a[1]), -2500.0);
    EXPECT_EQ(doc.Integer(a[1]), std::nullopt);  // written with an exponent
    EXPECT_TRUE(a[2].is_boolean());
    EXPECT_TRUE(a[3].is_null());
    EXPECT_EQ(doc.Integer(a[3]), std::nullopt);
    EXPECT_EQ(doc.Integer(a[4]), 0);
    EXPECT_TRUE(std::signbit(*doc.Double(a[4])));  // "-0" keeps its sign as a double
    EXPECT_EQ(doc.Integer(a[5]), std::nullopt);    // beyond a signed 64-bit integer
    // 2^64 - 1 has no exact double; both sides round to 2^64.
    EXPECT_EQ(doc.Double(a[5]), 18446744073709551615.0);
    // The escape for U+00E9 becomes two UTF-8 bytes, and the surrogate pair joins into one
    // character: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, four bytes.
    EXPECT_EQ(doc.Root().at("b").get<std::string>(), "x\xc3\xa9\n\xf0\x9f\x98\x80");
    // Members keep their written order.
    std::string order;
    for (const auto& [name, value] : doc.Root().items()) order += name;
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(doc.PositionOf(doc.Root()), "line 1, column 1");
    EXPECT_EQ(doc.PositionOf(a), "line 1, column 7");
    EXPECT_EQ(doc.PositionOf(a[1]), "line 1, column 11");
    EXPECT_EQ(doc.PositionOf(a[5]), "line 1, column 35");
    EXPECT_EQ(doc.PositionOf(doc.Root().at("b")), "line 2, column 7");
    // Columns count the source text, not the decoded string: the value of "b" fills columns 7 to
    // 29 with its escapes as written, which puts the brace of "c" at 37.
    EXPECT_EQ(doc.PositionOf(doc.Root().at("c")), "line 2, column 37");

    // The positions survive moving the document.
    ParseResult moved = Parse("\n  [[1], 2]");
    ASSERT_TRUE(moved.ok);
    // The positions are asked for after the document has left the parse result, so they must not
    // depend on where it was first built.
    const Document kept = std::move(moved.value);
    EXPECT_EQ(kept.PositionOf(kept.Root()), "line 2, column 3");
    EXPECT_EQ(kept.PositionOf(kept.Root()[1]), "line 2, column 9");
}

TEST(Json, MalformedTextIsReportedWhereItGoesWrong) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Lines and columns start at 1, and an error at the end of the text points one place past the
    // last character: "{" gives column 2. A repeated member is reported at its second name. 1e999
    // is valid JSON but overflows a double, so it is refused with its path, w[1]. Of 100 brackets
    // the 65th is the first too many.
    const Case cases[] = {
        {"", "line 1, column 1: unexpected end of the document, a value is missing"},
        {"{", "line 1, column 2: expected a member name in quotes"},
        {"{\"a\": 1", "line 1, column 8: an object is not closed"},
        {"[1,\n2", "line 2, column 2: an array is not closed"},
        {"[1,]", "line 1, column 4: unexpected character ']'"},
        {"[1 2]", "line 1, column 4: expected ',' or ']' in an array"},
        {"{\"a\" 1}", "line 1, column 6: expected ':' after a member name"},
        {"{\"a\": 1 \"b\": 2}", "line 1, column 9: expected ',' or '}' in an object"},
        {"{\"a\": 1,, \"b\": 2}", "line 1, column 9: expected a member name in quotes"},
        {"{\"a\": 1,\n \"a\": 2}", "line 2, column 2: member \"a\" appears twice"},
        {"\n\n  tru", "line 3, column 6: invalid literal"},
        {"\"abc", "line 1, column 5: invalid string: missing closing quote"},
        {"\"a\tb\"",
         "line 1, column 3: invalid string: control character U+0009 (HT) must be escaped to "
         "\\u0009 or \\t"},
        {"\"\\x\"", "line 1, column 3: invalid string: forbidden character after backslash"},
        {"\"\\u12g4\"", "line 1, column 6: invalid string: '\\u' must be followed by 4 hex digits"},
        {"\"\\ud800\"",
         "line 1, column 8: invalid string: surrogate U+D800..U+DBFF must be followed by "
         "U+DC00..U+DFFF"},
        {"[\"a\xff\"]", "line 1, column 4: invalid string: ill-formed UTF-8 byte"},
        {"01", "line 1, column 2: unexpected text after the end of the document"},
        {"-", "line 1, column 2: invalid number; expected digit after '-'"},
        {"1.", "line 1, column 3: invalid number; expected digit after '.'"},
        {"1e+", "line 1, column 4: invalid number; expected digit after exponent sign"},
        {"[1] x", "line 1, column 5: unexpected text after the end of the document"},
        {"\xff", "line 1, column 1: unexpected byte 0xff"},
        {"{\"w\": [1, 1e999]}", "line 1, column 11: w[1]: expected a finite number"},
        {std::string(100, '['), "line 1, column 65: arrays and objects are nested too deeply"},
    };
    for (const Case& c : cases) {
        const ParseResult r = Parse(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
        // A failed parse leaves a null root, never the part that was read before the error.
        EXPECT_TRUE(r.value.Root().is_null()) << c.text;
    }
    // As deep as allowed is fine.
    EXPECT_TRUE(Parse(std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']')).ok);
}

TEST(Json, DoublesAreWrittenShortestAndReadBackExactly) {
    // The shortest digits that read back to the same double are wanted, hence "0.1" and not its
    // long expansion. The sign of -0.0 is kept, and 5e-324 is the smallest positive double. JSON
    // has no infinity or NaN, so both become null.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},         {-0.0, "-0"},        {2.0, "2"},
        {0.1, "0.1"},       {0.05, "0.05"},      {1e21, "1e+21"},
        {5e-324, "5e-324"}, {1.0 / 0.0, "null"}, {std::nan(""), "null"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatDouble(value), text);
    std::string point;
    AppendPoint(point, {-1.5, 1e300});
    EXPECT_EQ(point, "[-1.5, 1e+300]");

    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        // Random bits, not random values in a range, reach all exponents, both signs and subnormal
        // numbers. Patterns with all exponent bits set are infinities or NaN and are skipped, as
        // they would be written as null.
        const double x = std::bit_cast<double>(random());
        if (!std::isfinite(x)) continue;
        const ParseResult r = Parse(FormatDouble(x));
        ASSERT_TRUE(r.ok) << FormatDouble(x);
        const std::optional<double> back = r.value.Double(r.value.Root());
        ASSERT_TRUE(back.has_value()) << FormatDouble(x);
        // Comparing bits is stricter than ==, which treats 0 and -0 as equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(x));
    }
}

TEST(Json, QuotedStringsReadBack) {
    // The literal is split after \x01 because a hex escape takes all hex digits that follow, and
    // the "f" would become part of it.
    const std::string raw =
        "a\"b\\c\nd\te\x01"
        "f\xc3\xa9";
    const std::string quoted = Quote(raw);
    // The newline must appear as an escape, so a quoted string stays on one line.
    EXPECT_EQ(quoted.find('\n'), std::string::npos);
    const ParseResult r = Parse(quoted);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.Root().get<std::string>(), raw);
    // This input does not read back as itself: the invalid byte is replaced by U+FFFD, EF BF BD in
    // UTF-8, which keeps the output valid.
    EXPECT_EQ(Quote("\xff"), "\"\xef\xbf\xbd\"");  // not UTF-8: the replacement character
}

}  // namespace
}  // namespace lom::json
