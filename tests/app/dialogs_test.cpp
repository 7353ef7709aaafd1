// The three dialogs on the real widgets: what they show, what they return, what they
// refuse and how.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/dialogs/numbertext.h"
#include "app/dialogs/parameterinputdlg.h"
#include "app/dialogs/settingscurvedlg.h"
#include "app/dialogs/weightchangedlg.h"
#include "modaldriver.h"
#include "support/settingsprint.h"

namespace lom {
namespace {

using test::Answer;
using test::ModalDriver;
using test::SeenMessage;

// Searches the whole tree below the parent for a child that has both the type and the object name.
// It throws with the name when there is none, so callers can work on a reference without a null
// check.
template <typename T>
T& Child(QWidget& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    if (!child) throw std::runtime_error(std::string("no child ") + name);
    return *child;
}

// Reads the selection and not the current row, since a list can have a current row with nothing
// selected. -1 stands for no selection.
int SelectedRow(QWidget& dialog, const char* list) {
    const auto items = Child<QListWidget>(dialog, list).selectedItems();
    return items.isEmpty() ? -1 : Child<QListWidget>(dialog, list).row(items.front());
}

QStringList Rows(QWidget& dialog, const char* list) {
    QStringList rows;
    auto& l = Child<QListWidget>(dialog, list);
    for (int i = 0; i < l.count(); ++i) rows << l.item(i)->text();
    return rows;
}

QStringList ButtonTexts(QWidget& dialog) {
    QStringList texts;
    for (auto* b : dialog.findChildren<QPushButton*>()) texts << b->text();
    // findChildren follows the order of the widget tree, so the texts are sorted to keep the
    // expected lists independent of how the dialog is built.
    texts.sort();
    return texts;
}

// Pins the limit of fifteen digits: 1/3 ends after fifteen threes, and 123456789012345678 rounds
// up in the last kept digit to 1.23456789012346e+17. An exponent appears when the number is too
// large or too small for plain digits, so 1000000 has none.
TEST(NumberText, ShowsUpToFifteenSignificantDigitsWithoutTrailingZeros) {
    const std::pair<double, const char*> cases[] = {
        {0.05, "0.05"},
        {1.5, "1.5"},
        {4.0, "4"},
        {-0.025, "-0.025"},
        {1.0 / 3.0, "0.333333333333333"},
        {1000000.0, "1000000"},
        {1e-20, "1e-20"},
        {123456789012345678.0, "1.23456789012346e+17"},
        {0.0, "0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatNumber(value), text) << value;
}

// Spaces around the number are accepted, spaces or stray characters within it are not. A whole
// number must also be written as one, so "4.0" fails, and 99999999999 is refused because it does
// not fit into an int. "nan" and "inf" do not count as numbers.
TEST(NumberText, ReadsNumbersAndWholeNumbersStrictly) {
    EXPECT_EQ(ParseNumber(" 0.05 "), 0.05);
    EXPECT_EQ(ParseNumber("-1e3"), -1000.0);
    EXPECT_EQ(ParseNumber("7"), 7.0);
    for (const char* bad : {"", "abc", "1,5", "0.05cm", "nan", "inf", "1 000"})
        EXPECT_FALSE(ParseNumber(bad).has_value()) << bad;
    EXPECT_EQ(ParseInteger(" 20"), 20);
    EXPECT_EQ(ParseInteger("-3"), -3);
    for (const char* bad : {"", "4.0", "4x", "2.5", "99999999999"})
        EXPECT_FALSE(ParseInteger(bad).has_value()) << bad;
}

// The starting point of the settings tests. Its choices lie in rows 2, 0 and 1 of the three lists,
// so a list that merely selected its first row would be noticed for kind and shape.
SettingsDialogValues EnteredCurve() {
    SettingsDialogValues v;
    v.lineWidth = 0.05;
    v.showPolygon = true;
    v.order = 4;
    v.color = RgbColor(0, 0, 0);
    v.kind = CurveKind::BSpline;
    v.parametrization = Parametrization::Uniform;
    v.shape = CurveShape::BeginToEnd;
    return v;
}

TEST(SettingsDialog, ShowsTheCurveAndItsChoices) {
    CSettingsCurveDlg dialog(EnteredCurve(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Curve Settings");
    EXPECT_EQ(Rows(dialog, "kindList"),
              QStringList({"Interpolation", "Bezier", "B-Spline", "Roeschel"}));
    EXPECT_EQ(Rows(dialog, "parametrizationList"),
              QStringList({"uniform", "chordal", "centripetal"}));
    EXPECT_EQ(Rows(dialog, "shapeList"), QStringList({"ordinary", "begin to end", "closed"}));
    EXPECT_EQ(ButtonTexts(dialog), QStringList({"Abbrechen", "Color", "OK"}));
    EXPECT_TRUE(Child<QPushButton>(dialog, "okButton").isDefault());

    EXPECT_EQ(Child<QLineEdit>(dialog, "widthEdit").text(), "0.05");
    EXPECT_EQ(Child<QLineEdit>(dialog, "orderEdit").text(), "4");
    EXPECT_TRUE(Child<QCheckBox>(dialog, "polygonCheck").isChecked());
    EXPECT_EQ(SelectedRow(dialog, "kindList"), 2);
    EXPECT_EQ(SelectedRow(dialog, "parametrizationList"), 0);
    EXPECT_EQ(SelectedRow(dialog, "shapeList"), 1);

    QStringList labels;
    for (auto* l : dialog.findChildren<QLabel*>()) labels << l->text();
    labels.sort();
    // The width's unit beside its field.
    EXPECT_EQ(labels, QStringList({"Parametrization", "Type", "cm", "k ="}));
}

TEST(SettingsDialog, ReturnsWhatWasEntered) {
    ModalDriver driver;
    // The step has to be registered before exec(), which blocks in its own event loop until the
    // dialog closes. The entries differ from the starting curve in every field set here, so a
    // value that was not read back shows.
    driver.Expect<CSettingsCurveDlg>([](CSettingsCurveDlg& d) {
        Child<QLineEdit>(d, "widthEdit").setText("0.1");
        Child<QLineEdit>(d, "orderEdit").setText("20");
        Child<QCheckBox>(d, "polygonCheck").setChecked(false);
        Child<QListWidget>(d, "kindList").setCurrentRow(3);
        Child<QListWidget>(d, "parametrizationList").setCurrentRow(2);
        Child<QListWidget>(d, "shapeList").setCurrentRow(2);
        ModalDriver::Click(&Child<QPushButton>(d, "okButton"));
    });
    CSettingsCurveDlg dialog(EnteredCurve(), nullptr);
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    const SettingsDialogValues v = dialog.Values();
    EXPECT_EQ(v.lineWidth, 0.1);
    EXPECT_EQ(v.order, 20);
    EXPECT_FALSE(v.showPolygon);
    EXPECT_EQ(v.kind, CurveKind::Roeschel);
    EXPECT_EQ(v.parametrization, Parametrization::Centripetal);
    EXPECT_EQ(v.shape, CurveShape::Closed);
}

// Each bad entry gets a message, the focus goes back to the field, the dialog stays
// open, and a good entry afterwards is accepted.
TEST(SettingsDialog, RefusesAnOrderOutsideOneToTwenty) {
    struct Case {
        const char* field;
        const char* bad;
        const char* good;
        const char* messagePart;
    };
    // The accepted entries include the ends of the range: 20 after 0 and 1 after 21 show that both
    // limits belong to it. -1e-300 is refused although it is nearly zero, so the check is on the
    // sign and not on a rounded width.
    const Case cases[] = {
        {"orderEdit", "0", "20", "1 to 20"},       {"orderEdit", "21", "1", "1 to 20"},
        {"orderEdit", "4.5", "4", "1 to 20"},      {"orderEdit", "", "3", "1 to 20"},
        {"widthEdit", "thin", "0", "number"},      {"widthEdit", "-0.1", "0", "negative"},
        {"widthEdit", "-1e-300", "0", "negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = '" + c.bad + "'");
        SeenMessage seen;
        bool focusedAfterMessage = false;
        QString textAfterMessage;
        ModalDriver driver;
        // The steps run in this order inside one exec(): press OK on the bad entry, answer the
        // warning, then find the same dialog still open and correct the field. Done() afterwards
        // proves that no step was left over.
        driver
            .Expect<CSettingsCurveDlg>([&](CSettingsCurveDlg& d) {
                Child<QLineEdit>(d, c.field).setText(c.bad);
                ModalDriver::Click(&Child<QPushButton>(d, "okButton"));
            })
            .Expect<QMessageBox>(Answer(QMessageBox::Ok, &seen))
            .Expect<CSettingsCurveDlg>([&](CSettingsCurveDlg& d) {
                focusedAfterMessage = d.focusWidget() == &Child<QLineEdit>(d, c.field);
                textAfterMessage = Child<QLineEdit>(d, c.field).text();
                Child<QLineEdit>(d, c.field).setText(c.good);
                ModalDriver::Click(&Child<QPushButton>(d, "okButton"));
            });
        CSettingsCurveDlg dialog(EnteredCurve(), nullptr);
        ASSERT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        EXPECT_TRUE(seen.text.contains(QString::fromLatin1(c.messagePart)))
            << seen.text.toStdString();
        EXPECT_TRUE(focusedAfterMessage);
        EXPECT_EQ(textAfterMessage, c.bad);  // nothing the user typed is lost
        if (QString(c.field) == "orderEdit") {
            EXPECT_EQ(dialog.Values().order, QString(c.good).toInt());
        } else {
            EXPECT_EQ(dialog.Values().lineWidth, 0.0);
        }
    }
}

// The kind is read from the selected row. Hermite has no row, so nothing is selected and OK gives
// CurveKind{0}, not the kind that went in. The shape is unaffected and comes back as it was.
TEST(SettingsDialog, KindsWithoutARowReadBackAsZero) {
    SettingsDialogValues hermite = EnteredCurve();
    hermite.kind = CurveKind::Hermite;
    CSettingsCurveDlg dialog(hermite, nullptr);
    EXPECT_EQ(SelectedRow(dialog, "kindList"), -1);
    ModalDriver driver;
    driver.Expect<CSettingsCurveDlg>(
        [](CSettingsCurveDlg& d) { ModalDriver::Click(&Child<QPushButton>(d, "okButton")); });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.Values().kind, CurveKind{0});
    EXPECT_EQ(dialog.Values().shape, CurveShape::BeginToEnd);
}

// Makes the same choice of colour twice and differs in how the settings dialog is left. The dialog
// holds the chosen colour as soon as the chooser is accepted, before OK; after a cancel the result
// code is what is checked, and Values() is not read.
TEST(SettingsDialog, ColorComesFromTheChooserAndIsForgottenOnCancel) {
    for (bool acceptSettings : {true, false}) {
        SCOPED_TRACE(acceptSettings ? "settings accepted" : "settings cancelled");
        QColor shownInChooser;
        RgbColor colorHeld;
        ModalDriver driver;
        driver
            .Expect<CSettingsCurveDlg>([](CSettingsCurveDlg& d) {
                ModalDriver::Click(&Child<QPushButton>(d, "colorButton"));
            })
            .Expect<QColorDialog>([&](QColorDialog& chooser) {
                shownInChooser = chooser.currentColor();
                chooser.setCurrentColor(QColor(10, 200, 30));
                // Queued, so that this handler returns before the chooser closes.
                QMetaObject::invokeMethod(&chooser, &QDialog::accept, Qt::QueuedConnection);
            })
            .Expect<CSettingsCurveDlg>([&](CSettingsCurveDlg& d) {
                colorHeld = d.CurrentColor();
                ModalDriver::Click(
                    &Child<QPushButton>(d, acceptSettings ? "okButton" : "cancelButton"));
            });
        SettingsDialogValues initial = EnteredCurve();
        initial.color = RgbColor(0, 0, 255);
        CSettingsCurveDlg dialog(initial, nullptr);
        const int result = dialog.exec();
        EXPECT_EQ(shownInChooser, QColor(0, 0, 255));
        EXPECT_EQ(colorHeld, RgbColor(10, 200, 30));
        EXPECT_EQ(result, acceptSettings ? QDialog::Accepted : QDialog::Rejected);
        if (acceptSettings) {
            EXPECT_EQ(dialog.Values().color, RgbColor(10, 200, 30));
        }
    }
}

TEST(SettingsDialog, ChooserCancelledKeepsTheColor) {
    ModalDriver driver;
    driver
        .Expect<CSettingsCurveDlg>(
            [](CSettingsCurveDlg& d) { ModalDriver::Click(&Child<QPushButton>(d, "colorButton")); })
        .Expect<QColorDialog>([](QColorDialog& chooser) {
            chooser.setCurrentColor(QColor(10, 200, 30));
            QMetaObject::invokeMethod(&chooser, &QDialog::reject, Qt::QueuedConnection);
        })
        .Expect<CSettingsCurveDlg>(
            [](CSettingsCurveDlg& d) { ModalDriver::Click(&Child<QPushButton>(d, "okButton")); });
    SettingsDialogValues initial = EnteredCurve();
    initial.color = RgbColor(190, 0, 0);
    CSettingsCurveDlg dialog(initial, nullptr);
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.Values().color, RgbColor(190, 0, 0));
}

// Runs a one-number dialog: types `entered`, presses OK, answers one message box per
// refused entry with OK and then types `fallback`.
struct ValueRun {
    int result = QDialog::Rejected;
    double value = 0;
    int messages = 0;
    // Starts as true because it is written only after a message box; a run without one passes the
    // focus check unchanged.
    bool keptFocus = true;
};

// The driver makes the first entry, the timer deals with refusals. After each box it types
// `fallback` and presses OK again, so `fallback` must be a value the dialog accepts: a refused one
// would bring the next box, and exec() would not return. Where no refusal is expected it is not
// used, and the parameter test passes an empty text.
template <typename Dialog>
ValueRun RunValueDialog(double initial, const char* entered, const char* fallback) {
    ValueRun run;
    ModalDriver driver;
    driver.Expect<Dialog>([&](Dialog& d) {
        Child<QLineEdit>(d, "valueEdit").setText(entered);
        ModalDriver::Click(&Child<QPushButton>(d, "okButton"));
    });
    Dialog dialog(initial, nullptr);
    // The message box comes only for refused input; answer it when it does.
    QTimer watch;
    watch.setInterval(5);
    // Runs inside the message box's own event loop, while exec() below is still waiting. The
    // checks skip ticks that find another modal widget, such as the dialog itself, or a box not
    // yet on screen.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        ++run.messages;
        box->done(QMessageBox::Ok);
        // Put off to a later turn of the event loop, so that the box can finish closing before the
        // focus is read and OK is pressed again.
        QTimer::singleShot(0, [&] {
            run.keptFocus = dialog.focusWidget() == &Child<QLineEdit>(dialog, "valueEdit");
            Child<QLineEdit>(dialog, "valueEdit").setText(fallback);
            Child<QPushButton>(dialog, "okButton").click();
        });
    });
    watch.start();
    run.result = dialog.exec();
    run.value = dialog.Value();
    return run;
}

TEST(WeightDialog, AcceptsWeightsUpToAMillionEitherWay) {
    CWeightChangeDlg shown(2.5, nullptr);
    EXPECT_EQ(shown.windowTitle(), "Change weight");
    EXPECT_EQ(Child<QLineEdit>(shown, "valueEdit").text(), "2.5");
    EXPECT_EQ(ButtonTexts(shown), QStringList({"Abbrechen", "OK"}));
    EXPECT_EQ(shown.findChild<QLabel*>()->text(), "Weight =");

    // The range is closed at both ends: 1000000 and -1000000 pass, 1000001 and -1000000.5 do not.
    // 0 is accepted here, while the data panel refuses it as a weight. For the refused entries the
    // expected value is the fallback 0.5.
    const std::tuple<const char*, bool, double> cases[] = {
        {"1000000", true, 1000000.0}, {"-1000000", true, -1000000.0},
        {"1e6", true, 1000000.0},     {"0", true, 0.0},
        {"1000001", false, 0.5},      {"-1000000.5", false, 0.5},
        {"heavy", false, 0.5},        {"", false, 0.5},
    };
    for (const auto& [entered, accepted, expected] : cases) {
        SCOPED_TRACE(entered);
        const ValueRun run = RunValueDialog<CWeightChangeDlg>(2.5, entered, "0.5");
        EXPECT_EQ(run.result, QDialog::Accepted);
        EXPECT_EQ(run.messages, accepted ? 0 : 1);
        EXPECT_TRUE(run.keptFocus);
        EXPECT_EQ(run.value, expected);
    }
}

TEST(ParameterDialog, OpensWithTheGivenValueAndTakesAnyNumber) {
    CParameterInputDlg shown(1.5, nullptr);
    EXPECT_EQ(shown.windowTitle(), "Parameter input");
    EXPECT_EQ(Child<QLineEdit>(shown, "valueEdit").text(), "1.5");
    EXPECT_EQ(shown.findChild<QLabel*>()->text(), "p =");
    EXPECT_EQ(ButtonTexts(shown), QStringList({"Abbrechen", "OK"}));

    // The limits for weights do not apply to a parameter: -3e9, far outside them, is returned as
    // typed. Text that is no number still gets one message.
    EXPECT_EQ(RunValueDialog<CParameterInputDlg>(1.5, "1.5", "").value, 1.5);
    EXPECT_EQ(RunValueDialog<CParameterInputDlg>(1.5, "-3e9", "").value, -3e9);
    const ValueRun refused = RunValueDialog<CParameterInputDlg>(1.5, "p", "2");
    EXPECT_EQ(refused.messages, 1);
    EXPECT_EQ(refused.value, 2.0);
}

// Value() keeps the number the dialog was opened with until an entry is accepted, so the typed 7
// is lost either way. The "escape" case calls reject(), which is what QDialog does for the Escape
// key.
TEST(ValueDialogs, CancelReturnsNothingAndKeepsTheValue) {
    for (const char* button : {"cancelButton", "escape"}) {
        SCOPED_TRACE(button);
        ModalDriver driver;
        driver.Expect<CWeightChangeDlg>([button](CWeightChangeDlg& d) {
            Child<QLineEdit>(d, "valueEdit").setText("7");
            if (QString(button) == "escape")
                QMetaObject::invokeMethod(&d, &QDialog::reject, Qt::QueuedConnection);
            else
                ModalDriver::Click(&Child<QPushButton>(d, "cancelButton"));
        });
        CWeightChangeDlg dialog(2.5, nullptr);
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(dialog.Value(), 2.5);
    }
}

}  // namespace
}  // namespace lom

namespace lom {
namespace {

// Tab walks the dialog in reading order over the stops that apply to the curve's kind, and
// each stop shows that it has the focus (the picture of the dialog changes where it is).
TEST(SettingsDialog, TabWalksInReadingOrderAndEveryStopShowsItsFocus) {
    struct Case {
        CurveKind kind;
        QStringList stops;
    };
    // The second kind lacks the stops shapeList and orderEdit, because Tab passes over a disabled
    // widget. parametrizationList is expected in neither walk.
    const std::vector<Case> cases = {
        {CurveKind::BSpline,
         {"kindList", "polygonCheck", "colorButton", "widthEdit", "shapeList", "orderEdit",
          "okButton", "cancelButton"}},
        // No kind row is selected and the kinds' groups are off.
        {CurveKind::Taylor,
         {"kindList", "polygonCheck", "colorButton", "widthEdit", "okButton", "cancelButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SettingsDialogValues values = EnteredCurve();
        values.kind = c.kind;
        CSettingsCurveDlg dialog(values, nullptr);
        dialog.show();
        // A widget gets the keyboard focus only in the active window. Setting the first stop by
        // hand then makes the walk start at a known place.
        QApplication::setActiveWindow(&dialog);
        Child<QListWidget>(dialog, "kindList").setFocus();
        QStringList walked;
        for (int i = 0; i < c.stops.size(); ++i) {
            QWidget* focused = dialog.focusWidget();
            ASSERT_NE(focused, nullptr);
            walked << focused->objectName();
            // Where the focused stop lies, the dialog looks different once the focus moves on.
            const QRect area = focused->geometry().adjusted(-2, -2, 2, 2);
            // geometry() is relative to the widget's parent, and grab() takes the dialog's
            // coordinates, so the two agree for direct children of the dialog. The two pixels
            // added on each side take in a focus frame drawn around the widget.
            const QImage with = dialog.grab(area).toImage();
            QTest::keyClick(focused, Qt::Key_Tab);
            const QImage without = dialog.grab(area).toImage();
            EXPECT_NE(with, without) << focused->objectName().toStdString();
        }
        EXPECT_EQ(walked, c.stops);
    }
}

}  // namespace
}  // namespace lom
