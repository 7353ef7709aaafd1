// Drawings as DXF files: every curve as SPLINE entities (rational B-splines) that trace it
// exactly, in millimetres, with its colour and line weight. B-spline curves keep their own
// knots and (extended) control points, Bezier curves become clamped splines, and the other
// kinds go through their exact Bezier pieces, joined into one spline with knots of full
// multiplicity wherever the pieces meet.
#pragma once

#include <span>
#include <string>

#include "curves/curve.h"
#include "files/atomicfile.h"

namespace lom {

struct DxfTextResult {
    bool ok = false;
    std::string error;  // one line when !ok: which curve and why
    std::string text;
};

// The curves as an ASCII DXF drawing (R2000). Refused when a curve has no exact spline
// form the file can hold (a value that is no finite number, a point of weight 0).
DxfTextResult RenderDxf(std::span<const Curve> curves);

// RenderDxf written through AtomicFile: the file appears only when complete, and on any
// failure an existing file stays as it was. `calls` replace the system's file calls.
WriteResult WriteDxf(std::span<const Curve> curves, const std::string& path, FileCalls calls = {});

}  // namespace lom
