// DefWindowProc: what a window does with a message its procedure leaves alone.
#include <algorithm>
#include <utility>
#include <vector>
#include <cstring>

#include "platform/desk/desk.h"
#include "platform/screen/display.h"
#include "platform/win/control_internal.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

void CalcClient(Window* w, RECT* windowRectInParent) {
    const RECT wr = *windowRectInParent;
    const RECT c = DefaultClientRect(w, wr);
    *windowRectInParent = {wr.left + c.left, wr.top + c.top, wr.left + c.right, wr.top + c.bottom};
}

bool HasCaption(const Window* w) {
    return (w->style & WS_CAPTION) == WS_CAPTION;
}

WPARAM SizeKind(const Window* w) {
    if (w->style & WS_MINIMIZE) return SIZE_MINIMIZED;
    if (w->style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

void SendHelp(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return;
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
    info.hItemHandle = hwnd;
    info.dwContextId = 0;
    GetCursorPos(&info.MousePos);
    SendMessageA(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// The cursor over a part of the frame: the sizing borders show the directions they size in.
LPCSTR NonClientCursor(int hit) {
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
        return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return IDC_SIZENESW;
    default:
        return IDC_ARROW;
    }
}

// SC_KEYMENU (`key`: the mnemonic typed with Alt, 0 for Alt or F10 alone, a space for the system
// menu) and SC_MOUSEMENU (`key`: the point of the click on the bar): the menu opens on the screen
// and the command chosen is posted. Nothing happens without a display.
void MenuFromScreen(HWND hwnd, WPARAM command, LPARAM key) {
    if (!platform::screen::Current()) return;
    Window* w = Find(hwnd);
    if (!w) return;
    const HWND top = TopLevelOf(w)->hwnd;
    if (command == SC_KEYMENU && key == ' ') {
        if (HMENU system = GetSystemMenu(top, FALSE)) {
            RECT r;
            GetWindowRect(top, &r);
            const UINT id = static_cast<UINT>(
                TrackPopupMenu(system, TPM_RETURNCMD, r.left + kDialogFrameWidth,
                               r.top + kDialogFrameWidth + kCaptionHeight, 0, top, nullptr));
            if (id && IsWindow(top)) PostMessageA(top, WM_SYSCOMMAND, id, 0);
        }
        return;
    }
    if (!GetMenu(top)) {
        if (command == SC_KEYMENU && key) MessageBeep(0);
        return;
    }
    int index = 0;
    if (command == SC_MOUSEMENU) {
        const POINT p{GET_X_LPARAM(key), GET_Y_LPARAM(key)};
        const std::vector<RECT> items = MenuBarItemRects(top);
        index = -1;
        for (size_t i = 0; i < items.size(); ++i)
            if (p.x >= items[i].left - 6 && p.x < items[i].right + 6) index = static_cast<int>(i);
        if (index < 0) return;
    } else if (key) {
        index = MenuBarItemOfMnemonic(top, static_cast<unsigned char>(key));
        if (index < 0) {
            MessageBeep(0);
            return;
        }
    }
    const UINT id = TrackMenuBarOnScreen(top, index);
    if (id && IsWindow(top)) PostMessageA(top, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// The window and the box of its caption (HTCLOSE, HTMINBUTTON, HTMAXBUTTON) that the left
// button went down on.
struct BoxPress {
    HWND hwnd = nullptr;
    WPARAM hit = 0;
};
BoxPress& BoxPressed() {
    static BoxPress pressed;
    return pressed;
}

bool IsCaptionBox(WPARAM hit) {
    return hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON;
}

// The command of a caption's box: its minimize box restores a minimized window, its maximize
// box a maximized one; a box without its style does nothing.
WPARAM BoxCommand(const Window* w, WPARAM hit) {
    if (hit == HTCLOSE) return SC_CLOSE;
    if (hit == HTMINBUTTON)
        return !(w->style & WS_MINIMIZEBOX) ? 0
               : (w->style & WS_MINIMIZE)   ? SC_RESTORE
                                            : SC_MINIMIZE;
    if (hit == HTMAXBUTTON)
        return !(w->style & WS_MAXIMIZEBOX) ? 0
               : (w->style & WS_MAXIMIZE)   ? SC_RESTORE
                                            : SC_MAXIMIZE;
    return 0;
}

// A double click on the caption maximizes a window that has the maximize box and restores a
// maximized or minimized one.
WPARAM CaptionDoubleClickCommand(const Window* w) {
    if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) return SC_RESTORE;
    return (w->style & WS_MAXIMIZEBOX) ? SC_MAXIMIZE : 0;
}

// The system menu of a top-level window, opened at a screen point (a right click on its
// caption); the command chosen is posted.
void SystemMenuAt(HWND hwnd, POINT at) {
    if (!platform::screen::Current()) return;
    Window* w = Find(hwnd);
    if (!w) return;
    const HWND top = TopLevelOf(w)->hwnd;
    HMENU system = GetSystemMenu(top, FALSE);
    if (!system) return;
    const UINT id =
        static_cast<UINT>(TrackPopupMenu(system, TPM_RETURNCMD, at.x, at.y, 0, top, nullptr));
    if (id && IsWindow(top)) PostMessageA(top, WM_SYSCOMMAND, id, MAKELPARAM(at.x, at.y));
}

} // namespace
} // namespace platform::win

using namespace platform::win;

extern "C" {

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE:
        if (!lParam) return 0;
        if (wParam)
            CalcClient(w, &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]);
        else
            CalcClient(w, reinterpret_cast<RECT*>(lParam));
        return 0;
    case WM_NCHITTEST:
        return DefaultHitTest(w, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONUP: {
        // A box of the caption acts when the button that was pressed on it is released on it.
        const BoxPress pressed = std::exchange(BoxPressed(), BoxPress{});
        if (IsCaptionBox(wParam) && pressed.hwnd == hwnd && pressed.hit == wParam)
            if (const WPARAM command = BoxCommand(w, wParam))
                SendMessageA(hwnd, WM_SYSCOMMAND, command, lParam);
        return 0;
    }
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && !(w->style & WS_CHILD))
            if (const WPARAM command = CaptionDoubleClickCommand(w))
                SendMessageA(hwnd, WM_SYSCOMMAND, command, lParam);
        return 0;
    case WM_NCRBUTTONUP:
        // A right click on the caption or its boxes opens the system menu there (the window
        // managers of the desktop take Alt+Space for their own).
        if ((wParam == HTCAPTION || wParam == HTSYSMENU || IsCaptionBox(wParam)) &&
            (w->style & WS_SYSMENU))
            SystemMenuAt(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_NCLBUTTONDOWN:
        BoxPressed() = IsCaptionBox(wParam) ? BoxPress{hwnd, wParam} : BoxPress{};
        if (wParam == HTMENU) {
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
            return 0;
        }
        if (wParam == HTCAPTION) {
            // A press on the caption moves the window for as long as the button is held.
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            return 0;
        }
        if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT) {
            // A press on the sizing frame sizes the window by that border or corner (the
            // WMSZ_ codes follow the hit codes in the same order).
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + (wParam - HTLEFT + WMSZ_LEFT), lParam);
            return 0;
        }
        // A click on the window's own scroll bar scrolls as the arrow or the track says.
        if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
            const int code = platform::ctl::ScrollCodeOfClick(
                hwnd, wParam, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            const UINT scroll = wParam == HTVSCROLL ? WM_VSCROLL : WM_HSCROLL;
            if (code >= 0) {
                SendMessageA(hwnd, scroll, static_cast<WPARAM>(code), 0);
                if (IsWindow(hwnd)) SendMessageA(hwnd, scroll, SB_ENDSCROLL, 0);
            }
        }
        return 0;
    case WM_NCPAINT:
        DefaultNcPaint(hwnd);
        return 0;
    case WM_NCACTIVATE:
        if (HasCaption(w)) w->frameDirty = true;
        return TRUE;
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (HasCaption(w)) w->frameDirty = true;
        return TRUE;
    case WM_GETTEXT: {
        if (!wParam || !lParam) return 0;
        auto* buffer = reinterpret_cast<char*>(lParam);
        const size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            if (!(w->cls && (w->cls->style & CS_NOCLOSE))) SendMessageA(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_KEYMENU:
        case SC_MOUSEMENU:
            MenuFromScreen(hwnd, wParam & 0xFFF0, lParam);
            break;
        case SC_MOVE:
            // A maximized window stays where it is.
            if (!(w->style & (WS_CHILD | WS_MAXIMIZE)))
                RunMoveLoop(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                            (wParam & 0x000F) != HTCAPTION); // from the menu: by the keys
            break;
        case SC_SIZE:
            // Only a window with a sizing frame sizes, and not while minimized or maximized.
            // The low bits name the border dragged; none when Size of the menu starts it.
            if (!(w->style & (WS_CHILD | WS_MINIMIZE | WS_MAXIMIZE)) &&
                (w->style & WS_THICKFRAME)) {
                POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                if (!(wParam & 0x000F)) GetCursorPos(&at);
                RunSizeLoop(hwnd, at, static_cast<UINT>(wParam & 0x000F));
            }
            break;
        default:
            break;
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return DefaultEraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return DefaultCtlColor(message, reinterpret_cast<HDC>(wParam));
    case WM_SETCURSOR: {
        const int hit = static_cast<short>(LOWORD(lParam));
        // A child lets its parent set the cursor first (a parent that does answers TRUE), except
        // on the child's own sizing border.
        if ((w->style & WS_CHILD) && (hit < HTLEFT || hit > HTBOTTOMRIGHT)) {
            if (SendMessageA(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
            if (!(w = Find(hwnd))) return FALSE;
        }
        if (hit == HTCLIENT) {
            // The class cursor of the window under the pointer (wParam), also when its parent is
            // asked: a child of a class without one sets its cursor itself.
            const Window* under = Find(reinterpret_cast<HWND>(wParam));
            if (!under) under = w;
            if (!under->cls || !under->cls->cursor) return FALSE;
            SetCursor(under->cls->cursor);
            return TRUE;
        }
        if (hit == HTERROR &&
            (HIWORD(lParam) == WM_LBUTTONDOWN || HIWORD(lParam) == WM_RBUTTONDOWN))
            MessageBeep(0);
        SetCursor(LoadCursorA(nullptr, NonClientCursor(hit)));
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        if (w->style & WS_CHILD) {
            if (const LRESULT r = SendMessageA(w->parent, WM_MOUSEACTIVATE, wParam, lParam))
                return r;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos) return 0;
        if (!(pos->flags & SWP_NOSIZE))
            SendMessageA(
                hwnd, WM_SIZE, SizeKind(w),
                MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
        if (!(pos->flags & SWP_NOMOVE) && (w = Find(hwnd)))
            SendMessageA(hwnd, WM_MOVE, 0,
                         MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_F1) SendHelp(hwnd);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & (1 << 29))) {
            if (Window* top = TopLevelOf(w)) SendMessageA(top->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (wParam == VK_F10 && platform::screen::Current()) {
            if (Window* top = TopLevelOf(w)) SendMessageA(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSKEYUP:
        // Alt pressed and released alone opens the menu bar, as F10 does (with a display).
        if (wParam == VK_MENU && std::exchange(Input().altAlone, false) &&
            platform::screen::Current()) {
            if (Window* top = TopLevelOf(w)) SendMessageA(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        // Alt with a letter: the menu of the bar with that mnemonic (with a display).
        if (platform::screen::Current()) {
            if (Window* top = TopLevelOf(w))
                SendMessageA(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        }
        return 0;
    case WM_HELP:
        // Up to the parent of a child window, to the owner of a top-level one.
        if (w->style & WS_CHILD) return SendMessageA(w->parent, WM_HELP, wParam, lParam);
        if (Find(w->owner)) return SendMessageA(w->owner, WM_HELP, wParam, lParam);
        return 0;
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &p);
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        if (w->style & WS_CHILD) return SendMessageA(w->parent, message, wParam, lParam);
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_NOTIFYFORMAT:
        return lParam == NF_QUERY || lParam == NF_REQUERY ? NFR_ANSI : 0;
    case WM_SETICON: {
        HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
        const HICON old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        if (HasCaption(w)) w->frameDirty = true;
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(w->cls ? w->cls->icon : nullptr);
    case WM_SETREDRAW:
        w->noRedraw = !wParam;
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return -1;
    default:
        return 0;
    }
}
}
