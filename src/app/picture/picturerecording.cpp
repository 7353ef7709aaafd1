/*
 * Stores the drawing calls made on it as a list of ops that can be played onto another surface
 * later. Polylines and polygons put their points into one shared array, and each op keeps an index
 * range into it, so the array may grow without breaking earlier ops. Restart empties both lists
 * for a new recording. On playback PlayOne repeats a single op, while PlayNear sends just the
 * stretches of a polyline that come near a given area.
 */
#include "app/picture/picturerecording.h"

#include <algorithm>
#include <cmath>

#include "output/thinpolyline.h"

namespace lom {

// The returned reference holds only until the next Add, which may move the list's memory; callers
// fill in the op at once.
PictureRecording::Op& PictureRecording::Add(Kind kind) {
    Op op;
    op.kind = kind;
    ops_.push_back(op);
    return ops_.back();
}

// Measures from op.first to the end of the shared array, so it must run right after the op's own
// points were appended and before any others. At least one point is needed, since the iterators
// are dereferenced.
void PictureRecording::Bound(Op& op) {
    const auto [xs, xe] =
        std::minmax_element(points_.begin() + static_cast<std::ptrdiff_t>(op.first), points_.end(),
                            [](LogicalPoint p, LogicalPoint q) { return p.x < q.x; });
    const auto [ys, ye] =
        std::minmax_element(points_.begin() + static_cast<std::ptrdiff_t>(op.first), points_.end(),
                            [](LogicalPoint p, LogicalPoint q) { return p.y < q.y; });
    op.bounds = {xs->x, xe->x, ys->y, ye->y};
}

namespace {

template <typename T>
void Empty(std::vector<T>& v) {
    // Keeps the memory for the next recording unless far more is held than the last one used:
    // after 1000 elements, a capacity up to 8096 stays.
    if (v.capacity() > 4 * v.size() + 4096)
        std::vector<T>().swap(v);
    else
        v.clear();
}

}  // namespace

void PictureRecording::Restart(DotsPerMm resolution) {
    resolution_ = resolution;
    originX_ = 0;
    originY_ = 0;
    Empty(ops_);
    Empty(points_);
}

void PictureRecording::SetMappingMode(int mode) {
    Add(Kind::Mapping).a = mode;
}

// The arithmetic of the Qt surface the recording is played onto.
DeviceSize PictureRecording::LogicalToDeviceSize(int width, int height) const {
    // Logical units are hundredths of a millimetre: 250 units at 4 dots per mm give 10 dots. The
    // sign of the input is dropped.
    return {static_cast<int>(std::lround(std::abs(width) * resolution_.x / 100.0)),
            static_cast<int>(std::lround(std::abs(height) * resolution_.y / 100.0))};
}

void PictureRecording::SetViewportOrigin(int deviceX, int deviceY) {
    // Kept here for this class's own conversions as well as in the op, where playback may replace
    // it.
    originX_ = deviceX;
    originY_ = deviceY;
    Op& op = Add(Kind::Origin);
    op.a = deviceX;
    op.b = deviceY;
}

LogicalPoint PictureRecording::DeviceToLogical(int deviceX, int deviceY) const {
    // Device y grows downwards and logical y upwards, hence the swapped subtraction: with the
    // origin at 300 and 4 dots per mm, device y 100 becomes 5000.
    return {static_cast<int>(std::lround((deviceX - originX_) * 100.0 / resolution_.x)),
            static_cast<int>(std::lround((originY_ - deviceY) * 100.0 / resolution_.y))};
}

LogicalBox PictureRecording::DeviceBox(double left, double top, double right, double bottom,
                                       std::optional<DeviceOrigin> origin) const {
    const DeviceOrigin o = origin.value_or(DeviceOrigin{originX_, originY_});
    const auto x = [&](double d) { return (d - o.x) * 100.0 / resolution_.x; };
    const auto y = [&](double d) { return (o.y - d) * 100.0 / resolution_.y; };
    // Rounds outwards so the box never cuts into the device area; the bottom edge gives yMin
    // because y is flipped.
    return {static_cast<int>(std::floor(x(left))), static_cast<int>(std::ceil(x(right))),
            static_cast<int>(std::floor(y(bottom))), static_cast<int>(std::ceil(y(top)))};
}

void PictureRecording::MoveTo(LogicalPoint p) {
    Op& op = Add(Kind::Move);
    op.a = p.x;
    op.b = p.y;
}

void PictureRecording::LineTo(LogicalPoint p) {
    Op& op = Add(Kind::Line);
    op.a = p.x;
    op.b = p.y;
}

void PictureRecording::Polyline(std::span<const LogicalPoint> points) {
    if (points.empty()) return;
    Op& op = Add(Kind::Polyline);
    op.first = points_.size();
    // An eighth of a pixel from the sampled line: no pen shows it at true size, and along
    // gentle stretches of a curve it leaves out most of the samples, and their cost to
    // every play.
    const double pixel = 100.0 / std::max(resolution_.x, resolution_.y);
    // The finer axis sets the tolerance: 4 dots per mm make a pixel 25 units and the tolerance
    // 3.125. A zero resolution would make it infinite, so 0 is passed instead.
    ThinPolyline(points, std::isfinite(pixel) ? pixel / 8 : 0.0, points_);
    op.count = points_.size() - op.first;
    Bound(op);
}

void PictureRecording::SelectPen(RgbColor color, int width) {
    Op& op = Add(Kind::Pen);
    op.color = color;
    op.a = width;
}

void PictureRecording::ReleasePen() {
    Add(Kind::Release);
}

void PictureRecording::FillPolygon(const std::vector<LogicalPoint>& points, RgbColor color) {
    Op& op = Add(Kind::Fill);
    op.color = color;
    op.first = points_.size();
    op.count = points.size();
    // An empty polygon stays in the list with count 0, but Bound would have no point to read.
    if (points.empty()) return;
    points_.insert(points_.end(), points.begin(), points.end());
    Bound(op);
}

void PictureRecording::PlayNear(Surface& target, const Op& op, const LogicalBox& area,
                                std::vector<Surface::PointRun>& runs) const {
    const std::span<const LogicalPoint> all =
        std::span<const LogicalPoint>(points_).subspan(op.first, op.count);
    // A line wholly inside the area, or too short to have a segment, skips the search and is
    // played whole.
    if (all.size() < 2 || (area.xMin <= op.bounds.xMin && op.bounds.xMax <= area.xMax &&
                           area.yMin <= op.bounds.yMin && op.bounds.yMax <= area.yMax)) {
        target.Polyline(all);
        return;
    }
    runs.clear();
    // Each run keeps one segment more at either end, so that its ends, caps and all, lie
    // well outside the area and every join within it is the whole line's.
    const auto addRun = [&](std::size_t firstSegment, std::size_t endSegment) {
        const std::size_t first = firstSegment > 0 ? firstSegment - 1 : 0;
        const std::size_t last = std::min(endSegment + 1, all.size() - 1);  // a point index
        // Near segments 5 to 7 give points 4 to 9. A next run starting at segment 10 begins at
        // point 9, which is already covered, so the two merge; one starting at segment 11 stays
        // separate.
        if (!runs.empty() && runs.back().first + runs.back().count > first) {
            runs.back().count = last + 1 - runs.back().first;
        } else {
            runs.push_back({first, last + 1 - first});
        }
    };
    std::size_t runStart = 0;
    bool inRun = false;
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        const LogicalPoint a = all[i], b = all[i + 1];
        const LogicalBox segment{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y),
                                 std::max(a.y, b.y)};
        // Tests the segment's bounding box, so a slanted segment that just misses the area may be
        // kept, which costs a little drawing but loses nothing.
        const bool near = segment.Meets(area);
        if (near && !inRun) {
            runStart = i;
            inRun = true;
        } else if (!near && inRun) {
            addRun(runStart, i);
            inRun = false;
        }
    }
    // A run still open at the last segment has no far segment after it to close it.
    if (inRun) addRun(runStart, all.size() - 1);
    target.PolylineRuns(all, runs);
}

void PictureRecording::PlayOne(Surface& target, const Op& op, std::vector<LogicalPoint>& scratch,
                               const std::optional<DeviceOrigin>& origin) const {
    switch (op.kind) {
        case Kind::Mapping:
            target.SetMappingMode(op.a);
            break;
        case Kind::Origin:
            // A given origin replaces each recorded one, so the same recording can be played at
            // another scroll position.
            if (origin)
                target.SetViewportOrigin(origin->x, origin->y);
            else
                target.SetViewportOrigin(op.a, op.b);
            break;
        case Kind::Move:
            target.MoveTo({op.a, op.b});
            break;
        case Kind::Line:
            target.LineTo({op.a, op.b});
            break;
        case Kind::Polyline:
            target.Polyline(std::span<const LogicalPoint>(points_).subspan(op.first, op.count));
            break;
        case Kind::Pen:
            target.SelectPen(op.color, op.a);
            break;
        case Kind::Release:
            target.ReleasePen();
            break;
        case Kind::Fill:
            // FillPolygon takes a vector, so the range is copied out; the caller's scratch lets
            // its memory be used again.
            scratch.assign(points_.begin() + static_cast<std::ptrdiff_t>(op.first),
                           points_.begin() + static_cast<std::ptrdiff_t>(op.first + op.count));
            target.FillPolygon(scratch, op.color);
            break;
    }
}

}  // namespace lom
