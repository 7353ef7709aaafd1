// The curve data panel on the real widgets: what the table shows of every kind, edits typed
// into a cell, refused values, and the row buttons.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <vector>

#include "app/docks/curvedatapanel.h"
#include "io/drawingfile.h"
#include "tablecell.h"
#include "view/exactnumber.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

// Builds a curve of the given kind whose points have weight 1. ToHomogeneous puts the weight
// first, so (1.1, 1) is stored as (1, 1.1, 1). Apart from the kind, the settings stay at the
// defaults of CurveSettings.
Curve Polygon(std::vector<Vector2> points, CurveKind kind) {
    PointList3 list(static_cast<int>(points.size()), RgbColor(), 0.025);
    for (std::size_t i = 0; i < points.size(); ++i)
        list.At(static_cast<int>(i)) = points[i].ToHomogeneous();
    CurveSettings settings;
    settings.kind = kind;
    return Curve(list, settings);
}

// A drawing the panel edits through its handler, as the frame does: the change is taken,
// unless `refusal` says otherwise, and the curve is shown again.
struct PanelFixture : ::testing::Test {
    void SetUp() override {
        // The reply decides the outcome: an empty string means the change was taken, anything else
        // is the reason for refusing it and leaves the drawing alone. The count goes up before the
        // refusal is checked, so a change refused here counts as well.
        panel.SetEditHandler([this](int index, const Curve& curve) -> std::string {
            ++calls;
            if (!refusal.empty()) return refusal;
            drawing[static_cast<std::size_t>(index)] = curve;
            panel.ShowCurve(&drawing[static_cast<std::size_t>(index)], index);
            return {};
        });
        panel.resize(500, 400);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

    void Show(int index) { panel.ShowCurve(&drawing[static_cast<std::size_t>(index)], index); }

    // The role selects the form of the value: rounded for display, exact for editing. A role
    // without data gives an invalid QVariant, whose toString() is empty, so a missing tooltip
    // compares equal to QString().
    QString Text(int row, int column, int role = Qt::DisplayRole) {
        QAbstractItemModel& m = *panel.Table().model();
        return m.data(m.index(row, column), role).toString();
    }

    // Types into the cell as a user does, and sees the editor gone.
    void Type(int row, int column, const QString& text) {
        QTableView& table = panel.Table();
        test::TypeIntoCell(table, row, column, text);
        // An item view parents its cell editors to the viewport, so a line edit still found there
        // means the typed text was not finished. The fatal assertion leaves this helper and not
        // the test that called it.
        ASSERT_EQ(table.viewport()->findChild<QLineEdit*>(), nullptr);
    }

    void Click(const char* button) {
        auto* b = panel.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isEnabled()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    bool Enabled(const char* button) {
        return panel.findChild<QPushButton*>(QString::fromLatin1(button))->isEnabled();
    }

    QString Settings() { return panel.findChild<QLabel*>(QStringLiteral("curveSettings"))->text(); }

    CurveDataPanel panel;
    std::vector<Curve> drawing;
    std::string refusal;
    // Counts requests that reached the handler, refused or not. A value the panel turns down by
    // itself leaves it unchanged, which is how the tests tell the two kinds of refusal apart.
    int calls = 0;
};

TEST_F(PanelFixture, ShowsEveryKindOfTheGallery) {
    DrawingReadResult read = ReadDrawingFile(LOM_SOURCE_DIR "/examples/gallery.lom");
    ASSERT_TRUE(read.ok) << read.error;
    drawing = std::move(read.curves);
    QTableView& table = panel.Table();
    for (std::size_t i = 0; i < drawing.size(); ++i) {
        const Curve& c = drawing[i];
        SCOPED_TRACE("curve " + std::to_string(i) + ", kind " +
                     std::to_string(static_cast<int>(c.kind)));
        Show(static_cast<int>(i));
        // The space after the number is part of the match: without it, "Kind: 1" would also accept
        // a label that starts with "Kind: 12".
        EXPECT_TRUE(
            Settings().startsWith(QStringLiteral("Kind: %1 ").arg(static_cast<int>(c.kind))))
            << Settings().toStdString();
        QAbstractItemModel& m = *table.model();
        // Relies on the order of the enumerators: from Taylor on, a curve's data is in groupPoints
        // with a parameter t, before it in controlPoints with a weight. A new kind has to be
        // placed on the matching side.
        const bool groups = c.kind >= Taylor;
        const int points = groups ? c.groupPoints.count : c.controlPoints.count;
        EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(),
                  groups ? QStringLiteral("t") : QStringLiteral("weight"));
        for (int r = 0; r < points; ++r) {
            // Parses the edit text back into numbers and compares them with the curve's, with no
            // tolerance given. The display text would not do, since ten digits may lose the end of
            // a value.
            const Vector2 shown(*ReadDecimal(Text(r, 0, Qt::EditRole).toStdString()),
                                *ReadDecimal(Text(r, 1, Qt::EditRole).toStdString()));
            // Homogeneous coordinates carry the weight as a factor, while the table shows the
            // plain position: (0.5, 1, 0) appears as x 2, y 0 with weight 0.5.
            const Vector2 data =
                groups ? c.groupPoints.At(r) : c.controlPoints.At(r).FromHomogeneous();
            EXPECT_EQ(shown, data) << "row " << r;
            EXPECT_TRUE(m.flags(m.index(r, 0)) & Qt::ItemIsEditable);
            if (!groups) {
                EXPECT_EQ(m.headerData(r, Qt::Vertical).toString(), QStringLiteral("P%1").arg(r));
            }
        }
        // After the points only read-only rows, each one cell across the table.
        ASSERT_GT(m.rowCount(), points);
        for (int r = points; r < m.rowCount(); ++r) {
            EXPECT_FALSE(m.flags(m.index(r, 0)) & Qt::ItemIsEditable);
            EXPECT_EQ(table.columnSpan(r, 0), 3);
        }
        EXPECT_EQ(m.headerData(m.rowCount() - 1, Qt::Vertical).toString(), QStringLiteral("range"));
        EXPECT_EQ(Text(m.rowCount() - 1, 0).toStdString(),
                  ExactText(c.tStart) + " to " + ExactText(c.tEnd));
    }
    panel.ShowCurve(nullptr, -1);
    EXPECT_EQ(table.model()->rowCount(), 0);
    EXPECT_EQ(Settings(), QStringLiteral("No curve selected."));
    EXPECT_FALSE(Enabled("insertPointButton"));
    EXPECT_FALSE(Enabled("deleteRowButton"));
}

// A cell shows at most 10 significant digits; the editor and the tooltip have the exact
// value. Whatever the panel shows, it keeps its width, so the drawing beside it stays put.
TEST_F(PanelFixture, CellsShowTenDigitsAndThePanelKeepsItsWidth) {
    drawing = {
        Polygon({{-7.989999999999999, 0.1}, {1, 2}, {3, 0}}, Bezier),
        Polygon({{0, 0}, {1, 1}}, Interpolation),
        Polygon({{123456.78901234, -0.000123456789012}, {-999999.999999, 1e-7}, {2, 2}}, BSpline)};
    Show(0);
    const int width = panel.minimumSizeHint().width();
    const int hint = panel.sizeHint().width();
    struct Case {
        int curve, row, column;
        const char* shown;
        const char* exact;  // also the tooltip; none when the two are the same
    };
    // Rounding to ten digits and dropping trailing zeros can change the look of a number a lot:
    // -999999.999999 has twelve digits, rounds to -1000000.000 and is shown as -1000000.
    const Case cases[] = {
        {0, 0, 0, "-7.99", "-7.989999999999999"},
        {0, 0, 1, "0.1", nullptr},
        {2, 0, 0, "123456.789", "123456.78901234"},
        {2, 0, 1, "-0.000123456789", "-0.000123456789012"},
        {2, 1, 0, "-1000000", "-999999.999999"},
        {2, 1, 1, "1e-07", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown));
        Show(c.curve);
        EXPECT_EQ(Text(c.row, c.column), QString::fromLatin1(c.shown));
        const QString exact = QString::fromLatin1(c.exact ? c.exact : c.shown);
        EXPECT_EQ(Text(c.row, c.column, Qt::EditRole), exact);
        EXPECT_EQ(Text(c.row, c.column, Qt::ToolTipRole), c.exact ? exact : QString());
        EXPECT_EQ(panel.minimumSizeHint().width(), width);
        EXPECT_EQ(panel.sizeHint().width(), hint);
    }
    // The editor opens on the exact value.
    Show(0);
    QTableView& table = panel.Table();
    table.setCurrentIndex(table.model()->index(0, 0));
    table.edit(table.currentIndex());
    auto* editor = table.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("-7.989999999999999"));
    // The editor is still open here, so this also takes the curve away in the middle of an edit.
    // The width must hold with an empty table too.
    panel.ShowCurve(nullptr, -1);
    EXPECT_EQ(panel.minimumSizeHint().width(), width);
}

TEST_F(PanelFixture, TypedValueChangesTheCurveAtOnce) {
    drawing = {Polygon({{0, 0}, {1, 1}, {2, 0}}, Bezier), Polygon({{5, 5}, {6, 6}}, Bezier)};
    Show(0);
    Type(1, 0, QStringLiteral("1.1"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(drawing[0].controlPoints.At(1), Vector3(1, 1.1, 1));
    EXPECT_EQ(Text(1, 0).toStdString(), "1.1");
    EXPECT_EQ(panel.Message().toStdString(), "");
    // The next cell edited is where the user is: the table kept its place.
    EXPECT_EQ(panel.Table().currentIndex().row(), 1);
    Type(2, 2, QStringLiteral("0.5"));
    // A new weight keeps the point in place, so the stored products change with it: weight 0.5 at
    // (2, 0) becomes (0.5, 0.5 * 2, 0.5 * 0) = (0.5, 1, 0), and column 0 still reads 2.
    EXPECT_EQ(drawing[0].controlPoints.At(2), Vector3(0.5, 1, 0));
    EXPECT_EQ(Text(2, 0).toStdString(), "2");
    EXPECT_EQ(drawing[1].controlPoints.At(1), Vector3(1, 6, 6));
}

TEST_F(PanelFixture, RefusedValueKeepsTheOldOneAndSaysWhy) {
    // The middle point is (1, 1) with weight 1, so after a refusal the same text "1" is expected
    // in whichever column was typed into.
    drawing = {Polygon({{0, 0}, {1, 1}, {2, 0}}, Bezier)};
    Show(0);
    const std::vector<std::uint8_t> before = SerializeDrawing(drawing);
    const struct {
        int column;
        const char* text;
        const char* message;
    } cases[] = {
        {0, "abc", "\"abc\" is not a number."},
        {1, "5e6", "Enter a number from -1000000 to 1000000."},
        {2, "0", "Enter a weight from -1000000 to 1000000, not closer to 0 than 0.0000001."},
    };
    for (const auto& c : cases) {
        Type(1, c.column, QString::fromLatin1(c.text));
        EXPECT_EQ(panel.Message().toStdString(), c.message);
        EXPECT_TRUE(panel.findChild<QLabel*>(QStringLiteral("panelMessage"))->isVisible());
        EXPECT_EQ(Text(1, c.column).toStdString(), "1");
    }
    EXPECT_EQ(calls, 0);
    // The drawing may refuse as well (its limits): the message is the drawing's.
    refusal = "The drawing would have too many samples.";
    Type(1, 0, QStringLiteral("4"));
    // 4 is within the panel's limits, so this time the handler is asked and says no; the three
    // entries above were stopped earlier and left the count at 0.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(panel.Message().toStdString(), refusal);
    EXPECT_EQ(Text(1, 0).toStdString(), "1");
    EXPECT_EQ(SerializeDrawing(drawing), before);
    // A value taken clears the message.
    refusal.clear();
    Type(1, 0, QStringLiteral("4"));
    EXPECT_EQ(panel.Message().toStdString(), "");
    EXPECT_FALSE(panel.findChild<QLabel*>(QStringLiteral("panelMessage"))->isVisible());
}

TEST_F(PanelFixture, ButtonsInsertAndDeleteRows) {
    drawing = {Polygon({{0, 0}, {2, 2}}, Interpolation)};
    Show(0);
    EXPECT_FALSE(Enabled("insertDerivativeButton"));
    panel.Table().setCurrentIndex(panel.Table().model()->index(0, 0));
    Click("insertPointButton");
    ASSERT_EQ(drawing[0].controlPoints.count, 3);
    // The new point goes after the current row, halfway to the next: between (0, 0) and (2, 2)
    // that is (1, 1). It becomes the current row, so the delete that follows removes it again.
    EXPECT_EQ(drawing[0].controlPoints.At(1), Vector3(1, 1, 1));
    EXPECT_EQ(panel.Table().currentIndex().row(), 1);
    EXPECT_EQ(panel.Table().model()->headerData(3, Qt::Vertical).toString(),
              QStringLiteral("parameters"));
    // The first press goes from three points to two. The second is refused by the panel, since two
    // is the minimum for this kind, and does not reach the handler: one insert and one delete make
    // two calls.
    Click("deleteRowButton");
    Click("deleteRowButton");
    EXPECT_EQ(drawing[0].controlPoints.count, 2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(panel.Message().toStdString(),
              "An Interpolation curve needs at least 2 control points.");
    // The keys do the same in the table.
    QTest::keyClick(&panel.Table(), Qt::Key_Insert);
    ASSERT_EQ(drawing[0].controlPoints.count, 3);
    QTest::keyClick(&panel.Table(), Qt::Key_Delete);
    EXPECT_EQ(drawing[0].controlPoints.count, 2);
    EXPECT_EQ(calls, 4);
    // The derived rows cannot be deleted: the button says so by being off.
    panel.Table().setCurrentIndex(panel.Table().model()->index(2, 0));
    EXPECT_FALSE(Enabled("deleteRowButton"));
    EXPECT_FALSE(Enabled("insertPointButton"));

    // Group kinds add derivatives to the current group.
    PointList2 groups(2, RgbColor(), 0.025);
    // One Taylor group at t = 0 with a point and its first derivative. Adding to it gives the
    // second derivative, hence the header "G0 d2" in row 2.
    groups.At(0) = {1, 1};
    groups.At(1) = {0, 2};
    CurveSettings taylor;
    taylor.kind = Taylor;
    drawing.emplace_back(0.0, groups, taylor);
    Show(1);
    EXPECT_FALSE(Enabled("insertPointButton"));
    Click("insertDerivativeButton");
    ASSERT_EQ(drawing[1].groupPoints.count, 3);
    EXPECT_EQ(panel.Table().model()->headerData(2, Qt::Vertical).toString(),
              QStringLiteral("G0 d2"));
    EXPECT_EQ(panel.Table().currentIndex().row(), 2);
}

}  // namespace
}  // namespace lom
