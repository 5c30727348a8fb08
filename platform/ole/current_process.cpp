// CoGetCurrentProcess: a per-thread number handed out from one process-wide counter the first
// time a thread asks. Costs: one atomic increment per thread, then a thread-local read.
#include <atomic>

#include "platform/ole/objbase.h"

namespace {

std::atomic<DWORD> lastNumber{0};
thread_local DWORD threadNumber = 0;

} // namespace

extern "C" DWORD CoGetCurrentProcess() {
    if (threadNumber == 0) threadNumber = ++lastNumber;
    return threadNumber;
}
