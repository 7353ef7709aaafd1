// What a save may replace, what it keeps of the old file, and what it leaves behind when it
// fails or is killed.
#include "files/atomicfile.h"

#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "files/filefaults.h"
#include "support/tempdir.h"

namespace lom {
namespace {

namespace fs = std::filesystem;
using Method = AtomicFile::Method;
using Stage = AtomicFile::Stage;

// Serves as both user id and group id. GiveToNobody and AsOrdinaryUser must use the same one, or
// the child would not own the files it tries to save over.
constexpr uid_t kNobody = 65534;

// Outcome of one save, copied out of the AtomicFile so that it can be checked after that object is
// gone.
struct Saved {
    bool ok = false;
    Stage stage = Stage::None;
    int error = 0;
    std::string reason;
    Method method = Method::None;
};

// Runs the three steps in order, and && stops at the first that fails, so the stage and errno
// belong to that step. The AtomicFile is destroyed on return, which means a caller listing the
// folder afterwards sees what is left once the destructor has run.
Saved Save(const std::string& path, const std::string& text, FileCalls calls = {}) {
    AtomicFile file(path, std::move(calls));
    const bool ok = file.Open() && file.Write(text) && file.Commit();
    return {ok, file.FailedStage(), file.FailedErrno(), ok ? "" : file.FailureText(),
            file.UsedMethod()};
}

// Switches the unnamed temporary off, which makes a save go through a named file beside the
// target.
FileCalls Named() {
    FileCalls calls;
    calls.unnamedTemporary = false;
    return calls;
}

// Uses lstat, not stat, so a symbolic link is described itself and not what it points to. The
// S_ISLNK checks depend on that.
struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Runs `body` as an ordinary user: here when we are one, else in a child that gives root up
// for nobody. `body` returns what went wrong, empty when nothing did.
std::string AsOrdinaryUser(const std::function<std::string()>& body) {
    if (::geteuid() != 0) return body();
    // The child works on a copy of this process's memory, where a failed EXPECT would be lost to
    // the parent. Its findings therefore come back as text through a pipe.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string problems;
        // The order matters: groups and gid must change while the process is still root, because
        // after setuid it may no longer change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            problems = "cannot become nobody";
        } else {
            // An exception must not leave this block, or it would unwind into the child's copy of
            // the test runner, which could then go on running tests a second time.
            try {
                problems = body();
            } catch (...) {
                problems = "an exception left the body";
            }
        }
        (void)!::write(pipeFds[1], problems.data(), problems.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string problems;
    char buffer[256];
    // read returns 0 only when no write end is open any more, hence the parent closed its own
    // first. Emptying the pipe before waitpid also avoids a deadlock when the child has more to
    // say than the pipe can hold.
    for (long got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        problems.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that was killed may have written nothing, and an empty string would count as
    // success.
    if (!WIFEXITED(status)) problems += " (the child did not finish)";
    return problems;
}

// gtest builds a new fixture object for each test, so no test sees files left by another.
class AtomicFileTest : public ::testing::Test {
  protected:
    std::string File(const std::string& name) const { return dir_.File(name); }
    // For AsOrdinaryUser: the folder and its files belong to nobody when we are root.
    void GiveToNobody(const std::vector<std::string>& paths) {
        if (::geteuid() != 0) return;
        // The folder changes hands too, because making, renaming and removing entries needs write
        // permission on the folder, not on the file.
        ASSERT_EQ(::chown(dir_.Path().c_str(), kNobody, kNobody), 0);
        for (const std::string& p : paths) ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
    }

    test::TempDir dir_;
};

// Tries each kind of special file twice, by its own name and through a symbolic link. Both saves
// must be refused at the Check stage, with the node and the link still being what they were.
TEST_F(AtomicFileTest, RefusesTargetsThatAreNoRegularFile) {
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;  // false: not possible here
        mode_t type;
        int error;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; }, S_IFIFO,
         EPERM, "not a regular file but a named pipe"},
        {"socket",
         [](const std::string& p) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The copy below includes the terminating zero, so a path exactly as long as sun_path
             // is already too long.
             if (p.size() >= sizeof address.sun_path) return false;
             std::memcpy(address.sun_path, p.c_str(), p.size() + 1);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             // bind creates the node in the folder. Closing the descriptor does not remove it, so
             // a socket file stays behind for the save to meet.
             const bool bound =
                 ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         },
         S_IFSOCK, EPERM, "not a regular file but a socket"},
        {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }, S_IFDIR,
         EISDIR, "not a regular file but a folder"},
        // A node of its own like /dev/null's, made here; only root may make one.
        {"device",
         [](const std::string& p) {
             return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         S_IFCHR, EPERM, "not a regular file but a device"},
    };
    for (const Case& c : cases) {
        const std::string path = File(c.name);
        if (!c.make(path)) {
            // The device is the one case that may be impossible to make here. For any other kind
            // the comparison fails and shows errno, so a broken setup does not pass as a skipped
            // case.
            EXPECT_STREQ(c.name, "device") << std::strerror(errno);
            continue;
        }
        const std::string link = File(std::string(c.name) + ".link");
        // The link holds the bare name, which is resolved against the folder the link is in.
        ASSERT_EQ(::symlink(c.name, link.c_str()), 0);
        for (const std::string& target : {path, link}) {
            const Saved saved = Save(target, "drawing");
            EXPECT_FALSE(saved.ok) << target;
            EXPECT_EQ(saved.stage, Stage::Check) << target;
            EXPECT_EQ(saved.error, c.error) << target;
            EXPECT_EQ(saved.reason, c.reason) << target;
            EXPECT_EQ(StatOf(path).st_mode & S_IFMT, c.type) << target;
            EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode)) << target;
        }
        // The exact list also rules out a forgotten temporary. It holds for every case because
        // each one removes its two entries at the end.
        EXPECT_EQ(dir_.Entries(),
                  (std::vector<std::string>{c.name, std::string(c.name) + ".link"}));
        fs::remove(path);
        fs::remove(link);
    }
}

TEST_F(AtomicFileTest, FilesWithoutWritePermissionAreRefused) {
    // Root passes every permission check; the write bits still say the file is not to change.
    const std::vector<mode_t> modes = {0444, 0400, 0000, 0555};
    // Collects text where other tests use EXPECT, because it also runs inside the child of
    // AsOrdinaryUser, from which only the returned string gets back.
    const auto refuseAll = [&](const std::string& who) {
        std::string problems;
        for (const mode_t mode : modes) {
            const Saved saved = Save(File("read-only-" + std::to_string(mode)), "new");
            if (saved.ok || saved.stage != Stage::Check || saved.error != EACCES ||
                saved.reason != "the file is read-only") {
                problems +=
                    who + " saved over mode " + std::to_string(mode) + " (" + saved.reason + "); ";
            }
        }
        return problems;
    };
    std::vector<std::string> paths;
    for (const mode_t mode : modes) {
        // to_string writes the mode in decimal, so 0444 gives "read-only-292". refuseAll builds
        // the same names, and the two must stay in step.
        paths.push_back(File("read-only-" + std::to_string(mode)));
        test::WriteAll(paths.back(), "old");
        ASSERT_EQ(::chmod(paths.back().c_str(), mode), 0);
    }
    EXPECT_EQ(refuseAll(::geteuid() == 0 ? "root" : "we"), "");
    GiveToNobody(paths);
    EXPECT_EQ(AsOrdinaryUser([&] { return refuseAll("the owner"); }), "");
    for (std::size_t i = 0; i < modes.size(); ++i) {
        // Root can read back all four files. An ordinary user cannot read the one with mode 0000,
        // so its content is left unchecked then.
        if (::geteuid() == 0 || (modes[i] & S_IRUSR) != 0) {
            EXPECT_EQ(test::ReadAll(paths[i]), "old") << modes[i];
        }
        EXPECT_EQ(StatOf(paths[i]).st_mode & 07777, modes[i]);
    }
    EXPECT_EQ(dir_.Entries().size(), modes.size());
}

// Covers a link to itself and a loop of two links, entered from either side.
TEST_F(AtomicFileTest, LinkLoopsAreRefused) {
    ASSERT_EQ(::symlink("self.lom", File("self.lom").c_str()), 0);
    ASSERT_EQ(::symlink("b.lom", File("a.lom").c_str()), 0);
    ASSERT_EQ(::symlink("a.lom", File("b.lom").c_str()), 0);
    for (const char* name : {"self.lom", "a.lom", "b.lom"}) {
        const Saved saved = Save(File(name), "drawing");
        EXPECT_FALSE(saved.ok) << name;
        EXPECT_EQ(saved.stage, Stage::Check) << name;
        EXPECT_EQ(saved.error, ELOOP) << name;
        EXPECT_EQ(saved.reason, "the symbolic links form a loop") << name;
    }
    // Had a save replaced a link, a regular file would now stand under its name.
    for (const char* name : {"self.lom", "a.lom", "b.lom"}) {
        EXPECT_TRUE(S_ISLNK(StatOf(File(name)).st_mode)) << name;
    }
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"a.lom", "b.lom", "self.lom"}));
}

TEST_F(AtomicFileTest, RootKeepsTheOwnerGroupAndModeOfAnotherUsersFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save over another user's file";
    for (const bool unnamed : {true, false}) {
        // 02664 carries the setgid bit, which is easily lost when a file's owner is changed.
        for (const mode_t mode : {0640, 0604, 02664}) {
            const std::string path = File("theirs.lom");
            test::WriteAll(path, "old");
            ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
            // chmod comes after chown, since chown may clear the setgid bit.
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
            // Two files that exist at the same time cannot share an inode number, so a different
            // one afterwards shows that a new file took the name.
            const ino_t before = StatOf(path).st_ino;
            FileCalls calls;
            calls.unnamedTemporary = unnamed;
            const Saved saved = Save(path, "new", calls);
            ASSERT_TRUE(saved.ok) << saved.reason;
            EXPECT_EQ(saved.method, unnamed ? Method::Unnamed : Method::Named);
            const struct stat st = StatOf(path);
            EXPECT_NE(st.st_ino, before) << "replaced, not written over";
            EXPECT_EQ(st.st_uid, kNobody) << mode;
            EXPECT_EQ(st.st_gid, kNobody) << mode;
            EXPECT_EQ(st.st_mode & 07777, mode);
            EXPECT_EQ(test::ReadAll(path), "new");
            EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"theirs.lom"}));
        }
    }
}

// Without write permission on the folder no temporary can be made beside the file, so the save has
// to write into the existing one. That gives up the protection a replacement offers, and the later
// cases show how far failures can still be kept harmless.
TEST_F(AtomicFileTest, WritableFileInAFolderWeMayNotWriteIsWrittenInPlace) {
    const std::string path = File("drawing.lom");
    test::WriteAll(path, "the old drawing");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    GiveToNobody({path});
    // 0555 forbids new entries while the 0644 file inside stays writable for its owner. Root would
    // pass this check, hence the body runs as an ordinary user.
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0555), 0);
    const std::string problems = AsOrdinaryUser([&] {
        std::string out;
        const ino_t inode = StatOf(path).st_ino;
        // Shorter and longer than what was there.
        for (const std::string& text : {std::string("short"), std::string(5000, 'x')}) {
            const Saved saved = Save(path, text);
            if (!saved.ok || saved.method != Method::InPlace) out += "not saved in place; ";
            // "short" puts 5 bytes over the 15 of the old text. Without cutting the file, ten old
            // bytes would remain at the end.
            if (test::ReadAll(path) != text) out += "wrong bytes; ";
            if (StatOf(path).st_ino != inode) out += "replaced; ";
        }
        // Nothing can be made beside it, though.
        const Saved fresh = Save(File("new.lom"), "new");
        if (fresh.ok || fresh.stage != Stage::Create || fresh.error != EACCES) {
            out += "made a new file; ";
        }
        // A failure is reported as one; one before the first byte costs nothing.
        const Saved full = Save(path, "lost", InjectFault({.atByte = 0, .error = ENOSPC}));
        if (full.ok || full.stage != Stage::Write || full.error != ENOSPC) out += "ENOSPC lost; ";
        // The 5000 bytes are those of the loop's last save, so a failure at byte 0 must come
        // before the old content is cut.
        if (test::ReadAll(path) != std::string(5000, 'x')) out += "old file damaged; ";
        // These check the reported error but not the content: by the time such a fault strikes,
        // writing in place may already have changed the file. "lost" has 4 bytes, so byte 3 is its
        // last.
        for (const FileFault& fault : {FileFault{.atByte = 3, .error = EIO},
                                       FileFault{.call = FileFault::Call::Flush, .error = EIO},
                                       FileFault{.call = FileFault::Call::Close, .error = EIO}}) {
            const Saved failed = Save(path, "lost", InjectFault(fault));
            if (failed.ok || failed.error != EIO) out += "EIO reported as success; ";
        }
        return out;
    });
    // Gives the write permission back, without which an ordinary user could not delete the file in
    // this folder.
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"drawing.lom"}));
}

TEST_F(AtomicFileTest, AKilledSaveLeavesNothingTheNextSaveDoesNotClear) {
    struct Case {
        bool unnamed;
        // An unnamed file disappears with the process that held it, whereas a named one stays
        // until somebody removes it.
        std::vector<std::string> leftAfterKill;
    };
    const Case cases[] = {
        {true, {"drawing.lom"}},
        {false, {".drawing.lom.saving", "drawing.lom"}},
    };
    const std::string path = File("drawing.lom");
    for (const Case& c : cases) {
        test::WriteAll(path, "old");
        const pid_t child = ::fork();
        if (child == 0) {
            FileCalls calls;
            calls.unnamedTemporary = c.unnamed;
            AtomicFile file(path, calls);
            // SIGKILL cannot be caught, so no destructor gets to tidy up, and it strikes when all
            // bytes are written but not committed. If Open or Write fails, the child exits
            // normally instead and the WIFSIGNALED check below reports it.
            if (file.Open() && file.Write(std::string(10000, 'n'))) ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save in the child failed";
        EXPECT_EQ(test::ReadAll(path), "old");
        EXPECT_EQ(dir_.Entries(), c.leftAfterKill) << c.unnamed;
        // The unnamed save runs first, so in the named case it is the one that must clear the
        // leftover, although it needs no such name itself. The named save then starts from a tidy
        // folder.
        for (const bool unnamed : {true, false}) {
            FileCalls calls;
            calls.unnamedTemporary = unnamed;
            const Saved saved = Save(path, "new", calls);
            ASSERT_TRUE(saved.ok) << saved.reason;
            EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"drawing.lom"})) << unnamed;
        }
        EXPECT_EQ(test::ReadAll(path), "new");
    }
}

// Interleaves two saves: b opens, writes and commits while a has written but not committed. Each
// must publish its own bytes, and the later commit wins.
TEST_F(AtomicFileTest, SavesOfOneFileAtTheSameTimeKeepApart) {
    const std::string path = File("drawing.lom");
    for (const bool firstUnnamed : {true, false}) {
        test::WriteAll(path, "old");
        FileCalls first;
        first.unnamedTemporary = firstUnnamed;
        AtomicFile a(path, first);
        AtomicFile b(path, Named());
        ASSERT_TRUE(a.Open());
        ASSERT_TRUE(a.Write(std::string("from a")));
        // b must not take a's file for the leftover of a killed save.
        ASSERT_TRUE(b.Open());
        ASSERT_TRUE(b.Write(std::string("from b")));
        ASSERT_TRUE(b.Commit());
        EXPECT_EQ(test::ReadAll(path), "from b");
        // Succeeds only if b left a's temporary alone, both when opening and when committing.
        ASSERT_TRUE(a.Commit());
        EXPECT_EQ(test::ReadAll(path), "from a");
        EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"drawing.lom"}));
    }
}

// Runs every fault with both kinds of temporary. A failed save must name the right stage and errno
// and leave the old bytes, while a mere short write must be carried on to the end.
TEST_F(AtomicFileTest, InjectedFaultsKeepTheOldFile) {
    const std::string text(1000, 'n');
    struct Case {
        const char* name;
        FileFault fault;
        Stage stage;  // None: the save must succeed
    };
    // The text has 1000 bytes, so 999 is the last position. With chunks of 7, 71 of them end at
    // 497 and byte 500 falls into the next. An error of 0 means a write that takes fewer bytes
    // without failing, so those saves succeed; chunks of 3 need at least 334 writes.
    const Case cases[] = {
        {"full disk at the first byte", {.atByte = 0, .error = ENOSPC}, Stage::Write},
        {"full disk midway", {.atByte = 500, .error = ENOSPC}, Stage::Write},
        {"full disk at the last byte", {.atByte = 999, .error = ENOSPC}, Stage::Write},
        {"full disk after short writes",
         {.atByte = 500, .error = ENOSPC, .maxChunk = 7},
         Stage::Write},
        {"I/O error midway", {.atByte = 500, .error = EIO}, Stage::Write},
        {"flush fails", {.call = FileFault::Call::Flush, .error = EIO}, Stage::Flush},
        {"flush finds the disk full",
         {.call = FileFault::Call::Flush, .error = ENOSPC},
         Stage::Flush},
        {"close fails", {.call = FileFault::Call::Close, .error = EIO}, Stage::Close},
        {"one short write", {.atByte = 500, .error = 0}, Stage::None},
        {"short writes all along", {.error = 0, .maxChunk = 3}, Stage::None},
    };
    const std::string path = File("drawing.lom");
    for (const bool unnamed : {true, false}) {
        for (const Case& c : cases) {
            // Written anew each round, because the cases that succeed leave the new text behind.
            test::WriteAll(path, "old");
            FileCalls calls = InjectFault(c.fault);
            // Set after InjectFault, whose result would otherwise overwrite it.
            calls.unnamedTemporary = unnamed;
            const Saved saved = Save(path, text, calls);
            const std::string what = std::string(c.name) + (unnamed ? ", unnamed" : ", named");
            if (c.stage == Stage::None) {
                EXPECT_TRUE(saved.ok) << what << ": " << saved.reason;
                EXPECT_EQ(test::ReadAll(path), text) << what;
            } else {
                EXPECT_FALSE(saved.ok) << what;
                EXPECT_EQ(saved.stage, c.stage) << what;
                EXPECT_EQ(saved.error, c.fault.error) << what;
                // For a failed system call the reason is the plain errno text, unlike the refusals
                // at the Check stage, which have wording of their own.
                EXPECT_EQ(saved.reason, std::strerror(c.fault.error)) << what;
                EXPECT_EQ(test::ReadAll(path), "old") << what;
            }
            EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"drawing.lom"})) << what;
        }
    }
}

}  // namespace
}  // namespace lom
