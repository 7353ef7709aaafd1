// Exact numbers in the editor, as a user drives them: the selection and the curve data
// panel following every change, typed coordinates, and Copy, Cut, Paste and Delete through
// the real clipboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include "app/canvas/lomviewwidget.h"
#include "app/clipboardforms.h"
#include "app/docks/curvedatapanel.h"
#include "app/lomapp.h"
#include "app/lommainfrm.h"
#include "io/drawingfile.h"
#include "modaldriver.h"
#include "tablecell.h"
#include "view/commands.h"
#include "view/curveshift.h"
#include "view/exactnumber.h"
#include "view/lomview.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

using test::ModalDriver;

std::vector<std::uint8_t> Bytes(const std::vector<Curve>& curves) {
    return SerializeDrawing(curves);
}

struct DataFixture : ::testing::Test {
    void SetUp() override {
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(app.InitInstance(CommandLine{}));
        frame = app.MainFrame();
        frame->resize(1400, 1000);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }
    void TearDown() override {
        // Later tests find the clipboard and the settings as a fresh start has them.
        QGuiApplication::clipboard()->clear();
        QSettings().remove(QStringLiteral("CurveData"));
    }

    CLomView& View() { return frame->View(); }
    CLomViewWidget& Canvas() { return frame->Canvas(); }
    CurveDataPanel& Panel() { return frame->DataPanel(); }

    QPoint PixelAt(double x, double y) {
        const Vector2 p = Canvas().Mapping().WorldToWidget({x, y});
        return QPoint(qRound(p.x), qRound(p.y));
    }
    void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(&Canvas(), button, {}, p);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(&Canvas(), key, modifiers);
    }
    void Open(const char* name) {
        ASSERT_TRUE(View().OpenDrawingPath(std::string(LOM_SOURCE_DIR "/examples/") + name));
    }
    // The exact text of a cell of the panel's table (what its editor opens with).
    std::string Cell(int row, int column) {
        QAbstractItemModel& m = *Panel().Table().model();
        return m.data(m.index(row, column), Qt::EditRole).toString().toStdString();
    }
    void TypeIntoCell(int row, int column, const QString& text) {
        test::TypeIntoCell(Panel().Table(), row, column, text);
    }

    CLomApp app;
    LOmCMainFrame* frame = nullptr;
};

TEST_F(DataFixture, PanelFollowsSelectionEditsDragsAndUndo) {
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_TRUE(frame->Action(cmd::kViewCurveData)->isChecked());
    frame->OnCommand(cmd::kNewBezier);
    for (const QPoint p : {PixelAt(-3, 0), PixelAt(0, 3), PixelAt(3, 0)}) Click(p);
    Click(PixelAt(0, 0), Qt::RightButton);
    frame->OnCommand(cmd::kNewInterpolation);
    for (const QPoint p : {PixelAt(5, 5), PixelAt(6, 6)}) Click(p);
    Click(PixelAt(0, 0), Qt::RightButton);
    ASSERT_EQ(View().Curves().size(), 2u);
    const std::vector<std::uint8_t> opened = Bytes(View().Curves());
    // The curve just made is selected and shown.
    EXPECT_EQ(Panel().ShownIndex(), 1);

    // Tab selects the first curve, Shift+Tab goes round to the last.
    Key(Qt::Key_Tab);
    EXPECT_EQ(View().Selection(), 0);
    EXPECT_EQ(Panel().ShownIndex(), 0);
    EXPECT_EQ(Cell(0, 0), ExactText(View().Curves()[0].controlPoints.At(0).FromHomogeneous().x));
    Key(Qt::Key_Backtab);
    EXPECT_EQ(Panel().ShownIndex(), 1);
    EXPECT_EQ(Cell(2, 0).rfind("0 ", 0), 0u);  // the parameter values of the interpolation
    Key(Qt::Key_Tab);

    // A cell typed in is one step of the history; Undo shows the old value again.
    TypeIntoCell(0, 1, QStringLiteral("-1.125"));
    EXPECT_EQ(View().Curves()[0].controlPoints.At(0).FromHomogeneous().y, -1.125);
    EXPECT_EQ(Cell(0, 1), "-1.125");
    EXPECT_EQ(View().UndoName(), "Edit curve data");
    frame->OnCommand(cmd::kEditUndo);
    EXPECT_EQ(Bytes(View().Curves()), opened);
    EXPECT_EQ(Cell(0, 1), ExactText(View().Curves()[0].controlPoints.At(0).FromHomogeneous().y));
    EXPECT_EQ(View().RedoName(), "Edit curve data");
    frame->OnCommand(cmd::kEditRedo);
    EXPECT_EQ(Cell(0, 1), "-1.125");
    frame->OnCommand(cmd::kEditUndo);

    // A drag of the selected curve: the panel shows where the drag has it, then the result.
    const Vector2 start = View().Curves()[0].controlPoints.At(0).FromHomogeneous();
    frame->OnCommand(cmd::kDragPoint);
    const QPoint from = PixelAt(start.x, start.y);
    QTest::mousePress(&Canvas(), Qt::LeftButton, {}, from);
    QTest::mouseMove(&Canvas(), from + QPoint(40, 0));
    const std::string during = Cell(0, 0);
    EXPECT_NE(during, ExactText(start.x));
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, from + QPoint(40, 0));
    EXPECT_EQ(Cell(0, 0), ExactText(View().Curves()[0].controlPoints.At(0).FromHomogeneous().x));
    EXPECT_EQ(Cell(0, 0), during);
    frame->OnCommand(cmd::kEditUndo);
    EXPECT_EQ(Cell(0, 0), ExactText(start.x));
    EXPECT_EQ(Bytes(View().Curves()), opened);

    // A click on empty paper clears the selection and the panel.
    Click(PixelAt(-14, -9.5));
    EXPECT_EQ(View().Selection(), -1);
    EXPECT_EQ(Panel().Table().model()->rowCount(), 0);

    // View, Curve Data hides and shows it.
    frame->OnCommand(cmd::kViewCurveData);
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_FALSE(frame->Action(cmd::kViewCurveData)->isChecked());
    Key(Qt::Key_Tab);
    frame->OnCommand(cmd::kViewCurveData);
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_EQ(Panel().ShownIndex(), 0);
}

TEST_F(DataFixture, PanelKeepsItsPlaceInTheSettings) {
    frame->addDockWidget(Qt::LeftDockWidgetArea, &Panel());
    frame->close();
    CLomApp again;
    ASSERT_TRUE(again.InitInstance(CommandLine{}));
    EXPECT_EQ(again.MainFrame()->dockWidgetArea(&again.MainFrame()->DataPanel()),
              Qt::LeftDockWidgetArea);
    again.MainFrame()->DataPanel().hide();
    again.MainFrame()->close();
    CLomApp third;
    ASSERT_TRUE(third.InitInstance(CommandLine{}));
    EXPECT_TRUE(third.MainFrame()->DataPanel().isHidden());
}

TEST_F(DataFixture, TypedCoordinatesAddExactPoints) {
    QLineEdit& field = frame->TypedPointField();
    EXPECT_FALSE(field.isVisible());
    // Outside point entry a digit is no coordinate.
    Key(Qt::Key_3);
    EXPECT_FALSE(field.isVisible());

    frame->OnCommand(cmd::kGrid);  // typed points are never snapped
    frame->OnCommand(cmd::kNewBezier);
    Key(Qt::Key_0);
    ASSERT_TRUE(field.isVisible());
    EXPECT_TRUE(field.hasFocus());
    QTest::keyClicks(&field, ".1 -2.3");
    EXPECT_EQ(field.text(), "0.1 -2.3");
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_FALSE(field.isVisible());

    // A mistake is named and the text stays; Escape closes the field and entry goes on.
    Key(Qt::Key_Minus);
    QTest::keyClicks(&field, "4;x");
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_TRUE(field.isVisible());
    EXPECT_EQ(field.text(), "-4;x");
    EXPECT_EQ(frame->ReadyLabel().text(), "y: \"x\" is not a number.");
    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_FALSE(field.isVisible());
    EXPECT_TRUE(View().InPointEntry());

    Key(Qt::Key_1);
    QTest::keyClicks(&field, "23456.789,1e-9");
    QTest::keyClick(&field, Qt::Key_Return);
    Click(PixelAt(0, 0), Qt::RightButton);
    ASSERT_EQ(View().Curves().size(), 1u);
    const DrawingRecordsResult read = ParseDrawingRecords(Bytes(View().Curves()));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.value[0].controlPoints,
              (std::vector<Vector3>{{1, 0.1, -2.3}, {1, 123456.789, 1e-9}}));
}

// Every kind through the clipboard: what is cut comes back field for field.
TEST_F(DataFixture, CutAndPasteGiveEveryKindBackFieldForField) {
    Open("gallery.lom");
    const std::vector<Curve> gallery = View().Curves();
    for (std::size_t i = 0; i < gallery.size(); ++i) {
        SCOPED_TRACE("curve " + std::to_string(i) + ", kind " +
                     std::to_string(static_cast<int>(gallery[i].kind)));
        View().Select(0);
        const std::vector<std::uint8_t> first = Bytes({View().Curves()[0]});
        QTest::keyClick(frame, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(View().Curves().size(), gallery.size() - 1);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->hasFormat(QString::fromLatin1(kSvgMimeType)));
        EXPECT_TRUE(data->data(QString::fromLatin1(kSvgMimeType)).startsWith("<?xml"));
        QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(View().Curves().size(), gallery.size());
        EXPECT_EQ(Bytes({View().Curves().back()}), first);
        EXPECT_EQ(View().Selection(), static_cast<int>(gallery.size()) - 1);
    }
    // Round the drawing once: every curve went to the back in order.
    EXPECT_EQ(Bytes(View().Curves()), Bytes(gallery));
}

TEST_F(DataFixture, CopyPasteStepsAsideAndDeleteRemoves) {
    Open("hermite.lom");
    const std::vector<std::uint8_t> opened = Bytes(View().Curves());
    const std::size_t count = View().Curves().size();
    Key(Qt::Key_Tab);
    const Curve original = View().Curves()[0];
    QTest::keyClick(frame, Qt::Key_C, Qt::ControlModifier);
    // The text is the JSON of lomtool dump for a drawing of this one curve.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), CurvesJson({original}));
    QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(View().Curves().size(), count + 2);
    const Curve once = MovedCurve(original, kPasteOffset);
    EXPECT_EQ(Bytes({View().Curves()[count]}), Bytes({once}));
    EXPECT_EQ(Bytes({View().Curves()[count + 1]}), Bytes({MovedCurve(once, kPasteOffset)}));

    // Delete removes the selected one, as one step.
    EXPECT_EQ(View().Selection(), static_cast<int>(count) + 1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(View().Curves().size(), count + 1);
    EXPECT_EQ(View().UndoName(), "Delete curve");
    for (int i = 0; i < 3; ++i) frame->OnCommand(cmd::kEditUndo);
    EXPECT_EQ(Bytes(View().Curves()), opened);
    EXPECT_FALSE(View().IsModified());
}

TEST_F(DataFixture, ClipboardTextThatIsNoDrawingChangesNothing) {
    Open("roeschel.lom");
    const std::vector<std::uint8_t> opened = Bytes(View().Curves());
    const std::string undo = View().UndoName();
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"just words", "The clipboard text is not a drawing: line 1, column 1: "},
        {"{\"curves\": [\n {\"kind\": 4, \"controlPoints\": [[1, 0]]}\n]}",
         "The clipboard text is not a drawing: line 2, column 32: "},
        {"", "The clipboard holds no curves."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.text));
        std::string shown;
        ModalDriver driver;
        driver.Expect<QMessageBox>([&](QMessageBox& box) {
            shown = box.text().toStdString();
            ModalDriver::Click(box, QMessageBox::Ok);
        });
        // The box that closed last gives the window back only now.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(shown.rfind(c.message, 0), 0u) << shown;
        EXPECT_EQ(Bytes(View().Curves()), opened);
        EXPECT_EQ(View().UndoName(), undo);
    }
}

// Delete acts on the panel's row while the panel has the focus (a button of it, too), on
// the selected curve otherwise; the Edit menu says which.
TEST_F(DataFixture, DeleteActsOnThePanelsRowOrOnTheCurve) {
    View().OnCommand(cmd::kNewBezier);
    for (Vector2 p : {Vector2(0, 0), Vector2(1, 1), Vector2(2, 0), Vector2(3, 1)})
        ASSERT_TRUE(View().AddTypedPoint(p));
    ASSERT_TRUE(View().OnKey(ViewKey::Enter));
    ASSERT_EQ(Panel().ShownIndex(), 0);
    QAction& remove = *frame->Action(cmd::kEditClear);

    auto* insert = Panel().findChild<QPushButton*>("insertPointButton");
    ASSERT_NE(insert, nullptr);
    QTest::mouseClick(insert, Qt::LeftButton);
    insert->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(View().Curves()[0].lastIndex, 4);
    EXPECT_EQ(remove.text(), "&Delete Row\tDel");
    QTest::keyClick(insert, Qt::Key_Delete);
    ASSERT_EQ(View().Curves().size(), 1u);
    EXPECT_EQ(View().Curves()[0].lastIndex, 3);

    Canvas().setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(remove.text(), "&Delete Curve\tDel");
    QTest::keyClick(&Canvas(), Qt::Key_Delete);
    EXPECT_TRUE(View().Curves().empty());
}

// Tab and Shift+Tab step through the curves from any part of the window but a text field.
TEST_F(DataFixture, TabStepsCurvesFromAnywhereButATextField) {
    Open("roeschel.lom");
    ASSERT_GE(View().Curves().size(), 2u);
    View().Select(0);
    auto* insert = Panel().findChild<QPushButton*>("insertPointButton");
    insert->setFocus();
    QTest::keyClick(insert, Qt::Key_Tab);
    EXPECT_EQ(View().Selection(), 1);
    QTest::keyClick(insert, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(View().Selection(), 0);
    QTest::keyClick(&Panel().Table(), Qt::Key_Tab);
    EXPECT_EQ(View().Selection(), 1);

    // In a cell's editor Tab stays the editor's.
    QTableView& table = Panel().Table();
    table.setCurrentIndex(table.model()->index(0, 0));
    table.edit(table.currentIndex());
    auto* editor = table.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(View().Selection(), 1);
}

// SVG on the clipboard, as image/svg+xml or as text, comes in through the SVG import: one
// step, selected, with the import's line about what did not come in.
TEST_F(DataFixture, SvgOnTheClipboardIsPastedAsOneStep) {
    const QByteArray svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='100mm' "
        "viewBox='0 0 100 100'><path d='M 10 10 L 50 10' stroke='black'/>"
        "<path d='M 10 30 C 20 50 40 50 50 30' stroke='red'/><text x='5' y='5'>Hi</text></svg>";
    for (const bool asText : {false, true}) {
        SCOPED_TRACE(asText ? "text" : "image/svg+xml");
        auto* data = new QMimeData;
        if (asText)
            data->setText(QString::fromUtf8(svg));
        else
            data->setData("image/svg+xml", svg);
        QGuiApplication::clipboard()->setMimeData(data);
        const std::size_t before = View().Curves().size();
        frame->OnCommand(cmd::kEditPaste);
        ASSERT_EQ(View().Curves().size(), before + 2);
        EXPECT_EQ(View().UndoName(), "Paste");
        EXPECT_EQ(View().Selection(), static_cast<int>(before + 1));
        EXPECT_NE(View().StatusMessage().find("Pasted 2 curves; "), std::string::npos)
            << View().StatusMessage();
        EXPECT_NE(View().StatusMessage().find("not imported"), std::string::npos)
            << View().StatusMessage();
        frame->OnCommand(cmd::kEditUndo);
        EXPECT_EQ(View().Curves().size(), before);
    }
    // lom's own copy pastes back exactly, through its JSON, not its picture.
    Open("roeschel.lom");
    View().Select(0);
    const Curve copied = View().Curves()[0];
    frame->OnCommand(cmd::kEditCopy);
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/svg+xml"));
    frame->OnCommand(cmd::kEditPaste);
    EXPECT_EQ(View().Curves().back().kind, copied.kind);
}

}  // namespace
}  // namespace lom
