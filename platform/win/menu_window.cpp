// Menus on the screen, for a person at a display: a menu of a window's menu bar or a popup menu
// of TrackPopupMenu opens as a popup window of its own ("#32768") that draws the items (check
// marks, grayed items, separators, the accelerator's text at the right) with the highlighted one
// inverted. The menu takes the mouse and the keyboard while it is open: the pointer highlights,
// a click chooses, a click elsewhere closes; Up and Down move the highlight, Left and Right go
// to the neighbouring menus of the bar, Return or an item's mnemonic chooses, Escape, Alt and
// F10 close. The notifications (WM_INITMENUPOPUP, WM_MENUSELECT, WM_ENTERIDLE, ...) come from
// the menu loop (menu_loop.h) as with the desk.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen/display.h"
#include "platform/win/codepage.h"
#include "platform/win/gdi.h"
#include "platform/win/menu_loop.h"
#include "platform/win/syscolors.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 8;
constexpr int kEdge = 3;       // the raised frame around the items
constexpr int kTextLeft = 18;  // room for the check mark
constexpr int kTextRight = 16; // room for a submenu's arrow
constexpr char kMenuClass[] = "#32768";

struct OpenMenu {
    HMENU menu = nullptr;
    int highlight = -1;
};

OpenMenu*& Shown() {
    static OpenMenu* shown = nullptr;
    return shown;
}

HFONT Font() {
    static HFONT font =
        CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    return font;
}

std::string TextOf(HMENU menu, int i) {
    char text[512] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    return text;
}

UINT StateOf(HMENU menu, int i) {
    return GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
}

bool IsSeparator(HMENU menu, int i) {
    return (StateOf(menu, i) & MF_SEPARATOR) != 0;
}

int HeightOf(HMENU menu, int i) {
    return IsSeparator(menu, i) ? kSeparatorHeight : kItemHeight;
}

// The letter after the first single '&', folded to lower case; 0 for none.
unsigned char Mnemonic(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return ToLower1252(static_cast<unsigned char>(text[i + 1]));
    }
    return 0;
}

SIZE MeasureMenu(HMENU menu) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, Font());
    int width = 80, height = 2 * kEdge;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        height += HeightOf(menu, i);
        if (IsSeparator(menu, i)) continue;
        const std::string text = TextOf(menu, i);
        const size_t tab = text.find('\t');
        RECT r{0, 0, 0, 0};
        DrawTextA(dc, text.c_str(), static_cast<int>(std::min(tab, text.size())), &r,
                  DT_SINGLELINE | DT_CALCRECT);
        int w = r.right + kTextLeft + kTextRight;
        if (tab != std::string::npos) {
            RECT a{0, 0, 0, 0};
            DrawTextA(dc, text.c_str() + tab + 1, -1, &a, DT_SINGLELINE | DT_CALCRECT);
            w += a.right + 16;
        }
        width = std::max(width, w + 2 * kEdge);
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {width, height};
}

// The item under a point of the menu window's client area; -1 for none.
int ItemAt(HMENU menu, POINT client) {
    int y = kEdge;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const int h = HeightOf(menu, i);
        if (client.y >= y && client.y < y + h) return i;
        y += h;
    }
    return -1;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    const OpenMenu* open = Shown();
    if (!dc || !open) {
        if (dc) EndPaint(hwnd, &ps);
        return;
    }
    RECT all;
    GetClientRect(hwnd, &all);
    FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
    DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
    const HGDIOBJ oldFont = SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    int y = kEdge;
    const int count = GetMenuItemCount(open->menu);
    for (int i = 0; i < count; ++i) {
        const int h = HeightOf(open->menu, i);
        RECT item{kEdge, y, all.right - kEdge, y + h};
        y += h;
        if (IsSeparator(open->menu, i)) {
            RECT line{item.left + 1, item.top + h / 2 - 1, item.right - 1, item.top + h / 2 + 1};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            continue;
        }
        const UINT state = StateOf(open->menu, i);
        const bool grayed = (state & (MF_GRAYED | MF_DISABLED)) != 0;
        const bool lit = i == open->highlight;
        if (lit) FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT
                                            : (lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT)));
        if (state & MF_CHECKED) {
            RECT mark{item.left + 2, item.top, item.left + kTextLeft, item.bottom};
            DrawTextA(dc, "v", 1, &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        const std::string text = TextOf(open->menu, i);
        const size_t tab = text.find('\t');
        RECT t{item.left + kTextLeft, item.top, item.right - kTextRight, item.bottom};
        DrawTextA(dc, text.c_str(), static_cast<int>(std::min(tab, text.size())), &t,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (tab != std::string::npos)
            DrawTextA(dc, text.c_str() + tab + 1, -1, &t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        if (GetSubMenu(open->menu, i)) {
            RECT arrow{item.right - kTextRight, item.top, item.right, item.bottom};
            DrawTextA(dc, ">", 1, &arrow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

void RegisterMenuClass() {
    static const bool registered = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_SAVEBITS | CS_DBLCLKS;
        wc.lpfnWndProc = MenuWindowProc;
        wc.lpszClassName = kMenuClass;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        return platform::RegisterSystemClass(wc) != 0;
    }();
    (void)registered;
}

bool Choosable(HMENU menu, int i) {
    const UINT state = StateOf(menu, i);
    return i >= 0 && !(state & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) && !GetSubMenu(menu, i);
}

// The next item from `from` in a direction that is not a separator; `from` when there is none.
int Step(HMENU menu, int from, int direction) {
    const int count = GetMenuItemCount(menu);
    for (int n = 1; n <= count; ++n) {
        const int i = ((from < 0 ? (direction > 0 ? -1 : 0) : from) + direction * n + count * 2) %
                      std::max(count, 1);
        if (!IsSeparator(menu, i)) return i;
    }
    return from;
}

enum class Ending { Chosen, Closed, Left, Right };

// Runs one menu window until the person chooses, closes it or goes on to a neighbouring menu of
// the bar (`inBar`). *chosen holds the position of the item chosen.
Ending Run(MenuLoop& loop, HMENU menu, POINT at, bool inBar, int* chosen) {
    RegisterMenuClass();
    const SIZE size = MeasureMenu(menu);
    // The menu stays whole on the screen: one that would reach below it opens above its point,
    // and none starts above or left of the screen.
    at.x = std::clamp<LONG>(at.x, 0, std::max<LONG>(0, platform::ScreenWidth() - size.cx));
    if (at.y + size.cy > platform::ScreenHeight()) at.y = at.y - size.cy;
    at.y = std::clamp<LONG>(at.y, 0, std::max<LONG>(0, platform::ScreenHeight() - size.cy));
    OpenMenu open{menu, -1};
    OpenMenu* outer = std::exchange(Shown(), &open);
    const HWND window =
        CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP, at.x, at.y,
                        size.cx, size.cy, loop.owner(), nullptr, nullptr, nullptr);
    Ending ending = Ending::Closed;
    if (!window) {
        Shown() = outer;
        return ending;
    }
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    auto highlight = [&](int i) {
        if (i == open.highlight) return;
        open.highlight = i;
        if (i >= 0 && !IsSeparator(menu, i) && !GetSubMenu(menu, i))
            loop.Highlight(GetMenuItemID(menu, i));
        InvalidateRect(window, nullptr, TRUE);
    };
    auto choose = [&](int i) {
        if (!Choosable(menu, i)) return false;
        highlight(i);
        *chosen = i;
        ending = Ending::Chosen;
        return true;
    };
    if (inBar) highlight(Step(menu, -1, 1)); // a menu opened from the bar shows its first item
    SetCapture(window);
    // The menu closes when its window loses the activation or is minimized, or the keyboard
    // leaves the program: it would stay over another application, taking keys it never sees.
    const HWND active = GetActiveWindow();
    const unsigned losses = KeyboardLosses();
    const auto minimized = [&] {
        Window* owner = Find(loop.owner());
        const Window* top = owner ? TopLevelOf(owner) : nullptr;
        return top && (top->style & WS_MINIMIZE);
    };
    const bool minimizedAtStart = minimized(); // the system menu of a minimized window
    const auto ownerLeft = [&] {
        return GetActiveWindow() != active || KeyboardLosses() != losses ||
               (!minimizedAtStart && minimized());
    };
    for (bool running = true; running && IsWindow(window) && loop.IsOpen() && !ownerLeft();) {
        MSG m;
        if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            // The owner hears that the menu is idle once the menu is on the screen.
            screen::ShowWindowsNow();
            loop.Idle();
            if (!screen::WaitForPerson(nullptr)) break;
            continue;
        }
        switch (m.message) {
        case WM_QUIT:
            PostQuitMessage(static_cast<int>(m.wParam));
            running = false;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (m.wParam) {
            case VK_UP:
            case VK_DOWN:
                highlight(Step(menu, open.highlight, m.wParam == VK_DOWN ? 1 : -1));
                break;
            case VK_LEFT:
            case VK_RIGHT:
                if (inBar) {
                    ending = m.wParam == VK_LEFT ? Ending::Left : Ending::Right;
                    running = false;
                }
                break;
            case VK_RETURN:
                running = !choose(open.highlight);
                break;
            case VK_ESCAPE:
            case VK_MENU:
            case VK_F10:
                running = false;
                break;
            default:
                TranslateMessage(&m); // the mnemonics come as characters
                break;
            }
            break;
        case WM_CHAR:
        case WM_SYSCHAR: {
            const unsigned char ch = ToLower1252(static_cast<unsigned char>(m.wParam));
            const int count = GetMenuItemCount(menu);
            for (int i = 0; i < count; ++i)
                if (!IsSeparator(menu, i) && Mnemonic(TextOf(menu, i)) == ch) {
                    running = !choose(i);
                    break;
                }
            break;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            RECT r;
            GetWindowRect(window, &r);
            const POINT p = m.pt;
            if (!PtInRect(&r, p)) break;
            POINT client = p;
            ScreenToClient(window, &client);
            const int i = ItemAt(menu, client);
            if (m.message == WM_MOUSEMOVE && i >= 0 && !IsSeparator(menu, i))
                highlight(i);
            else if (m.message == WM_LBUTTONUP && choose(i))
                running = false;
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            RECT r;
            GetWindowRect(window, &r);
            if (!PtInRect(&r, m.pt)) running = false; // a click elsewhere closes the menu
            break;
        }
        default:
            if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK))
                break;
            TranslateMessage(&m);
            DispatchMessageA(&m);
            break;
        }
    }
    if (GetCapture() == window) ReleaseCapture();
    if (IsWindow(window)) DestroyWindow(window);
    Shown() = outer;
    return ending;
}

} // namespace

UINT TrackPopupOnScreen(HMENU menu, POINT at) {
    MenuLoop* loop = MenuLoop::Current();
    if (!screen::Current() || !loop || !IsMenu(menu)) return 0;
    int chosen = -1;
    if (Run(*loop, menu, at, false, &chosen) != Ending::Chosen || !IsMenu(menu)) return 0;
    return GetMenuItemID(menu, chosen);
}

UINT TrackMenuBarOnScreen(HWND top, int index) {
    HMENU bar = GetMenu(top);
    if (!screen::Current() || !bar || !IsMenu(bar)) return 0;
    MenuLoop loop(top, bar, false, true);
    const int count = GetMenuItemCount(bar);
    for (int guard = 0; guard < 64 && count > 0 && loop.IsOpen() && IsWindow(top); ++guard) {
        index = (index % count + count) % count;
        HMENU sub = GetSubMenu(bar, index);
        const std::vector<RECT> items = MenuBarItemRects(top);
        if (!sub || index >= static_cast<int>(items.size()) || !loop.OpenPopupItem(bar, index))
            break;
        int chosen = -1;
        const Ending ending =
            Run(loop, sub, {items[index].left - 6, items[index].bottom}, true, &chosen);
        if (ending == Ending::Left || ending == Ending::Right) {
            index += ending == Ending::Left ? -1 : 1;
            continue;
        }
        if (ending != Ending::Chosen || !IsMenu(sub)) break;
        const UINT id = GetMenuItemID(sub, chosen);
        loop.Highlight(id);
        return loop.Close(true);
    }
    loop.Close(false);
    return 0;
}

int MenuBarItemOfMnemonic(HWND top, unsigned char ch) {
    HMENU bar = GetMenu(top);
    if (!bar) return -1;
    const int count = GetMenuItemCount(bar);
    for (int i = 0; i < count; ++i)
        if (Mnemonic(TextOf(bar, i)) == ToLower1252(ch)) return i;
    return -1;
}

} // namespace platform::win
