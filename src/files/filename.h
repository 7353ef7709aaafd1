// File names as the program reads them: a format is told by the ending of the name.
#pragma once

#include <string>

namespace lom {

// The extension of a file name in lower case, with its dot (".svg" for "A.SVG"); empty for
// a name without one.
std::string LowerExtension(const std::string& path);

}  // namespace lom
