// Reading drawing files and safely replacing them on disk.
#include <new>

#include "files/quotedpath.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"

namespace lom {

DrawingReadResult ReadDrawingFile(const std::string& path) {
    Result<std::vector<std::uint8_t>> read = ReadBoundedFile(path, kDrawingFileLimit);
    // Each refusal by the bounded read, one for size included, is reported as cannotOpen; damage
    // found later by ParseDrawing comes back through its own result.
    if (!read.ok) {
        DrawingReadResult result;
        result.cannotOpen = true;
        result.error = std::move(read.error);
        return result;
    }
    return ParseDrawing(read.value);
}

WriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                const WriteChunkFunction& writeChunk) {
    return WriteFileAtomically(path, bytes, FileCalls{writeChunk, {}, {}, true});
}

WriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                const FileCalls& calls) {
    AtomicFile file(path, calls);
    // The steps run strictly in this order and stop at the first that fails, so Commit is reached
    // only after a complete write. The message is then taken from the same AtomicFile.
    if (file.Open() && file.Write(bytes) && file.Commit()) return WriteResult::Success();
    return WriteResult::Failure(file.FailureMessage());
}

WriteResult WriteDrawingFile(const std::string& path, const std::vector<Curve>& curves) {
    // SerializeDrawing builds its bytes before WriteFileAtomically is entered, so running out of
    // memory there leaves the old file as it was.
    try {
        return WriteFileAtomically(path, SerializeDrawing(curves));
    } catch (const std::bad_alloc&) {
        return WriteResult::Failure("cannot save " + QuotedPath(path) + ": not enough memory");
    }
}

}  // namespace lom
