#include "interchange/import.h"

namespace lom {

// Not read yet: the reader is being written.
ImportResult ImportSvg(std::span<const std::uint8_t>) {
    ImportResult result;
    result.error = "SVG files cannot be read yet";
    return result;
}

}  // namespace lom
