// A sequence of pictures of the page written as one file: an animated GIF (each frame the
// PNG image of the page at the same resolution, its colours reduced to the 256 a GIF frame
// holds), or a PDF with one page each (a flip-book). The frames are made one at a time, so
// that a long animation never holds more than one picture. Both files appear only when
// complete.
#pragma once

#include <functional>
#include <string>

#include "files/atomicfile.h"
#include "output/displaylist.h"

namespace lom {

// Fills `list` with frame `index` (0 to count - 1).
using FrameSource = std::function<void(int index, DisplayList& list)>;

inline constexpr int kMaxAnimationFrames = 1000;

// `seconds` is the time the whole animation runs; it loops.
WriteResult ExportGifAnimation(int count, const FrameSource& frames, const std::string& path,
                               int dpi, double seconds, FileCalls calls = {});

WriteResult ExportPdfPages(int count, const FrameSource& frames, const std::string& path,
                           FileCalls calls = {});

}  // namespace lom
