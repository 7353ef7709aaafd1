#include "text/shortened.h"

#include <gtest/gtest.h>

#include <string>

namespace lom {
namespace {

TEST(Utf8Prefix, NeverEndsInsideASequence) {
    // "é" is 2 bytes, "€" 3, "𝄞" 4; each placed so that the limit falls inside it.
    const struct {
        std::string text;
        std::size_t max;
        std::string kept;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"ab\xc3\xa9", 3, "ab"},
        {"ab\xc3\xa9", 4, "ab\xc3\xa9"},
        {"a\xe2\x82\xac", 2, "a"},
        {"a\xe2\x82\xac", 3, "a"},
        {"a\xe2\x82\xac"
         "b",
         4, "a\xe2\x82\xac"},
        {"a\xf0\x9d\x84\x9e", 2, "a"},
        {"a\xf0\x9d\x84\x9e", 4, "a"},
        {"a\xf0\x9d\x84\x9e"
         "b",
         5, "a\xf0\x9d\x84\x9e"},
        {"\xf0\x9d\x84\x9e", 3, ""},
        // Not UTF-8: a run of continuation bytes longer than a sequence is cut where it stands.
        {"\x80\x80\x80\x80\x80\x80", 5, "\x80\x80\x80\x80\x80"},
        // A lead byte with nothing after it is kept: the cut does not fall inside a sequence.
        {"ab\xc3", 3, "ab\xc3"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8Prefix(c.text, c.max), c.kept) << c.text;
}

TEST(ShortenedText, CutsMarksTheCutAndKeepsOneLine) {
    EXPECT_EQ(ShortenedText("short"), "short");
    EXPECT_EQ(ShortenedText(std::string(40, 'x')), std::string(40, 'x'));
    EXPECT_EQ(ShortenedText(std::string(41, 'x')), std::string(40, 'x') + "...");
    EXPECT_EQ(ShortenedText("a\nb\tc\x7f"
                            "d\re"),
              "a b c d e");
    // 39 bytes of text, then a 3-byte character that would end at byte 42.
    const std::string euro = std::string(39, 'y') + "\xe2\x82\xac" + "z";
    EXPECT_EQ(ShortenedText(euro), std::string(39, 'y') + "...");
    EXPECT_EQ(ShortenedText("\xc3\xa9t\xc3\xa9", 3), "\xc3\xa9t...");
}

}  // namespace
}  // namespace lom
