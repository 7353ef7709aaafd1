// The curve data table: what it shows of every kind, and its edits, insertions and
// deletions, refused ones included.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "curves/curve_fixtures.h"
#include "io/drawingfile.h"
#include "support/builders.h"
#include "support/gallery.h"
#include "view/curvetable.h"
#include "view/exactnumber.h"

namespace lom::test {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

// A text that cannot be read is recorded as a failure and becomes NaN. NaN equals nothing, so a
// comparison made with the result fails as well, and no empty optional is dereferenced.
double Number(const std::string& text) {
    const std::optional<double> v = ReadDecimal(text);
    EXPECT_TRUE(v) << text;
    return v.value_or(std::nan(""));
}

// Splits on white space, because the "parameters" and "knots" rows keep a whole list in one cell.
// An empty text gives an empty list.
std::vector<double> Numbers(const std::string& text) {
    std::vector<double> values;
    std::istringstream words(text);
    for (std::string word; words >> word;) values.push_back(Number(word));
    return values;
}

// The result points into the table passed in, so it must not outlive that table. A temporary table
// serves only within the same full expression. Null means that no row has the label.
const TableRow* FindRow(const CurveTable& table, const std::string& label) {
    for (const TableRow& row : table.rows)
        if (row.label == label) return &row;
    return nullptr;
}

// A missing setting gives "(none)" rather than an empty text, so a test can tell that a setting is
// absent. The order check in ShowsTheDataOfEveryKind relies on this.
std::string Setting(const CurveTable& table, const std::string& name) {
    for (const auto& [key, value] : table.settings)
        if (key == name) return value;
    return "(none)";
}

// The bytes the curve would be saved as.
std::vector<std::uint8_t> Bytes(const Curve& curve) {
    // Comparing these bytes compares two curves in whatever the file format stores, without
    // listing the fields here.
    return SerializeDrawing({curve});
}

TEST(ExactNumberTest, TextReadsBackAsTheSameDouble) {
    // The values are hard to write in decimal: 1.0 / 3.0 has no finite decimal form, 5e-324 is the
    // smallest positive double, and 0x1p-30 is exact in binary but long in decimal.
    const double values[] = {0.1,  1.0 / 3.0,  -2.5e-300, 1e21, 5e-324,
                             -7.0, 123456.789, 0x1p-30,   1e-7};
    for (const double v : values) {
        const std::optional<double> back = ReadDecimal(ExactText(v));
        ASSERT_TRUE(back) << ExactText(v);
        // The comparison is exact on purpose. A tolerance would hide a text that is one digit too
        // short.
        EXPECT_EQ(*back, v) << ExactText(v);
    }
    // Reading back exactly is not enough: seventeen digits would do that too. The text must also
    // be short, without a trailing ".0" on whole numbers.
    EXPECT_EQ(ExactText(0.1), "0.1");
    EXPECT_EQ(ExactText(-3.0), "-3");
    EXPECT_EQ(ExactText(2.5), "2.5");
}

TEST(ExactNumberTest, ReadsDecimalsOnly) {
    // Accepted are blanks and tabs around the number, a leading plus, and a point with digits on
    // one side only.
    const struct {
        const char* text;
        double value;
    } good[] = {{" 3.5 ", 3.5},  {"+2", 2.0}, {"-.5", -0.5},
                {"1e3", 1000.0}, {"7.", 7.0}, {"\t-0.25", -0.25}};
    for (const auto& c : good) {
        const std::optional<double> v = ReadDecimal(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
    // Refused are a decimal comma, words for infinity and NaN, doubled signs, two numbers,
    // hexadecimal, an exponent lacking its digits or its mantissa, and a trailing unit.
    for (const char* bad :
         {"", " ", "abc", "1,5", "inf", "-nan", "--1", "+-1", "3 4", "0x10", "1e", "e5", "2km"})
        EXPECT_FALSE(ReadDecimal(bad)) << bad;
    // Beyond the doubles: an infinity, which every range check refuses.
    EXPECT_EQ(ReadDecimal("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ReadDecimal("-1e400"), -std::numeric_limits<double>::infinity());
}

// Every kind of the gallery: each shown number reads back as the curve's own value.
TEST(CurveTableTest, ShowsTheDataOfEveryKind) {
    const std::vector<Curve> gallery = Gallery();
    // Indexed directly by the kind's number. Kinds run from 1 to 7, so slot 0 stays unused and the
    // vector needs eight entries.
    std::vector<bool> seen(8, false);
    for (const Curve& c : gallery) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)));
        seen[static_cast<std::size_t>(c.kind)] = true;
        const CurveTable table = MakeCurveTable(c);
        EXPECT_EQ(Setting(table, "Kind"),
                  std::to_string(static_cast<int>(c.kind)) + " " + CurveKindName(c.kind));
        EXPECT_EQ(Setting(table, "Samples"), std::to_string(c.sampleCount));
        EXPECT_EQ(Setting(table, "Line width"), ExactText(c.lineWidth) + " cm");
        // This relies on the order of the enumerators: Taylor and the kinds after it keep their
        // data in groupPoints, those before it in controlPoints. A new kind put in the wrong place
        // would be checked against the wrong container.
        const bool groups = c.kind >= Taylor;
        EXPECT_EQ(table.columns[2], groups ? "t" : "weight");
        // Checks both directions: the three kinds with an order show it, and the others have no
        // such setting at all.
        EXPECT_EQ(Setting(table, "Order") != "(none)",
                  c.kind == BSpline || c.kind == Roeschel || c.kind == HermiteRoeschel);
        if (c.kind == BSpline || c.kind == Roeschel || c.kind == HermiteRoeschel) {
            EXPECT_EQ(Setting(table, "Order"), std::to_string(c.order));
        }

        // Counts the rows that are not derived. The comparison with the curve's own count after
        // the loop catches a missing or surplus row, which the checks inside the loop cannot
        // notice.
        std::size_t pointRows = 0;
        for (const TableRow& row : table.rows) {
            // Derived rows hold results such as the range or the knots, so none of their cells may
            // be open to editing.
            if (row.role == RowRole::Derived) {
                for (const TableCell& cell : row.cells) EXPECT_FALSE(cell.editable) << row.label;
                continue;
            }
            ++pointRows;
            EXPECT_TRUE(row.cells[0].editable && row.cells[1].editable) << row.label;
            if (!groups) {
                // A control point is stored as (weight, weight * x, weight * y). The first two
                // cells show the position after division by the weight, and the third shows p.x,
                // the weight itself.
                const Vector3 p = c.controlPoints.At(row.point);
                EXPECT_EQ(row.label, "P" + std::to_string(row.point));
                EXPECT_EQ(Number(row.cells[0].text), p.FromHomogeneous().x);
                EXPECT_EQ(Number(row.cells[1].text), p.FromHomogeneous().y);
                EXPECT_EQ(Number(row.cells[2].text), p.x);
                EXPECT_TRUE(row.cells[2].editable);
                continue;
            }
            const Vector2 v = c.groupPoints.At(row.point);
            EXPECT_EQ(Number(row.cells[0].text), v.x) << row.label;
            EXPECT_EQ(Number(row.cells[1].text), v.y) << row.label;
            // An item above 0 is a derivative. It shares the parameter of its group's position, so
            // its t cell is blank and locked.
            if (row.item > 0) {
                EXPECT_EQ(row.cells[2].text, "") << row.label;
                EXPECT_FALSE(row.cells[2].editable);
            } else if (c.kind == Taylor) {
                // A Taylor curve has a single group, and its t is the first knot rather than an
                // entry of nodes.
                EXPECT_EQ(Number(row.cells[2].text), c.Knots().At(0));
            } else if (c.kind == Hermite) {
                EXPECT_EQ(Number(row.cells[2].text), c.nodes.At(row.group));
            } else {
                // The remaining group kind has no node of its own to edit; the cell shows the
                // group's number and is locked.
                EXPECT_EQ(row.cells[2].text, std::to_string(row.group));
                EXPECT_FALSE(row.cells[2].editable);
            }
        }
        EXPECT_EQ(pointRows,
                  static_cast<std::size_t>(groups ? c.groupPoints.count : c.controlPoints.count));
        // The groups lie one after another in groupPoints, so point runs on across group borders.
        // With sizes 2 and 2, "G0" is point 0, "G0 d1" is 1, "G1" is 2 and "G1 d1" is 3.
        if (groups && c.kind != Taylor) {
            // Rows of a group follow each other: position first, then its derivatives.
            int point = 0;
            for (int g = 0; g < c.groupSizes.count; ++g) {
                for (int j = 0; j < c.groupSizes.At(g); ++j, ++point) {
                    const std::string label =
                        "G" + std::to_string(g) + (j == 0 ? "" : " d" + std::to_string(j));
                    const TableRow* row = FindRow(table, label);
                    ASSERT_NE(row, nullptr) << label;
                    EXPECT_EQ(row->point, point);
                }
            }
        }

        // The range row has both ends in one cell, written as "a to b". The text is cut at " to ",
        // and the 4 added below skips those four characters.
        const TableRow* range = FindRow(table, "range");
        ASSERT_NE(range, nullptr);
        const std::string& text = range->cells[0].text;
        const std::size_t to = text.find(" to ");
        ASSERT_NE(to, std::string::npos) << text;
        EXPECT_EQ(Number(text.substr(0, to)), c.tStart);
        EXPECT_EQ(Number(text.substr(to + 4)), c.tEnd);

        const TableRow* parameters = FindRow(table, "parameters");
        const TableRow* knots = FindRow(table, "knots");
        // Presence is compared with the kind, so a list shown for a kind that should not have it
        // fails too. The pointers may therefore be null below.
        EXPECT_EQ(parameters != nullptr, c.kind == Interpolation || c.kind == Roeschel);
        EXPECT_EQ(knots != nullptr, c.kind == BSpline);
        if (parameters) {
            EXPECT_EQ(Numbers(parameters->cells[0].text), c.Knots().data);
        }
        if (knots) {
            EXPECT_EQ(Numbers(knots->cells[0].text), c.Knots().data);
        }
    }
    // Without this the test would pass silently for a kind that the gallery no longer contains.
    for (int kind = 1; kind <= 7; ++kind)
        EXPECT_TRUE(seen[static_cast<std::size_t>(kind)]) << "the gallery lacks kind " << kind;
}

TEST(CurveTableTest, ChordalParametersAreTheCurvesOwn) {
    // The chords are 5 (a 3-4-5 triangle), 1 and 7 long, which keeps the expected parameters easy
    // to work out by hand.
    const Curve c =
        Make(Points({{0, 0}, {3, 4}, {3, 5}, {10, 5}}), Interpolation, 4, BeginToEnd, Chordal);
    const CurveTable table = MakeCurveTable(c);
    EXPECT_EQ(Setting(table, "Parametrization"), "chordal");
    const std::vector<double> shown = Numbers(FindRow(table, "parameters")->cells[0].text);
    ASSERT_EQ(shown.size(), 4u);
    // 0, 1, then each span scaled by the chord ratio: 1 + 1/5, then + 0.2 * 7.
    EXPECT_EQ(shown[0], 0.0);
    EXPECT_EQ(shown[1], 1.0);
    // The ratios 1/5 and 7/5 are not exact in binary, so the last two values are compared to
    // within a few units in the last place.
    EXPECT_DOUBLE_EQ(shown[2], 1.2);
    EXPECT_DOUBLE_EQ(shown[3], 2.6);
}

// An accepted edit: the value lands exactly, the rest of the curve stays, and the result
// is the curve its saved bytes give back.
TEST(CurveTableTest, EditsLandExactly) {
    // The drawing holds a Taylor, a Hermite and a Hermite Roeschel curve, in that order. The
    // Bezier's middle point has weight 2, so an edit that forgets the weight shows up.
    const std::vector<Curve> groups = GroupKindDrawing();
    const Curve bezier = Make(Points({{0, 0}, {1, 1, 2}, {2, 0}}), Bezier);
    // The cases point at the curves above, which outlive them. They include a negative weight,
    // blanks around a number, a Taylor parameter, a derivative and a Hermite node.
    const struct Case {
        const Curve* curve;
        int row;
        int column;
        const char* text;
    } cases[] = {
        {&bezier, 1, 0, "0.1"},    {&bezier, 1, 1, "-3.25"},   {&bezier, 1, 2, " 0.5 "},
        {&bezier, 0, 2, "-2"},     {&groups[0], 0, 2, "0.3"},  {&groups[0], 2, 1, "1e-3"},
        {&groups[1], 2, 2, "2.5"}, {&groups[2], 4, 0, "+6.7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in row " + std::to_string(c.row) + " column " +
                     std::to_string(c.column));
        const TableEdit edit = EditCell(*c.curve, c.row, c.column, c.text);
        ASSERT_TRUE(edit.curve) << edit.error;
        EXPECT_EQ(edit.error, "");
        EXPECT_EQ(edit.row, c.row);
        const CurveTable before = MakeCurveTable(*c.curve);
        const CurveTable after = MakeCurveTable(*edit.curve);
        ASSERT_EQ(after.rows.size(), before.rows.size());
        // The expected value is read from the typed text itself, so the comparison can be exact.
        EXPECT_EQ(Number(after.rows[c.row].cells[c.column].text), *ReadDecimal(c.text));
        // Every other row is as it was.
        for (std::size_t r = 0; r < before.rows.size(); ++r) {
            // Derived rows are left out because they may rightly change with the edit, as they
            // follow from the other values.
            if (before.rows[r].role == RowRole::Derived || static_cast<int>(r) == c.row) continue;
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_EQ(after.rows[r].cells[k].text, before.rows[r].cells[k].text);
        }
        EXPECT_EQ(Setting(after, "Colour"), Setting(before, "Colour"));
        const DrawingReadResult reread = ParseDrawing(Bytes(*edit.curve));
        ASSERT_TRUE(reread.ok) << reread.error;
        // Writing, reading and writing again must give the same bytes. An edit that left the curve
        // in a state the reader alters would differ here.
        EXPECT_EQ(Bytes(reread.curves[0]), Bytes(*edit.curve));
    }

    // A weight keeps the point where it is; x and y keep their weight.
    const TableEdit weight = EditCell(bezier, 1, 2, "4");
    ASSERT_TRUE(weight.curve);
    // The position (1, 1) is kept by rescaling the stored point from (2, 2, 2) to (4, 4, 4).
    EXPECT_EQ(weight.curve->controlPoints.At(1), Vector3(4, 4, 4));
    const TableEdit x = EditCell(bezier, 1, 0, "0.1");
    ASSERT_TRUE(x.curve);
    // With weight 2, x = 0.1 is stored as 0.2, while the stored y stays 1 * 2 = 2.
    EXPECT_EQ(x.curve->controlPoints.At(1), Vector3(2, 0.2, 2));
}

TEST(CurveTableTest, RefusedEditsSayWhyAndGiveNoCurve) {
    const std::vector<Curve> groups = GroupKindDrawing();
    // Its points are rows 0 to 2, so in the cases below row 3 is the first derived row and row 9
    // does not exist.
    const Curve bezier = Make(Points({{0, 0}, {1, 1}, {2, 0}}), Bezier);
    const struct Case {
        const Curve* curve;
        int row;
        int column;
        const char* text;
        const char* message;
    } cases[] = {
        {&bezier, 0, 0, "abc", "\"abc\" is not a number."},
        {&bezier, 0, 0, "", "\"\" is not a number."},
        {&bezier, 0, 1, "1,5", "\"1,5\" is not a number."},
        {&bezier, 0, 0, "1000001", "Enter a number from -1000000 to 1000000."},
        {&bezier, 0, 1, "-1e400", "Enter a number from -1000000 to 1000000."},
        {&bezier, 0, 2, "0",
         "Enter a weight from -1000000 to 1000000, not closer to 0 than "
         "0.0000001."},
        {&bezier, 0, 2, "1e-8", "Enter a weight"},
        {&bezier, 0, 2, "2e6", "Enter a weight"},
        {&bezier, 3, 0, "1", "This value follows from the others and cannot be edited."},
        {&bezier, 9, 0, "1", "There is no such value."},
        {&groups[0], 1, 2, "1", "This value follows"},
        {&groups[1], 2, 2, "0", "Group 0 has this node already; the nodes must differ."},
        {&groups[2], 0, 2, "5", "This value follows"},
        {&groups[2], 0, 0, "2e6", "Enter a number from -1000000 to 1000000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in row " + std::to_string(c.row));
        const TableEdit edit = EditCell(*c.curve, c.row, c.column, c.text);
        EXPECT_FALSE(edit.curve);
        // Finding the message at position 0 means that the error begins with it, so a case may
        // give just the first words.
        EXPECT_EQ(edit.error.rfind(c.message, 0), 0u) << edit.error;
    }
    // The same value again is no change and no fault.
    const TableEdit same = EditCell(bezier, 1, 0, "1.0");
    EXPECT_FALSE(same.curve);
    EXPECT_EQ(same.error, "");
}

TEST(CurveTableTest, InsertsPointsBetweenOrAfterTheLast) {
    // The middle point is stored as (3, 6, 6), the outer two have weight 1.
    const Curve open = Make(Points({{0, 0}, {2, 2, 3}, {4, 0}}), BSpline, 3, BeginToEnd);
    TableEdit middle = InsertRow(open, 0, InsertWhat::Point);
    ASSERT_TRUE(middle.curve) << middle.error;
    ASSERT_EQ(middle.curve->controlPoints.count, 4);
    // The new point is halfway between the shown positions (0, 0) and (2, 2) and has weight 1.
    // Averaging the stored triples would give (2, 3, 3) instead, that is (1.5, 1.5).
    EXPECT_EQ(middle.curve->controlPoints.At(1), Vector3(1, 1, 1));
    EXPECT_EQ(middle.curve->controlPoints.At(2), Vector3(3, 6, 6));
    // The result names the row of the new point, not the row that was chosen.
    EXPECT_EQ(middle.row, 1);
    EXPECT_EQ(middle.curve->order, 3);
    EXPECT_EQ(Numbers(FindRow(MakeCurveTable(*middle.curve), "knots")->cells[0].text),
              middle.curve->Knots().data);

    const TableEdit end = InsertRow(open, 2, InsertWhat::Point);
    ASSERT_TRUE(end.curve);
    // After the last point the last step is repeated: (4, 0) + ((4, 0) - (2, 2)) = (6, -2), again
    // with weight 1.
    EXPECT_EQ(end.curve->controlPoints.At(3), Vector3(1, 6, -2));
    EXPECT_EQ(end.row, 3);

    const TableEdit derivative = InsertRow(open, 1, InsertWhat::Derivative);
    EXPECT_FALSE(derivative.curve);
    EXPECT_EQ(derivative.error,
              "Only Taylor, Hermite and Hermite Roeschel curves have derivatives.");
    // Three points take rows 0 to 2, so row 3 is derived and gives no place to insert at.
    const TableEdit derived = InsertRow(open, 3, InsertWhat::Point);
    EXPECT_FALSE(derived.curve);
    EXPECT_EQ(derived.error, "Choose the row of a point first.");
}

TEST(CurveTableTest, DeletesPointsDownToWhatTheKindNeeds) {
    for (const CurveKind kind : {Interpolation, Bezier, BSpline, Roeschel}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Curve three = Make(Points({{0, 0}, {1, 1}, {2, 0}}), kind);
        const TableEdit first = DeleteRow(three, 0);
        ASSERT_TRUE(first.curve) << first.error;
        ASSERT_EQ(first.curve->controlPoints.count, 2);
        EXPECT_EQ(first.curve->controlPoints.At(0), Vector3(1, 1, 1));
        // The row returned is the one that moved up into the gap. When the last row goes there is
        // none, and the new last row, 1 here, is returned.
        EXPECT_EQ(first.row, 0);
        const TableEdit last = DeleteRow(three, 2);
        ASSERT_TRUE(last.curve);
        EXPECT_EQ(last.row, 1);

        const TableEdit refused = DeleteRow(*first.curve, 1);
        EXPECT_FALSE(refused.curve);
        // Only the end of the message is looked for, because this loop runs over several kinds.
        EXPECT_NE(refused.error.find("needs at least 2 control points"), std::string::npos)
            << refused.error;
    }
    const Curve line = Make(Points({{0, 0}, {1, 1}}), Bezier);
    // This curve is already at its minimum of two points, yet the message is about the row: a
    // derived row is refused as such, not for the count.
    EXPECT_EQ(DeleteRow(line, 2).error, "Only the rows of points can be deleted.");
}

TEST(CurveTableTest, GroupRowsInsertAndDeleteItemsAndGroups) {
    const std::vector<Curve> d = GroupKindDrawing();
    const Curve& taylor = d[0];   // one group of 3 items
    const Curve& hermite = d[1];  // groups of 2 at nodes 0 and 1
    const Curve& blended = d[2];  // 5 single groups

    // A derivative goes to the end of the row's group as (0, 0); nothing else moves.
    const TableEdit more = InsertRow(hermite, 0, InsertWhat::Derivative);
    ASSERT_TRUE(more.curve) << more.error;
    // Group 0 grows from 2 items to 3. The new item gets index 2, and the position of group 1
    // moves from index 2 to 3 with its value unchanged.
    EXPECT_EQ(more.curve->groupSizes.data, (std::vector<std::int32_t>{3, 2}));
    EXPECT_EQ(more.curve->groupPoints.At(2), Vector2(0, 0));
    EXPECT_EQ(more.curve->groupPoints.At(3), Vector2(3, -1));
    EXPECT_EQ(more.row, 2);
    // The chosen row is itself a derivative; it merely tells which group is meant.
    const TableEdit taylorMore = InsertRow(taylor, 1, InsertWhat::Derivative);
    ASSERT_TRUE(taylorMore.curve);
    EXPECT_EQ(taylorMore.curve->groupPoints.count, 4);
    // A zero top derivative leaves the polynomial as it was.
    EXPECT_EQ(taylorMore.curve->PointAt(0.7), taylor.PointAt(0.7));

    // A new group: halfway to the next one, with the node halfway too; after the last, one
    // step further.
    const TableEdit between = InsertRow(hermite, 1, InsertWhat::Point);
    ASSERT_TRUE(between.curve) << between.error;
    EXPECT_EQ(between.curve->groupSizes.data, (std::vector<std::int32_t>{2, 1, 2}));
    EXPECT_EQ(between.curve->nodes.data, (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(between.curve->groupPoints.At(2), Vector2(1.5, -0.5));
    EXPECT_EQ(between.row, 2);
    // Group 1 is the last one, so the step is repeated: node 1 + (1 - 0) = 2, and position (3, -1)
    // + (3, -1) = (6, -2).
    const TableEdit after = InsertRow(hermite, 3, InsertWhat::Point);
    ASSERT_TRUE(after.curve);
    EXPECT_EQ(after.curve->nodes.data, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(after.curve->groupPoints.At(4), Vector2(6, -2));
    const TableEdit taylorPoint = InsertRow(taylor, 0, InsertWhat::Point);
    EXPECT_FALSE(taylorPoint.curve);
    EXPECT_EQ(taylorPoint.error, "A Taylor curve has one point only; insert derivatives instead.");

    // Deleting a derivative shortens its group; deleting a position takes the group with it.
    const TableEdit lessItem = DeleteRow(hermite, 1);
    ASSERT_TRUE(lessItem.curve);
    EXPECT_EQ(lessItem.curve->groupSizes.data, (std::vector<std::int32_t>{1, 2}));
    const TableEdit lessGroup = DeleteRow(hermite, 0);
    ASSERT_TRUE(lessGroup.curve);
    EXPECT_EQ(lessGroup.curve->groupSizes.data, (std::vector<std::int32_t>{2}));
    // The node goes with its group. If it stayed, the remaining group would be attached to node 0
    // instead of 1.
    EXPECT_EQ(lessGroup.curve->nodes.data, (std::vector<double>{1}));
    EXPECT_EQ(lessGroup.curve->groupPoints.At(0), Vector2(3, -1));
    EXPECT_EQ(DeleteRow(*lessGroup.curve, 0).error, "A Hermite curve needs at least one group.");
    EXPECT_EQ(DeleteRow(taylor, 0).error,
              "A Taylor curve needs its point; delete derivatives instead.");
    ASSERT_TRUE(DeleteRow(taylor, 2).curve);

    Curve two = blended;
    // Five groups less three leaves two, the fewest this kind accepts, so the next deletion is
    // refused.
    for (int i = 0; i < 3; ++i) {
        const TableEdit fewer = DeleteRow(two, 0);
        ASSERT_TRUE(fewer.curve) << fewer.error;
        two = *fewer.curve;
    }
    EXPECT_EQ(two.groupSizes.count, 2);
    EXPECT_EQ(DeleteRow(two, 1).error, "A Hermite Roeschel curve needs at least 2 groups.");

    // Every result is a curve its own file gives back.
    for (const TableEdit* e : {&more, &taylorMore, &between, &after, &lessItem, &lessGroup}) {
        // The inserted and shortened group curves must have sizes and nodes that the reader
        // accepts, which the checks on single fields above do not show.
        const DrawingReadResult reread = ParseDrawing(Bytes(*e->curve));
        ASSERT_TRUE(reread.ok) << reread.error;
        EXPECT_EQ(Bytes(reread.curves[0]), Bytes(*e->curve));
    }
}

}  // namespace
}  // namespace lom::test
