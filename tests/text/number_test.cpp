/*
 * Checks the number-to-text helpers by two means: fixed tables of value and expected text, and
 * reading the text back into a double. ReadBack parses a text and insists that the whole of it is
 * one number; ExpectRoundTrip builds on it to compare bit patterns, and the random and subnormal
 * tests feed it values. The fixed, significant and trimmed forms may round, so they are checked
 * mainly against literal texts, with snprintf as a second opinion for the significant digits.
 */
#include "text/number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace lom {
namespace {

// A failed parse is recorded but does not stop the caller, which then gets 0 when from_chars
// leaves the value untouched. The end pointer is checked because from_chars stops quietly at the
// first character it can't use: "1.5x" would otherwise pass as 1.5.
double ReadBack(const std::string& text) {
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(res.ec, std::errc()) << text;
    EXPECT_EQ(res.ptr, text.data() + text.size()) << text;
    return value;
}

// The text reads back as the very same bits (the sign of zero and of subnormals too).
void ExpectRoundTrip(double value) {
    const std::string text = ShortestText(value);
    // Bits are compared, not values, since -0.0 == 0.0 holds and would hide a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ReadBack(text)), std::bit_cast<std::uint64_t>(value))
        << text;
}

TEST(ShortestText, KnownValues) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e300, "1e+300"},
        {123456.0, "123456"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::lowest(), "-1.7976931348623157e+308"},
        {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortestText(c.value), c.text);
    // NaN gets a looser check, as its text may carry a sign or a suffix.
    EXPECT_EQ(ShortestText(std::nan("")).find("nan") != std::string::npos, true);
}

TEST(ShortestText, RandomBitPatternsReadBackExactly) {
    // The fixed seed gives the same patterns on every run, so a failure can be repeated.
    std::mt19937_64 random(20270104);
    int finite = 0;
    for (int i = 0; i < 200000; ++i) {
        const double value = std::bit_cast<double>(random());
        // An exponent field of all ones means infinity or NaN, one pattern in 2048, so about 98 of
        // the 200000 are skipped.
        if (!std::isfinite(value)) continue;
        ++finite;
        ExpectRoundTrip(value);
        // Stops at the first bad value instead of flooding the log.
        if (HasFailure()) return;
    }
    EXPECT_GT(finite, 190000);
}

TEST(ShortestText, SubnormalsAndTheEndsOfTheRangeReadBackExactly) {
    // Every subnormal exponent step, the boundary with the normal numbers, and the largest.
    for (std::uint64_t bits = 1; bits < (std::uint64_t{1} << 52); bits = bits * 2 + 1) {
        // The patterns run 1, 3, 7 and so on up to 2^52 - 1; the exponent field stays zero, so
        // each one is subnormal.
        ExpectRoundTrip(std::bit_cast<double>(bits));
        ExpectRoundTrip(-std::bit_cast<double>(bits));
    }
    const double normal = std::numeric_limits<double>::min();
    ExpectRoundTrip(std::nextafter(normal, 0.0));
    ExpectRoundTrip(normal);
    ExpectRoundTrip(std::nextafter(normal, 1.0));
    const double largest = std::numeric_limits<double>::max();
    ExpectRoundTrip(largest);
    ExpectRoundTrip(std::nextafter(largest, 0.0));
    ExpectRoundTrip(std::nextafter(1.0, 2.0));
    ExpectRoundTrip(std::nextafter(1.0, 0.0));
}

TEST(ShortestText, AppendsToWhatIsThere) {
    std::string out = "x=";
    AppendShortest(out, 2.5);
    EXPECT_EQ(out, "x=2.5");
}

TEST(FixedText, PlacesPaddingAndTheExtremes) {
    const struct {
        double value;
        int decimals, width;
        std::string text;
    } cases[] = {
        {2.5, 0, 0, "2"},  // ties to even
        {3.5, 0, 0, "4"},
        {-0.001, 2, 0, "-0.00"},
        {1.25, 1, 6, "   1.2"},
        {1e-7, 3, 0, "0.000"},
        {0.1, 20, 0, "0.10000000000000000555"},
        {1.0, -3, 0, "1"},                          // clamped to 0
        {1.0, 99, 0, "1." + std::string(40, '0')},  // clamped to 40
        {std::numeric_limits<double>::infinity(), 2, 5, "  inf"},
    };
    // 1.25 is an exact tie in binary, so one decimal gives the even "1.2", then three spaces fill
    // the width of 6.
    for (const auto& c : cases) {
        std::string out;
        AppendFixed(out, c.value, c.decimals, c.width);
        EXPECT_EQ(out, c.text) << c.value << " " << c.decimals;
    }
    EXPECT_EQ(FixedText(297.5, 2), "297.50");
    // The largest doubles in full: 309 digits, the point and 40 places, read back exactly.
    for (const double extreme :
         {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()}) {
        const std::string text = FixedText(extreme, 40);
        // That makes 350 characters for the largest double and 351 for the lowest, with its minus.
        EXPECT_EQ(text.size(), (extreme < 0 ? 1u : 0u) + 309 + 1 + 40);
        EXPECT_EQ(text.substr(text.size() - 41), "." + std::string(40, '0'));
        EXPECT_EQ(ReadBack(text), extreme);
    }
}

TEST(SignificantText, WritesWhatPrintfWritesInTheCLocale) {
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {0.0123456, 3, "0.0123"},
        {1234567.0, 3, "1.23e+06"},
        {2.5, 3, "2.5"},
        {-0.0, 3, "-0"},
        {1.0 / 3.0, 12, "0.333333333333"},
        {100.0, 12, "100"},
        {1e-5, 3, "1e-05"},
        {0.1, 99, "0.10000000000000001"},  // clamped to 17
        {7.0, 0, "7"},                     // clamped to 1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SignificantText(c.value, c.digits), c.text) << c.value;
        char printed[64];
        // The digits are clamped here as well, or printf would write 0.1 with 99 digits and differ
        // from the text cut at 17.
        std::snprintf(printed, sizeof printed, "%.*g", std::clamp(c.digits, 1, 17), c.value);
        EXPECT_EQ(SignificantText(c.value, c.digits), printed) << c.value;
    }
}

TEST(TrimmedFixed, DropsZerosThePointAndTheMinusOfZero) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.5, "1.5"},
        {2.0, "2"},
        {-0.0, "0"},
        {-0.00001, "0"},
        {-0.00005, "-0.0001"},
        {0.12344, "0.1234"},
        {100.0, "100"},
        {-12.34567, "-12.3457"},
        {1e20, "100000000000000000000"},
    };
    for (const auto& c : cases) {
        std::string out;
        // With four places -0.00001 rounds to zero and loses its minus, while the double nearest
        // -0.00005 lies just beyond the tie and becomes -0.0001.
        AppendTrimmedFixed(out, c.value, 4);
        EXPECT_EQ(out, c.text) << c.value;
    }
    std::string whole;
    AppendTrimmedFixed(whole, 1000.0, 0);  // no point, so its zeros stay
    EXPECT_EQ(whole, "1000");
}

}  // namespace
}  // namespace lom
