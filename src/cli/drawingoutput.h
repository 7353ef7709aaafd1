// Curves a command makes, added to a drawing and written: a drawing's curves as they are,
// then the new ones. A drawing that would grow beyond the drawing limits is refused and
// nothing is written.
#pragma once

#include <string>
#include <vector>

#include "curves/curve.h"

namespace lom::cli {

// `curves` with `added` at their end, written to `output`; `curves` keeps them.
bool WriteWithAdded(std::vector<Curve>& curves, const std::vector<Curve>& added,
                    const std::string& output, std::string& error);

// The drawing file `path` (made when it does not exist; a damaged one is refused) with
// `added` at its end; `first` is the index the first new curve gets.
bool AppendToDrawing(const std::string& path, const std::vector<Curve>& added, int& first,
                     std::string& error);

}  // namespace lom::cli
