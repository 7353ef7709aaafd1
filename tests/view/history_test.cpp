// The history: which operations are steps and mark the drawing modified, undo and redo
// against a model of snapshots, the memory bound, the keys that cancel and finish, and
// moves of the kinds made of point groups.
#include <functional>
#include <random>

#include "fakehost.h"
#include "io/drawingfile.h"
#include "support/builders.h"
#include "support/tempdir.h"
#include "view/commands.h"

namespace lom::test {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;
namespace {

// Drives the view as a user would, with commands, clicks and keys, and checks after each operation
// what the history made of it. StartSaved gives a clean drawing of two curves, against which the
// table of ModifiedCase rows tests single operations; other tests compare whole drawings as
// serialized bytes. Dialog answers are queued in the host before the click or command that asks
// for them. HistoryBudget uses a History directly, without a view, because it needs a small memory
// bound of its own.
class HistoryTest : public ViewFixture {
  protected:
    // Comparing the serialized form covers the whole list of curves at once, so an undo that
    // restores a point but not a colour, say, would show wherever the file format stores it.
    std::vector<std::uint8_t> Bytes() const { return SerializeDrawing(view.Curves()); }

    // Two curves, saved: the drawing starts clean.
    void StartSaved() {
        // The table rows click on this curve: at t = 1/2 it passes through 0.25*(0, 0) + 0.5*(1,
        // 1) + 0.25*(2, 0) = (1, 0.5), and (1, 1) is its middle control point. Moving it means
        // changing those clicks too.
        Enter(CurveKind::Bezier, {{0, 0}, {1, 1}, {2, 0}});
        Enter(CurveKind::Interpolation, {{4, 4}, {5, 5}});
        host.saveFiles.push_back(dir.File("start.lom"));
        view.OnCommand(cmd::kSaveAs);
        // A failing ASSERT returns from this helper only; the calling test goes on.
        ASSERT_FALSE(view.IsModified());
    }

  public:
    // Public because the row lambdas, which are not members, build file names from it.
    TempDir dir;
};

// One row of the table: an operation on the saved drawing and the state expected after it.
struct ModifiedCase {
    const char* name;
    // Takes the base fixture because ModifiedBy needs this struct as its parameter type and so is
    // declared later. Rows that need the public forwarders cast down to it.
    std::function<void(HistoryTest&, FakeHost&, CLomView&)> act;
    bool modified;
    const char* undoName;  // the step it made ("" for none)
};

// Wraps the fixture's input helpers in public functions so that the row lambdas can call them. The
// downcast in the lambdas is valid because the rows are run by this fixture alone.
class ModifiedBy : public HistoryTest, public ::testing::WithParamInterface<ModifiedCase> {
  public:
    void Click(double x, double y) { HistoryTest::Click(x, y); }
    void Move(double x, double y) { HistoryTest::Move(x, y); }
    void Release(double x, double y) { HistoryTest::Release(x, y); }
    void Enter(CurveKind kind, const std::vector<Vector2>& points) {
        HistoryTest::Enter(kind, points);
    }
};

TEST_P(ModifiedBy, EveryCommandOfTheView) {
    const ModifiedCase k = GetParam();
    StartSaved();
    // The name of the last step before the save. A row that makes no step must leave exactly this
    // name on top.
    const std::string saved = view.UndoName();
    k.act(*this, host, view);
    EXPECT_EQ(view.IsModified(), k.modified);
    const std::string step = k.undoName;
    EXPECT_EQ(view.UndoName(), step.empty() ? saved : step);
    // Undo of the step goes back to the saved state.
    if (!step.empty() && step != "New drawing") {
        // One undo has to be enough, which also proves that an operation made a single step: the
        // two moves of DragPoint, for example, must not be recorded separately.
        view.OnCommand(cmd::kEditUndo);
        EXPECT_FALSE(view.IsModified());
    }
}

using H = HistoryTest;
using Hst = FakeHost;
using V = CLomView;
// Most rows follow one order: the command arms a mode, the answer is queued, and the click
// triggers the dialog. The last argument turns the row's name into the test's name, so names must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, ModifiedBy,
    ::testing::Values(
        ModifiedCase{"NewCurve",
                     [](H& test, Hst&, V&) { static_cast<ModifiedBy&>(test).Enter(CurveKind::Bezier, {{7, 0}, {8, 1}}); },
                     true, "New Bezier curve"},
        ModifiedCase{"NewCurveOfOnePoint",
                     [](H& test, Hst&, V&) { static_cast<ModifiedBy&>(test).Enter(CurveKind::Roeschel, {{7, 0}}); },
                     false, ""},
        ModifiedCase{"SettingsChanged",
                     [](H& test, Hst& h, V& v) {
                         v.OnCommand(cmd::kSettings);
                         SettingsDialogValues s;
                         s.kind = CurveKind::Bezier;
                         s.order = 3;
                         s.color = RgbColor(Red);
                         h.settings.push_back(s);
                         static_cast<ModifiedBy&>(test).Click(1, 0.5);
                     },
                     true, "Settings"},
        ModifiedCase{"SettingsCancelled",
                     [](H& test, Hst& h, V& v) {
                         v.OnCommand(cmd::kSettings);
                         // An empty optional stands for a cancelled dialog.
                         h.settings.push_back(std::nullopt);
                         static_cast<ModifiedBy&>(test).Click(1, 0.5);
                     },
                     false, ""},
        ModifiedCase{"DragPoint",
                     [](H& test, Hst&, V& v) {
                         auto& f = static_cast<ModifiedBy&>(test);
                         v.OnCommand(cmd::kDragPoint);
                         // Takes hold of the middle control point; the release is at the place of
                         // the last move.
                         f.Click(1, 1);
                         f.Move(1.2, 1.5);
                         f.Move(1.5, 2);
                         f.Release(1.5, 2);
                     },
                     true, "Drag point"},
        ModifiedCase{"DragWithoutMove",
                     [](H& test, Hst&, V& v) {
                         v.OnCommand(cmd::kDragCurve);
                         static_cast<ModifiedBy&>(test).Click(1, 0.5);
                         // Released where it was pressed, so the curve has not moved and no step
                         // may appear.
                         static_cast<ModifiedBy&>(test).Release(1, 0.5);
                     },
                     false, ""},
        ModifiedCase{"DragCurve",
                     [](H& test, Hst&, V& v) {
                         v.OnCommand(cmd::kDragCurve);
                         static_cast<ModifiedBy&>(test).Click(1, 0.5);
                         static_cast<ModifiedBy&>(test).Move(3, 0.5);
                         static_cast<ModifiedBy&>(test).Release(3, 0.5);
                     },
                     true, "Drag curve"},
        ModifiedCase{"Weight",
                     [](H& test, Hst& h, V& v) {
                         v.OnCommand(cmd::kChangeWeight);
                         h.weights.push_back(2.0);
                         static_cast<ModifiedBy&>(test).Click(1, 1);
                     },
                     true, "Change weight"},
        ModifiedCase{"SameWeight",
                     [](H& test, Hst& h, V& v) {
                         v.OnCommand(cmd::kChangeWeight);
                         // The weight the point already has: an accepted dialog that changes
                         // nothing is not a step.
                         h.weights.push_back(1.0);
                         static_cast<ModifiedBy&>(test).Click(1, 1);
                     },
                     false, ""},
        ModifiedCase{"Duplicate",
                     [](H& test, Hst& h, V& v) {
                         v.OnCommand(cmd::kDuplicateCurve);
                         h.okCancel.push_back(true);
                         static_cast<ModifiedBy&>(test).Click(1, 0.5);
                     },
                     true, "Duplicate curve"},
        ModifiedCase{"DuplicateDeclined",
                     [](H& test, Hst& h, V& v) {
                         v.OnCommand(cmd::kDuplicateCurve);
                         h.okCancel.push_back(false);
                         static_cast<ModifiedBy&>(test).Click(1, 0.5);
                     },
                     false, ""},
        ModifiedCase{"Delete",
                     [](H& test, Hst& h, V& v) {
                         v.OnCommand(cmd::kDeleteCurve);
                         h.okCancel.push_back(true);
                         static_cast<ModifiedBy&>(test).Click(1, 0.5);
                     },
                     true, "Delete curve"},
        ModifiedCase{"Continuation",
                     [](H& test, Hst& h, V& v) {
                         v.OnCommand(cmd::kContinueBezier);
                         h.parameters.push_back(1.5);
                         // The click is on the last control point of the Bezier curve, where it
                         // ends.
                         static_cast<ModifiedBy&>(test).Click(2, 0);
                     },
                     true, "Continue Bezier curve"},
        ModifiedCase{"ControlPolygons",
                     [](H&, Hst&, V& v) { v.OnCommand(cmd::kControlPolygons); }, true,
                     "Control polygons"},
        ModifiedCase{"Grid", [](H&, Hst&, V& v) { v.OnCommand(cmd::kGrid); }, false, ""},
        ModifiedCase{"Refresh", [](H&, Hst&, V& v) { v.OnCommand(cmd::kRefresh); }, false, ""},
        ModifiedCase{"ExportEps",
                     [](H& test, Hst& h, V& v) {
                         // An export writes a file but must touch neither the history nor the
                         // saved state.
                         h.saveFiles.push_back(test.dir.File("x.eps"));
                         v.OnCommand(cmd::kExportEps);
                     },
                     false, ""},
        ModifiedCase{"NewDrawing",
                     [](H&, Hst& h, V& v) {
                         h.yesNo.push_back(true);
                         // The one row that makes a step and still expects an unmodified drawing,
                         // which is why the undo check of the test leaves it out.
                         v.OnCommand(cmd::kFileNew);
                     },
                     false, "New drawing"},
        ModifiedCase{"UndoThenRedo",
                     [](H& test, Hst&, V& v) {
                         static_cast<ModifiedBy&>(test).Enter(CurveKind::Bezier, {{7, 0}, {8, 1}});
                         v.OnCommand(cmd::kEditUndo);
                         v.OnCommand(cmd::kEditRedo);
                     },
                     true, "New Bezier curve"},
        ModifiedCase{"EscapedPointEntry",
                     [](H& test, Hst&, V& v) {
                         v.OnCommand(cmd::kNewBezier);
                         static_cast<ModifiedBy&>(test).Click(7, 0);
                         static_cast<ModifiedBy&>(test).Click(8, 0);
                         // Points clicked so far belong to no step, so dropping them leaves the
                         // saved step on top.
                         v.OnKey(ViewKey::Escape);
                     },
                     false, ""}),
    [](const auto& row) { return std::string(row.param.name); });

// Walks across the saved state in both directions: two steps past it, back onto it, then one step
// before it. Modified has to mean "differs in position from the save", not "something was done
// since".
TEST_F(HistoryTest, UndoingBackToTheSavedStateIsClean) {
    StartSaved();
    Enter(CurveKind::Bezier, {{7, 0}, {8, 1}});
    Enter(CurveKind::Bezier, {{7, 2}, {8, 3}});
    view.OnCommand(cmd::kEditUndo);
    // One of the two new curves is still there, so the drawing is not yet back at the save.
    EXPECT_TRUE(view.IsModified());
    EXPECT_EQ(view.RedoName(), "New Bezier curve");
    view.OnCommand(cmd::kEditUndo);
    EXPECT_FALSE(view.IsModified());
    // Nothing unsaved: closing asks nothing.
    EXPECT_TRUE(view.QueryClose());
    EXPECT_TRUE(host.Texts(HostMessage::SaveChanges).empty());
    // Further back than the save is unsaved again.
    view.OnCommand(cmd::kEditUndo);
    EXPECT_TRUE(view.IsModified());
    // A new step drops what could have been redone.
    Enter(CurveKind::Bezier, {{7, 0}, {8, 1}});
    EXPECT_FALSE(view.IsCommandEnabled(cmd::kEditRedo));
    EXPECT_TRUE(view.IsCommandEnabled(cmd::kEditUndo));
}

TEST_F(HistoryTest, OpenStartsAFreshHistory) {
    StartSaved();
    Enter(CurveKind::Bezier, {{7, 0}, {8, 1}});
    // The third curve is unsaved, so opening asks first; Discard lets the file replace it.
    host.saveChanges.push_back(SaveChoice::Discard);
    host.openFiles.push_back(dir.File("start.lom"));
    view.OnCommand(cmd::kFileOpen);
    EXPECT_FALSE(view.IsCommandEnabled(cmd::kEditUndo));
    EXPECT_FALSE(view.IsCommandEnabled(cmd::kEditRedo));
    // The two curves of start.lom, without the discarded third.
    EXPECT_EQ(view.Curves().size(), 2u);
    EXPECT_FALSE(view.IsModified());
}

// Keeps a simple model beside the view: a list of serialized drawings and the index of the current
// one. After every event the drawing and both enabled flags must agree with the model.
TEST_F(HistoryTest, UndoAndRedoFollowAModelOfSnapshots) {
    // A fixed seed repeats the run with the same standard library; the distributions may give
    // other values with another one.
    std::mt19937 rng(99);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<>(a, b)(rng); };
    // State 0 is the empty drawing, before any step.
    std::vector<std::vector<std::uint8_t>> states{Bytes()};
    std::size_t at = 0;
    for (int i = 0; i < 600; ++i) {
        // Of ten values, 0 to 2 undo, 3 and 4 redo, 5 and 6 add a curve, 7 deletes and 8 and 9
        // drag. With no curves left, 5 to 9 all add one.
        const int r = std::uniform_int_distribution<>(0, 9)(rng);
        if (r < 3) {
            view.OnCommand(cmd::kEditUndo);
            // The command is sent even at the first state, where it must change nothing; redo is
            // tested the same way at the last state.
            if (at > 0) --at;
        } else if (r < 5) {
            view.OnCommand(cmd::kEditRedo);
            if (at + 1 < states.size()) ++at;
        } else {
            const auto& curves = view.Curves();
            if (r < 7 || curves.empty()) {
                Enter(CurveKind::Bezier,
                      {{uniform(-8, 8), uniform(-6, 6)}, {uniform(-8, 8), uniform(-6, 6)}});
            } else {
                const Curve& c =
                    curves[std::uniform_int_distribution<std::size_t>(0, curves.size() - 1)(rng)];
                // Copied out before the operation, since deleting the curve would leave c
                // dangling. The first control point lies on the curve itself, so it serves for
                // both the delete and the point drag.
                const Vector2 p = PointOf(c, 0);
                if (r == 7) {
                    view.OnCommand(cmd::kDeleteCurve);
                    host.okCancel.push_back(true);
                    Click(p.x, p.y);
                } else {
                    view.OnCommand(cmd::kDragPoint);
                    Click(p.x, p.y);
                    Move(p.x + 0.5, p.y - 0.25);
                    Release(0, 0);
                }
                // Clears any mode the command may have left, so that it cannot affect the next
                // event.
                view.OnKey(ViewKey::Escape);
            }
            // A new step drops the states that could have been redone. With five states and at =
            // 2, three are kept, the new one becomes the fourth, and at moves to 3.
            states.resize(at + 1);
            states.push_back(Bytes());
            ++at;
        }
        ASSERT_EQ(Bytes(), states[at]) << "event " << i;
        // Holds only as long as the view's history keeps every step of the run; if old steps were
        // dropped, undo would end before state 0.
        ASSERT_EQ(view.IsCommandEnabled(cmd::kEditUndo), at > 0) << "event " << i;
        ASSERT_EQ(view.IsCommandEnabled(cmd::kEditRedo), at + 1 < states.size()) << "event " << i;
    }
}

TEST(HistoryBudget, OldestStepsGoFirstAndTheSavedStateIsRemembered) {
    std::vector<Curve> curves;
    const Curve line = [] {
        PointList3 p(2, RgbColor(Black), 0.025);
        p.At(0) = {1, 0, 0};
        p.At(1) = {1, 1, 1};
        return Curve(p, CurveSettings{CurveKind::Bezier, 401, Parametrization::Uniform, 4,
                                      CurveShape::BeginToEnd, true, RgbColor(Black), 0.05});
    }();
    const std::size_t one = CurveBytes(line);
    // Room for three and a half curves, so six steps that each hold one cannot all be kept.
    History history(one * 3 + one / 2);
    history.Clear();
    for (int i = 0; i < 6; ++i) {
        HistoryStep step;
        step.name = "Add " + std::to_string(i);
        // Nothing before and a curve after at index i describes an insertion, which undo takes
        // back by removing the curve.
        step.changes.push_back({i, std::nullopt, line});
        // Record only stores the step; the list is changed here by the caller, and must match the
        // steps when Undo works on it.
        curves.push_back(line);
        history.Record(std::move(step));
        // The save is made with two curves in the list, after steps 0 and 1.
        if (i == 1) history.MarkSaved();
    }
    EXPECT_LE(history.Bytes(), one * 3 + one / 2);
    EXPECT_LT(history.StepCount(), 6u);
    // Rules out a history that meets the bound by throwing everything away.
    EXPECT_GT(history.StepCount(), 0u);
    // Undo does the work in the condition and returns false once no step is left.
    while (history.Undo(curves)) {
    }
    // The steps kept undo to what was there when the oldest kept step was made; the save
    // lies further back and is not reached.
    EXPECT_EQ(curves.size(), 6u - history.StepCount());
    // With three steps kept, for example, undo stops at 6 - 3 = 3 curves, one more than were
    // saved.
    EXPECT_TRUE(history.IsModified());
}

TEST_F(HistoryTest, EscapePutsADraggedPointBackAndRecordsNothing) {
    Enter(CurveKind::Bezier, {{0, 0}, {1, 1}, {2, 0}});
    const std::vector<std::uint8_t> before = Bytes();
    view.OnCommand(cmd::kDragPoint);
    Click(1, 1);
    Move(3, 3);
    // Read during the drag, so that the later comparison sees only the change made by Escape.
    const std::uint64_t dragged = view.ChangeCount();
    EXPECT_TRUE(view.OnKey(ViewKey::Escape));
    EXPECT_EQ(view.CurrentDragKind(), 0);
    // Whatever followed the drag (the data panel) is told to look again.
    EXPECT_NE(view.ChangeCount(), dragged);
    // The button still comes up after Escape; that release must not finish the cancelled drag.
    Release(3, 3);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(view.UndoName(), "New Bezier curve");
    // The picture has the curve again, the overlay nothing.
    EXPECT_EQ(PensOf(host.Picture(), RgbColor(Black), 50), 1u);
    // Two calls are what preparing a surface leaves behind, so nothing has been drawn on it.
    EXPECT_EQ(host.Overlay().Calls().size(), 2u);
    // With nothing left to cancel, the key is reported as not handled.
    EXPECT_FALSE(view.OnKey(ViewKey::Escape));
}

TEST_F(HistoryTest, EnterFinishesAndBackspaceTakesBackPointEntry) {
    view.OnCommand(cmd::kNewBSpline);
    Click(0, 0);
    Click(1, 1);
    Click(5, 5);
    // Takes back only (5, 5), so the entry ends with three points and a last index of 2.
    EXPECT_TRUE(view.OnKey(ViewKey::Backspace));
    Click(2, 0);
    EXPECT_TRUE(view.OnKey(ViewKey::Enter));
    ASSERT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(view.Curves()[0].lastIndex, 2);
    EXPECT_EQ(PointOf(view.Curves()[0], 2), Vector2(2, 0));
    EXPECT_EQ(view.Mode(), 0);
    EXPECT_FALSE(view.OnKey(ViewKey::Enter));
    EXPECT_FALSE(view.OnKey(ViewKey::Backspace));

    // Escape drops an unfinished entry.
    view.OnCommand(cmd::kNewBezier);
    Click(3, 3);
    Click(4, 4);
    EXPECT_EQ(view.ActiveCommand(), cmd::kNewBezier);
    EXPECT_TRUE(view.IsCommandChecked(cmd::kNewBezier));
    EXPECT_EQ(view.Cursor(), ViewCursor::Cross);
    EXPECT_TRUE(view.OnKey(ViewKey::Escape));
    EXPECT_EQ(view.Curves().size(), 1u);
    EXPECT_EQ(view.ActiveCommand(), 0);
    // Cancelled and finished operations alike must have given back their drawing surfaces.
    EXPECT_EQ(host.liveSurfaces, 0);
}

// Drags of curves made of point groups, saved and reopened: the file gives back what the
// screen showed at the release.
TEST_F(HistoryTest, GroupKindsMoveAndTheFileKeepsTheMove) {
    ASSERT_TRUE(WriteDrawingFile(dir.File("groups.lom"), GroupKindDrawing()).ok);
    ASSERT_TRUE(view.OpenDrawingPath(dir.File("groups.lom")));
    // A copy, because the drags below change the view's own curves.
    const std::vector<Curve> before = view.Curves();

    std::vector<std::vector<LogicalPoint>> shown;
    // An ASSERT in here leaves only the lambda, so a failed drag would leave shown too short for
    // the loop at the end.
    auto drag = [&](int command, Vector2 from, Vector2 to) {
        view.Select(-1);  // the overlay's first stroke is then the dragged curve
        view.OnCommand(command);
        Click(from.x, from.y);
        ASSERT_NE(view.CurrentDragKind(), 0) << from.x << ", " << from.y;
        Move(to.x, to.y);
        // Read before the release, while the overlay still shows the dragged curve.
        const std::vector<Stroke> s = Strokes(host.Overlay());
        ASSERT_FALSE(s.empty());
        shown.push_back(s.front().points);
        Release(to.x, to.y);
    };
    // The whole Taylor curve (through its point at t0), a derivative marker of the Hermite
    // curve, and a position marker of the Hermite Roeschel curve.
    drag(cmd::kDragCurve, {-6, 3}, {-5, 2});
    // The Hermite curve's first pair is position (0, 0) and derivative (2, 1), so the marker
    // stands at their sum (2, 1). Dropped at (2.5, 1.5), it gives the derivative (2.5, 1.5) - (0,
    // 0).
    drag(cmd::kDragPoint, {2, 1}, {2.5, 1.5});
    // The third of the five single points, hence index 2 in the check below.
    drag(cmd::kDragPoint, {5, -4}, {5, -5});

    const Curve& taylor = view.Curves()[0];
    // Held at the sample nearest the click, which lies a rounding away from (-6, 3).
    EXPECT_NEAR(taylor.groupPoints.At(0).x, -5, 1e-6);
    EXPECT_NEAR(taylor.groupPoints.At(0).y, 2, 1e-6);
    EXPECT_EQ(taylor.groupPoints.At(1), before[0].groupPoints.At(1));  // derivatives kept
    EXPECT_EQ(taylor.groupPoints.At(2), before[0].groupPoints.At(2));
    EXPECT_EQ(view.Curves()[1].groupPoints.At(1), Vector2(2.5, 1.5));  // point + derivative
    EXPECT_EQ(view.Curves()[2].groupPoints.At(2), Vector2(5, -5));

    host.saveFiles.push_back(dir.File("moved.lom"));
    view.OnCommand(cmd::kSaveAs);
    const DrawingReadResult read = ReadDrawingFile(dir.File("moved.lom"));
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.curves.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        std::vector<LogicalPoint> reopened;
        Viewport viewport;
        // Compared in device units, as the strokes were recorded. A default Viewport must
        // therefore map like the view's, and the drags must have been made in curve order for
        // shown[i] to match.
        for (Vector2 p : read.curves[i].Samples()->points) reopened.push_back(viewport.ToDevice(p));
        EXPECT_EQ(reopened, shown[i]) << "curve " << i;
    }
}

}  // namespace
}  // namespace lom::test
