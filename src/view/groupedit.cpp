#include "view/groupedit.h"

#include <vector>

namespace lom {

namespace {

// The sizes of the groups the items form: one group for a Taylor curve.
std::vector<int> GroupSizesOf(const Curve& c) {
    if (c.kind == Taylor) return {c.groupPoints.count};
    return {c.groupSizes.data.begin(), c.groupSizes.data.end()};
}

bool SizesFit(const Curve& c) {
    const std::vector<int> sizes = GroupSizesOf(c);
    if (sizes.empty() || c.groupPoints.count < 1) return false;
    long long sum = 0;
    for (int s : sizes) {
        if (s < 1) return false;
        sum += s;
    }
    return sum == c.groupPoints.count;
}

// The first item of the group that holds item `index`.
int GroupStart(const Curve& c, int index) {
    int start = 0;
    for (int s : GroupSizesOf(c)) {
        if (index < start + s) return start;
        start += s;
    }
    return -1;
}

Curve Rebuilt(const Curve& original, const PointList2& groups) {
    Curve c = original;
    switch (original.kind) {
        case Taylor: {
            const double t0 = original.knots.count > 0 ? original.knots.At(0) : 0.0;
            c.ComputeTaylor(t0, groups, original.sampleCount, original.showPolygon, original.color,
                            original.lineWidth);
            break;
        }
        case Hermite:
            c.ComputeHermite(groups, original.nodes, original.groupSizes, original.sampleCount,
                             original.showPolygon, original.color, original.lineWidth);
            break;
        default:
            c.ComputeHermiteRoeschel(groups, original.groupSizes, original.sampleCount,
                                     original.order, original.shape, original.showPolygon,
                                     original.color, original.lineWidth);
            break;
    }
    // Settings the computations do not take are kept, so that the file keeps them too.
    c.order = original.order;
    c.shape = original.shape;
    c.parametrization = original.parametrization;
    return c;
}

}  // namespace

bool IsGroupKind(int kind) {
    return kind == Taylor || kind == Hermite || kind == HermiteRoeschel;
}

bool CanMoveGroupCurve(const Curve& curve) {
    return SizesFit(curve);
}

bool CanMoveGroupMarker(const Curve& curve, int index) {
    return SizesFit(curve) && index >= 0 && index < curve.groupPoints.count;
}

Curve MoveGroupCurve(const Curve& curve, Vector2 delta) {
    if (!SizesFit(curve)) return curve;
    PointList2 groups = curve.groupPoints;
    int start = 0;
    for (int s : GroupSizesOf(curve)) {
        groups.At(start) = groups.At(start) + delta;
        start += s;
    }
    return Rebuilt(curve, groups);
}

Curve MoveGroupMarker(const Curve& curve, int index, Vector2 to) {
    if (!CanMoveGroupMarker(curve, index)) return curve;
    PointList2 groups = curve.groupPoints;
    const int start = GroupStart(curve, index);
    if (start == index)
        groups.At(index) = to;
    else
        groups.At(index) = to - groups.At(start);
    return Rebuilt(curve, groups);
}

}  // namespace lom
