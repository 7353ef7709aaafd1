// The drawing file: headerless little-endian records, one per curve. Reading never
// touches the caller's drawing: a file is parsed into a fresh list that is handed over
// only when the whole file is good. Writing replaces the target only after every byte
// reached the disk.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "curves/curve.h"

namespace lom {

struct DrawingReadResult {
    bool ok = false;
    // The file could not be opened at all (as opposed to a damaged file).
    bool cannotOpen = false;
    std::string error;  // names the record and the problem when !ok
    std::vector<Curve> curves;
};

struct DrawingWriteResult {
    bool ok = false;
    std::string error;
};

DrawingReadResult ParseDrawing(std::span<const std::uint8_t> bytes);
DrawingReadResult ReadDrawingFile(const std::string& path);

std::vector<std::uint8_t> SerializeDrawing(const std::vector<Curve>& curves);
DrawingWriteResult WriteDrawingFile(const std::string& path, const std::vector<Curve>& curves);

}  // namespace lom
