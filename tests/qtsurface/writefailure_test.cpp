// Every writer (EPS, SVG, PDF, PNG) on a disk that fails: it says so in one line naming
// the file and the cause, prints nothing else, and the old file stays as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <functional>

#include "files/filefaults.h"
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
    std::function<WriteResult(const DisplayList&, const std::string&, FileCalls)> write;
};

const Writer kWriters[] = {
    {"eps",
     [](const DisplayList& l, const std::string& path, FileCalls calls) {
         EpsWriter writer;
         writer.SetCreationTime(std::tm{});  // the same bytes every time
         return writer.WriteDisplayList(l, path, std::move(calls));
     }},
    {"svg", [](const DisplayList& l, const std::string& path,
               FileCalls calls) { return WriteSvg(l, path, SvgWindow(), std::move(calls)); }},
    {"pdf", [](const DisplayList& l, const std::string& path,
               FileCalls calls) { return ExportPdf(l, path, std::move(calls)); }},
    {"png", [](const DisplayList& l, const std::string& path,
               FileCalls calls) { return ExportPng(l, path, 150, std::move(calls)); }},
};

constexpr std::uint64_t kFailAt = 4096;

TEST(WriteFailure, EveryWriterReportsTheCauseAndKeepsTheOldFile) {
    using Call = FileFault::Call;
    const DisplayList list = Drawing();
    const struct {
        const char* name;
        FileFault fault;
        const char* cause;  // what failed and why
    } failures[] = {
        {"disk full at once", {Call::Write, 0, ENOSPC, 0}, "write failed: No space left on device"},
        {"input/output error later",
         {Call::Write, kFailAt, EIO, 0},
         "write failed: Input/output error"},
        {"short write, then full",
         {Call::Write, kFailAt + 100, ENOSPC, 0},
         "write failed: No space left on device"},
        {"short writes all along, then full",
         {Call::Write, 3 * kFailAt, ENOSPC, 1000},
         "write failed: No space left on device"},
        {"flush fails", {Call::Flush, 0, EIO, 0}, "flushing to disk failed: Input/output error"},
        {"close fails", {Call::Close, 0, EIO, 0}, "closing failed: Input/output error"},
    };
    for (const Writer& writer : kWriters) {
        TempDir dir;
        // Every format reaches well beyond where the disk gives out.
        const std::string path = dir.File(std::string("drawing.") + writer.name);
        const WriteResult made = writer.write(list, path, {});
        ASSERT_TRUE(made.ok) << writer.name << ": " << made.error;
        const std::string complete = ReadAll(path);
        ASSERT_GT(complete.size(), 4 * kFailAt) << writer.name;

        for (const auto& f : failures) {
            SCOPED_TRACE(std::string(writer.name) + ", " + f.name);
            test::WriteAll(path, "the old drawing");
            testing::internal::CaptureStderr();
            const WriteResult r = writer.write(list, path, InjectFault(f.fault));
            const std::string printed = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, "cannot save \"" + path + "\": " + f.cause);
            EXPECT_EQ(printed, "");
            EXPECT_EQ(ReadAll(path), "the old drawing");
            EXPECT_EQ(dir.Entries(),
                      std::vector<std::string>{std::string("drawing.") + writer.name});
        }

        // Short writes alone lose nothing.
        const WriteResult r = writer.write(list, path, InjectFault({Call::Write, 0, 0, 777}));
        EXPECT_TRUE(r.ok) << writer.name << ": " << r.error;
        const std::string again = ReadAll(path);
        EXPECT_EQ(again.size(), complete.size()) << writer.name;
        // A PDF names the second it was made in.
        if (std::string(writer.name) != "pdf") {
            EXPECT_TRUE(again == complete) << writer.name;
        }
    }
}

}  // namespace
}  // namespace lom
