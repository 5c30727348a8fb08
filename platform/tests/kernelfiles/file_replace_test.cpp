// ReplaceFileContents and UpdateFileContents: writers of one file in several processes at once
// each leave a whole file, never a mix, and lose none of each other's changes; links are written
// through; the lock is the writers' own, never the folder; the mode is kept or taken from the
// umask; and nothing but a plain file of the writer's own under the temporary name is written.
#include "platform/win/file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/processes_at_once.h"
#include "platform/tests/fifo_in_place.h"
#include "scratch_folder.h"
#include "writer_helpers.h"

namespace {

namespace fs = std::filesystem;
using writertest::AppendLine;
using writertest::ModeOf;
using writertest::Umask;

bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Every name under the folder, relative to it, sorted.
std::vector<std::string> NamesUnder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.push_back(e.path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Uniform(const std::string& text, size_t size) {
    return text.size() == size && text.find_first_not_of(text.front()) == std::string::npos;
}

TEST(FileReplace, WritersAtOnceEachLeaveAWholeFile) {
    ScratchFolder folder;
    const std::string path = folder / "shared.bin";
    constexpr size_t kSize = 256 * 1024;
    constexpr int kWriters = 4, kWrites = 10;
    ASSERT_TRUE(platform::ReplaceFileContents(path, {std::string(kSize, 'a')}));
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string half(kSize / 2, static_cast<char>('b' + w));
            bool ok = true;
            for (int i = 0; i < kWrites; ++i)
                ok = platform::ReplaceFileContents(path, {half, half}) && ok;
            ::_exit(ok ? 0 : 1);
        }
        writers.push_back(pid);
    }
    bool running = true;
    while (running) {
        EXPECT_TRUE(Uniform(ScratchFolder::Read(path), kSize));
        running = false;
        for (pid_t& pid : writers) {
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                pid = 0;
            }
            running = running || pid > 0;
        }
    }
    EXPECT_TRUE(Uniform(ScratchFolder::Read(path), kSize));
    EXPECT_FALSE(ScratchFolder::Exists(platform::ReplacementPath(path)));
}

// Two processes each add 200 lines of their own to one file, every change answered true: all 400
// are in the file afterwards, as each change reads the file under the lock it writes under.
TEST(FileReplace, ChangesOfProcessesAtOnceAreAllKept) {
    ScratchFolder folder;
    const std::string path = folder / "log.txt";
    constexpr int kProcesses = 2, kLines = 200;
    EXPECT_TRUE(platform_test::EachProcessSucceeds(kProcesses, [&](int p) {
        bool ok = true;
        for (int i = 0; i < kLines; ++i)
            ok = AppendLine(path, std::to_string(p) + "." + std::to_string(i)) && ok;
        return ok;
    })) << "a change answered false";
    std::set<std::string> lines;
    std::istringstream text(ScratchFolder::Read(path));
    for (std::string line; std::getline(text, line);)
        lines.insert(line);
    EXPECT_EQ(lines.size(), size_t{kProcesses * kLines});
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kLines; ++i)
            EXPECT_EQ(lines.count(std::to_string(p) + "." + std::to_string(i)), 1u)
                << p << "." << i;
    EXPECT_EQ(NamesUnder(folder.Path()), std::vector<std::string>{"log.txt"});
}

// A name that is a symbolic link, or a chain of them, is written through: the link stays and the
// file it names gets the contents, with its mode, replaced whole from beside it. A link that
// names no file creates that file.
TEST(FileReplace, ALinkIsWrittenThroughToTheFileItNames) {
    const Umask umask(022);
    struct Case {
        const char* what;
        std::function<void(const ScratchFolder&)> make; // makes "name" and what it leads to
        const char* file;                               // the file "name" leads to
        bool existed;
    } cases[] = {
        {"an absolute link to another folder",
         [](const ScratchFolder& f) {
             fs::create_directory(f / "elsewhere");
             ScratchFolder::Write(f / "elsewhere/real", "old");
             ::chmod((f / "elsewhere/real").c_str(), 0640);
             fs::create_symlink(f / "elsewhere/real", f / "name");
         },
         "elsewhere/real", true},
        {"a chain of relative links",
         [](const ScratchFolder& f) {
             fs::create_directory(f / "deeper");
             ScratchFolder::Write(f / "real", "old");
             ::chmod((f / "real").c_str(), 0640);
             fs::create_symlink("../real", f / "deeper/middle");
             fs::create_symlink("deeper/middle", f / "name");
         },
         "real", true},
        {"a link that names no file",
         [](const ScratchFolder& f) { fs::create_symlink("made", f / "name"); }, "made", false},
    };
    for (const Case& c : cases) {
        for (const bool update : {false, true}) {
            ScratchFolder folder;
            c.make(folder);
            const std::vector<std::string> before = NamesUnder(folder.Path());
            const std::string name = folder / "name", file = folder / c.file;
            std::string seen = "none";
            const bool written =
                update ? platform::UpdateFileContents(
                             name,
                             [&](const platform::CurrentFile& current, std::string* contents) {
                                 seen = current.exists ? current.contents : "none";
                                 *contents = "new";
                                 return platform::FileChange::Write;
                             })
                       : platform::ReplaceFileContents(name, {"n", "ew"});
            const std::string how = std::string(c.what) + (update ? ", updated" : ", replaced");
            ASSERT_TRUE(written) << how << ": " << std::strerror(errno);
            EXPECT_TRUE(IsLink(name)) << how;
            EXPECT_EQ(ScratchFolder::Read(file), "new") << how;
            EXPECT_EQ(ModeOf(file), c.existed ? 0640u : 0644u) << how;
            if (update) {
                EXPECT_EQ(seen, c.existed ? "old" : "none") << how;
            }
            // Nothing beside the link or the file: the temporary file went with the rename.
            std::vector<std::string> expected = before;
            if (!c.existed) expected.push_back(c.file);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(NamesUnder(folder.Path()), expected) << how;
        }
    }
}

// Links are followed up to a bound: a loop, or a chain one longer than the bound, is refused
// with ELOOP and nothing is written; a chain as long as the bound is followed.
TEST(FileReplace, AChainOfLinksIsFollowedUpToABound) {
    struct Case {
        const char* what;
        int links; // a chain of this many links to "file"; 0 for a loop of two
        bool written;
    } cases[] = {
        {"a loop", 0, false},
        {"a chain as long as the bound", platform::kMaxLinksFollowed, true},
        {"a chain longer than the bound", platform::kMaxLinksFollowed + 1, false},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        if (c.links == 0) {
            fs::create_symlink("b", folder / "a");
            fs::create_symlink("a", folder / "b");
        } else {
            for (int i = 0; i < c.links; ++i)
                fs::create_symlink(i + 1 == c.links ? "file" : std::to_string(i + 1),
                                   folder / (i == 0 ? "a" : std::to_string(i)));
        }
        const std::vector<std::string> before = NamesUnder(folder.Path());
        errno = 0;
        EXPECT_EQ(platform::ReplaceFileContents(folder / "a", {"x"}), c.written) << c.what;
        if (c.written) {
            EXPECT_EQ(ScratchFolder::Read(folder / "file"), "x") << c.what;
        } else {
            EXPECT_EQ(errno, ELOOP) << c.what;
            EXPECT_EQ(NamesUnder(folder.Path()), before) << c.what;
        }
    }
}

// Releases a lock on a folder once the call it holds up has returned, or, should the call wait
// on the lock, after a generous time so that a faulty build fails the test rather than hanging.
bool ReturnsWhileTheFolderIsLocked(const std::string& folder, const std::function<void()>& call) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
        ADD_FAILURE() << "cannot lock " << folder;
        return false;
    }
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false, freed = false;
    std::thread rescuer([&] {
        std::unique_lock lock(mutex);
        if (finished.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) return;
        freed = true;
        ::flock(fd, LOCK_UN);
    });
    call();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_all();
    rescuer.join();
    ::close(fd);
    return !freed;
}

// Another program's lock on the folder holds no write up: the writers' lock is their own file.
TEST(FileReplace, ALockOnTheFolderHoldsNoWriteUp) {
    ScratchFolder folder;
    const std::string path = folder / "file.txt";
    bool replaced = false, updated = false;
    EXPECT_TRUE(ReturnsWhileTheFolderIsLocked(folder.Path(), [&] {
        replaced = platform::ReplaceFileContents(path, {"first\n"});
        updated = AppendLine(path, "second");
    })) << "a write waited for the lock on the folder";
    EXPECT_TRUE(replaced);
    EXPECT_TRUE(updated);
    EXPECT_EQ(ScratchFolder::Read(path), "first\nsecond\n");
}

// A folder that may be written and searched but not listed is written as any other.
TEST(FileReplace, AFolderThatMayNotBeListedIsWritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
    for (const mode_t mode : {0300, 0333}) {
        ScratchFolder folder;
        const std::string sub = folder / "unlisted";
        fs::create_directory(sub);
        ScratchFolder::Write(sub + "/kept.txt", "old\n");
        ASSERT_EQ(::chmod(sub.c_str(), mode), 0);
        const bool replaced = platform::ReplaceFileContents(sub + "/new.txt", {"new"});
        const int replaceError = errno;
        const bool updated = AppendLine(sub + "/kept.txt", "more");
        const int updateError = errno;
        ASSERT_EQ(::chmod(sub.c_str(), 0700), 0);
        EXPECT_TRUE(replaced) << std::oct << mode << ": " << std::strerror(replaceError);
        EXPECT_TRUE(updated) << std::oct << mode << ": " << std::strerror(updateError);
        EXPECT_EQ(ScratchFolder::Read(sub + "/new.txt"), "new");
        EXPECT_EQ(ScratchFolder::Read(sub + "/kept.txt"), "old\nmore\n");
        EXPECT_EQ(NamesUnder(sub), (std::vector<std::string>{"kept.txt", "new.txt"}));
    }
}

// Whatever stands under the temporary name is never written through: a hard link or a symbolic
// link to another file, a link to no file, a FIFO. Each is removed and the temporary file made
// anew; what an interrupted write of this user left there is taken over.
TEST(FileReplace, WhatStandsUnderTheTemporaryNameIsNeverWrittenThrough) {
    struct Case {
        const char* what;
        std::function<void(const ScratchFolder&, const std::string& temporary)> plant;
    } cases[] = {
        {"a hard link to another file",
         [](const ScratchFolder& f, const std::string& t) {
             ASSERT_EQ(::link((f / "other").c_str(), t.c_str()), 0);
         }},
        {"a symbolic link to another file",
         [](const ScratchFolder& f, const std::string& t) { fs::create_symlink(f / "other", t); }},
        {"a symbolic link to no file",
         [](const ScratchFolder& f, const std::string& t) { fs::create_symlink(f / "ghost", t); }},
        {"a FIFO", [](const ScratchFolder&,
                      const std::string& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }},
        {"an interrupted write's leftover",
         [](const ScratchFolder&, const std::string& t) { ScratchFolder::Write(t, "half a fi"); }},
    };
    for (const Case& c : cases) {
        for (const bool update : {false, true}) {
            ScratchFolder folder;
            const std::string target = folder / "target";
            ScratchFolder::Write(folder / "other", "other");
            ScratchFolder::Write(target, "old");
            c.plant(folder, platform::ReplacementPath(target));
            const std::string how = std::string(c.what) + (update ? ", updated" : ", replaced");
            const bool written = update ? AppendLine(target, "+new")
                                        : platform::ReplaceFileContents(target, {"new"});
            EXPECT_TRUE(written) << how << ": " << std::strerror(errno);
            EXPECT_EQ(ScratchFolder::Read(target), update ? "old+new\n" : "new") << how;
            EXPECT_EQ(ScratchFolder::Read(folder / "other"), "other") << how;
            EXPECT_EQ(NamesUnder(folder.Path()), (std::vector<std::string>{"other", "target"}))
                << how;
        }
    }
}

// A new file takes 0666 less the umask, a replaced one keeps its mode.
TEST(FileReplace, ANewFileTakesTheUmaskAndAReplacedOneKeepsItsMode) {
    const Umask umask(027);
    ScratchFolder folder;
    const std::string path = folder / "file";
    ASSERT_TRUE(platform::ReplaceFileContents(path, {"1"}));
    EXPECT_EQ(ModeOf(path), 0640u);
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    ASSERT_TRUE(platform::ReplaceFileContents(path, {"2"}));
    EXPECT_EQ(ModeOf(path), 0604u);
    ASSERT_TRUE(AppendLine(path, "3"));
    EXPECT_EQ(ModeOf(path), 0604u);
    EXPECT_EQ(ScratchFolder::Read(path), "23\n");
}

// A folder or a FIFO in the file's place is neither written nor replaced, and the FIFO is not
// waited on.
TEST(FileReplace, WhatIsNoFileInTheFilesPlaceIsLeftAlone) {
    ScratchFolder folder;
    fs::create_directory(folder / "folder");
    FifoInPlace fifo(folder / "fifo");
    ASSERT_TRUE(fifo.Made());
    for (const char* name : {"folder", "fifo"}) {
        const std::string path = folder / name;
        bool replaced = true, updated = true;
        EXPECT_TRUE(fifo.ReturnsByItself(
            [&] {
                replaced = platform::ReplaceFileContents(path, {"x"});
                updated = AppendLine(path, "x");
            },
            std::chrono::seconds(20)))
            << name << ": a write waited for a writer of the FIFO";
        EXPECT_FALSE(replaced) << name;
        EXPECT_FALSE(updated) << name;
    }
    struct stat st {};
    ASSERT_EQ(::lstat((folder / "fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(NamesUnder(folder.Path()), (std::vector<std::string>{"fifo", "folder"}));
}

// A change that keeps the file needs no write: in a folder that may not be written it succeeds,
// one that would write fails, and neither leaves anything behind.
TEST(FileReplace, AChangeThatKeepsTheFileNeedsNoWrite) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
    ScratchFolder folder;
    const std::string sub = folder / "readonly";
    fs::create_directory(sub);
    ScratchFolder::Write(sub + "/file", "same");
    ASSERT_EQ(::chmod(sub.c_str(), 0500), 0);
    const auto change = [](const char* wanted) {
        return [wanted](const platform::CurrentFile& current, std::string* contents) {
            *contents = wanted;
            return current.contents == wanted ? platform::FileChange::Keep
                                              : platform::FileChange::Write;
        };
    };
    EXPECT_TRUE(platform::UpdateFileContents(sub + "/file", change("same")));
    EXPECT_FALSE(platform::UpdateFileContents(sub + "/file", change("other")));
    EXPECT_EQ(errno, EACCES);
    ASSERT_EQ(::chmod(sub.c_str(), 0700), 0);
    EXPECT_EQ(ScratchFolder::Read(sub + "/file"), "same");
    EXPECT_EQ(NamesUnder(sub), std::vector<std::string>{"file"});
}

} // namespace
