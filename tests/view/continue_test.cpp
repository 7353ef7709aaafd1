// Continuing a Bezier curve: the computed join, reversal, further clicks, and every way
// the command stops.
#include <cmath>

#include "fakehost.h"
#include "io/drawingfile.h"
#include "view/commands.h"
#include "view/exactnumber.h"

namespace lom::test {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

// Drives the continuation of a Bezier curve through the view's commands and mouse clicks. The
// command waits for a click on a curve, that click opens the parameter dialog, and up to three
// points are then computed from the curve's last control points; a curve of higher degree needs
// one more click for each point left over. The dialog's answer therefore has to be queued in the
// host before the click that picks the curve.
class ContinueTest : public ViewFixture {
  protected:
    // For computed points, which may differ from the expected ones by rounding; compare
    // ExpectUnchanged.
    void ExpectPoint(const Curve& c, int i, Vector2 expected) {
        const Vector2 p = PointOf(c, i);
        EXPECT_NEAR(p.x, expected.x, 1e-12) << "point " << i;
        EXPECT_NEAR(p.y, expected.y, 1e-12) << "point " << i;
    }
    // For the curve that was continued. The comparison is exact, because the command must not
    // touch its source even by a rounding error.
    void ExpectUnchanged(const Curve& c, const std::vector<Vector2>& points) {
        // Stops before the loop could read past the shorter of the two lists. A failure here
        // leaves only this helper, so the calling test goes on.
        ASSERT_EQ(c.lastIndex + 1, static_cast<int>(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(PointOf(c, static_cast<int>(i)), points[i]);
        EXPECT_EQ(c.kind, Bezier);
        EXPECT_EQ(c.color, RgbColor(Black));
    }
};

// One click on the same degree-two curve, and the three control points the new curve must then
// have.
struct JoinCase {
    const char* name;
    Vector2 click;
    std::vector<Vector2> expected;
};

// A degree-two curve has three control points and the join computes all three, so no click is
// needed after the dialog.
class DegreeTwoJoin : public ContinueTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(DegreeTwoJoin, IsCompleteRightAfterTheDialog) {
    const JoinCase k = GetParam();
    Enter(Bezier, {{0, 0}, {1, 0}, {2, 1}});
    view.OnCommand(cmd::kContinueBezier);
    // The dialog opens inside Click below, so its answer must be waiting by then.
    host.parameters.push_back(1.5);
    const std::size_t start = host.screen.Calls().size();
    Click(k.click.x, k.click.y);

    EXPECT_EQ(host.parametersShown, std::vector<double>{1.5});
    ASSERT_EQ(view.Curves().size(), 2u);
    ExpectUnchanged(view.Curves()[0], {{0, 0}, {1, 0}, {2, 1}});
    // The new points are the old polygon evaluated beyond its end, at p = 1.5. Point 1 continues
    // the last leg by p - 1: (2, 1) + 0.5 * (1, 1) = (2.5, 1.5). Point 2 is the old curve at t =
    // 1.5: 0.25 * (0, 0) - 1.5 * (1, 0) + 2.25 * (2, 1) = (3, 2.25).
    const Curve& made = view.Curves()[1];
    EXPECT_EQ(made.kind, Bezier);
    EXPECT_EQ(made.color, RgbColor(Black));
    EXPECT_EQ(made.lineWidth, 0.05);
    EXPECT_EQ(made.sampleCount, 401);
    ASSERT_EQ(made.lastIndex, 2);
    for (int i = 0; i < 3; ++i) {
        ExpectPoint(made, i, k.expected[static_cast<std::size_t>(i)]);
        // The x of a homogeneous point is its weight: continuing a curve of unit weights must give
        // unit weights again.
        EXPECT_NEAR(made.controlPoints.At(i).x, 1.0, 1e-12);
    }
    // The picked end was marked while the dialog was up; then the new curve joined the
    // picture, selected, and nothing else is left in the overlay.
    EXPECT_EQ(FillsOf(host.overlayAtDialog, RgbColor(Yellow)), 1u);
    // No call went straight to the screen surface since the click: marks and curve reach it by way
    // of the overlay and the picture.
    EXPECT_EQ(host.screen.Calls().size(), start);
    EXPECT_EQ(view.Selection(), 1);
    // The new curve is selected. Deselecting it keeps its selection marks out of the overlay count
    // that follows.
    view.Select(-1);
    EXPECT_EQ(host.Overlay().Calls().size(), 2u);
    EXPECT_EQ(PensOf(host.Picture(), RgbColor(Black), 50), 2u);
    EXPECT_EQ(view.UndoName(), "Continue Bezier curve");
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(host.liveSurfaces, 0);
    EXPECT_TRUE(host.messages.empty());
}

// The reversed case works on (2, 1), (1, 0), (0, 0), which gives (0, 0) + 0.5 * (-1, 0) = (-0.5,
// 0) for point 1. The last case clicks the middle control point: by distance the start is nearer
// (1 against 1.41), yet the join is expected at the end, so the choice does not go by the nearer
// end.
INSTANTIATE_TEST_SUITE_P(
    Ends, DegreeTwoJoin,
    ::testing::Values(JoinCase{"AtTheEnd", {2, 1}, {{2, 1}, {2.5, 1.5}, {3, 2.25}}},
                      JoinCase{"AtTheStartReversed", {0.1, 0}, {{0, 0}, {-0.5, 0}, {-1, 0.25}}},
                      JoinCase{"MiddlePointKeepsTheEnd", {1, 0}, {{2, 1}, {2.5, 1.5}, {3, 2.25}}}),
    [](const auto& row) { return std::string(row.param.name); });

// Degree four has five control points: three are computed and two remain to be clicked.
TEST_F(ContinueTest, HigherDegreeAsksForTheRemainingPoints) {
    Enter(Bezier, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}});
    view.OnCommand(cmd::kContinueBezier);
    host.parameters.push_back(1.5);
    Click(4, 1);
    EXPECT_EQ(host.Texts(HostMessage::Info),
              std::vector<std::string>{"Input of 2 additional points is necessary!"});
    // The step is the index of the last point present: 2 after the computed ones, 3 after the next
    // click. The leg drawn in the overlay has one point more than the step.
    EXPECT_EQ(view.ContinuationStep(), 2);
    // The mode stays at -6 while the command waits for clicks and goes back to 0 when it ends.
    EXPECT_EQ(view.Mode(), -6);
    EXPECT_EQ(view.Curves().size(), 1u);
    // The computed leg in yellow, its points marked red on yellow.
    {
        const RecordingSurface overlay = host.Overlay();
        EXPECT_EQ(FillsOf(overlay, RgbColor(Yellow)), 3u);
        const std::vector<Stroke> legs = Strokes(overlay);
        ASSERT_FALSE(legs.empty());
        EXPECT_EQ(legs.front().color, RgbColor(Yellow));
        EXPECT_EQ(legs.front().width, 35);
        EXPECT_EQ(legs.front().points.size(), 3u);
    }

    Click(6, 3);
    // A repaint between the clicks must not redirect the next point.
    host.Refresh();
    EXPECT_EQ(view.ContinuationStep(), 3);
    // The leg grows by the clicked point, and a rubber band runs to the mouse.
    Move(6.5, 2.5);
    {
        const std::vector<Stroke> s = Strokes(host.Overlay());
        ASSERT_GE(s.size(), 2u);
        EXPECT_EQ(s[0].points.size(), 4u);
        EXPECT_EQ(s[0].points.back(), Logical(6, 3));
        EXPECT_EQ(s[1].points.front(), Logical(6, 3));
        EXPECT_EQ(s[1].points.back(), Logical(6.5, 2.5));
    }
    // The curve joins the drawing only with its last point; until then the entered points live in
    // the overlay alone.
    EXPECT_EQ(view.Curves().size(), 1u);
    Click(7, 2);
    ASSERT_EQ(view.Curves().size(), 2u);
    ExpectUnchanged(view.Curves()[0], {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}});
    const Curve& made = view.Curves()[1];
    // Point 2 is not compared here. It follows from the last three control points: 0.25 * (2, 0) -
    // 1.5 * (3, 0) + 2.25 * (4, 1) = (5, 2.25).
    ASSERT_EQ(made.lastIndex, 4);
    ExpectPoint(made, 0, {4, 1});
    ExpectPoint(made, 1, {4.5, 1.5});  // the last leg, continued with the same speed
    ExpectPoint(made, 3, {6, 3});
    ExpectPoint(made, 4, {7, 2});
    EXPECT_EQ(view.Selection(), 1);
    view.Select(-1);
    EXPECT_EQ(host.Overlay().Calls().size(), 2u);
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(host.liveSurfaces, 0);
}

// With p = 2 the last leg (1, 0) is repeated at full length, so point 1 is (3, 1) + (1, 0) = (4,
// 1). The clicked point (5.1, 1.8) snaps to (5, 2).
TEST_F(ContinueTest, DegreeThreeNeedsOneClickWhichSnapsOnTheGrid) {
    Enter(Bezier, {{0, 0}, {1, 0}, {2, 1}, {3, 1}});
    view.OnCommand(cmd::kGrid);
    view.OnCommand(cmd::kContinueBezier);
    host.parameters.push_back(2.0);
    Click(3, 1);
    EXPECT_EQ(host.Texts(HostMessage::Info),
              std::vector<std::string>{"Input of 1 additional points is necessary!"});
    Click(5.1, 1.8);
    ASSERT_EQ(view.Curves().size(), 2u);
    ExpectPoint(view.Curves()[1], 0, {3, 1});
    ExpectPoint(view.Curves()[1], 1, {4, 1});
    ExpectPoint(view.Curves()[1], 3, {5, 2});
}

TEST_F(ContinueTest, StopsWithAMessageOnWrongCurves) {
    struct Case {
        CurveKind kind;
        std::vector<Vector2> points;
        std::string message;
    };
    const std::vector<Case> cases = {
        {Interpolation,
         {{0, 0}, {1, 0}, {2, 1}},
         "This is not a Bezier curve - procedure is stopped!"},
        {BSpline, {{0, 0}, {1, 0}, {2, 1}}, "This is not a Bezier curve - procedure is stopped!"},
        {Bezier, {{0, 0}, {2, 1}}, "This is a straight line! - Continuation does not make sense!"},
    };
    // Each case gets its own host and view, so messages and dialogs of one cannot count for
    // another. The fixture's Click and Enter work on its own view, hence the direct button calls.
    for (const Case& k : cases) {
        FakeHost h;
        CLomView v(h);
        h.Attach(v);
        // Relies on the creation commands being numbered in the order of CurveKind, with kind 1 at
        // kNewInterpolation.
        v.OnCommand(cmd::kNewInterpolation + static_cast<int>(k.kind) - 1);
        for (Vector2 p : k.points) v.OnLeftButtonDown(DeviceX(p.x), DeviceY(p.y));
        v.OnRightButtonDown(0, 0);
        v.OnCommand(cmd::kContinueBezier);
        // The point (2, 1) is the last control point in every case, so the click always picks the
        // curve.
        v.OnLeftButtonDown(DeviceX(2), DeviceY(1));
        EXPECT_EQ(h.Texts(HostMessage::Info), std::vector<std::string>{k.message});
        // The curve is refused before the dialog opens; no parameter was queued for it either.
        EXPECT_TRUE(h.parametersShown.empty());
        EXPECT_EQ(v.Curves().size(), 1u);
        EXPECT_EQ(v.Mode(), 0);
        EXPECT_EQ(h.liveSurfaces, 0);
    }
}

TEST_F(ContinueTest, CancelRestoresTheEndPointAndChangesNothing) {
    Enter(Bezier, {{0, 0}, {1, 0}, {2, 1}});
    view.OnCommand(cmd::kContinueBezier);
    // An empty answer stands for Cancel.
    host.parameters.push_back(std::nullopt);
    Click(2, 1);
    EXPECT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(FillsOf(host.overlayAtDialog, RgbColor(Yellow)), 1u);
    EXPECT_EQ(host.Overlay().Calls().size(), 2u);
    // Entering the curve is itself a change, so a modified drawing proves nothing; only an undo
    // step named after the continuation would.
    EXPECT_FALSE(view.IsModified() && view.UndoName() == "Continue Bezier curve");
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(host.liveSurfaces, 0);
}

TEST_F(ContinueTest, AParameterThatLeavesTheNumberRangeStopsAndChangesNothing) {
    // The join's points grow like p to the power n: with p = 1e200 the last computed point
    // of a degree-two curve is no longer a finite number, for either sign.
    for (double p : {1e200, -1e200}) {
        FakeHost h;
        CLomView v(h);
        h.Attach(v);
        v.OnCommand(cmd::kNewBezier);
        for (Vector2 q : {Vector2(0, 0), Vector2(1, 0), Vector2(2, 1)})
            v.OnLeftButtonDown(DeviceX(q.x), DeviceY(q.y));
        v.OnRightButtonDown(0, 0);
        // Leaves no selection marks, so that the overlay count below sees only what the command
        // left behind.
        v.Select(-1);
        v.OnCommand(cmd::kContinueBezier);
        h.parameters.push_back(p);
        v.OnLeftButtonDown(DeviceX(2), DeviceY(1));

        ASSERT_EQ(v.Curves().size(), 1u) << p;
        // The old control points must still be finite: the overflow may not reach the stored
        // curve.
        for (int i = 0; i <= 2; ++i) {
            const Vector3 q = v.Curves()[0].controlPoints.At(i);
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << p;
        }
        EXPECT_EQ(h.Texts(HostMessage::Info),
                  std::vector<std::string>{"The parameter p is too large - procedure is stopped!"});
        // The mark goes, and nothing computed is shown.
        EXPECT_EQ(FillsOf(h.overlayAtDialog, RgbColor(Yellow)), 1u);
        EXPECT_EQ(h.Overlay().Calls().size(), 2u);
        EXPECT_EQ(h.screen.Count(SurfaceCall::SelectPen), 0u);
        EXPECT_EQ(v.Mode(), 0);
        EXPECT_EQ(v.ContinuationStep(), 0);
        EXPECT_EQ(h.liveSurfaces, 0);
    }
}

TEST_F(ContinueTest, RightClickRestartsAndDropsTheEnteredPoints) {
    Enter(Bezier, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}});
    view.OnCommand(cmd::kContinueBezier);
    host.parameters.push_back(1.5);
    Click(4, 0);
    Click(9, 9);
    EXPECT_EQ(view.ContinuationStep(), 3);
    // During a continuation a right click keeps the mode but goes back to step 0, where the next
    // click picks a curve again.
    RightClick();
    EXPECT_EQ(view.Mode(), -6);
    EXPECT_EQ(view.ContinuationStep(), 0);
    // A fresh continuation of the other end.
    host.parameters.push_back(1.0);
    Click(0, 0);
    EXPECT_EQ(view.ContinuationStep(), 2);
    Click(-1, 1);
    Click(-2, 2);
    // The abandoned attempt leaves no curve, and its point (9, 9) does not turn up among the
    // points checked below.
    ASSERT_EQ(view.Curves().size(), 2u);
    const Curve& made = view.Curves()[1];
    // With p = 1 the three computed points coincide with the end point.
    for (int i = 0; i < 3; ++i) ExpectPoint(made, i, {0, 0});
    ExpectPoint(made, 3, {-1, 1});
    ExpectPoint(made, 4, {-2, 2});
}

}  // namespace
}  // namespace lom::test

namespace lom::test {
namespace {

// The weighted curve of weights 1, 3, 2, 1 whose continuation at p = 1.5 would put a weight
// at 0: the curve would run through infinity and the view would have to follow it there.
class WeightedContinueTest : public ViewFixture {
  protected:
    // Clicks enter points of weight 1, so a plain curve is entered first and then replaced by the
    // weighted one.
    void SetUp() override {
        Enter(CurveKind::Bezier, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
        PointList3 points;
        points.Reset(4, RgbColor(Black), 0.025, 1);
        // Given as weight, weight * x, weight * y: {3, -24, 30} is the point (-8, 10) with weight
        // 3, and the last one is (-2, 5), where ContinueWith clicks.
        const Vector3 given[] = {{1, -10, 5}, {3, -24, 30}, {2, -8, 16}, {1, -2, 5}};
        for (int i = 0; i < 4; ++i) points.At(i) = given[i];
        CurveSettings settings;
        settings.kind = CurveKind::Bezier;
        ASSERT_EQ(view.ReplaceCurveData(0, Curve(points, settings)), "");
    }
    // Continues at the end (-2, 5) with parameter p.
    void ContinueWith(double p) {
        view.OnCommand(cmd::kContinueBezier);
        host.parameters.push_back(p);
        Click(-2, 5);
    }
};

TEST_F(WeightedContinueTest, AWeightThroughZeroIsRefusedAndAWorkingParameterOffered) {
    const std::vector<std::uint8_t> before = SerializeDrawing(view.Curves());
    // The weights continue like the points: point 1 gets 2 - p and point 2 gets 3(1 - p)^2 + 4p(1
    // - p) + p^2 = 3 - 2p, which is 0 at p = 1.5 and positive below it.
    ContinueWith(1.5);
    EXPECT_EQ(SerializeDrawing(view.Curves()), before);
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_EQ(host.liveSurfaces, 0);
    EXPECT_EQ(host.shownPoints.size(), 0u);
    const std::vector<std::string> texts = host.Texts(HostMessage::Info);
    ASSERT_EQ(texts.size(), 1u);
    const std::string& text = texts[0];
    const std::string lead =
        "With p = 1.5 the new curve would pass through infinity (a weight at or through 0). "
        "It works for p between 1 and ";
    ASSERT_EQ(text.substr(0, lead.size()), lead);
    // What follows the lead is the number and one closing character, which is cut off before
    // reading.
    const std::optional<double> offered =
        ReadDecimal(text.substr(lead.size(), text.size() - lead.size() - 1));
    ASSERT_TRUE(offered) << text;
    EXPECT_GT(*offered, 1.0);
    EXPECT_LT(*offered, 1.5);

    // The offered parameter makes a curve whose weights all stay positive.
    host.messages.clear();
    // Uses the number as printed, so any rounding in the message must stay on the working side of
    // the limit.
    ContinueWith(*offered);
    ASSERT_EQ(view.ContinuationStep(), 2);
    Click(0, 0);
    ASSERT_EQ(view.Curves().size(), 2u) << (host.messages.empty() ? "" : host.messages[0].text);
    for (const Vector3& q : view.Curves()[1].ValidControlPoints()) EXPECT_GT(q.x, 1e-7);
    EXPECT_EQ(view.Selection(), 1);
}

TEST_F(ContinueTest, AContinuationBeyondTheReachIsRefusedAndNeverShown) {
    // Far out along a parabola the points leave the drawing; the view never goes there.
    Enter(CurveKind::Bezier, {{0, 0}, {1, 1}, {2, 0}});
    view.OnCommand(cmd::kContinueBezier);
    // Point 2 is the old curve at t = 2000: x = 2t = 4000 and y = 2t(1 - t) = -7996000, well
    // beyond 1000000 cm.
    host.parameters.push_back(2000);
    Click(2, 0);
    EXPECT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_TRUE(host.shownPoints.empty());
    const std::vector<std::string> texts = host.Texts(HostMessage::Info);
    ASSERT_EQ(texts.size(), 1u);
    const std::string lead =
        "With p = 2000 the new points would lie beyond 1000000 cm. It works for p between 1 and ";
    ASSERT_EQ(texts[0].substr(0, lead.size()), lead);
    const std::optional<double> offered =
        ReadDecimal(texts[0].substr(lead.size(), texts[0].size() - lead.size() - 1));
    ASSERT_TRUE(offered) << texts[0];
    // The size of y, 2p(p - 1), reaches 1000000 near p = 707.6, so a useful offer lies well inside
    // these bounds.
    EXPECT_GT(*offered, 100.0);
    EXPECT_LT(*offered, 2000.0);
}

}  // namespace
}  // namespace lom::test
