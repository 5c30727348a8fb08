// Kills a writer of a user's file at a chosen step of the platform's file writer, for tests that
// check what a killed write leaves: the old file or the new one, whole, and nothing that keeps
// the next write from succeeding.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <initializer_list>

#include "platform/win/file_replace.h"

namespace platform_test {

// Every step after which a writer can be killed, in their order.
inline constexpr std::initializer_list<platform::WriteStep> kWriterSteps = {
    platform::WriteStep::Locked, platform::WriteStep::Written, platform::WriteStep::Flushed,
    platform::WriteStep::Renamed};

inline const char* StepName(platform::WriteStep step) {
    switch (step) {
    case platform::WriteStep::WillClear:
        return "will clear";
    case platform::WriteStep::Clearing:
        return "clearing";
    case platform::WriteStep::Locked:
        return "locked";
    case platform::WriteStep::Written:
        return "written";
    case platform::WriteStep::Flushed:
        return "flushed";
    case platform::WriteStep::Renamed:
        return "renamed";
    }
    return "?";
}

namespace detail {
inline platform::WriteStep killAt;
inline void KillAtStep(platform::WriteStep step) {
    if (step == killAt) ::raise(SIGKILL);
}
} // namespace detail

// Runs `write` in a forked process that is killed as the file writer reaches `step`. Success
// when it was killed there; a failure says how the process ended instead.
inline ::testing::AssertionResult KilledAt(platform::WriteStep step,
                                           const std::function<void()>& write) {
    const pid_t pid = ::fork();
    if (pid < 0) return ::testing::AssertionFailure() << "fork failed";
    if (pid == 0) {
        detail::killAt = step;
        platform::SetWriteStepHook(detail::KillAtStep);
        write();
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return ::testing::AssertionFailure() << "the writer could not be waited for";
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the writer was not killed at the step \"" << StepName(step) << "\""
           << ": it ended with status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

} // namespace platform_test
