// Thread identities: a number per thread, 1 for the thread that loaded the platform.
#include "platform/win/threads.h"

#include <atomic>

namespace {

std::atomic<DWORD> nextThreadId{1};

DWORD NewThreadId() {
    return nextThreadId.fetch_add(1);
}

thread_local const DWORD thisThreadId = NewThreadId();

// Asks once while the platform is being loaded, so that the loading thread is thread 1.
[[maybe_unused]] const DWORD loadingThread = GetCurrentThreadId();

} // namespace

extern "C" DWORD GetCurrentThreadId() {
    return thisThreadId;
}
