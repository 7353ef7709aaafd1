#include "app/screenmetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace lom {

namespace {
constexpr double kMmPerInch = 25.4;
// Outside this range a reported physical resolution is taken as wrong.
constexpr double kMinPlausibleDpi = 50.0;
constexpr double kMaxPlausibleDpi = 600.0;
// Pixels are square on every screen in use; a larger disagreement means a bad report.
constexpr double kMaxAxisRatio = 1.2;

bool Plausible(double dpi) {
    return std::isfinite(dpi) && dpi >= kMinPlausibleDpi && dpi <= kMaxPlausibleDpi;
}
}  // namespace

DotsPerMm ChooseDotsPerMm(double physicalDpiX, double physicalDpiY, double logicalDpiX,
                          double logicalDpiY) {
    // Both axes must be plausible and agree within 20 %: 96 by 110 dpi is kept (110 is below
    // 115.2), while 96 by 120 falls through to the logical values. An axis without a size arrives
    // as 0 and fails here.
    if (Plausible(physicalDpiX) && Plausible(physicalDpiY) &&
        std::max(physicalDpiX, physicalDpiY) <=
            kMaxAxisRatio * std::min(physicalDpiX, physicalDpiY))
        return {physicalDpiX / kMmPerInch, physicalDpiY / kMmPerInch};
    const double lx = logicalDpiX > 0 ? logicalDpiX : 96.0;
    const double ly = logicalDpiY > 0 ? logicalDpiY : lx;
    return {lx / kMmPerInch, ly / kMmPerInch};
}

DotsPerMm ScreenDotsPerMm(const QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return ChooseDotsPerMm(0, 0, 96, 96);
    return ChooseDotsPerMm(screen->physicalDotsPerInchX(), screen->physicalDotsPerInchY(),
                           screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

}  // namespace lom
