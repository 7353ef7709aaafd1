// Feeds arbitrary bytes to the SVG import. A refused document gives one line and no curves;
// an accepted one gives exact Bezier curves of degree 1 to 3 with finite points, positive
// weights and a finite pen, which a drawing file stores and reads back unchanged.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "interchange/import.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"

namespace {

void Check(bool condition, const char* what, const std::string& detail = {}) {
    if (condition) return;
    std::fprintf(stderr, "svg_fuzzer: %s %s\n", what, detail.c_str());
    std::abort();
}

bool Finite(const lom::Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const lom::ImportResult r = lom::ImportSvg(std::span(data, size));
    if (!r.ok) {
        Check(!r.error.empty(), "refused without a message");
        Check(r.error.find('\n') == std::string::npos, "a message of more than one line:", r.error);
        Check(r.curves.empty(), "refused but curves handed over");
        return 0;
    }
    Check(r.skipped.find('\n') == std::string::npos,
          "a skipped line of more than one line:", r.skipped);
    for (const lom::Curve& c : r.curves) {
        Check(c.kind == lom::CurveKind::Bezier, "a curve that is not a Bezier curve");
        const std::vector<lom::Vector3>& points = c.controlPoints.points;
        Check(points.size() >= 2 && points.size() <= 4, "a curve of another degree");
        for (const lom::Vector3& p : points) {
            Check(Finite(p), "a control point that is not finite");
            Check(p.x > 0.0, "a weight that is not positive");
        }
        Check(std::isfinite(c.lineWidth) && c.lineWidth >= 0.0, "a pen that is not finite");
    }
    if (!lom::CheckDrawingLimits(r.curves).empty()) return 0;
    const std::vector<std::uint8_t> written = lom::SerializeDrawing(r.curves);
    const lom::DrawingReadResult again = lom::ParseDrawing(written);
    Check(again.ok, "an import does not read back:", again.error);
    Check(lom::SerializeDrawing(again.curves) == written, "an import writes back differently");
    return 0;
}
