// Everything one paint or export draws, flattened into polylines and filled marker
// shapes. Items are read back newest first (the order in which they were added, reversed).
#pragma once

#include <vector>

#include "geometry/marker.h"
#include "geometry/pointlist.h"

namespace lom {

struct PolylineItem {
    std::vector<Vector2> points;
    RgbColor color{255, 255, 255};
    double width = 0.0;
};

struct ShapeItem {
    std::vector<Vector2> points;
    int kind = Circle;
    int filled = 0;
    RgbColor outlineColor{255, 255, 255};
    double width = 0.0;
    RgbColor fillColor{255, 255, 255};
};

class DisplayList {
  public:
    DisplayList() = default;
    DisplayList(const DisplayList&) = delete;
    DisplayList& operator=(const DisplayList&) = delete;
    DisplayList(DisplayList&&) = default;
    DisplayList& operator=(DisplayList&&) = default;

    void AddPolyline(const PointList2& list);
    void AddCurve(const ParametricCurve& curve);
    void AddShape(const Marker& marker);

    // Walk front to back: the item added last comes first.
    template <typename Visit>
    void ForEachPolyline(Visit&& visit) const {
        for (auto it = polylines_.rbegin(); it != polylines_.rend(); ++it) visit(*it);
    }
    template <typename Visit>
    void ForEachShape(Visit&& visit) const {
        for (auto it = shapes_.rbegin(); it != shapes_.rend(); ++it) visit(*it);
    }
    bool Empty() const { return polylines_.empty() && shapes_.empty(); }
    std::size_t PolylineCount() const { return polylines_.size(); }
    std::size_t ShapeCount() const { return shapes_.size(); }

  private:
    // Stored in the order of adding; consumers walk them backwards.
    std::vector<PolylineItem> polylines_;
    std::vector<ShapeItem> shapes_;
};

}  // namespace lom
