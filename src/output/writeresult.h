// What an exporter reports: done, or why not.
#pragma once

#include <string>

#include "files/atomicfile.h"
#include "files/quotedpath.h"

namespace lom {

struct WriteResult {
    bool ok = false;
    std::string error;  // one line naming the file and the problem when !ok
};

// The message for a failed export file.
inline std::string ExportError(const AtomicFile& file) {
    if (file.Path().empty()) return "No file name given";
    const char* what = "Cannot write";
    if (file.FailedStage() == AtomicFile::Stage::Create) what = "Cannot create";
    if (file.FailedStage() == AtomicFile::Stage::Check ||
        file.FailedStage() == AtomicFile::Stage::Replace) {
        what = "Cannot replace";
    }
    return std::string(what) + " " + QuotedPath(file.Path()) + ": " + file.FailureText();
}

}  // namespace lom
