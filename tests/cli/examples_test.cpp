// The example drawings: built from their JSON sources, they read back, show every kind,
// sample to finite points, and match the copies kept next to the sources.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "geometry/sampling.h"
#include "io/drawingfile.h"
#include "support/tempdir.h"

namespace lom {
namespace {

namespace fs = std::filesystem;

using test::ReadAll;

TEST(Examples, EveryExampleReadsBackAndSamplesFinitely) {
    const fs::path sources = fs::path(LOM_SOURCE_DIR) / "examples";
    std::set<int> kinds;
    int examples = 0;
    for (const auto& entry : fs::directory_iterator(sources)) {
        if (entry.path().extension() != ".json") continue;
        ++examples;
        const std::string name = entry.path().stem().string();
        const fs::path built = fs::path(LOM_EXAMPLES_BUILD_DIR) / (name + ".lom");
        const DrawingReadResult read = ReadDrawingFile(built.string());
        ASSERT_TRUE(read.ok) << name << ": " << read.error;
        EXPECT_FALSE(read.curves.empty()) << name;
        for (std::size_t i = 0; i < read.curves.size(); ++i) {
            const Curve& c = read.curves[i];
            kinds.insert(static_cast<int>(c.kind));
            std::vector<Vector2> samples;
            SampleCurve(c, samples);
            EXPECT_GE(samples.size(), 2u) << name << " curve " << i;
            for (const Vector2& p : samples) {
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << name << " curve " << i;
                // Everything lies on an A4 page around the drawing's origin.
                EXPECT_LT(std::fabs(p.x), 30.0) << name << " curve " << i;
                EXPECT_LT(std::fabs(p.y), 30.0) << name << " curve " << i;
            }
        }
        // The copy kept in the source tree (the fuzzer's seeds) is the built file.
        const fs::path kept = sources / (name + ".lom");
        ASSERT_TRUE(fs::exists(kept)) << kept;
        EXPECT_EQ(ReadAll(kept), ReadAll(built)) << name << ": the kept copy is stale";
    }
    EXPECT_GT(examples, 0);
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The kept copies of kinds 1 to 7 were written before the file knew kind 8: every record of
// every kind reads and writes back to the same bytes.
TEST(Examples, EveryKeptDrawingWritesBackByteForByte) {
    const fs::path sources = fs::path(LOM_SOURCE_DIR) / "examples";
    int drawings = 0;
    for (const auto& entry : fs::directory_iterator(sources)) {
        if (entry.path().extension() != ".lom") continue;
        ++drawings;
        const std::string bytes = ReadAll(entry.path());
        const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        const DrawingRecordsResult read = ParseDrawingRecords(data);
        ASSERT_TRUE(read.ok) << entry.path() << ": " << read.error;
        EXPECT_EQ(SerializeRecords(read.value), data) << entry.path();
        // Through the curves, a drawing is written as the model stores it (orders clipped
        // to the points): writing that again changes nothing.
        const std::vector<std::uint8_t> once = SerializeDrawing(ParseDrawing(data).curves);
        EXPECT_EQ(SerializeDrawing(ParseDrawing(once).curves), once) << entry.path();
    }
    EXPECT_EQ(drawings, 8);
}

}  // namespace
}  // namespace lom
