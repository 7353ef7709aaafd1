// The selection (the curve a click or Tab chose; window state, never saved) and the curve
// the running operation works on. Both are indices into the drawing and move with the
// curves an edit, Undo or Redo inserts and removes.
#pragma once

#include <cstddef>

#include "view/history.h"

namespace lom {

struct Selection {
    int selected = -1;
    int current = -1;

    // Follows the slots `step` inserted and removed, in the order they were made (Undo:
    // last to first); an index whose curve went becomes -1, as does one past `count`.
    void Follow(const HistoryStep& step, bool undone, std::size_t count);
};

}  // namespace lom
