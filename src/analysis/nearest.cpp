/*
 * Projects the point onto each chord between samples for a starting parameter, then refines that
 * on the curve itself. The search stays around the winning chord, so the result is only as global
 * as the sampling.
 */
#include "analysis/nearest.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "analysis/differential.h"
#include "geometry/sampling.h"
#include "geometry/vector.h"

namespace lom {

std::optional<NearestPoint> NearestCurvePoint(const Curve& curve, Vector2 p) {
    const std::shared_ptr<const SampledPolyline> samples = curve.Samples();
    const std::vector<Vector2>& points = samples->points;
    const std::vector<double> ts = SampleParameters(curve);
    const std::size_t n = std::min(points.size(), ts.size());
    if (n == 0) return std::nullopt;
    if (n == 1) return NearestPoint{ts[0], points[0], (points[0] - p).Length()};
    // The nearest segment, and the parameter there by the fraction along it.
    double best = std::numeric_limits<double>::infinity();
    double t = ts[0];
    std::size_t segment = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vector2 a = points[i];
        const Vector2 ab = points[i + 1] - a;
        const double len2 = Dot(ab, ab);
        // Repeated samples give a zero-length chord, where f = 0 avoids dividing by zero. With a =
        // (0, 0), ab = (4, 0) and p = (1, 3), f = 4 / 16 = 0.25.
        const double f = len2 > 0.0 ? std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
        const double d = (p - (a + f * ab)).Length();
        if (d < best) {
            best = d;
            segment = i;
            t = ts[i] + f * (ts[i + 1] - ts[i]);
        }
    }
    // Within the segment's neighbours: near a sample the nearest point may lie beyond it.
    const double from = ts[segment > 0 ? segment - 1 : 0];
    const double to = ts[std::min(segment + 2, n - 1)];
    // Parameters may run downwards, and std::clamp needs its bounds in order.
    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    NearestPoint nearest{t, curve.PointAt(t), 0.0};
    // Measured afresh because best is the distance to the chord, while the steps below compare
    // distances to the curve.
    nearest.distance = (nearest.point - p).Length();
    // Newton on (C(t) - p) . C'(t) = 0, kept where it gets nearer.
    for (int step = 0; step < 8; ++step) {
        const CurveGeometry g = GeometryAt(curve, nearest.t);
        const Vector2 off = g.point - p;
        // Derivative of Dot(off, C'); unless it is positive, a step could head for a farthest
        // point. The negated test also stops on NaN.
        const double slope = Dot(g.first, g.first) + Dot(off, g.second);
        if (!(slope > 0.0)) break;
        const double next = std::clamp(nearest.t - Dot(off, g.first) / slope, lo, hi);
        const Vector2 at = curve.PointAt(next);
        const double d = (at - p).Length();
        if (!(d < nearest.distance)) break;
        nearest = {next, at, d};
    }
    return nearest;
}

}  // namespace lom
