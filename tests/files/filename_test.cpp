/*
 * Checks with a table of paths that the extension runs from the last dot of the final name,
 * lower-cased, and that a leading dot starts none.
 */
#include "files/filename.h"

#include <gtest/gtest.h>

namespace lom {
namespace {

TEST(LowerExtension, TheLastEndingOfTheNameInLowerCase) {
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {
        {"drawing.lom", ".lom"}, {"A.SVG", ".svg"}, {"x.tar.GZ", ".gz"}, {"no-ending", ""},
        {"dir.d/file", ""},      {".hidden", ""},   {"dots.", "."},      {"/a/b/Pic.Png", ".png"},
    };
    for (const auto& c : cases) EXPECT_EQ(LowerExtension(c.path), c.extension) << c.path;
}

}  // namespace
}  // namespace lom
