// NURBS curves (kind 8) in the editor: entered by clicks, taken by every common operation,
// their knots inserted (Boehm's step shown, the curve kept), removed within a tolerance,
// simplified, refined, and other kinds converted to one.
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/knots.h"
#include "fakehost.h"
#include "interchange/import.h"
#include "io/drawingfile.h"
#include "support/tempdir.h"
#include "view/commands.h"
#include "view/curvetable.h"
#include "view/knotmode.h"

namespace lom::test {
namespace {

const std::vector<Vector2> kPoints{{-4, 0}, {-2, 3}, {0, -1}, {2, 3}, {4, 0}, {6, 2}};

// The largest distance between two curves over the first one's range, at many parameters.
double Apart(const Curve& a, const Curve& b) {
    double worst = 0.0;
    for (int i = 0; i <= 400; ++i) {
        const double t = a.tStart + (a.tEnd - a.tStart) * i / 400.0;
        worst = std::max(worst, (a.PointAt(t) - b.PointAt(t)).Length());
    }
    return worst;
}

class KnotModeTest : public ViewFixture {
  protected:
    void EnterNurbs() {
        Enter(CurveKind::Nurbs, kPoints);
        ASSERT_EQ(view.Curves().size(), 1u);
        view.Select(0);
    }
    const Curve& First() const { return view.Curves()[0]; }
    RecordingSurface Overlay() {
        RecordingSurface s(kDotsPerMm);
        view.OnPrepareDC(s);
        view.OnDrawOverlay(s);
        return s;
    }
};

TEST_F(KnotModeTest, ANewNurbsCurveIsClickedInWithClampedUniformKnotsAndTakesTheCommonEdits) {
    EnterNurbs();
    const Curve& c = First();
    EXPECT_EQ(c.kind, CurveKind::Nurbs);
    EXPECT_EQ(c.order, 4);
    EXPECT_EQ(c.knotVector.data, ClampedUniformKnots(5, 4).data);
    EXPECT_EQ(view.UndoName(), "New NURBS curve");
    EXPECT_EQ(view.GetHistory().StepCount(), 1u);
    EXPECT_NEAR(c.PointAt(0.0).x, -4, 1e-12);
    EXPECT_NEAR(c.PointAt(1.0).x, 6, 1e-12);
    const std::vector<double> knots = c.knotVector.data;
    const RgbColor enteredColour = c.color;

    // A point drag, a curve drag, a weight, the settings: the knots stay.
    view.OnCommand(cmd::kDragPoint);
    Click(-2, 3);
    Move(-2, 4);
    Release(-2, 4);
    EXPECT_NEAR(First().controlPoints.At(1).FromHomogeneous().y, 4, 1e-9);
    view.OnCommand(cmd::kDragCurve);
    const Vector2 on = First().PointAt(0.5);
    Click(on.x, on.y);
    Move(on.x + 1, on.y);
    Release(on.x + 1, on.y);
    EXPECT_NEAR(First().controlPoints.At(0).FromHomogeneous().x, -3, 0.05);
    host.weights.push_back(2.0);
    view.OnCommand(cmd::kChangeWeight);
    const Vector2 p2 = First().controlPoints.At(2).FromHomogeneous();
    Click(p2.x, p2.y);
    EXPECT_EQ(First().controlPoints.At(2).x, 2.0);
    EXPECT_EQ(First().knotVector.data, knots);
    EXPECT_EQ(First().kind, CurveKind::Nurbs);
    // Settings without a kind row keep kind 8: a colour keeps the knots, another order
    // starts them clamped and uniform for it.
    SettingsDialogValues colour = First().Settings();
    colour.kind = CurveKind{0};
    colour.color = RgbColor(Red);
    host.settings.push_back(colour);
    view.OnCommand(cmd::kSettings);
    Click(First().PointAt(0.5).x, First().PointAt(0.5).y);
    EXPECT_EQ(First().kind, CurveKind::Nurbs);
    EXPECT_EQ(First().color, RgbColor(Red));
    EXPECT_EQ(First().knotVector.data, knots);
    SettingsDialogValues order = colour;
    order.order = 3;
    host.settings.push_back(order);
    view.OnCommand(cmd::kSettings);
    Click(First().PointAt(0.5).x, First().PointAt(0.5).y);
    EXPECT_EQ(First().kind, CurveKind::Nurbs);
    EXPECT_EQ(First().order, 3);
    EXPECT_EQ(First().knotVector.data, ClampedUniformKnots(5, 3).data);
    view.OnCommand(cmd::kEditUndo);
    view.OnCommand(cmd::kEditUndo);
    EXPECT_EQ(First().knotVector.data, knots);
    EXPECT_EQ(First().color, enteredColour);
    EXPECT_NE(enteredColour, RgbColor(Red));

    // Duplicate, copy and paste, delete: kind and knots go with the curve.
    host.okCancel.push_back(true);
    view.OnCommand(cmd::kDuplicateCurve);
    const Vector2 at = First().PointAt(0.5);
    Click(at.x, at.y);
    ASSERT_EQ(view.Curves().size(), 2u);
    EXPECT_EQ(view.Curves()[1].kind, CurveKind::Nurbs);
    EXPECT_EQ(view.Curves()[1].knotVector.data, knots);
    view.Select(0);
    view.OnCommand(cmd::kEditCopy);
    view.OnCommand(cmd::kEditPaste);
    ASSERT_EQ(view.Curves().size(), 3u);
    EXPECT_EQ(view.Curves()[2].knotVector.data, knots);
    view.OnCommand(cmd::kEditClear);
    EXPECT_EQ(view.Curves().size(), 2u);

    // The exports draw it; DXF gives it back with its own knots.
    const TempDir dir;
    for (const char* name : {"k.eps", "k.svg", "k.dxf"}) {
        host.saveFiles.push_back(dir.File(name));
        const std::string n = name;
        view.OnCommand(n == "k.eps" ? cmd::kExportEps
                                    : (n == "k.svg" ? cmd::kExportSvg : cmd::kExportDxf));
        EXPECT_GT(std::filesystem::file_size(dir.File(name)), 100u) << name;
    }
    const ImportResult back = ImportFile(dir.File("k.dxf"));
    ASSERT_TRUE(back.ok) << back.error;
    ASSERT_EQ(back.curves.size(), 2u);
    EXPECT_EQ(back.curves[0].knotVector.data, knots);
    EXPECT_LE(Apart(First(), back.curves[0]), 1e-12);

    // Back to the curve as it was entered, step by step.
    while (view.GetHistory().CanUndo()) view.OnCommand(cmd::kEditUndo);
    EXPECT_TRUE(view.Curves().empty());
    view.OnCommand(cmd::kEditRedo);
    ASSERT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(First().knotVector.data, knots);
    EXPECT_EQ(First().controlPoints.At(1).FromHomogeneous().y, 3);
}

TEST_F(KnotModeTest, InsertKnotFollowsTheSliderKeepsTheCurveAndRaisesTheMultiplicity) {
    EnterNurbs();
    const Curve before = First();
    // The slider at the start, a knot of full multiplicity: the mode starts in the middle.
    view.SetConstructionAt(0.0);
    view.OnCommand(cmd::kInsertKnot);
    ASSERT_TRUE(view.InInsertKnotMode());
    EXPECT_TRUE(view.IsCommandChecked(cmd::kInsertKnot));
    EXPECT_EQ(view.KnotParameter(), 0.5);
    EXPECT_TRUE(view.PendingKnotInsertion());
    view.SetConstructionAt(0.4);
    EXPECT_EQ(view.KnotParameter(), 0.4);
    EXPECT_EQ(view.ShownParameter(), 0.4);

    // Boehm's step before the insertion: k - 1 new points on the old legs.
    const std::optional<KnotInsertion> step = view.PendingKnotInsertion();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->ratios.size(), 3u);
    for (std::size_t j = 0; j < step->ratios.size(); ++j) {
        const std::size_t i = static_cast<std::size_t>(step->firstNew) + j;
        const Vector3 expected =
            (1 - step->ratios[j]) * step->oldPoints[i - 1] + step->ratios[j] * step->oldPoints[i];
        EXPECT_NEAR((step->newPoints[i] - expected).Length(), 0, 1e-12);
    }
    // The overlay shows it: the new polygon in blue with a label per ratio.
    const RecordingSurface overlay = Overlay();
    EXPECT_GT(PensOf(overlay, RgbColor(0, 0, 255)), 0u);
    EXPECT_EQ(CallsWhere(overlay, [](const SurfaceCall& c) { return c.kind == SurfaceCall::Label; })
                  .size(),
              3u);

    ASSERT_TRUE(view.OnKey(ViewKey::Enter));
    EXPECT_EQ(view.UndoName(), "Insert knot");
    EXPECT_EQ(First().knotVector.count, before.knotVector.count + 1);
    EXPECT_EQ(First().controlPoints.count, before.controlPoints.count + 1);
    EXPECT_LE(Apart(before, First()), 1e-12);
    // Still in the mode: Enter again at the same t raises its multiplicity.
    ASSERT_TRUE(view.InInsertKnotMode());
    ASSERT_TRUE(view.OnKey(ViewKey::Enter));
    const std::vector<double>& u = First().knotVector.data;
    EXPECT_EQ(std::count(u.begin(), u.end(), 0.4), 2);
    EXPECT_LE(Apart(before, First()), 1e-12);
    EXPECT_EQ(view.GetHistory().StepCount(), 3u);

    // A click on the curve inserts where it is.
    const Vector2 on = First().PointAt(0.8);
    Click(on.x, on.y);
    EXPECT_EQ(First().knotVector.count, before.knotVector.count + 3);
    EXPECT_LE(Apart(before, First()), 1e-12);
    // A knot at full multiplicity is refused with the reason and changes nothing.
    view.SetConstructionAt(0.4);
    ASSERT_TRUE(view.OnKey(ViewKey::Enter));
    ASSERT_TRUE(view.OnKey(ViewKey::Enter));
    const std::size_t count = view.Curves()[0].knotVector.data.size();
    host.messages.clear();
    ASSERT_TRUE(view.OnKey(ViewKey::Enter));
    EXPECT_EQ(First().knotVector.data.size(), count);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("already occurs 4 times"), std::string::npos)
        << host.messages[0].text;
    view.OnKey(ViewKey::Escape);
    EXPECT_FALSE(view.InInsertKnotMode());
}

TEST_F(KnotModeTest, RefineInsertsEveryMidpointAndTheCurveStays) {
    EnterNurbs();
    const Curve before = First();
    view.OnCommand(cmd::kRefineKnots);
    EXPECT_EQ(view.UndoName(), "Refine knots");
    // Three spans over clamped uniform knots of six points of order 4: three midpoints.
    EXPECT_EQ(First().knotVector.count, before.knotVector.count + 3);
    EXPECT_LE(Apart(before, First()), 1e-12);
}

TEST_F(KnotModeTest, RemoveKnotGivesAnInsertedKnotBackAndRefusesBeyondTheTolerance) {
    EnterNurbs();
    const Curve entered = First();
    view.OnCommand(cmd::kInsertKnot);
    view.SetConstructionAt(0.3);
    view.OnKey(ViewKey::Enter);
    view.OnKey(ViewKey::Escape);
    ASSERT_EQ(First().knotVector.count, entered.knotVector.count + 1);

    // Picked by a click on its tick in the Remove Knot mode, with the tolerance dialog.
    host.tolerances.push_back(0.001);
    view.OnCommand(cmd::kRemoveKnot);
    EXPECT_EQ(view.ActiveCommand(), cmd::kRemoveKnot);
    const Vector2 tick = First().PointAt(0.3);
    Click(tick.x, tick.y);
    ASSERT_EQ(host.tolerancesShown.size(), 1u);
    EXPECT_EQ(host.tolerancesShown[0], kDefaultKnotTolerance);
    EXPECT_EQ(view.UndoName(), "Remove knot");
    EXPECT_EQ(First().knotVector.data, entered.knotVector.data);
    ASSERT_EQ(First().controlPoints.count, entered.controlPoints.count);
    for (int i = 0; i < entered.controlPoints.count; ++i)
        EXPECT_NEAR((First().controlPoints.At(i) - entered.controlPoints.At(i)).Length(), 0, 1e-12);
    EXPECT_NE(view.StatusMessage().find("removed 1 time;"), std::string::npos)
        << view.StatusMessage();

    // An original knot of this wiggly curve cannot go within 0.001 cm: refused with the
    // distance, nothing changed.
    const std::vector<std::uint8_t> saved = SerializeDrawing(view.Curves());
    const std::size_t steps = view.GetHistory().StepCount();
    host.tolerances.push_back(0.001);
    host.messages.clear();
    view.RemoveKnot(First().knotVector.At(4));
    EXPECT_EQ(SerializeDrawing(view.Curves()), saved);
    EXPECT_EQ(view.GetHistory().StepCount(), steps);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text.find("would move the curve by"), std::string::npos)
        << host.messages[0].text;
    // The dialog offers the tolerance used last; Cancel changes nothing.
    host.tolerances.push_back(std::nullopt);
    view.RemoveKnot(First().knotVector.At(4));
    EXPECT_EQ(host.tolerancesShown.back(), 0.001);
    EXPECT_EQ(SerializeDrawing(view.Curves()), saved);

    // A generous tolerance lets it go; the status tells how far the curve moved.
    host.tolerances.push_back(10.0);
    const Curve wiggly = First();
    view.RemoveKnot(First().knotVector.At(4));
    EXPECT_EQ(First().knotVector.count, wiggly.knotVector.count - 1);
    EXPECT_NE(view.StatusMessage().find("the curve moved at most"), std::string::npos);
}

TEST_F(KnotModeTest, SimplifyRemovesTheKnotsRefinementAdded) {
    EnterNurbs();
    const Curve entered = First();
    view.OnCommand(cmd::kRefineKnots);
    host.tolerances.push_back(1e-9);
    view.OnCommand(cmd::kSimplifyKnots);
    EXPECT_EQ(view.UndoName(), "Simplify");
    EXPECT_EQ(First().knotVector.data, entered.knotVector.data);
    EXPECT_LE(Apart(entered, First()), 1e-9);
    // Nothing left to remove: no step, a status line.
    const std::size_t steps = view.GetHistory().StepCount();
    host.tolerances.push_back(1e-9);
    view.OnCommand(cmd::kSimplifyKnots);
    EXPECT_EQ(view.GetHistory().StepCount(), steps);
    EXPECT_NE(view.StatusMessage().find("No knot can go"), std::string::npos);
}

TEST_F(KnotModeTest, ToNurbsConvertsEveryOtherKindExactlyAndTheKnotCommandsNeedANurbsCurve) {
    for (CurveKind kind :
         {CurveKind::Interpolation, CurveKind::Bezier, CurveKind::BSpline, CurveKind::Roeschel}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Enter(kind, kPoints);
        const int index = static_cast<int>(view.Curves().size()) - 1;
        view.Select(index);
        const Curve before = view.Curves()[static_cast<std::size_t>(index)];
        host.messages.clear();
        view.OnCommand(cmd::kInsertKnot);
        EXPECT_FALSE(view.InInsertKnotMode());
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].text.find("NURBS curves only"), std::string::npos);

        view.OnCommand(cmd::kToNurbs);
        const Curve& made = view.Curves()[static_cast<std::size_t>(index)];
        EXPECT_EQ(made.kind, CurveKind::Nurbs);
        EXPECT_EQ(view.UndoName(), "To NURBS");
        EXPECT_EQ(made.tStart, before.tStart);
        EXPECT_EQ(made.tEnd, before.tEnd);
        EXPECT_LE(Apart(before, made), 1e-12);
    }
    host.messages.clear();
    view.OnCommand(cmd::kToNurbs);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "This curve is a NURBS curve already.");
}

// The data panel's knot rows: typed knots checked, points inserted and deleted with a knot.
TEST(NurbsTableTest, KnotsAreEditedCheckedAndFollowInsertedAndDeletedPoints) {
    PointList3 points(6, RgbColor(Black), 0.025);
    for (std::size_t i = 0; i < kPoints.size(); ++i)
        points.At(static_cast<int>(i)) = kPoints[i].ToHomogeneous();
    CurveSettings settings;
    settings.kind = CurveKind::Nurbs;
    const Curve c(points, ClampedUniformKnots(5, 4), settings);
    const CurveTable table = MakeCurveTable(c);
    int firstKnot = -1;
    int knotRows = 0;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if (table.rows[r].role != RowRole::Knot) continue;
        if (firstKnot < 0) firstKnot = static_cast<int>(r);
        ++knotRows;
    }
    ASSERT_EQ(knotRows, 10);
    EXPECT_EQ(table.rows[static_cast<std::size_t>(firstKnot)].label, "u0");
    EXPECT_EQ(table.rows[static_cast<std::size_t>(firstKnot)].cells[1].text, "x4");
    const int u4 = firstKnot + 4;  // 1/3

    TableEdit moved = EditCell(c, u4, 0, "0.25");
    ASSERT_TRUE(moved.curve) << moved.error;
    EXPECT_EQ(moved.curve->knotVector.At(4), 0.25);
    EXPECT_EQ(moved.row, u4);

    struct Bad {
        int knot;
        const char* text;
        const char* says;
    };
    for (const Bad& bad : {Bad{4, "0.9", "must not decrease"}, Bad{4, "0", "multiplicity 5"},
                           Bad{4, "abc", "is not a number"}, Bad{4, "1e400", "Enter a number"}}) {
        SCOPED_TRACE(bad.text);
        const TableEdit refused = EditCell(c, firstKnot + bad.knot, 0, bad.text);
        EXPECT_FALSE(refused.curve);
        EXPECT_NE(refused.error.find(bad.says), std::string::npos) << refused.error;
    }

    // A point after P2 brings a knot in its span; deleting it takes one away again.
    const TableEdit inserted = InsertRow(c, 2, InsertWhat::Point);
    ASSERT_TRUE(inserted.curve) << inserted.error;
    const Curve& more = *inserted.curve;
    EXPECT_EQ(more.controlPoints.count, 7);
    ASSERT_EQ(more.knotVector.count, 11);
    EXPECT_TRUE(NurbsKnotError(more.knotVector.data, 4, 6).empty());
    EXPECT_EQ(more.tStart, 0.0);
    EXPECT_EQ(more.tEnd, 1.0);
    // The old knots are all still there, with one between them.
    std::vector<double> rest = more.knotVector.data;
    for (const double u : c.knotVector.data) rest.erase(std::find(rest.begin(), rest.end(), u));
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_GT(rest[0], 0.0);
    EXPECT_LT(rest[0], 1.0);

    const TableEdit deleted = DeleteRow(more, 3);
    ASSERT_TRUE(deleted.curve) << deleted.error;
    EXPECT_EQ(deleted.curve->controlPoints.count, 6);
    EXPECT_EQ(deleted.curve->knotVector.count, 10);
    EXPECT_TRUE(NurbsKnotError(deleted.curve->knotVector.data, 4, 5).empty());

    // At the order's count of points there is no inner knot left to take away.
    PointList3 four = points;
    four.points.resize(4);
    four.count = 4;
    const Curve least(four, ClampedUniformKnots(3, 4), settings);
    const TableEdit refused = DeleteRow(least, 0);
    EXPECT_FALSE(refused.curve);
    EXPECT_EQ(refused.error, "A NURBS curve of order 4 needs at least 4 control points.");
    EXPECT_FALSE(DeleteRow(c, firstKnot).curve);
}

}  // namespace
}  // namespace lom::test
