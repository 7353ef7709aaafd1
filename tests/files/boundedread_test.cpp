// What the one whole-file read takes, and what it refuses with which message.
#include "files/boundedread.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace lom {
namespace {

// The limit is 1048576 bytes, and the phrase is the noun the size message is built around, which
// is why the refusal below reads "the 1 MiB a test file may have".
constexpr FileLimit kLimit{1u << 20, "a test file"};

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class BoundedRead : public ::testing::Test {
  protected:
    // Builds the complete message for the fixture's path, so that the tests compare the whole text
    // and not a part of it.
    std::string Refusal(const std::string& why) const {
        return "cannot open \"" + path + "\": " + why;
    }
    // Has to be declared before path: members are initialised in this order, and path asks dir for
    // its name.
    test::TempDir dir;
    std::string path = dir.File("data.bin");
};

TEST_F(BoundedRead, TakesAWholeFileUpToTheLimit) {
    // The explicit length 2 keeps the zero byte, which a plain literal would end at. "end" stands
    // apart because its "e" would otherwise be read as a further hex digit of \xff. The text has
    // 5000 + 2 + 3 = 5005 bytes.
    const std::string text = std::string(5000, 'a') + std::string("\0\xff", 2) + "end";
    Write(path, text);
    const Result<std::vector<std::uint8_t>> read = ReadBoundedFile(path, kLimit);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.value, Bytes(text));
    EXPECT_EQ(ReadBoundedText(path, kLimit).value, text);

    Write(path, "");
    // An empty value also goes with a refusal, so ok is checked as well: an empty file is a
    // success.
    EXPECT_TRUE(ReadBoundedFile(path, kLimit).value.empty());
    EXPECT_TRUE(ReadBoundedFile(path, kLimit).ok);

    // The limit is inclusive: exactly 1048576 bytes pass, and one more is refused in the next
    // test.
    Write(path, std::string(kLimit.maxBytes, 'x'));
    EXPECT_EQ(ReadBoundedFile(path, kLimit).value.size(), kLimit.maxBytes);
}

TEST_F(BoundedRead, RefusesWhatIsNoRegularFileOrTooLarge) {
    Write(path, std::string(kLimit.maxBytes + 1, 'x'));
    EXPECT_EQ(ReadBoundedFile(path, kLimit).error,
              Refusal("the file has 1048577 bytes, more than the 1 MiB a test file may have"));
    EXPECT_EQ(FileTooLargeError(kLimit.maxBytes, kLimit), "");

    EXPECT_EQ(ReadBoundedFile(dir.File("missing"), kLimit).error,
              "cannot open \"" + dir.File("missing") + "\": " + std::strerror(ENOENT));
    EXPECT_EQ(ReadBoundedFile(dir.Path().string(), kLimit).error,
              "cannot open \"" + dir.Path().string() + "\": not a regular file");
    // A named pipe without a writer: refused at once, not waited for.
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadBoundedFile(fifo, kLimit).error,
              "cannot open \"" + fifo + "\": not a regular file");
}

// The file changes between the look at its size and the read: the reader's first call
// changes it as another program would, then reads as the system does.
TEST_F(BoundedRead, RefusesAFileThatChangesWhileItIsRead) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"grows", [](const std::string& p) { std::ofstream(p, std::ios::app) << "more"; }},
        {"shrinks", [](const std::string& p) { std::filesystem::resize_file(p, 10); }},
        {"emptied", [](const std::string& p) { std::filesystem::resize_file(p, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(path, std::string(4000, 'b'));
        bool changed = false;
        // The change goes through the path while the reader holds its descriptor. Appending and
        // resizing keep the same file, so the open descriptor sees 4004, 10 or 0 bytes instead of
        // 4000.
        const ReadChunkFunction read = [&](int fd, std::uint8_t* data, std::size_t size) -> long {
            if (!changed) c.change(path);
            changed = true;
            return ::read(fd, data, size);
        };
        const Result<std::vector<std::uint8_t>> result = ReadBoundedFile(path, kLimit, read);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, Refusal("the file changed while it was read"));
        EXPECT_TRUE(result.value.empty());
        // The lambda holds changed by reference, so clearing it arms the change again for the text
        // reader. The file needs its 4000 bytes back first.
        changed = false;
        Write(path, std::string(4000, 'b'));
        EXPECT_EQ(ReadBoundedText(path, kLimit, read).error,
                  Refusal("the file changed while it was read"));
    }
}

TEST_F(BoundedRead, ShortReadsAndInterruptionsLoseNothingAndErrorsAreNamed) {
    const std::string text(3000, 'c');
    Write(path, text);
    int calls = 0;
    // Every other call is interrupted; the others deliver 7 bytes at a time.
    const ReadChunkFunction trickle = [&](int fd, std::uint8_t* data, std::size_t size) -> long {
        if (++calls % 2 == 0) {
            errno = EINTR;
            return -1;
        }
        return ::read(fd, data, std::min<std::size_t>(size, 7));
    };
    const Result<std::vector<std::uint8_t>> read = ReadBoundedFile(path, kLimit, trickle);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.value, Bytes(text));
    // 3000 bytes at 7 a call take 429 delivering calls, with interrupted ones between them. More
    // than 428 calls shows that the reader went through the given function.
    EXPECT_GT(calls, 3000 / 7);

    const ReadChunkFunction failing = [](int, std::uint8_t*, std::size_t) -> long {
        errno = EIO;
        return -1;
    };
    EXPECT_EQ(ReadBoundedFile(path, kLimit, failing).error, Refusal(std::strerror(EIO)));
}

}  // namespace
}  // namespace lom
