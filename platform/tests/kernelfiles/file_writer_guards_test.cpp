// The file writer among other users and other writers: a link in a shared folder is followed only
// where the kernel's rule for such folders would follow it; two writers that both find a link
// under the temporary name never both hold the lock; a new file gets what a plain create would
// give it (umask or the folder's default ACL) and a replaced one keeps its mode and ACL; and a
// writer killed after any of its steps leaves the old file or the new one.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tests/killed_writer.h"
#include "platform/win/lasterror.h"
#include "platform/win/file_replace.h"
#include "platform/win/profile.h"
#include "scratch_folder.h"
#include "writer_helpers.h"

namespace {

namespace fs = std::filesystem;
using platform::WriteStep;
using writertest::AppendLine;
using writertest::ModeOf;
using writertest::Umask;

constexpr uid_t kOther = 65534; // the user nobody

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Makes a symbolic link as the user `uid` (in a forked process that takes that user's id).
::testing::AssertionResult LinkAs(uid_t uid, const std::string& to, const std::string& link) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool ok = (uid == ::geteuid() || (::setgid(uid) == 0 && ::setuid(uid) == 0)) &&
                        ::symlink(to.c_str(), link.c_str()) == 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
        WEXITSTATUS(status) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "user " << uid << " could not make the link " << link;
}

// A link in a shared folder (sticky and writable by all) is followed when it belongs to the
// writer or to the folder's owner; another user's link there makes every writer fail with access
// denied and writes nothing anywhere. Elsewhere any link is followed.
TEST(FileWriterGuards, ALinkInASharedFolderIsFollowedOnlyByTheKernelsRule) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in a shared folder", 01777, 0, kOther, false},
        {"the writer's own link in a shared folder", 01777, 0, 0, true},
        {"the folder owner's link in a shared folder", 01777, kOther, kOther, true},
        {"another user's link in a folder writable by all, not sticky", 0777, 0, kOther, true},
        {"another user's link in a sticky folder not writable by all", 01775, 0, kOther, true},
    };
    enum Writer { kReplace, kUpdate, kProfile };
    for (const Case& c : cases) {
        for (const Writer writer : {kReplace, kUpdate, kProfile}) {
            ScratchFolder scratch;
            const std::string shared = scratch / "shared";
            const std::string home = scratch / "home";
            fs::create_directory(shared);
            fs::create_directory(home);
            // The folder's group is the other user's, so that a folder writable by its group
            // admits them.
            ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, kOther), 0);
            ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
            ASSERT_EQ(::chmod(scratch.Path().c_str(), 0755), 0);
            const std::string notes = home + "/notes.txt";
            ScratchFolder::Write(notes, "notes\n");
            const std::string link = shared + "/shared.ini";
            ASSERT_TRUE(LinkAs(c.linkOwner, notes, link));
            const std::string how = std::string(c.what) + ", writer " + std::to_string(writer);

            errno = 0;
            bool written = false;
            switch (writer) {
            case kReplace:
                written = platform::ReplaceFileContents(link, {"[s]\nk=v\n"});
                break;
            case kUpdate:
                written = AppendLine(link, "[s]\nk=v");
                break;
            case kProfile:
                written = WritePrivateProfileStringA("s", "k", "v", link.c_str()) != FALSE;
                if (!written) errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : 0;
                break;
            }
            EXPECT_EQ(written, c.followed) << how;
            if (c.followed) {
                EXPECT_NE(ScratchFolder::Read(notes).find("k=v"), std::string::npos) << how;
                continue;
            }
            EXPECT_EQ(errno, EACCES) << how;
            EXPECT_EQ(ScratchFolder::Read(notes), "notes\n") << how;
            EXPECT_EQ(NamesIn(home), std::vector<std::string>{"notes.txt"}) << how;
            EXPECT_EQ(NamesIn(shared), std::vector<std::string>{"shared.ini"}) << how;
        }
    }
    // A chain is judged link by link: the writer's own link to another user's link in a shared
    // folder is refused at the second.
    ScratchFolder scratch;
    const std::string shared = scratch / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ScratchFolder::Write(scratch / "notes.txt", "notes\n");
    ASSERT_TRUE(LinkAs(kOther, scratch / "notes.txt", shared + "/theirs"));
    fs::create_symlink(shared + "/theirs", scratch / "mine");
    EXPECT_FALSE(platform::ReplaceFileContents(scratch / "mine", {"x"}));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(ScratchFolder::Read(scratch / "notes.txt"), "notes\n");
}

// ---- two writers clearing the temporary name ---------------------------------------------------

// What a writer in a forked process tells through its pipes: each step it reaches, one byte; at
// the step it is to pause at, it waits for one byte back.
struct Paused {
    int report = -1;
    int go = -1;
    WriteStep at{};
};
Paused paused;

void ReportAndPause(WriteStep step) {
    const char code = static_cast<char>(step);
    (void)!::write(paused.report, &code, 1);
    if (step == paused.at) {
        char byte;
        (void)!::read(paused.go, &byte, 1);
    }
}

class Writer {
  public:
    // Starts AppendLine(path, line) in a forked process that pauses at the step `at`.
    Writer(const std::string& path, const std::string& line, WriteStep at) {
        int report[2], go[2];
        if (::pipe(report) != 0 || ::pipe(go) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(report[0]);
            ::close(go[1]);
            paused = {report[1], go[0], at};
            platform::SetWriteStepHook(ReportAndPause);
            if (AppendLine(path, line)) ::_exit(0);
            std::fprintf(stderr, "the writer of \"%s\" failed: %s\n", line.c_str(),
                         std::strerror(errno));
            ::_exit(1);
        }
        ::close(report[1]);
        ::close(go[0]);
        report_ = report[0];
        go_ = go[1];
    }
    ~Writer() {
        if (pid_ > 0) Answer();
        ::close(report_);
        ::close(go_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Waits until the writer reached one of the steps (two minutes at most, a guard); the step
    // reached, or a failure naming those it saw.
    ::testing::AssertionResult Reaches(std::initializer_list<WriteStep> steps) {
        std::string seen;
        for (;;) {
            pollfd p{report_, POLLIN, 0};
            if (::poll(&p, 1, 120000) != 1)
                return ::testing::AssertionFailure() << "after two minutes the writer had reached"
                                                     << (seen.empty() ? " nothing" : seen);
            char code;
            if (::read(report_, &code, 1) != 1)
                return ::testing::AssertionFailure()
                       << "the writer ended having reached" << (seen.empty() ? " nothing" : seen);
            const auto step = static_cast<WriteStep>(code);
            seen += std::string(" ") + platform_test::StepName(step);
            if (std::find(steps.begin(), steps.end(), step) != steps.end())
                return ::testing::AssertionSuccess() << seen;
        }
    }
    // Lets a paused writer go on (once: it pauses once, and may have ended since).
    void Go() {
        if (!told_) (void)!::write(go_, "g", 1);
        told_ = true;
    }
    int Reports() const { return report_; }
    // Lets the writer go on and waits for its answer.
    bool Answer() {
        Go();
        int status = 0;
        const bool ok =
            ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        pid_ = -1;
        return ok;
    }

  private:
    pid_t pid_ = -1;
    int report_ = -1;
    int go_ = -1;
    bool told_ = false;
};

// Waits until the writer `a` reaches the step `first` or `b` reaches `second` (two minutes at
// most, a guard).
::testing::AssertionResult EitherReaches(Writer& a, WriteStep first, Writer& b, WriteStep second) {
    for (;;) {
        pollfd p[2] = {{a.Reports(), POLLIN, 0}, {b.Reports(), POLLIN, 0}};
        if (::poll(p, 2, 120000) <= 0)
            return ::testing::AssertionFailure() << "after two minutes neither writer got there";
        for (int i = 0; i < 2; ++i) {
            if (!p[i].revents) continue;
            char code;
            if (::read(p[i].fd, &code, 1) != 1)
                return ::testing::AssertionFailure() << "writer " << i << " ended first";
            if (static_cast<WriteStep>(code) == (i == 0 ? first : second))
                return ::testing::AssertionSuccess();
        }
    }
}

// Two writers find a link under the temporary name. The first is paused just before it removes
// the link; the second goes as far as it can meanwhile. Whatever order they then take, each
// removes only what it saw, both answer TRUE and both lines are in the file.
TEST(FileWriterGuards, TwoWritersClearingALinkNeverBothHoldTheLock) {
    for (const char* planted : {"a link", "a socket"}) {
        ScratchFolder folder;
        const std::string target = folder / "target";
        ScratchFolder::Write(folder / "other", "other");
        const std::string temporary = platform::ReplacementPath(target);
        if (planted[2] == 'l') {
            fs::create_symlink(folder / "other", temporary);
        } else {
            // A socket cannot be opened: it is made by binding, here with mknod.
            ASSERT_EQ(::mknod(temporary.c_str(), S_IFSOCK | 0600, 0), 0);
        }
        Writer a(target, "a", WriteStep::Clearing);
        ASSERT_TRUE(a.Reaches({WriteStep::Clearing})) << planted;
        Writer b(target, "b", WriteStep::Locked);
        ASSERT_TRUE(b.Reaches({WriteStep::WillClear, WriteStep::Locked})) << planted;
        // The first removes what it saw and writes, unless the second took the lock first: then
        // the first waits for it.
        a.Go();
        ASSERT_TRUE(EitherReaches(a, WriteStep::Renamed, b, WriteStep::Locked)) << planted;
        EXPECT_TRUE(b.Answer()) << planted << ": the second writer";
        EXPECT_TRUE(a.Answer()) << planted << ": the first writer";
        const std::string text = ScratchFolder::Read(target);
        EXPECT_TRUE(text == "a\nb\n" || text == "b\na\n") << planted << ": " << text;
        EXPECT_EQ(ScratchFolder::Read(folder / "other"), "other") << planted;
        EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"other", "target"})) << planted;
    }
}

// ---- modes and ACLs ----------------------------------------------------------------------------

// A POSIX ACL in the form of its extended attribute: (tag, permissions, id) entries in tag order.
struct AclEntry {
    uint16_t tag;
    uint16_t perm;
    uint32_t id;
};
constexpr uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10,
                   kOtherEntry = 0x20;
constexpr uint32_t kNoId = 0xffffffff;

std::string AclBytes(std::initializer_list<AclEntry> entries) {
    std::string bytes;
    auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    put(2, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return bytes;
}

std::string AccessAcl(const std::string& path) {
    char bytes[1024];
    const ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", bytes, sizeof bytes);
    return n > 0 ? std::string(bytes, static_cast<size_t>(n)) : std::string();
}

// What a plain create with 0666 gives in the folder: the reference a new file must match.
std::string PlainCreate(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) ::close(fd);
    return path;
}

// In a folder with a default ACL, a new file written whole or by an update gets exactly what a
// plain create gives there; the writer used to narrow it to 0666 less the umask.
TEST(FileWriterGuards, ANewFileGetsWhatAPlainCreateGives) {
    const Umask umask(077);
    const gid_t group = 4242;
    struct Case {
        const char* what;
        std::string defaults;
    } cases[] = {
        {"everyone may read and write",
         AclBytes({{kUserObj, 6, kNoId}, {kGroupObj, 6, kNoId}, {kOtherEntry, 6, kNoId}})},
        {"a group is given read and write", AclBytes({{kUserObj, 6, kNoId},
                                                      {kGroupObj, 0, kNoId},
                                                      {kGroup, 6, group},
                                                      {kMask, 6, kNoId},
                                                      {kOtherEntry, 0, kNoId}})},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        if (::setxattr(folder.Path().c_str(), "system.posix_acl_default", c.defaults.data(),
                       c.defaults.size(), 0) != 0)
            GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
        const std::string reference = PlainCreate(folder / "plain");
        ASSERT_TRUE(platform::ReplaceFileContents(folder / "whole", {"x"})) << c.what;
        ASSERT_TRUE(AppendLine(folder / "updated", "x")) << c.what;
        for (const char* name : {"whole", "updated"}) {
            EXPECT_EQ(ModeOf(folder / name), ModeOf(reference)) << c.what << ", " << name;
            EXPECT_EQ(AccessAcl(folder / name), AccessAcl(reference)) << c.what << ", " << name;
        }
    }
}

// A replaced file keeps its mode and its access ACL, whether it has one or not, in a folder whose
// default ACL would give a new file another.
TEST(FileWriterGuards, AReplacedFileKeepsItsModeAndItsAcl) {
    ScratchFolder folder;
    const std::string defaults =
        AclBytes({{kUserObj, 6, kNoId}, {kGroupObj, 6, kNoId}, {kOtherEntry, 6, kNoId}});
    if (::setxattr(folder.Path().c_str(), "system.posix_acl_default", defaults.data(),
                   defaults.size(), 0) != 0)
        GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
    const std::string withAcl = folder / "with";
    const std::string without = folder / "without";
    ScratchFolder::Write(withAcl, "old\n");
    ScratchFolder::Write(without, "old\n");
    const std::string acl = AclBytes({{kUserObj, 6, kNoId},
                                      {kUser, 6, kOther},
                                      {kGroupObj, 4, kNoId},
                                      {kMask, 6, kNoId},
                                      {kOtherEntry, 0, kNoId}});
    ASSERT_EQ(::setxattr(withAcl.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
    ASSERT_EQ(::removexattr(without.c_str(), "system.posix_acl_access") == 0 || errno == ENODATA,
              true);
    ASSERT_EQ(::chmod(without.c_str(), 04640), 0);
    for (const std::string& path : {withAcl, without}) {
        const mode_t mode = ModeOf(path);
        const std::string before = AccessAcl(path);
        ASSERT_TRUE(platform::ReplaceFileContents(path, {"new\n"})) << path;
        EXPECT_EQ(ModeOf(path), mode) << path;
        EXPECT_EQ(AccessAcl(path), before) << path;
        ASSERT_TRUE(AppendLine(path, "more")) << path;
        EXPECT_EQ(ModeOf(path), mode) << path;
        EXPECT_EQ(AccessAcl(path), before) << path;
    }
}

// ---- kills -------------------------------------------------------------------------------------

// A writer killed after any of its steps leaves the old file until its rename and the new one
// after it, whole; the next write succeeds and leaves nothing beside the file.
TEST(FileWriterGuards, AWriterKilledAfterEachStepLeavesTheOldFileOrTheNew) {
    for (const bool update : {false, true}) {
        for (const WriteStep step : platform_test::kWriterSteps) {
            ScratchFolder folder;
            const std::string target = folder / "target";
            ScratchFolder::Write(target, "old\n");
            const std::string how = std::string(update ? "update" : "whole write") + " killed at " +
                                    platform_test::StepName(step);
            ASSERT_TRUE(platform_test::KilledAt(step, [&] {
                if (update)
                    AppendLine(target, "new");
                else
                    platform::ReplaceFileContents(target, {"old\nnew\n"});
            })) << how;
            EXPECT_EQ(ScratchFolder::Read(target),
                      step == WriteStep::Renamed ? "old\nnew\n" : "old\n")
                << how;
            ASSERT_TRUE(AppendLine(target, "next")) << how;
            EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"target"}) << how;
        }
    }
}

} // namespace
