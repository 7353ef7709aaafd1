// Styled point lists of plane points and of homogeneous points. A list is created or
// reset as a whole; `count` always equals points.size().
#pragma once

#include <vector>

#include "geometry/graphicobject.h"
#include "geometry/vector.h"

namespace lom {

// Keeps points together with the colour and line width they are drawn with, in a plane and a
// homogeneous variant. Constructors and Reset both go through a private Resize, which replaces all
// points and sets count in the same step. Both members are public, so code that changes the vector
// directly must update count itself.
class PointList2 : public GraphicObject {
  public:
    PointList2() : GraphicObject(RgbColor(), 0.05) {}
    PointList2(int n, RgbColor c, double width) : GraphicObject(c, width) { Resize(n); }

    void Reset(int n, RgbColor c, double width) {
        color = c;
        lineWidth = width;
        Resize(n);
    }
    // The index is not checked; it must lie in 0 to count - 1.
    Vector2& At(int i) { return points[static_cast<std::size_t>(i)]; }
    const Vector2& At(int i) const { return points[static_cast<std::size_t>(i)]; }
    void Assign(const PointList2& other) {
        if (&other != this) *this = other;
    }

    int count = 0;
    std::vector<Vector2> points;

  private:
    void Resize(int n) {
        // A negative n must become 0 before the cast, which would turn -1 into a huge size.
        count = n > 0 ? n : 0;
        points.assign(static_cast<std::size_t>(count), Vector2());
    }
};

class PointList3 : public GraphicObject {
  public:
    PointList3() : GraphicObject(RgbColor(), 0.05) {}
    PointList3(int n, RgbColor c, double width, int flag_ = 1)
        : GraphicObject(c, width), flag(flag_) {
        Resize(n);
    }

    void Reset(int n, RgbColor c, double width, int flag_ = 1) {
        color = c;
        lineWidth = width;
        // Leaving the argument out puts the flag back to 1 rather than keeping the old value.
        flag = flag_;
        Resize(n);
    }
    Vector3& At(int i) { return points[static_cast<std::size_t>(i)]; }
    const Vector3& At(int i) const { return points[static_cast<std::size_t>(i)]; }
    void Assign(const PointList3& other) {
        if (&other != this) *this = other;
    }

    int flag = 1;
    int count = 0;
    std::vector<Vector3> points;

  private:
    void Resize(int n) {
        count = n > 0 ? n : 0;
        points.assign(static_cast<std::size_t>(count), Vector3());
    }
};

}  // namespace lom
