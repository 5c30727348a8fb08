// The menu mouse hook: the per-process state, the hook procedure and the exports.
#include "hostaddons/menuhook/menuhook.h"

#include <iterator>

namespace {

struct HookState {
    HHOOK hook = nullptr;
    HWND popup = nullptr;
    RECT rect{}; // screen coordinates
    HWND allowed = nullptr;
    BOOL inside = FALSE; // the release that closed the popup lay inside it
};

HookState& S() {
    static HookState state;
    return state;
}

LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
    HookState& s = S();
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    if (code >= 0 && code != HC_NOREMOVE && info) {
        const UINT message = static_cast<UINT>(wParam);
        if (message == WM_LBUTTONDOWN || message == WM_NCLBUTTONDOWN) {
            if (WindowFromPoint(info->pt) != s.allowed) PostMessageA(s.popup, WM_CLOSE, 0, 0);
        } else if (message == WM_LBUTTONUP && !PtInRect(&s.rect, info->pt)) {
            RECT popupRect{};
            s.inside = GetWindowRect(s.popup, &popupRect) && PtInRect(&popupRect, info->pt);
            const LRESULT result = CallNextHookEx(s.hook, code, wParam, lParam);
            PostMessageA(S().popup, WM_CLOSE, 0, 0);
            return result;
        }
    }
    return CallNextHookEx(s.hook, code, wParam, lParam);
}

} // namespace

MENUHOOK_API void WINAPI SetMenuMouseHook(HWND popup, HWND allowed, const RECT* screenRect) {
    HookState& s = S();
    if (!s.hook)
        s.hook = SetWindowsHookExA(WH_MOUSE, MouseHookProc, GetModuleHandleA("menuhook"), 0);
    s.popup = popup;
    s.allowed = allowed;
    s.rect = screenRect ? *screenRect : RECT{};
}

MENUHOOK_API BOOL WINAPI ResetMenuMouseHook(void) {
    HookState& s = S();
    if (!s.hook) return 0;
    UnhookWindowsHookEx(s.hook);
    s.hook = nullptr;
    s.popup = nullptr;
    s.allowed = nullptr;
    const BOOL inside = s.inside;
    s.inside = FALSE;
    return inside;
}

MENUHOOK_API BOOL WINAPI MenuHookDllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}

namespace {

const platform::ModuleExport kExports[] = {
    {0, "_SetMenuMouseHook@12", reinterpret_cast<FARPROC>(&SetMenuMouseHook)},
    {0, "_ResetMenuMouseHook@0", reinterpret_cast<FARPROC>(&ResetMenuMouseHook)},
    {0, "_DllMain@12", reinterpret_cast<FARPROC>(&MenuHookDllMain)},
};

const bool kRegistered =
    (platform::RegisterModuleExports(platform::ThisModule(), kExports, std::size(kExports)), true);

} // namespace
