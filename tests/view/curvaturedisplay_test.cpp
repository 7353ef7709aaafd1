// The continuity marks at the joins and the curvature readout at the mouse: what the view
// lists for the overlay, the page and the files, and what the status bar is told.
#include <cmath>
#include <numbers>
#include <regex>

#include "fakehost.h"
#include "io/drawingfile.h"
#include "output/analysispicture.h"
#include "support/builders.h"
#include "support/tempdir.h"
#include "view/commands.h"

namespace lom::test {
namespace {

using enum CurveKind;

class CurvatureDisplayTest : public ViewFixture {
  protected:
    void Load(const std::vector<Curve>& drawing) {
        const std::string path = dir.File("drawing.lom");
        ASSERT_TRUE(WriteDrawingFile(path, drawing).ok);
        ASSERT_TRUE(view.OpenDrawingPath(path));
    }
    std::vector<LabelItem> PageLabels() const {
        DisplayList list;
        view.FillAnalysisList(list);
        std::vector<LabelItem> out;
        list.ForEachLabel([&](const LabelItem& l) { out.push_back(l); });
        return out;
    }
    static std::vector<SurfaceCall> LabelsOn(const RecordingSurface& s) {
        return CallsWhere(s, [](const SurfaceCall& c) { return c.kind == SurfaceCall::Label; });
    }
    std::string ExportEps() {
        host.saveFiles.push_back(dir.File("out.eps"));
        view.OnCommand(cmd::kExportEps);
        return ReadEpsWithoutDate(dir.File("out.eps"));
    }

    TempDir dir;
};

// Three pairs of curves, each meeting end to start: at a corner, tangent with a jump of the
// curvature, and with the curvature continuous (a C2 cubic pair).
std::vector<Curve> ThreeJoins() {
    return {
        BezierThrough({{0, 0}, {2, 2}, {4, 0}}),
        BezierThrough({{4, 0}, {5, 2}, {7, 2}}),
        BezierThrough({{-6, 0}, {-4, 2}, {-2, 2}}),
        BezierThrough({{-2, 2}, {0, 2}, {1, 4}}),
        BezierThrough({{-6, -4}, {-5, -2}, {-3, -2}, {-2, -4}}),
        BezierThrough({{-2, -4}, {-1, -6}, {-1, -10}, {1, -7}}),
    };
}

TEST_F(CurvatureDisplayTest, EveryJoinIsLabelledWithItsGradeBesideIt) {
    Load(ThreeJoins());
    EXPECT_FALSE(view.IsCommandChecked(cmd::kContinuityMarks));
    EXPECT_TRUE(PageLabels().empty());
    EXPECT_TRUE(LabelsOn(host.Overlay()).empty());

    view.OnCommand(cmd::kContinuityMarks);
    EXPECT_TRUE(view.IsCommandChecked(cmd::kContinuityMarks));
    const std::vector<LabelItem> labels = PageLabels();
    ASSERT_EQ(labels.size(), 3u);
    struct Want {
        const char* text;
        Vector2 join;
    };
    // Front to back: the last join (the cubic pair) first.
    const Want want[] = {{"G2", {-2, -4}}, {"G1", {-2, 2}}, {"G0", {4, 0}}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(want[i].text);
        EXPECT_EQ(labels[i].text, want[i].text);
        EXPECT_EQ(labels[i].size, kContinuityLabelSize);
        // Beside the join: clear of it, but within two label heights.
        const double away = (labels[i].at - want[i].join).Length();
        EXPECT_GT(away, 0.5 * kContinuityLabelSize);
        EXPECT_LT(away, 2.0 * kContinuityLabelSize);
    }
    // The corner's label lies outside the corner, above neither curve: below the join.
    EXPECT_LT(labels[2].at.y, 0.0);
    EXPECT_NE(labels[0].color, labels[2].color);

    // On screen the labels keep their screen size: at 200 % half as large in the world.
    EXPECT_EQ(LabelsOn(host.Overlay()).size(), 3u);
    EXPECT_NEAR(LabelsOn(host.Overlay()).front().value, kContinuityLabelSize * 1000, 1.0);
    EXPECT_TRUE(LabelsOn(host.Picture()).empty()) << "the cached picture has no marks";

    view.OnCommand(cmd::kContinuityMarks);
    EXPECT_TRUE(PageLabels().empty());
}

class ZoomedHost : public FakeHost {
  public:
    double WorldCmPerScreenMm() const override { return 0.05; }
};

TEST(CurvatureDisplayZoom, LabelsKeepTheirScreenSize) {
    ZoomedHost host;
    CLomView view(host);
    host.Attach(view);
    TempDir dir;
    ASSERT_TRUE(WriteDrawingFile(dir.File("d.lom"), ThreeJoins()).ok);
    ASSERT_TRUE(view.OpenDrawingPath(dir.File("d.lom")));
    view.SetShowContinuity(true);
    RecordingSurface overlay(kDotsPerMm);
    view.OnPrepareDC(overlay);
    view.OnDrawOverlay(overlay);
    const auto labels =
        CallsWhere(overlay, [](const SurfaceCall& c) { return c.kind == SurfaceCall::Label; });
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_NEAR(labels[0].value, kContinuityLabelSize * 1000 / 2, 1.0);
}

TEST_F(CurvatureDisplayTest, TheBezierContinuationJoinsWithG2) {
    Enter(Bezier, {{0, 0}, {1, 0}, {2, 1}});
    view.OnCommand(cmd::kContinueBezier);
    host.parameters.push_back(1.5);
    Click(2, 1);
    ASSERT_EQ(view.Curves().size(), 2u);
    view.SetShowContinuity(true);
    const std::vector<LabelItem> labels = PageLabels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "G2");
}

TEST_F(CurvatureDisplayTest, MarksFollowADragAndItsCancel) {
    Load(ThreeJoins());
    view.SetShowContinuity(true);
    ASSERT_EQ(PageLabels().size(), 3u);
    // The corner's second curve dragged off its join: two marks left; Escape brings it back.
    view.OnCommand(cmd::kDragCurve);
    Click(7, 2);
    Move(8, 3);
    ASSERT_NE(view.CurrentDragKind(), 0);
    EXPECT_EQ(LabelsOn(host.Overlay()).size(), 2u);
    view.OnKey(ViewKey::Escape);
    EXPECT_EQ(LabelsOn(host.Overlay()).size(), 3u);
}

TEST_F(CurvatureDisplayTest, ExportHoldsTheMarksOnlyWhenShown) {
    Load(ThreeJoins());
    const std::string before = ExportEps();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.find("rmoveto show"), std::string::npos);
    view.SetShowContinuity(true);
    const std::string with = ExportEps();
    EXPECT_NE(with.find("(G2) dup stringwidth"), std::string::npos);
    EXPECT_NE(with.find("(G0) dup stringwidth"), std::string::npos);
    view.SetShowContinuity(false);
    EXPECT_EQ(ExportEps(), before);
}

// ---- The readout -----------------------------------------------------------------------

constexpr double kRadius = 3.0;

// A quarter of the circle of radius 3 about the origin, from (3, 0) to (0, 3): a rational
// quadratic Bezier curve, its middle weight cos 45 degrees.
Curve QuarterCircle() {
    const double w = std::numbers::sqrt2 / 2;
    return CurveOf({{1, kRadius, 0}, {w, w * kRadius, w * kRadius}, {1, 0, kRadius}},
                   CurveSettings{Bezier, 401});
}

// The readout's text split into the parameter and the rest.
struct Text {
    double t = 0;
    std::string rest;
};
Text Parse(const std::string& text) {
    static const std::regex form(R"(t = (-?\d+\.\d{4})   (.*))");
    std::smatch m;
    if (!std::regex_match(text, m, form)) {
        ADD_FAILURE() << "readout \"" << text << "\"";
        return {};
    }
    return {std::stod(m[1]), m[2]};
}

TEST_F(CurvatureDisplayTest, ReadoutOnACircleArcGivesItsRadiusAtTheNearestPoint) {
    Load({QuarterCircle()});
    view.OnCommand(cmd::kCurvatureReadout);
    EXPECT_TRUE(view.IsCommandChecked(cmd::kCurvatureReadout));
    const Curve& arc = view.Curves()[0];
    for (const double degrees : {10.0, 37.0, 80.0}) {
        SCOPED_TRACE(degrees);
        const double a = degrees * std::numbers::pi / 180;
        const Vector2 ray(std::cos(a), std::sin(a));
        // Outside the circle, within the pick radius (3 mm).
        const Vector2 mouse = (kRadius + 0.2) * ray;
        Move(mouse.x, mouse.y);
        const std::optional<CLomView::CurvatureReadout> readout = view.Readout();
        ASSERT_TRUE(readout.has_value());
        ASSERT_EQ(readout->curve, 0);
        // The mouse maps to whole device pixels: the nearest point is on its ray.
        const Vector2 at = view.Readout()->point;
        const double angle = std::atan2(at.y, at.x);
        const Vector2 mapped(std::round(mouse.x * 40) / 40, std::round(mouse.y * 40) / 40);
        EXPECT_NEAR(angle, std::atan2(mapped.y, mapped.x), 1e-9);
        EXPECT_NEAR(at.Length(), kRadius, 1e-9);
        const Text text = Parse(view.ReadoutText());
        EXPECT_EQ(text.rest, "radius of curvature 3.000 cm");
        EXPECT_NEAR(text.t, readout->t, 5e-5);
        const Vector2 on = arc.PointAt(readout->t);
        EXPECT_NEAR((on - at).Length(), 0.0, 1e-12);
    }
    // The osculating circle is the arc's own: its centre marker at the origin.
    DisplayList list;
    view.FillAnalysisList(list);
    bool centre = false;
    list.ForEachShape([&](const ShapeItem& s) {
        if (s.filled != 1 || s.points.empty()) return;
        Vector2 lo = s.points[0], hi = s.points[0];
        for (Vector2 p : s.points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        centre = centre || (0.5 * (lo + hi)).Length() < 1e-9;
    });
    EXPECT_TRUE(centre);
}

TEST_F(CurvatureDisplayTest, ReadoutSaysPlainlyWhereThereIsNoCircle) {
    const Curve line = BezierThrough({{-4, 2}, {0, 2}, {4, 2}});
    const Curve point = BezierThrough({{1, -3}, {1, -3}, {1, -3}});
    Load({line, point});
    view.SetShowReadout(true);
    Move(1, 2.1);
    EXPECT_EQ(Parse(view.ReadoutText()).rest, "straight here");
    EXPECT_NEAR(Parse(view.ReadoutText()).t, 0.625, 1e-4);
    Move(1.05, -3);
    EXPECT_EQ(Parse(view.ReadoutText()).rest, "no tangent here");
    // Nothing within reach and nothing selected.
    Move(-8, -6);
    EXPECT_EQ(view.ReadoutText(), "No curve near the cursor");
    // The selected curve answers wherever the mouse is.
    view.Select(0);
    Move(-8, -6);
    EXPECT_EQ(Parse(view.ReadoutText()).rest, "straight here");
    EXPECT_NEAR(Parse(view.ReadoutText()).t, 0.0, 1e-4);
}

TEST_F(CurvatureDisplayTest, HeldKeyShowsTheReadoutWhileHeld) {
    Load({QuarterCircle()});
    const RgbColor circle = Lighter(RgbColor(Black), 0.45);
    Move(0, kRadius + 0.1);
    EXPECT_EQ(view.ReadoutText(), "");
    EXPECT_EQ(PensOf(host.Overlay(), circle), 0u);
    // Pressed where the mouse already is: the readout is there at once.
    const int updates = host.overlayUpdates;
    view.SetReadoutHeld(true);
    EXPECT_GT(host.overlayUpdates, updates);
    EXPECT_EQ(Parse(view.ReadoutText()).rest, "radius of curvature 3.000 cm");
    // The circle and the outline of its centre's marker.
    EXPECT_EQ(PensOf(host.Overlay(), circle), 2u);
    EXPECT_EQ(host.liveSurfaces, 0) << "an idle view holds no surface";
    view.SetReadoutHeld(false);
    EXPECT_EQ(view.ReadoutText(), "");
    EXPECT_EQ(PensOf(host.Overlay(), circle), 0u);
    EXPECT_FALSE(view.IsCommandChecked(cmd::kCurvatureReadout));
}

}  // namespace
}  // namespace lom::test
