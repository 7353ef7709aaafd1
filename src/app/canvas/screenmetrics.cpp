/*
 * Works out how many dots a screen shows per millimetre. ReportOf condenses a QScreen into plain
 * numbers in device pixels, and DevicePixelsPerMm turns those into a resolution, taking the
 * physical size when it is believable and the logical resolution otherwise. A calibration stored
 * in QSettings goes before both. The value per widget pixel is derived last, by dividing the
 * device value by the screen's pixel ratio.
 */
#include "app/canvas/screenmetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <algorithm>
#include <cmath>

namespace lom {

namespace {
constexpr double kMmPerInch = 25.4;
// Outside this range a reported physical resolution is taken as wrong.
constexpr double kMinPlausibleDpi = 50.0;
constexpr double kMaxPlausibleDpi = 600.0;
// Pixels are square on every screen in use; a larger disagreement means a bad report.
constexpr double kMaxAxisRatio = 1.2;

const char* const kCalibrationGroup = "Screen calibration";

bool Plausible(double dpi) {
    return std::isfinite(dpi) && dpi >= kMinPlausibleDpi && dpi <= kMaxPlausibleDpi;
}

// Dots per inch of `pixels` over `mm`; 0 when there is no size.
double Dpi(double pixels, double mm) {
    // A missing size gives 0, which fails Plausible and so leads to the logical resolution. For
    // example 1920 pixels over 480 mm are 4 per mm, or 101.6 dpi.
    return mm > 0 ? pixels / mm * kMmPerInch : 0.0;
}
}  // namespace

DotsPerMm ChooseDotsPerMm(double physicalDpiX, double physicalDpiY, double logicalDpiX,
                          double logicalDpiY) {
    // Each axis must be plausible alone and the two must agree: 100 and 115 dpi pass (115 is
    // within 1.2 * 100), 100 and 125 do not.
    if (Plausible(physicalDpiX) && Plausible(physicalDpiY) &&
        std::max(physicalDpiX, physicalDpiY) <=
            kMaxAxisRatio * std::min(physicalDpiX, physicalDpiY))
        return {physicalDpiX / kMmPerInch, physicalDpiY / kMmPerInch};
    const double lx = logicalDpiX > 0 ? logicalDpiX : 96.0;
    // A missing vertical value copies the horizontal one, which keeps the pixels square.
    const double ly = logicalDpiY > 0 ? logicalDpiY : lx;
    return {lx / kMmPerInch, ly / kMmPerInch};
}

DotsPerMm DevicePixelsPerMm(const ScreenReport& r) {
    const double ratio = r.pixelRatio > 0 && std::isfinite(r.pixelRatio) ? r.pixelRatio : 1.0;
    // The logical resolution counts widget pixels; in device pixels it is ratio times more.
    const double lx = r.logicalDpiX > 0 ? r.logicalDpiX : 96.0;
    const double ly = r.logicalDpiY > 0 ? r.logicalDpiY : lx;
    // Both pairs must count the same kind of pixel. At 96 logical dpi and a ratio of 2 the
    // fallback is 192 dpi, about 7.56 device pixels per mm.
    return ChooseDotsPerMm(Dpi(r.widthPixels, r.widthMm), Dpi(r.heightPixels, r.heightMm),
                           lx * ratio, ly * ratio);
}

ScreenReport ReportOf(const QScreen& screen) {
    ScreenReport r;
    r.pixelRatio = screen.devicePixelRatio();
    // Qt gives the geometry in widget pixels: a width of 1280 at a ratio of 1.5 is 1920 device
    // pixels.
    r.widthPixels = screen.geometry().width() * r.pixelRatio;
    r.heightPixels = screen.geometry().height() * r.pixelRatio;
    r.widthMm = screen.physicalSize().width();
    r.heightMm = screen.physicalSize().height();
    r.logicalDpiX = screen.logicalDotsPerInchX();
    r.logicalDpiY = screen.logicalDotsPerInchY();
    return r;
}

bool PlausibleDevicePixelsPerMm(double dotsPerMm) {
    return Plausible(dotsPerMm * kMmPerInch);
}

QString CalibrationKey(const QScreen& screen) {
    const double ratio = screen.devicePixelRatio();
    QString name = screen.name().isEmpty() ? QStringLiteral("screen") : screen.name();
    // Slashes would make groups of the key.
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    // Gives keys such as "DP-1 1920x1080". Another resolution makes another key, so a calibration
    // is not carried over to it.
    return QStringLiteral("%1 %2x%3")
        .arg(name)
        .arg(std::lround(screen.geometry().width() * ratio))
        .arg(std::lround(screen.geometry().height() * ratio));
}

std::optional<double> StoredCalibration(const QScreen& screen) {
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kCalibrationGroup));
    bool ok = false;
    const double value = settings.value(CalibrationKey(screen)).toDouble(&ok);
    // A key that is not there converts with ok false, and a value out of range counts as not
    // stored either.
    if (!ok || !PlausibleDevicePixelsPerMm(value)) return std::nullopt;
    return value;
}

void StoreCalibration(const QScreen& screen, double devicePixelsPerMm) {
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kCalibrationGroup));
    settings.setValue(CalibrationKey(screen), devicePixelsPerMm);
}

void ClearCalibration(const QScreen& screen) {
    QSettings settings;
    settings.beginGroup(QString::fromLatin1(kCalibrationGroup));
    settings.remove(CalibrationKey(screen));
}

DotsPerMm ScreenDevicePixelsPerMm(const QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return ChooseDotsPerMm(0, 0, 96, 96);
    // A calibration is a single number and serves both axes.
    if (const std::optional<double> calibrated = StoredCalibration(*screen))
        return {*calibrated, *calibrated};
    return DevicePixelsPerMm(ReportOf(*screen));
}

DotsPerMm ScreenDotsPerMm(const QScreen* screen) {
    // The null case is settled here as well, because the ratio below must come from the same
    // screen as the resolution.
    if (!screen) screen = QGuiApplication::primaryScreen();
    const DotsPerMm d = ScreenDevicePixelsPerMm(screen);
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    return {d.x / ratio, d.y / ratio};
}

}  // namespace lom
