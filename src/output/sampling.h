// The one sampling routine of every drawn curve: tStart, then tStart + h accumulated
// while below tEnd, then tEnd itself. Shared by the display list, the view's immediate
// drawing and lomtool, so that all of them see the same polyline.
#pragma once

#include <vector>

#include "geometry/parametriccurve.h"

namespace lom {

// Appends the samples of `curve` to `out`. A sample count below 2 (only possible from a
// damaged or hand-made file) is sampled as the two end points; a step that cannot advance
// (NaN or a range that does not grow) stops after the end point as well.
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
            // Rounding may add one sample beyond the count; never more.
            const long long limit = static_cast<long long>(curve.sampleCount);
            double t = t0;
            for (long long i = 0; i < limit; ++i) {
                t += h;
                if (!(t < t1)) break;
                visit(curve.PointAt(t));
            }
        }
    }
    visit(curve.PointAt(t1));
}

}  // namespace lom
