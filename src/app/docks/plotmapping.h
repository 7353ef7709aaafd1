// The mapping between the values of a plot and the pixels of its inner rectangle, shared by
// the curvature and basis plots.
#pragma once

#include <QRectF>
#include <algorithm>

namespace lom {

struct PlotMapping {
    QRectF area;      // the inner rectangle, in widget pixels
    double x0 = 0.0;  // the value at the left edge
    double x1 = 1.0;  // ... and at the right edge (may be smaller than x0)
    double y0 = 0.0;  // the value at the bottom edge
    double y1 = 1.0;  // ... and at the top edge

    double X(double v) const {
        return x1 == x0 ? area.left() : area.left() + (v - x0) / (x1 - x0) * area.width();
    }
    double Y(double v) const {
        return y1 == y0 ? area.bottom() : area.bottom() - (v - y0) / (y1 - y0) * area.height();
    }
    // The value at pixel column px, held to the plot's range.
    double ValueAtX(double px) const {
        if (area.width() <= 0.0) return x0;
        const double f = std::clamp((px - area.left()) / area.width(), 0.0, 1.0);
        return x0 + f * (x1 - x0);
    }
    double ValueAtY(double py) const {
        if (area.height() <= 0.0) return y0;
        return y0 + (area.bottom() - py) / area.height() * (y1 - y0);
    }
};

// The rectangle a plot draws in, inside a widget of that size: room on the left for the
// numbers of the value axis (such as -0.04741) and below for the parameter axis.
inline QRectF PlotArea(const QRectF& widget) {
    return widget.adjusted(60.0, 10.0, -12.0, -26.0);
}

}  // namespace lom
