// The view's operations on the kinds that only files bring in (Taylor, Hermite, Hermite
// Roeschel): they are drawn, duplicated, and keep their kind through the settings dialog.
#include <cmath>
#include <filesystem>

#include "fakehost.h"
#include "geometry/sampling.h"
#include "io/drawingfile.h"
#include "support/builders.h"
#include "support/settingsprint.h"
#include "support/tempdir.h"
#include "view/commands.h"
#include "view/curveshift.h"

namespace lom::test {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

namespace fs = std::filesystem;

// Each test starts from a drawing written to a temporary file and opened through the view, so
// curves 0, 1 and 2 have come through the file reader. A command then arms an operation, an answer
// is queued in the host, and a click on a curve carries it out. Results are compared with exact
// equality, on the stored groups and on the sampled points, so even a rounding difference fails.
std::vector<Vector2> Samples(const Curve& c) {
    std::vector<Vector2> out;
    SampleCurve(c, out);
    return out;
}

class GroupKindsTest : public ViewFixture {
  protected:
    // EXPECT is used because googletest's ASSERT macros cannot return from a constructor; a failed
    // write or open therefore still lets the test body run.
    GroupKindsTest() {
        const WriteResult w = WriteDrawingFile(path.string(), GroupKindDrawing());
        EXPECT_TRUE(w.ok) << w.error;
        EXPECT_TRUE(view.OpenDrawingPath(path.string()));
    }

    const Curve& At(int i) const { return view.Curves()[static_cast<std::size_t>(i)]; }

    TempDir temp_;
    // Built from temp_, so it must stay declared after it: members are initialised in the order of
    // declaration.
    fs::path path{temp_.File("drawing.lom")};
};

TEST_F(GroupKindsTest, OpenAndRepaintShowEachCurve) {
    ASSERT_EQ(view.Curves().size(), 3u);
    EXPECT_EQ(At(0).kind, Taylor);
    EXPECT_EQ(At(1).kind, Hermite);
    EXPECT_EQ(At(2).kind, HermiteRoeschel);
    for (RgbColor c : {RgbColor(Red), RgbColor(Green), RgbColor(Blue)})
        EXPECT_EQ(PensOf(host.lastPaint, c, 50), 1u);
}

TEST_F(GroupKindsTest, DuplicateCopiesEveryKindCompletely) {
    const Vector2 clicks[] = {{-6, 3}, {0, 0}, {5, -4}};
    for (int i = 0; i < 3; ++i) {
        view.OnCommand(cmd::kDuplicateCurve);
        // The click asks the question, so the answer has to be in the queue before it.
        host.okCancel.push_back(true);
        Click(clicks[i].x, clicks[i].y);
        // Stops the test here because At(3 + i) below would otherwise index past the end.
        ASSERT_EQ(view.Curves().size(), static_cast<std::size_t>(4 + i));
        const Curve& original = At(i);
        const Curve& copy = At(3 + i);
        EXPECT_EQ(copy.kind, original.kind) << i;
        EXPECT_EQ(copy.color, original.color) << i;
        // Aside by the paste's offset (again while it would cover a curve): every group's
        // position moves, derivatives stay.
        const double steps =
            (copy.groupPoints.At(0).x - original.groupPoints.At(0).x) / kPasteOffset.x;
        EXPECT_GE(steps, 1.0) << i;
        EXPECT_EQ(steps, std::round(steps)) << i;
        // The step count comes from x alone, so comparing with this curve also proves that y moved
        // by the same number of offsets.
        const Curve moved = MovedCurve(original, {steps * kPasteOffset.x, steps * kPasteOffset.y});
        EXPECT_EQ(copy.groupPoints.points, moved.groupPoints.points) << i;
        EXPECT_EQ(copy.groupSizes.data, original.groupSizes.data) << i;
        EXPECT_EQ(copy.nodes.data, original.nodes.data) << i;
        EXPECT_EQ(Samples(copy), Samples(moved)) << i;
    }
    // And the copies survive a save and reopen.
    host.saveFiles.push_back(path.string());
    view.OnCommand(cmd::kFileSave);
    const DrawingReadResult back = ReadDrawingFile(path.string());
    ASSERT_TRUE(back.ok) << back.error;
    ASSERT_EQ(back.curves.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Samples(back.curves[3 + i]), Samples(At(3 + i))) << i;
}

TEST_F(GroupKindsTest, SettingsWithoutAKindRowKeepTheKindAndTheCurve) {
    const Vector2 clicks[] = {{-6, 3}, {0, 0}, {5, -4}};
    for (int i = 0; i < 3; ++i) {
        const std::vector<Vector2> before = Samples(At(i));
        view.OnCommand(cmd::kSettings);
        SettingsDialogValues v = {};
        v.kind = CurveKind{0};
        v.color = RgbColor(Grey);
        v.lineWidth = 0.1;
        // Order 3 and BeginToEnd are what the Hermite Roeschel curve was built with, so accepting
        // them must leave its samples unchanged.
        v.order = 3;
        v.shape = BeginToEnd;
        host.settings.push_back(v);
        Click(clicks[i].x, clicks[i].y);
        ASSERT_EQ(host.settingsShown.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(host.settingsShown.back().kind, At(i).kind);
        // Relies on the three kinds being consecutive enumerators in drawing order: curve 2 must
        // be Taylor + 2.
        EXPECT_EQ(static_cast<int>(At(i).kind), static_cast<int>(Taylor) + i);
        EXPECT_EQ(At(i).color, RgbColor(Grey));
        EXPECT_EQ(At(i).lineWidth, 0.1);
        EXPECT_EQ(Samples(At(i)), before) << i;
    }
}

}  // namespace
}  // namespace lom::test
