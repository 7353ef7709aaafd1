// DXF out and in: drawings of every kind and shape written as splines and read back trace the
// same curves at matched parameters; the files hold what they claim (read back with dxflib
// itself, their splines evaluated by an independent spline library); the entities of other
// programs come in with their geometry, colours, widths and units; damaged files are refused
// with a message and give no curves.
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_fixtures.h"
#include "analysis/differential.h"
#include "files/filefaults.h"
#include "interchange/dxfexport.h"
#include "interchange/dxfstyle.h"
#include "interchange/import.h"
#include "support/tempdir.h"

#ifdef LOM_HAVE_SISL
#include "curves/oracle/sislcurve.h"
#endif

namespace lom {
namespace {

using test::Close;

// Turns the angles of bulges, 4 * atan(bulge) in radians, into the degrees ExpectArcs takes.
constexpr double kPi = 3.14159265358979323846;

// A view of the text's own bytes, without a copy: the string has to outlive every use of the span.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// ---- A DXF file read back with dxflib ----------------------------------------------------

struct FileSpline {
    // The order of the fields matters, because the reader fills this struct by position in
    // addSpline.
    int degree = 0;
    int flags = 0;
    std::vector<double> knots;
    std::vector<Vector3> controls;  // (x mm, y mm, weight)
    DL_Attributes attributes;

    // The curve is defined from knot number degree to the knot numbered by the count of control
    // points; the knots outside only shape the ends. For degree 2, five control points and the
    // knots 0, 0.5, ... 3.5 that is 1 to 2.5. Both need the complete knots and controls, so they
    // are of use after reading has ended.
    double Low() const { return knots[static_cast<std::size_t>(degree)]; }
    double High() const { return knots[controls.size()]; }
};

// Collects what dxflib reports while it reads. A spline arrives as a series of calls, its header
// first and then its knots and control points, so the later calls add to the last spline in the
// list.
class SplineReader : public DL_CreationAdapter {
  public:
    void addSpline(const DL_SplineData& d) override {
        // The attributes are copied here because the adapter holds those of the entity being read,
        // and the next entity replaces them.
        splines.push_back({static_cast<int>(d.degree), d.flags, {}, {}, getAttributes()});
    }
    void addControlPoint(const DL_ControlPointData& d) override {
        splines.back().controls.emplace_back(d.x, d.y, d.w);
    }
    void addKnot(const DL_KnotData& d) override { splines.back().knots.push_back(d.k); }
    // Lines, polylines and arcs are just counted. An export writes its curves as splines, so the
    // round trip expects this count to stay 0.
    void addLine(const DL_LineData&) override { ++others; }
    void addPolyline(const DL_PolylineData&) override { ++others; }
    void addArc(const DL_ArcData&) override { ++others; }
    void setVariableInt(const std::string& key, int value, int) override {
        if (key == "$INSUNITS") units = value;
    }

    std::vector<FileSpline> splines;
    int others = 0;
    // Stays -1 when the header names no unit, which no check can mistake for the 4 of millimetres.
    int units = -1;
};

// Reads the text from memory. A function that returns a value cannot use ASSERT_TRUE, so a failed
// read is recorded and the reader goes back with what it had collected.
SplineReader ReadBack(const std::string& text) {
    SplineReader reader;
    std::istringstream stream(text);
    DL_Dxf dxf;
    EXPECT_TRUE(dxf.in(stream, &reader));
    return reader;
}

// ---- Round trips -------------------------------------------------------------------------

// The parts of a file spline that became imported curves, in DXF parameters: the whole
// range when the import made one B-spline or one Bezier curve of it, else one per span.
struct Part {
    double a;
    double b;
    // Points into the vector given to PartsOf, which has to stay alive and unchanged while the
    // parts are used.
    const Curve* curve;
};

// Walks the splines and the curves side by side, with next as the first curve not yet matched.
// This relies on the import keeping the order of the file. When the curves run out the list simply
// ends, and when some are left over it is shorter than curves; the caller compares the sizes to
// notice that.
std::vector<Part> PartsOf(const std::vector<FileSpline>& splines,
                          const std::vector<Curve>& curves) {
    std::vector<Part> parts;
    std::size_t next = 0;
    for (const FileSpline& s : splines) {
        if (next >= curves.size()) break;
        std::vector<std::pair<double, double>> spans;
        // Looks at the knot intervals inside the spline's range and keeps those with a length, as
        // repeated knots give empty ones. With degree 2, five control points and the knots 0 0 0 1
        // 3 4 4 4, r runs from 2 to 4 and gives 0 to 1, 1 to 3 and 3 to 4.
        for (std::size_t r = static_cast<std::size_t>(s.degree); r < s.controls.size(); ++r) {
            if (s.knots[r] < s.knots[r + 1]) spans.emplace_back(s.knots[r], s.knots[r + 1]);
        }
        // One curve stands for the whole spline here, so it is matched with the full range.
        // Otherwise the spline was split, and the loop below gives each span the next curve.
        if (curves[next].kind == CurveKind::Nurbs || spans.size() == 1) {
            parts.push_back({s.Low(), s.High(), &curves[next++]});
            continue;
        }
        for (const auto& [a, b] : spans) {
            if (next < curves.size()) parts.push_back({a, b, &curves[next++]});
        }
    }
    return parts;
}

// Exports the curve, reads the file back and imports it: the file's splines cover the
// curve's range with its own parameters and trace it there, and the imported curves trace
// it at the matching parameters.
void CheckRoundTrip(const Curve& c, const std::string& what) {
    SCOPED_TRACE(what);
    const Curve drawing[] = {c};
    const DxfTextResult dxf = RenderDxf(drawing);
    ASSERT_TRUE(dxf.ok) << dxf.error;
    const SplineReader file = ReadBack(dxf.text);
    EXPECT_EQ(file.units, 4);  // millimetres
    EXPECT_EQ(file.others, 0);
    ASSERT_FALSE(file.splines.empty());
    for (const FileSpline& s : file.splines) {
        // The file holds no degree 0, so curves of order 1 also have to come out with a degree of
        // at least 1.
        ASSERT_GE(s.degree, 1);
        // A spline has one knot for each control point plus degree + 1 more. This is asserted, not
        // just expected, because Low and High index the knots on the strength of it.
        ASSERT_EQ(s.knots.size(), s.controls.size() + static_cast<std::size_t>(s.degree) + 1);
        EXPECT_TRUE(std::is_sorted(s.knots.begin(), s.knots.end()));
        // The colour goes out twice, as an exact 24-bit value and as the nearest index for readers
        // that know no true colour. Both are checked against the export's own helpers, which a
        // separate test pins to numbers.
        EXPECT_EQ(s.attributes.getColor24(), dxf::TrueColorValue(c.color));
        EXPECT_EQ(s.attributes.getColor(), dxf::NearestIndexedColor(c.color));
        EXPECT_EQ(s.attributes.getWidth(), dxf::NearestLineWeight(c.lineWidth));
        // Bit 4 of the flags marks a rational spline. It has to be set exactly when some weight
        // differs from 1, so a missing flag and a needless one both fail.
        const bool rational = std::any_of(s.controls.begin(), s.controls.end(),
                                          [](const Vector3& p) { return p.z != 1.0; });
        EXPECT_EQ((s.flags & 4) != 0, rational);
    }
    // A curve whose range is empty has no parameters to sample. For it the checks of the file's
    // structure, colour and width still run, and those that evaluate points are skipped.
    const bool ranged = c.tStart < c.tEnd;
    if (ranged) {
        // One after the other over the curve's range.
        EXPECT_EQ(file.splines.front().Low(), c.tStart);
        EXPECT_EQ(file.splines.back().High(), c.tEnd);
        // Compared exactly: a gap or an overlap of one rounding step between neighbours would
        // already mean that a parameter was recomputed instead of copied.
        for (std::size_t i = 1; i < file.splines.size(); ++i) {
            EXPECT_EQ(file.splines[i].Low(), file.splines[i - 1].High());
        }
    }
    // A B-spline of order 2 or more keeps its own knots, as many as the file's spline needs, taken
    // from the front of the curve's knot vector. Its control points run up to the last extended
    // index, which counts the repeated points of a closed curve too. Order 1 is left out, since
    // its steps cannot be one spline of degree 1 or more.
    if (c.kind == CurveKind::BSpline && c.order >= 2) {
        ASSERT_EQ(file.splines.size(), 1u);
        EXPECT_EQ(file.splines[0].knots,
                  std::vector<double>(c.Knots().data.begin(),
                                      c.Knots().data.begin() + static_cast<std::ptrdiff_t>(
                                                                   file.splines[0].knots.size())));
        EXPECT_EQ(static_cast<int>(file.splines[0].controls.size()), c.LastExtendedIndex() + 1);
    }

#ifdef LOM_HAVE_SISL
    // The file's own splines, evaluated by the other library, trace the curve.
    if (ranged) {
        for (const FileSpline& s : file.splines) {
            // The peer copies overlapping memory for a spline whose range starts or ends
            // with an empty span, which the address sanitizer stops at: such splines are
            // left to the import's own check below.
            const std::size_t degree = static_cast<std::size_t>(s.degree);
            // The range of a spline with m control points ends at knot m, so the two comparisons
            // below look at its first and its last interval.
            const std::size_t m = s.controls.size();
            const bool breaks =
                s.knots[degree] == s.knots[degree + 1] || s.knots[m - 1] == s.knots[m];
            if (breaks) continue;
            std::vector<Vector3> h;
            // From the file's (x, y, weight) in millimetres to the weighted form in centimetres,
            // weight first. A control point at (20, 30) mm with the weight 2 becomes (2, 4, 6).
            for (const Vector3& p : s.controls) h.emplace_back(p.z, p.z * p.x / 10, p.z * p.y / 10);
            test::SislCurvePtr sisl = test::MakeSislCurve(h, s.knots, s.degree + 1);
            ASSERT_TRUE(sisl);
            int left = 0;
            // A curve may jump where one spline ends and the next begins (order 1): the
            // end of a spline is compared only at the end of the range.
            const int last = &s == &file.splines.back() ? 16 : 15;
            for (int i = 0; i <= last; ++i) {
                // Sixteen equal steps over the range of this spline. The file keeps the curve's
                // parameters, so the same t goes to both evaluations.
                const double t = s.Low() + (s.High() - s.Low()) * i / 16.0;
                Vector2 p;
                ASSERT_TRUE(test::SislPointAt(sisl.get(), t, left, p));
                ASSERT_TRUE(Close(p, c.PointAt(t), 1e-9)) << "file spline at t = " << t;
            }
        }
    }
#endif

    // Imports the same text that dxflib read above, so a failure here lies between the file and
    // the importer or in the importer itself.
    const ImportResult back = ImportDxf(Bytes(dxf.text));
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.skipped, "");
    // The colour survives exactly through the true colour value. The width comes back as the
    // nearest one the format has, in hundredths of a millimetre: 50 is 0.5 mm, and 50 / 1000 =
    // 0.05 cm.
    for (const Curve& b : back.curves) {
        EXPECT_EQ(b.color, c.color);
        EXPECT_EQ(b.lineWidth, dxf::NearestLineWeight(c.lineWidth) / 1000.0);
    }
    // Every spline comes back as one NURBS curve with the file's knots.
    for (const Curve& b : back.curves) EXPECT_EQ(b.kind, CurveKind::Nurbs);
    // The whole knot vector has to return, where the check of the file compared just as many knots
    // as the file's spline has. An import that trimmed or rescaled the knots would draw the same
    // curve and still fail here.
    if (c.kind == CurveKind::BSpline && c.order >= 2) {
        ASSERT_EQ(back.curves.size(), 1u);
        EXPECT_EQ(back.curves[0].order, c.order);
        EXPECT_EQ(back.curves[0].knotVector.data, c.Knots().data);
    }
    // A Bezier curve of n points has degree n - 1 and so returns with the order n. A single point
    // would have degree 0, which the file cannot hold, and is therefore left out.
    if (c.kind == CurveKind::Bezier && c.controlPoints.count >= 2) {
        ASSERT_EQ(back.curves.size(), 1u);
        EXPECT_EQ(back.curves[0].controlPoints.count, c.controlPoints.count);
        EXPECT_EQ(back.curves[0].order, c.controlPoints.count);
    }
    if (c.kind == CurveKind::Nurbs) {
        // The same curve: order and knots exactly, points and weights to rounding.
        ASSERT_EQ(back.curves.size(), 1u);
        const Curve& b = back.curves[0];
        EXPECT_EQ(b.order, c.order);
        EXPECT_EQ(b.knotVector.data, c.knotVector.data);
        ASSERT_EQ(b.controlPoints.count, c.controlPoints.count);
        for (int i = 0; i < c.controlPoints.count; ++i) {
            // x is the weight, compared relative to its size. The positions are compared after the
            // division, because the file stores divided points and the import multiplies the
            // weight in again, which rounds.
            const Vector3 p = c.controlPoints.At(i), q = b.controlPoints.At(i);
            EXPECT_NEAR(q.x, p.x, 1e-12 * std::fabs(p.x));
            EXPECT_TRUE(Close(q.FromHomogeneous(), p.FromHomogeneous(), 1e-12));
        }
    }
    if (!ranged) return;
    const std::vector<Part> parts = PartsOf(file.splines, back.curves);
    // Guards both the sampling below and PartsOf: unless the counts agree, some imported curve
    // would go unchecked. It also comes before front and back are used.
    ASSERT_EQ(parts.size(), back.curves.size()) << "imported curves left over";
    EXPECT_EQ(parts.front().a, c.tStart);
    EXPECT_EQ(parts.back().b, c.tEnd);
    for (const Part& part : parts) {
        const Curve& b = *part.curve;
        // As with the file's splines, the end of a part is sampled just for the last one, because
        // an order 1 curve may jump where two parts meet.
        const int last = &part == &parts.back() ? 16 : 15;
        for (int i = 0; i <= last; ++i) {
            const double s = i / 16.0;
            // Maps s from 0 to 1 linearly onto the imported curve's range and onto the matching
            // part of the original. Equal points at equal s mean the same speed along the curve
            // and not merely the same outline.
            ASSERT_TRUE(Close(b.PointAt(b.tStart + s * (b.tEnd - b.tStart)),
                              c.PointAt(part.a + s * (part.b - part.a)), 1e-9))
                << "imported curve over [" << part.a << ", " << part.b << "] at " << s;
        }
    }
}

TEST(DxfRoundTrip, EveryKindAndShapeComesBackAsTheSameCurve) {
    // The fixed seed gives the same curves on each run, so the trial number in a failure message
    // is enough to find the curve again.
    std::mt19937 rng(4711);
    const RgbColor colors[] = {RgbColor(Black), RgbColor(200, 30, 60), RgbColor(Blue)};
    int trial = 0;
    for (const test::KindShape& ks : test::AllKindsAndShapes()) {
        for (int i = 0; i < 6; ++i, ++trial) {
            Curve c = test::RandomCurve(rng, ks.kind, ks.shape);
            // trial runs on across the kinds, so colours with period 3 and widths with period 5
            // meet in 15 combinations. The widths go from 0.02 to 0.06 cm, and some of them, such
            // as 0.06 cm or 60 hundredths of a millimetre, are values the format has.
            c.color = colors[trial % 3];
            c.lineWidth = 0.02 + 0.01 * (trial % 5);
            CheckRoundTrip(c, test::Describe(c) + ", trial " + std::to_string(trial));
        }
    }
}

// The corners of the kinds: a single point, steps of order 1, copies that close a curve,
// orders beyond the points.
TEST(DxfRoundTrip, DegenerateCurvesComeBackToo) {
    using test::Controlled;
    using test::Homogeneous;
    // The third number of a point is its weight, 1 when left out. The weights 2 and 0.5 make the
    // curves built on these points rational.
    const PointList3 four = Homogeneous({{0, 0}, {1, 2, 2}, {3, 1}, {4, 0, 0.5}});
    // The doubled point gives a step of length 0 between neighbours of an order 1 curve.
    const PointList3 repeated = Homogeneous({{0, 0}, {1, 1}, {1, 1}, {2, 0}});
    const struct {
        const char* name;
        Curve curve;
    } cases[] = {
        {"Bezier curve of one point", test::BezierOf({{1, 2, 3}})},
        {"Bezier curve of two points", test::BezierOf({{1, 2}, {3, 4, 2}})},
        {"B-spline of order 1", Controlled(repeated, CurveKind::BSpline, 1, CurveShape::Ordinary)},
        {"closed B-spline of order 1", Controlled(four, CurveKind::BSpline, 1, CurveShape::Closed)},
        {"closed B-spline of order 2", Controlled(four, CurveKind::BSpline, 2, CurveShape::Closed)},
        {"closed B-spline of order 4", Controlled(four, CurveKind::BSpline, 4, CurveShape::Closed)},
        {"B-spline of an order beyond its points",
         Controlled(four, CurveKind::BSpline, 9, CurveShape::BeginToEnd)},
        {"Roeschel curve of order 1",
         Controlled(four, CurveKind::Roeschel, 1, CurveShape::Ordinary)},
        {"closed Roeschel curve", Controlled(four, CurveKind::Roeschel, 2, CurveShape::Closed)},
        {"interpolation of one point", Controlled(Homogeneous({{1, 1}}), CurveKind::Interpolation)},
        {"Taylor curve of one group", test::TaylorOf(0.5, {{1, 2}})},
        {"closed Hermite Roeschel curve",
         test::HermiteRoeschelOf({{0, 0}, {1, 0}, {2, 1}, {0, 1}, {1, 3}}, {2, 1, 2}, 2,
                                 CurveShape::Closed)},
    };
    for (const auto& c : cases) CheckRoundTrip(c.curve, c.name);
}

TEST(DxfExport, CurvesWithoutASplineFormAreRefused) {
    // A sound curve comes first, so the messages have to name "curve 1", counted from 0, and the
    // whole drawing has to be refused for the sake of one curve.
    const Curve good = test::BezierOf({{0, 0}, {1, 1}});
    const struct {
        const char* name;
        Curve curve;
        const char* message;
    } cases[] = {
        {"weight 0", test::BezierOf({{0, 0}, {1, 1, 0}, {2, 0}}), "weight 0"},
        {"beyond the doubles in millimetres", test::BezierOf({{0, 0}, {1e308, 0}}),
         "not a finite number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Curve drawing[] = {good, c.curve};
        const DxfTextResult r = RenderDxf(drawing);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.text.empty());
        EXPECT_NE(r.error.find("curve 1: "), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;

        // Nothing is written, and a file that was there stays.
        test::TempDir dir;
        const std::string path = dir.File("old.dxf");
        // An existing file is put there first. A refusal must leave its content alone, and the
        // directory listing shows that no temporary file stays behind either.
        test::WriteAll(path, "old");
        const WriteResult w = WriteDxf(drawing, path);
        EXPECT_FALSE(w.ok);
        EXPECT_NE(w.error.find("old.dxf"), std::string::npos) << w.error;
        EXPECT_EQ(test::ReadAll(path), "old");
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.dxf"});
    }
}

// A weight the picture guards (within 1e-7 of 0) goes out guarded the same way: the spline
// starts where the drawn curve does, not at the point divided by the tiny weight.
TEST(DxfExport, TinyWeightsGoOutAsThePictureGuardsThem) {
    // The three weights lie on both sides of zero and all within the threshold, from almost
    // nothing to half of it.
    for (const double w : {1e-300, -1e-12, 5e-8}) {
        SCOPED_TRACE(w);
        const Curve curve = test::BezierOf({{-5, 0, w}, {1, 2}, {4, 0}});
        const Curve drawing[] = {curve};
        const DxfTextResult out = RenderDxf(drawing);
        ASSERT_TRUE(out.ok) << out.error;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(out.text.data());
        const ImportResult back = ImportDxf(std::span(bytes, out.text.size()));
        ASSERT_TRUE(back.ok) << back.error;
        ASSERT_EQ(back.curves.size(), 1u);
        // The spline's first control point as the file holds it, which is where a reader
        // that guards no weight starts the curve.
        const Vector3 first = back.curves[0].controlPoints.At(0);
        // The file's point is divided by its raw weight below, not with FromHomogeneous, whose
        // guard would hide a weight that was written too small.
        const Vector2 drawn = curve.PointAt(curve.tStart);
        EXPECT_NEAR(first.y / first.x, drawn.x, 1e-9);
        EXPECT_NEAR(first.z / first.x, drawn.y, 1e-9);
        // The weight in the file has the size of the guard itself, exactly 1e-7, in each of the
        // three cases. With that, a plain division and the guarded one give the same point.
        EXPECT_EQ(std::fabs(first.x), 1e-7);
    }
}

TEST(DxfExport, TheFileAppearsWholeOrNotAtAll) {
    const Curve drawing[] = {test::QuarterCircle(2.0)};
    test::TempDir dir;
    const std::string path = dir.File("out.dxf");
    const WriteResult written = WriteDxf(drawing, path);
    ASSERT_TRUE(written.ok) << written.error;
    // The file on disk has to equal the rendered text byte for byte, so whatever the other tests
    // show for RenderDxf also holds for written files.
    EXPECT_EQ(test::ReadAll(path), RenderDxf(drawing).text);

    test::WriteAll(path, "old");
    // The injected fault makes the writing fail with "no space left" at byte 100, when part of the
    // new content is already out. The old file has to survive this, with no partial file beside
    // it.
    const WriteResult failed =
        WriteDxf(drawing, path, InjectFault({.atByte = 100, .error = ENOSPC}));
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("out.dxf"), std::string::npos) << failed.error;
    EXPECT_EQ(test::ReadAll(path), "old");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.dxf"});
}

// The structure of the file as an independent reader checks it: its audit fixes nothing and
// finds no error (the OBJECTS dictionaries own what they list). Runs where python3-ezdxf is.
TEST(DxfExport, AnIndependentAuditFindsNothingToFix) {
    // The shell returns 0 when the module can be loaded. On other machines the test reports itself
    // as skipped instead of failing for a missing tool.
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3-ezdxf is not installed";
    }
    const Curve drawing[] = {test::QuarterCircle(2.0)};
    test::TempDir dir;
    const std::string path = dir.File("audit.dxf");
    ASSERT_TRUE(WriteDxf(drawing, path).ok);
    const std::string report = dir.File("report.txt");
    const std::string script =
        "import ezdxf, sys\n"
        "a = ezdxf.readfile(sys.argv[1]).audit()\n"
        "print(len(a.fixes), len(a.errors), *[e.message for e in a.fixes + a.errors], sep='|')\n";
    // The script stands in double quotes for the shell, so it may use single quotes but no double
    // quote, dollar sign or backquote. The two paths stand in single quotes. Both output streams
    // go to the report, so a Python error text appears in the failure message.
    const std::string command =
        "/usr/bin/python3 -c \"" + script + "\" '" + path + "' > '" + report + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::ReadAll(report);
    // The script prints the number of fixes and of errors and then their messages, joined by "|".
    // Two zeros and nothing after them is a file without findings.
    EXPECT_EQ(test::ReadAll(report), "0|0\n");
}

TEST(DxfExport, ColoursAndWidthsTakeTheNearestDxfValues) {
    // Black goes to index 7, which the import reads back as black. White has to take 255 for that
    // reason, since 7 would turn it black. A blue of 250 goes to 5, the pure blue close to it.
    EXPECT_EQ(dxf::NearestIndexedColor(RgbColor(0, 0, 0)), 7);
    EXPECT_EQ(dxf::NearestIndexedColor(RgbColor(255, 0, 0)), 1);
    EXPECT_EQ(dxf::NearestIndexedColor(RgbColor(0, 0, 250)), 5);
    EXPECT_EQ(dxf::NearestIndexedColor(RgbColor(255, 255, 255)), 255);
    EXPECT_EQ(dxf::TrueColorValue(RgbColor(0x12, 0x34, 0x56)), 0x123456);
    // Widths come in centimetres and go out in hundredths of a millimetre, rounded to a value from
    // the format's fixed list. 0.0105 cm is 10.5 and lands on 9, since the next one up is 13;
    // 0.052 cm is 52 and lands on 53, not 50. Above the list the largest value, 211, is taken.
    EXPECT_EQ(dxf::NearestLineWeight(0.05), 50);
    EXPECT_EQ(dxf::NearestLineWeight(0.0), 0);
    EXPECT_EQ(dxf::NearestLineWeight(0.0105), 9);
    EXPECT_EQ(dxf::NearestLineWeight(0.052), 53);
    EXPECT_EQ(dxf::NearestLineWeight(5.0), 211);
}

// ---- DXF files of other programs ---------------------------------------------------------

using Groups = std::vector<std::pair<int, std::string>>;

// Each group becomes two lines, the code and then the value, with no padding before the code. The
// line numbers expected in error messages and the searches for codes in the damaged files both
// depend on this layout.
std::string Text(const Groups& groups) {
    std::string out;
    for (const auto& [code, value] : groups) out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

// A file with the entities, after a header and layer table when given.
std::string File(const Groups& entities, const Groups& header = {}, const Groups& layers = {}) {
    std::string out;
    if (!header.empty())
        out += Text({{0, "SECTION"}, {2, "HEADER"}}) + Text(header) + Text({{0, "ENDSEC"}});
    if (!layers.empty()) {
        out += Text({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}}) + Text(layers) +
               Text({{0, "ENDTAB"}, {0, "ENDSEC"}});
    }
    return out + Text({{0, "SECTION"}, {2, "ENTITIES"}}) + Text(entities) +
           Text({{0, "ENDSEC"}, {0, "EOF"}});
}

ImportResult Import(const std::string& text) {
    return ImportDxf(Bytes(text));
}

// Gives n + 1 points, both ends included, at equal steps of the parameter. With n = 1 these are
// just the two ends.
std::vector<Vector2> Samples(const Curve& c, int n = 8) {
    std::vector<Vector2> out;
    for (int i = 0; i <= n; ++i) out.push_back(c.PointAt(c.tStart + (c.tEnd - c.tStart) * i / n));
    return out;
}

// Circular arcs trace their circle with curvature 1/r (positive where they turn left), in
// pieces of at most 90 degrees that meet exactly.
void ExpectArcs(const std::vector<Curve>& curves, Vector2 centre, double r, double turn,
                double sweepDegrees) {
    // 120 degrees need ceil(1.33) = 2 pieces and 360 need 4. The small amount taken off keeps a
    // sweep that rounding has put a hair above a multiple of 90 from asking for an extra piece.
    ASSERT_EQ(curves.size(), static_cast<std::size_t>(std::ceil(sweepDegrees / 90.0 - 1e-9)));
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const Curve& c = curves[i];
        EXPECT_EQ(c.kind, CurveKind::Bezier);
        // Three weighted points are a rational quadratic, the lowest degree that traces a circle
        // exactly.
        EXPECT_EQ(c.controlPoints.count, 3);
        for (int j = 0; j <= 8; ++j) {
            // Nine points of each piece are checked for their distance from the centre and for the
            // signed curvature. The curvature catches an arc drawn in the wrong direction, which
            // the distance alone would let through.
            const CurveGeometry g = GeometryAt(c, j / 8.0);
            EXPECT_TRUE(Close((g.point - centre).Length(), r, 1e-12));
            ASSERT_TRUE(g.curvature);
            EXPECT_TRUE(Close(*g.curvature, turn / r, 1e-9));
        }
        if (i > 0) {
            // Exact equality, because pieces that meet just within rounding would leave a tiny gap
            // in the drawing.
            EXPECT_EQ(c.PointAt(0.0), curves[i - 1].PointAt(1.0));
        }
    }
}

TEST(DxfImport, ArcsCirclesBulgesAndEllipsesAreExact) {
    // In millimetres: a circle of radius 1 cm about (2, 3) cm.
    ImportResult circle = Import(File({{0, "CIRCLE"}, {10, "20"}, {20, "30"}, {40, "10"}}));
    ASSERT_TRUE(circle.ok) << circle.error;
    ExpectArcs(circle.curves, {2, 3}, 1.0, 1.0, 360);
    // A full circle also has to close exactly, from its last piece to its first. It starts at
    // angle 0, one radius to the right of the centre.
    EXPECT_EQ(circle.curves.front().PointAt(0.0), circle.curves.back().PointAt(1.0));
    EXPECT_EQ(circle.curves.front().PointAt(0.0), Vector2(3, 3));

    ImportResult arc =
        Import(File({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "15"}, {50, "30"}, {51, "150"}}));
    ASSERT_TRUE(arc.ok) << arc.error;
    ExpectArcs(arc.curves, {0, 0}, 1.5, 1.0, 120);
    // The start angle of 30 degrees gives (1.5 * cos 30, 1.5 * sin 30), and cos 30 is the square
    // root of 0.75.
    EXPECT_TRUE(Close(arc.curves.front().PointAt(0.0), {1.5 * std::sqrt(0.75), 0.75}, 1e-15));

    // Seen from below, the arc is mirrored and turns the other way.
    ImportResult below = Import(
        File({{0, "ARC"}, {10, "10"}, {20, "0"}, {40, "5"}, {50, "0"}, {51, "90"}, {230, "-1"}}));
    ASSERT_TRUE(below.ok) << below.error;
    // A normal of -1 in group 230 mirrors x: the centre at 10 mm goes to -1 cm, and the start at
    // 10 + 5 = 15 mm goes to -1.5 cm. The mirrored arc turns right, hence the curvature sign -1.
    ExpectArcs(below.curves, {-1, 0}, 0.5, -1.0, 90);
    EXPECT_TRUE(Close(below.curves.front().PointAt(0.0), {-1.5, 0}, 1e-15));

    // A bulge of 0.5 and one of -2 (over 180 degrees, turning right); both arcs end on the
    // vertices exactly.
    ImportResult bulges = Import(File({{0, "LWPOLYLINE"},
                                       {90, "3"},
                                       {70, "0"},
                                       {10, "0"},
                                       {20, "0"},
                                       {42, "0.5"},
                                       {10, "40"},
                                       {20, "0"},
                                       {42, "-2"},
                                       {10, "40"},
                                       {20, "20"}}));
    ASSERT_TRUE(bulges.ok) << bulges.error;
    // For a chord c and a bulge b the radius is c * (1 + b * b) / (4 * b). That is 4 * 1.25 / 2 =
    // 2.5 cm for the first arc and, with the size of the bulge, 2 * 5 / 8 = 1.25 cm for the
    // second.
    const double r1 = 4.0 * (1 + 0.25) / (4 * 0.5);
    const double r2 = 2.0 * (1 + 4.0) / (4 * 2.0);
    // The swept angle is 4 * atan(b): about 106 degrees for 0.5, so two pieces, and about 254
    // degrees for 2, so three. The first two curves therefore belong to the first arc and the rest
    // to the second.
    const std::vector<Curve> first(bulges.curves.begin(), bulges.curves.begin() + 2);
    const std::vector<Curve> second(bulges.curves.begin() + 2, bulges.curves.end());
    // The centre lies c * (1 - b * b) / (4 * b) from the middle of the chord: 4 * 0.75 / 2 = 1.5
    // cm above (2, 0). For the second arc the same formula gives 0.75 cm to the left of (4, 1).
    ExpectArcs(first, {2, 4 * (1 - 0.25) / (4 * 0.5)}, r1, 1.0, 4 * std::atan(0.5) * 180 / kPi);
    ExpectArcs(second, {4 - 0.75, 1}, r2, -1.0, 4 * std::atan(2.0) * 180 / kPi);
    EXPECT_EQ(bulges.curves.front().PointAt(0.0), Vector2(0, 0));
    EXPECT_EQ(bulges.curves[1].PointAt(1.0), Vector2(4, 0));
    EXPECT_EQ(bulges.curves.back().PointAt(1.0), Vector2(4, 2));

    // Half an ellipse about (5, 0) cm, its major axis (2, 1) cm, ratio 0.5: every point is on
    // it, the ends are the axis ends.
    ImportResult ellipse = Import(File({{0, "ELLIPSE"},
                                        {10, "50"},
                                        {20, "0"},
                                        {11, "20"},
                                        {21, "10"},
                                        {40, "0.5"},
                                        {41, "0"},
                                        {42, "3.141592653589793"}}));
    ASSERT_TRUE(ellipse.ok) << ellipse.error;
    ASSERT_EQ(ellipse.curves.size(), 2u);
    // The minor axis is the major one turned by 90 degrees and scaled by the ratio: (-1, 2) * 0.5
    // = (-0.5, 1).
    const Vector2 c(5, 0), major(2, 1), minor(-0.5, 1);
    for (const Curve& piece : ellipse.curves) {
        for (const Vector2 p : Samples(piece)) {
            const Vector2 d = p - c;
            // Projects the point on both axes, dividing by their squared lengths, 5 and 1.25. In
            // these coordinates the ellipse is the unit circle, whatever its position and tilt.
            const double u = (d.x * major.x + d.y * major.y) / 5.0;
            const double v = (d.x * minor.x + d.y * minor.y) / 1.25;
            EXPECT_TRUE(Close(u * u + v * v, 1.0, 1e-12));
        }
    }
    // Parameter 0 is the end of the major axis, (7, 1). The two pieces meet at the end of the
    // minor axis, (4.5, 1), and stop at the opposite end, (3, -1).
    EXPECT_TRUE(Close(ellipse.curves.front().PointAt(0.0), c + major, 1e-15));
    EXPECT_TRUE(Close(ellipse.curves.front().PointAt(1.0), c + minor, 1e-15));
    EXPECT_TRUE(Close(ellipse.curves.back().PointAt(1.0), c - major, 1e-15));
}

TEST(DxfImport, PolylinesKeepTheirStraightRunsTogether) {
    // A closed square: one closed B-spline of order 2 through the corners, which its samples
    // hit.
    const ImportResult square = Import(File({{0, "LWPOLYLINE"},
                                             {90, "4"},
                                             {70, "1"},
                                             {10, "0"},
                                             {20, "0"},
                                             {10, "10"},
                                             {20, "0"},
                                             {10, "10"},
                                             {20, "10"},
                                             {10, "0"},
                                             {20, "10"}}));
    ASSERT_TRUE(square.ok) << square.error;
    ASSERT_EQ(square.curves.size(), 1u);
    const Curve& s = square.curves[0];
    EXPECT_EQ(s.kind, CurveKind::BSpline);
    EXPECT_EQ(s.shape, CurveShape::Closed);
    EXPECT_EQ(s.order, 2);
    // The first corner stands at the end again, because a closed curve returns to its start. The
    // comparison is exact: the corners are to be hit, not approached.
    const std::vector<Vector2> corners{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    std::vector<Vector2> samples;
    SampleCurve(s, samples);
    EXPECT_EQ(samples, corners);

    // An old-style polyline: a repeated vertex is dropped, a bulge splits the straight run,
    // the frame of a fitted spline is left out.
    const ImportResult old = Import(File(
        {{0, "POLYLINE"}, {66, "1"},  {70, "0"},     {0, "VERTEX"}, {10, "0"},     {20, "0"},
         {0, "VERTEX"},   {10, "10"}, {20, "0"},     {0, "VERTEX"}, {10, "10"},    {20, "0"},
         {0, "VERTEX"},   {10, "20"}, {20, "0"},     {42, "1"},     {0, "VERTEX"}, {10, "99"},
         {20, "99"},      {70, "16"}, {0, "VERTEX"}, {10, "40"},    {20, "0"},     {0, "VERTEX"},
         {10, "50"},      {20, "0"},  {0, "SEQEND"}}));
    ASSERT_TRUE(old.ok) << old.error;
    ASSERT_EQ(old.curves.size(), 4u);  // a run of two segments, two quarter arcs, a line
    // The run goes from 0 to 10 to 20 mm. The repeated vertex at 10 mm leaves no trace in its
    // samples, where it would appear as an extra point (1, 0).
    EXPECT_EQ(old.curves[0].kind, CurveKind::BSpline);
    EXPECT_EQ(old.curves[0].shape, CurveShape::BeginToEnd);
    samples.clear();
    SampleCurve(old.curves[0], samples);
    EXPECT_EQ(samples, (std::vector<Vector2>{{0, 0}, {1, 0}, {2, 0}}));
    // A bulge of 1 is a half circle. From 20 to 40 mm it has the radius 1 cm about (3, 0) and
    // sweeps 180 degrees in two pieces. The vertex at (99, 99), marked with flag 16, must not move
    // its end.
    ExpectArcs({old.curves[1], old.curves[2]}, {3, 0}, 1.0, 1.0, 180);
    EXPECT_EQ(old.curves[3].kind, CurveKind::Bezier);
    EXPECT_EQ(Samples(old.curves[3], 1), (std::vector<Vector2>{{4, 0}, {5, 0}}));
}

TEST(DxfImport, EverySplineBecomesOneNurbsCurveWithItsKnotsAndWeights) {
    // Writes a spline from file values: the points are undivided positions in millimetres with the
    // weight in z, which goes into group 41. The group counts are taken from the vectors, so they
    // match. std::to_string keeps six decimals, enough for the halves among the knots.
    const auto spline = [](int degree, std::vector<double> knots, std::vector<Vector3> points,
                           int flags = 8) {
        Groups g{{0, "SPLINE"},
                 {70, std::to_string(flags)},
                 {71, std::to_string(degree)},
                 {72, std::to_string(knots.size())},
                 {73, std::to_string(points.size())}};
        for (double k : knots) g.push_back({40, std::to_string(k)});
        for (const Vector3& p : points) {
            g.push_back({10, std::to_string(p.x)});
            g.push_back({20, std::to_string(p.y)});
            g.push_back({30, "0"});
            g.push_back({41, std::to_string(p.z)});
        }
        return File(g);
    };
    const std::vector<Vector3> five{{0, 0, 1}, {10, 20, 2}, {30, 10, 1}, {40, 0, 1}, {50, 30, 1}};
    // The last two points repeat the first two, weights included. This is how a periodic spline of
    // degree 2 closes without clamped ends.
    const std::vector<Vector3> wrapped{{0, 0, 1}, {10, 20, 2}, {30, 10, 1}, {0, 0, 1}, {10, 20, 2}};
    std::vector<Vector3> many;
    // Degree 30 needs at least 31 points, and with them 31 + 30 + 1 = 62 knots: 31 zeros and 31
    // ones. That leaves a single span, so one Bezier curve is expected.
    for (int i = 0; i < 31; ++i) many.emplace_back(i, i % 2, 1);
    std::vector<double> clampedHigh(31, 0.0);
    clampedHigh.resize(62, 1.0);
    const struct {
        const char* name;
        std::string file;
        std::vector<double> knots;  // empty: Bezier pieces
        std::size_t curves;
    } cases[] = {
        {"uniform",
         spline(2, {0, .5, 1, 1.5, 2, 2.5, 3, 3.5}, five),
         {0, .5, 1, 1.5, 2, 2.5, 3, 3.5},
         1},
        {"clamped uniform",
         spline(3, {2, 2, 2, 2, 4, 6, 6, 6, 6}, five),
         {2, 2, 2, 2, 4, 6, 6, 6, 6},
         1},
        {"periodic, last points repeating the first",
         spline(2, {0, 1, 2, 3, 4, 5, 6, 7}, wrapped, 8 | 2 | 1),
         {0, 1, 2, 3, 4, 5, 6, 7},
         1},
        {"one span",
         spline(4, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, five),
         {0, 0, 0, 0, 0, 1, 1, 1, 1, 1},
         1},
        {"uneven inner knots",
         spline(2, {0, 0, 0, 1, 3, 4, 4, 4}, five),
         {0, 0, 0, 1, 3, 4, 4, 4},
         1},
        {"a break", spline(1, {0, 0, 1, 1, 2, 2, 3}, five), {0, 0, 1, 1, 2, 2, 3}, 1},
        // What no NURBS curve holds: a knot more often than the order, a degree above 29.
        {"a knot beyond the order", spline(1, {0, 0, 0, 1, 2, 3, 3}, five), {}, 3},
        {"degree 30", spline(30, clampedHigh, many), {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult r = Import(c.file);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.curves.size(), c.curves);
        // An empty knot list marks the cases that fall back to Bezier pieces, one for each span
        // with a length. The knots 0 0 0 1 2 3 3 with degree 1 and five points have the range 0 to
        // 3, and so give three curves.
        if (c.knots.empty()) {
            for (const Curve& curve : r.curves) EXPECT_EQ(curve.kind, CurveKind::Bezier);
            continue;
        }
        const Curve& curve = r.curves[0];
        EXPECT_EQ(curve.kind, CurveKind::Nurbs);
        // Exact equality: the knots are taken over as the file has them, neither scaled to 0 to 1
        // nor moved to start at 0, as the case from 2 to 6 shows.
        EXPECT_EQ(curve.knotVector.data, c.knots);
        ASSERT_EQ(curve.controlPoints.count, 5);
        EXPECT_EQ(curve.controlPoints.At(1).x, 2.0);  // the weight
        // The file's second point, (10, 20) mm with the weight 2, has to divide back to (1, 2) cm,
        // so the import multiplied the position by the weight.
        EXPECT_TRUE(Close(curve.controlPoints.At(1).FromHomogeneous(), {1, 2}, 1e-15));
    }
    // The periodic spline draws the same closed curve.
    const ImportResult closed = Import(spline(2, {0, 1, 2, 3, 4, 5, 6, 7}, wrapped, 8 | 2 | 1));
    ASSERT_TRUE(closed.ok);
    const Curve& c = closed.curves[0];
    // Its range runs from knot 2 to knot 5, where the repeated points shape both ends alike, so
    // the start and the end coincide without the curve being marked as closed.
    EXPECT_TRUE(Close(c.PointAt(c.tStart), c.PointAt(c.tEnd), 1e-15));
}

// A spline given by fit points only: the cubic through them with chord-length parameters,
// natural ends or the tangents the file gives.
TEST(DxfImport, FitPointSplinesBecomeTheCubicThroughThem) {
    const std::vector<Vector2> fit{{0, 0}, {10, 20}, {30, 10}, {40, 40}, {60, 30}};
    // Writes a spline with fit points and no control points or knots. Groups 12 and 22 carry the
    // start tangent and 13 and 23 the end tangent; they are left out entirely for natural ends,
    // since a zero tangent would not say the same.
    const auto file = [&](std::optional<Vector2> start, std::optional<Vector2> end) {
        Groups g{{0, "SPLINE"}, {70, "8"}, {71, "3"}, {74, std::to_string(fit.size())}};
        if (start) {
            g.insert(g.end(), {{12, std::to_string(start->x)}, {22, std::to_string(start->y)}});
        }
        if (end) g.insert(g.end(), {{13, std::to_string(end->x)}, {23, std::to_string(end->y)}});
        for (const Vector2& p : fit) {
            g.push_back({11, std::to_string(p.x)});
            g.push_back({21, std::to_string(p.y)});
            g.push_back({31, "0"});
        }
        return File(g);
    };
    for (const bool tangents : {false, true}) {
        SCOPED_TRACE(tangents ? "tangents" : "natural ends");
        // The start tangent has the length 3 on purpose: the speed checked further down is 1, so
        // the direction counts and the length does not.
        const std::optional<Vector2> start =
            tangents ? std::optional<Vector2>(Vector2(0, 3)) : std::nullopt;
        const std::optional<Vector2> end =
            tangents ? std::optional<Vector2>(Vector2(1, -1)) : std::nullopt;
        const ImportResult r = Import(file(start, end));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.skipped, "");
        ASSERT_EQ(r.curves.size(), 1u);
        const Curve& c = r.curves[0];
        ASSERT_EQ(c.kind, CurveKind::Nurbs);
        EXPECT_EQ(c.order, 4);
        // Through every fit point (in cm) at its chord-length parameter (in the file's
        // units), the knots.
        const std::vector<double>& u = c.knotVector.data;
        // A cubic through five points has 11 knots: the first parameter four times, the three
        // inner ones once, and the last four times. Fit point j therefore has its parameter at
        // index 3 + j.
        ASSERT_EQ(u.size(), fit.size() + 6);
        for (std::size_t j = 0; j < fit.size(); ++j) {
            const double t = u[3 + j];
            EXPECT_TRUE(Close(c.PointAt(t), 0.1 * fit[j], 1e-12)) << j;
            if (j > 0) {
                // The parameter grows by the straight distance between neighbours in the file's
                // millimetres. The first step is the length of (10, 20), about 22.36, although the
                // points themselves are in centimetres by then.
                EXPECT_NEAR(t - u[2 + j], (fit[j] - fit[j - 1]).Length(), 1e-12);
            }
        }
        // A millionth of the range is small enough for a difference quotient to stand for the
        // derivative within the tolerances below. d0 looks forward from the start and d1 back from
        // the end, so both stay inside the curve's range.
        const double h = 1e-6 * (c.tEnd - c.tStart);
        const Vector2 d0 = (1.0 / h) * (c.PointAt(c.tStart + h) - c.PointAt(c.tStart));
        const Vector2 d1 = (1.0 / h) * (c.PointAt(c.tEnd) - c.PointAt(c.tEnd - h));
        if (tangents) {
            // Unit speed in the file's units (a millimetre, 0.1 cm, a unit of the parameter)
            // in the tangent's direction.
            EXPECT_TRUE(Close(d0, Vector2(0, 0.1), 1e-5));
            // (1, -1) has the length sqrt(2), so the factor sqrt(0.5) makes it a unit vector, and
            // 0.1 turns one millimetre for each unit of the parameter into centimetres.
            EXPECT_TRUE(Close(d1, 0.1 * std::sqrt(0.5) * Vector2(1, -1), 1e-5));
        } else {
            // No curvature at the ends: the first differences change linearly.
            const Vector2 a = c.PointAt(c.tStart), b = c.PointAt(c.tStart + h),
                          e = c.PointAt(c.tStart + 2 * h);
            // The second difference over h * h approximates the second derivative, which is zero
            // at a natural end.
            EXPECT_LT((e - 2.0 * b + a).Length() / (h * h), 1e-3);
            const Vector2 x = c.PointAt(c.tEnd), y = c.PointAt(c.tEnd - h),
                          z = c.PointAt(c.tEnd - 2 * h);
            EXPECT_LT((z - 2.0 * y + x).Length() / (h * h), 1e-3);
        }
    }
    // Fewer than two places are no curve.
    Groups one{{0, "SPLINE"}, {70, "8"}, {71, "3"}, {74, "2"}, {11, "5"},
               {21, "5"},     {31, "0"}, {11, "5"}, {21, "5"}, {31, "0"}};
    const ImportResult none = Import(File(one));
    // Both fit points are at (5, 5), so no curve can come of them. The import of the text still
    // succeeds and reports the loss in skipped; a file that yields nothing at all is refused by
    // ImportFile instead.
    ASSERT_TRUE(none.ok) << none.error;
    EXPECT_TRUE(none.curves.empty());
    EXPECT_EQ(none.skipped, "not imported: 1 spline without control points or two fit points");
}

TEST(DxfImport, UnitsColoursAndWidthsAreTakenOver) {
    // The line is one unit long from the origin, so the x of its end is the size of the unit in
    // centimetres.
    const Groups line{{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}};
    const struct {
        const char* name;
        Groups header;
        double cm;
    } units[] = {
        {"no units (millimetres)", {}, 0.1},
        {"millimetres", {{9, "$INSUNITS"}, {70, "4"}}, 0.1},
        {"inches", {{9, "$INSUNITS"}, {70, "1"}}, 2.54},
        {"centimetres", {{9, "$INSUNITS"}, {70, "5"}}, 1.0},
        {"metres", {{9, "$INSUNITS"}, {70, "6"}}, 100.0},
    };
    for (const auto& u : units) {
        const ImportResult r = Import(File(line, u.header));
        ASSERT_TRUE(r.ok) << u.name << ": " << r.error;
        ASSERT_EQ(r.curves.size(), 1u);
        EXPECT_EQ(r.curves[0].PointAt(1.0), Vector2(u.cm, 0)) << u.name;
        // A straight line needs no points between its ends, so it is sampled just at those two.
        EXPECT_EQ(r.curves[0].sampleCount, 2) << u.name;
    }

    // The three layers differ in how they give their style. "red" has an index and a width, where
    // 35 hundredths of a millimetre are 0.035 cm. "off" has a negative index, which marks a hidden
    // layer, and the true colour 1193046 = 0x123456. "plain" has the width -3, the default, which
    // comes in as 0.05 cm.
    const Groups layers{{0, "LAYER"}, {2, "red"},   {70, "0"}, {62, "1"},  {370, "35"},
                        {0, "LAYER"}, {2, "off"},   {70, "0"}, {62, "-3"}, {420, "1193046"},
                        {0, "LAYER"}, {2, "plain"}, {70, "0"}, {62, "7"},  {370, "-3"}};
    const struct {
        const char* name;
        Groups style;
        RgbColor color;
        double width;
    } styles[] = {
        {"indexed colour", {{8, "plain"}, {62, "3"}}, RgbColor(0, 255, 0), 0.05},
        {"true colour before the index",
         {{8, "plain"}, {62, "3"}, {420, "3355443"}},
         RgbColor(0x33, 0x33, 0x33),
         0.05},
        {"by layer", {{8, "red"}}, RgbColor(255, 0, 0), 0.035},
        {"by layer, the layer's true colour",
         {{8, "off"}, {62, "256"}},
         RgbColor(0x12, 0x34, 0x56),
         0.05},
        {"index 7 on white paper", {{8, "red"}, {62, "7"}, {370, "18"}}, RgbColor(0, 0, 0), 0.018},
        {"a layer no table names", {{8, "nowhere"}}, RgbColor(0, 0, 0), 0.05},
        {"by block", {{8, "red"}, {62, "0"}, {370, "-2"}}, RgbColor(0, 0, 0), 0.05},
    };
    for (const auto& s : styles) {
        Groups entity = line;
        // The style goes in right behind the group 0 that opens the entity. In front of it, these
        // groups would belong to whatever came before.
        entity.insert(entity.begin() + 1, s.style.begin(), s.style.end());
        const ImportResult r = Import(File(entity, {}, layers));
        ASSERT_TRUE(r.ok) << s.name << ": " << r.error;
        ASSERT_EQ(r.curves.size(), 1u);
        EXPECT_EQ(r.curves[0].color, s.color) << s.name;
        // An entity without a width of its own takes its layer's. A layer that no table lists, or
        // one with the default width, ends at 0.05 cm.
        EXPECT_EQ(r.curves[0].lineWidth, s.width) << s.name;
    }
}

// A BLOCKS section of the given definitions: name, base point, entities.
struct BlockText {
    std::string name;
    // The point of the definition, in millimetres, that lands on the insertion point of a
    // reference. It is subtracted before scaling and turning.
    Vector2 base;
    Groups entities;
};
// The definitions come before the entities that refer to them, in a section of their own. The
// result of File can follow directly because it starts with its own section and brings the end of
// the file.
std::string WithBlocks(const std::vector<BlockText>& blocks, const Groups& entities) {
    std::string out = Text({{0, "SECTION"}, {2, "BLOCKS"}});
    for (const BlockText& b : blocks) {
        out += Text({{0, "BLOCK"},
                     {2, b.name},
                     {70, "0"},
                     {10, std::to_string(b.base.x)},
                     {20, std::to_string(b.base.y)}}) +
               Text(b.entities) + Text({{0, "ENDBLK"}});
    }
    return out + Text({{0, "ENDSEC"}}) + File(entities);
}

// The ends of the imported curves, in world cm.
std::vector<std::pair<Vector2, Vector2>> Ends(const ImportResult& r) {
    std::vector<std::pair<Vector2, Vector2>> out;
    for (const Curve& c : r.curves) out.emplace_back(c.PointAt(c.tStart), c.PointAt(c.tEnd));
    return out;
}

TEST(DxfImport, BlockReferencesPlaceTheirBlocks) {
    // A line from the base point (10, 0) mm to (20, 0) mm: 1 cm long from the block's origin.
    const BlockText unit{
        "u", {10, 0}, {{0, "LINE"}, {62, "0"}, {10, "10"}, {20, "0"}, {11, "20"}, {21, "0"}}};
    struct Case {
        const char* name;
        Groups insert;
        std::vector<std::pair<Vector2, Vector2>> ends;
    };
    // A reference scales, then turns, then moves. Scaled by 2 and turned by 90 degrees, the line's
    // end goes from (1, 0) over (2, 0) to (0, 2). The array turns its offsets too: the column step
    // of 3 cm becomes (0, 3) and the row step of 4 cm becomes (-4, 0). Columns run fastest, which
    // fixes the order of the expected ends.
    const Case cases[] = {
        {"placed", {{0, "INSERT"}, {2, "u"}, {10, "50"}, {20, "30"}}, {{{5, 3}, {6, 3}}}},
        {"scaled and rotated",
         {{0, "INSERT"}, {2, "u"}, {10, "0"}, {20, "0"}, {41, "2"}, {50, "90"}},
         {{{0, 0}, {0, 2}}}},
        {"mirrored by a negative scale",
         {{0, "INSERT"}, {2, "u"}, {10, "0"}, {20, "0"}, {41, "-1"}},
         {{{0, 0}, {-1, 0}}}},
        {"mirrored, seen from below",
         {{0, "INSERT"}, {2, "u"}, {10, "10"}, {20, "0"}, {230, "-1"}},
         {{{-1, 0}, {-2, 0}}}},
        {"a column and row array, turned with the reference",
         {{0, "INSERT"},
          {2, "u"},
          {10, "0"},
          {20, "0"},
          {50, "90"},
          {70, "2"},
          {71, "2"},
          {44, "30"},
          {45, "40"}},
         {{{0, 0}, {0, 1}}, {{0, 3}, {0, 4}}, {{-4, 0}, {-4, 1}}, {{-4, 3}, {-4, 4}}}},
        {"a reference to no block is counted", {{0, "INSERT"}, {2, "none"}}, {}},
    };
    for (const Case& c : cases) {
        const ImportResult r = Import(WithBlocks({unit}, c.insert));
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        const auto ends = Ends(r);
        ASSERT_EQ(ends.size(), c.ends.size()) << c.name;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            EXPECT_TRUE(Close(ends[i].first, c.ends[i].first, 1e-12)) << c.name << " " << i;
            EXPECT_TRUE(Close(ends[i].second, c.ends[i].second, 1e-12)) << c.name << " " << i;
        }
        // A reference to an unknown name does not refuse the file: it gives no curves and is
        // counted.
        if (c.ends.empty()) {
            EXPECT_EQ(r.skipped, "not imported: 1 block reference without its block");
        }
    }

    // Nested: "outer" holds "unit" turned by 90 degrees at (0, 10) mm and an arc; outer is
    // placed at (100, 0) mm and scaled by 2. The reference's colour goes to what is drawn
    // by block (62 = 0); the block's attributes are texts.
    const BlockText outer{"outer",
                          {0, 0},
                          {{0, "INSERT"},
                           {2, "u"},
                           {10, "0"},
                           {20, "10"},
                           {50, "90"},
                           {62, "0"},
                           {0, "ARC"},
                           {10, "0"},
                           {20, "0"},
                           {40, "10"},
                           {50, "0"},
                           {51, "90"}}};
    const ImportResult nested = Import(WithBlocks({unit, outer}, {{0, "INSERT"},
                                                                  {2, "outer"},
                                                                  {66, "1"},
                                                                  {10, "100"},
                                                                  {20, "0"},
                                                                  {41, "2"},
                                                                  {42, "2"},
                                                                  {62, "1"},
                                                                  {0, "ATTRIB"},
                                                                  {1, "a"},
                                                                  {0, "SEQEND"}}));
    ASSERT_TRUE(nested.ok) << nested.error;
    ASSERT_EQ(nested.curves.size(), 2u);
    // Inside "outer" the line is turned upright and moved to run from (0, 1) to (0, 2) cm. The
    // outer reference doubles that and adds (10, 0), which gives (10, 2) to (10, 4).
    EXPECT_TRUE(Close(Ends(nested)[0].first, {10, 2}, 1e-12));
    EXPECT_TRUE(Close(Ends(nested)[0].second, {10, 4}, 1e-12));
    // The colour passes through two levels: the line takes that of its reference, which is by
    // block itself and takes the red of the outer one.
    EXPECT_EQ(nested.curves[0].color, RgbColor(255, 0, 0));
    ExpectArcs({nested.curves[1]}, {10, 0}, 2.0, 1.0, 90);
    EXPECT_EQ(nested.skipped, "not imported: 1 text");
}

TEST(DxfImport, BlockCyclesAndDepthsAreRefused) {
    // b0 refers to b1 and so on up to b20, which holds a real line. No block repeats, so this has
    // to fail for its depth and not as a cycle.
    std::vector<BlockText> chain;
    for (int i = 0; i < 20; ++i) {
        chain.push_back(
            {"b" + std::to_string(i), {0, 0}, {{0, "INSERT"}, {2, "b" + std::to_string(i + 1)}}});
    }
    chain.push_back({"b20", {0, 0}, {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}});
    // Ten arrays of 10 x 10 references of the one before: 10^20 texts.
    std::vector<BlockText> wide{{"w0", {0, 0}, {{0, "TEXT"}, {1, "a"}}}};
    // Each level multiplies by 100, and the depth of 11 blocks stays within the permitted nesting.
    // The innermost block holds a text and no curve, so a limit that counted finished curves would
    // never be reached; the placing itself has to be bounded.
    for (int i = 1; i <= 10; ++i) {
        wide.push_back({"w" + std::to_string(i),
                        {0, 0},
                        {{0, "INSERT"}, {2, "w" + std::to_string(i - 1)}, {70, "10"}, {71, "10"}}});
    }
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"itself",
         WithBlocks({{"a", {0, 0}, {{0, "INSERT"}, {2, "a"}}}}, {{0, "INSERT"}, {2, "a"}}),
         "the block \"a\" refers to itself"},
        {"through another",
         WithBlocks(
             {{"a", {0, 0}, {{0, "INSERT"}, {2, "b"}}}, {"b", {0, 0}, {{0, "INSERT"}, {2, "a"}}}},
             {{0, "INSERT"}, {2, "a"}}),
         "refers to itself"},
        {"too deep", WithBlocks(chain, {{0, "INSERT"}, {2, "b0"}}),
         "block references nest deeper than 16"},
        {"too many", WithBlocks(wide, {{0, "INSERT"}, {2, "w10"}}), "more than"},
    };
    for (const auto& c : cases) {
        const ImportResult r = Import(c.text);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.curves.empty()) << c.name;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.name << ": " << r.error;
        // Position 0, not just somewhere: the message has to begin with the reference that led to
        // the failure.
        EXPECT_EQ(r.error.find("INSERT at line"), 0u) << c.name << ": " << r.error;
    }
}

// Rounding noise in a bulge is a straight segment; the layer colour INT_MIN is a layer that
// is off with no colour of the 255.
TEST(DxfImport, EdgesOfBulgesAndColours) {
    for (const char* bulge : {"1e-17", "-1e-12", "9e-10"}) {
        const ImportResult r = Import(File({{0, "LWPOLYLINE"},
                                            {90, "2"},
                                            {10, "0"},
                                            {20, "0"},
                                            {42, bulge},
                                            {10, "100000"},
                                            {20, "0"}}));
        ASSERT_TRUE(r.ok) << bulge << ": " << r.error;
        ASSERT_EQ(r.curves.size(), 1u) << bulge;
        // Two control points are a straight line, where an arc would have three. The bulges reach
        // from rounding noise up to 9e-10, the last one just under the limit.
        EXPECT_EQ(r.curves[0].controlPoints.count, 2) << bulge;
        for (const Vector2 p : Samples(r.curves[0])) EXPECT_EQ(p.y, 0.0) << bulge;
    }
    // Just above: an arc, within its sagitta of the chord (no far centre).
    const ImportResult arc = Import(File({{0, "LWPOLYLINE"},
                                          {90, "2"},
                                          {10, "0"},
                                          {20, "0"},
                                          {42, "2e-9"},
                                          {10, "100000"},
                                          {20, "0"}}));
    ASSERT_TRUE(arc.ok) << arc.error;
    ASSERT_EQ(arc.curves.size(), 1u);
    EXPECT_EQ(arc.curves[0].controlPoints.count, 3);
    // The height of an arc over its chord is the bulge times half the chord: 2e-9 * 10000 cm / 2 =
    // 1e-5 cm. The factor leaves room for rounding.
    for (const Vector2 p : Samples(arc.curves[0])) EXPECT_LE(std::fabs(p.y), 1e-5 * (1 + 1e-9));

    const ImportResult layer = Import(
        File({{0, "LINE"}, {8, "off"}, {62, "256"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}, {},
             {{0, "LAYER"}, {2, "off"}, {62, "-2147483648"}}));
    ASSERT_TRUE(layer.ok) << layer.error;
    // The size of a negative index is the layer's colour, but the smallest int has no positive
    // counterpart that an int can hold. It must end as black, like a layer without a usable
    // colour.
    EXPECT_EQ(layer.curves[0].color, RgbColor(0, 0, 0));
}

TEST(DxfImport, WhatIsNotACurveIsCountedInOneLine) {
    const ImportResult r =
        Import(Text({{0, "SECTION"},
                     {2, "BLOCKS"},
                     {0, "BLOCK"},
                     {2, "b"},
                     {0, "LINE"},
                     {10, "0"},
                     {20, "0"},
                     {11, "1"},
                     {21, "1"},
                     {0, "ENDBLK"},
                     {0, "ENDSEC"}}) +
               File({{0, "TEXT"}, {1, "a"},      {0, "LINE"},     {10, "0"},         {20, "0"},
                     {11, "5"},   {21, "0"},     {0, "HATCH"},    {91, "1"},         {0, "MTEXT"},
                     {1, "b"},    {0, "INSERT"}, {2, "b"},        {0, "SPLINE"},     {71, "3"},
                     {74, "2"},   {11, "0"},     {21, "0"},       {11, "1"},         {21, "1"},
                     {0, "LINE"}, {67, "1"},     {10, "0"},       {20, "0"},         {11, "5"},
                     {21, "0"},   {0, "CIRCLE"}, {10, "0"},       {20, "0"},         {40, "1"},
                     {210, "1"},  {230, "0"},    {0, "POLYLINE"}, {70, "64"},        {0, "VERTEX"},
                     {10, "0"},   {20, "0"},     {0, "SEQEND"},   {0, "LWPOLYLINE"}, {90, "1"},
                     {10, "0"},   {20, "0"}}));
    ASSERT_TRUE(r.ok) << r.error;
    // The block's line comes in only through a reference; the spline of fit points is the
    // cubic through them.
    EXPECT_EQ(r.curves.size(), 3u);
    // The counts follow from the entities above: TEXT and MTEXT count together, the line with
    // group 67 is in paper space, the circle's normal points along x, flag 64 makes the POLYLINE a
    // mesh, and the last LWPOLYLINE has one vertex. One line holds them all, each with its own
    // singular or plural.
    EXPECT_EQ(r.skipped,
              "not imported: 2 texts, 1 hatch, 1 entity in paper space, 1 entity outside the "
              "drawing plane, 1 polygon mesh, 1 polyline without segments");

    // Only what is not imported: no curves, said in the file's message.
    test::TempDir dir;
    // The upper-case ending and the space in the name are deliberate: the file must still be taken
    // as DXF, and the message must quote the path as it is.
    const std::string path = dir.File("Text Only.DXF");
    test::WriteAll(path, File({{0, "TEXT"}, {1, "a"}}));
    const ImportResult none = ImportFile(path);
    // Unlike ImportDxf, which succeeds with an empty list, importing a file without curves is an
    // error here, and the skipped text moves into the message.
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.curves.empty());
    EXPECT_EQ(none.error,
              "cannot import \"" + path + "\": it holds no curves (not imported: 1 text)");
}

TEST(DxfImport, TheExampleFileImports) {
    const ImportResult r = ImportFile(
        (std::filesystem::path(LOM_SOURCE_DIR) / "examples" / "interchange.dxf").string());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.skipped, "not imported: 1 text");
    // The spline (one NURBS curve), the line, the slot (two sides, two half circles), the
    // arc, the circle, the half ellipse.
    EXPECT_EQ(r.curves.size(), 1u + 1 + 6 + 2 + 4 + 2);
    EXPECT_EQ(r.curves[0].kind, CurveKind::Nurbs);
    for (const Curve& c : r.curves) {
        // Each sampled point has to lie within 10 cm of the axes, which a wrong unit or a
        // misplaced centre would soon break.
        for (const Vector2 p : Samples(c)) {
            EXPECT_LT(std::fabs(p.x), 10.0);
            EXPECT_LT(std::fabs(p.y), 10.0);
        }
    }
}

// ---- Damaged files -------------------------------------------------------------------------

TEST(DxfImport, DamagedFilesAreRefusedWithWhatAndWhere) {
    const Groups line{{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}};
    // Appends groups to a sound line, so the added group is the one thing wrong with the file.
    const auto with = [&](Groups extra) {
        Groups g = line;
        g.insert(g.end(), extra.begin(), extra.end());
        return File(g);
    };
    const auto spline = [](Groups groups) {
        Groups g{{0, "SPLINE"}};
        g.insert(g.end(), groups.begin(), groups.end());
        return File(g);
    };
    // Four knots and two points fit together at degree 1, since 2 + 1 + 1 = 4. The cases below
    // change one number or add one group, so each is refused for the reason it names.
    const Groups knots4{{40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}};
    const Groups points2{{73, "2"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}};
    // Joins groups in the order given. The order matters for the cases in which a y coordinate
    // comes before its x.
    const auto join = [](std::initializer_list<Groups> parts) {
        Groups g;
        for (const Groups& p : parts) g.insert(g.end(), p.begin(), p.end());
        return g;
    };
    const std::string good = File(line);
    // message is a part of the expected text, enough to tell the reasons apart. Two cases are
    // finite as written and overflow later: knots from -1e308 to 1e308 span 2e308, and 1e308
    // inches times 2.54 is more than a double holds. The huge announced counts have to be compared
    // with what is there, not used to reserve memory.
    const struct {
        const char* name;
        std::string file;
        const char* message;
    } cases[] = {
        {"empty", "", "not a DXF file"},
        {"an SVG picture", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n", "not a DXF file"},
        {"binary DXF", std::string("Some Binary DXF\r\n\x1a\0", 19) + "rest", "binary DXF"},
        {"a group code that is no number",
         good.substr(0, good.find("10\n")) + "1O\n0\n" + good.substr(good.find("20\n")),
         "line 7: \"1O\" is no group code"},
        {"cut after a group code", good.substr(0, good.find("21\n") + 3),
         "ends after a group code"},
        {"cut at a group", good.substr(0, good.find("0\nENDSEC")), "ends inside the ENTITIES"},
        {"no EOF", good.substr(0, good.find("0\nEOF")), "without EOF"},
        {"a coordinate that is no number", File({{0, "LINE"}, {10, "nan"}, {20, "0"}}),
         "line 8: group 10 of LINE at line 6 is \"nan\", not a finite number"},
        {"a coordinate beyond the doubles", File({{0, "LINE"}, {10, "1e999"}}),
         "not a finite number"},
        {"a colour that is no number", with({{62, "red"}}), "not a whole number"},
        {"a SECTION without its name", Text({{0, "SECTION"}, {0, "EOF"}}), "without its name"},
        {"a VERTEX alone", File({{0, "VERTEX"}, {10, "0"}}), "VERTEX at line 6 does not belong"},
        {"a POLYLINE without SEQEND", File({{0, "POLYLINE"}, {0, "VERTEX"}, {0, "LINE"}}),
         "POLYLINE at line 6 ends without SEQEND"},
        {"knots fewer than announced", spline(join({{{71, "1"}, {72, "5"}}, knots4, points2})),
         "SPLINE at line 6: 4 knots where 5 are announced"},
        {"an absurd count", spline(join({{{71, "1"}, {72, "2000000000"}}, knots4, points2})),
         "4 knots where 2000000000 are announced"},
        {"a negative count", spline(join({{{71, "1"}, {72, "4"}, {73, "-1"}}, knots4})),
         "negative count"},
        {"weights for some points",
         spline(join({{{71, "1"}, {72, "4"}}, knots4, points2, {{41, "1"}}})),
         "1 weights where 2 are announced"},
        {"knots that do not fit", spline(join({{{71, "2"}, {72, "4"}}, knots4, points2})),
         "control points are too few for degree 2"},
        {"knots that do not fit the points",
         spline(join({{{71, "1"}, {72, "3"}, {40, "0"}, {40, "0"}, {40, "1"}}, points2})),
         "3 knots do not fit 2 control points of degree 1"},
        {"knots that fall",
         spline(
             join({{{71, "1"}, {72, "4"}, {40, "0"}, {40, "1"}, {40, "0"}, {40, "1"}}, points2})),
         "knots do not rise"},
        {"knots near the ends of the doubles",
         spline(join(
             {{{71, "1"}, {72, "4"}, {40, "-1e308"}, {40, "-1e308"}, {40, "1e308"}, {40, "1e308"}},
              points2})),
         "its knots span more than the numbers of a drawing hold"},
        {"knots without a range",
         spline(
             join({{{71, "1"}, {72, "4"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}}, points2})),
         "no range"},
        {"degree 0",
         spline(join({{{71, "0"}, {72, "3"}, {40, "0"}, {40, "1"}, {40, "2"}}, points2})),
         "degree 0 is outside 1 to 1000"},
        {"a weight of 0",
         spline(join({{{71, "1"}, {72, "4"}}, knots4, points2, {{41, "1"}, {41, "0"}}})),
         "a control point has the weight 0"},
        {"a y before its x", spline(join({{{71, "1"}, {72, "4"}, {20, "0"}}, knots4, points2})),
         "y coordinate before its first x"},
        {"a later y before its x",
         spline(join({{{71, "1"}, {72, "4"}},
                      knots4,
                      {{73, "2"}, {10, "0"}, {20, "0"}, {20, "1"}, {10, "1"}}})),
         "y coordinate before its point's x coordinate"},
        {"a knot that is no number",
         spline(
             join({{{71, "1"}, {72, "4"}, {40, "0"}, {40, "x"}, {40, "1"}, {40, "1"}}, points2})),
         "group 40 of SPLINE at line"},
        {"vertices fewer than announced",
         File({{0, "LWPOLYLINE"}, {90, "1000000000"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}}),
         "LWPOLYLINE at line 6: 2 vertices where 1000000000 are announced"},
        {"a bulge before the first vertex",
         File({{0, "LWPOLYLINE"}, {90, "1"}, {42, "1"}, {10, "0"}, {20, "0"}}),
         "group 42 before its first vertex"},
        {"an arc of radius 0", File({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "0"}}),
         "ARC at line 6: the radius 0 is not positive"},
        {"a circle of negative radius", File({{0, "CIRCLE"}, {40, "-2"}}), "is not positive"},
        {"an arc's start angle of 1e308",
         File({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "1e308"}, {51, "90"}}),
         "ARC at line 6: the start angle 1e+308 is beyond a billion degrees"},
        {"an ellipse without axis", File({{0, "ELLIPSE"}, {11, "0"}, {21, "0"}, {40, "1"}}),
         "no length"},
        {"coordinates too large in inches",
         File({{0, "LINE"}, {10, "1e308"}, {20, "0"}, {11, "0"}, {21, "0"}},
              {{9, "$INSUNITS"}, {70, "1"}}),
         "too large for a drawing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult r = Import(c.file);
        EXPECT_FALSE(r.ok);
        // A refused file hands over nothing, not even the sound curves read before the damage, and
        // no note about skipped entities that would suggest a partial import.
        EXPECT_TRUE(r.curves.empty());
        EXPECT_EQ(r.skipped, "");
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        // The message stays on one line even where it quotes a value from the file.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

}  // namespace
}  // namespace lom
