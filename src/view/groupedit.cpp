#include "view/groupedit.h"

#include <vector>

namespace lom {

namespace {

// The sizes of the groups the items form: one group for a Taylor curve.
std::vector<int> GroupSizesOf(const Curve& c) {
    if (c.kind == CurveKind::Taylor) return {c.groupPoints.count};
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
    const CurveSettings settings = original.Settings();
    switch (original.kind) {
        case CurveKind::Taylor: {
            const double t0 = original.Knots().count > 0 ? original.Knots().At(0) : 0.0;
            c.ComputeTaylor(t0, groups, settings);
            break;
        }
        case CurveKind::Hermite:
            c.ComputeHermite(groups, original.nodes, original.groupSizes, settings);
            break;
        default:
            c.ComputeHermiteRoeschel(groups, original.groupSizes, settings);
            // The windows keep the order they were built with; the curve keeps the order it
            // had, so that the file keeps it too.
            c.order = original.order;
            break;
    }
    return c;
}

}  // namespace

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
