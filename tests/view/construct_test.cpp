// Constructions beside the drawing: the control point the basis points at, both ways; the
// comparison of parametrizations; Split at t by the mouse; the polygon Raise Degree replaced;
// the basis picture on pages and in the export.
#include <algorithm>
#include <cmath>
#include <functional>

#include "analysis/conversion.h"
#include "fakehost.h"
#include "io/drawingfile.h"
#include "output/analysispicture.h"
#include "output/basispicture.h"
#include "support/displaylistitems.h"
#include "support/tempdir.h"
#include "view/commands.h"

namespace lom::test {
namespace {

using enum CurveKind;

const RgbColor kReplaced(150, 150, 150);

class ConstructTest : public ViewFixture {
  protected:
    ConstructTest() {
        Enter(Interpolation, {{-6, 1}, {-4, 2.5}, {-3, 1}, {0, 3}});
        Enter(Bezier, {{1, 0}, {2, 4}, {5, 4}, {6, 0}});
    }

    std::vector<std::uint8_t> Bytes() const { return SerializeDrawing(view.Curves()); }

    std::vector<PolylineItem> Analysis() const {
        DisplayList list;
        view.FillAnalysisList(list);
        return Polylines(list);
    }

    std::string Export() {
        host.saveFiles.push_back(dir.File("out.eps"));
        view.OnCommand(cmd::kExportEps);
        return ReadEpsWithoutDate(dir.File("out.eps"));
    }

    TempDir dir;
};

std::size_t LinesOf(const std::vector<PolylineItem>& lines, RgbColor color) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const PolylineItem& p) { return p.color == color; }));
}

TEST_F(ConstructTest, HighlightedPointFollowsTheMouseAndThePlot) {
    view.Select(1);
    const Curve& c = view.Curves()[1];
    // Without the basis shown the mouse marks nothing.
    Move(2.05, 4.0);
    EXPECT_EQ(view.HighlightedPoint(), -1);

    view.SetShowBasis(true);
    const std::size_t marksBefore = FillsOf(host.Overlay(), RgbColor(Yellow));
    const int states = host.stateChanges;
    Move(2.05, 4.0);  // within 3 mm of P1
    EXPECT_EQ(view.HighlightedPoint(), 1);
    EXPECT_GT(host.stateChanges, states);  // the shell hears of it
    EXPECT_GT(FillsOf(host.Overlay(), RgbColor(Yellow)), marksBefore);
    EXPECT_FALSE(view.HoldsSurface());  // mapped only
    EXPECT_EQ(view.SelectedPointNear(c.controlPoints.At(3).FromHomogeneous()), 3);
    Move(3.5, 1.0);  // far from every point
    EXPECT_EQ(view.HighlightedPoint(), -1);
    EXPECT_EQ(FillsOf(host.Overlay(), RgbColor(Yellow)), marksBefore);

    // The plot's mouse sets it; an index the curve does not have, or another curve, drops it.
    view.SetHighlightedPoint(2);
    EXPECT_EQ(view.HighlightedPoint(), 2);
    view.SetHighlightedPoint(4);
    EXPECT_EQ(view.HighlightedPoint(), -1);
    view.SetHighlightedPoint(0);
    view.Select(0);
    EXPECT_EQ(view.HighlightedPoint(), -1);
    view.Select(1);
    view.SetHighlightedPoint(0);
    view.SetShowBasis(false);
    EXPECT_EQ(view.HighlightedPoint(), -1);
}

TEST_F(ConstructTest, ComparisonDrawsTheThreeParametrizationsAndRefusesOtherKinds) {
    const Parametrization all[] = {Parametrization::Uniform, Parametrization::Chordal,
                                   Parametrization::Centripetal};
    view.OnCommand(cmd::kCompareParametrizations);
    EXPECT_EQ(view.StatusMessage(), "Select a curve first: click on it.");
    view.Select(1);
    view.OnCommand(cmd::kCompareParametrizations);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "Compare Parametrizations applies to interpolation and Roeschel curves only.");
    EXPECT_FALSE(view.IsCommandChecked(cmd::kCompareParametrizations));
    for (Parametrization p : all) EXPECT_EQ(PensOf(host.Overlay(), ParametrizationColor(p)), 0u);

    view.Select(0);
    view.OnCommand(cmd::kCompareParametrizations);
    EXPECT_TRUE(view.IsCommandChecked(cmd::kCompareParametrizations));
    EXPECT_TRUE(view.ComparisonShown());
    const Curve& c = view.Curves()[0];
    const std::vector<PolylineItem> page = Analysis();
    std::vector<std::vector<Vector2>> seen;
    for (Parametrization p : all) {
        SCOPED_TRACE(static_cast<int>(p));
        EXPECT_GT(PensOf(host.Overlay(), ParametrizationColor(p)), 0u);
        CurveSettings settings = c.Settings();
        settings.parametrization = p;
        const Curve want(c.controlPoints, settings);
        const std::vector<Vector2> wantPoints(want.Samples()->points.begin(),
                                              want.Samples()->points.end());
        // The curve itself and, on paper, its swatch.
        ASSERT_EQ(LinesOf(page, ParametrizationColor(p)), 2u);
        const auto curve = std::find_if(page.begin(), page.end(), [&](const PolylineItem& l) {
            return l.color == ParametrizationColor(p) && l.Points().size() > 2;
        });
        ASSERT_NE(curve, page.end());
        EXPECT_EQ(PointsOf(*curve), wantPoints);
        seen.push_back(wantPoints);
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    // Another kind selected: nothing drawn, nor a legend.
    view.Select(1);
    EXPECT_FALSE(view.ComparisonShown());
    EXPECT_EQ(LinesOf(Analysis(), ParametrizationColor(Parametrization::Chordal)), 0u);
    view.Select(0);
    view.OnCommand(cmd::kCompareParametrizations);
    EXPECT_FALSE(view.ComparisonShown());
}

TEST_F(ConstructTest, SplitModeFollowsTheMouseAndAClickSplitsWhereThePiecesMeet) {
    view.Select(1);
    const Curve old = view.Curves()[1];
    const std::vector<std::uint8_t> before = Bytes();
    view.OnCommand(cmd::kSplitBezier);
    ASSERT_TRUE(view.InSplitMode());
    EXPECT_TRUE(view.IsCommandChecked(cmd::kSplitBezier));
    EXPECT_EQ(view.SplitParameter(), 0.5);

    // The construction shown is the one at the t of the curve point nearest the mouse.
    const auto construction = [&](double t) {
        DisplayList want;
        AddConstruction(want, old, t);
        return Polylines(want);
    };
    for (double t : {0.3, 0.72}) {
        SCOPED_TRACE(t);
        const Vector2 at = old.PointAt(t);
        // The mouse lands on the nearest device pixel, 0.025 cm wide.
        Move(at.x, at.y);
        EXPECT_NEAR(view.SplitParameter(), t, 5e-3);
        const std::vector<PolylineItem> got = Analysis();
        const std::vector<PolylineItem> want = construction(view.SplitParameter());
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(PointsOf(got[i]), PointsOf(want[i]));
    }
    // A click where the mouse is splits at the t shown.
    const Vector2 at = old.PointAt(0.72);
    const double t = view.SplitParameter();
    Click(at.x, at.y);
    EXPECT_FALSE(view.InSplitMode());
    ASSERT_EQ(view.Curves().size(), 3u);
    const Curve& first = view.Curves()[1];
    const Curve& second = view.Curves()[2];
    // The pieces meet exactly: the same control point ends one and starts the other.
    EXPECT_EQ(first.controlPoints.At(first.lastIndex), second.controlPoints.At(0));
    EXPECT_LT((first.PointAt(1) - old.PointAt(t)).Length(), 1e-12);
    EXPECT_LT((second.PointAt(0) - old.PointAt(t)).Length(), 1e-12);
    EXPECT_EQ(view.UndoName(), "Split at parameter");
    view.OnCommand(cmd::kEditUndo);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(ConstructTest, SplitModeMissesAndEscapeLeaveTheDrawingAndTheSliderAndEnterSplit) {
    view.Select(1);
    const Curve old = view.Curves()[1];
    const std::vector<std::uint8_t> before = Bytes();
    const std::string undo = view.UndoName();
    view.OnCommand(cmd::kSplitBezier);
    Click(3.5, -3.0);  // far below the curve
    EXPECT_TRUE(view.InSplitMode());
    EXPECT_EQ(view.StatusMessage(), "Click on the curve to split it there.");
    EXPECT_TRUE(view.OnKey(ViewKey::Escape));
    EXPECT_FALSE(view.InSplitMode());
    EXPECT_FALSE(view.HoldsSurface());
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(view.UndoName(), undo);
    // Without the split mode the overlay shows no construction.
    EXPECT_TRUE(Analysis().empty());

    // The slider moves the split's t; Enter splits there.
    view.OnCommand(cmd::kSplitBezier);
    view.SetConstructionAt(0.25);
    EXPECT_EQ(view.SplitParameter(), 0.25);
    EXPECT_TRUE(view.OnKey(ViewKey::Enter));
    ASSERT_EQ(view.Curves().size(), 3u);
    const SplitResult want = SplitBezier(old, 0.25);
    ASSERT_TRUE(want.ok);
    EXPECT_EQ(SerializeDrawing({view.Curves()[1], view.Curves()[2]}),
              SerializeDrawing({want.first, want.second}));
    // A command that changes the drawing ends the mode first.
    view.Select(1);
    view.OnCommand(cmd::kSplitBezier);
    view.OnCommand(cmd::kEditUndo);
    EXPECT_FALSE(view.InSplitMode());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(ConstructTest, RaiseDegreeShowsTheOldPolygonUntilTheNextChange) {
    view.Select(1);
    const PointList3 old = view.Curves()[1].controlPoints;
    EXPECT_EQ(view.ReplacedPolygon(), nullptr);
    EXPECT_EQ(PensOf(host.Overlay(), kReplaced), 0u);
    view.OnCommand(cmd::kRaiseDegree);
    ASSERT_EQ(view.Curves()[1].lastIndex, old.count);
    ASSERT_NE(view.ReplacedPolygon(), nullptr);
    EXPECT_EQ(view.ReplacedPolygon()->points, old.points);
    // Dashed: more strokes than edges, and the new polygon stays drawn as well.
    EXPECT_GT(PensOf(host.Overlay(), kReplaced), static_cast<std::size_t>(old.count));
    view.Select(0);
    EXPECT_EQ(view.ReplacedPolygon(), nullptr);
    view.Select(1);
    EXPECT_EQ(view.ReplacedPolygon(), nullptr);

    struct Case {
        const char* name;
        std::function<void()> next;
        bool ownPolygon;  // the next step shows a replaced polygon of its own
    };
    const Case cases[] = {
        {"undo", [&] { view.OnCommand(cmd::kEditUndo); }, false},
        {"edit",
         [&] {
             Curve moved = view.Curves()[1];
             moved.controlPoints.At(0) = Vector2{1, 1}.ToHomogeneous();
             ASSERT_EQ(view.ReplaceCurveData(1, moved), "");
         },
         false},
        {"raise again", [&] { view.OnCommand(cmd::kRaiseDegree); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.Select(1);
        view.OnCommand(cmd::kRaiseDegree);
        ASSERT_NE(view.ReplacedPolygon(), nullptr);
        const PointList3 replaced = *view.ReplacedPolygon();
        c.next();
        const PointList3* now = view.ReplacedPolygon();
        ASSERT_EQ(now != nullptr, c.ownPolygon);
        if (now) {
            EXPECT_NE(now->points, replaced.points);
        }
    }
}

TEST_F(ConstructTest, BasisPictureOnPagesAndInTheExportOnlyWhenShown) {
    const std::string off = Export();
    ASSERT_FALSE(off.empty());
    view.Select(1);
    view.SetConstructionAt(0.4);
    view.SetConstructionAt(std::nullopt);
    EXPECT_EQ(Export(), off);

    view.SetShowBasis(true);
    const Curve& c = view.Curves()[1];
    const std::vector<PolylineItem> page = Analysis();
    // One line per control point in its colour, inside the 8 cm by 4 cm box.
    BoundingBox box;
    for (int i = 0; i <= c.lastIndex; ++i) {
        const RgbColor color = BasisFunctionColor(i, c.lastIndex + 1);
        ASSERT_EQ(LinesOf(page, color), 1u) << i;
        for (const PolylineItem& l : page)
            if (l.color == color)
                for (Vector2 p : l.Points()) box.Add(p);
    }
    EXPECT_LE(box.xMax - box.xMin, kBasisPictureWidth + 1e-9);
    EXPECT_NEAR(box.xMax - box.xMin, kBasisPictureWidth, 1e-9);
    EXPECT_LE(box.yMax - box.yMin, kBasisPictureHeight);
    // Below the drawing, which reaches down to y = 0.
    EXPECT_LT(box.yMax, 0.0);
    const std::string with = Export();
    EXPECT_NE(with, off);
    view.SetShowBasis(false);
    EXPECT_EQ(Export(), off);
    // The screen never shows it: the dock does.
    view.SetShowBasis(true);
    EXPECT_EQ(PensOf(host.Overlay(), BasisFunctionColor(0, c.lastIndex + 1)), 0u);
}

}  // namespace
}  // namespace lom::test
