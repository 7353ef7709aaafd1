/*
 * Keeps both indices on their curves while a step's slots are inserted and removed, walking the
 * changes backwards for Undo, and finally drops an index past the end.
 */
#include "view/selection.h"

namespace lom {

namespace {

void Move(int& index, int at, bool inserted) {
    if (index < 0) return;
    if (inserted) {
        // Inserting at the index itself also pushes the curve up: at 2, index 2 becomes 3.
        if (at <= index) ++index;
    } else if (at == index) {
        index = -1;
    } else if (at < index) {
        --index;
    }
}

}  // namespace

void Selection::Follow(const HistoryStep& step, bool undone, std::size_t count) {
    const auto follow = [this](const CurveChange& c, bool inserted) {
        Move(selected, c.index, inserted);
        Move(current, c.index, inserted);
    };
    if (undone) {
        // A change with both before and after replaces a curve in place and moves nothing.
        for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it)
            if (!(it->before && it->after)) follow(*it, it->before.has_value());
    } else {
        for (const CurveChange& c : step.changes)
            if (!(c.before && c.after)) follow(c, c.after.has_value());
    }
    const int n = static_cast<int>(count);
    if (selected >= n) selected = -1;
    if (current >= n) current = -1;
}

}  // namespace lom
