// The SVG picture: size, order, styles, the cut at the window's neighbourhood, and that
// rsvg-convert renders every file written here.
#include "output/svgwriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <regex>

#include "support/tempdir.h"

namespace lom {
namespace {

using test::ReadAll;
using test::ShellQuote;
using test::TempDir;

// Turns display lists into SVG and checks the text with plain searches and regular expressions,
// not an XML parser, so attribute order and number format are part of what is tested.
// SvgTest::Write saves a list in the fixture's temporary folder, has the external program
// rsvg-convert turn it into a PNG and returns the file's text. Tests that need no file call
// SvgDocument, and the failing write calls WriteSvg directly. rsvg-convert must be installed, and
// anything it prints counts as a failure, even with exit status 0.
void RenderWithRsvg(const std::string& svg) {
    const std::string log = svg + ".log";
    // Some file names contain spaces, as in "back and forth.svg", hence the quoting. The order of
    // the redirections matters: with 2>&1 first, error messages would miss the log and the check
    // for an empty log would see nothing.
    const std::string cmd = "rsvg-convert -f png -o " + ShellQuote(svg + ".png") + " " +
                            ShellQuote(svg) + " >" + ShellQuote(log) + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "rsvg-convert failed on " << svg << ":\n"
                                           << ReadAll(log);
    EXPECT_EQ(ReadAll(log), "") << "rsvg-convert complained about " << svg;
}

// The default pen of 0.05 enters the expected cuts below: 15 + 1 + 0.05 = 16.05 across and 10.5 +
// 1 + 0.05 = 11.55 upward.
PointList2 Polyline(std::initializer_list<Vector2> pts, RgbColor c = RgbColor(Black),
                    double width = 0.05) {
    PointList2 l(static_cast<int>(pts.size()), c, width);
    int i = 0;
    for (Vector2 p : pts) l.At(i++) = p;
    return l;
}

// The points attribute of every <polyline>, in order.
std::vector<std::string> PolylinePoints(const std::string& svg) {
    std::vector<std::string> out;
    // Matches only while points is the first attribute of the element. Marker fills are polygons
    // and are not caught.
    const std::regex re("<polyline points=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator();
         ++it)
        out.push_back((*it)[1]);
    return out;
}

// gtest builds a new fixture for each test, so every test starts with its own folder.
class SvgTest : public ::testing::Test {
  protected:
    std::string Write(const DisplayList& list, const std::string& name) {
        const std::string path = dir.File(name);
        const WriteResult r = WriteSvg(list, path);
        EXPECT_TRUE(r.ok) << r.error;
        RenderWithRsvg(path);
        return ReadAll(path);
    }
    TempDir dir;
};

TEST_F(SvgTest, TrueSizeSheetWithWorldUnits) {
    DisplayList list;
    list.AddPolyline(Polyline({{1, 2}, {-3.25, -0.5}}));
    const std::string svg = Write(list, "sheet.svg");
    // 30 units over 300 mm make one unit a centimetre, and the view box starting at -15, -10.5
    // puts the world's origin in the middle of the sheet.
    EXPECT_NE(svg.find("width=\"300mm\" height=\"210mm\" viewBox=\"-15 -10.5 30 21\""),
              std::string::npos);
    // y grows upward in the world, downward in SVG.
    EXPECT_EQ(PolylinePoints(svg), (std::vector<std::string>{"1,-2 -3.25,0.5"}));
    EXPECT_NE(svg.find("stroke=\"#000000\" stroke-width=\"0.05\""), std::string::npos);
    // The file holds exactly what SvgDocument returns, which lets other tests check the string
    // without writing a file.
    EXPECT_EQ(svg, SvgDocument(list));
}

TEST_F(SvgTest, PolylinesThenFillsThenOutlinesNewestFirst) {
    DisplayList list;
    list.AddPolyline(Polyline({{0, 0}, {1, 0}}, RgbColor(Red)));
    // The outline colours differ by one step of blue, so each marker can be recognised in the
    // output as #000001, #000002 or #000003.
    list.AddShape(Marker({1, 1}, Circle, 1, RgbColor(0, 0, 1), RgbColor(Yellow)));
    list.AddPolyline(Polyline({{0, 0}, {0, 1}}, RgbColor(Blue)));
    list.AddShape(Marker({2, 1}, Circle, 1, RgbColor(0, 0, 2), RgbColor(Grey)));
    list.AddShape(Marker({3, 1}, Circle, 0, RgbColor(0, 0, 3), RgbColor(Green)));
    const std::string svg = Write(list, "order.svg");
    std::vector<std::string> colours;
    const std::regex re("(stroke|fill)=\"(#[0-9a-f]{6})\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator();
         ++it)
        colours.push_back((*it)[1].str() + " " + (*it)[2].str());
    // The third marker is unfilled, so its green appears nowhere, though its outline comes first
    // among the three.
    EXPECT_EQ(colours, (std::vector<std::string>{"fill #ffffff",  // the white sheet
                                                 "stroke #0000ff", "stroke #ff0000", "fill #787878",
                                                 "fill #ffff00", "stroke #000003", "stroke #000002",
                                                 "stroke #000001"}));
}

// Widths are cut to thousandths, not rounded: 0.0357 becomes 0.035. Anything below 0.01, and NaN,
// is written as 0.01, and the upper limit is the largest 32-bit int divided by 1000.
TEST_F(SvgTest, PenWidthsAsOnPaper) {
    const struct {
        double width;
        const char* written;
    } cases[] = {{0.05, "0.05"},
                 {0.0357, "0.035"},
                 {0.013, "0.013"},
                 {0.0009, "0.01"},
                 {-1, "0.01"},
                 {std::numeric_limits<double>::quiet_NaN(), "0.01"},
                 // As wide as the widest pen on screen, never a number beyond the int range.
                 {1e300, "2147483.647"},
                 {std::numeric_limits<double>::infinity(), "2147483.647"}};
    for (const auto& c : cases) {
        DisplayList list;
        list.AddPolyline(Polyline({{0, 0}, {1, 1}}, RgbColor(Black), c.width));
        const std::string svg = SvgDocument(list);
        // The closing quote is part of the search, so 0.01 cannot match the start of 0.013.
        EXPECT_NE(svg.find(std::string("stroke-width=\"") + c.written + "\""), std::string::npos)
            << c.width;
    }
}

TEST_F(SvgTest, FarAwayAndBrokenPointsAreCutOff) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    DisplayList list;
    // Cut where it leaves the window grown by 1 cm plus the pen (0.05 cm).
    list.AddPolyline(Polyline({{0, 0}, {1e12, 0}}));
    // A NaN vertex splits the polyline; a piece of one point draws nothing.
    list.AddPolyline(Polyline({{0, 1}, {1, 1}, {nan, 1}, {2, 1}, {3, 1}, {nan, 0}, {4, 4}}));
    // Wholly beyond the sheet: nothing.
    list.AddPolyline(Polyline({{100, 100}, {200, 100}}));
    const std::string svg = Write(list, "far.svg");
    // Newest first: the line beyond the sheet, added last, leaves nothing, the split one gives two
    // elements, and the oldest ends at 16.05.
    EXPECT_EQ(PolylinePoints(svg),
              (std::vector<std::string>{"0,-1 1,-1", "2,-1 3,-1", "0,0 16.05,0"}));
}

TEST_F(SvgTest, NumbersStayFiniteAndShortNearTheLargestDoubles) {
    const double big = 1.7e308, max = std::numeric_limits<double>::max();
    const struct {
        const char* name;
        PointList2 line;
        std::vector<std::string> points;  // empty: only the numbers are checked
        // Tells "draws nothing" from "draws something whose points are not compared", since both
        // have an empty points list.
        bool any = true;
    } cases[] = {
        // q - p overflows: the cut ends still lie on the box's sides (1.05 cm beyond the sheet).
        {"across", Polyline({{-big, 0.5}, {big, 0.5}}), {"-16.05,-0.5 16.05,-0.5"}},
        {"upward", Polyline({{0.5, -max}, {0.5, max}}), {"0.5,11.55 0.5,-11.55"}},
        {"back and forth",
         Polyline({{max, -1}, {-max, -1}, {2, -1}}),
         {"16.05,1 -16.05,1", "-16.05,1 2,1"}},
        // The line through both ends is lost in rounding: somewhere in the box, finite.
        {"diagonal", Polyline({{-big, -big}, {big, big}}), {}},
        {"beyond the sheet", Polyline({{max, max}, {max, -max}}), {}, false},
    };
    const std::regex number("-?[0-9]+(\\.[0-9]+)?");
    const std::regex separator("[ ,]");
    for (const auto& c : cases) {
        DisplayList list;
        list.AddPolyline(c.line);
        // A marker far off the sheet must add neither a fill nor an outline; an outline would show
        // up as an extra entry in written.
        list.AddShape(Marker({big, 0}, Circle, 1, RgbColor(Black), RgbColor(White)));
        const std::string svg = Write(list, std::string(c.name) + ".svg");
        const auto written = PolylinePoints(svg);
        if (!c.points.empty()) {
            EXPECT_EQ(written, c.points) << c.name;
        }
        EXPECT_EQ(written.empty(), !c.any) << c.name;
        EXPECT_EQ(svg.find("<polygon"), std::string::npos) << c.name;
        for (const std::string& points : written) {
            // The -1 selects the text between separators, that is, each single coordinate.
            for (auto it = std::sregex_token_iterator(points.begin(), points.end(), separator, -1);
                 it != std::sregex_token_iterator(); ++it) {
                const std::string n = *it;
                // The whole token must match, so inf, nan and exponent forms fail.
                EXPECT_TRUE(std::regex_match(n, number)) << c.name << ": " << n;
                EXPECT_LE(n.size(), 9u) << c.name << ": " << n;
            }
        }
    }
}

TEST_F(SvgTest, LabelsAreTextOverEverythingElse) {
    DisplayList list;
    // The text holds characters that XML reserves; unescaped, they would break the document.
    list.AddLabel({{2, 3}, "G<2>&", RgbColor(0, 255, 0), 0.35});
    list.AddPolyline(Polyline({{0, 0}, {1, 1}}));
    // At x = 40 this label lies far outside the half width of 15 and is dropped.
    list.AddLabel({{40, 0}, "far", RgbColor(Black), 1.0});
    const std::string svg = Write(list, "labels.svg");
    const std::size_t text = svg.find(
        "<text x=\"2\" y=\"-3\" font-size=\"0.35\" fill=\"#00ff00\">"
        "G&lt;2&gt;&amp;</text>");
    ASSERT_NE(text, std::string::npos) << svg;
    // SVG paints in document order, so text after the last polyline lies on top of it.
    EXPECT_GT(text, svg.rfind("<polyline"));
    EXPECT_NE(svg.find("text-anchor=\"middle\""), std::string::npos);
    EXPECT_EQ(svg.find("far"), std::string::npos);
    // Without labels there is no group for them.
    DisplayList plain;
    plain.AddPolyline(Polyline({{0, 0}, {1, 1}}));
    EXPECT_EQ(Write(plain, "plain.svg").find("font-family"), std::string::npos);
}

TEST_F(SvgTest, EmptyDrawingIsABlankSheet) {
    const std::string svg = Write(DisplayList(), "empty.svg");
    EXPECT_TRUE(PolylinePoints(svg).empty());
    EXPECT_EQ(svg.find("<polygon"), std::string::npos);
}

TEST_F(SvgTest, UnwritablePlaceIsReportedAndLeavesNothing) {
    DisplayList list;
    list.AddPolyline(Polyline({{0, 0}, {1, 1}}));
    // The folders do not exist, and WriteSvg is expected to fail and not to create them.
    const std::string path = dir.File("no/such/folder/x.svg");
    const WriteResult r = WriteSvg(list, path);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
    // Write is avoided here because its rendering step puts a log next to the picture; this check
    // wants the folder untouched.
    EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace lom
