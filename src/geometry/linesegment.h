// A straight segment as a parametric curve; the view draws the grid lines with it.
#pragma once

#include "geometry/parametriccurve.h"

namespace lom {

class LineSegment : public ParametricCurve {
  public:
    LineSegment() = default;

    void Set(Vector2 from, Vector2 to, RgbColor c, double width);
    Vector2 PointAt(double t) const override { return (1.0 - t) * start + t * end; }

    Vector2 start;
    Vector2 end;
    Vector2 direction;
    double length = 0.0;
};

}  // namespace lom
