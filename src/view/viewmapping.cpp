/*
 * Converts between world centimetres and pixels of the drawing area, and keeps the zoom and scroll
 * position within their limits. All conversions rest on the same rounded origin, from which the
 * whole-pixel scroll position is subtracted. A change of screen, size or zoom first settles which
 * world point is to stay in place, then stores the new figures and lets PlaceAt work out the
 * scroll position that puts it there. Whatever changes the scroll position or the content ends in
 * Clamp, because the scroll ranges depend on zoom, viewport and content together.
 */
#include "view/viewmapping.h"

#include <algorithm>
#include <cmath>

#include "output/sheet.h"

namespace lom {

// The surfaces place world (0, 0) by the same figures.
static_assert(kOriginLogicalX == kSheetOriginXMm * 100.0 &&
              kOriginLogicalY == kSheetOriginYMm * 100.0);

namespace {

bool Usable(double v) {
    return std::isfinite(v) && v > 0.0;
}

// The union of two boxes; an empty box adds nothing.
BoundingBox Joined(BoundingBox a, const BoundingBox& b) {
    if (b.Empty()) return a;
    a.Add({b.xMin, b.yMin});
    a.Add({b.xMax, b.yMax});
    return a;
}

}  // namespace

// World y runs upward, so the top edge is the larger y: the box reaches from (-14.5, -9.9) to
// (14.5, 9.9).
BoundingBox SheetBox() {
    BoundingBox box;
    box.Add({-kSheetOriginXMm / 10.0, (kSheetOriginYMm - kSheetHeightMm) / 10.0});
    box.Add({(kSheetWidthMm - kSheetOriginXMm) / 10.0, kSheetOriginYMm / 10.0});
    return box;
}

const std::vector<double>& ViewMapping::ZoomSteps() {
    static const std::vector<double> steps = {0.1,  0.15, 0.2,  0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0,
                                              0.75, 1.0,  1.25, 1.5,  2.0,       3.0, 4.0,
                                              6.0,  8.0,  12.0, 16.0, 24.0,      32.0};
    return steps;
}

// From 1.1 the next step is 1.25 upward and 1.0 downward; from 0.9995, which counts as 1.0, it is
// 1.25 upward. A direction of 0 counts as downward.
double ViewMapping::NextZoomStep(double zoom, int direction) {
    // A zoom within a hair of a step counts as that step, so that steps are never skipped
    // nor repeated after arithmetic on the zoom.
    constexpr double kSame = 1.001;
    const std::vector<double>& steps = ZoomSteps();
    if (direction > 0) {
        for (double s : steps)
            if (s > zoom * kSame) return s;
        return std::min(zoom, kMaxZoom);
    }
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (*it < zoom / kSame) return *it;
    return std::max(zoom, kMinZoom);
}

void ViewMapping::SetScreen(double devicePixelsPerMmX, double devicePixelsPerMmY,
                            double pixelRatio) {
    // Must be read before the figures below change, since WidgetToWorld uses them.
    const Vector2 centre = WidgetToWorld(width_ / 2.0, height_ / 2.0);
    // An unusable resolution leaves both former values in force, whereas an unusable ratio falls
    // back to 1.
    if (Usable(devicePixelsPerMmX) && Usable(devicePixelsPerMmY)) {
        devicePerMmX_ = devicePixelsPerMmX;
        devicePerMmY_ = devicePixelsPerMmY;
    }
    ratio_ = Usable(pixelRatio) ? pixelRatio : 1.0;
    PlaceAt(centre, width_ / 2.0, height_ / 2.0);
}

void ViewMapping::SetViewportSize(int width, int height) {
    // A viewport that had shrunk to nothing also counts as new: its next size shows the sheet's
    // middle again, not the former place.
    const bool first = width_ == 0 || height_ == 0;
    const Vector2 centre = first ? Vector2{0.0, 0.0} : WidgetToWorld(width_ / 2.0, height_ / 2.0);
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    PlaceAt(centre, width_ / 2.0, height_ / 2.0);
}

void ViewMapping::SetContent(const BoundingBox& drawing) {
    drawing_ = drawing;
    Clamp();
}

// With 8 device pixels per mm, zoom 1.5 and ratio 2 this gives 6 widget pixels per mm.
double ViewMapping::PixelsPerMmX() const {
    return devicePerMmX_ * zoom_ / ratio_;
}

double ViewMapping::PixelsPerMmY() const {
    return devicePerMmY_ * zoom_ / ratio_;
}

// Only the origin's offset is rounded; the distance from it keeps its fraction. The factor 10
// turns centimetres into millimetres.
double ViewMapping::SheetX(double worldX) const {
    const double s = PixelsPerMmX();
    // Rounded as a surface rounds the origin's device offset (LogicalToDeviceSize).
    return static_cast<double>(std::lround(kOriginLogicalX * s / 100.0)) + 10.0 * worldX * s;
}

double ViewMapping::SheetY(double worldY) const {
    const double s = PixelsPerMmY();
    return static_cast<double>(std::lround(kOriginLogicalY * s / 100.0)) - 10.0 * worldY * s;
}

int ViewMapping::OriginX() const {
    return static_cast<int>(std::lround(SheetX(0.0))) - scrollX_;
}

int ViewMapping::OriginY() const {
    return static_cast<int>(std::lround(SheetY(0.0))) - scrollY_;
}

Vector2 ViewMapping::WorldToWidget(Vector2 world) const {
    return {OriginX() + 10.0 * world.x * PixelsPerMmX(),
            OriginY() - 10.0 * world.y * PixelsPerMmY()};
}

// The inverse of WorldToWidget: with the origin at pixel 500 and 4 pixels per mm, x = 580 is 80 /
// 40 = 2 cm.
Vector2 ViewMapping::WidgetToWorld(double x, double y) const {
    return {(x - OriginX()) / (10.0 * PixelsPerMmX()), (OriginY() - y) / (10.0 * PixelsPerMmY())};
}

Vector2 ViewMapping::WorldToDevice(Vector2 world) const {
    const Vector2 w = WorldToWidget(world);
    return {w.x * ratio_, w.y * ratio_};
}

Vector2 ViewMapping::DeviceToWorld(double x, double y) const {
    return WidgetToWorld(x / ratio_, y / ratio_);
}

void ViewMapping::ContentSpan(bool horizontal, double& from, double& to) const {
    const BoundingBox box = Joined(Joined(SheetBox(), drawing_), shown_);
    if (horizontal) {
        from = SheetX(box.xMin);
        to = SheetX(box.xMax);
    } else {
        // The axis is flipped, so the highest world y gives the smallest pixel and "from" stays
        // below "to".
        from = SheetY(box.yMax);
        to = SheetY(box.yMin);
    }
    from -= kDeskMargin;
    to += kDeskMargin;
}

ScrollRange ViewMapping::Range(bool horizontal) const {
    double from = 0.0, to = 0.0;
    ContentSpan(horizontal, from, to);
    const int page = horizontal ? width_ : height_;
    ScrollRange r;
    r.page = page;
    // Content from -24 to 500 in a page of 800 may scroll from -300, where it touches the far
    // edge, to -24, where it touches the near one.
    if (to - from <= page) {
        // Everything fits: it may move about but not out of view. (Centring it would make
        // the view jump whenever the drawing grows.)
        r.minimum = static_cast<int>(std::ceil(to - page));
        // Rounding inward can cross the ends: from 0.3 to 800.2 in a page of 800 gives 1 and 0.
        // The maximum is then raised, because std::clamp needs ordered limits.
        r.maximum = std::max(r.minimum, static_cast<int>(std::floor(from)));
    } else {
        r.minimum = static_cast<int>(std::floor(from));
        r.maximum = std::max(r.minimum, static_cast<int>(std::ceil(to - page)));
    }
    return r;
}

ScrollRange ViewMapping::HorizontalRange() const {
    return Range(true);
}

ScrollRange ViewMapping::VerticalRange() const {
    return Range(false);
}

void ViewMapping::Clamp() {
    const ScrollRange h = HorizontalRange();
    const ScrollRange v = VerticalRange();
    scrollX_ = std::clamp(scrollX_, h.minimum, h.maximum);
    scrollY_ = std::clamp(scrollY_, v.minimum, v.maximum);
}

void ViewMapping::ScrollTo(int x, int y) {
    scrollX_ = x;
    scrollY_ = y;
    Clamp();
}

// Solves WorldToWidget for the scroll position: at 4 pixels per mm the origin is at 580, so w.x =
// 2 under x = 400 needs 580 + 80 - 400 = 260. Zoom and viewport size must already have their new
// values.
void ViewMapping::PlaceAt(Vector2 w, double x, double y) {
    // The origin's sheet pixel does not depend on the scroll position.
    const double originX = static_cast<double>(std::lround(SheetX(0.0)));
    const double originY = static_cast<double>(std::lround(SheetY(0.0)));
    scrollX_ = static_cast<int>(std::lround(originX + 10.0 * w.x * PixelsPerMmX() - x));
    scrollY_ = static_cast<int>(std::lround(originY - 10.0 * w.y * PixelsPerMmY() - y));
    Clamp();
}

// The world point is worked out as an argument, thus still with the old zoom.
void ViewMapping::ZoomAbout(double zoom, double x, double y) {
    ZoomKeeping(zoom, WidgetToWorld(x, y), x, y);
}

void ViewMapping::ZoomKeeping(double zoom, Vector2 world, double x, double y) {
    // A NaN would pass through std::clamp and spoil every later conversion.
    if (!std::isfinite(zoom)) return;
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    PlaceAt(world, x, y);
}

void ViewMapping::SetZoom(double zoom) {
    ZoomAbout(zoom, width_ / 2.0, height_ / 2.0);
}

void ViewMapping::Fit(const BoundingBox& world) {
    if (world.Empty()) return;
    // Dropped before PlaceAt clamps, so that points shown earlier no longer widen the ranges.
    shown_ = BoundingBox();
    const double availableX = std::max(width_ - 2 * kDeskMargin, 1);
    const double availableY = std::max(height_ - 2 * kDeskMargin, 1);
    // Widget pixels the box spans at 100 %; a box without width fits at any zoom.
    const double spanX = 10.0 * (world.xMax - world.xMin) * devicePerMmX_ / ratio_;
    const double spanY = 10.0 * (world.yMax - world.yMin) * devicePerMmY_ / ratio_;
    // The tighter axis decides: 800 pixels leave 752 between the margins, and a box spanning 400
    // at 100 % gets zoom 1.88. A single point gets the largest zoom. A box needing less than
    // kMinZoom is centred but not shown whole.
    double zoom = kMaxZoom;
    if (spanX > 0.0) zoom = std::min(zoom, availableX / spanX);
    if (spanY > 0.0) zoom = std::min(zoom, availableY / spanY);
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    PlaceAt({(world.xMin + world.xMax) / 2.0, (world.yMin + world.yMax) / 2.0}, width_ / 2.0,
            height_ / 2.0);
}

bool ViewMapping::EnsureVisible(Vector2 world) {
    if (!std::isfinite(world.x) || !std::isfinite(world.y)) return false;
    // Comes before the scrolling, since ScrollBy clamps to ranges that must already include this
    // point.
    shown_.Add(world);
    const Vector2 p = WorldToWidget(world);
    const int beforeX = scrollX_, beforeY = scrollY_;
    int dx = 0, dy = 0;
    // A point at pixel 10 gives dx = -14 and ends up at 24. Rounding away from zero keeps the
    // margin whole when the pixel has a fraction.
    if (p.x < kDeskMargin)
        dx = static_cast<int>(std::floor(p.x - kDeskMargin));
    else if (p.x > width_ - kDeskMargin)
        dx = static_cast<int>(std::ceil(p.x - (width_ - kDeskMargin)));
    if (p.y < kDeskMargin)
        dy = static_cast<int>(std::floor(p.y - kDeskMargin));
    else if (p.y > height_ - kDeskMargin)
        dy = static_cast<int>(std::ceil(p.y - (height_ - kDeskMargin)));
    ScrollBy(dx, dy);
    // Compares positions rather than dx and dy, because clamping may have cut the movement.
    return scrollX_ != beforeX || scrollY_ != beforeY;
}

}  // namespace lom
