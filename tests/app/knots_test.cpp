// NURBS curves in the main window: Insert Knot's step and button in the Construction dock,
// Delete on a knot row of the data panel asking for the tolerance, and the dialog's checks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>

#include "app/dialogs/tolerancedlg.h"
#include "app/docks/basisplotwidget.h"
#include "app/docks/boehmstepview.h"
#include "app/docks/curvedatapanel.h"
#include "app/docks/parameterdock.h"
#include "app/lomapp.h"
#include "app/lommainfrm.h"
#include "modaldriver.h"
#include "view/commands.h"
#include "view/curvetable.h"
#include "view/lomview.h"

namespace lom {
namespace {

using test::ModalDriver;

// Drives the real main window with one selected NURBS curve of five points and follows each change
// from the view into the docks and the data panel. The view holds the curve; the widgets catch up
// with it through the event loop, so a test processes events before it reads them. The stored
// Construction settings are cleared before the start and again at the end, so that no test depends
// on another's. The tolerance dialog is tested by itself, without the window.
struct KnotsFixture : ::testing::Test {
    void SetUp() override {
        QSettings().remove(QStringLiteral("Construction"));
        ASSERT_TRUE(app.InitInstance(CommandLine{}));
        frame = app.MainFrame();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can use the
        // frame without checking it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        CLomView& view = frame->View();
        view.OnCommand(cmd::kNewNurbs);
        for (Vector2 p :
             {Vector2{1, 1}, Vector2{3, 4}, Vector2{5, 1}, Vector2{7, 3}, Vector2{9, 1}})
            ASSERT_TRUE(view.AddTypedPoint(p));
        ASSERT_TRUE(view.OnKey(ViewKey::Enter));
        view.Select(0);
        QCoreApplication::processEvents();
    }
    void TearDown() override { QSettings().remove(QStringLiteral("Construction")); }

    CLomApp app;
    LOmCMainFrame* frame = nullptr;
};

TEST_F(KnotsFixture, TheConstructionDockShowsBoehmsStepAndItsButtonInserts) {
    CLomView& view = frame->View();
    frame->OnCommand(cmd::kViewConstruction);
    ParameterDock& dock = frame->ConstructionDock();
    // isHidden tells the button's own state, whatever its parents' visibility.
    EXPECT_TRUE(dock.InsertKnotButton()->isHidden());
    frame->OnCommand(cmd::kInsertKnot);
    ASSERT_TRUE(view.InInsertKnotMode());
    EXPECT_FALSE(dock.InsertKnotButton()->isHidden());
    EXPECT_FALSE(dock.KnotStepView()->isHidden());

    // The slider moves the knot to insert, and the step shown with it.
    dock.Slider()->setValue(ParameterDock::kSteps * 3 / 10);
    EXPECT_NEAR(view.KnotParameter(), 0.3, 1e-12);
    ASSERT_TRUE(dock.KnotStepView()->Step());
    EXPECT_EQ(dock.KnotStepView()->Step()->t, view.KnotParameter());
    // With order 4 the knots are 0 four times, 0.5 and 1 four times. 0.3 lies between knot 3 (0)
    // and knot 4 (0.5), hence span 3, and a cubic step computes three new points, each with its
    // ratio.
    EXPECT_EQ(dock.KnotStepView()->Step()->ratios.size(), 3u);
    EXPECT_TRUE(dock.KnotStepView()->Caption().startsWith("t = 0.3 in span 3"))
        << dock.KnotStepView()->Caption().toStdString();

    // A copy, since the click changes the curve in place in the view's list.
    const Curve before = view.Curves()[0];
    dock.InsertKnotButton()->click();
    const Curve& after = view.Curves()[0];
    ASSERT_EQ(after.knotVector.count, before.knotVector.count + 1);
    // Inserting a knot must leave the shape alone, so 101 points of the old and the new curve are
    // compared.
    for (int i = 0; i <= 100; ++i)
        EXPECT_LE((after.PointAt(i / 100.0) - before.PointAt(i / 100.0)).Length(), 1e-12);
    // Again at the same t: the caption tells the multiplicity it raises.
    EXPECT_TRUE(dock.KnotStepView()->Caption().contains(QStringLiteral("multiplicity 1")));
    view.OnKey(ViewKey::Escape);
    QCoreApplication::processEvents();
    frame->OnCommand(cmd::kViewConstruction);  // hides and shows the dock's state again
    frame->OnCommand(cmd::kViewConstruction);
    EXPECT_TRUE(dock.InsertKnotButton()->isHidden());
    EXPECT_TRUE(dock.KnotStepView()->isHidden());
}

TEST_F(KnotsFixture, DeleteOnAKnotRowAsksForTheToleranceAndRemovesTheKnot) {
    CLomView& view = frame->View();
    // Insert 0.3 first: that knot can go again without moving the curve.
    frame->OnCommand(cmd::kInsertKnot);
    view.SetConstructionAt(0.3);
    ASSERT_TRUE(view.OnKey(ViewKey::Enter));
    view.OnKey(ViewKey::Escape);
    const std::vector<double> inserted = view.Curves()[0].knotVector.data;
    ASSERT_EQ(std::count(inserted.begin(), inserted.end(), 0.3), 1);
    QCoreApplication::processEvents();

    CurveDataPanel& panel = frame->DataPanel();
    // The panel is not searched for the row; this table is built from the same curve, and its row
    // numbers must match the panel's.
    const CurveTable table = MakeCurveTable(view.Curves()[0]);
    int row = -1;
    for (std::size_t r = 0; r < table.rows.size(); ++r)
        if (table.rows[r].role == RowRole::Knot && table.rows[r].cells[0].text == "0.3")
            row = static_cast<int>(r);
    ASSERT_GE(row, 0);
    panel.Table().setCurrentIndex(panel.Table().model()->index(row, 0));

    ModalDriver driver;
    // Queued before the key press, because the Delete key opens the dialog and the press returns
    // only when it has closed.
    driver.Expect<ToleranceDlg>([](ToleranceDlg& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("valueEdit"))->text(), "0.001");
        ModalDriver::Click(d.findChild<QPushButton*>(QStringLiteral("okButton")));
    });
    QTest::keyClick(&panel.Table(), Qt::Key_Delete);
    EXPECT_TRUE(driver.Done());
    const std::vector<double>& u = view.Curves()[0].knotVector.data;
    EXPECT_EQ(std::count(u.begin(), u.end(), 0.3), 0);
    EXPECT_EQ(u.size(), inserted.size() - 1);
    EXPECT_EQ(view.UndoName(), "Remove knot");
}

TEST_F(KnotsFixture, TheBasisDockDrawsTheFunctionsOverTheOwnKnotsWithTicks) {
    CLomView& view = frame->View();
    frame->OnCommand(cmd::kViewBasisFunctions);
    BasisPlotWidget& basis = frame->Basis();
    // Five points of order 4 over clamped uniform knots: one inner knot, 0.5.
    EXPECT_EQ(basis.Plot().values.size(), 5u);
    // The clamped ends, 0 and 1, are left out.
    EXPECT_EQ(basis.Knots(), std::vector<double>({0.5}));
    frame->OnCommand(cmd::kInsertKnot);
    view.SetConstructionAt(0.2);
    ASSERT_TRUE(view.OnKey(ViewKey::Enter));
    view.OnKey(ViewKey::Escape);
    QCoreApplication::processEvents();
    // Each new knot brings one more control point and with it one more basis function.
    EXPECT_EQ(basis.Plot().values.size(), 6u);
    EXPECT_EQ(basis.Knots(), std::vector<double>({0.2, 0.5}));
    // The drawing's highlighted point makes its function bold.
    view.SetHighlightedPoint(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(basis.Highlighted(), 2);
}

TEST(ToleranceDialogTest, TakesDistancesFromZeroTo1000Only) {
    // Only the first entry names its type; the list's type is deduced from it and the others
    // convert. Both limits, 0 and 1000, are themselves accepted.
    for (const auto& [text, accepted] : {std::pair{"0", true},
                                         {"0.25", true},
                                         {"1000", true},
                                         {"-0.1", false},
                                         {"1001", false},
                                         {"far", false}}) {
        SCOPED_TRACE(text);
        ToleranceDlg dialog(0.001, nullptr);
        auto& edit = *dialog.findChild<QLineEdit*>(QStringLiteral("valueEdit"));
        EXPECT_EQ(edit.text(), "0.001");
        edit.setText(QString::fromLatin1(text));
        // A refusal's message box is answered, then the dialog cancelled.
        QString said;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // While the tolerance dialog itself is the active modal widget the cast gives null,
            // and the timer just tries again 5 ms later.
            if (!box || !box->isVisible()) return;
            said = box->text();
            box->done(QMessageBox::Ok);
            // Delayed until the box has closed and the button's handler can finish; rejecting at
            // once would end the dialog underneath its own message box.
            QTimer::singleShot(0, &dialog, &QDialog::reject);
        });
        watch.start();
        // The dialog is not running yet, so the click has to arrive inside exec's event loop. A
        // click that acted at once would leave the accepted cases waiting in exec for good.
        ModalDriver::Click(dialog.findChild<QPushButton*>(QStringLiteral("okButton")));
        const int result = dialog.exec();
        EXPECT_EQ(result == QDialog::Accepted, accepted);
        if (accepted) {
            EXPECT_EQ(dialog.Value(), std::stod(text));
        } else {
            EXPECT_EQ(said, "Please enter a distance from 0 to 1000 cm.");
        }
    }
}

}  // namespace
}  // namespace lom
