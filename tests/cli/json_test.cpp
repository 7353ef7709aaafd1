// The JSON reader's errors and positions, and the shortest round-trip number form.
#include "cli/json.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

namespace lom::json {
namespace {

TEST(Json, ReadsNestedValuesWithTheirPositions) {
    const ParseResult r =
        Parse("{\"a\": [1, -2.5e3, true, null],\n \"b\": \"x\\u00e9\\n\\ud83d\\ude00\"}");
    ASSERT_TRUE(r.ok) << r.error;
    const Value* a = r.value.Find("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->items.size(), 4u);
    EXPECT_EQ(a->items[0].AsInteger(), 1);
    EXPECT_EQ(a->items[1].AsDouble(), -2500.0);
    EXPECT_EQ(a->items[1].AsInteger(), std::nullopt);  // written with an exponent
    EXPECT_EQ(a->items[2].type, Type::Bool);
    EXPECT_TRUE(a->items[2].boolean);
    EXPECT_EQ(a->items[3].type, Type::Null);
    const Value* b = r.value.Find("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text, "x\xc3\xa9\n\xf0\x9f\x98\x80");
    EXPECT_EQ(Position("{\"a\": [1, -2.5e3, true, null],\n \"b\": \"\"}", b->offset),
              "line 2, column 7");
}

TEST(Json, MalformedTextIsReportedWhereItGoesWrong) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "line 1, column 1: unexpected end of the document, a value is missing"},
        {"{", "line 1, column 2: expected a member name in quotes"},
        {"[1,]", "line 1, column 4: unexpected character ']'"},
        {"[1 2]", "line 1, column 4: expected ',' or ']' in an array"},
        {"{\"a\" 1}", "line 1, column 6: expected ':' after a member name"},
        {"{\"a\": 1,\n \"a\": 2}", "line 2, column 2: member \"a\" appears twice"},
        {"\n\n  tru", "line 3, column 3: unexpected character"},
        {"\"abc", "line 1, column 5: a string is not closed"},
        {"\"a\tb\"", "line 1, column 3: a control character must be escaped inside a string"},
        {"\"\\x\"", "line 1, column 3: unknown escape in a string"},
        {"\"\\u12g4\"", "line 1, column 6: a \\u escape needs four hex digits"},
        {"\"\\ud800\"", "line 1, column 8: a broken surrogate pair"},
        {"01", "line 1, column 2: unexpected text after the end of the document"},
        {"-", "line 1, column 2: a number needs digits"},
        {"1.", "line 1, column 3: a number needs digits after the decimal point"},
        {"1e+", "line 1, column 4: a number needs digits in its exponent"},
        {"[1] x", "line 1, column 5: unexpected text after the end of the document"},
        {std::string(100, '['), "line 1, column 65: arrays and objects are nested too deeply"},
    };
    for (const Case& c : cases) {
        const ParseResult r = Parse(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
}

TEST(Json, NumbersOutsideTheirTypeAreRefused) {
    const ParseResult r = Parse("[1e400, 2147483648000000000000, 1.5, 7]");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.items[0].AsDouble(), std::nullopt);   // not finite as a double
    EXPECT_EQ(r.value.items[1].AsInteger(), std::nullopt);  // beyond 64 bits
    EXPECT_EQ(r.value.items[2].AsInteger(), std::nullopt);
    EXPECT_EQ(r.value.items[3].AsInteger(), 7);
    EXPECT_EQ(r.value.items[3].AsDouble(), 7.0);
}

TEST(Json, DoublesAreWrittenShortestAndReadBackExactly) {
    EXPECT_EQ(FormatDouble(0.0), "0");
    EXPECT_EQ(FormatDouble(-0.0), "-0");
    EXPECT_EQ(FormatDouble(2.0), "2");
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    EXPECT_EQ(FormatDouble(0.05), "0.05");
    EXPECT_EQ(FormatDouble(1e21), "1e+21");
    EXPECT_EQ(FormatDouble(5e-324), "5e-324");

    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        const double x = std::bit_cast<double>(random());
        if (!std::isfinite(x)) continue;
        const ParseResult r = Parse(FormatDouble(x));
        ASSERT_TRUE(r.ok) << FormatDouble(x);
        const std::optional<double> back = r.value.AsDouble();
        ASSERT_TRUE(back.has_value()) << FormatDouble(x);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(x));
    }
}

TEST(Json, QuotedStringsReadBack) {
    const std::string raw =
        "a\"b\\c\nd\te\x01"
        "f";
    const ParseResult r = Parse(Quote(raw));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.text, raw);
}

}  // namespace
}  // namespace lom::json
