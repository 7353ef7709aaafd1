// Everything one paint or export draws, flattened into polylines, filled marker shapes and
// short labels. Items are read back newest first (the order in which they were added,
// reversed).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "curves/curve.h"
#include "geometry/marker.h"
#include "geometry/pointlist.h"
#include "geometry/sampling.h"

namespace lom {

struct PolylineItem {
    // The points: shared with the curve that keeps them, or this item's own.
    std::shared_ptr<const SampledPolyline> samples;
    // Instead of samples: a curve sampled anew each time the list is replayed and never
    // kept, for exports of drawings too large to hold sampled. It must outlive the list.
    const ParametricCurve* streamed = nullptr;
    RgbColor color{255, 255, 255};
    double width = 0.0;

    // The kept points (none for a streamed curve).
    std::span<const Vector2> Points() const {
        return samples ? std::span<const Vector2>(samples->points) : std::span<const Vector2>();
    }
};

struct ShapeItem {
    std::vector<Vector2> points;
    int kind = Circle;
    int filled = 0;
    RgbColor outlineColor{255, 255, 255};
    double width = 0.0;
    RgbColor fillColor{255, 255, 255};
};

// A short upright text (a few plain ASCII characters) centred on `at`; `size` is the
// font's height in world units.
struct LabelItem {
    Vector2 at;
    std::string text;
    RgbColor color{0, 0, 0};
    double size = 0.3;
};

// How a drawing's curves hand their samples to the list.
enum class CurveSamples {
    Shared,    // the curve's own samples, sampled once and kept until it changes
    Streamed,  // sampled at every replay, one curve at a time, never kept
};

class DisplayList {
  public:
    DisplayList() = default;
    DisplayList(const DisplayList&) = delete;
    DisplayList& operator=(const DisplayList&) = delete;
    DisplayList(DisplayList&&) = default;
    DisplayList& operator=(DisplayList&&) = default;

    void AddPolyline(const PointList2& list);
    // Samples the curve now and keeps the points.
    void AddCurve(const ParametricCurve& curve);
    void AddCurve(const Curve& curve, CurveSamples samples = CurveSamples::Shared);
    void AddShape(const Marker& marker);
    void AddLabel(LabelItem label) { labels_.push_back(std::move(label)); }

    // Walk front to back: the item added last comes first.
    template <typename Visit>
    void ForEachPolyline(Visit&& visit) const {
        for (auto it = polylines_.rbegin(); it != polylines_.rend(); ++it) visit(*it);
    }
    template <typename Visit>
    void ForEachShape(Visit&& visit) const {
        for (auto it = shapes_.rbegin(); it != shapes_.rend(); ++it) visit(*it);
    }
    template <typename Visit>
    void ForEachLabel(Visit&& visit) const {
        for (auto it = labels_.rbegin(); it != labels_.rend(); ++it) visit(*it);
    }
    bool Empty() const { return polylines_.empty() && shapes_.empty() && labels_.empty(); }
    std::size_t PolylineCount() const { return polylines_.size(); }
    std::size_t ShapeCount() const { return shapes_.size(); }
    std::size_t LabelCount() const { return labels_.size(); }

  private:
    // Stored in the order of adding; consumers walk them backwards.
    std::vector<PolylineItem> polylines_;
    std::vector<ShapeItem> shapes_;
    std::vector<LabelItem> labels_;
};

}  // namespace lom
