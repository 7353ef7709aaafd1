// Moving whole curves, and where pasted curves go.
#include <gtest/gtest.h>

#include <vector>

#include "curves/curve_fixtures.h"
#include "io/drawingfile.h"
#include "support/gallery.h"
#include "view/curveshift.h"

namespace lom::test {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

// Runs MovedCurve over the gallery, so control point kinds and group kinds both pass through.
// Point data is checked first, then one evaluated point, which also catches stored values left
// stale by the move.
TEST(CurveShiftTest, MovesPointsAndGroupPositionsButNotDerivatives) {
    const Vector2 delta(0.5, -0.25);
    for (const Curve& c : Gallery()) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)));
        const Curve moved = MovedCurve(c, delta);
        EXPECT_EQ(moved.kind, c.kind);
        EXPECT_EQ(moved.order, c.order);
        EXPECT_EQ(moved.color, c.color);
        if (c.kind < Taylor) {
            ASSERT_EQ(moved.controlPoints.count, c.controlPoints.count);
            for (int i = 0; i < c.controlPoints.count; ++i) {
                // The first homogeneous component is the weight, and a translation must leave it
                // exactly alone. The place is compared with a tolerance instead, because
                // multiplying by the weight and dividing again can round.
                EXPECT_EQ(moved.controlPoints.At(i).x, c.controlPoints.At(i).x);
                EXPECT_TRUE(Near(moved.controlPoints.At(i).FromHomogeneous(),
                                 c.controlPoints.At(i).FromHomogeneous() + delta, 1e-12));
            }
        } else {
            // The group positions are the first items of the groups.
            std::vector<bool> position(static_cast<std::size_t>(c.groupPoints.count), false);
            // Set outside the loop because the loop is skipped for Taylor, whose single group
            // starts at item 0.
            position[0] = true;
            for (int g = 0, first = 0; c.kind != Taylor && g < c.groupSizes.count; ++g) {
                position[static_cast<std::size_t>(first)] = true;
                // A running sum of the sizes gives each group's first item: sizes 2 and 2 mark
                // items 0 and 2.
                first += c.groupSizes.At(g);
            }
            ASSERT_EQ(moved.groupPoints.count, c.groupPoints.count);
            for (int i = 0; i < c.groupPoints.count; ++i) {
                // Derivatives are directions, which a translation does not change, so they are
                // expected back with a zero vector added.
                const Vector2 expected =
                    c.groupPoints.At(i) +
                    (position[static_cast<std::size_t>(i)] ? delta : Vector2());
                EXPECT_EQ(moved.groupPoints.At(i), expected) << "item " << i;
            }
        }
        // The curve itself moves by delta.
        const double t = 0.5 * (c.tStart + c.tEnd);
        EXPECT_TRUE(Near(moved.PointAt(t), c.PointAt(t) + delta, 1e-9));
    }
}

TEST(CurveShiftTest, LiesOnComparesTheDataNotTheLooks) {
    const Curve a = Make(Points({{0, 0}, {1, 1}, {2, 0}}), BSpline, 3);
    Curve restyled = a;
    restyled.color = RgbColor(Red);
    restyled.lineWidth = 0.2;
    restyled.sampleCount = 50;
    EXPECT_TRUE(LiesOn(a, restyled));
    EXPECT_FALSE(LiesOn(a, Make(Points({{0, 0}, {1, 1}, {2, 0}}), BSpline, 2)));
    EXPECT_FALSE(LiesOn(a, Make(Points({{0, 0}, {1, 1}, {2, 0}}), Bezier, 3)));
    // The middle point has weight 2 but lies at the same place (1, 1), so a differing weight alone
    // must count as different data.
    EXPECT_FALSE(LiesOn(a, Make(Points({{0, 0}, {1, 1, 2}, {2, 0}}), BSpline, 3)));
    EXPECT_FALSE(LiesOn(a, MovedCurve(a, {0, 1e-9})));
}

TEST(CurveShiftTest, PastesStepAsideFromWhatTheyWouldCover) {
    const Curve a = Make(Points({{0, 0}, {1, 1}}), Bezier);
    const Curve b = Make(Points({{5, 5}, {6, 5}}), Bezier);
    std::vector<Curve> pasted = {a, a, b};
    // The first copy of a would cover the a in the drawing and steps once. The second would cover
    // that a, then the first copy, so it steps twice. Nothing lies under b, so it stays.
    PlacePasted(pasted, {a});
    EXPECT_TRUE(LiesOn(pasted[0], MovedCurve(a, kPasteOffset)));
    EXPECT_TRUE(LiesOn(pasted[1], MovedCurve(MovedCurve(a, kPasteOffset), kPasteOffset)));
    EXPECT_TRUE(LiesOn(pasted[2], b));
}

}  // namespace
}  // namespace lom::test
