// Curves a command makes, appended to a drawing file: the file's curves as they are, then
// the new ones; a file that does not exist yet is made. A drawing that is damaged, or that
// would grow beyond the drawing limits, is refused and left as it is.
#pragma once

#include <string>
#include <vector>

#include "curves/curve.h"

namespace lom::cli {

// `first` is the index the first new curve gets.
bool AppendToDrawing(const std::string& path, const std::vector<Curve>& added, int& first,
                     std::string& error);

}  // namespace lom::cli
