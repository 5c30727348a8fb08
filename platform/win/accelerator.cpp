// Keyboard accelerator tables: loaded from RT_ACCELERATOR resources or made from entries, and
// TranslateAccelerator, which turns a matching key or character into WM_COMMAND (nothing for a
// command whose item of the window's menu bar is grayed).
#include <mutex>
#include <vector>

#include "platform/win/handle_table.h"
#include "platform/win/resource.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

struct Table {
    std::vector<ACCEL> entries;
};

struct Tables {
    std::mutex mutex;
    HandleTable<Table> table;
};

Tables& T() {
    static auto* tables = new Tables; // lives for the whole process
    return *tables;
}

HACCEL Add(std::vector<ACCEL> entries) {
    auto t = std::make_unique<Table>();
    t->entries = std::move(entries);
    std::lock_guard lock(T().mutex);
    return reinterpret_cast<HACCEL>(static_cast<uintptr_t>(T().table.Add(std::move(t))));
}

// The entries of a table (a copy, so that no lock is held while a command is sent).
bool EntriesOf(HACCEL handle, std::vector<ACCEL>* out) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(handle);
    if (!v || v > 0xFFFFFFFFu) return false;
    std::lock_guard lock(T().mutex);
    const Table* t = T().table.Find(static_cast<uint32_t>(v));
    if (!t) return false;
    *out = t->entries;
    return true;
}

bool Held(int key) {
    return GetKeyState(key) < 0;
}

// The popup menu of a menu bar (or of one of its popups) that holds the command, and its
// position there; false when no item of the menu has that command.
bool FindCommand(HMENU menu, UINT command, HMENU* popup, int* position, int depth = 0) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && depth < 8; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            if (FindCommand(sub, command, popup, position, depth + 1)) return true;
        } else if (depth > 0 && GetMenuItemID(menu, i) == command) {
            *popup = menu;
            *position = i;
            return true;
        }
    }
    return false;
}

// Whether the command of an accelerator may go out. A command that is also an item of the
// window's menu bar is looked at as the user would see it: the window hears WM_INITMENU and
// WM_INITMENUPOPUP as if the menu opened, and a grayed or disabled item sends nothing.
bool CommandEnabled(HWND hwnd, UINT command) {
    const HMENU bar = GetMenu(hwnd);
    HMENU popup = nullptr;
    int position = 0;
    if (!bar || !FindCommand(bar, command, &popup, &position)) return true;
    if (IsWindowEnabled(hwnd) && !GetCapture() && !IsIconic(hwnd)) {
        SendMessageA(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
        if (IsWindow(hwnd) && IsMenu(popup))
            SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                         MAKELPARAM(position, FALSE));
    }
    if (!IsWindow(hwnd) || !IsMenu(popup)) return false;
    return !(GetMenuState(popup, static_cast<UINT>(position), MF_BYPOSITION) &
             (MF_GRAYED | MF_DISABLED));
}

} // namespace
} // namespace platform::win

using namespace platform::win;

extern "C" {

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
    const HRSRC res = FindResourceA(instance, name, RT_ACCELERATOR);
    if (!res) return nullptr;
    const auto* d = static_cast<const BYTE*>(LockResource(LoadResource(instance, res)));
    const DWORD size = SizeofResource(instance, res);
    if (!d) return nullptr;
    std::vector<ACCEL> entries;
    for (DWORD at = 0; at + 8 <= size; at += 8) {
        const WORD flags = static_cast<WORD>(d[at] | (d[at + 1] << 8));
        entries.push_back({static_cast<BYTE>(flags & 0x7F),
                           static_cast<WORD>(d[at + 2] | (d[at + 3] << 8)),
                           static_cast<WORD>(d[at + 4] | (d[at + 5] << 8))});
        if (flags & 0x80) break;
    }
    return entries.empty() ? nullptr : Add(std::move(entries));
}

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count) {
    if (!entries || count <= 0) return nullptr;
    return Add(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(table);
    if (!v || v > 0xFFFFFFFFu) return FALSE;
    std::lock_guard lock(T().mutex);
    return T().table.Remove(static_cast<uint32_t>(v)) != nullptr;
}

int CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count) {
    std::vector<ACCEL> all;
    if (!EntriesOf(table, &all)) return 0;
    if (!entries) return static_cast<int>(all.size());
    const int n = std::min(count, static_cast<int>(all.size()));
    for (int i = 0; i < n; ++i)
        entries[i] = all[static_cast<size_t>(i)];
    return std::max(n, 0);
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) {
    if (!msg || !IsWindow(hwnd)) return 0;
    std::vector<ACCEL> entries;
    if (!EntriesOf(table, &entries)) return 0;
    const UINT m = msg->message;
    const bool keyMessage = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    const bool charMessage = m == WM_CHAR || m == WM_SYSCHAR;
    if (!keyMessage && !charMessage) return 0;
    const bool alt = (msg->lParam & (1 << 29)) != 0;
    for (const ACCEL& a : entries) {
        if (keyMessage) {
            if (!(a.fVirt & FVIRTKEY) || a.key != msg->wParam) continue;
            if (((a.fVirt & FSHIFT) != 0) != Held(VK_SHIFT)) continue;
            if (((a.fVirt & FCONTROL) != 0) != Held(VK_CONTROL)) continue;
            if (((a.fVirt & FALT) != 0) != alt) continue;
        } else {
            if ((a.fVirt & FVIRTKEY) || a.key != msg->wParam) continue;
            if (((a.fVirt & FALT) != 0) != (m == WM_SYSCHAR)) continue;
        }
        // A key of the table is taken even when its command is grayed and goes nowhere.
        if (CommandEnabled(hwnd, a.cmd) && IsWindow(hwnd))
            SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
}
