// Curve > Divide... and Curve > Offset... in the main window: the dialogs refuse what is not
// a number they take and keep the field open; what they accept reaches the drawing.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/dialogs/geometrydlg.h"
#include "app/lomapp.h"
#include "app/lommainfrm.h"
#include "modaldriver.h"
#include "view/commands.h"
#include "view/lomview.h"

namespace lom::test {
namespace {

// Runs the Divide and Offset commands through the real main window, starting from a drawing whose
// single curve is a selected Bezier with the points (0, 0), (2, 2) and (4, 0). Each test first
// queues its answers in a ModalDriver and only then triggers the menu action, because the dialogs
// open and close inside that call. Afterwards the test checks that every queued answer was used,
// then what reached the view.
struct GeometryDialogsFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(app.InitInstance(CommandLine{}));
        frame = app.MainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        CLomView& view = frame->View();
        view.OnCommand(cmd::kNewBezier);
        for (Vector2 p : {Vector2{0, 0}, Vector2{2, 2}, Vector2{4, 0}})
            ASSERT_TRUE(view.AddTypedPoint(p));
        // Enter ends point entry, so the curve is in the drawing before index 0 is selected.
        ASSERT_TRUE(view.OnKey(ViewKey::Enter));
        view.Select(0);
    }
    static void Ok(QDialog& d) {
        ModalDriver::Click(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    }

    CLomApp app;
    LOmCMainFrame* frame = nullptr;
};

TEST_F(GeometryDialogsFixture, DivideRefusesACountOfZeroThenMarksTheCurve) {
    ModalDriver driver;
    QString refusal;
    // The order is part of the test: the second DivideDlg entry is met only if the refusal leads
    // back to the dialog.
    driver
        .Expect<DivideDlg>([](DivideDlg& d) {
            EXPECT_TRUE(d.findChild<QRadioButton*>("divideByCount")->isChecked());
            d.findChild<QLineEdit*>("divideCount")->setText("0");
            Ok(d);
        })
        .Expect<QMessageBox>([&](QMessageBox& box) {
            refusal = box.text();
            ModalDriver::Click(box, QMessageBox::Ok);
        })
        .Expect<DivideDlg>([](DivideDlg& d) {
            d.findChild<QLineEdit*>("divideCount")->setText("5");
            Ok(d);
        });
    frame->Action(cmd::kDivide)->trigger();
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(refusal, "The count must be a whole number above 0.");
    // rfind with position 0 can match only at the start, so 0 means the message begins with this
    // text.
    EXPECT_EQ(frame->View().StatusMessage().rfind("5 pieces of ", 0), 0u)
        << frame->View().StatusMessage();
    EXPECT_TRUE(frame->Action(cmd::kSplitAtMarks)->isEnabled());
}

TEST_F(GeometryDialogsFixture, OffsetRefusesADistanceOfZeroThenAddsBothSides) {
    ModalDriver driver;
    QString refusal;
    driver
        .Expect<OffsetDlg>([](OffsetDlg& d) {
            // The defaults are read before anything is typed.
            EXPECT_EQ(d.findChild<QLineEdit*>("offsetTolerance")->text(), "0.001");
            EXPECT_TRUE(d.findChild<QRadioButton*>("offsetBoth")->isChecked());
            d.findChild<QLineEdit*>("offsetDistance")->setText("0");
            Ok(d);
        })
        .Expect<QMessageBox>([&](QMessageBox& box) {
            refusal = box.text();
            ModalDriver::Click(box, QMessageBox::Ok);
        })
        .Expect<OffsetDlg>([](OffsetDlg& d) {
            d.findChild<QLineEdit*>("offsetDistance")->setText("0.3");
            d.findChild<QRadioButton*>("offsetLeft")->setChecked(true);
            Ok(d);
        });
    frame->Action(cmd::kOffset)->trigger();
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(refusal, "The distance must be a number, not 0.");
    const CLomView& view = frame->View();
    // Stops here unless exactly one curve was added, since index 1 is read below.
    ASSERT_EQ(view.Curves().size(), 2u);
    EXPECT_EQ(view.Curves()[1].kind, CurveKind::Nurbs);
    // Left of a curve running to the right and up first: above its start.
    const Curve& o = view.Curves()[1];
    // The curve leaves (0, 0) towards (2, 2), so its left normal is (-1, 1)/√2. At distance 0.3
    // the offset starts near (-0.212, 0.212), and checking the signs alone is enough to tell left
    // from right.
    const Vector2 start = o.PointAt(o.tStart);
    EXPECT_LT(start.x, 0.0);
    EXPECT_GT(start.y, 0.0);
    EXPECT_EQ(view.UndoName(), "Offset");
}

}  // namespace
}  // namespace lom::test
