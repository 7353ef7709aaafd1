// The Curve menu: each conversion replaces the selected curve by the same curve in Bezier
// pieces as one step that Undo takes back exactly; refusals leave the drawing alone.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include <unistd.h>

#include "analysis/conversion.h"
#include "fakehost.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"
#include "support/builders.h"
#include "support/tempdir.h"
#include "view/commands.h"

namespace lom::test {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;
namespace {

namespace fs = std::filesystem;

// Every kind, with a rational Bezier curve and a closed B-spline among them.
std::vector<Curve> EveryKindDrawing() {
    // Taylor, Hermite and HermiteRoeschel are not added below, yet the pieces test looks them up,
    // so they have to come from GroupKindDrawing.
    std::vector<Curve> d = GroupKindDrawing();
    d.push_back(CurveOf({{0, 0, 1}, {1, 2, 1}, {3, 2, 1}, {4, 0, 1}},
                        {.kind = Interpolation, .color = RgbColor(Red), .lineWidth = 0.1}));
    d.push_back(CurveOf({{0, 0, 1}, {2, 4, 2}, {3, -1, 0.5}, {5, 1, 1}},
                        {.kind = Bezier, .order = 4, .color = RgbColor(Green)}));
    d.push_back(CurveOf({{0, 0, 1}, {1, 3, 1}, {4, 3, 1}, {5, 0, 1}, {3, -2, 1}},
                        {.kind = BSpline, .order = 3, .shape = Closed, .color = RgbColor(Blue)}));
    d.push_back(CurveOf({{0, 0, 1}, {1, 1, 1}, {2, 0, 1}, {3, 1, 1}, {4, 0, 1}},
                        {.kind = Roeschel, .order = 2, .color = RgbColor(Black)}));
    return d;
}

// The tolerance is relative above 1 and absolute below it, per coordinate: a wanted 5 may be off
// by 5e-12, a wanted 0.001 by 1e-12. Without the floor of 1, a coordinate of exactly 0 would allow
// no rounding error. The parameter at only labels a failure.
void ExpectSamePoint(Vector2 got, Vector2 want, const char* what, double at) {
    const double tol = 1e-12;
    EXPECT_NEAR(got.x, want.x, tol * std::max(1.0, std::abs(want.x))) << what << " at " << at;
    EXPECT_NEAR(got.y, want.y, tol * std::max(1.0, std::abs(want.y))) << what << " at " << at;
}

// Each test starts from the same drawing, written to a temporary file and opened through the view.
// RunAndUndo holds the round trip that the successful conversions share; a test supplies the
// command and a check that maps a piece's own parameter back to the old curve.
class ConvertTest : public ViewFixture {
  protected:
    ConvertTest() {
        // Google Test's ASSERT macros cannot be used in a constructor, so a failed write or open
        // is recorded here and the test body still runs.
        const WriteResult w = WriteDrawingFile(path.string(), EveryKindDrawing());
        EXPECT_TRUE(w.ok) << w.error;
        EXPECT_TRUE(view.OpenDrawingPath(path.string()));
    }

    // Comparing the serialized drawing makes "unchanged" exact: no tolerance is involved.
    std::vector<std::uint8_t> Bytes() const { return SerializeDrawing(view.Curves()); }
    const Curve& At(std::size_t i) const { return view.Curves()[i]; }

    // Runs `command` on curve `index` (and `then`, which finishes a mode), checks the new
    // curves through `check`, then Undo and Redo.
    template <typename Check>
    void RunAndUndo(int command, std::size_t index, std::size_t made, Check check,
                    const std::function<void()>& then = {}) {
        const std::vector<std::uint8_t> before = Bytes();
        // A copy, not a reference: the command replaces this curve in the view's list, and check
        // still needs the original to compare with.
        const Curve old = At(index);
        const std::size_t count = view.Curves().size();
        view.Select(static_cast<int>(index));
        view.OnCommand(command);
        // Split only enters its mode on the command, so the step that completes it has to run
        // before the results are counted.
        if (then) then();
        // One curve goes and made curves come: a split into 2 leaves count + 1. This must hold
        // before At(index + k) is used below. A failure here leaves only this helper, not the
        // calling test.
        ASSERT_EQ(view.Curves().size(), count + made - 1);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(view.Selection(), static_cast<int>(index));
        for (std::size_t k = 0; k < made; ++k) {
            EXPECT_EQ(At(index + k).kind, Bezier);
            EXPECT_EQ(At(index + k).color, old.color);
            EXPECT_EQ(At(index + k).lineWidth, old.lineWidth);
            // 21 parameters from 0 to 1 in steps of 0.05, both ends included, so the joins between
            // pieces are compared too.
            for (int j = 0; j <= 20; ++j) check(old, k, At(index + k), j / 20.0);
        }
        const std::vector<std::uint8_t> done = Bytes();
        // A single Undo has to restore the old bytes, which shows that removing the curve and
        // inserting its pieces form one step.
        view.OnCommand(cmd::kEditUndo);
        EXPECT_EQ(Bytes(), before);
        view.OnCommand(cmd::kEditRedo);
        EXPECT_EQ(Bytes(), done);
        // Ends on the original drawing, so callers that loop can go on using the indices they
        // found before.
        view.OnCommand(cmd::kEditUndo);
        EXPECT_EQ(Bytes(), before);
    }

    // Must stay declared before path, whose initializer calls it; members are initialized in order
    // of declaration.
    TempDir temp_;
    fs::path path{temp_.File("drawing.lom")};
};

std::size_t IndexOfKind(const std::vector<Curve>& curves, CurveKind kind) {
    for (std::size_t i = 0; i < curves.size(); ++i)
        if (curves[i].kind == kind) return i;
    // The size stands for "not found", so the result must be checked before it is used as an
    // index.
    return curves.size();
}

// Split at t runs as a mode; its right click asks for t with the parameter dialog.
TEST_F(ConvertTest, SplitGivesBothHalvesOfTheSameCurve) {
    const std::size_t b = IndexOfKind(view.Curves(), Bezier);
    for (double t : {0.5, 0.1, 0.83}) {
        // Queued ahead of the right click, which takes its answer from this list.
        host.parameters.push_back(t);
        RunAndUndo(
            cmd::kSplitBezier, b, 2,
            [t](const Curve& old, std::size_t k, const Curve& piece, double s) {
                // The first half covers 0 to t and the second t to 1. With t = 0.1 and s = 0.5 the
                // old curve is read at 0.05 and at 0.55.
                const double u = k == 0 ? s * t : t + s * (1 - t);
                ExpectSamePoint(piece.PointAt(s), old.PointAt(u), "split", u);
            },
            [this] {
                EXPECT_TRUE(view.InSplitMode());
                view.OnRightButtonDown(0, 0);
                EXPECT_FALSE(view.InSplitMode());
            });
        // The dialog is expected to offer 0.5 on each pass, so a t given earlier, such as 0.1, is
        // not carried over.
        EXPECT_EQ(host.parametersShown.back(), 0.5);
    }
}

TEST_F(ConvertTest, RaiseDegreeAddsAPointAndKeepsTheCurve) {
    const std::size_t b = IndexOfKind(view.Curves(), Bezier);
    // Read before the command runs, because the raised curve takes this place in the list.
    const int n = At(b).lastIndex;
    RunAndUndo(cmd::kRaiseDegree, b, 1,
               [n](const Curve& old, std::size_t, const Curve& raised, double s) {
                   EXPECT_EQ(raised.lastIndex, n + 1);
                   // Both curves are read at the same s: raising the degree must keep the
                   // parametrization, not just the shape.
                   ExpectSamePoint(raised.PointAt(s), old.PointAt(s), "raised", s);
               });
}

TEST_F(ConvertTest, PiecesOfEveryOtherKindFollowTheCurve) {
    for (CurveKind kind : {Interpolation, BSpline, Roeschel, Taylor, Hermite, HermiteRoeschel}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::size_t i = IndexOfKind(view.Curves(), kind);
        ASSERT_LT(i, view.Curves().size());
        // Computed from the curve before the command replaces it. It gives the number of pieces to
        // expect and the parameter range each one covers.
        const PiecesResult expected = ToBezierPieces(At(i));
        ASSERT_TRUE(expected.ok) << expected.error;
        RunAndUndo(cmd::kToBezierPieces, i, expected.pieces.size(),
                   [&](const Curve& old, std::size_t k, const Curve& piece, double s) {
                       const BezierPiece& range = expected.pieces[k];
                       // A piece runs from 0 to 1 over its own range: for a range of 0.25 to 0.5,
                       // s = 0.5 reads the old curve at 0.375.
                       const double u = range.tStart + s * (range.tEnd - range.tStart);
                       ExpectSamePoint(piece.PointAt(s), old.PointAt(u), "piece", u);
                   });
    }
}

TEST_F(ConvertTest, RefusalsChangeNothingAndSayWhy) {
    const std::vector<std::uint8_t> before = Bytes();
    const std::size_t bezier = IndexOfKind(view.Curves(), Bezier);
    const std::size_t spline = IndexOfKind(view.Curves(), BSpline);
    struct Case {
        const char* name;
        int select;
        int command;
        std::optional<double> parameter;  // the dialog's answer, asked by a right click
        const char* message;              // "" for the status line's prompt to select
    };
    const Case cases[] = {
        {"no selection, split", -1, cmd::kSplitBezier, {}, ""},
        {"no selection, raise", -1, cmd::kRaiseDegree, {}, ""},
        {"no selection, pieces", -1, cmd::kToBezierPieces, {}, ""},
        {"split of a B-spline",
         static_cast<int>(spline),
         cmd::kSplitBezier,
         {},
         "This command works on Bezier curves only."},
        {"raise of a B-spline",
         static_cast<int>(spline),
         cmd::kRaiseDegree,
         {},
         "This command works on Bezier curves only."},
        {"pieces of a Bezier curve",
         static_cast<int>(bezier),
         cmd::kToBezierPieces,
         {},
         "This curve is a Bezier curve already."},
        {"split past the end", static_cast<int>(bezier), cmd::kSplitBezier, 1.5,
         "Nothing was changed: the split parameter must lie strictly between 0 and 1."},
        {"split at the start", static_cast<int>(bezier), cmd::kSplitBezier, 0.0,
         "Nothing was changed: the split parameter must lie strictly between 0 and 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so that the count of one below belongs to this case alone.
        host.messages.clear();
        view.Select(c.select);
        // A refused command still counts as handled, hence true even with nothing selected.
        EXPECT_TRUE(view.OnCommand(c.command));
        if (c.parameter) {
            ASSERT_TRUE(view.InSplitMode());
            host.parameters.push_back(*c.parameter);
            view.OnRightButtonDown(0, 0);
            // A refused t keeps the mode for another try.
            EXPECT_TRUE(view.InSplitMode());
            // Leaves split mode, so the next case starts with no command running.
            EXPECT_TRUE(view.OnKey(ViewKey::Escape));
        }
        EXPECT_EQ(Bytes(), before);
        EXPECT_FALSE(view.GetHistory().CanUndo());
        if (*c.message == '\0') {
            EXPECT_EQ(view.StatusMessage(), "Select a curve first: click on it.");
            EXPECT_TRUE(host.messages.empty());
        } else {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, c.message);
        }
    }
    // A cancelled dialog is no refusal: nothing is said.
    host.messages.clear();
    view.Select(static_cast<int>(bezier));
    view.OnCommand(cmd::kSplitBezier);
    // An empty optional plays the cancelled dialog.
    host.parameters.push_back(std::nullopt);
    view.OnRightButtonDown(0, 0);
    EXPECT_TRUE(view.InSplitMode());
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(host.messages.empty());
}

// A drawing at its sample limit: the pieces of a B-spline of many short spans take at least
// two samples each, more than the curve had.
TEST_F(ViewFixture, PiecesBeyondTheDrawingLimitsChangeNothing) {
    host.repaintOnRefresh = false;  // the samples are counted, never made
    std::vector<Curve> drawing;
    const CurveSettings line{.kind = Bezier, .sampleCount = 100000, .order = 2};
    // These curves hold 199 * 100000 = 19900000 samples; the next adds 99000 and the spline 1000,
    // which makes exactly 20000000. With nothing to spare, more than 500 pieces of two samples
    // each already pass the limit.
    for (int i = 0; i < 199; ++i) drawing.push_back(CurveOf({{0, 0, 1}, {1, 1, 1}}, line));
    drawing.push_back(CurveOf({{0, 0, 1}, {1, 2, 1}}, {.kind = Bezier, .sampleCount = 99000}));
    PointList3 many(1003, RgbColor(Black), 0.025);
    for (int i = 0; i < many.count; ++i) many.At(i) = Vector3(i * 0.001, (i % 2) * 0.001, 1);
    drawing.emplace_back(many, CurveSettings{.kind = BSpline, .sampleCount = 1000});
    ASSERT_EQ(SampleTotal(drawing), kMaxDrawingSamples);
    // The process id keeps test processes running at the same time from sharing the file.
    const fs::path path =
        fs::temp_directory_path() / ("lom_view_limit_" + std::to_string(::getpid()) + ".lom");
    ASSERT_TRUE(WriteDrawingFile(path.string(), drawing).ok);
    ASSERT_TRUE(view.OpenDrawingPath(path.string()));
    fs::remove(path);
    const std::vector<std::uint8_t> before = SerializeDrawing(view.Curves());

    // The spline was added last, after 200 Bezier curves, so its index is 200.
    view.Select(200);
    view.OnCommand(cmd::kToBezierPieces);
    EXPECT_EQ(SerializeDrawing(view.Curves()), before);
    EXPECT_FALSE(view.GetHistory().CanUndo());
    ASSERT_EQ(host.messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(host.messages[0].text.rfind("Nothing was changed: ", 0), 0u) << host.messages[0].text;
    EXPECT_NE(host.messages[0].text.find(std::to_string(kMaxDrawingSamples)), std::string::npos)
        << host.messages[0].text;
}

}  // namespace
}  // namespace lom::test
