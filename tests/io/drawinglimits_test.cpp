// The limits of one drawing: file size and total samples, the same for a file and a paste,
// each refused with a message that names it.
#include "io/drawinglimits.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "io/drawingfile.h"
#include "recordbytes.h"
#include "support/tempdir.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. The latter needs
// an #if of its own, because a preprocessor that lacks it could not parse the call.
#define LOM_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOM_UNDER_ASAN 1
#endif
#endif
#ifndef LOM_UNDER_ASAN
// The macro is thus defined in every build, as 0 or 1, and can be used in an ordinary if.
#define LOM_UNDER_ASAN 0
#endif

namespace lom {
namespace {

// `count` two-point Bezier records of `samples` samples each: 95 bytes a curve.
std::vector<std::uint8_t> BezierRecords(int count, std::int32_t samples) {
    test::RecordBytes b;
    for (int i = 0; i < count; ++i) {
        // The first argument is one less than the number of points, here 1 for two. Each point is
        // three 8-byte numbers, so the points take 48 of the 95 bytes and the header 47.
        b.Header(1, CurveKind::Bezier, 2, 1, 0, 1, samples)
            .F64(1)
            .F64(0)
            .F64(0)
            .F64(1)
            .F64(1)
            .F64(1);
    }
    return b.bytes;
}

// The counterpart of BezierRecords in memory, with the same two points and sample count, so both
// forms can be held against the same limit.
std::vector<Curve> BezierCurves(int count, int samples) {
    PointList3 points(2, RgbColor(Red), 0.025);
    points.points = {{1, 0, 0}, {1, 1, 1}};
    std::vector<Curve> curves;
    for (int i = 0; i < count; ++i) {
        curves.emplace_back(points,
                            CurveSettings{CurveKind::Bezier, samples, Parametrization::Uniform, 2,
                                          CurveShape::BeginToEnd, true, RgbColor(Blue), 0.05});
    }
    return curves;
}

// ftruncate lengthens the file with zeros that need no disk blocks on common file systems, so even
// 3 GiB cost next to nothing. The function returns void because the ASSERT macros leave it with a
// plain return.
void SparseFile(const std::string& path, std::uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
}

TEST(DrawingLimits, TotalSamplesHaveOneLimitForFilesAndCurveLists) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<Curve> curves;  // the same drawing, as an editor holds it
        std::string error;          // empty: the drawing is read
    };
    // The largest sample count is 100000, so 200 such curves make exactly 20000000, which is still
    // allowed. The small curve added below brings the total to 20000002.
    std::vector<std::uint8_t> overByTwo = BezierRecords(200, kMaxSampleCount);
    const std::vector<std::uint8_t> small = BezierRecords(1, 2);
    overByTwo.insert(overByTwo.end(), small.begin(), small.end());
    std::vector<Curve> overByTwoCurves = BezierCurves(200, kMaxSampleCount);
    overByTwoCurves.push_back(BezierCurves(1, 2)[0]);
    const std::vector<Case> cases = {
        {"at the limit", BezierRecords(200, kMaxSampleCount), BezierCurves(200, kMaxSampleCount),
         ""},
        {"two samples more", overByTwo, overByTwoCurves,
         "the sample counts of the curves add up to 20000002, more than the 20000000 a "
         "drawing may have"},
        {"a thousand of the largest curves in 95 KB", BezierRecords(1000, kMaxSampleCount),
         BezierCurves(1000, kMaxSampleCount),
         "the sample counts of the curves add up to 100000000, more than the 20000000 a "
         "drawing may have"},
    };
    ASSERT_EQ(cases[2].bytes.size(), 95000u);
    for (const Case& c : cases) {
        const DrawingReadResult read = ParseDrawing(c.bytes);
        EXPECT_EQ(read.ok, c.error.empty()) << c.name;
        EXPECT_EQ(read.error, c.error) << c.name;
        // A refused drawing gives no curves at all, even when only its last record goes over the
        // limit.
        EXPECT_EQ(read.curves.size(), c.error.empty() ? c.curves.size() : 0u) << c.name;
        const DrawingRecordsResult records = ParseDrawingRecords(c.bytes);
        EXPECT_EQ(records.error, c.error) << c.name;
        EXPECT_EQ(records.value.empty(), !c.error.empty()) << c.name;
        // A paste or an edit that would make the same curves meets the same rule.
        EXPECT_EQ(CheckDrawingLimits(c.curves), c.error) << c.name;
    }
    EXPECT_EQ(SampleTotal(BezierCurves(3, 401)), 1203u);
    // An empty list has a total of 0 and passes.
    EXPECT_EQ(CheckDrawingLimits({}), "");
}

TEST(DrawingLimits, FilesBeyondTheSizeLimitAreNotRead) {
    test::TempDir dir;
    struct Case {
        std::uint64_t size;
        bool cannotOpen;
        std::string error;
    };
    const std::string limitText = " bytes, more than the 64 MiB a drawing file may have";
    // 64 MiB are 67108864 bytes: that size is still read, and one byte more is refused. 3 GiB no
    // longer fit a signed 32-bit number, so the size must be held in a wider type to be reported
    // correctly.
    const Case cases[] = {
        // Read, and found to be no drawing: zeros ask for kind 0.
        {kMaxDrawingFileBytes, false, "record 0 at byte 0: unknown kind 0 (kinds are 1 to 8)"},
        {kMaxDrawingFileBytes + 1, true, "the file has 67108865" + limitText},
        {3ull << 30, true, "the file has 3221225472" + limitText},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File("sparse.lom");
        SparseFile(path, c.size);
        const DrawingReadResult read = ReadDrawingFile(path);
        EXPECT_FALSE(read.ok) << c.size;
        EXPECT_EQ(read.cannotOpen, c.cannotOpen) << c.size;
        EXPECT_EQ(read.error, c.cannotOpen ? "cannot open \"" + path + "\": " + c.error : c.error);
        EXPECT_TRUE(read.curves.empty());
        // Also proves that the file really had the intended size, since a failed ASSERT in
        // SparseFile ends only that function and not this test.
        EXPECT_EQ(std::filesystem::file_size(path), c.size);
    }
    // Bytes that come from elsewhere meet the same limit.
    const std::vector<std::uint8_t> large(kMaxDrawingFileBytes + 1, 0);
    EXPECT_EQ(ParseDrawing(large).error, "the file has 67108865" + limitText);
}

// Runs `body` in a child whose address space ends a few megabytes beyond what it uses now,
// and returns what the body returned.
std::string WithLittleMemory(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    const pid_t child = ::fork();
    // The limit is set in the child alone, so the test process keeps its memory. The child leaves
    // through _exit, which runs no exit handlers and does not flush output buffers copied from the
    // parent.
    if (child == 0) {
        ::close(pipeFds[0]);
        // On Linux the first number in statm is the size of the whole address space in pages.
        std::ifstream statm("/proc/self/statm");
        unsigned long long pages = 0;
        statm >> pages;
        const auto used = pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
        rlimit limit{};
        // Adds 16 MiB to the current use: 50000 pages of 4096 bytes would give 204800000 +
        // 16777216 = 221577216.
        limit.rlim_cur = limit.rlim_max = used + (16ull << 20);
        std::string out;
        // An exception that got out of here would carry the child back into the test runner, as a
        // second copy of it.
        try {
            out = ::setrlimit(RLIMIT_AS, &limit) == 0 ? body() : "no limit";
        } catch (...) {
            out = "an exception left the body";
        }
        (void)!::write(pipeFds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[512];
    // Reads until the pipe ends, which happens only once the parent's own write end is closed too.
    // Reading comes before waiting, so a child with much to write cannot get stuck on a full pipe.
    for (long got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // True when a signal ended the child. The added words then make the caller's comparison fail.
    if (!WIFEXITED(status)) out += " (the child did not finish)";
    return out;
}

TEST(DrawingLimits, RunningOutOfMemoryIsAnErrorLikeAnyOther) {
    if (LOM_UNDER_ASAN)
        GTEST_SKIP() << "the address sanitizer needs an address space without limit";
    test::TempDir dir;
    const std::string path = dir.File("large.lom");
    // 60 MiB lie below the file size limit, so the size is accepted, but far above the 16 MiB the
    // child may still take.
    SparseFile(path, 60ull << 20);
    EXPECT_EQ(WithLittleMemory([&] { return ReadDrawingFile(path).error; }),
              "cannot open \"" + path + "\": not enough memory to read it");

    // One curve of 2.5 million control points: the file fits, its points do not.
    test::RecordBytes b;
    // The points take 2500000 x 24 = 60000000 bytes, which with the header stays below the limit
    // of 67108864.
    const int points = 2'500'000;
    b.Header(points - 1, CurveKind::Bezier);
    b.bytes.reserve(b.bytes.size() + 24ull * points);
    for (int i = 0; i < points; ++i) b.F64(1).F64(i).F64(0);
    // The bytes were built before the fork and count as memory already in use, so the 16 MiB are
    // left for what parsing itself needs.
    EXPECT_EQ(WithLittleMemory([&] { return ParseDrawing(b.bytes).error; }),
              "not enough memory to read the drawing");
}

}  // namespace
}  // namespace lom
