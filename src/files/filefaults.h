// Faults to inject into a save through FileCalls, for the tests of everything that writes
// files: a full disk, an I/O error or a short write at any byte, a failing flush or close.
//
//   AtomicFile file(path, InjectFault({.atByte = 100, .error = ENOSPC}));
//   WriteFileAtomically(path, bytes, InjectFault({.call = FileFault::Call::Flush, .error = EIO}));
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "files/atomicfile.h"

namespace lom {

struct FileFault {
    enum class Call { Write, Flush, Close };
    Call call = Call::Write;
    // Call::Write: the write that would go past this many bytes of the file stops short
    // there; every later write fails with `error` (so 0 fails the first write). With error 0
    // the writes go on after the short one, which must then lose nothing.
    std::uint64_t atByte = 0;
    int error = ENOSPC;
    // When not 0, no write takes more than this many bytes: short writes all along.
    std::size_t maxChunk = 0;
};

// The calls of a save with the fault; everything else goes to the system. Each result is
// meant for one save.
FileCalls InjectFault(const FileFault& fault);

}  // namespace lom
