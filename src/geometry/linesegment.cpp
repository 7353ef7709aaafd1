/*
 * Sets a segment up as two samples over 0 to 1, which PointAt maps to its ends.
 */
#include "geometry/linesegment.h"

namespace lom {

void LineSegment::Set(Vector2 from, Vector2 to, RgbColor c, double width) {
    tStart = 0.0;
    tEnd = 1.0;
    sampleCount = 2;
    start = from;
    end = to;
    direction = (to - from).Normalized();
    length = (to - from).Length();
    color = c;
    lineWidth = width;
}

}  // namespace lom
