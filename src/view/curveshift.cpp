/*
 * Shifts curves by editing their stored data and building new curves from it, and uses that to
 * keep pasted curves from hiding exactly on others. PlacePasted compares the records of RecordOf
 * through SameData and lets MovedCurve do each step.
 */
#include "view/curveshift.h"

#include "io/drawingfile.h"

namespace lom {

namespace {

// A paste is moved at most this often; far more curves than that on one spot is no
// drawing anyone made.
constexpr int kMaxPasteMoves = 1000;

DrawingRecord RecordOf(const Curve& curve) {
    Curve copy;
    copy.Assign(curve);
    return RecordFromCurve(copy);
}

bool SameData(const DrawingRecord& a, const DrawingRecord& b) {
    return a.kind == b.kind && a.order == b.order && a.shape == b.shape &&
           a.parametrization == b.parametrization && a.t0 == b.t0 &&
           a.controlPoints == b.controlPoints && a.groupPoints == b.groupPoints &&
           a.nodes == b.nodes && a.groupSizes == b.groupSizes;
}

}  // namespace

Curve MovedCurve(const Curve& curve, Vector2 delta) {
    DrawingRecord r = RecordOf(curve);
    // Control points are homogeneous, with the weight in x, so the shift is scaled by the weight.
    // Weight 2 at (3, 1) is {2, 6, 2}; moved by (0.5, -0.5) it becomes {2, 7, 1}, which is (3.5,
    // 0.5).
    for (Vector3& p : r.controlPoints) p = {p.x, p.y + p.x * delta.x, p.z + p.x * delta.y};
    if (r.Kind() == CurveKind::Taylor) {
        if (!r.groupPoints.empty()) r.groupPoints[0] = r.groupPoints[0] + delta;
    } else {
        std::size_t first = 0;
        for (const std::int32_t size : r.groupSizes) {
            if (first < r.groupPoints.size()) r.groupPoints[first] = r.groupPoints[first] + delta;
            first += static_cast<std::size_t>(size);
        }
    }
    return CurveFromRecord(r);
}

bool LiesOn(const Curve& a, const Curve& b) {
    return SameData(RecordOf(a), RecordOf(b));
}

void PlacePasted(std::vector<Curve>& pasted, const std::vector<Curve>& drawing) {
    std::vector<DrawingRecord> taken;
    taken.reserve(drawing.size() + pasted.size());
    for (const Curve& c : drawing) taken.push_back(RecordOf(c));
    for (Curve& c : pasted) {
        DrawingRecord r = RecordOf(c);
        // The record is renewed after each move, so the next round tests the new place. When the
        // moves run out, the curve stays where it got to.
        for (int moves = 0; moves < kMaxPasteMoves; ++moves) {
            bool covers = false;
            for (const DrawingRecord& t : taken) covers = covers || SameData(r, t);
            if (!covers) break;
            c = MovedCurve(c, kPasteOffset);
            r = RecordOf(c);
        }
        taken.push_back(std::move(r));
    }
}

}  // namespace lom
