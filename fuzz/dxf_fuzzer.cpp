// Feeds arbitrary bytes to the DXF import: a refused file gives one line and no curves; an
// accepted one gives Bezier, B-spline and NURBS curves (importcheck.h), which the DXF export writes
// and the import reads back as as many curves or more (the export splits some into pieces).
#include <cstdint>
#include <span>
#include <string>

#include "importcheck.h"
#include "interchange/dxfexport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* const name = "dxf_fuzzer";
    const std::vector<lom::Curve> curves = lom::fuzz::CheckImport(
        lom::ImportDxf(std::span(data, size)), name, [](const lom::Curve& c) {
            return c.kind == lom::CurveKind::Bezier || c.kind == lom::CurveKind::BSpline ||
                   c.kind == lom::CurveKind::Nurbs;
        });
    if (curves.empty()) return 0;
    const lom::DxfTextResult exported = lom::RenderDxf(curves);
    if (!exported.ok) {
        lom::fuzz::Check(exported.error.find('\n') == std::string::npos, name,
                         "an export message of more than one line:", exported.error);
        return 0;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(exported.text.data());
    const lom::ImportResult back = lom::ImportDxf(std::span(bytes, exported.text.size()));
    lom::fuzz::Check(back.ok, name, "an export does not import:", back.error);
    lom::fuzz::Check(back.curves.size() >= curves.size(), name, "an export loses curves");
    return 0;
}
