// lomtool import and export to DXF as a user runs them: a drawing goes out and comes back as
// the same curves, the example file imports with its note on standard output, and failures
// are one line that leaves the target as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "io/drawingfile.h"
#include "toolrun.h"

namespace lom {
namespace {

namespace fs = std::filesystem;

using test::ReadAll;
using test::ToolResult;

using test::WriteAll;

using InterchangeCommands = test::LomtoolTest;

// Takes drawings through DXF and back with the import and export commands, using the shared
// command-line fixture without additions. The round trip compares colours, knots and sampled
// points with the curves it started from, while the example file checks the count of imported
// curves and the note about what was left out. The failure test prepares a damaged DXF file, an
// existing target and a curve DXF cannot hold, then checks after all the runs that no target was
// touched or created.
TEST_F(InterchangeCommands, ADrawingGoesOutAsDxfAndComesBack) {
    const std::vector<Curve> curves = test::TwoCurves();
    ASSERT_TRUE(WriteDrawingFile(File("drawing.lom"), curves).ok);

    const ToolResult out = Tool({"export", File("drawing.lom"), File("drawing.DXF")});
    EXPECT_EQ(out.exitCode, 0) << out.err;
    EXPECT_EQ(out.err, "");
    // Group code 999 marks a comment in DXF. The file must begin with it, which rfind from
    // position 0 tests.
    EXPECT_EQ(ReadAll(File("drawing.DXF")).rfind("999\ndxflib", 0), 0u);

    const ToolResult back = Tool({"import", File("drawing.DXF"), File("back.lom")});
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.out, "");  // nothing was left out
    EXPECT_EQ(back.err, "");
    const DrawingReadResult read = ReadDrawingFile(File("back.lom"));
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.curves.size(), 2u);
    // Every spline comes in as one NURBS curve, the closed B-spline with its own knots.
    EXPECT_EQ(read.curves[0].kind, CurveKind::Nurbs);
    EXPECT_EQ(read.curves[1].kind, CurveKind::Nurbs);
    // Compared without tolerance: the knots must pass through the DXF text with no loss of digits.
    EXPECT_EQ(read.curves[1].knotVector.data, curves[1].Knots().data);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.curves[i].color, curves[i].color);
        for (int j = 0; j <= 10; ++j) {
            // Both curves are evaluated at the same t from the original's range, so the
            // parametrization has to survive as well as the shape.
            const double t = curves[i].tStart + (curves[i].tEnd - curves[i].tStart) * j / 10.0;
            const Vector2 a = read.curves[i].PointAt(t), b = curves[i].PointAt(t);
            EXPECT_NEAR(a.x, b.x, 1e-12);
            EXPECT_NEAR(a.y, b.y, 1e-12);
        }
    }
}

TEST_F(InterchangeCommands, TheExampleImportsWithItsNoteOnStandardOutput) {
    const ToolResult r =
        Tool({"import", (fs::path(LOM_SOURCE_DIR) / "examples" / "interchange.dxf").string(),
              File("example.lom")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Leaving out an entity is not an error: the exit code stays 0 and the note goes to standard
    // output, with stderr empty.
    EXPECT_EQ(r.out, "not imported: 1 text\n");
    EXPECT_EQ(r.err, "");
    const DrawingReadResult read = ReadDrawingFile(File("example.lom"));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.curves.size(), 16u);
}

TEST_F(InterchangeCommands, FailuresAreOneLineAndLeaveTheTargetAsItWas) {
    const std::string damaged = File("damaged.dxf");
    WriteAll(damaged,
             "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n71\n1\n72\n5\n40\n0\n40\n0\n40\n1\n40\n1\n"
             "73\n2\n10\n0\n20\n0\n10\n1\n20\n1\n0\nENDSEC\n0\nEOF\n");
    const std::string kept = File("kept.lom");
    // Any text will do, since a refused import must leave the target's bytes alone whatever they
    // are.
    WriteAll(kept, "old contents");
    PointList3 pts(2, RgbColor(), 0.05);
    pts.At(0) = {1, 0, 0};
    pts.At(1) = {0, 1, 1};  // weight 0: a point at infinity
    // The drawing format takes the zero weight, so the refusal has to come from the DXF export.
    ASSERT_TRUE(WriteDrawingFile(File("infinite.lom"),
                                 {Curve(pts, CurveSettings{.kind = CurveKind::Bezier, .order = 2})})
                    .ok);
    // The damaged file is sent to an existing and to a new target. This test never creates
    // drawing.txt, yet the message is about its ending, so the ending is judged before the file is
    // opened. Likewise --comb is refused before the zero weight is noticed.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"import", damaged, kept},
         "cannot import \"" + damaged + "\": SPLINE at line 6: 4 knots where 5 are announced"},
        {{"import", damaged, File("new.lom")},
         "cannot import \"" + damaged + "\": SPLINE at line 6: 4 knots where 5 are announced"},
        {{"import", File("missing.dxf"), kept},
         "cannot open \"" + File("missing.dxf") + "\": No such file or directory"},
        {{"import", File("drawing.txt"), kept},
         "cannot import \"" + File("drawing.txt") +
             "\": only SVG (.svg, .svgz) and DXF (.dxf) files can be imported"},
        {{"import", damaged}, "usage: lomtool import FILE.svg|FILE.dxf OUT.lom"},
        {{"export", File("infinite.lom"), File("infinite.dxf")},
         "\"" + File("infinite.dxf") +
             "\": curve 0: a control point has weight 0, which a DXF spline cannot hold"},
        {{"export", File("infinite.lom"), File("x.dxf"), "--comb"},
         "--comb applies to pictures, not to DXF output"},
    };
    for (const auto& c : cases) {
        const ToolResult r = Tool(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_EQ(r.err, "lomtool: " + c.message + "\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadAll(kept), "old contents");
    EXPECT_FALSE(fs::exists(File("new.lom")));
    EXPECT_FALSE(fs::exists(File("infinite.dxf")));
    EXPECT_FALSE(fs::exists(File("x.dxf")));
}

}  // namespace
}  // namespace lom
