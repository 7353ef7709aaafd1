#include "output/displaylist.h"

#include "geometry/sampling.h"

namespace lom {

namespace {
// Room for the usual sample count; a huge count from a file grows the vector as it goes.
std::size_t ReserveFor(int sampleCount) {
    constexpr int kMaxReserve = 1 << 16;
    if (sampleCount <= 0) return 2;
    return static_cast<std::size_t>(sampleCount < kMaxReserve ? sampleCount : kMaxReserve) + 1;
}
}  // namespace

void DisplayList::AddPolyline(const PointList2& list) {
    PolylineItem item;
    item.points.assign(list.points.begin(), list.points.end());
    item.color = list.color;
    item.width = list.lineWidth;
    polylines_.push_back(std::move(item));
}

void DisplayList::AddCurve(const ParametricCurve& curve) {
    PolylineItem item;
    item.points.reserve(ReserveFor(curve.sampleCount));
    SampleCurve(curve, item.points);
    item.color = curve.color;
    item.width = curve.lineWidth;
    polylines_.push_back(std::move(item));
}

void DisplayList::AddShape(const Marker& marker) {
    ShapeItem item;
    item.points.reserve(ReserveFor(marker.sampleCount));
    SampleCurve(marker, item.points);
    item.kind = marker.shapeKind;
    item.filled = marker.filled;
    item.outlineColor = marker.color;
    item.width = marker.lineWidth;
    item.fillColor = marker.fillColor;
    shapes_.push_back(std::move(item));
}

}  // namespace lom
