// Feeds arbitrary bytes to the SVG import: a refused document gives one line and no curves;
// an accepted one gives exact Bezier curves of degree 1 to 3 (importcheck.h).
#include <cstdint>
#include <span>

#include "importcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lom::fuzz::CheckImport(lom::ImportSvg(std::span(data, size)), "svg_fuzzer",
                           [](const lom::Curve& c) {
                               const std::size_t n = c.controlPoints.points.size();
                               return c.kind == lom::CurveKind::Bezier && n >= 2 && n <= 4;
                           });
    return 0;
}
