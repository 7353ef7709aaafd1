#include "geometry/parametriccurve.h"

#include <cmath>

namespace lom {

Vector2 ParametricCurve::PointAt(double t) const {
    return {2.0 * std::cos(t), 2.0 * std::sin(t)};
}

void ParametricCurve::Nearest(Vector2 p, double& bestDistance, Vector2& bestPoint) const {
    bestDistance = 100000.0;
    bestPoint = Vector2();
    // A sample count below 2 (possible from a file) cannot be stepped through: look at tStart only.
    const double h = sampleCount >= 2 ? (tEnd - tStart) / (sampleCount - 1) : 0.0;
    double t = tStart;
    // Bounded so that a degenerate range or step (h == 0, NaN) can never loop forever.
    const long long maxSteps = sampleCount >= 2 ? static_cast<long long>(sampleCount) + 1 : 1;
    for (long long step = 0; step < maxSteps; ++step) {
        const Vector2 q = PointAt(t);
        const double d = (p - q).Length();
        if (d < bestDistance) {
            bestDistance = d;
            bestPoint = q;
        }
        t += h;
        if (!(t < tEnd)) break;
    }
}

double ParametricCurve::DistanceTo(Vector2 p) const {
    double d;
    Vector2 q;
    Nearest(p, d, q);
    return d;
}

Vector2 ParametricCurve::NearestPoint(Vector2 p) const {
    double d;
    Vector2 q;
    Nearest(p, d, q);
    return q;
}

}  // namespace lom
