// File names in messages: one line, no terminal control, readable where harmless.
#include "files/quotedpath.h"

#include <gtest/gtest.h>

#include <string>

namespace lom {
namespace {

TEST(QuotedPath, EscapesWhatCouldBreakOrSteerTheLine) {
    struct Case {
        std::string path;
        std::string shown;
    };
    const Case cases[] = {
        {"/home/a/drawing.lom", R"("/home/a/drawing.lom")"},
        {"", R"("")"},
        {"two\nlines.lom", R"("two\nlines.lom")"},
        {"a\r\tb", R"("a\r\tb")"},
        {"\x1b[2J\x1b]0;title\x07.lom", R"("\x1b[2J\x1b]0;title\x07.lom")"},
        {std::string("nul\0byte", 8), R"("nul\x00byte")"},
        {"del\x7f", R"("del\x7f")"},
        {R"(say "hi"\now)", R"("say \"hi\"\\now")"},
        // UTF-8 text stays; C1 controls, line separators and reordering marks do not.
        {"Zeichnung-\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80.lom",
         "\"Zeichnung-\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80.lom\""},
        {"csi\xc2\x9b"
         "31m",
         R"("csi\u{9b}31m")"},
        {"next\xc2\x85line", R"("next\u{85}line")"},
        {"a\xe2\x80\xa8"
         "b\xe2\x80\xa9",
         R"("a\u{2028}b\u{2029}")"},
        {"gpj.\xe2\x80\xaelom", R"("gpj.\u{202e}lom")"},
        // Bytes that are no UTF-8: stray, overlong, surrogate, cut short.
        {"latin1-\xe4.lom", R"("latin1-\xe4.lom")"},
        {"\xc0\xaf", R"("\xc0\xaf")"},
        {"\xed\xa0\x80", R"("\xed\xa0\x80")"},
        {"cut\xe2\x82", R"("cut\xe2\x82")"},
        {"\xf5\x80\x80\x80", R"("\xf5\x80\x80\x80")"},
    };
    for (const Case& c : cases) EXPECT_EQ(QuotedPath(c.path), c.shown) << c.shown;
}

TEST(QuotedPath, NoByteValueGetsThroughAsAControlCharacter) {
    for (int b = 0; b < 256; ++b) {
        for (const std::string& path :
             {std::string(1, static_cast<char>(b)), std::string("\xc2") + static_cast<char>(b)}) {
            const std::string shown = QuotedPath(path);
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const auto c = static_cast<unsigned char>(shown[i]);
                EXPECT_FALSE(c < 0x20 || c == 0x7f) << "byte " << b << " at " << i;
                // C1 controls only ever appear as the second byte of a kept letter.
                if (c == 0xc2 && i + 1 < shown.size()) {
                    EXPECT_GE(static_cast<unsigned char>(shown[i + 1]), 0xa0) << "byte " << b;
                }
            }
        }
    }
}

}  // namespace
}  // namespace lom
