// How the drawing area shows the sheet: the screen's true resolution, the zoom and the
// scroll position.
//
// Three kinds of coordinates meet here. World: centimetres, y upward, (0, 0) 145 mm right of
// and 99 mm below the sheet's top-left corner. Sheet pixels: widget pixels at the current
// zoom, counted from that corner, y downward. Widget pixels: sheet pixels minus the scroll
// position, the unit of mouse events and of the widget's painter. Device pixels are widget
// pixels times the pixel ratio.
//
// World (0, 0) sits on a whole sheet pixel, rounded the way a surface rounds the origin it
// is given (PrepareSurface), so that the mapping here and the surface's agree exactly.
#pragma once

#include <vector>

#include "geometry/sampling.h"
#include "geometry/vector.h"

namespace lom {

inline constexpr double kSheetWidthMm = 290.0;
inline constexpr double kSheetHeightMm = 198.0;
inline constexpr double kSheetOriginXMm = 145.0;  // world (0, 0) from the sheet's left edge
inline constexpr double kSheetOriginYMm = 99.0;   // and from its top edge

// The printed frame in world centimetres.
BoundingBox SheetBox();

struct ScrollRange {
    int minimum = 0;
    int maximum = 0;
    int page = 0;  // the viewport's extent along the axis
};

class ViewMapping {
  public:
    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 32.0;
    // The desk shown around the content when scrolled to its end, in widget pixels.
    static constexpr int kDeskMargin = 24;

    // The zoom steps of Zoom In and Zoom Out, smallest first.
    static const std::vector<double>& ZoomSteps();
    // The next step above (direction > 0) or below the zoom; the zoom itself at the ends.
    static double NextZoomStep(double zoom, int direction);

    // Device pixels per millimetre at 100 % and device pixels per widget pixel. Keeps the
    // world point at the viewport's centre where it was.
    void SetScreen(double devicePixelsPerMmX, double devicePixelsPerMmY, double pixelRatio);
    // The visible area in widget pixels. Keeps the world point at the centre where it was;
    // the first size puts the sheet's middle, world (0, 0), there.
    void SetViewportSize(int width, int height);
    // What may be scrolled to besides the sheet (the drawing), in world centimetres.
    void SetContent(const BoundingBox& drawing);

    double Zoom() const { return zoom_; }
    double PixelRatio() const { return ratio_; }
    // Widget pixels per millimetre of the world at the current zoom.
    double PixelsPerMmX() const;
    double PixelsPerMmY() const;
    // World centimetres covered by one millimetre on the screen.
    double WorldCmPerScreenMm() const { return 0.1 / zoom_; }

    int ScrollX() const { return scrollX_; }
    int ScrollY() const { return scrollY_; }
    ScrollRange HorizontalRange() const;
    ScrollRange VerticalRange() const;
    int ViewportWidth() const { return width_; }
    int ViewportHeight() const { return height_; }

    // Scrolls, within the ranges.
    void ScrollTo(int x, int y);
    void ScrollBy(int dx, int dy) { ScrollTo(scrollX_ + dx, scrollY_ + dy); }

    // Sets the zoom (clamped to its range) keeping the world point under widget pixel
    // (x, y) where it is, as far as the scroll ranges allow.
    void ZoomAbout(double zoom, double x, double y);
    // The same for a given world point to put under (x, y): a run of zooms about one
    // place keeps aiming at the point it started with, wherever the ranges held the view.
    void ZoomKeeping(double zoom, Vector2 world, double x, double y);
    // Sets the zoom about the viewport's centre.
    void SetZoom(double zoom);
    // Scrolls world point w to the viewport's centre, as far as the ranges allow.
    void CentreOn(Vector2 w) { PlaceAt(w, width_ / 2.0, height_ / 2.0); }
    // The largest zoom that shows the box whole with a desk margin, centred.
    void Fit(const BoundingBox& world);
    void FitSheet() { Fit(SheetBox()); }
    // Scrolls as little as needed for the world point to lie a margin inside the
    // viewport, letting the scroll ranges grow to reach it; true when the view moved.
    bool EnsureVisible(Vector2 world);

    // The widget pixel of world (0, 0).
    int OriginX() const;
    int OriginY() const;

    Vector2 WorldToWidget(Vector2 world) const;
    Vector2 WidgetToWorld(double x, double y) const;
    Vector2 WorldToDevice(Vector2 world) const;
    Vector2 DeviceToWorld(double x, double y) const;

  private:
    // The content's extent in sheet pixels along one axis, desk margin included.
    void ContentSpan(bool horizontal, double& from, double& to) const;
    ScrollRange Range(bool horizontal) const;
    void Clamp();
    // Scrolls so that world point w lands on widget pixel (x, y), then clamps.
    void PlaceAt(Vector2 w, double x, double y);
    double SheetX(double worldX) const;
    double SheetY(double worldY) const;

    double devicePerMmX_ = 96.0 / 25.4;
    double devicePerMmY_ = 96.0 / 25.4;
    double ratio_ = 1.0;
    double zoom_ = 1.0;
    int scrollX_ = 0;
    int scrollY_ = 0;
    int width_ = 0;
    int height_ = 0;
    BoundingBox drawing_;
    // Points the view was asked to show; they keep the scroll ranges wide enough for them
    // until the next fit.
    BoundingBox shown_;
};

}  // namespace lom
