// The notebook keyboard hook: the per-process table of callbacks, the hook procedure and the
// exports. The table is guarded by a mutex; a callback is called without it.
#include "hostaddons/menuhook2/menuhook2.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace {

struct Entry {
    NOTEBOOKKEYPROC callback = nullptr;
    DWORD thread = 0;
};

struct HookState {
    std::mutex mutex;
    Entry entries[kNotebookHookEntries];
    int count = 0;
    HHOOK hook = nullptr;
};

HookState& S() {
    static HookState state;
    return state;
}

} // namespace

MENUHOOK2_API void WINAPI InitNotebookHook(NOTEBOOKKEYPROC callback) {
    if (!callback) return;
    HookState& s = S();
    std::lock_guard lock(s.mutex);
    if (s.count >= kNotebookHookEntries) return;
    s.entries[s.count++] = {callback, GetCurrentThreadId()};
    if (s.count == 1 && !s.hook)
        s.hook =
            SetWindowsHookExA(WH_KEYBOARD, NotebookKeyHookProc, GetModuleHandleA("menuhook2"), 0);
}

MENUHOOK2_API void WINAPI ExitNotebookHook(void) {
    HookState& s = S();
    std::lock_guard lock(s.mutex);
    if (s.count == 0) return;
    const DWORD thread = GetCurrentThreadId();
    Entry* end = std::remove_if(s.entries, s.entries + s.count,
                                [thread](const Entry& e) { return e.thread == thread; });
    s.count = static_cast<int>(end - s.entries);
    std::fill(end, s.entries + kNotebookHookEntries, Entry{});
    if (s.count == 0 && s.hook) {
        UnhookWindowsHookEx(s.hook);
        s.hook = nullptr;
    }
}

MENUHOOK2_API LRESULT CALLBACK NotebookKeyHookProc(int code, WPARAM key, LPARAM flags) {
    HookState& s = S();
    HHOOK hook = nullptr;
    NOTEBOOKKEYPROC callback = nullptr;
    {
        std::lock_guard lock(s.mutex);
        hook = s.hook;
        const DWORD thread = GetCurrentThreadId();
        for (int i = 0; i < s.count; ++i)
            if (s.entries[i].thread == thread) {
                callback = s.entries[i].callback;
                break;
            }
    }
    if (code < 0) return CallNextHookEx(hook, code, key, flags);
    if (code == HC_NOREMOVE) return 0;
    const HWND focus = GetFocus();
    if (focus && IsIconic(focus)) return CallNextHookEx(hook, code, key, flags);
    if (callback)
        if (const LONG handled = callback(focus, key, flags)) return handled;
    return CallNextHookEx(hook, code, key, flags);
}

MENUHOOK2_API BOOL WINAPI NotebookHookDllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}

namespace {

const platform::ModuleExport kExports[] = {
    {0, "_InitNotebookHook@4", reinterpret_cast<FARPROC>(&InitNotebookHook)},
    {0, "_ExitNotebookHook@0", reinterpret_cast<FARPROC>(&ExitNotebookHook)},
    {0, "_NotebookKeyHookProc@12", reinterpret_cast<FARPROC>(&NotebookKeyHookProc)},
    {0, "_DllMain@12", reinterpret_cast<FARPROC>(&NotebookHookDllMain)},
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
