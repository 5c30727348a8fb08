// Thread identities as the window system sees them.
//
// The thread that loads the platform is thread 1, the thread that owns every window (the
// window system runs in one thread at a time). Every other thread gets the next number the
// first time it asks. Thread-specific hooks (SetWindowsHookEx with a thread id) run only in the
// thread they name.
#pragma once

#include "platform/win/types.h"

extern "C" {
SUITE_EXPORT DWORD GetCurrentThreadId();
}
