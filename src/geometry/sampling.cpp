/*
 * Turns a curve into points through ForEachSample and adds boxes by which a distance query can
 * skip far parts. SampleCache::Get builds the polyline under its mutex and hands out shared const
 * data, so a reader keeps its polyline even when Clear or a rebuild replaces the cached one.
 * SampleParameters makes the same walk with a recording curve in place of the real one.
 */
#include "geometry/sampling.h"

#include <algorithm>
#include <cmath>

namespace lom {

void SampleCurve(const ParametricCurve& curve, std::vector<Vector2>& out) {
    ForEachSample(curve, [&out](Vector2 p) { out.push_back(p); });
}

void BoundingBox::Add(Vector2 p) {
    // One infinite coordinate would stretch the box without limit, so the whole point is dropped.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (p.x < xMin) xMin = p.x;
    if (p.x > xMax) xMax = p.x;
    if (p.y < yMin) yMin = p.y;
    if (p.y > yMax) yMax = p.y;
}

// Each axis adds only its overshoot: for a box 0..2 by 0..1, the point (5, 5) gives dx 3, dy 4 and
// distance 5.
double BoundingBox::DistanceTo(Vector2 p) const {
    if (Empty()) return std::numeric_limits<double>::infinity();
    const double dx = p.x < xMin ? xMin - p.x : (p.x > xMax ? p.x - xMax : 0.0);
    const double dy = p.y < yMin ? yMin - p.y : (p.y > yMax ? p.y - yMax : 0.0);
    return std::hypot(dx, dy);
}

SampledPolyline SamplePolyline(const ParametricCurve& curve) {
    SampledPolyline s;
    if (curve.sampleCount > 0) s.points.reserve(static_cast<std::size_t>(curve.sampleCount) + 1);
    ForEachSample(curve, [&s](Vector2 p) {
        s.points.push_back(p);
        s.bounds.Add(p);
    });
    const std::size_t n = s.points.size();
    // Neighbouring pieces share their boundary point, so no segment falls between boxes: 20 points
    // give boxes over 0..16 and 16..19.
    for (std::size_t first = 0; first + 1 < n || (first == 0 && n == 1);
         first += SampledPolyline::kPiece) {
        BoundingBox box;
        for (std::size_t i = first; i <= s.PieceLast(first); ++i) box.Add(s.points[i]);
        s.pieceBounds.push_back(box);
        if (n == 1) break;
    }
    return s;
}

std::shared_ptr<const SampledPolyline> SampleCache::Get(const ParametricCurve& curve) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The curve's identity is not compared, so one cache must serve one curve. A NaN range never
    // matches and is sampled anew each time.
    if (samples_ && tStart_ == curve.tStart && tEnd_ == curve.tEnd &&
        sampleCount_ == curve.sampleCount) {
        return samples_;
    }
    samples_ = std::make_shared<const SampledPolyline>(SamplePolyline(curve));
    tStart_ = curve.tStart;
    tEnd_ = curve.tEnd;
    sampleCount_ = curve.sampleCount;
    return samples_;
}

void SampleCache::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    samples_.reset();
}

namespace {

// Runs the one sampling routine and notes where it evaluates, so that the parameters can
// never drift from the samples.
class ParameterRecorder : public ParametricCurve {
  public:
    ParameterRecorder(const ParametricCurve& curve, std::vector<double>& out)
        : ParametricCurve(curve.tStart, curve.tEnd, curve.sampleCount, curve.color,
                          curve.lineWidth),
          out_(out) {}
    // The walk never looks at the returned point, so any value will do.
    Vector2 PointAt(double t) const override {
        out_.push_back(t);
        return {};
    }

  private:
    std::vector<double>& out_;
};

}  // namespace

std::vector<double> SampleParameters(const ParametricCurve& curve) {
    std::vector<double> out;
    if (curve.sampleCount > 0) out.reserve(static_cast<std::size_t>(curve.sampleCount) + 1);
    ForEachSample(ParameterRecorder(curve, out), [](Vector2) {});
    return out;
}

}  // namespace lom
