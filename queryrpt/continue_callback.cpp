// The default continue callback.
#include "queryrpt/continue_callback.h"

#include "platform/win/clock.h"
#include "platform/win/winuser.h"

namespace {
bool g_pumped = false;
DWORD g_lastPump = 0;
} // namespace

int PumpMessages(intptr_t) {
    const DWORD now = GetTickCount();
    if (g_pumped && now - g_lastPump < kPumpInterval) return 1;
    g_pumped = true;
    g_lastPump = now;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 1;
}

int AlwaysContinue(intptr_t) {
    return 1;
}
