// Feeds arbitrary bytes to the drawing-file reader. An accepted drawing is used the way
// the editor uses it: every curve sampled as the display list samples it, its
// control-point markers placed, and the whole drawing written again. What was written must
// read back, and write back to the very same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "io/drawingfile.h"
#include "output/sampling.h"

namespace {

void Check(bool condition, const char* what, const std::string& detail = {}) {
    if (condition) return;
    std::fprintf(stderr, "drawing_fuzzer: %s %s\n", what, detail.c_str());
    std::abort();
}

// Evaluating a curve of n points costs up to about n^2 operations per sample, and a file
// may ask for 100000 samples. Within this budget the curve is sampled as stored; beyond it
// a copy with fewer samples covers the same parameter range, so one input cannot turn
// into minutes of arithmetic.
constexpr long long kSampleBudget = 20'000'000;

void SampleLikeTheDrawing(const lom::Curve& curve, std::vector<lom::Vector2>& samples) {
    samples.clear();
    const long long points = curve.lastIndex + 1 > 1 ? curve.lastIndex + 1 : 1;
    const long long cost = static_cast<long long>(curve.sampleCount) * points * points;
    if (cost <= kSampleBudget) {
        lom::SampleCurve(curve, samples);
    } else {
        lom::Curve fewer;
        fewer.Assign(curve);
        const long long count = kSampleBudget / (points * points);
        fewer.sampleCount = static_cast<int>(count < 2 ? 2 : count);
        lom::SampleCurve(fewer, samples);
    }
    Check(samples.size() >= 2, "too few samples");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const lom::DrawingReadResult read = lom::ParseDrawing({data, size});
    if (!read.ok) {
        Check(!read.error.empty(), "rejected without a message");
        Check(read.curves.empty(), "rejected but curves handed over");
        return 0;
    }

    std::vector<lom::Vector2> samples;
    double sink = 0.0;
    for (const lom::Curve& curve : read.curves) {
        for (int i = 0; i < curve.controlPoints.count; ++i) {
            const lom::Vector2 marker = curve.controlPoints.At(i).FromHomogeneous();
            sink += marker.x + marker.y;
        }
        SampleLikeTheDrawing(curve, samples);
        for (const lom::Vector2& p : samples) sink += p.x - p.y;
    }
    // Keep the evaluations from being optimised away.
    volatile double keep = sink;
    (void)keep;

    const std::vector<std::uint8_t> written = lom::SerializeDrawing(read.curves);
    const lom::DrawingReadResult again = lom::ParseDrawing(written);
    Check(again.ok, "a written drawing does not read back:", again.error);
    Check(again.curves.size() == read.curves.size(), "curves lost on the way back");
    Check(lom::SerializeDrawing(again.curves) == written,
          "a written drawing writes back differently");
    return 0;
}
