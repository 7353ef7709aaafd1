// SVG import: every element kind to its exact curves, the coordinate mapping (units, viewBox,
// transforms, y up), colours and widths, what is counted as skipped, and damaged files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/differential.h"
#include "interchange/import.h"
#include "support/tempdir.h"
#include "svgdocs.h"

namespace lom {
namespace {

// Markup goes in from memory here; TheExampleImports is the test that goes through a file on disk.
ImportResult Import(std::string_view text) {
    return test::ImportSvgText(text);
}

using test::At;
using test::InCm;
using test::WithRoot;

// The weight of the middle control point of a quarter turn: the cosine of half its angle, cos 45
// degrees.
const double kHalfRoot2 = std::sqrt(0.5);

// Prints the stored coordinates without dividing by the weight, in the order weight, x, y.
// std::to_string stops at six decimals, so two points that differ by less can look the same in a
// message and still fail the comparison.
std::string Show(const std::vector<Vector3>& points) {
    std::string s;
    for (const Vector3& p : points) {
        s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
             ") ";
    }
    return s;
}

// Compares curve by curve and point by point, in drawing order. Its ASSERTs leave only this
// function, so the remaining rows of a table still run.
void ExpectCurves(const ImportResult& r, const std::vector<std::vector<Vector3>>& expected,
                  const std::string& name) {
    ASSERT_TRUE(r.ok) << name << ": " << r.error;
    // Has to hold before the loop, which uses the index of an expected curve on the imported ones.
    ASSERT_EQ(r.curves.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Curve& c = r.curves[i];
        const std::vector<Vector3>& want = expected[i];
        // Arcs are expected as Bezier curves too, rational ones whose middle weight differs from
        // 1.
        EXPECT_EQ(c.kind, CurveKind::Bezier) << name << " curve " << i;
        ASSERT_EQ(c.controlPoints.points.size(), want.size())
            << name << " curve " << i << ": " << Show(c.controlPoints.points);
        for (std::size_t j = 0; j < want.size(); ++j) {
            const Vector3& got = c.controlPoints.points[j];
            // The weighted coordinates are compared, not the points they stand for. A curve of the
            // same shape with its weights scaled by a common factor would fail here, so the
            // importer's choice of end weights is fixed as well.
            const bool close = std::fabs(got.x - want[j].x) <= 1e-12 &&
                               std::fabs(got.y - want[j].y) <= 1e-12 &&
                               std::fabs(got.z - want[j].z) <= 1e-12;
            EXPECT_TRUE(close) << name << " curve " << i << " point " << j << ": got "
                               << Show({got}) << "want " << Show({want[j]});
        }
    }
}

struct ShapeCase {
    const char* name;
    const char* body;
    // One inner list for each curve, in the order it is drawn. Two points make a line, four a
    // cubic, and three a quadratic or, with a middle weight other than 1, an arc. An empty outer
    // list means that the element draws nothing.
    std::vector<std::vector<Vector3>> curves;
};

// The bodies are in units of 1 cm, and the expected points are written in the file's own
// coordinates, with y down. Fills are not switched off, because the skipped line is not compared
// here.
TEST(SvgImportTest, EveryElementKindImportsToItsExactCurves) {
    const double w = kHalfRoot2;
    // S and T mirror the previous control point about the current point: (1, 1) about (1, 0) gives
    // (1, -1), and in the T row (1, 1) about (2, 0) gives (3, -1), which about (4, 0) gives (5,
    // 1). The rounded rect has radius 1 on a height of 2, so its upright sides shrink to nothing
    // and 6 curves remain of 8. A segment from a point to itself makes no curve.
    const ShapeCase cases[] = {
        {"line", "<line x1='1' y1='2' x2='3' y2='4'/>", {{At(1, 2), At(3, 4)}}},
        {"polyline",
         "<polyline points='0,0 1,0 1,1'/>",
         {{At(0, 0), At(1, 0)}, {At(1, 0), At(1, 1)}}},
        {"polygon closes",
         "<polygon points='0 0 2 0 2 1'/>",
         {{At(0, 0), At(2, 0)}, {At(2, 0), At(2, 1)}, {At(2, 1), At(0, 0)}}},
        {"rect",
         "<rect x='1' y='2' width='3' height='4'/>",
         {{At(1, 2), At(4, 2)}, {At(4, 2), At(4, 6)}, {At(4, 6), At(1, 6)}, {At(1, 6), At(1, 2)}}},
        // ry follows rx; the sides of length 0 between the corners are left out.
        {"rounded rect",
         "<rect width='4' height='2' rx='1'/>",
         {{At(1, 0), At(3, 0)},
          {At(3, 0), At(4, 0, w), At(4, 1)},
          {At(4, 1), At(4, 2, w), At(3, 2)},
          {At(3, 2), At(1, 2)},
          {At(1, 2), At(0, 2, w), At(0, 1)},
          {At(0, 1), At(0, 0, w), At(1, 0)}}},
        {"circle",
         "<circle cx='1' cy='1' r='1'/>",
         {{At(2, 1), At(2, 2, w), At(1, 2)},
          {At(1, 2), At(0, 2, w), At(0, 1)},
          {At(0, 1), At(0, 0, w), At(1, 0)},
          {At(1, 0), At(2, 0, w), At(2, 1)}}},
        {"ellipse",
         "<ellipse rx='2' ry='1'/>",
         {{At(2, 0), At(2, 1, w), At(0, 1)},
          {At(0, 1), At(-2, 1, w), At(-2, 0)},
          {At(-2, 0), At(-2, -1, w), At(0, -1)},
          {At(0, -1), At(2, -1, w), At(2, 0)}}},
        {"path M L H V Z",
         "<path d='M 1 1 H 3 V 2 L 1 2 Z'/>",
         {{At(1, 1), At(3, 1)}, {At(3, 1), At(3, 2)}, {At(3, 2), At(1, 2)}, {At(1, 2), At(1, 1)}}},
        {"path C", "<path d='M0 0C1 0 2 1 2 2'/>", {{At(0, 0), At(1, 0), At(2, 1), At(2, 2)}}},
        {"path Q", "<path d='M0 0Q1 0 1 1'/>", {{At(0, 0), At(1, 0), At(1, 1)}}},
        {"relative commands",
         "<path d='m 1 1 l 1 0 c 0 1 1 1 1 0 q 1 0 1 1 h -1 v 1 z'/>",
         {{At(1, 1), At(2, 1)},
          {At(2, 1), At(2, 2), At(3, 2), At(3, 1)},
          {At(3, 1), At(4, 1), At(4, 2)},
          {At(4, 2), At(3, 2)},
          {At(3, 2), At(3, 3)},
          {At(3, 3), At(1, 1)}}},
        {"relative after Z starts at the subpath's start",
         "<path d='M 1 1 h 1 z l 0 1'/>",
         {{At(1, 1), At(2, 1)}, {At(2, 1), At(1, 1)}, {At(1, 1), At(1, 2)}}},
        {"S reflects the last control point",
         "<path d='M 0 0 C 0 1 1 1 1 0 S 2 -1 2 0'/>",
         {{At(0, 0), At(0, 1), At(1, 1), At(1, 0)}, {At(1, 0), At(1, -1), At(2, -1), At(2, 0)}}},
        {"S after a line starts at the current point",
         "<path d='M 0 0 L 1 0 S 2 1 2 0'/>",
         {{At(0, 0), At(1, 0)}, {At(1, 0), At(1, 0), At(2, 1), At(2, 0)}}},
        {"T reflects, and again",
         "<path d='M 0 0 Q 1 1 2 0 T 4 0 T 6 0'/>",
         {{At(0, 0), At(1, 1), At(2, 0)},
          {At(2, 0), At(3, -1), At(4, 0)},
          {At(4, 0), At(5, 1), At(6, 0)}}},
        {"relative s and t",
         "<path d='M 0 0 c 0 1 1 1 1 0 s 1 -1 1 0 M 0 5 q 1 1 2 0 t 2 0'/>",
         {{At(0, 0), At(0, 1), At(1, 1), At(1, 0)},
          {At(1, 0), At(1, -1), At(2, -1), At(2, 0)},
          {At(0, 5), At(1, 6), At(2, 5)},
          {At(2, 5), At(3, 4), At(4, 5)}}},
        {"a 90 degree arc is one piece",
         "<path d='M 1 0 A 1 1 0 0 1 0 1'/>",
         {{At(1, 0), At(1, 1, w), At(0, 1)}}},
        {"relative arc", "<path d='M 1 0 a 1 1 0 0 1 -1 1'/>", {{At(1, 0), At(1, 1, w), At(0, 1)}}},
        // Radii too small for the ends grow until they fit: here a half circle of radius 1.
        {"radii scaled up",
         "<path d='M 0 0 A 0.5 0.5 0 0 1 2 0'/>",
         {{At(0, 0), At(0, -1, w), At(1, -1)}, {At(1, -1), At(2, -1, w), At(2, 0)}}},
        // (x, y) = R(90 degrees) (2 cos t, sin t) from t = 180 to 270 degrees.
        {"rotated elliptical arc",
         "<path d='M 0 -2 A 2 1 90 0 1 1 0'/>",
         {{At(0, -2), At(1, -2, w), At(1, 0)}}},
        {"arc with a zero radius is a line",
         "<path d='M 0 0 A 0 1 0 0 1 2 0'/>",
         {{At(0, 0), At(2, 0)}}},
        {"arc to its start and empty segments are left out",
         "<path d='M 1 1 A 1 1 0 0 1 1 1 L 1 1 M 2 2'/>",
         {}},
    };
    for (const ShapeCase& c : cases) ExpectCurves(Import(InCm(c.body)), c.curves, c.name);
}

// From (1, 0) to (0, 1) with radius 1 the centre is (0, 0) or (1, 1); the flags choose the
// centre and the way round, in pieces of a quarter turn.
TEST(SvgImportTest, ArcFlagsChooseTheArc) {
    const double w = kHalfRoot2;
    // The large flag takes 270 degrees instead of 90, so three pieces instead of one. With a
    // positive sweep the small arc runs about (0, 0) and the large one about (1, 1); with a
    // negative sweep the centres change places.
    const ShapeCase cases[] = {
        {"small, positive",
         "<path d='M 1 0 A 1 1 0 0 1 0 1'/>",
         {{At(1, 0), At(1, 1, w), At(0, 1)}}},
        {"small, negative",
         "<path d='M 1 0 A 1 1 0 0 0 0 1'/>",
         {{At(1, 0), At(0, 0, w), At(0, 1)}}},
        {"large, positive",
         "<path d='M 1 0 A 1 1 0 1 1 0 1'/>",
         {{At(1, 0), At(2, 0, w), At(2, 1)},
          {At(2, 1), At(2, 2, w), At(1, 2)},
          {At(1, 2), At(0, 2, w), At(0, 1)}}},
        {"large, negative",
         "<path d='M 1 0 A 1 1 0 1 0 0 1'/>",
         {{At(1, 0), At(1, -1, w), At(0, -1)},
          {At(0, -1), At(-1, -1, w), At(-1, 0)},
          {At(-1, 0), At(-1, 1, w), At(0, 1)}}},
    };
    for (const ShapeCase& c : cases) ExpectCurves(Import(InCm(c.body)), c.curves, c.name);
}

// From (5, 0) to (-3, 4) about the origin: 127 degrees, two pieces of a quarter of that angle
// on either side of their middle control point.
TEST(SvgImportTest, ArcPiecesSpanAtMostAQuarterTurnWithTheirHalfAngleWeight) {
    // The whole angle is about 126.87 degrees, so q is about 31.7 degrees, half of what one piece
    // spans. The end angles of the pieces are 0, 2q and 4q, and their middle control points lie at
    // q and 3q.
    const double q = std::atan2(4.0, -3.0) / 4;
    // The middle weight of a piece is the cosine of half its angle, here about 0.851.
    const double w = std::cos(q);
    // A middle control point lies where the tangents at the piece's ends meet, at distance 5 / cos
    // q from the centre. For the first piece that is (5, 5 tan q), about (5, 3.09); for the second
    // it is the direction 3q at the same distance, hence the division by w.
    ExpectCurves(
        Import(InCm("<path d='M 5 0 A 5 5 0 0 1 -3 4'/>")),
        {{At(5, 0), At(5, 5 * std::tan(q), w), At(5 * std::cos(2 * q), 5 * std::sin(2 * q))},
         {At(5 * std::cos(2 * q), 5 * std::sin(2 * q)),
          At(5 * std::cos(3 * q) / w, 5 * std::sin(3 * q) / w, w), At(-3, 4)}},
        "127 degrees");
}

TEST(SvgImportTest, CirclePiecesHaveCurvatureOneOverTheRadius) {
    // The centre is off the origin and the radius is not 1, so a mix-up of centre, radius or sign
    // shows in the numbers below.
    const ImportResult r = Import(InCm("<circle cx='2' cy='-1' r='3'/>"));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.curves.size(), 4u);
    const Vector2 centre(2, 1);  // y flipped
    for (const Curve& c : r.curves) {
        // Nine samples for each quarter, both ends included. The inner ones show that the piece is
        // a true arc, not just a curve through the right end points.
        for (int i = 0; i <= 8; ++i) {
            const CurveGeometry g = GeometryAt(c, i / 8.0);
            // The curvature is optional, so it has to be there before it is read on the next line.
            ASSERT_TRUE(g.curvature.has_value());
            // Clockwise on the page as in the file: the y flip keeps its look, so it turns right.
            EXPECT_NEAR(*g.curvature, -1.0 / 3.0, 1e-12) << "t = " << i / 8.0;
            // Curvature alone would accept a circle of the right size in the wrong place; the
            // distance from the centre ties it down.
            EXPECT_NEAR((g.point - centre).Length(), 3.0, 1e-12);
        }
    }
}

// Where the end (x, y) of a line from the SVG's origin lands, in world cm.
struct PlaceCase {
    const char* name;
    // Attributes of the root element, as they stand in its tag. An empty string leaves the root
    // without size and viewBox.
    const char* root;
    const char* body;
    // Where the line's first point is expected. The transform test leaves it empty and compares
    // only the member after it.
    Vector2 origin;
    Vector2 end;
};

// Lengths in the file have to come out as true lengths on the sheet. Each row draws one line and
// checks both ends: the start shows an unwanted shift, the end a wrong scale.
TEST(SvgImportTest, UnitsAndViewBoxesScaleToTrueSize) {
    const double in = 2.54;
    // With a width of 200 px for a viewBox of 100, none scales x by 2 and y by 1, so (48, 96)
    // becomes 96 px, one inch, both ways. Slice takes the larger factor 2 for both axes, so 48
    // units give an inch. In the nested svg, 2 units fill a size of 4: (1, 1) doubles to (2, 2),
    // moves by (1, 2) to (3, 4) and lands at (3, -4).
    const PlaceCase cases[] = {
        {"px without viewBox", "", "<path d='M 0 0 L 96 48'/>", {0, 0}, {in, -in / 2}},
        {"px root size",
         "width='192px' height='96px'",
         "<path d='M 0 0 L 96 48'/>",
         {0, 0},
         {in, -in / 2}},
        {"cm",
         "width='10cm' height='5cm' viewBox='0 0 100 50'",
         "<path d='M 0 0 L 10 20'/>",
         {0, 0},
         {1, -2}},
        // The user space's origin stays on the sheet's origin wherever the viewBox starts.
        {"mm, a viewBox about the origin",
         "width='100mm' height='100mm' viewBox='-50 -50 100 100'",
         "<path d='M 0 0 L 10 -20'/>",
         {0, 0},
         {1, 2}},
        {"the editor's own export comes back in place",
         "version='1.1' width='300mm' height='210mm' viewBox='-15 -10.5 30 21'",
         "<polyline points='1,-2 3,-4'/>",
         {1, 2},
         {3, 4}},
        {"in",
         "width='4in' height='2in' viewBox='0 0 4 2'",
         "<path d='M 0 0 L 1 1'/>",
         {0, 0},
         {in, -in}},
        {"pt",
         "width='72pt' height='72pt' viewBox='0 0 1 1'",
         "<path d='M 0 0 L 1 1'/>",
         {0, 0},
         {in, -in}},
        {"pc",
         "width='6pc' height='6pc' viewBox='0 0 1 1'",
         "<path d='M 0 0 L 1 1'/>",
         {0, 0},
         {in, -in}},
        {"the root's x and y place nothing",
         "x='5' y='7'",
         "<path d='M 0 0 L 96 0'/>",
         {0, 0},
         {in, 0}},
        {"viewBox alone keeps px",
         "viewBox='10 10 100 100'",
         "<path d='M 0 0 L 96 0'/>",
         {0, 0},
         {in, 0}},
        {"width alone scales the viewBox uniformly",
         "width='20cm' viewBox='0 0 10 5'",
         "<path d='M 0 0 L 1 1'/>",
         {0, 0},
         {2, -2}},
        {"height alone scales the viewBox uniformly",
         "height='5cm' viewBox='0 0 10 5'",
         "<path d='M 0 0 L 1 1'/>",
         {0, 0},
         {1, -1}},
        // 200 x 100 px for a 100 x 100 viewBox: meet scales by 1 (the alignment moves the
        // viewport, not the user space).
        {"preserveAspectRatio default",
         "width='200' height='100' viewBox='0 0 100 100'",
         "<path d='M 0 0 L 96 96'/>",
         {0, 0},
         {in, -in}},
        {"preserveAspectRatio none",
         "width='200' height='100' viewBox='0 0 100 100' preserveAspectRatio='none'",
         "<path d='M 0 0 L 48 96'/>",
         {0, 0},
         {in, -in}},
        {"preserveAspectRatio slice",
         "width='200' height='100' viewBox='0 0 100 100' preserveAspectRatio='xMinYMin slice'",
         "<path d='M 0 0 L 48 48'/>",
         {0, 0},
         {in, -in}},
        {"nested svg",
         "width='10cm' height='10cm' viewBox='0 0 10 10'",
         "<svg x='1' y='2' width='4' height='4' viewBox='0 0 2 2'><path d='M 0 0 L 1 1'/></svg>",
         {1, -2},
         {3, -4}},
    };
    for (const PlaceCase& c : cases) {
        const ImportResult r = Import(WithRoot(c.root, c.body));
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        // Each body holds one line, and the two points read below exist only if it came in.
        ASSERT_EQ(r.curves.size(), 1u) << c.name;
        const auto& p = r.curves[0].controlPoints.points;
        // Control points keep the weight in x and the position in y and z, so the file's x is
        // compared with y here. The end points of a line have weight 1, which makes the division
        // unnecessary.
        EXPECT_NEAR(p[0].y, c.origin.x, 1e-12) << c.name;
        EXPECT_NEAR(p[0].z, c.origin.y, 1e-12) << c.name;
        EXPECT_NEAR(p[1].y, c.end.x, 1e-12) << c.name;
        EXPECT_NEAR(p[1].z, c.end.y, 1e-12) << c.name;
    }
}

TEST(SvgImportTest, TransformsOfEveryFormAndNestedGroups) {
    // The point (1, 2) of a line from it, transformed; user units of 1 cm.
    const PlaceCase cases[] = {
        {"translate(tx)", "", "<g transform='translate(3)'>%</g>", {}, {4, 2}},
        {"translate(tx ty)", "", "<g transform='translate(3, -1)'>%</g>", {}, {4, 1}},
        {"scale(s)", "", "<g transform='scale(2)'>%</g>", {}, {2, 4}},
        {"scale(sx sy)", "", "<g transform='scale(2 3)'>%</g>", {}, {2, 6}},
        {"rotate(a)", "", "<g transform='rotate(90)'>%</g>", {}, {-2, 1}},
        {"rotate(a cx cy)", "", "<g transform='rotate(90 1 0)'>%</g>", {}, {-1, 0}},
        {"skewX", "", "<g transform='skewX(45)'>%</g>", {}, {3, 2}},
        {"skewY", "", "<g transform='skewY(45)'>%</g>", {}, {1, 3}},
        {"matrix", "", "<g transform='matrix(1 2 3 4 5 6)'>%</g>", {}, {12, 16}},
        {"a list applies right to left",
         "",
         "<g transform='translate(1 0) scale(2)'>%</g>",
         {},
         {3, 4}},
        {"nested groups",
         "",
         "<g transform='translate(1 0)'><g transform='scale(2)'>%</g></g>",
         {},
         {3, 4}},
        {"on the shape itself", "", "<g transform='scale(2)'>&</g>", {}, {4, 4}},
    };
    for (const PlaceCase& c : cases) {
        std::string body = c.body;
        // The transformed start (1, 2) is what gets checked. Its coordinates differ and neither is
        // 0, so swapped axes or a lost offset change the result.
        const std::string line = "<path d='M 1 2 L 5 5'/>";
        // The shape's own transform acts before the group's: (1, 2) moves to (2, 2), and the scale
        // of 2 makes it (4, 4).
        const std::string shifted = "<path transform='translate(1 0)' d='M 1 2 L 5 5'/>";
        if (const auto at = body.find('%'); at != std::string::npos) body.replace(at, 1, line);
        // A placeholder that stayed in the body would do harm: a bare & is not valid XML.
        if (const auto at = body.find('&'); at != std::string::npos) body.replace(at, 1, shifted);
        const ImportResult r = Import(InCm(body));
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        ASSERT_EQ(r.curves.size(), 1u) << c.name;
        const Vector3& p = r.curves[0].controlPoints.points[0];
        EXPECT_NEAR(p.y, c.end.x, 1e-12) << c.name;
        // The expected points of this table are in the file's coordinates, with y down, so the
        // sign is turned here. In the table of units and viewBoxes the rows already hold world
        // coordinates.
        EXPECT_NEAR(p.z, -c.end.y, 1e-12) << c.name;
    }
}

TEST(SvgImportTest, StrokeColoursAndWidthsAreCarriedOver) {
    struct Case {
        const char* name;
        // A null body selects the document with units of 1 cm in the loop; the others stand in a
        // root without attributes, where a unit is a px.
        const char* body;
        RgbColor color;
        double width;  // cm
    };
    // One px in cm, about 0.0265. It is also the expected width where no stroke-width is given, as
    // the default is 1 unit.
    const double px = 2.54 / 96;
    // The two rows without a stroke differ: with a fill the curve takes the fill's colour and
    // width 0, while with neither it is black and keeps the normal width. Transforms scale the
    // width along with the shape, so a width of 2 under scale(3) is 6 px.
    const Case cases[] = {
        {"named", "<path stroke='red' d='M 0 0 L 1 0'/>", {255, 0, 0}, px},
        {"#rgb", "<path stroke='#0f8' d='M 0 0 L 1 0'/>", {0, 255, 136}, px},
        {"#rrggbb", "<path stroke='#123456' d='M 0 0 L 1 0'/>", {0x12, 0x34, 0x56}, px},
        {"rgb()", "<path stroke='rgb(10, 20, 30)' d='M 0 0 L 1 0'/>", {10, 20, 30}, px},
        {"inherited through groups",
         "<g stroke='blue' stroke-width='3'><g><path d='M 0 0 L 1 0'/></g></g>",
         {0, 0, 255},
         3 * px},
        {"style attribute",
         "<path style='stroke:#00ff00;stroke-width:2' d='M 0 0 L 1 0'/>",
         {0, 255, 0},
         2 * px},
        {"style beats the attribute",
         "<path stroke='red' style='stroke:blue' d='M 0 0 L 1 0'/>",
         {0, 0, 255},
         px},
        {"the child overrides",
         "<g stroke='red'><path stroke='lime' d='M 0 0 L 1 0'/></g>",
         {0, 255, 0},
         px},
        {"currentColor",
         "<g color='teal'><path stroke='currentColor' d='M 0 0 L 1 0'/></g>",
         {0, 128, 128},
         px},
        {"unstroked: the fill's colour, the thinnest line",
         "<path fill='#ff0000' d='M 0 0 L 1 0'/>",
         {255, 0, 0},
         0.0},
        {"neither: black", "<path fill='none' stroke='none' d='M 0 0 L 1 0'/>", {0, 0, 0}, px},
        {"gradient stroke with a fallback",
         "<path stroke='url(#g) orange' d='M 0 0 L 1 0'/>",
         {255, 165, 0},
         px},
        {"width in mm",
         "<path stroke='red' stroke-width='1mm' d='M 0 0 L 1 0'/>",
         {255, 0, 0},
         0.1},
        {"width scaled by the transform",
         "<g transform='scale(3)'><path stroke='red' stroke-width='2' d='M 0 0 L 1 0'/></g>",
         {255, 0, 0},
         6 * px},
        // A non-uniform scale takes the geometric mean: sqrt(2 * 8) = 4.
        {"width under a non-uniform scale",
         "<path transform='scale(2 8)' stroke='red' d='M 0 0 L 1 0'/>",
         {255, 0, 0},
         4 * px},
        {"width through the viewBox", nullptr, {255, 0, 0}, 0.5},
    };
    for (const Case& c : cases) {
        // The last row needs a root that maps one unit to 1 cm, so that a width of 0.5 units comes
        // out as 0.5 cm.
        const ImportResult r =
            c.body ? Import(WithRoot("", c.body))
                   : Import(InCm("<path stroke='red' stroke-width='0.5' d='M 0 0 L 1 0'/>"));
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        ASSERT_EQ(r.curves.size(), 1u) << c.name;
        const Curve& curve = r.curves[0];
        EXPECT_EQ(curve.color, c.color) << c.name;
        EXPECT_NEAR(curve.lineWidth, c.width, 1e-12) << c.name;
        // The control polygon is hidden and drawn in the curve's colour when shown.
        EXPECT_FALSE(curve.showPolygon) << c.name;
        EXPECT_EQ(curve.controlPoints.color, c.color) << c.name;
    }
}

TEST(SvgImportTest, SampleCountsFollowTheDegree) {
    // One path with one segment of each kind: line, quadratic, cubic and arc. The arc has radius 1
    // and ends one unit across and one down, a quarter turn, so it stays one piece and the total
    // is 4.
    const ImportResult r =
        Import(InCm("<path d='M 0 0 L 1 0 Q 2 0 2 1 C 2 2 3 2 3 3 A 1 1 0 0 1 4 4'/>"));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.curves.size(), 4u);
    // Two samples, the ends, already draw a straight line exactly.
    EXPECT_EQ(r.curves[0].sampleCount, 2);
    // A quarter arc is a rational curve with three control points, so it has the degree of the
    // quadratic.
    EXPECT_EQ(r.curves[1].sampleCount, r.curves[3].sampleCount);  // quadratic and arc alike
    EXPECT_GT(r.curves[1].sampleCount, 2);
    EXPECT_GT(r.curves[2].sampleCount, r.curves[1].sampleCount);
    for (const Curve& c : r.curves) {
        EXPECT_EQ(c.shape, CurveShape::Ordinary);
        // lastIndex is the index of the last control point, not a count. A line has 2 points and
        // lastIndex 1.
        EXPECT_EQ(c.lastIndex + 1, static_cast<int>(c.controlPoints.points.size()));
    }
}

TEST(SvgImportTest, WhatCannotBeImportedIsCountedInOneLine) {
    struct Case {
        const char* name;
        const char* body;
        std::size_t curves;
        // The whole line, with the order of its parts and with singular and plural as the importer
        // writes them.
        const char* skipped;
    };
    // A tspan belongs to its text, so the first group of markup has 2 texts, not 3. A line has no
    // inside to fill, which is why the path is the only filled shape in the row about the default
    // fill. Of the two style rules only the one with :hover is counted. Hidden elements must leave
    // no trace, neither as curves nor in the line.
    const Case cases[] = {
        {"nothing skipped", "<path fill='none' stroke='black' d='M 0 0 L 1 0'/>", 1, ""},
        {"texts, an image and a fill",
         "<text>a</text><g><text>b<tspan>c</tspan></text></g>"
         "<image width='1' height='1' href='x.png'/><rect width='1' height='1' fill='red'/>",
         4, "not imported: 2 texts, 1 image, the fill of 1 shape"},
        {"the default fill is black", "<path d='M 0 0 L 1 0 L 1 1'/><line x2='1'/>", 3,
         "not imported: the fill of 1 shape"},
        {"uses of other files, foreign objects, style rules not understood",
         "<defs><style>path:hover { stroke: red } path { fill: none }</style></defs>"
         "<use href='other.svg#p'/><use href='#nowhere'/><foreignObject width='1' height='1'/>",
         0, "not imported: 2 use elements, 1 foreign object, 1 style rule"},
        {"a gradient stroke", "<path fill='none' stroke='url(#g)' d='M 0 0 L 1 0'/>", 1,
         "not imported: 1 gradient or pattern stroke"},
        {"hidden elements are neither imported nor counted",
         "<g display='none'><text>a</text><path d='M 0 0 L 1 0'/></g>"
         "<g style='display:none'><path d='M 0 0 L 1 0'/></g>"
         "<path display='none' d='M 0 0 L 1 0'/>",
         0, ""},
        {"inside a switch everything comes in",
         "<switch><foreignObject requiredExtensions='x'/><g><path fill='none' stroke='red' "
         "d='M 0 0 L 1 0'/></g></switch>",
         1, "not imported: 1 foreign object"},
        {"links are groups", "<a href='#x'><path fill='none' stroke='red' d='M 0 0 L 1 0'/></a>", 1,
         ""},
        {"unknown elements and attributes are passed over",
         "<frobnicate/><path fill='none' stroke='red' frob='1' data-x='2' "
         "style='-inkscape-stroke:none' d='M 0 0 L 1 0'/>",
         1, ""},
    };
    for (const Case& c : cases) {
        // The root has no attributes here, since neither the number of curves nor the skipped line
        // depends on the scale.
        const ImportResult r = Import(WithRoot("", c.body));
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        EXPECT_EQ(r.curves.size(), c.curves) << c.name;
        EXPECT_EQ(r.skipped, c.skipped) << c.name;
    }
}

TEST(SvgImportTest, DamagedFilesAreRefusedWithAMessage) {
    struct Case {
        const char* name;
        // A std::string, because some documents are built in loops or by InCm; the literals
        // convert.
        std::string text;
        const char* message;  // a part of the one-line message
    };
    std::string manyCurves = "<path d='M 0 0";
    // 50,001 rounds of two lines give 100,002 curves, just beyond the bound. The path goes back
    // and forth because a line to the current point would be left out and not counted.
    for (int i = 0; i < 50001; ++i) manyCurves += " L 1 0 L 0 0";
    manyCurves += "'/>";
    std::string manyElements;
    // Empty groups draw nothing, so only the bound on elements can refuse this one.
    for (int i = 0; i < 500001; ++i) manyElements += "<g/>";
    // The entity a has 8 characters, and each of the seven levels from b to h repeats the one
    // before ten times. The single reference to h would grow to 10^7 copies, 80 MB, from a
    // document of well under 1 kB.
    const std::string laughs =
        "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a '0 0 1 1 '>"
        "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'><!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>"
        "<!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'><!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'>"
        "<!ENTITY f '&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;'><!ENTITY g '&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;'>"
        "<!ENTITY h '&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;'>]>"
        "<svg xmlns='http://www.w3.org/2000/svg'><polyline points='&h;'/></svg>";
    // Two nested scales of 1e200 multiply to 1e400, more than a double can hold, so the transform
    // itself overflows. With scale(1e300 1) the transform is still finite, and only the product
    // with the coordinate 1e300 overflows, which is why that row expects another message.
    const Case cases[] = {
        {"empty", "", "not well-formed XML"},
        {"not XML", "M 0 0 L 1 1", "not well-formed XML (line 1)"},
        {"cut short", "<svg xmlns='http://www.w3.org/2000/svg'><path d='M 0 0", "not well-formed"},
        {"another root", "<html xmlns='http://www.w3.org/1999/xhtml'/>",
         "the root element is <html>, not <svg>"},
        {"another namespace", "<svg xmlns='http://example.com/x'><path d='M 0 0 L 1 1'/></svg>",
         "the root <svg> is in another namespace than SVG's"},
        {"transforms beyond finite numbers",
         InCm("<g transform='scale(1e200)'><g transform='scale(1e200)'>"
              "<path d='M 0 0 L 1 1'/></g></g>"),
         "the transform is not finite"},
        {"coordinates beyond finite numbers",
         InCm("<g transform='scale(1e300 1)'><path d='M 0 0 L 1e300 1'/></g>"),
         "<path> on line 1: its transform takes it beyond finite coordinates"},
        {"too many curves", InCm(manyCurves), "more than 100000 curves"},
        {"too many elements", InCm(manyElements), "more than 500000 elements"},
        {"entities that blow up", laughs,
         "<polyline> on line 1: its entity references expand to more than 4 MiB"},
    };
    for (const Case& c : cases) {
        const ImportResult r = Import(c.text);
        EXPECT_FALSE(r.ok) << c.name;
        // An import either succeeds or gives nothing: curves read before the error must not be
        // handed on.
        EXPECT_TRUE(r.curves.empty()) << c.name;
        EXPECT_NE(r.error.find(c.message), std::string::npos)
            << c.name << ": \"" << r.error << "\"";
        // The message is meant to be shown as one line, so line breaks from the XML parser must
        // not get through.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.name << ": " << r.error;
    }
}

// libxml2 would print some errors itself; the one line of the result is all there is.
TEST(SvgImportTest, ARefusedDocumentPrintsNothing) {
    // Has to start before the import. GetCapturedStderr ends the capture and returns the text, so
    // it can be called only once for it.
    testing::internal::CaptureStderr();
    // Besides the encoding, the character \x02 is one that XML 1.0 does not allow. The < behind it
    // is not a hex digit, so the escape ends where it should.
    const ImportResult r = Import(
        "<?xml version='1.0' encoding='UTF-7'?><svg xmlns='http://www.w3.org/2000/svg'>\x02</svg>");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("not well-formed XML"), std::string::npos) << r.error;
}

// An outside file named by the document is never read: the entity it would define stays
// unknown, and the document is refused rather than filled from elsewhere.
TEST(SvgImportTest, ExternalEntitiesAreNotLoaded) {
    test::TempDir dir;
    const std::string outside = dir.File("outside.dtd");
    // The stream is a temporary, destroyed at the end of this statement, so the text is written
    // and the file closed before the import runs. The file really defines d: an importer that
    // loaded it would succeed, and the test would notice.
    std::ofstream(outside) << "<!ENTITY d 'M 0 0 L 1 1'>";
    // The parameter entity p names the file, and %p; asks the parser to read it in place. Without
    // that reference nothing would try to load it.
    const std::string text = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY % p SYSTEM 'file://" +
                             outside + "'> %p;]>" + WithRoot("", "<path d='&d;'/>");
    const ImportResult r = Import(text);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.curves.empty());
    // The message has to name the undefined entity, so that a refusal for some other reason does
    // not pass for this one.
    EXPECT_NE(r.error.find("Entity 'd' not defined"), std::string::npos) << r.error;

    // An internal entity is expanded where it is used.
    const ImportResult inside =
        Import("<!DOCTYPE svg [<!ENTITY d 'M 0 0 L 1 1'>]>" + WithRoot("", "<path d='&d;'/>"));
    ASSERT_TRUE(inside.ok) << inside.error;
    EXPECT_EQ(inside.curves.size(), 1u);
}

TEST(SvgImportTest, TheExampleImports) {
    // The macro has to be a string literal, as it is joined with the path at compile time. This
    // makes the test independent of the directory it is run from.
    const ImportResult r = ImportFile(LOM_SOURCE_DIR "/examples/interchange.svg");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.skipped, "");
    // Two paths of 7 commands, an arc (2 and 3 pieces) and Z each; circle, ellipse and
    // rounded rect (4 + 4 + 8) and the polyline (3).
    EXPECT_EQ(r.curves.size(), 10u + 11u + 16u + 3u);
    std::vector<RgbColor> colours;
    for (const Curve& c : r.curves) {
        // A linear search for colours not seen before; with 40 curves it costs nothing, and
        // RgbColor needs only equality.
        if (std::find(colours.begin(), colours.end(), c.color) == colours.end()) {
            colours.push_back(c.color);
        }
    }
    // A lower bound, so the example may gain colours without breaking the test, but curves that
    // all fell back to one colour would fail.
    EXPECT_GE(colours.size(), 4u);
}

}  // namespace
}  // namespace lom
