// The popup's edit ("KDeditSubclass"): the system edit with the editable region in front of it.
//
// Before each message the edit looks up its control's region. A selection is outside the region
// when a region is set and the selection starts before it or ends after it; the read-only region
// leaves every selection outside, however long the text. Typing, deleting, pasting and replacing
// outside the region are ignored; Backspace and Delete never reach across the region's ends.
// After each message that changed the length of the text, the region's end moves by the change
// (never below its start), unless the region was stored anew meanwhile or is the read-only one.
// A change that would carry the region's end past 0xFFFE is refused: 16-bit positions cannot
// follow it.
//
// Cut and paste happen only as keyboard commands (Ctrl+X, Ctrl+V on key-up) inside the region;
// the popup's system menu reaches the system edit directly. Tab moves the focus on in the host.
#include <algorithm>
#include <cstring>
#include <string>

#include "hostaddons/moveedit/library_state.h"
#include "hostaddons/moveedit/moveedit.h"

using namespace moveedit;

namespace {

constexpr DWORD kLastPosition = 0xFFFE;

struct Region {
    DWORD value = 0;
    bool Set() const { return value != 0; }
    bool ReadOnly() const { return value == KADMOEDITCTRL_READONLY_REGION; }
    DWORD Start() const { return LOWORD(value); }
    DWORD End() const { return HIWORD(value); }
};

struct Selection {
    DWORD start = 0, end = 0;
};

LRESULT System(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(State().systemEdit, hwnd, message, wParam, lParam);
}

HWND ControlOfEdit(HWND edit) {
    const HWND popup = GetParent(edit);
    const HWND control = reinterpret_cast<HWND>(
        static_cast<uintptr_t>(static_cast<DWORD>(GetWindowLongA(popup, kOwnerControl))));
    if (IsWindow(control)) return control;
    return State().creating;
}

Selection SelectionOf(HWND edit) {
    Selection s;
    System(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s.start), reinterpret_cast<LPARAM>(&s.end));
    return s;
}

size_t TextLength(HWND edit) {
    return static_cast<size_t>(System(edit, WM_GETTEXTLENGTH, 0, 0));
}

bool Outside(const Region& r, const Selection& s) {
    if (!r.Set()) return false;
    if (r.ReadOnly()) return true;
    return s.start < r.Start() || s.end > r.End();
}

// Backspace and Delete: ignored outside the region, at its start (nothing of the region lies
// before the caret), with an empty region, and (Delete with no selection) at its end.
bool DeleteRefused(const Region& r, const Selection& s, bool forward) {
    if (!r.Set()) return false;
    if (Outside(r, s) || s.end <= r.Start() || r.End() <= r.Start()) return true;
    return forward && s.start == s.end && s.end >= r.End();
}

// Whether a change inside the region that adds `added` characters in place of the selection
// would carry the region's end past what 16 bits can hold.
bool Overflows(const Region& r, const Selection& s, size_t added) {
    if (!r.Set()) return false;
    const size_t end = static_cast<size_t>(r.End()) + added - (s.end - s.start);
    return end > kLastPosition;
}

size_t ClipboardTextLength(HWND edit) {
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(edit)) return 0;
    const char* text = static_cast<const char*>(GetClipboardData(CF_TEXT));
    const size_t n = text ? std::strlen(text) : 0;
    CloseClipboard();
    return n;
}

// Runs a clipboard command (WM_CUT, WM_COPY, WM_PASTE) as one the keyboard gave.
void KeyboardClipboard(HWND edit, UINT message) {
    LibraryState& s = State();
    const bool before = s.keyboardClipboard;
    s.keyboardClipboard = true;
    SendMessageA(edit, message, 0, 0);
    State().keyboardClipboard = before;
}

// WM_GETTEXT with a region: the region's text at the start of the buffer, cut to the buffer.
void RegionText(HWND edit, const Region& r, char* buffer, size_t size) {
    if (!buffer || size == 0 || size <= r.Start()) return;
    const size_t length = TextLength(edit);
    std::string text(length + 1, '\0');
    const size_t n = static_cast<size_t>(
        System(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(std::min(n, length));
    const size_t from = std::min<size_t>(r.Start(), text.size());
    const size_t to = std::clamp<size_t>(r.End(), from, text.size());
    const size_t count = std::min(to - from, size - 1);
    std::memmove(buffer, text.data() + from, count);
    buffer[count] = '\0';
}

LRESULT Dispatch(HWND hwnd, HWND control, const Region& region, UINT message, WPARAM wParam,
                 LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        if (control && GetWindowWord(control, kWrapFlag) == 1) {
            // A wrapping edit: no horizontal scrolling.
            const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
            SetWindowLongA(
                hwnd, GWL_STYLE,
                static_cast<LONG>(style & ~static_cast<DWORD>(WS_HSCROLL | ES_AUTOHSCROLL)));
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                             SWP_FRAMECHANGED);
        }
        break;
    case WM_SETTEXT:
        if (control) StoreRegion(control, 0);
        break;
    case WM_GETTEXT: {
        const LRESULT n = System(hwnd, message, wParam, lParam);
        if (region.Set())
            RegionText(hwnd, region, reinterpret_cast<char*>(lParam), static_cast<size_t>(wParam));
        return n;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case EM_SETREADONLY:
        if (control) StoreRegion(control, wParam ? KADMOEDITCTRL_READONLY_REGION : 0);
        return 1;
    case EM_REPLACESEL: {
        const Selection s = SelectionOf(hwnd);
        const char* text = reinterpret_cast<const char*>(lParam);
        if (Outside(region, s) || Overflows(region, s, text ? std::strlen(text) : 0)) return 1;
        break;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
        const Selection s = SelectionOf(hwnd);
        if (wParam == VK_BACK || wParam == VK_DELETE) {
            if (DeleteRefused(region, s, wParam == VK_DELETE)) return 0;
        } else if (wParam == VK_RETURN) {
            if (Outside(region, s)) return 0;
            wParam = 10;
        } else if (message == WM_KEYUP && GetKeyState(VK_CONTROL) < 0 &&
                   (wParam == 'C' || wParam == 'V' || wParam == 'X')) {
            KeyboardClipboard(hwnd, wParam == 'C' ? WM_COPY : wParam == 'V' ? WM_PASTE : WM_CUT);
            return 0;
        }
        break;
    }
    case WM_CHAR: {
        const Selection s = SelectionOf(hwnd);
        if (wParam == '\b') {
            if (DeleteRefused(region, s, false)) return 0;
        } else if (wParam == '\t') {
            const HWND host = control ? GetParent(control) : nullptr;
            const bool back = GetKeyState(VK_SHIFT) < 0;
            if (host)
                if (const HWND next = GetNextDlgTabItem(host, control, back)) SetFocus(next);
            return 0;
        } else if (wParam == '\r') {
            if (Outside(region, s) || Overflows(region, s, 2)) return 0;
            wParam = 10;
        } else if (Outside(region, s) || (wParam >= 0x20 && Overflows(region, s, 1))) {
            return 0;
        }
        break;
    }
    case WM_SYSKEYDOWN:
        if (control)
            if (const HWND host = GetAncestor(control, GA_ROOT)) SetActiveWindow(host);
        return 0;
    case WM_CUT:
    case WM_PASTE: {
        const Selection s = SelectionOf(hwnd);
        if (!State().keyboardClipboard || Outside(region, s)) return 1;
        if (message == WM_PASTE && Overflows(region, s, ClipboardTextLength(hwnd))) return 1;
        break;
    }
    default:
        break;
    }
    return System(hwnd, message, wParam, lParam);
}

} // namespace

MOVEEDIT_API LRESULT CALLBACK MultilineEditWndProc(HWND hwnd, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
    LibraryState& state = State();
    if (!state.systemEdit) return DefWindowProcA(hwnd, message, wParam, lParam);
    const HWND control = ControlOfEdit(hwnd);
    const Region region{control ? RegionOf(control) : 0};
    if (message == WM_NCCREATE || message == WM_NCDESTROY || !region.Set() || region.ReadOnly())
        return Dispatch(hwnd, control, region, message, wParam, lParam);

    // The region's end follows the length of the text, unless the region is stored anew while
    // the message is processed.
    const unsigned writes = state.regionWrites;
    const size_t before = TextLength(hwnd);
    const LRESULT result = Dispatch(hwnd, control, region, message, wParam, lParam);
    if (!IsWindow(hwnd) || !IsWindow(control)) return result;
    const size_t after = TextLength(hwnd);
    if (after != before && State().regionWrites == writes && RegionOf(control) == region.value) {
        const long long end = static_cast<long long>(region.End()) + static_cast<long long>(after) -
                              static_cast<long long>(before);
        const DWORD moved = static_cast<DWORD>(
            std::clamp<long long>(end, region.Start(), static_cast<long long>(kLastPosition)));
        StoreRegion(control, MAKELONG(static_cast<WORD>(region.Start()), static_cast<WORD>(moved)));
    }
    return result;
}
