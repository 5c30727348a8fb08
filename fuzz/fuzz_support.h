// What every fuzz target shares: UBSan stops at the first report, ASan at an allocation above
// 256 MiB, a broken promise aborts with
// the target's name and what broke, and a scratch folder of the process's own for targets that
// go through files. Included once by each target's single source.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win/tempfile.h"

extern "C" __attribute__((visibility("default"))) const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

// No input of a few kilobytes has a reason to ask for a quarter of a gigabyte at once: a length
// taken from damaged bytes and allocated before it is checked is a finding (in the replays as
// under libFuzzer, whose own limit is far higher).
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "max_allocation_size_mb=256";
}

namespace fuzz {

// Aborts with "<target>: <what>" unless ok.
inline void Require(bool ok, const char* target, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

// "<temp>/<prefix><pid>/", made on first use and removed at exit.
inline const std::string& ScratchFolder(const char* prefix) {
    // Never destroyed, so that the exit handler can still use it.
    static const std::string* folder = [prefix] {
        char base[MAX_PATH];
        GetTempPathA(sizeof base, base);
        const std::string f = std::string(base) + prefix + std::to_string(::getpid());
        ::mkdir(f.c_str(), 0700);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return new std::string(f + "/");
    }();
    return *folder;
}

} // namespace fuzz
