#include "output/replay.h"

#include <vector>

namespace lom {

std::span<const Vector2> FillOutline(const ShapeItem& shape) {
    std::size_t k = shape.points.size();
    switch (shape.kind) {
        case Circle:
            k = 31;
            break;
        case Square:
            k = 5;
            break;
        case Triangle:
        case 4:
            k = 4;
            break;
        default:
            break;
    }
    const std::span<const Vector2> all(shape.points);
    return all.first(k < all.size() ? k : all.size());
}

void Replay(const DisplayList& list, DrawingSink& sink) {
    sink.BeginPass(ReplayPass::Lines);
    std::vector<Vector2> scratch;  // one streamed curve at a time
    list.ForEachPolyline([&](const PolylineItem& item) {
        if (item.streamed) {
            scratch.clear();
            SampleCurve(*item.streamed, scratch);
            sink.Polyline(scratch, item.color, item.width);
        } else {
            sink.Polyline(item.Points(), item.color, item.width);
        }
    });
    sink.BeginPass(ReplayPass::Fills);
    list.ForEachShape([&](const ShapeItem& item) {
        if (item.filled != 1) return;
        const std::span<const Vector2> outline = FillOutline(item);
        if (!outline.empty()) sink.Fill(outline, item.fillColor);
    });
    sink.BeginPass(ReplayPass::Outlines);
    list.ForEachShape(
        [&](const ShapeItem& item) { sink.Polyline(item.points, item.outlineColor, item.width); });
}

}  // namespace lom
