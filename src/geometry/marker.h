// The small filled shape drawn at a control point or an entered point.
#pragma once

#include <array>

#include "geometry/parametriccurve.h"

namespace lom {

enum MarkerShape : int { Circle = 1, Square = 2, Triangle = 3 };

class Marker : public ParametricCurve {
  public:
    static constexpr double kSize = 0.12;

    Marker() = default;
    Marker(Vector2 center_, int shape, int filled_, RgbColor outline, RgbColor fill,
           double size_ = kSize) {
        Set(center_, shape, filled_, outline, fill, size_);
    }

    // size_: the circle's radius, the square's half side; the screen scales it with the zoom.
    void Set(Vector2 center_, int shape, int filled_, RgbColor outline, RgbColor fill,
             double size_ = kSize);
    Vector2 PointAt(double t) const override;

    double Size() const { return size; }
    double Extent() const { return extent; }
    int ShapeKind() const { return shapeKind; }
    int IsFilled() const { return filled; }

    Vector2 center;
    std::array<Vector2, 4> corners{};
    double size = kSize;
    double extent = 0.0;  // unused for circles
    int shapeKind = Circle;
    int filled = 0;
    RgbColor fillColor{255, 255, 255};
};

}  // namespace lom
