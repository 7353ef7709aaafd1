// What a command has just made is selected, so that the data panel shows it; the weight
// change keeps the point bit for bit in the saved file; no edit puts points beyond the
// drawing's reach.
#include <cmath>
#include <vector>

#include "fakehost.h"
#include "io/drawingfile.h"
#include "view/commands.h"

namespace lom::test {
namespace {

using enum CurveKind;

class MadeCurvesTest : public ViewFixture {
  protected:
    // A Bezier curve through typed points, so that they are exactly these numbers.
    void Type(const std::vector<Vector2>& points) {
        view.OnCommand(cmd::kNewBezier);
        for (Vector2 p : points) ASSERT_TRUE(view.AddTypedPoint(p));
        RightClick();
    }
};

TEST_F(MadeCurvesTest, EnteringDraggingAndDuplicatingSelectTheCurve) {
    EnterSelected(Bezier, {{0, 0}, {1, 1}, {2, 0}});
    EXPECT_EQ(view.Selection(), 0);
    EnterSelected(Bezier, {{0, 4}, {1, 5}, {2, 4}});
    EXPECT_EQ(view.Selection(), 1);

    // Dragging the first curve selects it.
    view.OnCommand(cmd::kDragCurve);
    Click(1, 0.5);
    Move(2, 1.5);
    Release(2, 1.5);
    EXPECT_EQ(view.UndoName(), "Drag curve");
    EXPECT_EQ(view.Selection(), 0);

    // The duplicate lies 0.5 cm right and down of the original, and is selected.
    view.Select(1);
    view.OnCommand(cmd::kDuplicateCurve);
    host.okCancel.push_back(true);
    Click(1, 1);  // the start of the dragged first curve
    ASSERT_EQ(view.Curves().size(), 3u);
    EXPECT_EQ(view.Selection(), 2);
    const Curve& original = view.Curves()[0];
    const Curve& copy = view.Curves()[2];
    for (int i = 0; i <= original.lastIndex; ++i) {
        const Vector2 a = PointOf(original, i), b = PointOf(copy, i);
        EXPECT_DOUBLE_EQ(b.x - a.x, 0.5) << i;
        EXPECT_DOUBLE_EQ(b.y - a.y, -0.5) << i;
    }
    // A second duplicate of the same curve does not cover the first one.
    view.OnCommand(cmd::kDuplicateCurve);
    host.okCancel.push_back(true);
    Click(1, 1);
    ASSERT_EQ(view.Curves().size(), 4u);
    EXPECT_EQ(view.Selection(), 3);
    EXPECT_DOUBLE_EQ(PointOf(view.Curves()[3], 0).x - PointOf(original, 0).x, 1.0);
}

TEST_F(MadeCurvesTest, ARefusedEditKeepsTheSelection) {
    Enter(Bezier, {{0, 0}, {1, 1}, {2, 0}});
    Enter(Bezier, {{0, 4}, {1, 5}, {2, 4}});
    view.Select(0);
    // A continuation that the guard refuses makes nothing and selects nothing new.
    view.OnCommand(cmd::kContinueBezier);
    host.parameters.push_back(1e7);
    Click(2, 4);
    EXPECT_EQ(view.Curves().size(), 2u);
    EXPECT_EQ(view.Selection(), 0);
}

// Changing a weight, again and again, leaves the point where the file says it is: the
// saved bytes read back to the very numbers that were typed.
TEST_F(MadeCurvesTest, WeightChangesKeepTheSavedPointExactly) {
    // Values and weights for which a product and a division back do not give the number
    // again, where a neighbouring product does.
    const std::vector<Vector2> typed = {{0.7, 2.3}, {7.989999, -3.3}, {12.34, 1.1}};
    Type(typed);
    for (double weight : {7.0, 0.3, 10.0, 1.7, -2.5}) {
        view.OnCommand(cmd::kChangeWeight);
        host.weights.push_back(weight);
        Click(7.989999, -3.3);
        ASSERT_EQ(view.Curves()[0].controlPoints.At(1).x, weight);
        const DrawingReadResult read = ParseDrawing(SerializeDrawing(view.Curves()));
        ASSERT_TRUE(read.ok) << read.error;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(read.curves[0].controlPoints.At(i).FromHomogeneous(),
                      typed[static_cast<std::size_t>(i)])
                << "weight " << weight << ", point " << i;
    }
}

// Whether some homogeneous coordinate near w * value divides back to value.
bool Reachable(double value, double w) {
    double below = w * value, above = below;
    for (int step = 0; step <= 8; ++step) {
        if (below / w == value || above / w == value) return true;
        below = std::nextafter(below, -1e300);
        above = std::nextafter(above, 1e300);
    }
    return false;
}

TEST(WithWeight, GivesBackThePointWheneverANearbyProductCan) {
    // How often dividing by the old weight 7 and multiplying by the new one loses the point
    // where WithWeight keeps it.
    int oldRouteFails = 0;
    for (const double v : {0.1, 0.7, 2.3, -3.3, 7.997, 12.34, 1e6, -1e-9})
        for (const double w : {3.0, 7.0, 0.3, 10.0, -1.7, 1e-7, 123456.789}) {
            const Vector2 p(v, -v);
            const Vector2 back = WithWeight(p, w).FromHomogeneous();
            EXPECT_EQ(back == p, Reachable(v, w) && Reachable(-v, w)) << v << " " << w;
            if (Reachable(v, w) && ((1.0 / 7.0) * (7.0 * v) * w) / w != v) ++oldRouteFails;
            // Where no product gives the number back, the nearest one stands.
            EXPECT_NEAR(back.x, v, 4e-16 * std::fabs(v)) << v << " " << w;
        }
    EXPECT_GT(oldRouteFails, 5);
}

TEST_F(MadeCurvesTest, NoEditPutsAPointBeyondTheDrawingsReach) {
    Type({{0, 0}, {1, 1}, {2, 0}});
    const std::vector<std::uint8_t> before = SerializeDrawing(view.Curves());
    Curve far = view.Curves()[0];
    far.controlPoints.At(2) = Vector2(1000000.5, 0).ToHomogeneous();
    const std::string refused = view.ReplaceCurveData(0, far);
    EXPECT_NE(refused.find("beyond 1000000 cm"), std::string::npos) << refused;
    EXPECT_EQ(SerializeDrawing(view.Curves()), before);
    // Exactly at the reach is allowed.
    Curve edge = view.Curves()[0];
    edge.controlPoints.At(2) = Vector2(-1000000, 1000000).ToHomogeneous();
    EXPECT_EQ(view.ReplaceCurveData(0, edge), "");
    EXPECT_EQ(PointOf(view.Curves()[0], 2), Vector2(-1000000, 1000000));
}

}  // namespace
}  // namespace lom::test
