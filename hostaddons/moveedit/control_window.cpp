// The control window ("KadmoEditCtrl20"): creates and destroys its popup, shows, hides, enables
// and disables it with itself, paints its own background as the host's static controls, and
// hands the messages that concern the text to the popup's edit. Also the two enumeration
// callbacks by which the host moves and shows the popups of all its controls.
#include "hostaddons/moveedit/library_state.h"
#include "hostaddons/moveedit/moveedit.h"

using namespace moveedit;

namespace {

// Messages that the popup's edit answers for the control.
bool GoesToEdit(UINT message) {
    switch (message) {
    case WM_SETREDRAW:
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETFONT:
    case EM_GETSEL:
    case EM_SETSEL:
    case EM_GETRECT:
    case EM_SETRECT:
    case EM_SETRECTNP:
    case EM_LINESCROLL:
    case EM_GETMODIFY:
    case EM_SETMODIFY:
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_SETHANDLE:
    case EM_GETHANDLE:
    case EM_LINELENGTH:
    case EM_REPLACESEL:
    case EM_GETLINE:
    case EM_LIMITTEXT:
    case EM_CANUNDO:
    case EM_UNDO:
    case EM_FMTLINES:
    case EM_LINEFROMCHAR:
    case EM_SETTABSTOPS:
    case EM_SETPASSWORDCHAR:
    case EM_EMPTYUNDOBUFFER:
    case EM_GETFIRSTVISIBLELINE:
    case EM_SETREADONLY:
    case EM_SETWORDBREAKPROC:
    case EM_GETWORDBREAKPROC:
    case EM_GETPASSWORDCHAR:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
        return true;
    default:
        return false;
    }
}

// Moves the popup so that its client area's top-left corner lies at a screen point, with the
// given window size.
void PlacePopup(HWND popup, POINT screen, int width, int height, BOOL repaint) {
    RECT window;
    GetWindowRect(popup, &window);
    POINT client{0, 0};
    ClientToScreen(popup, &client);
    const int dx = client.x - window.left, dy = client.y - window.top;
    MoveWindow(popup, screen.x - dx, screen.y - dy, width, height, repaint);
}

LRESULT Create(HWND hwnd, const CREATESTRUCTA* cs) {
    LibraryState& s = State();
    if (cs->style & WS_HSCROLL) {
        // The popup's edit scrolls sideways; the control itself shows no bar.
        ShowScrollBar(hwnd, SB_HORZ, FALSE);
        SetWindowWord(hwnd, kWrapFlag, 0);
    } else {
        SetWindowWord(hwnd, kWrapFlag, 1);
    }
    const HWND before = s.creating;
    s.creating = hwnd;
    const HWND popup =
        CreateDialogParamA(platform::ThisModule(), MAKEINTRESOURCEA(KADMOEDITCTRL_DIALOG),
                           cs->hwndParent, KADMOEDITCTRLDlgWndProc, 0);
    s.creating = before;
    if (!popup) return -1;
    SetWindowLongA(popup, kOwnerControl, static_cast<LONG>(reinterpret_cast<uintptr_t>(hwnd)));
    POINT at{cs->x, cs->y};
    if (cs->hwndParent) ClientToScreen(cs->hwndParent, &at);
    PlacePopup(popup, at, cs->cx, cs->cy, TRUE);
    // Placing the popup stored its place; the creation position is what it stands for.
    SetWindowLongA(popup, kPlace,
                   static_cast<LONG>(MAKELONG(static_cast<WORD>(cs->x), static_cast<WORD>(cs->y))));
    SetWindowTextA(popup, cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : "");
    SetWindowLongA(hwnd, kPopup, static_cast<LONG>(reinterpret_cast<uintptr_t>(popup)));
    StoreRegion(hwnd, 0);
    return 0;
}

bool IsPopupOrItsEdit(HWND hwnd, HWND popup) {
    return hwnd && popup && (hwnd == popup || hwnd == EditOf(popup));
}

} // namespace

MOVEEDIT_API LRESULT CALLBACK KadmoEditCtrlWndProc(HWND hwnd, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return Create(hwnd, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_DESTROY:
        if (const HWND popup = PopupOf(hwnd)) DestroyWindow(popup);
        SetWindowLongA(hwnd, kPopup, 0);
        return 0;
    case WM_SETFOCUS: {
        SendMessageA(hwnd, State().focusMessage, 0, 0);
        const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
        const HWND lost = reinterpret_cast<HWND>(wParam);
        const HWND popup = PopupOf(hwnd);
        if (popup && lost && lost != hwnd && !IsPopupOrItsEdit(lost, popup)) SetActiveWindow(popup);
        return result;
    }
    case WM_ENABLE:
        if (const HWND popup = PopupOf(hwnd)) EnableWindow(popup, static_cast<BOOL>(wParam));
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SHOWWINDOW:
        if (const HWND popup = PopupOf(hwnd)) ShowWindow(popup, wParam ? SW_SHOW : SW_HIDE);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND: {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        const HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageA(
            GetParent(hwnd), WM_CTLCOLORSTATIC, wParam, reinterpret_cast<LPARAM>(hwnd)));
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, brush ? brush : reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
        return 1;
    }
    default:
        break;
    }
    if (GoesToEdit(message)) {
        const HWND edit = EditOf(PopupOf(hwnd));
        return edit ? SendMessageA(edit, message, wParam, lParam) : 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

MOVEEDIT_API BOOL CALLBACK KADMOEDITCTRLMoveProc(HWND hwnd, LPARAM) {
    if (!IsControl(hwnd)) return TRUE;
    const HWND popup = PopupOf(hwnd);
    if (!popup) return TRUE;
    const DWORD place = static_cast<DWORD>(GetWindowLongA(popup, kPlace));
    POINT at{static_cast<SHORT>(LOWORD(place)), static_cast<SHORT>(HIWORD(place))};
    if (const HWND parent = GetParent(hwnd)) ClientToScreen(parent, &at);
    RECT window;
    GetWindowRect(popup, &window);
    PlacePopup(popup, at, window.right - window.left, window.bottom - window.top, TRUE);
    return TRUE;
}

MOVEEDIT_API BOOL CALLBACK KADMOEDITCTRLShowProc(HWND hwnd, LPARAM show) {
    if (!IsControl(hwnd)) return TRUE;
    if (const HWND popup = PopupOf(hwnd)) ShowWindow(popup, LOWORD(show) ? SW_SHOW : SW_HIDE);
    return TRUE;
}
