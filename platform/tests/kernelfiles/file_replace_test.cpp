// ReplaceFileContents: writers of one file in several processes at once each leave a whole file,
// never a mix, and a reader meanwhile sees one whole file or another.
#include "platform/win/file_replace.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_folder.h"

namespace {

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

} // namespace
