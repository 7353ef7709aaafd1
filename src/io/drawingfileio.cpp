// Reading drawing files and safely replacing them on disk.
#include <new>

#include "files/quotedpath.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"

namespace lom {

DrawingReadResult ReadDrawingFile(const std::string& path) {
    Result<std::vector<std::uint8_t>> read = ReadBoundedFile(path, kDrawingFileLimit);
    if (!read.ok) {
        DrawingReadResult result;
        result.cannotOpen = true;
        result.error = std::move(read.error);
        return result;
    }
    return ParseDrawing(read.value);
}

DrawingWriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                       const WriteChunkFunction& writeChunk) {
    return WriteFileAtomically(path, bytes, FileCalls{writeChunk, {}, {}, true});
}

DrawingWriteResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                       const FileCalls& calls) {
    AtomicFile file(path, calls);
    if (file.Open() && file.Write(bytes) && file.Commit()) return {true, {}};
    std::string what;
    switch (file.FailedStage()) {
        case AtomicFile::Stage::Check:
            return {false, "cannot save " + QuotedPath(path) + ": " + file.FailureText()};
        case AtomicFile::Stage::Create:
            what = "cannot create a file in " + QuotedPath(file.Folder());
            break;
        case AtomicFile::Stage::Write:
            what = "write failed";
            break;
        case AtomicFile::Stage::Flush:
            what = "flushing to disk failed";
            break;
        case AtomicFile::Stage::Close:
            what = "closing failed";
            break;
        case AtomicFile::Stage::Replace:
            what = "replacing the file failed";
            break;
        case AtomicFile::Stage::None:
            what = "not written";
            break;
    }
    return {false, "cannot save " + QuotedPath(path) + ": " + what + ": " + file.FailureText()};
}

DrawingWriteResult WriteDrawingFile(const std::string& path, const std::vector<Curve>& curves) {
    try {
        return WriteFileAtomically(path, SerializeDrawing(curves));
    } catch (const std::bad_alloc&) {
        return {false, "cannot save " + QuotedPath(path) + ": not enough memory"};
    }
}

}  // namespace lom
