// Coordinates typed during point entry.
#include <gtest/gtest.h>

#include "view/typedpoint.h"

namespace lom::test {
namespace {

// Blanks around one comma or semicolon belong to that separator, and a run of tabs counts as one.
// The limits themselves are accepted: 1000000 passes here, while 1000001 is refused in the next
// test.
TEST(TypedPointTest, ReadsTwoNumbersWithAnyOfTheSeparators) {
    const struct {
        const char* text;
        Vector2 point;
    } cases[] = {
        {"3.5 -2", {3.5, -2}},
        {"3.5,-2", {3.5, -2}},
        {" 0.1 ; 0.2 ", {0.1, 0.2}},
        {"1e-3\t\t7", {1e-3, 7}},
        {"-1000000, 1000000", {-1e6, 1e6}},
        {"+4 , .5", {4, 0.5}},
    };
    for (const auto& c : cases) {
        const TypedPoint typed = ParseTypedPoint(c.text);
        // ASSERT rather than EXPECT, because the next line dereferences the point and must not run
        // without one.
        ASSERT_TRUE(typed.point) << c.text << ": " << typed.error;
        EXPECT_EQ(*typed.point, c.point) << c.text;
        EXPECT_EQ(typed.error, "");
    }
}

TEST(TypedPointTest, RefusesAnythingElseWithAReason) {
    const struct {
        const char* text;
        // A comma always separates, so "1,5 2,5" has too many parts instead of being read as 1.5
        // and 2.5. "0 -1e999" overflows a double but must still get the range message, not "is not
        // a number".
        const char* error;
    } cases[] = {
        {"", "Type two numbers, x and y in cm, for example 3.5 -2."},
        {"3", "Type two numbers, x and y in cm, for example 3.5 -2."},
        {"3,", "Type two numbers, x and y in cm, for example 3.5 -2."},
        {"; 4", "Type two numbers, x and y in cm, for example 3.5 -2."},
        {"1 2 3", "Type only two numbers, x and y in cm."},
        {"1,5 2,5", "Type only two numbers, x and y in cm."},
        {"3,,4", "Type only two numbers, x and y in cm."},
        {"a 4", "x: \"a\" is not a number."},
        {"4 2cm", "y: \"2cm\" is not a number."},
        {"4 nan", "y: \"nan\" is not a number."},
        {"1000001 0", "x must be from -1000000 to 1000000 cm."},
        {"0 -1e999", "y must be from -1000000 to 1000000 cm."},
    };
    for (const auto& c : cases) {
        const TypedPoint typed = ParseTypedPoint(c.text);
        EXPECT_FALSE(typed.point) << c.text;
        EXPECT_EQ(typed.error, c.error) << c.text;
    }
}

TEST(TypedPointTest, StartsWithWhatBeginsANumber) {
    for (const char c : std::string("0123456789-+.")) EXPECT_TRUE(StartsTypedPoint(c)) << c;
    // A blank or separator starts no entry, though ParseTypedPoint accepts leading blanks, as in "
    // 0.1 ; 0.2 ".
    for (const char c : std::string("aZ ,;\t\x1b")) EXPECT_FALSE(StartsTypedPoint(c)) << c;
}

}  // namespace
}  // namespace lom::test
