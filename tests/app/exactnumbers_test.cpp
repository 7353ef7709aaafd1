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
    // The text of a cell of the panel's table.
    std::string Cell(int row, int column) {
        QAbstractItemModel& m = *Panel().Table().model();
        return m.data(m.index(row, column)).toString().toStdString();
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
    EXPECT_EQ(Panel().ShownIndex(), -1);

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

}  // namespace
}  // namespace lom
