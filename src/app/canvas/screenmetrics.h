// Screen resolution in dots per millimetre, as the drawing area maps centimetres, and the
// user's calibration of it.
//
// Sizes are worked out in device pixels, the screen's own: a scaled desktop divides the
// screen's pixels among fewer, larger widget pixels, and a resolution per widget pixel
// says nothing about the glass.
#pragma once

#include <QString>
#include <optional>

class QScreen;

namespace lom {

struct DotsPerMm {
    double x;
    double y;
};

// The physical resolution when it is believable, else the logical one, both in the same
// kind of pixel. Screens that report no size, a made-up size or wildly different axes give
// nonsense physical values.
DotsPerMm ChooseDotsPerMm(double physicalDpiX, double physicalDpiY, double logicalDpiX,
                          double logicalDpiY);

// What a screen reports: its extent in device pixels and in millimetres, its logical
// resolution per widget pixel and device pixels per widget pixel.
struct ScreenReport {
    double widthPixels = 0;
    double heightPixels = 0;
    double widthMm = 0;
    double heightMm = 0;
    double logicalDpiX = 96;
    double logicalDpiY = 96;
    double pixelRatio = 1;
};

// Device pixels per millimetre from a report: its size when believable, else the logical
// resolution.
DotsPerMm DevicePixelsPerMm(const ScreenReport& report);
ScreenReport ReportOf(const QScreen& screen);

// Device pixels per millimetre of a screen (the primary one when null): the calibration
// stored for it, else what it reports.
DotsPerMm ScreenDevicePixelsPerMm(const QScreen* screen);
// The same per widget pixel: what 100 % maps a millimetre to.
DotsPerMm ScreenDotsPerMm(const QScreen* screen);

// The calibration is kept in the settings per screen, by its name and size in pixels.
QString CalibrationKey(const QScreen& screen);
// The stored device pixels per millimetre; nothing when none is stored or it is not
// believable.
std::optional<double> StoredCalibration(const QScreen& screen);
void StoreCalibration(const QScreen& screen, double devicePixelsPerMm);
void ClearCalibration(const QScreen& screen);

// The range of device pixels per millimetre taken as real (50 to 600 dots per inch).
bool PlausibleDevicePixelsPerMm(double dotsPerMm);

}  // namespace lom
