// Feeds arbitrary bytes to the DXF import. A refused file gives one line and no curves; an
// accepted one gives curves with finite points and positive weights, which a drawing file
// stores and reads back unchanged, and which the DXF export writes and the import reads
// back as many curves or more (the export splits some kinds into pieces).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "interchange/dxfexport.h"
#include "interchange/import.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"

namespace {

void Check(bool condition, const char* what, const std::string& detail = {}) {
    if (condition) return;
    std::fprintf(stderr, "dxf_fuzzer: %s %s\n", what, detail.c_str());
    std::abort();
}

bool Finite(const lom::Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const lom::ImportResult r = lom::ImportDxf(std::span(data, size));
    if (!r.ok) {
        Check(!r.error.empty(), "refused without a message");
        Check(r.error.find('\n') == std::string::npos, "a message of more than one line:", r.error);
        Check(r.curves.empty(), "refused but curves handed over");
        return 0;
    }
    Check(r.skipped.find('\n') == std::string::npos,
          "a skipped line of more than one line:", r.skipped);
    for (const lom::Curve& c : r.curves) {
        Check(c.kind == lom::CurveKind::Bezier || c.kind == lom::CurveKind::BSpline,
              "a curve of another kind");
        for (const lom::Vector3& p : c.controlPoints.points) {
            Check(Finite(p), "a control point that is not finite");
            Check(p.x > 0.0, "a weight that is not positive");
        }
        Check(std::isfinite(c.lineWidth) && c.lineWidth >= 0.0, "a pen that is not finite");
    }
    if (r.curves.empty() || !lom::CheckDrawingLimits(r.curves).empty()) return 0;
    const std::vector<std::uint8_t> written = lom::SerializeDrawing(r.curves);
    const lom::DrawingReadResult again = lom::ParseDrawing(written);
    Check(again.ok, "an import does not read back:", again.error);
    Check(lom::SerializeDrawing(again.curves) == written, "an import writes back differently");

    const lom::DxfTextResult exported = lom::RenderDxf(again.curves);
    if (!exported.ok) {
        Check(exported.error.find('\n') == std::string::npos,
              "an export message of more than one line:", exported.error);
        return 0;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(exported.text.data());
    const lom::ImportResult back = lom::ImportDxf(std::span(bytes, exported.text.size()));
    Check(back.ok, "an export does not import:", back.error);
    Check(back.curves.size() >= r.curves.size(), "an export loses curves");
    return 0;
}
