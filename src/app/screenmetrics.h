// Screen resolution in dots per millimetre, as the drawing area maps centimetres.
#pragma once

class QScreen;

namespace lom {

struct DotsPerMm {
    double x;
    double y;
};

// The physical resolution when it is believable, else the logical one. Screens that report
// no size, a made-up size or wildly different axes give nonsense physical values.
DotsPerMm ChooseDotsPerMm(double physicalDpiX, double physicalDpiY, double logicalDpiX,
                          double logicalDpiY);

// For a screen (the primary one when null), in device-independent pixels.
DotsPerMm ScreenDotsPerMm(const QScreen* screen);

}  // namespace lom
