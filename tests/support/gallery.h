// The example drawing with one curve of every kind and shape, read as the editor reads it.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "io/drawingfile.h"

namespace lom::test {

inline std::vector<Curve> Gallery() {
    DrawingReadResult read = ReadDrawingFile(LOM_SOURCE_DIR "/examples/gallery.lom");
    EXPECT_TRUE(read.ok) << read.error;
    return std::move(read.curves);
}

}  // namespace lom::test
