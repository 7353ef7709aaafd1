// Reading drawing files from disk and replacing them safely on save.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "io/drawingfile.h"
#include "recordbytes.h"
#include "support/settingsprint.h"

namespace lom {
namespace {

using enum CurveKind;
using enum CurveShape;
using enum Parametrization;

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector instead of an error, so a match with expected
// bytes that are not empty also shows that the file is there.
std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An old file of the same name is emptied first. The stream closes on return, so the next step in
// a test sees the whole content.
void PutFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Each call builds the same two curves afresh, so a test may save one result and compare with the
// serialized bytes of another. The order counts too: the first test expects Bezier at index 0 and
// Taylor at index 1.
std::vector<Curve> TwoCurves() {
    PointList3 points(3, RgbColor(Red), 0.025);
    points.points = {{1, 0, 0}, {1, 1, 2}, {1, 2, 0}};
    std::vector<Curve> curves;
    curves.emplace_back(
        points, CurveSettings{Bezier, 401, Uniform, 4, BeginToEnd, true, RgbColor(Blue), 0.05});
    PointList2 group(2, RgbColor(Green), 0.025);
    group.points = {{0, 0}, {1, 1}};
    curves.emplace_back(
        0.0, group,
        CurveSettings{.kind = CurveKind::Taylor, .sampleCount = 101, .color = RgbColor(Black)});
    return curves;
}

// Gives each test an empty folder of its own, so a listing of it shows exactly what the test and
// its saves put there.
class DrawingFileOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lom-io-XXXXXX").string();
        // mkdtemp writes the real name over the six X's in the string it is given. It therefore
        // needs a writable buffer, and dir_ can only be set afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // One test takes the write permission off the folder. Without it the entries inside could
        // not be deleted, so it is put back before the removal.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    // Names in the folder besides `keep`: a failed save must leave nothing behind.
    std::vector<std::string> OtherEntries(const std::string& keep) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            // Looks at one level only: a subfolder counts as one name, and what lies inside it is
            // not listed.
            if (e.path().filename() != keep) names.push_back(e.path().filename().string());
        }
        return names;
    }

    fs::path dir_;
};

TEST_F(DrawingFileOnDisk, SaveThenOpenGivesTheSameBytes) {
    const fs::path file = dir_ / "drawing.lom";
    const std::vector<Curve> curves = TwoCurves();
    const WriteResult written = WriteDrawingFile(file.string(), curves);
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(FileBytes(file), SerializeDrawing(curves));
    EXPECT_TRUE(OtherEntries("drawing.lom").empty());

    const DrawingReadResult read = ReadDrawingFile(file.string());
    ASSERT_TRUE(read.ok) << read.error;
    // An ASSERT, because the two lines below index the list and must not run on a shorter one.
    ASSERT_EQ(read.curves.size(), 2u);
    EXPECT_EQ(read.curves[0].kind, Bezier);
    EXPECT_EQ(read.curves[1].kind, Taylor);
}

TEST_F(DrawingFileOnDisk, SaveReplacesAnOldFileAndKeepsItsPermissions) {
    const fs::path file = dir_ / "drawing.lom";
    // The nine bytes are no drawing made by the serializer. The save must replace them whatever
    // they hold.
    PutFile(file, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // 0640 is neither the 0644 that a new file gets under the common umask 022 nor the 0600 of a
    // typical temporary file, so finding it again means the mode was carried over.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const WriteResult written = WriteDrawingFile(file.string(), TwoCurves());
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(FileBytes(file), SerializeDrawing(TwoCurves()));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // st_mode also holds the file type: a regular file with these permissions reads 0100640, and
    // the mask leaves 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(DrawingFileOnDisk, SavingThroughALinkReplacesTheFileItPointsTo) {
    fs::create_directory(dir_ / "real");
    const std::vector<std::uint8_t> bytes = SerializeDrawing(TwoCurves());
    struct Case {
        const char* name;
        fs::path link;
        fs::path pointsTo;  // as written into the link
        fs::path target;    // the file that must get the drawing
    };
    // A relative link counts from the folder it lies in, not from the working directory. The chain
    // goes chain.lom, relative.lom, real/a.lom, so following a single link is not enough. The
    // dangling link names a file that does not exist yet, and the save has to create it there.
    const std::vector<Case> cases = {
        {"relative", dir_ / "relative.lom", "real/a.lom", dir_ / "real" / "a.lom"},
        {"absolute", dir_ / "absolute.lom", dir_ / "real" / "b.lom", dir_ / "real" / "b.lom"},
        {"link to a link", dir_ / "chain.lom", "relative.lom", dir_ / "real" / "a.lom"},
        {"dangling", dir_ / "dangling.lom", "real/new.lom", dir_ / "real" / "new.lom"},
    };
    PutFile(dir_ / "real" / "a.lom", {1, 2, 3});
    PutFile(dir_ / "real" / "b.lom", {4, 5, 6});
    // All links are made before the first save, since chain.lom leads through relative.lom.
    for (const Case& c : cases) fs::create_symlink(c.pointsTo, c.link);
    for (const Case& c : cases) {
        const WriteResult written = WriteDrawingFile(c.link.string(), TwoCurves());
        ASSERT_TRUE(written.ok) << c.name << ": " << written.error;
        // Renaming a new file onto the link's own path would turn the link into a regular file.
        // The next check also wants its text unchanged, so a relative link stays relative.
        EXPECT_TRUE(fs::is_symlink(c.link)) << c.name;
        EXPECT_EQ(fs::read_symlink(c.link), c.pointsTo) << c.name;
        EXPECT_EQ(FileBytes(c.target), bytes) << c.name;
    }
    // Nothing but the links and the real folder; no temporary file anywhere.
    EXPECT_EQ(OtherEntries("real").size(), cases.size());
    std::size_t inReal = 0;
    for (const auto& e : fs::directory_iterator(dir_ / "real")) {
        // A leftover with another ending fails here, and one that ends in .lom would upset the
        // count below.
        EXPECT_EQ(e.path().extension(), ".lom") << e.path();
        ++inReal;
    }
    // Four links but three files: a.lom, which two of the links lead to, b.lom and the newly made
    // new.lom.
    EXPECT_EQ(inReal, 3u);
}

TEST_F(DrawingFileOnDisk, FailedSavesLeaveTheOldFileAndNoTemporaryFile) {
    const fs::path file = dir_ / "drawing.lom";
    const std::vector<std::uint8_t> old = {9, 8, 7, 6, 5};
    PutFile(file, old);
    const std::vector<std::uint8_t> bytes = SerializeDrawing(TwoCurves());
    // With 40 bytes or fewer the simulated disk would never fill up, and the save would succeed.
    ASSERT_GT(bytes.size(), 40u);

    // The disk fills up after 40 bytes, handed over in small pieces.
    std::size_t accepted = 0;
    const WriteChunkFunction diskFull = [&](int fd, const std::uint8_t* data,
                                            std::size_t size) -> long {
        if (accepted >= 40) {
            errno = ENOSPC;
            return -1;
        }
        // Takes at most 7 bytes a call and never goes past 40 in total. With full writes the total
        // runs 7, 14, 21, 28, 35, 40, and the seventh call fails with ENOSPC.
        const std::size_t n = std::min<std::size_t>({size, 7, 40 - accepted});
        const long wrote = ::write(fd, data, n);
        // A failed write returns -1, which would become a huge number if it were cast and added.
        if (wrote > 0) accepted += static_cast<std::size_t>(wrote);
        return wrote;
    };
    const WriteResult full = WriteFileAtomically(file.string(), bytes, diskFull);
    EXPECT_FALSE(full.ok);
    // The text must come from the ENOSPC set by the callback, so tidying up after the failure must
    // not replace that errno before the message is built.
    EXPECT_EQ(full.error,
              "cannot save \"" + file.string() + "\": write failed: " + std::strerror(ENOSPC));
    // Shows that the save broke off midway, with part of the data already written, and not before
    // it began.
    EXPECT_EQ(accepted, 40u);
    EXPECT_EQ(FileBytes(file), old);
    EXPECT_TRUE(OtherEntries("drawing.lom").empty());

    // A write that makes no progress must not loop forever.
    const WriteChunkFunction stuck = [](int, const std::uint8_t*, std::size_t) -> long {
        return 0;
    };
    const WriteResult stalled = WriteFileAtomically(file.string(), bytes, stuck);
    EXPECT_FALSE(stalled.ok);
    // The callback returns 0 without setting errno, so no particular reason can be expected after
    // "write failed".
    EXPECT_NE(stalled.error.find("write failed"), std::string::npos) << stalled.error;
    EXPECT_EQ(FileBytes(file), old);
    EXPECT_TRUE(OtherEntries("drawing.lom").empty());
}

TEST_F(DrawingFileOnDisk, ShortWritesStillSaveEveryByte) {
    const fs::path file = dir_ / "drawing.lom";
    const std::vector<std::uint8_t> bytes = SerializeDrawing(TwoCurves());
    int calls = 0;
    const WriteChunkFunction oneByte = [&](int fd, const std::uint8_t* data, std::size_t) -> long {
        ++calls;
        // Every third call fails, so three calls move two bytes: 10 bytes would take 14 calls, 4
        // of them interrupted.
        if (calls % 3 == 0) {
            errno = EINTR;  // interrupted calls are retried
            return -1;
        }
        // The offered size is ignored, so the callback relies on being called only while at least
        // one byte is left.
        return ::write(fd, data, 1);
    };
    const WriteResult written = WriteFileAtomically(file.string(), bytes, oneByte);
    ASSERT_TRUE(written.ok) << written.error;
    // Moving on after an interrupted call would lose a byte, and not moving on after a short one
    // would repeat it. Either shows up here.
    EXPECT_EQ(FileBytes(file), bytes);
}

TEST_F(DrawingFileOnDisk, UnwritableTargetsAreReported) {
    // A folder that is really a file: fails for every user, root included.
    const fs::path plain = dir_ / "plain";
    PutFile(plain, {1});
    const WriteResult underFile = WriteDrawingFile((plain / "x.lom").string(), TwoCurves());
    EXPECT_FALSE(underFile.ok);
    // Only this part of the message is fixed; the system's reason is looked for separately below.
    EXPECT_NE(underFile.error.find("cannot save \"" + (plain / "x.lom").string() +
                                   "\": cannot create a file in \"" + plain.string() + "\""),
              std::string::npos)
        << underFile.error;
    EXPECT_NE(underFile.error.find(std::strerror(ENOTDIR)), std::string::npos) << underFile.error;
    EXPECT_EQ(FileBytes(plain), (std::vector<std::uint8_t>{1}));

    // A folder in the place of the file is refused before anything is made.
    const fs::path folder = dir_ / "folder.lom";
    fs::create_directory(folder);
    const WriteResult onFolder = WriteDrawingFile(folder.string(), TwoCurves());
    EXPECT_FALSE(onFolder.ok);
    EXPECT_EQ(onFolder.error,
              "cannot save \"" + folder.string() + "\": not a regular file but a folder");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(OtherEntries("plain").size(), 1u);  // only folder.lom
}

// A file we may write in a folder we may not: written in place. A new file there fails.
TEST_F(DrawingFileOnDisk, FolderWithoutWritePermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    const fs::path file = dir_ / "drawing.lom";
    const std::vector<std::uint8_t> old = {4, 3, 2, 1};
    PutFile(file, old);
    // Read and execute still let the owner list the folder and reach its files, but not create,
    // rename or delete any. The permissions of drawing.lom itself stay as they were, so writing
    // into it remains possible.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    const WriteResult fresh = WriteDrawingFile((dir_ / "new.lom").string(), TwoCurves());
    const WriteResult written = WriteDrawingFile(file.string(), TwoCurves());
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_FALSE(fresh.ok);
    EXPECT_NE(fresh.error.find(std::strerror(EACCES)), std::string::npos) << fresh.error;
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(FileBytes(file), SerializeDrawing(TwoCurves()));
    EXPECT_TRUE(OtherEntries("drawing.lom").empty());
}

TEST_F(DrawingFileOnDisk, NamesInMessagesCannotBreakTheLineOrSteerTheTerminal) {
    struct Case {
        std::string name;
        std::string shown;
    };
    // The shown names are raw strings, so their backslashes are real characters. Newline and
    // carriage return appear as \n and \r, while escape and backspace appear as hex codes. Printed
    // raw, the second name would clear a terminal and switch its text to red.
    const Case cases[] = {
        {"two\nlines.lom", R"(two\nlines.lom)"},
        {"\x1b[2J\x1b[31mred.lom", R"(\x1b[2J\x1b[31mred.lom)"},
        {"back\rspace\b.lom", R"(back\rspace\x08.lom)"},
    };
    for (const Case& c : cases) {
        const fs::path readOnly = dir_ / c.name;
        PutFile(readOnly, {1, 2, 3});
        ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
        // Four different failures: a missing file, a file used as a folder, a missing folder and a
        // read-only file. The last must stay at index 3, where its full message is compared below.
        const std::vector<std::string> errors = {
            ReadDrawingFile((dir_ / ("missing " + c.name)).string()).error,
            WriteDrawingFile((dir_ / c.name / "x.lom").string(), TwoCurves()).error,
            WriteDrawingFile((dir_ / ("no folder" + c.name) / "x.lom").string(), TwoCurves()).error,
            WriteDrawingFile(readOnly.string(), TwoCurves()).error,
        };
        for (const std::string& error : errors) {
            EXPECT_NE(error.find(c.shown), std::string::npos) << error;
            for (const char bad : {'\n', '\r', '\x1b', '\b'}) {
                EXPECT_EQ(error.find(bad), std::string::npos) << error;
            }
        }
        // The path is put together by hand because the file name is expected in its escaped form,
        // while the folder's name is expected as it is.
        EXPECT_EQ(errors[3],
                  "cannot save \"" + dir_.string() + "/" + c.shown + "\": the file is read-only");
        EXPECT_EQ(FileBytes(readOnly), (std::vector<std::uint8_t>{1, 2, 3}));
    }
}

TEST_F(DrawingFileOnDisk, OpeningReportsMissingOddAndDamagedFiles) {
    const DrawingReadResult missing = ReadDrawingFile((dir_ / "none.lom").string());
    EXPECT_FALSE(missing.ok);
    // cannotOpen tells a file that was refused before parsing from one whose content is wrong, as
    // with the damaged file below.
    EXPECT_TRUE(missing.cannotOpen);
    EXPECT_EQ(missing.error,
              "cannot open \"" + (dir_ / "none.lom").string() + "\": " + std::strerror(ENOENT));

    // Neither a folder nor a device nor a pipe is read: /dev/zero would never end, and a pipe
    // without a writer would not even open.
    const fs::path pipe = dir_ / "pipe.lom";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    for (const std::string& path : {dir_.string(), std::string("/dev/zero"), pipe.string()}) {
        const DrawingReadResult odd = ReadDrawingFile(path);
        EXPECT_FALSE(odd.ok) << path;
        EXPECT_TRUE(odd.cannotOpen) << path;
        EXPECT_EQ(odd.error, "cannot open \"" + path + "\": not a regular file");
    }

    const fs::path damaged = dir_ / "damaged.lom";
    test::RecordBytes b;
    // Kind 9 is one past the last known kind, so the very first record is refused.
    b.Header(0, 9).F64(1).F64(0).F64(0);
    PutFile(damaged, b.bytes);
    const DrawingReadResult read = ReadDrawingFile(damaged.string());
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.cannotOpen);
    // A fault in the content is located by record and byte, and the message carries no path.
    EXPECT_EQ(read.error, "record 0 at byte 0: unknown kind 9 (kinds are 1 to 8)");
    EXPECT_TRUE(read.curves.empty());

    // No bytes means no records, which is a valid drawing without curves and not an error.
    const fs::path empty = dir_ / "empty.lom";
    PutFile(empty, {});
    const DrawingReadResult none = ReadDrawingFile(empty.string());
    EXPECT_TRUE(none.ok) << none.error;
    EXPECT_TRUE(none.curves.empty());
}

}  // namespace
}  // namespace lom
