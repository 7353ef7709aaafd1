#include "output/displaylist.h"

#include <cmath>

namespace lom {

namespace {

// Every control point shows the same circle: its outline about the centre is sampled once.
// Marker::PointAt adds the centre to exactly these offsets, so the points are the same.
const std::vector<Vector2>& StandardCircle() {
    static const std::vector<Vector2> offsets = [] {
        const Marker unit({0, 0}, Circle, 0, RgbColor(), RgbColor());
        std::vector<Vector2> out;
        ForEachSample(unit, [&](Vector2 p) { out.push_back(p); });
        return out;
    }();
    return offsets;
}

bool IsStandardCircle(const Marker& m) {
    static const Marker unit({0, 0}, Circle, 0, RgbColor(), RgbColor());
    return m.shapeKind == Circle && m.size == unit.size && m.tStart == unit.tStart &&
           m.tEnd == unit.tEnd && m.sampleCount == unit.sampleCount;
}

// Room for the usual sample count; a huge count from a file grows the vector as it goes.
std::size_t ReserveFor(int sampleCount) {
    constexpr int kMaxReserve = 1 << 16;
    if (sampleCount <= 0) return 2;
    return static_cast<std::size_t>(sampleCount < kMaxReserve ? sampleCount : kMaxReserve) + 1;
}
}  // namespace

void DisplayList::AddPolyline(const PointList2& list) {
    auto own = std::make_shared<SampledPolyline>();
    own->points = list.points;
    for (Vector2 p : own->points) own->bounds.Add(p);
    polylines_.push_back({std::move(own), nullptr, list.color, list.lineWidth});
}

void DisplayList::AddCurve(const ParametricCurve& curve) {
    auto own = std::make_shared<SampledPolyline>();
    own->points.reserve(ReserveFor(curve.sampleCount));
    ForEachSample(curve, [&](Vector2 p) {
        own->points.push_back(p);
        own->bounds.Add(p);
    });
    polylines_.push_back({std::move(own), nullptr, curve.color, curve.lineWidth});
}

void DisplayList::AddCurve(const Curve& curve, CurveSamples samples) {
    if (samples == CurveSamples::Streamed) {
        polylines_.push_back({nullptr, &curve, curve.color, curve.lineWidth});
        return;
    }
    polylines_.push_back({curve.Samples(), nullptr, curve.color, curve.lineWidth});
}

void DisplayList::AddShape(const Marker& marker) {
    ShapeItem item;
    if (IsStandardCircle(marker)) {
        const std::vector<Vector2>& offsets = StandardCircle();
        item.points.reserve(offsets.size());
        for (Vector2 o : offsets) item.points.push_back(marker.center + o);
    } else {
        item.points.reserve(ReserveFor(marker.sampleCount));
        SampleCurve(marker, item.points);
    }
    item.kind = marker.shapeKind;
    item.filled = marker.filled;
    item.outlineColor = marker.color;
    item.width = marker.lineWidth;
    item.fillColor = marker.fillColor;
    shapes_.push_back(std::move(item));
}

}  // namespace lom
