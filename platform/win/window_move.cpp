// Moving a top-level window with the mouse, as a press on its caption does: a loop of its own
// that takes the mouse (capture) and moves the window with the pointer, between
// WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE; other messages (timers, painting, posted ones) are
// dispatched meanwhile. Only a person at a display moves windows: the desk's input never waits
// in the middle of a drag, so without a display the loop ends at once.
#include "platform/screen/display.h"
#include "platform/win/window_internal.h"

namespace platform::win {

void RunMoveLoop(HWND hwnd, POINT start) {
    if (!screen::Current() || !Find(hwnd)) return;
    RECT original;
    GetWindowRect(hwnd, &original);
    SetCapture(hwnd);
    SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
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
            SetWindowPos(hwnd, nullptr, original.left + m.pt.x - start.x,
                         original.top + m.pt.y - start.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        case WM_LBUTTONUP:
            moving = false;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (m.wParam == VK_ESCAPE) {
                SetWindowPos(hwnd, nullptr, original.left, original.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                moving = false;
            }
            break;
        default:
            if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST))
                break; // the drag takes the mouse and the keyboard
            TranslateMessage(&m);
            DispatchMessageA(&m);
            break;
        }
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    if (Find(hwnd)) SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace platform::win
