// What every import must hand back, whatever the bytes: a refusal of one line and no curves,
// or curves of the allowed kinds with finite points, positive weights and a finite pen that
// a drawing file stores and reads back unchanged. Aborts, naming the fuzzer, otherwise.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "interchange/import.h"
#include "io/drawingfile.h"
#include "io/drawinglimits.h"

namespace lom::fuzz {

inline void Check(bool condition, const char* fuzzer, const char* what,
                  const std::string& detail = {}) {
    if (condition) return;
    std::fprintf(stderr, "%s: %s %s\n", fuzzer, what, detail.c_str());
    std::abort();
}

// The curves as read back from their drawing file, or none where the import was refused or
// the curves exceed what one drawing may hold.
template <typename AllowedCurve>
std::vector<Curve> CheckImport(const ImportResult& r, const char* fuzzer, AllowedCurve&& allowed) {
    if (!r.ok) {
        Check(!r.error.empty(), fuzzer, "refused without a message");
        Check(r.error.find('\n') == std::string::npos, fuzzer,
              "a message of more than one line:", r.error);
        Check(r.curves.empty(), fuzzer, "refused but curves handed over");
        return {};
    }
    Check(r.skipped.find('\n') == std::string::npos, fuzzer,
          "a skipped line of more than one line:", r.skipped);
    for (const Curve& c : r.curves) {
        Check(allowed(c), fuzzer, "a curve of a kind or degree this import does not make");
        for (const Vector3& p : c.controlPoints.points) {
            Check(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z), fuzzer,
                  "a control point that is not finite");
            Check(p.x > 0.0, fuzzer, "a weight that is not positive");
        }
        Check(std::isfinite(c.lineWidth) && c.lineWidth >= 0.0, fuzzer, "a pen that is not finite");
    }
    if (r.curves.empty() || !CheckDrawingLimits(r.curves).empty()) return {};
    const std::vector<std::uint8_t> written = SerializeDrawing(r.curves);
    DrawingReadResult again = ParseDrawing(written);
    Check(again.ok, fuzzer, "an import does not read back:", again.error);
    Check(SerializeDrawing(again.curves) == written, fuzzer, "an import writes back differently");
    return std::move(again.curves);
}

}  // namespace lom::fuzz
