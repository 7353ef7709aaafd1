// The curvature comb, the construction at a parameter and the plot's marker: what the view
// lists for the overlay, the printed page and the EPS export.
#include <algorithm>
#include <cmath>

#include "analysis/differential.h"
#include "fakehost.h"
#include "output/analysispicture.h"
#include "support/displaylistitems.h"
#include "support/tempdir.h"
#include "view/commands.h"

namespace lom::test {
namespace {

using enum CurveKind;

class AnalysisTest : public ViewFixture {
  protected:
    AnalysisTest() {
        Enter(Interpolation, {{1, 1}, {3, 2.5}, {5, 1}, {7, 3}});
        Enter(Bezier, {{2, 5}, {4, 8}, {6, 5}});
    }

    std::vector<PolylineItem> Analysis() const {
        DisplayList list;
        view.FillAnalysisList(list);
        return Polylines(list);
    }

    // The page as printed: the hooks inside a print job.
    RecordingSurface Page() {
        RecordingSurface s(kDotsPerMm);
        view.OnBeginPrinting();
        view.OnBeginPage();
        view.OnPrepareDC(s);
        view.OnDraw(s);
        view.OnEndPage();
        view.OnEndPrinting();
        return s;
    }

    // The file's bytes, without the creation date that differs between runs; the title
    // (the path) is the same for every export of a test.
    std::string Export() {
        host.saveFiles.push_back(dir.File("out.eps"));
        view.OnCommand(cmd::kExportEps);
        return ReadEpsWithoutDate(dir.File("out.eps"));
    }

    TempDir dir;
};

// The polylines of `curves`' combs, in the order the view adds them.
std::vector<PolylineItem> CombsOf(const std::vector<const Curve*>& curves,
                                  const CombSettings& settings = {}) {
    // The combs shown together share one scale.
    DisplayList list;
    OverlayBudget budget;
    AddCombs(list, curves, settings, budget);
    return Polylines(list);
}

void ExpectSameLines(const std::vector<PolylineItem>& got, const std::vector<PolylineItem>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].color, want[i].color) << i;
        EXPECT_EQ(PointsOf(got[i]), PointsOf(want[i])) << i;
    }
}

TEST_F(AnalysisTest, CombOfTheSelectedCurveOrOfEveryCurve) {
    const Curve& first = view.Curves()[0];
    const Curve& second = view.Curves()[1];
    EXPECT_FALSE(view.IsCommandChecked(cmd::kCurvatureComb));
    EXPECT_TRUE(Analysis().empty());

    view.OnCommand(cmd::kCurvatureComb);
    EXPECT_TRUE(view.IsCommandChecked(cmd::kCurvatureComb));
    ExpectSameLines(Analysis(), CombsOf({&first, &second}));
    view.Select(1);
    ExpectSameLines(Analysis(), CombsOf({&second}));
    // Fitted: the longest tooth of the selected curve alone is 2 cm.
    double longest = 0;
    for (const CombTooth& tooth : CurvatureComb(second).teeth)
        longest = std::max(longest, (tooth.tip - tooth.base).Length());
    EXPECT_NEAR(longest, kCombFitLength, 1e-9);

    view.OnCommand(cmd::kCurvatureComb);
    EXPECT_TRUE(Analysis().empty());
}

TEST_F(AnalysisTest, CombSettingsReachTheOverlayAndThePage) {
    const Curve& first = view.Curves()[0];
    const Curve& second = view.Curves()[1];
    view.SetShowComb(true);
    CombSettings fixed;
    fixed.teeth = 7;
    fixed.scale = 0.5;
    struct Case {
        const char* name;
        CombSettings settings;
        bool forAll;
        int selection;
        std::vector<const Curve*> combed;
    };
    for (const Case& c : {
             Case{"selected curve only", {}, false, 1, {&second}},
             Case{"every curve despite the selection", {}, true, 1, {&first, &second}},
             Case{"every curve without a selection", {}, false, -1, {&first, &second}},
             Case{"fixed scale, few teeth", fixed, false, 0, {&first}},
             Case{"fixed scale for all", fixed, true, 0, {&first, &second}},
         }) {
        SCOPED_TRACE(c.name);
        view.SetCombSettings(c.settings);
        view.SetCombForAll(c.forAll);
        view.Select(c.selection);
        const std::vector<PolylineItem> want = CombsOf(c.combed, c.settings);
        ExpectSameLines(Analysis(), want);
        // The overlay's cached combs follow the settings: a pen for every line of them.
        const RecordingSurface overlay = host.Overlay();
        for (const PolylineItem& line : want) {
            const auto same = [&](const PolylineItem& p) { return p.color == line.color; };
            EXPECT_EQ(PensOf(overlay, line.color),
                      static_cast<std::size_t>(std::count_if(want.begin(), want.end(), same)));
        }
    }
    // Seven teeth (all regular) and their tip line; at 0.5 cm per 1/cm each tooth is half
    // the curvature long.
    view.SetCombSettings(fixed);
    view.SetCombForAll(false);
    view.Select(0);
    const Comb comb = CurvatureComb(first, fixed);
    ASSERT_EQ(comb.teeth.size(), 7u);
    EXPECT_EQ(Analysis().size(), 8u);
    for (const CombTooth& tooth : comb.teeth) {
        const std::optional<double> k = GeometryAt(first, tooth.t).curvature;
        ASSERT_TRUE(k.has_value());
        EXPECT_NEAR((tooth.tip - tooth.base).Length(), 0.5 * std::fabs(*k), 1e-12);
    }
}

TEST_F(AnalysisTest, CombSettingsDialogShowsAndAppliesTheSettings) {
    CombDialogValues chosen;
    chosen.comb.teeth = 40;
    chosen.comb.scale = 2.5;
    chosen.forAll = true;
    host.combs.push_back(chosen);
    view.OnCommand(cmd::kCombSettings);
    ASSERT_EQ(host.combsShown.size(), 1u);
    EXPECT_EQ(host.combsShown[0].comb.teeth, kDefaultCombTeeth);
    EXPECT_EQ(host.combsShown[0].comb.scale, std::nullopt);
    EXPECT_FALSE(host.combsShown[0].forAll);
    EXPECT_EQ(view.GetCombSettings().teeth, 40);
    EXPECT_EQ(view.GetCombSettings().scale, 2.5);
    EXPECT_TRUE(view.CombForAll());

    // Cancel keeps them; the next dialog starts from them.
    host.combs.push_back(std::nullopt);
    view.OnCommand(cmd::kCombSettings);
    EXPECT_EQ(host.combsShown.back().comb.teeth, 40);
    EXPECT_TRUE(host.combsShown.back().forAll);
    EXPECT_EQ(view.GetCombSettings().scale, 2.5);

    // What no comb can have is held to the range or dropped (a fitted comb).
    CombSettings odd;
    odd.teeth = 1;
    odd.scale = -3;
    view.SetCombSettings(odd);
    EXPECT_EQ(view.GetCombSettings().teeth, 2);
    EXPECT_EQ(view.GetCombSettings().scale, std::nullopt);
    odd.teeth = kMaxCombTeeth + 1;
    odd.scale = std::nan("");
    view.SetCombSettings(odd);
    EXPECT_EQ(view.GetCombSettings().teeth, kMaxCombTeeth);
    EXPECT_EQ(view.GetCombSettings().scale, std::nullopt);
}

TEST_F(AnalysisTest, CombIsOverlayOnScreenAndPartOfThePrintedPage) {
    const RgbColor comb = CombsOf({&view.Curves()[0]}).front().color;
    const std::size_t pagePensOff = PensOf(Page(), comb);
    EXPECT_EQ(PensOf(host.Overlay(), comb), 0u);

    view.SetShowComb(true);
    EXPECT_GT(PensOf(host.Overlay(), comb), 0u);
    EXPECT_GT(PensOf(Page(), comb), pagePensOff);
    // The cached screen picture stays without it: it is drawn over it every frame.
    EXPECT_EQ(PensOf(host.Picture(), comb), PensOf(Page(), comb) - PensOf(host.Overlay(), comb));
}

// The points the overlay strokes through, in order.
std::vector<LogicalPoint> StrokePoints(const RecordingSurface& s) {
    std::vector<LogicalPoint> out;
    for (const SurfaceCall& c : s.Calls())
        if (c.kind == SurfaceCall::MoveTo || c.kind == SurfaceCall::LineTo) out.push_back(c.point);
    return out;
}

TEST_F(AnalysisTest, OverlayCombFollowsEditsUndoAndACancelledDrag) {
    view.SetShowComb(true);
    const std::vector<LogicalPoint> start = StrokePoints(host.Overlay());

    Curve moved = view.Curves()[0];
    moved.controlPoints.At(1) = Vector2{3, 4}.ToHomogeneous();
    ASSERT_EQ(view.ReplaceCurveData(0, moved), "");
    EXPECT_NE(StrokePoints(host.Overlay()), start);
    view.OnCommand(cmd::kEditUndo);
    EXPECT_EQ(StrokePoints(host.Overlay()), start);

    view.OnCommand(cmd::kDragCurve);
    Click(1, 1);
    Move(2, 2);
    ASSERT_NE(view.CurrentDragKind(), 0);
    EXPECT_NE(StrokePoints(host.Overlay()), start);
    view.OnKey(ViewKey::Escape);
    ASSERT_EQ(view.CurrentDragKind(), 0);
    view.OnKey(ViewKey::Escape);
    EXPECT_EQ(StrokePoints(host.Overlay()), start);
}

TEST_F(AnalysisTest, ExportHoldsTheCombOnlyWhenShown) {
    const std::string before = Export();
    ASSERT_FALSE(before.empty());
    view.SetShowComb(true);
    const std::string with = Export();
    view.SetShowComb(false);
    EXPECT_EQ(Export(), before);
    EXPECT_GT(with.size(), before.size());
}

TEST_F(AnalysisTest, ConstructionAndMarkerBelongToTheSelectedCurve) {
    view.SetConstructionAt(0.4);
    view.SetMarkedParameter(0.7);
    // Nothing is selected: nothing to construct.
    EXPECT_TRUE(Analysis().empty());

    view.Select(0);
    const Curve& c = view.Curves()[0];
    DisplayList want;
    AddConstruction(want, c, 0.4);
    ExpectSameLines(Analysis(), Polylines(want));
    DisplayList got;
    view.FillAnalysisList(got);
    const std::vector<ShapeItem> shapes = Shapes(got);
    ASSERT_FALSE(shapes.empty());
    // The marker comes last, so it is the front shape, around C(0.7).
    const Vector2 at = c.PointAt(0.7);
    ASSERT_FALSE(shapes.front().points.empty());
    for (Vector2 p : shapes.front().points) EXPECT_LE((p - at).Length(), Marker::kSize + 1e-9);
    const int updates = host.overlayUpdates;
    view.SetConstructionAt(0.5);
    EXPECT_GT(host.overlayUpdates, updates);

    view.SetConstructionAt(std::nullopt);
    view.SetMarkedParameter(std::nullopt);
    EXPECT_TRUE(Analysis().empty());
}

}  // namespace
}  // namespace lom::test
