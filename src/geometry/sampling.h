// The one sampling routine of every drawn curve: tStart, then tStart + h accumulated
// while below tEnd, then tEnd itself. Shared by the display list, the view's immediate
// drawing and lomtool, so that all of them see the same polyline. A curve keeps its
// samples in a SampleCache until it changes.
#pragma once

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "geometry/parametriccurve.h"

namespace lom {

// Appends the samples of `curve` to `out`. A sample count below 2 (only possible from a
// damaged or hand-made file) is sampled as the two end points; a step that cannot advance
// (NaN, a range that does not grow, or a step lost in rounding) goes straight to the end
// point as well.
void SampleCurve(const ParametricCurve& curve, std::vector<Vector2>& out);

// Calls visit(point) for every sample, in order, with no allocation.
template <typename Visit>
void ForEachSample(const ParametricCurve& curve, Visit&& visit) {
    const double t0 = curve.tStart;
    const double t1 = curve.tEnd;
    visit(curve.PointAt(t0));
    if (curve.sampleCount >= 2) {
        const double h = (t1 - t0) / (curve.sampleCount - 1);
        if (h > 0.0) {
            // Rounding decides how many steps fit, usually the count or one more. Far from
            // zero a step may round to less than h, giving more samples, or to nothing at
            // all, which ends the walk.
            double t = t0;
            for (;;) {
                const double next = t + h;
                if (!(next < t1) || !(next > t)) break;
                t = next;
                visit(curve.PointAt(t));
            }
        }
    }
    visit(curve.PointAt(t1));
}

// The parameters at which ForEachSample (and so SampleCurve) evaluates the curve, in order.
std::vector<double> SampleParameters(const ParametricCurve& curve);

// The smallest axis-parallel box around a set of points; non-finite points are left out.
struct BoundingBox {
    double xMin = std::numeric_limits<double>::infinity();
    double xMax = -std::numeric_limits<double>::infinity();
    double yMin = std::numeric_limits<double>::infinity();
    double yMax = -std::numeric_limits<double>::infinity();

    bool Empty() const { return !(xMin <= xMax && yMin <= yMax); }
    void Add(Vector2 p);
    // Distance from p to the box (0 inside it, infinity for an empty box).
    double DistanceTo(Vector2 p) const;
};

struct SampledPolyline {
    // Samples per piece of `pieceBounds`: a piece i holds the segments between points
    // i * kPiece and (i + 1) * kPiece (the last piece fewer).
    static constexpr std::size_t kPiece = 16;

    std::vector<Vector2> points;
    BoundingBox bounds;
    // The boxes of consecutive pieces of the polyline, so that a nearness query looks only at
    // the pieces that come near.
    std::vector<BoundingBox> pieceBounds;

    // The last point of the piece that begins at point `first` (for one point, that point).
    std::size_t PieceLast(std::size_t first) const {
        return std::min(first + kPiece, points.empty() ? 0 : points.size() - 1);
    }
};

SampledPolyline SamplePolyline(const ParametricCurve& curve);

// Samples computed once and shared by every reader until the owner changes. Get() may be
// called from several threads at once. A copy starts empty; the owner calls Clear() on
// every change of what PointAt returns; a changed range or sample count is noticed here.
class SampleCache {
  public:
    SampleCache() = default;
    SampleCache(const SampleCache&) {}
    SampleCache& operator=(const SampleCache&) {
        Clear();
        return *this;
    }

    std::shared_ptr<const SampledPolyline> Get(const ParametricCurve& curve) const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const SampledPolyline> samples_;
    mutable double tStart_ = 0.0;
    mutable double tEnd_ = 0.0;
    mutable int sampleCount_ = 0;
};

}  // namespace lom
