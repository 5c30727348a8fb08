// Moving a top-level window, as a press on its caption does (with the mouse) or Move of its
// system menu (with the keyboard): a loop of its own that takes the mouse (capture) and moves the
// window with the pointer and the arrow keys, between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE;
// other messages (timers, painting, posted ones) are dispatched meanwhile. Only a person at a
// display moves windows: the desk's input never waits in the middle of a drag, so without a
// display the loop ends at once.
#include "platform/screen/display.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

// How far one press of an arrow key moves the window.
constexpr int kKeyStep = 8;

} // namespace

void RunMoveLoop(HWND hwnd, POINT start, bool byKeys) {
    if (!screen::Current() || !Find(hwnd)) return;
    RECT original;
    GetWindowRect(hwnd, &original);
    POINT at{original.left, original.top};
    // With the keyboard, the pointer moves the window from where it is first seen, so that a
    // pointer left elsewhere does not make the window jump.
    POINT last = start;
    bool pointerSeen = !byKeys;
    const HCURSOR cursorBefore = GetCursor();
    if (byKeys) SetCursor(LoadCursorA(nullptr, IDC_SIZEALL));
    SetCapture(hwnd);
    SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    auto moveTo = [&](POINT p) {
        at = p;
        SetWindowPos(hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    for (bool moving = true; moving && Find(hwnd) && GetCapture() == hwnd;) {
        MSG m;
        if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            screen::WaitForPerson(nullptr);
            continue;
        }
        switch (m.message) {
        case WM_QUIT:
            PostQuitMessage(static_cast<int>(m.wParam));
            moving = false;
            break;
        case WM_MOUSEMOVE:
            if (pointerSeen) moveTo({at.x + m.pt.x - last.x, at.y + m.pt.y - last.y});
            last = m.pt;
            pointerSeen = true;
            break;
        case WM_LBUTTONUP:
            moving = false; // the drag ends where the button is released
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (byKeys) moving = false; // a click ends the move where the window is
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (m.wParam) {
            case VK_ESCAPE:
                moveTo({original.left, original.top});
                moving = false;
                break;
            case VK_RETURN:
                moving = false;
                break;
            case VK_LEFT:
                moveTo({at.x - kKeyStep, at.y});
                break;
            case VK_RIGHT:
                moveTo({at.x + kKeyStep, at.y});
                break;
            case VK_UP:
                moveTo({at.x, at.y - kKeyStep});
                break;
            case VK_DOWN:
                moveTo({at.x, at.y + kKeyStep});
                break;
            default:
                break;
            }
            break;
        default:
            if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST))
                break; // the move takes the mouse and the keyboard
            TranslateMessage(&m);
            DispatchMessageA(&m);
            break;
        }
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    if (byKeys) SetCursor(cursorBefore);
    if (Find(hwnd)) SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace platform::win
