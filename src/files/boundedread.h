// The one way whole files are read: a regular file under a size limit, taken in one go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text/result.h"

namespace lom {

// How large a file may be, and what the message calls such a file ("a drawing file").
struct FileLimit {
    std::uint64_t maxBytes = 0;
    std::string_view what;
};

// Empty when a file of `bytes` keeps to the limit, else "the file has N bytes, more than the
// M MiB a drawing file may have".
std::string FileTooLargeError(std::uint64_t bytes, const FileLimit& limit);

// Reads up to `size` bytes from the open file `fd`; the count read (0 at the end), or -1
// with errno set. The default is ::read; tests pass one that changes the file on purpose.
using ReadChunkFunction = std::function<long(int fd, std::uint8_t* data, std::size_t size)>;

// The whole file, or one line `cannot open "path": why`. Anything but a regular file (a
// folder, a pipe, a device) and a file over the limit by its size are refused before a byte
// is read; a file that grows or shrinks while it is read is refused as well, since half of a
// file being written would often pass for a smaller one. Running out of memory is one of
// the reasons.
Result<std::vector<std::uint8_t>> ReadBoundedFile(const std::string& path, const FileLimit& limit,
                                                  const ReadChunkFunction& readChunk = {});
// The same for a text file (JSON, a list of points), as its bytes.
Result<std::string> ReadBoundedText(const std::string& path, const FileLimit& limit,
                                    const ReadChunkFunction& readChunk = {});

}  // namespace lom
