/*
 * Checks the vector arithmetic, the step between plane points and weighted points, and the preset
 * colours. Weighted points keep the weight in x and the scaled position in y and z. Results that
 * doubles hold exactly are compared with EXPECT_EQ, while rounded quotients are mostly given the
 * few units of tolerance of EXPECT_DOUBLE_EQ. Weights and lengths share the threshold 1e-7, and
 * the cases sit just below, on and just above it.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "geometry/rgbcolor.h"
#include "geometry/vector.h"

namespace lom {
namespace {

struct HomogeneousCase {
    Vector3 in;
    Vector2 out;
};

class FromHomogeneousTest : public ::testing::TestWithParam<HomogeneousCase> {};

// The first case is a plain division: (-2, 3, 4) gives 3 / -2 = -1.5 and 4 / -2 = -2. Within the
// threshold the divisor becomes 1e-7 with the weight's sign, so 5e-8 turns (1, 0) into (1e7, 0)
// and not (2e7, 0).
TEST_P(FromHomogeneousTest, DividesByTheGuardedWeight) {
    const HomogeneousCase& c = GetParam();
    const Vector2 p = c.in.FromHomogeneous();
    EXPECT_DOUBLE_EQ(p.x, c.out.x);
    EXPECT_DOUBLE_EQ(p.y, c.out.y);
}

INSTANTIATE_TEST_SUITE_P(Weights, FromHomogeneousTest,
                         ::testing::Values(HomogeneousCase{{-2, 3, 4}, {-1.5, -2}},
                                           // zero counts as a tiny negative weight
                                           HomogeneousCase{{0, 3, 4}, {-3e7, -4e7}},
                                           // exactly 1e-7 is already too small, but keeps its sign
                                           HomogeneousCase{{1e-7, 3, 4}, {3e7, 4e7}},
                                           HomogeneousCase{{-1e-7, 3, 4}, {-3e7, -4e7}},
                                           HomogeneousCase{{5e-8, 1, 0}, {1e7, 0}},
                                           HomogeneousCase{{-5e-8, 1, 0}, {-1e7, 0}},
                                           // just above the threshold divides by the weight itself
                                           HomogeneousCase{{2e-7, 1, 1}, {5e6, 5e6}}));

TEST(VectorTest, HomogeneousRoundTripIsExact) {
    const Vector3 h = Vector2(5, 7).ToHomogeneous();
    EXPECT_EQ(h, Vector3(1, 5, 7));
    EXPECT_EQ(h.FromHomogeneous(), Vector2(5, 7));
    // A weighted point comes back to its position.
    EXPECT_EQ(Vector3(2, 10, 14).FromHomogeneous(), Vector2(5, 7));
}

// A vector of length 1e-7 or less comes back unchanged, which also avoids dividing by zero. The
// length must exceed the threshold: 1e-7 stays as it is, 2e-7 becomes 1.
TEST(VectorTest, NormalizedLeavesShortVectorsAlone) {
    EXPECT_EQ(Vector2(0, 0).Normalized(), Vector2(0, 0));
    EXPECT_EQ(Vector2(1e-8, 0).Normalized(), Vector2(1e-8, 0));
    EXPECT_EQ(Vector2(1e-7, 0).Normalized(), Vector2(1e-7, 0));
    const Vector2 n = Vector2(3, 4).Normalized();
    EXPECT_DOUBLE_EQ(n.x, 0.6);
    EXPECT_DOUBLE_EQ(n.y, 0.8);
    EXPECT_DOUBLE_EQ(Vector2(2e-7, 0).Normalized().x, 1.0);

    EXPECT_EQ(Vector3(1e-8, 0, 0).Normalized(), Vector3(1e-8, 0, 0));
    const Vector3 m = Vector3(0, 3, 4).Normalized();
    EXPECT_DOUBLE_EQ(m.y, 0.6);
    EXPECT_DOUBLE_EQ(m.z, 0.8);
}

TEST(VectorTest, Arithmetic) {
    EXPECT_EQ(Vector2(1, 2) + Vector2(3, 5), Vector2(4, 7));
    EXPECT_EQ(Vector2(1, 2) - Vector2(3, 5), Vector2(-2, -3));
    EXPECT_EQ(2.0 * Vector2(1, -2), Vector2(2, -4));
    EXPECT_DOUBLE_EQ(Vector2(3, 4).Length(), 5.0);
    EXPECT_EQ(Vector3(1, 2, 3) + Vector3(1, 1, 1), Vector3(2, 3, 4));
    EXPECT_EQ(0.5 * Vector3(2, 4, 6), Vector3(1, 2, 3));
    EXPECT_DOUBLE_EQ(Vector3(2, 3, 6).Length(), 7.0);
    Vector2 v;
    v.Set(8, 9);
    EXPECT_EQ(v, Vector2(8, 9));
    Vector3 w;
    EXPECT_EQ(w, Vector3(0, 0, 0));
    w.Set(1, 2, 3);
    EXPECT_EQ(w, Vector3(1, 2, 3));
}

// The conversion uses 3.141592654, not M_PI, and the first comparison is exact. Replacing the
// constant with a more precise one changes results and fails here.
TEST(VectorTest, DegreesToRadiansUsesPiToTenDigits) {
    EXPECT_EQ(DegreesToRadians(180.0), 3.141592654);
    EXPECT_NE(DegreesToRadians(180.0), M_PI);
    EXPECT_DOUBLE_EQ(DegreesToRadians(1.0), 0.017453292522222223);
}

struct PresetCase {
    int preset;
    RgbColor rgb;
};

class PresetTest : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PresetTest, GivesTheTableColour) {
    const PresetCase& c = GetParam();
    // Starts from a colour that is no preset, so a channel left unset would show. SetPreset both
    // stores the colour and returns it.
    RgbColor color(1, 2, 3);
    EXPECT_EQ(color.SetPreset(c.preset), c.rgb);
    EXPECT_EQ(color, c.rgb);
    EXPECT_EQ(RgbColor(static_cast<ColorPreset>(c.preset)), c.rgb);
}

INSTANTIATE_TEST_SUITE_P(
    All, PresetTest,
    ::testing::Values(PresetCase{Black, {0, 0, 0}}, PresetCase{Red, {255, 0, 0}},
                      PresetCase{Green, {0, 190, 0}}, PresetCase{Blue, {0, 0, 255}},
                      PresetCase{Grey, {120, 120, 120}}, PresetCase{Yellow, {255, 255, 0}},
                      PresetCase{White, {255, 255, 255}}));

TEST(RgbColorTest, UnknownPresetChangesNothing) {
    for (int preset : {7, -1, 100}) {
        RgbColor color(10, 20, 30);
        EXPECT_EQ(color.SetPreset(preset), RgbColor(10, 20, 30)) << preset;
        EXPECT_EQ(color, RgbColor(10, 20, 30)) << preset;
    }
}

// Dot is a.x * b.x + a.y * b.y and Cross is a.x * b.y - a.y * b.x. For (3, -1) and (2, 5) they
// give 6 - 5 = 1 and 15 + 2 = 17. Swapping the operands flips the sign of Cross.
TEST(VectorProducts, DotAndCrossGiveLengthsAndTurns) {
    const struct {
        Vector2 a, b;
        double dot, cross;
    } cases[] = {
        {{1, 0}, {0, 1}, 0, 1},      // a quarter turn counter-clockwise
        {{0, 1}, {1, 0}, 0, -1},     // and back
        {{2, 3}, {4, 6}, 26, 0},     // parallel
        {{2, 3}, {-2, -3}, -13, 0},  // opposite
        {{3, -1}, {2, 5}, 1, 17},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Dot(c.a, c.b), c.dot);
        EXPECT_EQ(Cross(c.a, c.b), c.cross);
        EXPECT_EQ(Cross(c.b, c.a), -c.cross);
    }
    // Evaluated by the compiler, so Dot and the vector constructor have to stay constexpr.
    static_assert(Dot({3, 4}, {3, 4}) == 25);
}

}  // namespace
}  // namespace lom
