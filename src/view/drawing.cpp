/*
 * Keeps the list of curves and changes it through edits that take effect as a whole or not at all.
 * A DrawingEdit collects operations; Apply makes them one after another, each index referring to
 * the list as the earlier ones left it, and records them as one HistoryStep. Undo and Redo run
 * recorded steps on the same list. The sample total and the revision have to follow the list, so
 * each path that keeps a change updates both. ChangeOf turns a step into the slots a host has to
 * drop or read again.
 */
#include "view/drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "io/drawinglimits.h"

namespace lom {

namespace {

// A negative count becomes 0; cast directly, it would wrap to a huge number.
std::uint64_t SamplesOf(const Curve& c) {
    return c.sampleCount > 0 ? static_cast<std::uint64_t>(c.sampleCount) : 0;
}

// Past this many operations the host hears of a whole new drawing: following each index
// would cost more than looking at everything again.
constexpr std::size_t kMostFollowedOps = 256;

}  // namespace

// The limit itself is within reach; NaN and infinity are not.
bool WithinReach(Vector2 p) {
    return std::fabs(p.x) <= kDrawingReach && std::fabs(p.y) <= kDrawingReach;
}

// The largest coordinate by size: (3, -7) and (2, 1) give 7, and no points give 0. Values that are
// not finite are caught before std::max, which could pass over a NaN, and answer infinity.
double ReachOf(const Curve& curve) {
    double reach = 0.0;
    for (const Vector3& q : curve.ValidControlPoints()) {
        const Vector2 p = q.FromHomogeneous();
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return std::numeric_limits<double>::infinity();
        reach = std::max({reach, std::fabs(p.x), std::fabs(p.y)});
    }
    return reach;
}

// The index is not checked here but in Apply, when its turn comes. Removing curves 1 and 3
// therefore takes Remove(3) then Remove(1), or Remove(1) then Remove(2).
DrawingEdit& DrawingEdit::Replace(int index, Curve curve) {
    ops_.push_back({Op::Replace, index, std::move(curve)});
    return *this;
}

DrawingEdit& DrawingEdit::Insert(int index, Curve curve) {
    ops_.push_back({Op::Insert, index, std::move(curve)});
    return *this;
}

DrawingEdit& DrawingEdit::Remove(int index) {
    ops_.push_back({Op::Remove, index, std::nullopt});
    return *this;
}

DrawingEdit& DrawingEdit::SetPolygons(bool before, bool after) {
    polygonsBefore_ = before;
    polygonsAfter_ = after;
    return *this;
}

DrawingEdit& DrawingEdit::RefusedAs(std::string refusal) {
    refusal_ = std::move(refusal);
    return *this;
}

Result<const HistoryStep*> Drawing::Apply(DrawingEdit edit) {
    HistoryStep step;
    step.name = edit.name_;
    step.polygonsBefore = edit.polygonsBefore_;
    step.polygonsAfter = edit.polygonsAfter_;
    std::uint64_t added = 0, dropped = 0;
    // This only grows during an edit: once a curve reaching 3000000 has been replaced or removed,
    // later operations may reach as far too.
    double allowed = kDrawingReach;
    // Each operation is made at once; a refused edit takes back what it made.
    const auto refuse = [&](std::string why) {
        // The step holds just the finished operations, as each is added after the list has
        // changed. The total, the revision and the history are not touched yet.
        ApplyStep(curves_, step, true);
        return Result<const HistoryStep*>::Failure(edit.refusal_ + ": " + why + ".");
    };
    for (DrawingEdit::Step& op : edit.ops_) {
        const int size = static_cast<int>(curves_.size());
        const bool inRange = op.op == DrawingEdit::Op::Insert ? op.index >= 0 && op.index <= size
                                                              : op.index >= 0 && op.index < size;
        if (!inRange) return refuse("this curve is no longer in the drawing");
        const auto at = static_cast<std::size_t>(op.index);
        CurveChange change{op.index, std::nullopt, std::nullopt};
        if (op.op != DrawingEdit::Op::Insert) {
            dropped += SamplesOf(curves_[at]);
            change.before = curves_[at];
        }
        // A curve read from a file may reach further: what takes its place may reach as far.
        if (change.before) allowed = std::max(allowed, ReachOf(*change.before));
        if (op.op != DrawingEdit::Op::Remove) {
            if (!(ReachOf(*op.curve) <= allowed))
                return refuse("a point would lie beyond 1000000 cm");
            added += SamplesOf(*op.curve);
            change.after = std::move(op.curve);
        }
        const auto slot = curves_.begin() + op.index;
        if (op.op == DrawingEdit::Op::Replace)
            *slot = *change.after;
        else if (op.op == DrawingEdit::Op::Insert)
            curves_.insert(slot, *change.after);
        else
            curves_.erase(slot);
        step.changes.push_back(std::move(change));
    }
    // Replacing 200 samples by 300 in a total of 1000 gives 1100. A curve inserted and removed
    // within the edit counts on both sides, and unsigned wrapping on the way cancels out.
    const std::uint64_t total = samples_ - dropped + added;
    if (std::string limit = SampleLimitError(total); !limit.empty())
        return refuse(std::move(limit));
    if (step.changes.empty()) return Result<const HistoryStep*>::Success(nullptr);
    samples_ = total;
    history_.Record(std::move(step));
    ++revision_;
    return Result<const HistoryStep*>::Success(history_.LastDone());
}

// With nothing to undo the revision stays. Otherwise the total is counted afresh, since the step
// carries none.
const HistoryStep* Drawing::Undo() {
    const HistoryStep* step = history_.Undo(curves_);
    if (!step) return nullptr;
    samples_ = SampleTotal(curves_);
    ++revision_;
    return step;
}

const HistoryStep* Drawing::Redo() {
    const HistoryStep* step = history_.Redo(curves_);
    if (!step) return nullptr;
    samples_ = SampleTotal(curves_);
    ++revision_;
    return step;
}

void Drawing::Reset(std::vector<Curve> curves) {
    curves_ = std::move(curves);
    samples_ = SampleTotal(curves_);
    // Recorded steps hold indexes into the old list and would not fit the new one.
    history_.Clear();
    ++revision_;
}

// `removed` numbers slots of the list before the step, `changed` slots of the list after it, both
// rising. Remove(1) followed by Insert(0) gives removed {1} and changed {0}.
Host::DrawingChange ChangeOf(const HistoryStep& step, bool undone) {
    Host::DrawingChange change;
    if (step.changes.size() > kMostFollowedOps) {
        change.all = true;
        return change;
    }
    // The operations in the order they were made now: Undo makes the inverse of each, last
    // to first.
    enum class Op { Replace, Insert, Remove };
    std::vector<std::pair<Op, int>> ops;
    const auto opOf = [undone](const CurveChange& c) {
        // A change with both sides is a replacement in either direction; one with a single side
        // swaps between insertion and removal when undone.
        if (c.before && c.after) return Op::Replace;
        return c.after.has_value() != undone ? Op::Insert : Op::Remove;
    };
    if (undone) {
        for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it)
            ops.push_back({opOf(*it), it->index});
    } else {
        for (const CurveChange& c : step.changes) ops.push_back({opOf(c), c.index});
    }
    // Where slot `i` after operation k-1 stood before the first one; -1 for a slot that an
    // earlier operation inserted.
    const auto origin = [&ops](std::size_t k, int i) {
        // Walks back through the earlier operations: slot 3 after an insertion at 0 was slot 2,
        // and slot 1 after a removal at 1 was slot 2.
        while (k-- > 0) {
            const auto [op, at] = ops[k];
            if (op == Op::Insert) {
                if (i == at) return -1;
                if (i > at) --i;
            } else if (op == Op::Remove && i >= at) {
                ++i;
            }
        }
        return i;
    };
    std::vector<int>& changed = change.changed;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const auto [op, at] = ops[k];
        if (op == Op::Replace) {
            if (std::find(changed.begin(), changed.end(), at) == changed.end())
                changed.push_back(at);
            continue;
        }
        if (op == Op::Insert) {
            // The shift comes before the new slot is added, or that slot would be moved as well.
            for (int& c : changed)
                if (c >= at) ++c;
            changed.push_back(at);
            continue;
        }
        // A curve that this same step inserted was not in the old list, so its removal is not
        // reported.
        if (const int from = origin(k, at); from >= 0) change.removed.push_back(from);
        changed.erase(std::remove(changed.begin(), changed.end(), at), changed.end());
        for (int& c : changed)
            if (c > at) --c;
    }
    std::sort(changed.begin(), changed.end());
    std::sort(change.removed.begin(), change.removed.end());
    return change;
}

}  // namespace lom
