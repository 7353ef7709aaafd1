// The EPS file byte for byte, its clipping against the window, its failures, and what
// Ghostscript makes of it (every file written here is rendered and must render cleanly).
#include "output/epswriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "support/tempdir.h"
#include "text/number.h"

namespace lom {
namespace {

using test::GreyImage;
using test::ReadAll;
using test::ShellQuote;
using test::TempDir;

// A fixed date makes the %%CreationDate line predictable. In std::tm the year counts from 1900 and
// the month from 0, so 124, 2 and 7 are 7 March 2024 and come out as 03/07/24 09:05:03.
std::tm FixedTime() {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;  // March
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    return t;
}

// Renders an EPS on an A4 page (72 dpi unless told) into a grey map; fails the test when
// Ghostscript reports anything.
void RenderWithGhostscript(const std::string& eps, const std::string& pgm, int dpi = 72) {
    // A4 is 595 by 842 points. Adding 71 before dividing by 72 rounds a fractional pixel count up,
    // and at 72 dpi the sizes stay 595 by 842, one pixel per point.
    const int w = (595 * dpi + 71) / 72, h = (842 * dpi + 71) / 72;
    const std::string log = pgm + ".log";
    // The -q option keeps the startup banner quiet and both output streams go to the log, so an
    // empty log means that nothing was reported. The paths are quoted because one test uses a file
    // name with line breaks and parentheses in it.
    const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r" +
                            std::to_string(dpi) + " -g" + std::to_string(w) + "x" +
                            std::to_string(h) + " -sOutputFile=" + ShellQuote(pgm) + " " +
                            ShellQuote(eps) + " >" + ShellQuote(log) + " 2>&1";
    const int rc = std::system(cmd.c_str());
    // The exit status alone is not enough: the log is also compared with the empty string, so a
    // warning fails the test even when gs returns 0.
    EXPECT_EQ(rc, 0) << "gs failed on " << eps << ":\n" << ReadAll(log);
    EXPECT_EQ(ReadAll(log), "") << "gs complained about " << eps;
}

// Fixture for the tests that write files. Write produces a file under a fixed date and has it
// rendered; Body goes through Write and hands back just the drawing commands, so every picture
// whose text is compared is also run through Ghostscript.
class EpsTest : public ::testing::Test {
  protected:
    // Writes the list and has Ghostscript render the result.
    WriteResult Write(const DisplayList& list, EpsWriter& writer, const std::string& name) {
        // The time must be set before writing, since the date is part of the prolog.
        writer.SetCreationTime(FixedTime());
        const std::string path = dir.File(name);
        WriteResult r = writer.WriteDisplayList(list, path);
        // An empty list succeeds without creating a file, so success alone does not mean there is
        // something to render. Rendering leaves name.pgm and name.pgm.log beside the EPS, which
        // tests that list the folder must expect.
        if (r.ok && std::filesystem::exists(path)) RenderWithGhostscript(path, path + ".pgm");
        return r;
    }
    // The lines between the prolog and the trailer.
    std::vector<std::string> Body(const DisplayList& list, EpsWriter writer = EpsWriter()) {
        // The counter gives every call its own file name, so a test that loops over cases never
        // reads the output of an earlier case.
        static int n = 0;
        const std::string name = "body" + std::to_string(++n) + ".eps";
        const WriteResult r = Write(list, writer, name);
        EXPECT_TRUE(r.ok) << r.error;
        const std::string text = ReadAll(dir.File(name));
        const std::string start = "newpath \n";
        // The first newpath ends the prolog and the last showpage begins the trailer; searching
        // for the latter from the back skips any earlier occurrence.
        const auto from = text.find(start);
        const auto to = text.rfind("showpage");
        EXPECT_NE(from, std::string::npos);
        // Showpage has eight letters and must be the very end of the file, with no line break
        // after it.
        EXPECT_EQ(to + 8, text.size());
        std::vector<std::string> lines;
        std::istringstream in(text.substr(from + start.size(), to - from - start.size()));
        // getline drops the line break but keeps the blank that the writer puts before it, which
        // is why the expected lines end in a space.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Googletest builds a new fixture object for each test, so tests do not see each other's files
    // and may check the complete folder listing.
    TempDir dir;
};

// The defaults, black and 0.05 cm, are the style that kBlackStyle spells out; a case that changes
// them needs its own style lines.
PointList2 Polyline(std::initializer_list<Vector2> pts, RgbColor c = RgbColor(Black),
                    double width = 0.05) {
    PointList2 l(static_cast<int>(pts.size()), c, width);
    int i = 0;
    for (Vector2 p : pts) l.At(i++) = p;
    return l;
}

// Pins the complete text, prolog included, which the tests using Body cut away.
TEST_F(EpsTest, WholeFileByteForByte) {
    DisplayList list;
    list.AddPolyline(Polyline({{0, 0}, {1, 2}}));
    EpsWriter writer;
    const WriteResult r = Write(list, writer, "whole.eps");
    ASSERT_TRUE(r.ok) << r.error;
    // The box is the window of 30 by 21 cm around the page centre (297.5, 421): 15 cm are 425.20
    // points and 10.5 cm are 297.64, giving -127.70, 123.36, 722.70 and 718.64 before rounding.
    // The title holds the full path, so it has to be assembled at run time.
    const std::string expected =
        "%!PS-Adobe-2.0 EPSF-2.0 \n"
        "%%BoundingBox: -128 123 723 719 \n"
        "%%Title: " +
        dir.File("whole.eps") +
        " \n"
        "%%Creator: Ostrana \n"
        "%%Pages: 1 \n"
        "%%DocumentFonts: (atend) \n"
        "%%DocumentNeededFonts: (atend) \n"
        "%%CreationDate: 03/07/24 09:05:03 \n"
        "%%EndComments \n"
        "%%save \n"
        "%%Initialisierung der Seite \n"
        "/x 297.50  def \n"
        "/y 421.00  def \n"
        "x y translate \n"
        "/Times-Roman findfont \n"
        "16 scalefont \n"
        "setfont \n"
        "/Rechtssatz{ \n"
        " dup \n"
        " stringwidth pop \n"
        " neg 0 rmoveto \n"
        " show \n"
        "}bind def \n"
        "newpath \n"
        "1.4 setlinewidth \n"
        "0.0 0.0 0.0 setrgbcolor \n"
        "0.00 0.00 moveto \n"
        "28.35 56.69 lineto \n"
        "stroke \n"
        "stroke \n"
        "showpage";
    EXPECT_EQ(ReadAll(dir.File("whole.eps")), expected);
    // The last two entries come from the rendering in Write. A temporary file left behind by the
    // writer would show up here as a further name.
    EXPECT_EQ(dir.Entries(),
              (std::vector<std::string>{"whole.eps", "whole.eps.pgm", "whole.eps.pgm.log"}));
}

TEST(EpsNumbers, FixedPointWithMinimumWidth) {
    const struct {
        double value;
        int decimals, width;
        const char* text;
    } cases[] = {
        {5, 0, 3, "  5"},
        {-127.69685, 0, 3, "-128"},
        {718.6378, 0, 3, "719"},
        {297.5, 2, 3, "297.50"},
        {0, 2, 3, "0.00"},
        {28.346456692913385, 2, 3, "28.35"},
        {-0.001, 2, 3, "-0.00"},
        {1.4173, 1, 2, "1.4"},
        {0.7450980392, 1, 2, "0.7"},
        {0.99215, 1, 2, "1.0"},
        {-1234.567, 2, 3, "-1234.57"},
        {2.5, 0, 3, "  2"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendFixed(out, c.value, c.decimals, c.width);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

// Widths are turned from centimetres into points and written with one decimal, like the colour
// parts: 0.035 cm is 0.992 points and becomes 1.0, and grey is 120 / 255 = 0.47, which becomes
// 0.5.
TEST_F(EpsTest, StyleLinesQuantiseWidthAndColour) {
    const struct {
        RgbColor color;
        double width;
        const char* widthLine;
        const char* colorLine;
    } cases[] = {
        {RgbColor(Black), 0.05, "1.4 setlinewidth ", "0.0 0.0 0.0 setrgbcolor "},
        {RgbColor(Green), 0.035, "1.0 setlinewidth ", "0.0 0.7 0.0 setrgbcolor "},
        {RgbColor(Grey), 0.013, "0.4 setlinewidth ", "0.5 0.5 0.5 setrgbcolor "},
        {RgbColor(Yellow), 1.0, "28.3 setlinewidth ", "1.0 1.0 0.0 setrgbcolor "},
        // No pen has these widths; they are the thinnest line rather than a broken file.
        {RgbColor(Red), -0.05, "0.0 setlinewidth ", "1.0 0.0 0.0 setrgbcolor "},
        {RgbColor(Blue), std::numeric_limits<double>::quiet_NaN(), "0.0 setlinewidth ",
         "0.0 0.0 1.0 setrgbcolor "},
    };
    for (const auto& c : cases) {
        DisplayList list;
        list.AddPolyline(Polyline({{0, 0}, {1, 1}}, c.color, c.width));
        const auto body = Body(list);
        // Stops before the two lines are indexed; a failed size check must not run on into reading
        // past the end.
        ASSERT_GE(body.size(), 2u);
        EXPECT_EQ(body[0], c.widthLine) << c.width;
        EXPECT_EQ(body[1], c.colorLine) << c.width;
    }
}

// All four borders count as outside, so a point lying exactly on one is not drawn. NaN is outside
// as well, which the clipping tests with broken points rely on.
TEST(EpsWindow, BorderIsOutside) {
    const EpsWriter w;
    const struct {
        Vector2 p;
        bool inside;
    } cases[] = {
        {{0, 0}, true},
        {{14.999, 10.499}, true},
        {{15, 0}, false},
        {{-15, 0}, false},
        {{0, 10.5}, false},
        {{0, -10.5}, false},
        {{-14.999, -10.499}, true},
        {{std::numeric_limits<double>::quiet_NaN(), 0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(w.IsInside(c.p), c.inside) << c.p.x << " " << c.p.y;
    // One inch is 2.54 cm and 72 points, so the scale for all coordinates and widths is about
    // 28.35 points per centimetre.
    EXPECT_DOUBLE_EQ(w.ToPoints(2.54), 72.0);
}

using Lines = std::vector<std::string>;
// The two lines before a visible piece in the default style of Polyline: 0.05 cm is 1.417 points,
// written as 1.4.
const Lines kBlackStyle = {"1.4 setlinewidth ", "0.0 0.0 0.0 setrgbcolor "};

// Puts the style in front of the first visible piece only. A line that comes back into the window
// gets its style again, and that case writes the repeated lines out itself.
Lines Styled(Lines rest) {
    Lines out = kBlackStyle;
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Where a segment meets the border it is walked in steps of 0.05 cm, and the piece ends at the
// last sample inside, not on the border. From 14.9 the samples are 14.95 and then 15, which is
// already outside, so the line ends at 14.95 cm, or 423.78 points. A line whose last vertex is
// inside closes with two strokes, one that ends outside with one; a lone inside vertex gives a
// stroke without style, and a line never inside gives nothing.
TEST_F(EpsTest, PolylineClipping) {
    const struct {
        const char* name;
        PointList2 line;
        Lines body;
    } cases[] = {
        {"wholly inside", Polyline({{0, 0}, {1, 0}, {1, 1}}),
         Styled({"0.00 0.00 moveto ", "28.35 0.00 lineto ", "28.35 28.35 lineto ", "stroke ",
                 "stroke "})},
        {"wholly outside", Polyline({{16, 0}, {17, 3}, {20, -12}}), {}},
        {"leaves and stays outside", Polyline({{14.9, 0}, {16, 0}, {17, 0}}),
         Styled({"422.36 0.00 moveto ", "423.78 0.00 lineto ", "stroke "})},
        {"enters on the last segment", Polyline({{-15.52, 1}, {-14, 1}}),
         Styled({"-424.35 28.35 moveto ", "-396.85 28.35 lineto ", "stroke ", "stroke "})},
        {"crosses with both ends outside", Polyline({{-15.52, 0.5}, {15.53, 0.5}}),
         Styled({"-424.35 14.17 moveto ", "424.63 14.17 lineto ", "stroke "})},
        {"single vertex inside", Polyline({{2, 2}}), {"stroke "}},
        {"single vertex outside", Polyline({{20, 2}}), {}},
        {"on the border", Polyline({{15, 0}, {15, 5}}), {}},
        {"leaves and comes back", Polyline({{14.9, 0}, {16, 0}, {14, 0}}),
         Styled({"422.36 0.00 moveto ", "423.78 0.00 lineto ", "stroke ",
                 // entering again: first inside sample 14.95 of 16 -> 14
                 "1.4 setlinewidth ", "0.0 0.0 0.0 setrgbcolor ", "423.78 0.00 moveto ",
                 "396.85 0.00 lineto ", "stroke ", "stroke "})},
    };
    for (const auto& c : cases) {
        DisplayList list;
        list.AddPolyline(c.line);
        EXPECT_EQ(Body(list), c.body) << c.name;
    }
}

// The small window makes cuts across a corner only a few steps long. The first line is 0.226 cm
// long, so it has samples at 0.05, 0.1, 0.15 and 0.2 cm; the one at 0.1 is (0.971, 0.989), the
// only one with both coordinates below 1, and becomes 27.52 28.04.
TEST_F(EpsTest, CornerCutsInASmallWindow) {
    const struct {
        const char* name;
        PointList2 line;
        Lines body;
    } cases[] = {
        // Only the second of four samples falls inside: the line starts and ends there.
        {"one sample inside", Polyline({{0.9, 1.06}, {1.06, 0.9}}),
         Styled({"27.52 28.04 moveto ", "27.52 28.04 lineto ", "stroke "})},
        // Shorter than one step: only its end point is looked at.
        {"short corner cut", Polyline({{0.985, 1.005}, {1.005, 0.985}}), {}},
    };
    for (const auto& c : cases) {
        DisplayList list;
        list.AddPolyline(c.line);
        EXPECT_EQ(Body(list, EpsWriter(-1, 1, -1, 1)), c.body) << c.name;
    }
}

TEST_F(EpsTest, FilledMarkerKeepsOnlyItsInsideVertices) {
    // A square on the right border: corners 0 and 3 (and the repeated 0) are inside.
    DisplayList list;
    list.AddShape(Marker({15, 0}, Square, 1, RgbColor(Blue), RgbColor(White)));
    EpsWriter writer;
    const Lines body = Body(list);
    // Fills are not walked along their edges: outside vertices are simply left out. The inside
    // corners lie at x = 14.88 cm, or 421.80 points. Corner 0 opens a path that is closed and
    // filled when corner 1 falls outside; corner 3 opens a second one, which the repeated corner 0
    // continues.
    const Lines expectedFill = {"1.0 setlinewidth ",
                                "1.0 1.0 1.0 setrgbcolor ",
                                "421.80 -3.40 moveto ",
                                "closepath ",
                                "fill ",
                                "421.80 3.40 moveto ",
                                "421.80 -3.40 lineto ",
                                "closepath ",
                                "fill "};
    // The comparison below slices this many lines off the body, so a shorter body has to stop the
    // test first.
    ASSERT_GE(body.size(), expectedFill.size());
    EXPECT_EQ(Lines(body.begin(), body.begin() + static_cast<long>(expectedFill.size())),
              expectedFill);
    // The outline follows, clipped like any polyline, in the marker's colour (0.013 wide).
    const Lines outline(body.begin() + static_cast<long>(expectedFill.size()), body.end());
    ASSERT_GE(outline.size(), 2u);
    EXPECT_EQ(outline[0], "0.4 setlinewidth ");
    EXPECT_EQ(outline[1], "0.0 0.0 1.0 setrgbcolor ");
}

// Polylines go first so that marker fills cover them, and outlines come last so that no fill hides
// them.
TEST_F(EpsTest, PolylinesThenFillsThenOutlinesNewestFirst) {
    DisplayList list;
    list.AddPolyline(Polyline({{0, 0}, {1, 0}}, RgbColor(Red)));
    list.AddShape(Marker({1, 1}, Circle, 1, RgbColor(Red), RgbColor(Yellow)));
    list.AddPolyline(Polyline({{0, 0}, {0, 1}}, RgbColor(Blue)));
    list.AddShape(Marker({2, 1}, Circle, 1, RgbColor(Blue), RgbColor(White)));
    // Everything here lies inside the window, so each polyline, fill and outline sets its colour
    // once and the colour lines alone show the order.
    Lines colours;
    for (const auto& line : Body(list))
        if (line.find("setrgbcolor") != std::string::npos) colours.push_back(line);
    // In pairs: the blue and red polylines, the white and yellow fills, then the blue and red
    // outlines. Within each pair the item added later comes first, as the display list is walked.
    EXPECT_EQ(colours, (Lines{"0.0 0.0 1.0 setrgbcolor ", "1.0 0.0 0.0 setrgbcolor ",
                              "1.0 1.0 1.0 setrgbcolor ", "1.0 1.0 0.0 setrgbcolor ",
                              "0.0 0.0 1.0 setrgbcolor ", "1.0 0.0 0.0 setrgbcolor "}));
}

// Walking to 1e15 cm in steps of 0.05 cm would take about 2e16 steps, so such a segment has to be
// cut short, yet the result must equal that of a segment ending just outside.
TEST_F(EpsTest, FarAwayAndBrokenPointsEndQuickly) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        PointList2 line;
        Lines body;
    } exact[] = {
        {"leaving far away", Polyline({{14.9, 0}, {1e15, 0}}),
         Styled({"422.36 0.00 moveto ", "423.78 0.00 lineto ", "stroke "})},
        // Entering from NaN starts at the inside vertex; leaving toward NaN ends there.
        {"not a number", Polyline({{nan, 0}, {1, 1}, {nan, nan}}),
         Styled({"28.35 28.35 moveto ", "28.35 28.35 lineto ", "28.35 28.35 lineto ", "stroke "})},
        {"infinite", Polyline({{-inf, 0}, {inf, 0}, {1, 1}}),
         Styled({"28.35 28.35 moveto ", "28.35 28.35 lineto ", "stroke ", "stroke "})},
    };
    for (const auto& c : exact) {
        DisplayList list;
        list.AddPolyline(c.line);
        EXPECT_EQ(Body(list), c.body) << c.name;
    }

    // Kilometres away, crossing the window: cut to its neighbourhood before walking, the
    // visible part still starts within one step of the left border.
    const struct {
        const char* name;
        PointList2 line;
        double endMin, endMax;  // where the lineto may land, in points
        std::size_t lines;
    } spans[] = {
        {"crossing from afar", Polyline({{-1e9, 0.5}, {1e9, 0.5}}), 423.7, 425.2, 5},
        {"entering from afar", Polyline({{-1e12, 1}, {-14, 1}}), -396.9, -396.8, 6},
    };
    for (const auto& c : spans) {
        DisplayList list;
        list.AddPolyline(c.line);
        const Lines body = Body(list);
        ASSERT_EQ(body.size(), c.lines) << c.name;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::string move, line;
        std::istringstream(body[2]) >> x0 >> y0 >> move;
        std::istringstream(body[3]) >> x1 >> y1 >> line;
        EXPECT_EQ(move, "moveto") << c.name;
        EXPECT_EQ(line, "lineto") << c.name;
        EXPECT_GT(x0, -425.2) << c.name;
        EXPECT_LT(x0, -423.7) << c.name;
        EXPECT_GT(x1, c.endMin) << c.name;
        EXPECT_LT(x1, c.endMax) << c.name;
    }
}

// Calls the writer directly and gives it nothing to draw: the result is a success, but no file may
// appear, not even one with just a prolog.
TEST_F(EpsTest, EmptyListWritesNoFile) {
    EpsWriter writer;
    const WriteResult r = writer.WriteDisplayList(DisplayList(), dir.File("empty.eps"));
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(EpsTest, UnwritablePlacesAreReportedAndLeaveNothing) {
    DisplayList list;
    list.AddPolyline(Polyline({{0, 0}, {1, 1}}));
    // The target is a folder with something in it: renaming onto it must fail.
    std::filesystem::create_directory(dir.Path() / "taken.eps");
    // The file inside also serves as a witness: the last check reads it to see that the failed
    // save left the folder's content alone.
    test::WriteAll(dir.File("taken.eps/keep.txt"), "keep");
    const struct {
        std::string path;
        std::string start;
    } cases[] = {
        {dir.File("missing/folder/out.eps"),
         "cannot save \"" + dir.File("missing/folder/out.eps") + "\": cannot create a file in"},
        {dir.File("taken.eps"),
         "cannot save \"" + dir.File("taken.eps") + "\": not a regular file"},
        {"", "no file name given"},
    };
    for (const auto& c : cases) {
        EpsWriter writer;
        const WriteResult r = writer.WriteDisplayList(list, c.path);
        EXPECT_FALSE(r.ok) << c.path;
        // Looking backwards from position 0 can match only at the start, so this is a prefix test;
        // the message may go on with further detail.
        EXPECT_EQ(r.error.rfind(c.start, 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.path), std::string::npos) << r.error;
        // A failed save must also leave the writer closed.
        EXPECT_EQ(writer.open, 0);
    }
    // Nothing half-written anywhere, and what was there is still there.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"taken.eps"}));
    EXPECT_EQ(ReadAll(dir.File("taken.eps/keep.txt")), "keep");
}

TEST_F(EpsTest, ReplacesAnExistingFileOnlyWhenComplete) {
    const std::string path = dir.File("drawing.eps");
    test::WriteAll(path, "old drawing");
    DisplayList list;
    list.AddPolyline(Polyline({{0, 0}, {1, 1}}));
    {
        // The inner scope ends the writer's life before End is called, so its destructor has to do
        // the cleaning up.
        EpsWriter writer;
        ASSERT_TRUE(writer.Begin(path));
        const std::vector<Vector2> line = {{0, 0}, {2, 2}};
        writer.WritePolyline(line, RgbColor(Black), 0.05);
        EXPECT_EQ(ReadAll(path), "old drawing");  // not yet
        // Dropped without End: the old file stays and no partial file is left.
    }
    EXPECT_EQ(ReadAll(path), "old drawing");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"drawing.eps"}));

    EpsWriter writer;
    // This time the save runs to its end, and only then does the new prolog replace the old
    // content.
    ASSERT_TRUE(Write(list, writer, "drawing.eps").ok);
    EXPECT_EQ(ReadAll(path).rfind("%!PS-Adobe-2.0 EPSF-2.0 \n", 0), 0u);
    // WriteDisplayList has already ended the file, so this End repeats the successful result. A
    // writer that never began is different: there End reports an error.
    EXPECT_EQ(writer.End().ok, true);  // a second End changes nothing
    EXPECT_EQ(writer.open, 0);
}

TEST(EpsLifecycle, EndWithoutBeginWritesNothing) {
    EpsWriter writer;
    const WriteResult r = writer.End();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(writer.open, 0);
}

// A line break in the title would end the %% comment, and the interpreter would run the rest of
// the name as commands. Both line feed and carriage return count as breaks.
TEST_F(EpsTest, TitleCannotCarryPostScript) {
    const std::string name = "a\nshowpage\r(x) show\n.eps";
    DisplayList list;
    list.AddPolyline(Polyline({{0, 0}, {1, 1}}));
    EpsWriter writer;
    ASSERT_TRUE(Write(list, writer, name).ok);
    std::istringstream in(ReadAll(dir.File(name)));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 4u);
    // Each of the three breaks becomes a question mark, in the title only; the file keeps its real
    // name, under which it was read above. Parentheses may stay, since they mean nothing inside a
    // comment. The creator line following directly shows that the title takes up one line.
    EXPECT_EQ(lines[2], "%%Title: " + dir.File("a?showpage?(x) show?.eps") + " ");
    EXPECT_EQ(lines[3], "%%Creator: Ostrana ");
}

// A label starts at its point, moves back by half its text width and down by 0.35 of its size:
// 28.35 points give 9.92 and 14.17 give 4.96. Parentheses and backslashes are escaped because they
// delimit or escape PostScript strings. The label added later is written first, and the one at x =
// 40 and the one of size 0 leave no lines.
TEST_F(EpsTest, LabelsAreCentredBoldHelveticaInsideTheWindowOnly) {
    DisplayList list;
    list.AddLabel({{2, 3}, "G2", RgbColor(0, 255, 0), 1.0});
    list.AddLabel({{-1, 0.5}, "a(b)\\", RgbColor(Black), 0.5});
    list.AddLabel({{40, 0}, "far", RgbColor(Black), 1.0});
    list.AddLabel({{0, 0}, "", RgbColor(Black), 1.0});
    list.AddLabel({{0, 0}, "flat", RgbColor(Black), 0.0});
    EXPECT_EQ(Body(list), (std::vector<std::string>{
                              "/Helvetica-Bold findfont ",
                              "14.17 scalefont setfont ",
                              "0.00 0.00 0.00 setrgbcolor ",
                              "-28.35 14.17 moveto ",
                              "(a\\(b\\)\\\\) dup stringwidth pop 2 div neg -4.96 rmoveto show ",
                              "/Helvetica-Bold findfont ",
                              "28.35 scalefont setfont ",
                              "0.00 1.00 0.00 setrgbcolor ",
                              "56.69 85.04 moveto ",
                              "(G2) dup stringwidth pop 2 div neg -9.92 rmoveto show ",
                          }));
}

// Checks by pixels what the text cannot show: the shift by half the width is computed by the
// interpreter from the font, so only a rendering tells whether the label is centred.
TEST_F(EpsTest, GhostscriptShowsALabelAroundItsPoint) {
    DisplayList list;
    list.AddLabel({{0, 0}, "GGGG", RgbColor(Black), 1.0});
    EpsWriter writer;
    ASSERT_TRUE(Write(list, writer, "label.eps").ok);
    GreyImage img;
    ASSERT_TRUE(test::ReadPgm(dir.File("label.eps.pgm"), img));
    const double k = 72 / 2.54;
    // Dark pixels on both sides of the centre, none a few centimetres away.
    const auto darkIn = [&](double x0, double x1, double y0, double y1) {
        // Image rows count downwards, so the upper edge y1 gives the first row and y0 the last.
        // Below 128 a pixel counts as dark.
        int dark = 0;
        for (int y = static_cast<int>(421 - y1 * k); y <= static_cast<int>(421 - y0 * k); ++y)
            for (int x = static_cast<int>(297.5 + x0 * k); x <= static_cast<int>(297.5 + x1 * k);
                 ++x)
                dark += img.At(x, y) < 128 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(darkIn(-1.5, -0.1, -0.4, 0.4), 0);
    EXPECT_GT(darkIn(0.1, 1.5, -0.4, 0.4), 0);
    // The empty areas beside and above the label catch one that is too large or shifted, which the
    // first two checks alone would accept.
    EXPECT_EQ(darkIn(2.5, 4, -1, 1), 0);
    EXPECT_EQ(darkIn(-1, 1, 1, 2), 0);
}

TEST_F(EpsTest, GhostscriptDrawsWhereTheCoordinatesSay) {
    // A thick horizontal line on the x axis, a vertical one at x = -3 above it, and a
    // filled marker far right, rendered at 72 dpi: one pixel per point, origin at the
    // page centre (297.5, 421) with y up.
    // The portrait page shows world x from -10.5 to 10.5 only.
    PointList2 horizontal = Polyline({{-8, 0}, {8, 0}}, RgbColor(Black), 0.1);
    // Drawn only above the axis, so that a picture turned upside down is noticed: (-3, 5) must be
    // dark and (-3, -5) light.
    PointList2 vertical = Polyline({{-3, 2}, {-3, 8}}, RgbColor(Black), 0.1);
    DisplayList list;
    list.AddPolyline(horizontal);
    list.AddPolyline(vertical);
    Marker m({9, -6}, Square, 1, RgbColor(Black), RgbColor(Black));
    // Replaces the small default corners, 0.12 cm from the centre, by a square of 1 cm, so that a
    // point 0.4 cm below the centre still tests the fill.
    m.corners = {Vector2(8.5, -6.5), Vector2(9.5, -6.5), Vector2(9.5, -5.5), Vector2(8.5, -5.5)};
    list.AddShape(m);
    EpsWriter writer;
    ASSERT_TRUE(Write(list, writer, "picture.eps").ok);
    GreyImage img;
    ASSERT_TRUE(test::ReadPgm(dir.File("picture.eps.pgm"), img));
    // Width and height have to match first, since the pixel positions below assume one pixel per
    // point on this page.
    ASSERT_EQ(img.width, 595);
    ASSERT_EQ(img.height, 842);
    const double k = 72 / 2.54;
    // Turns centimetres into a pixel, with y flipped: (9, -6) becomes column 297.5 + 255.1, cut to
    // 552, and row 421 + 170.1, cut to 591.
    const auto pixel = [&](double x, double y) {
        return img.At(static_cast<int>(297.5 + x * k), static_cast<int>(421 - y * k));
    };
    // Light points sit close to the dark ones to pin down extent as well as place: 8.5 lies past
    // the line's end at 8, 0.3 cm is beyond half the line width of 0.05, and 9.7 is past the
    // square's side at 9.5.
    const struct {
        double x, y;
        bool dark;
    } cases[] = {
        {0, 0, true},  {7.5, 0, true},   {-7.5, 0, true},  {8.5, 0, false}, {0, 0.3, false},
        {-3, 5, true}, {-3, -5, false},  {-2.7, 5, false}, {9, -6, true},   {9, -6.4, true},
        {9, 6, false}, {9.7, -6, false}, {5, 5, false},
    };
    for (const auto& c : cases) {
        const int v = pixel(c.x, c.y);
        if (c.dark)
            EXPECT_LT(v, 128) << "(" << c.x << ", " << c.y << ")";
        else
            EXPECT_GT(v, 128) << "(" << c.x << ", " << c.y << ")";
    }
}

}  // namespace
}  // namespace lom
