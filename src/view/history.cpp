/*
 * Applies recorded curve changes to a drawing's curve list, forwards or backwards, and keeps the
 * recorded steps within a byte budget. Record takes a step whose changes are already made, drops
 * the steps that could be redone, then lets Trim discard the oldest. Undo and Redo move position_
 * across steps_ and hand the step to ApplyStep. Step ids identify drawing states, so the saved
 * state is recognised by id even after trimming shifts the positions.
 */
#include "view/history.h"

#include <utility>

namespace lom {

namespace {

// An index past the end appends: index 5 in a list of 3 puts the curve in slot 3.
void Insert(std::vector<Curve>& curves, int index, const Curve& curve) {
    const auto at =
        static_cast<std::size_t>(index) <= curves.size() ? curves.begin() + index : curves.end();
    curves.insert(at, curve);
}

void Erase(std::vector<Curve>& curves, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < curves.size())
        curves.erase(curves.begin() + index);
}

void Replace(std::vector<Curve>& curves, int index, const Curve& curve) {
    if (index >= 0 && static_cast<std::size_t>(index) < curves.size())
        curves[static_cast<std::size_t>(index)] = curve;
}

}  // namespace

void ApplyStep(std::vector<Curve>& curves, const HistoryStep& step, bool undo) {
    if (undo) {
        // Indices refer to the list as it was when the change was made, hence the reverse order.
        // If slot 0 of A, B, C was removed twice, undo puts B back first, then A; the other order
        // would give B, A, C.
        for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) {
            if (it->before && it->after)
                Replace(curves, it->index, *it->before);
            else if (it->after)
                Erase(curves, it->index);
            else if (it->before)
                Insert(curves, it->index, *it->before);
        }
        return;
    }
    for (const CurveChange& c : step.changes) {
        if (c.before && c.after)
            Replace(curves, c.index, *c.after);
        else if (c.after)
            Insert(curves, c.index, *c.after);
        else if (c.before)
            Erase(curves, c.index);
    }
}

std::size_t CurveBytes(const Curve& c) {
    // What a kept copy costs: its own size and everything it owns (span polynomials and
    // fast forms included).
    return sizeof(Curve) + c.HeapBytes();
}

History::History(std::size_t budget) : budget_(budget) {}

void History::Record(HistoryStep step) {
    // A step that only flips the polygon toggle still counts as a change.
    if (step.changes.empty() && step.polygonsBefore == step.polygonsAfter) return;
    while (steps_.size() > position_) {
        bytes_ -= steps_.back().bytes;
        steps_.pop_back();
    }
    step.bytes = sizeof(HistoryStep) + step.name.size();
    for (const CurveChange& c : step.changes) {
        step.bytes += sizeof(CurveChange);
        if (c.before) step.bytes += CurveBytes(*c.before);
        if (c.after) step.bytes += CurveBytes(*c.after);
    }
    // Ids are not reused, so once a saved state is dropped from the redo steps, no later step can
    // pass for it.
    step.id = nextId_++;
    bytes_ += step.bytes;
    steps_.push_back(std::move(step));
    position_ = steps_.size();
    Trim();
}

void History::Trim() {
    // The newest step stays even when it alone is over the budget: it is what the user
    // would undo first.
    while (bytes_ > budget_ && steps_.size() > 1) {
        bytes_ -= steps_.front().bytes;
        // The state after the dropped step is now the one before steps_[0], so it keeps that
        // step's id and a save made there still matches.
        baseId_ = steps_.front().id;
        steps_.pop_front();
        --position_;
    }
}

const HistoryStep* History::Undo(std::vector<Curve>& curves) {
    if (!CanUndo()) return nullptr;
    // Only curves change here; the caller reads the polygon toggle from the returned step, which
    // stays owned by the history.
    const HistoryStep& step = steps_[--position_];
    ApplyStep(curves, step, true);
    return &step;
}

const HistoryStep* History::Redo(std::vector<Curve>& curves) {
    if (!CanRedo()) return nullptr;
    const HistoryStep& step = steps_[position_++];
    ApplyStep(curves, step, false);
    return &step;
}

std::string History::UndoName() const {
    return CanUndo() ? steps_[position_ - 1].name : std::string();
}

std::string History::RedoName() const {
    return CanRedo() ? steps_[position_].name : std::string();
}

void History::Clear() {
    steps_.clear();
    position_ = 0;
    bytes_ = 0;
    // A fresh id, saved at once, makes the new drawing unmodified.
    baseId_ = nextId_++;
    savedId_ = baseId_;
    ++session_;
}

}  // namespace lom
