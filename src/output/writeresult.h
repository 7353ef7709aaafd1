// What an exporter reports: done, or why not.
#pragma once

#include <string>

namespace lom {

struct WriteResult {
    bool ok = false;
    std::string error;  // one line naming the file and the problem when !ok
};

}  // namespace lom
