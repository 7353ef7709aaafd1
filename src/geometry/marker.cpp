/*
 * Prepares a marker's outline as a closed parametric curve and evaluates points on it. Set picks
 * the range and sample count for the shape and, for polygons, computes the corners. PointAt uses
 * center and size for a circle but only the stored corners otherwise, so moving a polygon takes
 * another Set.
 */
#include "geometry/marker.h"

#include <cmath>

namespace lom {

void Marker::Set(Vector2 center_, int shape, int filled_, RgbColor outline, RgbColor fill,
                 double size_) {
    center = center_;
    size = size_;
    shapeKind = shape;
    filled = filled_;
    color = outline;
    fillColor = fill;
    lineWidth = 0.013;
    const double s = size;
    switch (shape) {
        case Circle:
            sampleCount = 31;
            tStart = 0.0;
            tEnd = 6.283185308;
            break;
        case Square:
            // Five samples over 0 to 4 step by 1, landing on each corner and again on the first.
            sampleCount = 5;
            tStart = 0.0;
            tEnd = 4.0;
            extent = s;
            corners[0] = center + s * Vector2(-1, -1);
            corners[1] = center + s * Vector2(1, -1);
            corners[2] = center + s * Vector2(1, 1);
            corners[3] = center + s * Vector2(-1, 1);
            break;
        case Triangle: {
            sampleCount = 4;
            tStart = 0.0;
            tEnd = 3.0;
            const double r3 = std::sqrt(3.0);
            // The side that makes the triangle 2 * s high, centred on its centroid.
            const double a = 4.0 * s / r3;
            extent = a;
            corners[0] = center + Vector2(-a / 2, -a / (2 * r3));
            corners[1] = center + Vector2(a / 2, -a / (2 * r3));
            corners[2] = center + Vector2(0, a / r3);
            break;
        }
        default:
            break;
    }
}

Vector2 Marker::PointAt(double t) const {
    const auto& c = corners;
    if (shapeKind == Circle) return center + size * Vector2(std::cos(t), std::sin(t));
    if (t <= 1) return (1 - t) * c[0] + t * c[1];
    // The blend runs along one side: t = 1.25 gives 0.75 * c[1] + 0.25 * c[2].
    if (t <= 2) return (2 - t) * c[1] + (t - 1) * c[2];
    if (shapeKind == Square) {
        if (t <= 3) return (3 - t) * c[2] + (t - 2) * c[3];
        return (4 - t) * c[3] + (t - 3) * c[0];
    }
    return (3 - t) * c[2] + (t - 2) * c[0];
}

}  // namespace lom
