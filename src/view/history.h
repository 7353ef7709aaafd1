// The editor's history of drawing changes: each step records the curves it replaced,
// inserted and removed, so that it can be undone and redone in place. The unsaved-changes
// state is a position in this history: back at the saved position the drawing is clean.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "curves/curve.h"

namespace lom {

// One curve slot changed by a step: replaced (before and after), inserted (after only)
// or removed (before only). `index` is the slot at the time the change was made.
struct CurveChange {
    int index = 0;
    std::optional<Curve> before;
    std::optional<Curve> after;
};

struct HistoryStep {
    std::string name;  // what the user did, as the Undo and Redo items name it
    std::vector<CurveChange> changes;
    // The state of the "Control polygons" toggle before and after, when the step set it.
    std::optional<bool> polygonsBefore;
    std::optional<bool> polygonsAfter;
    std::size_t bytes = 0;
    std::uint64_t id = 0;
};

// Makes the changes of `step` in `curves` (first to last), or takes them back (last to
// first, each one inverted) when `undo` is set.
void ApplyStep(std::vector<Curve>& curves, const HistoryStep& step, bool undo);

// The heap and object size of a curve, for the history's memory bound.
std::size_t CurveBytes(const Curve& curve);

class History {
  public:
    // About 200 MB of recorded curves; the oldest steps go first.
    static constexpr std::size_t kDefaultBudget = std::size_t{200} << 20;

    explicit History(std::size_t budget = kDefaultBudget);

    // Applies nothing: the caller has already changed the drawing. Drops every step that
    // could have been redone. A step without changes is not recorded.
    void Record(HistoryStep step);
    // Changes `curves` back by the last done step and returns it; null when there is none.
    const HistoryStep* Undo(std::vector<Curve>& curves);
    const HistoryStep* Redo(std::vector<Curve>& curves);

    // The step Undo would take; null when there is none.
    const HistoryStep* LastDone() const { return position_ > 0 ? &steps_[position_ - 1] : nullptr; }
    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < steps_.size(); }
    // Names of the steps Undo and Redo would take ("" when there is none).
    std::string UndoName() const;
    std::string RedoName() const;

    // Forgets every step (a drawing was opened); the state now is the saved one.
    void Clear();
    void MarkSaved() { savedId_ = CurrentId(); }
    bool IsModified() const { return CurrentId() != savedId_; }

    std::size_t StepCount() const { return steps_.size(); }
    std::size_t Bytes() const { return bytes_; }
    // Counts the calls of Clear(), so that an observer can tell a fresh history apart.
    std::uint64_t Session() const { return session_; }

  private:
    std::uint64_t CurrentId() const { return position_ == 0 ? baseId_ : steps_[position_ - 1].id; }
    void Trim();

    std::size_t budget_;
    std::deque<HistoryStep> steps_;
    std::size_t position_ = 0;  // steps_[0, position_) are done
    std::size_t bytes_ = 0;
    std::uint64_t nextId_ = 1;
    std::uint64_t baseId_ = 0;  // the state before steps_[0]
    std::uint64_t savedId_ = 0;
    std::uint64_t session_ = 0;
};

}  // namespace lom
