// Runs one piece of work in several forked processes at once, for tests of what two programs
// writing one file leave behind.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace platform_test {

// Forks `processes` children, each running `work(process)` with its number, and waits for them
// all; success when every child's work answered true (a child answering false names itself).
inline ::testing::AssertionResult EachProcessSucceeds(int processes,
                                                      const std::function<bool(int)>& work) {
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t pid = ::fork();
        if (pid < 0) return ::testing::AssertionFailure() << "fork failed";
        if (pid == 0) ::_exit(work(p) ? 0 : 1);
        children.push_back(pid);
    }
    std::string failed;
    for (size_t p = 0; p < children.size(); ++p) {
        int status = 0;
        if (::waitpid(children[p], &status, 0) != children[p] || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            failed += " " + std::to_string(p);
    }
    if (failed.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the work of process(es)" << failed << " failed";
}

} // namespace platform_test
