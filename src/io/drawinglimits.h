// The limits of one drawing, the same wherever a drawing comes from: a file, a paste, an
// edit. They keep what the program builds from a drawing within a few hundred megabytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "curves/curve.h"
#include "files/boundedread.h"

namespace lom {

// The sample counts of all curves together. A curve keeps its samples as points of 16 bytes
// once it is drawn, so this keeps the samples of one drawing within 320 MB. A single curve
// may ask for 100000 samples (kMaxSampleCount), so 200 such curves fit.
inline constexpr std::uint64_t kMaxDrawingSamples = 20'000'000;

// The size of a drawing file that is read at all: far beyond any drawing that keeps to the
// sample limit (a million control points take 24 MB), and read into memory at once.
inline constexpr std::uint64_t kMaxDrawingFileBytes = 64ull << 20;
// The same as the limit of a file read (files/boundedread.h), for drawings and imports.
inline constexpr FileLimit kDrawingFileLimit{kMaxDrawingFileBytes, "a drawing file"};

// Empty when a drawing file of `bytes` bytes is read, else the one-line reason.
std::string FileSizeLimitError(std::uint64_t bytes);

std::uint64_t SampleTotal(std::span<const Curve> curves);

// Empty when a drawing may have `total` samples, else the one-line reason, which names the
// limit.
std::string SampleLimitError(std::uint64_t total);

// Empty when the curves may form one drawing, else the reason. To check a paste, pass the
// drawing with the pasted curves; to check an edit, the drawing as it would be after it.
std::string CheckDrawingLimits(std::span<const Curve> curves);

}  // namespace lom
