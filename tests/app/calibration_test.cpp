// True scale from the screen's report in device pixels, and the user's calibration: the
// dialog's measurement, its storage per screen, its use and its reset.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "app/canvas/screenmetrics.h"
#include "app/dialogs/calibrationdlg.h"
#include "modaldriver.h"

namespace lom {
namespace {

using test::ModalDriver;

TEST(ScreenMetrics, DevicePixelsPerMmComeFromTheSizeInDevicePixels) {
    struct Case {
        const char* what;
        ScreenReport report;
        double expect;  // device pixels per millimetre, both axes
    };
    const double desk = 96 / 25.4;
    const Case cases[] = {
        {"96 dpi monitor", {1920, 1080, 508, 285.75, 96, 96, 1}, desk},
        // Scaled desktops: the widget pixels per inch fall to 48, the glass stays 96 dpi.
        {"scale 2 on 96 dpi", {1366, 768, 361.42, 203.2, 96, 96, 2}, desk},
        {"scale 1.25 on 96 dpi", {1366, 768, 361.42, 203.2, 96, 96, 1.25}, desk},
        {"200 dpi panel at 2", {2800, 1800, 355.6, 228.6, 96, 96, 2}, 200 / 25.4},
        // No size or a made-up one: the logical resolution, counted in device pixels.
        {"no size, scale 2", {2000, 1000, 0, 0, 96, 96, 2}, 192 / 25.4},
        {"projector", {1024, 768, 5, 4, 96, 96, 1}, desk},
        {"no logical either", {1024, 768, 0, 0, 0, 0, 1}, desk},
    };
    for (const Case& c : cases) {
        const DotsPerMm d = DevicePixelsPerMm(c.report);
        EXPECT_NEAR(d.x, c.expect, 0.005) << c.what;
        EXPECT_NEAR(d.y, c.expect, 0.005) << c.what;
    }
}

QScreen& Screen() {
    return *QGuiApplication::primaryScreen();
}

// Every test starts and ends without a stored calibration.
struct CalibrationFixture : ::testing::Test {
    void SetUp() override { ClearCalibration(Screen()); }
    void TearDown() override { ClearCalibration(Screen()); }
};

TEST_F(CalibrationFixture, TheScreenReportIsUsedUntilACalibrationIsStored) {
    QScreen& screen = Screen();
    const double ratio = screen.devicePixelRatio();
    const DotsPerMm reported = DevicePixelsPerMm(ReportOf(screen));
    // The offscreen screen's size is believable: its pixels over its millimetres.
    EXPECT_NEAR(reported.x, screen.geometry().width() * ratio / screen.physicalSize().width(),
                0.01);
    EXPECT_DOUBLE_EQ(ScreenDevicePixelsPerMm(&screen).x, reported.x);
    EXPECT_DOUBLE_EQ(ScreenDotsPerMm(&screen).x, reported.x / ratio);

    StoreCalibration(screen, 5.5);
    EXPECT_EQ(StoredCalibration(screen), 5.5);
    EXPECT_DOUBLE_EQ(ScreenDevicePixelsPerMm(&screen).x, 5.5);
    EXPECT_DOUBLE_EQ(ScreenDevicePixelsPerMm(&screen).y, 5.5);
    EXPECT_DOUBLE_EQ(ScreenDotsPerMm(&screen).y, 5.5 / ratio);

    // A damaged setting is not believed.
    StoreCalibration(screen, 0.01);
    EXPECT_FALSE(StoredCalibration(screen).has_value());
    EXPECT_DOUBLE_EQ(ScreenDevicePixelsPerMm(&screen).x, reported.x);

    ClearCalibration(screen);
    EXPECT_FALSE(StoredCalibration(screen).has_value());
    EXPECT_DOUBLE_EQ(ScreenDevicePixelsPerMm(&screen).x, reported.x);
}

TEST_F(CalibrationFixture, TheDialogMeasuresTheDraggedLineAgainstTheChosenObject) {
    CCalibrationDlg dialog(4.0, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto& strip = *dialog.findChild<CalibrationStrip*>(QStringLiteral("calibrationStrip"));
    auto& ruler = *dialog.findChild<QDoubleSpinBox*>(QStringLiteral("rulerLength"));
    auto& card = *dialog.findChild<QRadioButton*>(QStringLiteral("cardChoice"));
    auto& ok = *dialog.findChild<QPushButton*>(QStringLiteral("okButton"));
    const double ratio = strip.devicePixelRatioF();

    // The line starts as long as 100 mm by the measure in use.
    EXPECT_DOUBLE_EQ(strip.LengthDevicePixels(), 400.0);
    EXPECT_DOUBLE_EQ(dialog.DevicePixelsPerMm(), 4.0);

    // A drag: the end goes where the mouse is.
    const int y = strip.height() / 2;
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(strip.StartX() + 100, y));
    QTest::mouseMove(&strip, QPoint(strip.StartX() + 180, y));
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(strip.StartX() + 180, y));
    EXPECT_DOUBLE_EQ(strip.LengthDevicePixels(), 180 * ratio);
    // Then one device pixel at a time.
    QTest::keyClick(&strip, Qt::Key_Right);
    QTest::keyClick(&strip, Qt::Key_Right);
    QTest::keyClick(&strip, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(strip.LengthDevicePixels(), 180 * ratio - 8);
    EXPECT_DOUBLE_EQ(dialog.DevicePixelsPerMm(), (180 * ratio - 8) / 100.0);

    ruler.setValue(50.0);  // another ruler length starts at its own length
    EXPECT_DOUBLE_EQ(strip.LengthDevicePixels(), 200.0);
    card.setChecked(true);
    EXPECT_DOUBLE_EQ(dialog.ObjectMm(), 85.60);
    EXPECT_DOUBLE_EQ(strip.LengthDevicePixels(), std::round(85.60 * 4.0));
    strip.SetLengthDevicePixels(321.0);
    EXPECT_DOUBLE_EQ(dialog.DevicePixelsPerMm(), 321.0 / 85.60);
    EXPECT_TRUE(ok.isEnabled());

    // 20 pixels for a bank card is no screen: OK refuses.
    strip.SetLengthDevicePixels(20.0);
    EXPECT_FALSE(ok.isEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.Result(), CCalibrationDlg::Outcome::Cancelled);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(CalibrationFixture, RunningTheDialogStoresResetsOrKeepsTheCalibration) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QScreen& screen = Screen();
    const double reported = DevicePixelsPerMm(ReportOf(screen)).x;

    struct Step {
        const char* button;
        double length;  // device pixels for the 100 mm ruler, 0 to leave the line alone
        bool changed;
        std::optional<double> stored;
    };
    const Step steps[] = {
        {"cancelButton", 450, false, std::nullopt},
        {"okButton", 450, true, 4.5},
        {"cancelButton", 300, false, 4.5},
        {"okButton", 0, true, 4.5},  // the line starts at the stored measure
        {"resetButton", 300, true, std::nullopt},
        {"resetButton", 0, false, std::nullopt},
    };
    for (const Step& s : steps) {
        double startedAt = 0;
        ModalDriver driver;
        driver.Expect<CCalibrationDlg>([&](CCalibrationDlg& d) {
            auto& strip = *d.findChild<CalibrationStrip*>(QStringLiteral("calibrationStrip"));
            startedAt = strip.LengthDevicePixels();
            if (s.length > 0) strip.SetLengthDevicePixels(s.length);
            ModalDriver::Click(d.findChild<QPushButton*>(QString::fromLatin1(s.button)));
        });
        const std::optional<double> before = StoredCalibration(screen);
        EXPECT_EQ(RunScreenCalibration(window), s.changed) << s.button << " " << s.length;
        EXPECT_NEAR(startedAt, std::round(100.0 * before.value_or(reported)), 1e-9);
        EXPECT_EQ(StoredCalibration(screen), s.stored) << s.button << " " << s.length;
        const double inUse = s.stored.value_or(reported);
        EXPECT_DOUBLE_EQ(ScreenDevicePixelsPerMm(&screen).x, inUse);
    }
}

}  // namespace
}  // namespace lom
