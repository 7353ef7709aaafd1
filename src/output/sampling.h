// The one sampling routine of every drawn curve: tStart, then tStart + h accumulated
// while below tEnd, then tEnd itself. Shared by the display list, the view's immediate
// drawing and lomtool, so that all of them see the same polyline.
#pragma once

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

}  // namespace lom
