/*
 * Turns the limits of a drawing into one-line reasons, an empty string meaning that it fits.
 * Sample counts are summed first and then compared; a sum exactly at the limit passes.
 */
#include "io/drawinglimits.h"

namespace lom {

std::string FileSizeLimitError(std::uint64_t bytes) {
    return FileTooLargeError(bytes, kDrawingFileLimit);
}

std::uint64_t SampleTotal(std::span<const Curve> curves) {
    std::uint64_t total = 0;
    for (const Curve& curve : curves) {
        // A negative count cast to unsigned would become enormous, so it adds nothing.
        if (curve.sampleCount > 0) total += static_cast<std::uint64_t>(curve.sampleCount);
    }
    return total;
}

std::string SampleLimitError(std::uint64_t total) {
    if (total <= kMaxDrawingSamples) return {};
    return "the sample counts of the curves add up to " + std::to_string(total) +
           ", more than the " + std::to_string(kMaxDrawingSamples) + " a drawing may have";
}

std::string CheckDrawingLimits(std::span<const Curve> curves) {
    return SampleLimitError(SampleTotal(curves));
}

}  // namespace lom
