#include "interchange/import.h"

namespace lom {

// Not read yet: the reader is being written.
ImportResult ImportDxf(std::span<const std::uint8_t>) {
    ImportResult result;
    result.error = "DXF files cannot be read yet";
    return result;
}

}  // namespace lom
