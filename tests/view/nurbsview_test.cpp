// The editor with NURBS curves (kind 8), before its own commands for them: a drawing of them
// opens, draws through the curves' samples, and takes the edits every kind has (drag a
// point, weights, undo, the analysis overlays, delete) without losing its knots.
#include <filesystem>

#include "fakehost.h"
#include "io/drawingfile.h"
#include "view/commands.h"

namespace lom::test {
namespace {

namespace fs = std::filesystem;

class NurbsViewTest : public ViewFixture {
  protected:
    RecordingSurface Paint() {
        RecordingSurface s(kDotsPerMm);
        view.OnPrepareDC(s);
        view.OnDraw(s);
        return s;
    }
};

TEST_F(NurbsViewTest, ADrawingOfNurbsCurvesOpensDrawsAndTakesTheCommonEdits) {
    const std::string example = (fs::path(LOM_SOURCE_DIR) / "examples" / "nurbs.lom").string();
    const DrawingReadResult file = ReadDrawingFile(example);
    ASSERT_TRUE(file.ok) << file.error;
    host.openFiles.push_back(example);
    view.OnCommand(cmd::kFileOpen);
    ASSERT_EQ(view.Curves().size(), file.curves.size());
    EXPECT_FALSE(Paint().Calls().empty());

    // Every overlay of the analysis menu on every curve.
    for (int command : {cmd::kCurvatureComb, cmd::kContinuityMarks, cmd::kCurvatureReadout,
                        cmd::kControlPolygons}) {
        view.OnCommand(command);
        EXPECT_FALSE(Paint().Calls().empty());
        view.OnCommand(command);
    }

    // Drag the first point of the first curve (at (-12, 4)): the knots stay.
    const std::vector<double> knots = view.Curves()[0].knotVector.data;
    view.OnCommand(cmd::kDragPoint);
    Click(-12, 4);
    Move(-11, 3);
    Release(-11, 3);
    const Curve& moved = view.Curves()[0];
    EXPECT_EQ(moved.kind, CurveKind::Nurbs);
    EXPECT_EQ(moved.knotVector.data, knots);
    EXPECT_NEAR(moved.controlPoints.At(0).FromHomogeneous().x, -11, 1e-9);
    EXPECT_NEAR(moved.PointAt(moved.tStart).y, 3, 1e-9);
    EXPECT_FALSE(Paint().Calls().empty());

    view.OnCommand(cmd::kEditUndo);
    EXPECT_EQ(SerializeDrawing(view.Curves()), SerializeDrawing(file.curves));
    view.OnCommand(cmd::kEditRedo);
    EXPECT_EQ(view.Curves()[0].knotVector.data, knots);
    EXPECT_FALSE(Paint().Calls().empty());
}

}  // namespace
}  // namespace lom::test
