// Every writer (EPS, SVG, PDF, PNG) on a disk that fails: it says so in one line naming
// the file and the cause, prints nothing else, and the old file stays as it was.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <functional>

#include "output/epswriter.h"
#include "output/svgwriter.h"
#include "qtsurface/pageexport.h"
#include "support/tempdir.h"

namespace lom {
namespace {

using test::ReadAll;
using test::TempDir;

// A spiral and a few markers: every format writes well beyond the first failure below.
DisplayList Drawing() {
    PointList2 spiral(3000, RgbColor(Blue), 0.05);
    for (int i = 0; i < spiral.count; ++i) {
        const double t = i * 0.01;
        spiral.At(i) = {0.3 * t * std::cos(t), 0.3 * t * std::sin(t)};
    }
    DisplayList list;
    list.AddPolyline(spiral);
    for (int i = 0; i < 20; ++i)
        list.AddShape(Marker({-9.0 + i, 5.0}, Circle, 1, RgbColor(Red), RgbColor(White)));
    return list;
}

struct Writer {
    const char* name;
    std::function<WriteResult(const DisplayList&, const std::string&, WriteChunkFunction)> write;
};

const Writer kWriters[] = {
    {"eps",
     [](const DisplayList& l, const std::string& path, WriteChunkFunction w) {
         EpsWriter writer;
         return writer.WriteDisplayList(l, path, std::move(w));
     }},
    {"svg", [](const DisplayList& l, const std::string& path,
               WriteChunkFunction w) { return WriteSvg(l, path, SvgWindow(), std::move(w)); }},
    {"pdf", [](const DisplayList& l, const std::string& path,
               WriteChunkFunction w) { return ExportPdf(l, path, std::move(w)); }},
    {"png", [](const DisplayList& l, const std::string& path,
               WriteChunkFunction w) { return ExportPng(l, path, 150, std::move(w)); }},
};

constexpr std::size_t kFailAfter = 4096;

// Lets `allowed` bytes through, then behaves as `fail` says for every later write.
struct Disk {
    std::size_t allowed;
    enum { Error, ShortThenFull } mode;
    int error;

    WriteChunkFunction Function() const {
        auto written = std::make_shared<std::size_t>(0);
        const Disk disk = *this;
        return [disk, written](int fd, const std::uint8_t* data, std::size_t size) -> long {
            if (*written + size <= disk.allowed) {
                *written += size;
                return ::write(fd, data, size);
            }
            if (disk.mode == ShortThenFull && *written < disk.allowed) {
                // Part of the piece fits; the next write finds the disk full.
                const std::size_t part = disk.allowed - *written;
                *written = disk.allowed;
                return ::write(fd, data, part);
            }
            errno = disk.error;
            return -1;
        };
    }
};

TEST(WriteFailure, EveryWriterReportsTheCauseAndKeepsTheOldFile) {
    const DisplayList list = Drawing();
    const struct {
        const char* name;
        Disk disk;
        const char* cause;
    } failures[] = {
        {"disk full at once", {0, Disk::Error, ENOSPC}, "No space left on device"},
        {"input/output error later", {kFailAfter, Disk::Error, EIO}, "Input/output error"},
        {"short write, then full",
         {kFailAfter + 100, Disk::ShortThenFull, ENOSPC},
         "No space left on device"},
    };
    for (const Writer& writer : kWriters) {
        TempDir dir;
        // The formats reach well beyond where the disk gives out.
        const std::string good = dir.File(std::string("good.") + writer.name);
        const WriteResult made = writer.write(list, good, {});
        ASSERT_TRUE(made.ok) << writer.name << ": " << made.error;
        ASSERT_GT(ReadAll(good).size(), 2 * kFailAfter) << writer.name;
        std::filesystem::remove(good);

        for (const auto& f : failures) {
            SCOPED_TRACE(std::string(writer.name) + ", " + f.name);
            const std::string path = dir.File(std::string("drawing.") + writer.name);
            test::WriteAll(path, "the old drawing");
            testing::internal::CaptureStderr();
            const WriteResult r = writer.write(list, path, f.disk.Function());
            const std::string printed = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, "Cannot write \"" + path + "\": " + f.cause);
            EXPECT_EQ(printed, "");
            EXPECT_EQ(ReadAll(path), "the old drawing");
            EXPECT_EQ(dir.Entries(),
                      std::vector<std::string>{std::string("drawing.") + writer.name});
        }
    }
}

}  // namespace
}  // namespace lom
