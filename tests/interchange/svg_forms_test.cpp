// SVG as files in the wild write it: the lenient grammar, invalid attributes counted instead
// of fatal, <use>, style sheets and the cascade, root sizes, .svgz, and the bounds that keep
// an import's time linear in its size.
#include <zlib.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interchange/import.h"
#include "svgdocs.h"

namespace lom {
namespace {

using test::InCm;
using test::WithRoot;

// The text travels as a view with its length, so the gzip bytes of the .svgz test take the same
// way in as plain markup, zero bytes included.
ImportResult Import(std::string_view text) {
    return test::ImportSvgText(text);
}

// What one document gives: how many curves, the "not imported" line, and where given the
// first curve's colour, its line width (cm) and the last curve's end (world cm; user units
// are cm, so a point (x, y) of the file lands at (x, -y)).
struct FormCase {
    // Printed with each failed check, which is how a row is told from its neighbours in a table.
    const char* name;
    std::string body;
    // Counts Bezier segments, not elements: a rectangle gives 4, a circle 4 quarter turns, and an
    // arc of half a turn 2.
    std::size_t curves;
    // Compared as a whole line, so an empty string is a check of its own: nothing may have been
    // counted for that document.
    std::string skipped;
    // The three optional members are filled by position, in the order colour, end, width. A row
    // that wants only the width has to put std::nullopt in the places before it, and a row that
    // stops early leaves the rest unchecked.
    std::optional<RgbColor> color = std::nullopt;
    std::optional<Vector2> end = std::nullopt;
    std::optional<double> width = std::nullopt;
};

// The ASSERT returns from this helper only, so a refused document ends its own row and the loop in
// the calling test goes on with the next one.
void Check(const FormCase& c, const ImportResult& r) {
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
    // A wrong count does not end the row: the skipped line is still compared, and so are colour,
    // width and end if there is a curve to take them from.
    EXPECT_EQ(r.curves.size(), c.curves) << c.name;
    EXPECT_EQ(r.skipped, c.skipped) << c.name;
    // front() and back() below need at least one curve. A row that expects none ends here, and so
    // does one that wrongly got none, whose count has been reported above.
    if (r.curves.empty()) return;
    if (c.color) {
        EXPECT_EQ(r.curves.front().color, *c.color) << c.name;
    }
    if (c.width) {
        // The tolerance is absolute, in cm, and leaves room for rounding in the unit and scale
        // factors.
        EXPECT_NEAR(r.curves.front().lineWidth, *c.width, 1e-12) << c.name;
    }
    if (c.end) {
        // A Bezier curve ends on its last control point, so this is where the drawing stops.
        // Dividing by the weight gives plain world coordinates with y turned up: the file's (12,
        // 5) is expected as (12, -5).
        const Vector2 p = r.curves.back().controlPoints.points.back().FromHomogeneous();
        EXPECT_NEAR(p.x, c.end->x, 1e-12) << c.name;
        EXPECT_NEAR(p.y, c.end->y, 1e-12) << c.name;
    }
}

const RgbColor kRed(255, 0, 0);
const RgbColor kBlack(0, 0, 0);
// The importer's exact words for one filled shape. A change of the wording there has to be made
// here and in the rows that spell it out.
const char* kFill1 = "not imported: the fill of 1 shape";

// A line from (0, 0) to (1, 0) with the attributes under test. The fill is switched off because
// the default black fill would be counted and turn up in the skipped line. The argument must not
// bring its own fill or d, as XML refuses an element that has the same attribute twice.
std::string Line(const std::string& attributes) {
    return "<path fill='none' " + attributes + " d='M 0 0 L 1 0'/>";
}

// The bodies stand in a document whose user unit is 1 cm, so expected ends and widths can be read
// straight from the markup. Rows with an invalid part still expect success: what cannot be read is
// counted, and the rest of the drawing has to come in.
TEST(SvgFormsTest, WhatRenderersDrawComesIn) {
    const double cm = 1.0;  // one user unit in world cm
    // In translate(0-5) the sign starts a new number: the line's end (1, 0) moves to (1, -5) and
    // lands at (1, 5). In translate(1,0)scale(2) the scale acts first: (1, 1) becomes (2, 2), then
    // (3, 2), in the world (3, -2). Colour channels round to the nearest: 25.5 gives 26, and 32.1%
    // of 255 is 81.855 and gives 82. Path data is kept up to its first error: L 1 0 stays, and the
    // pair broken by # is dropped.
    const FormCase cases[] = {
        // Transform lists without a separator before a sign.
        {"translate(0-5)", "<g transform='translate(0-5)'>" + Line("stroke='red'") + "</g>", 1, "",
         kRed, Vector2(1, 5)},
        {"scale(1-1)", "<g transform='scale(1-1)'><path fill='none' d='M0 0 L 2 3'/></g>", 1, "",
         std::nullopt, Vector2(2, 3)},
        {"matrix(1 0 0-1 0 0)",
         "<path fill='none' transform='matrix(1 0 0-1 0 0)' d='M0 0 L 2 3'/>", 1, "", std::nullopt,
         Vector2(2, 3)},
        {"transform list without any separator",
         "<path fill='none' transform='translate(1,0)scale(2)' d='M0 0 L 1 1'/>", 1, "",
         std::nullopt, Vector2(3, -2)},
        // Colours.
        {"#rrggbbaa", Line("stroke='#da4453ff'"), 1, "", RgbColor(0xda, 0x44, 0x53)},
        {"#rgba", Line("stroke='#f00f'"), 1, "", kRed},
        {"currentcolor in lower case", "<g color='blue'>" + Line("stroke='currentcolor'") + "</g>",
         1, "", RgbColor(0, 0, 255)},
        {"CURRENTCOLOR", "<g color='lime'>" + Line("stroke='CURRENTCOLOR'") + "</g>", 1, "",
         RgbColor(0, 255, 0)},
        {"rgba()", Line("stroke='rgba(255,0,0,0.5)'"), 1, "", kRed},
        {"hsl()", Line("stroke='hsl(120,100%,50%)'"), 1, "", RgbColor(0, 255, 0)},
        {"hsla() in spaces", Line("stroke='hsla(240 100% 25% / 0.5)'"), 1, "", RgbColor(0, 0, 128)},
        {"fractional rgb()", Line("stroke='rgb(25.5,25.5,25.5)'"), 1, "", RgbColor(26, 26, 26)},
        {"rgb() percentages rounded", Line("stroke='rgb(32.1%,50%,99.9%)'"), 1, "",
         RgbColor(82, 128, 255)},
        {"named colours in any case", Line("stroke='DarkOrange'"), 1, "", RgbColor(255, 140, 0)},
        // Paints that draw nothing leave the fill's colour, and then the thinnest line.
        {"transparent stroke", "<path stroke='transparent' fill='teal' d='M0 0 L1 0'/>", 1, kFill1,
         RgbColor(0, 128, 128), std::nullopt, 0.0},
        {"a zero alpha", "<path stroke='#ff000000' fill='teal' d='M0 0 L1 0'/>", 1, kFill1,
         RgbColor(0, 128, 128)},
        {"context-stroke outside a use", "<path stroke='context-stroke' fill='red' d='M0 0 L1 0'/>",
         1, kFill1, kRed},
        {"unstroked, filled", "<circle r='1' style='stroke:none;fill:#00f'/>", 4,
         "not imported: the fill of 1 shape", RgbColor(0, 0, 255), std::nullopt, 0.0},
        // Numbers and lengths.
        {"an exponent in a style property",
         "<path fill='none' style='stroke:red;stroke-width:1.7347235e-16' d='M0 0 L1 0'/>", 1, "",
         kRed, std::nullopt, 1.7347235e-16 * cm},
        {"a leading space", "<line x2='1' y1=' 8.5' y2='8.5' stroke='red'/>", 1, "", kRed,
         Vector2(1, -8.5)},
        {"a trailing dot", "<rect width='2.' height='10.' fill='none' stroke='red'/>", 4, "", kRed,
         Vector2(0, 0)},
        {"an empty height draws nothing, quietly", "<rect width='2' height='' stroke='red'/>", 0,
         ""},
        // Path data.
        {"L12. 5", "<path fill='none' d='M0 0 L12. 5'/>", 1, "", std::nullopt, Vector2(12, -5)},
        {"compact arc flags", "<path fill='none' d='M0 0a1 1 0 012 0'/>", 2, "", std::nullopt,
         Vector2(2, 0)},
        {"a command without arguments at the end", "<path fill='none' d='M0 0 h 1 v -8 l'/>", 2,
         "not imported: 1 attribute not understood", std::nullopt, Vector2(1, 8)},
        {"used up to its first error", "<path fill='none' d='M0 0 L 1 0 L 2 # 3 3'/>", 1,
         "not imported: 1 attribute not understood", std::nullopt, Vector2(1, 0)},
        {"negative arc radii are their magnitudes",
         "<path fill='none' d='M0 0 A -1 -1 0 0 1 2 0'/>", 2, "", std::nullopt, Vector2(2, 0)},
        {"radii below 1e-154 grow to the ends",
         "<path fill='none' d='M0 0 A 1e-200 1e-200 0 0 1 2 0'/>", 2, "", std::nullopt,
         Vector2(2, 0)},
        {"a closing segment within rounding is left out",
         "<path fill='none' d='M 0.1 0.1 L 1 0 L 0.1 0.10000000000000002 Z'/>", 2, ""},
        // Invalid attributes are ignored and counted.
        {"an unknown colour", "<path stroke='nocolour' fill='none' d='M0 0 L1 0'/>", 1,
         "not imported: 1 attribute not understood", kBlack},
        {"an invalid one leaves the one below it",
         "<path stroke='red' style='stroke:nocolour' fill='none' d='M0 0 L1 0'/>", 1,
         "not imported: 1 attribute not understood", kRed},
        {"a bad number", "<circle r='abc'/>", 0, "not imported: 1 attribute not understood"},
        {"a negative radius", "<circle r='-1'/>", 0, "not imported: 1 attribute not understood"},
        {"a negative stroke-width inherits",
         "<g stroke-width='2'><path stroke='red' stroke-width='-1' d='M0 0 L1 0'/></g>", 1,
         "not imported: the fill of 1 shape, 1 attribute not understood", kRed, std::nullopt,
         2.0 * cm},
        {"bad points: the pairs before the error", "<polyline fill='none' points='0 0 1 0 1'/>", 1,
         "not imported: 1 attribute not understood"},
        {"a bad transform", "<g transform='rotate(1'>" + Line("") + "</g>", 1,
         "not imported: 1 attribute not understood"},
        {"an infinite number in a transform", "<g transform='scale(1e999)'>" + Line("") + "</g>", 1,
         "not imported: 1 attribute not understood"},
        {"an infinite number in path data", "<path fill='none' d='M 0 0 L 1 0 L 1e999 1'/>", 1,
         "not imported: 1 attribute not understood"},
        {"nan in path data", "<path fill='none' d='M 0 0 L nan 1'/>", 0,
         "not imported: 1 attribute not understood"},
    };
    for (const FormCase& c : cases) Check(c, Import(InCm(c.body)));
}

TEST(SvgFormsTest, TheRootsOfTheWild) {
    struct Case {
        const char* name;
        std::string text;
        Vector2 end;  // of a line from the origin to (594, 840) user units
    };
    // One diagonal to the far corner shows the scale of both axes at once.
    const std::string line = "<path fill='none' d='M 0 0 L 594 840'/>";
    // 297mm over 840 units make one unit 29.7 / 840 cm, and the width follows with the same
    // factor: 594 units are about 21.002 cm. Without a viewBox a unit is a px of 2.54 / 96 cm, so
    // 594 units are 15.71625 cm, and scale(2) on the root doubles that.
    const Case cases[] = {
        // The width follows the height and the viewBox's aspect.
        {"a percentage width",
         WithRoot("width='100%' height='297mm' viewBox='0 0 594 840'", line),
         {29.7 * 594 / 840, -29.7}},
        {"an empty width",
         WithRoot("width='' height='297mm' viewBox='0 0 594 840'", line),
         {29.7 * 594 / 840, -29.7}},
        {"a transform on the root",
         WithRoot("width='594px' height='840px' transform='scale(2)'", line),
         {2 * 594 * 2.54 / 96, -2 * 840 * 2.54 / 96}},
        {"no SVG namespace",
         "<svg width='594px' height='840px'>" + line + "</svg>",
         {594 * 2.54 / 96, -840 * 2.54 / 96}},
    };
    for (const Case& c : cases) {
        const ImportResult r = Import(c.text);
        // This ASSERT stands in the test body itself, so the first refused document ends the whole
        // table, unlike one in Check.
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        ASSERT_EQ(r.curves.size(), 1u) << c.name;
        // A straight curve has two control points, and the second is the line's end.
        const Vector2 p = r.curves[0].controlPoints.points[1].FromHomogeneous();
        EXPECT_NEAR(p.x, c.end.x, 1e-12) << c.name;
        EXPECT_NEAR(p.y, c.end.y, 1e-12) << c.name;
    }
}

// Invalid root attributes are ignored like any others: the root is then as if without them.
TEST(SvgFormsTest, InvalidRootAttributesAreCounted) {
    // 96 units are one inch at the default of 96 px to the inch, so the end stays at 2.54 cm as
    // long as the broken attribute has no effect.
    const std::string line = "<path fill='none' d='M 0 0 L 96 0'/>";
    // Each string breaks one rule: a viewBox of three numbers, a space between number and unit, a
    // negative height, an unknown word after the alignment, a transform without its argument. One
    // fault per root keeps the count at 1.
    for (const char* root : {"viewBox='0 0 1'", "width='10 cm'", "height='-1in'",
                             "preserveAspectRatio='xMidYMid middle'", "transform='skewX()'"}) {
        const ImportResult r = Import(WithRoot(root, line));
        ASSERT_TRUE(r.ok) << root << ": " << r.error;
        EXPECT_EQ(r.skipped, "not imported: 1 attribute not understood") << root;
        ASSERT_EQ(r.curves.size(), 1u) << root;
        EXPECT_NEAR(r.curves[0].controlPoints.points[1].FromHomogeneous().x, 2.54, 1e-12) << root;
    }
}

TEST(SvgFormsTest, UseDrawsElementsGroupsAndSymbolsWhereItStands) {
    // The group row expects 4 curves because the group is drawn once where it stands and once by
    // the use. There x is applied inside the use's transform: (0, 1) becomes (1, 1), then (6, 1),
    // in the world (6, -1). The symbol's viewBox of 10 units fits a size of 2, a scale of 0.2, so
    // (10, 10) becomes (2, 2) and, moved by x and y, (3, 3).
    const FormCase cases[] = {
        {"an element, moved by x and y",
         "<defs><path id='p' fill='none' stroke='red' d='M0 0 L1 0'/></defs>"
         "<use href='#p' x='2' y='3'/>",
         1, "", kRed, Vector2(3, -3)},
        {"xlink:href, and the use's paint inherited",
         "<defs><path id='p' fill='none' d='M0 0 L1 0'/></defs>"
         "<use xmlns:xlink='http://www.w3.org/1999/xlink' xlink:href='#p' stroke='lime'/>",
         1, "", RgbColor(0, 255, 0)},
        {"a group, after its own transform and the use's",
         "<g id='g' fill='none'><path d='M0 0 L1 0'/><path d='M0 0 L0 1'/></g>"
         "<use href='#g' transform='translate(5 0)' x='1'/>",
         4, "", std::nullopt, Vector2(6, -1)},
        {"a symbol's viewBox fitted to the use's size",
         "<symbol id='s' viewBox='0 0 10 10'><path fill='none' d='M0 0 L10 10'/></symbol>"
         "<use href='#s' x='1' y='1' width='2' height='2'/>",
         1, "", std::nullopt, Vector2(3, -3)},
        {"a symbol is drawn only where it is used",
         "<symbol id='s'><path fill='none' d='M0 0 L1 1'/></symbol>", 0, ""},
        {"nested uses",
         "<defs><path id='p' fill='none' d='M0 0 L1 0'/><g id='g'><use href='#p' x='1'/></g></defs>"
         "<use href='#g' y='2'/>",
         1, "", std::nullopt, Vector2(2, -2)},
        {"context-stroke inside a use",
         "<defs><path id='p' fill='none' stroke='context-stroke' d='M0 0 L1 0'/></defs>"
         "<use href='#p' stroke='red'/>",
         1, "", kRed},
        {"a forward reference", "<use href='#p' x='1'/><path id='p' fill='none' d='M0 0 L1 0'/>", 2,
         ""},
    };
    for (const FormCase& c : cases) Check(c, Import(InCm(c.body)));
}

TEST(SvgFormsTest, UseCyclesAndDepthsAreRefused) {
    std::string deep = "<path id='u0' fill='none' d='M0 0 L1 0'/>";
    // Each use refers to the one before it, so the last one opens a chain of 40 levels, beyond the
    // limit of 32, without any cycle.
    for (int i = 1; i <= 40; ++i) {
        deep += "<use id='u" + std::to_string(i) + "' href='#u" + std::to_string(i - 1) + "'/>";
    }
    // Ten uses of ten uses of ...: far more elements than the file holds.
    std::string wide = "<defs><g id='l0'/>";
    // Level 8 stands for 10^8 instances of l0, though the file has only 81 uses. The group l0 is
    // empty, so no curve is ever made and the bound on elements is the one that has to stop it.
    for (int i = 1; i <= 8; ++i) {
        wide += "<g id='l" + std::to_string(i) + "'>";
        for (int k = 0; k < 10; ++k) wide += "<use href='#l" + std::to_string(i - 1) + "'/>";
        wide += "</g>";
    }
    wide += "</defs><use href='#l8'/>";
    // The messages are parts of the error, so a row can leave out the position or the wording
    // around it.
    const struct {
        const char* name;
        std::string body;
        const char* message;
    } cases[] = {
        {"itself", "<use id='u' href='#u'/>", "<use> on line 1: it refers to #u, which holds it"},
        {"its group", "<g id='g'><g><use href='#g'/></g></g>", "it refers to #g, which holds it"},
        {"through another", "<use id='a' href='#b'/><use id='b' href='#a'/>",
         "which refers back to it"},
        {"too deep", deep, "<use> elements nest deeper than 32"},
        {"too many instances", wide, "more than 500000 elements"},
    };
    for (const auto& c : cases) {
        const ImportResult r = Import(InCm(c.body));
        EXPECT_FALSE(r.ok) << c.name;
        // A refused document hands back no curves at all, not those drawn before the error was
        // met.
        EXPECT_TRUE(r.curves.empty()) << c.name;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.name << ": " << r.error;
    }
}

TEST(SvgFormsTest, StyleSheetsCascade) {
    // The CSS goes into the element as it is, without escaping. The > of a child selector is
    // allowed in XML text, but a < or & would break the document.
    const auto sheet = [](const std::string& css, const std::string& body) {
        return "<style>" + css + "</style>" + body;
    };
    // It has neither fill nor stroke of its own, so it comes in black unless a rule reaches it.
    // Rows that expect kBlack show in this way that the rule did not match.
    const std::string p = "<path fill='none' d='M0 0 L1 0'/>";
    // Together the rows fix the order of precedence, from weak to strong: presentation attribute,
    // sheet rule, style attribute, !important in the sheet, !important in the style attribute.
    // Between sheet rules specificity decides first, so #x wins over a later .c, and the order in
    // the sheet only breaks ties. In the CDATA row only path:hover is counted; the @media and
    // @import rules are passed over without a count.
    const FormCase cases[] = {
        {"a class",
         sheet(".st0{stroke:#ff0000}", "<path class='a st0' d='M0 0 L1 0' fill='none'/>"), 1, "",
         kRed},
        {"a type", sheet("path { stroke: red }", p), 1, "", kRed},
        {"an id", sheet("#x{stroke:red}", "<path id='x' fill='none' d='M0 0 L1 0'/>"), 1, "", kRed},
        {"universal", sheet("* { stroke: red }", p), 1, "", kRed},
        {"a selector list", sheet("rect, path { stroke: red }", p), 1, "", kRed},
        {"descendant", sheet("g path { stroke: red }", "<g><a>" + p + "</a></g>"), 1, "", kRed},
        {"child does not reach a grandchild",
         sheet("g > path { stroke: red }", "<g><a>" + p + "</a></g>"), 1, "", kBlack},
        {"child", sheet("a > path { stroke: red }", "<g><a>" + p + "</a></g>"), 1, "", kRed},
        {"a compound",
         sheet("path.k#i { stroke: red } path { stroke: blue }",
               "<path class='k' id='i' fill='none' d='M0 0 L1 0'/>"),
         1, "", kRed},
        {"above the presentation attribute", sheet("path{stroke:red}", Line("stroke='blue'")), 1,
         "", kRed},
        {"below the style attribute",
         sheet("path{stroke:red}", "<path style='stroke:blue' fill='none' d='M0 0 L1 0'/>"), 1, "",
         RgbColor(0, 0, 255)},
        {"!important above the style attribute",
         sheet("path{stroke:red !important}",
               "<path style='stroke:blue' fill='none' d='M0 0 L1 0'/>"),
         1, "", kRed},
        {"the style attribute's !important above the sheet's",
         sheet("path{stroke:red !important}",
               "<path style='stroke:blue!important' fill='none' d='M0 0 L1 0'/>"),
         1, "", RgbColor(0, 0, 255)},
        {"an id above a class whatever the order",
         sheet("#x{stroke:red} .c{stroke:blue}",
               "<path id='x' class='c' fill='none' d='M0 0 L1 0'/>"),
         1, "", kRed},
        {"the later of equals",
         sheet(".c{stroke:blue} .d{stroke:red}", "<path class='c d' fill='none' d='M0 0 L1 0'/>"),
         1, "", kRed},
        {"inherited through a group", sheet(".g{stroke:red}", "<g class='g'>" + p + "</g>"), 1, "",
         kRed},
        {"display:none hides", sheet(".hide{display:none}", "<path class='hide' d='M0 0 L1 0'/>"),
         0, ""},
        {"currentColor from color", sheet("path{color:#00f;stroke:currentColor}", p), 1, "",
         RgbColor(0, 0, 255)},
        {"comments, CDATA, @media and unknown selectors",
         "<style><![CDATA[/* a */ @media print { path { stroke: blue } } "
         "@import url(x.css); path:hover{stroke:blue} path{stroke:red}]]></style>" +
             p,
         1, "not imported: 1 style rule", kRed},
        {"a sheet inside defs applies everywhere",
         "<defs><style type='text/css'>path{stroke:red}</style></defs>" + p, 1, "", kRed},
        {"another type of sheet is not CSS", "<style type='text/foo'>path{stroke:red}</style>" + p,
         1, "", kBlack},
        {"an invalid value in a rule is counted and dropped",
         sheet("path{stroke:wrong}", Line("stroke='red'")), 1,
         "not imported: 1 attribute not understood", kRed},
    };
    for (const FormCase& c : cases) Check(c, Import(InCm(c.body)));
}

// Packs the text in memory as a gzip file would hold it. The EXPECTs report a zlib failure but do
// not stop the function.
std::string Gzip(const std::string& text) {
    // Zeroed members make zlib use its own allocator, and they have to be set before the init call
    // reads them.
    z_stream z{};
    // Adding 16 to the window bits asks for a gzip header and trailer in place of zlib's own.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound needs the initialised stream. With an output buffer of that size, a single
    // deflate call with Z_FINISH can complete.
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    // zlib declares next_in without const by default; deflate only reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // The buffer was sized for the worst case; without this cut the file would be followed by zero
    // bytes.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(SvgFormsTest, SvgzIsUnpackedWithinTheSizeBound) {
    const ImportResult r = Import(Gzip(InCm(Line("stroke='red'"))));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.curves.size(), 1u);
    EXPECT_EQ(r.curves[0].color, kRed);

    // 65 MiB of spaces pack into a few dozen kB; unpacked they are beyond the file bound.
    const ImportResult big = Import(Gzip(InCm(std::string(65u << 20, ' '))));
    EXPECT_FALSE(big.ok);
    EXPECT_NE(big.error.find("unpacked,"), std::string::npos) << big.error;

    std::string damaged = Gzip(InCm(Line("")));
    // Half the bytes lose the end of the packed data and the gzip trailer with it, so unpacking
    // cannot finish.
    damaged.resize(damaged.size() / 2);
    const ImportResult cut = Import(damaged);
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.error, "its gzip compression is damaged");
}

TEST(SvgFormsTest, LargeInputsStayWithinTheirBounds) {
    // Valid beyond libxml2's 10 MB look-up limit: a path of 20 MB.
    std::string path = "<path fill='none' d='M 0 0 L 1 0";
    while (path.size() < (20u << 20)) path += " M 1.000000 1.000000";
    const ImportResult huge = Import(InCm(path + "'/>"));
    ASSERT_TRUE(huge.ok) << huge.error;
    EXPECT_EQ(huge.curves.size(), 1u);

    std::string many = "<path fill='none' d='M0 0 L1 0'";
    // The names differ because a repeated attribute would already be an XML error. With fill and d
    // the element has 302 attributes.
    for (int i = 0; i < 300; ++i) many += " a" + std::to_string(i) + "='1'";
    const ImportResult attributes = Import(InCm(many + "/>"));
    EXPECT_FALSE(attributes.ok);
    EXPECT_EQ(attributes.error, "an element on line 1 has more than 256 attributes");

    // 10,000 references to a 20 kB entity: refused at 4 MiB, not expanded to 200 MB.
    std::string entities =
        "<!DOCTYPE svg [<!ENTITY e '" + std::string(20000, ' ') + "'>]>" + InCm("<path d='M0 0");
    // Six characters are the length of the closing svg tag, so each reference goes in just before
    // it, inside the d value whose quote is still open. This holds only while the text from InCm
    // ends in exactly that tag.
    for (int i = 0; i < 10000; ++i) entities.insert(entities.size() - 6, "&e;");
    // Ends the path data, the quote and the element that the references were put into.
    entities.insert(entities.size() - 6, " L1 0'/>");
    const ImportResult refused = Import(entities);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("entity references expand to more than 4 MiB"), std::string::npos)
        << refused.error;

    std::string deep;
    // One group more than the limit of 1000, even without counting the root.
    for (int i = 0; i < 1001; ++i) deep += "<g>";
    for (int i = 0; i < 1001; ++i) deep += "</g>";
    const ImportResult nested = Import(InCm(deep));
    EXPECT_FALSE(nested.ok);
    EXPECT_NE(nested.error.find("the elements nest deeper than 1000"), std::string::npos)
        << nested.error;

    // Within the bound they are expanded where they stand.
    const std::string few = "<!DOCTYPE svg [<!ENTITY l ' L 1 0 L 0 0'>]>" +
                            InCm("<path fill='none' d='M0 0&l;&l;&l;'/>");
    const ImportResult expanded = Import(few);
    ASSERT_TRUE(expanded.ok) << expanded.error;
    // Each reference adds a line to (1, 0) and one back, so three of them give 6 curves.
    EXPECT_EQ(expanded.curves.size(), 6u);
}

}  // namespace
}  // namespace lom
