/*
 * Stores a curve's samples by appending every point ForEachSample visits.
 */
#include "output/sampling.h"

namespace lom {

void SampleCurve(const ParametricCurve& curve, std::vector<Vector2>& out) {
    ForEachSample(curve, [&out](Vector2 p) { out.push_back(p); });
}

}  // namespace lom
