// The popup ("KadmoEditCtrl20Dlg"): a resizable dialog that the edit fills, whose system menu has
// Undo, Cut, Copy and Paste in place of Close, that cannot be minimised (it returns onto its
// control instead) and that remembers where it stands in the host's client area. Its dialog
// procedure passes the edit's notifications to the host as the control's.
#include "hostaddons/moveedit/library_state.h"
#include "hostaddons/moveedit/moveedit.h"

using namespace moveedit;

namespace {

HWND ControlOf(HWND popup) {
    const HWND control = reinterpret_cast<HWND>(
        static_cast<uintptr_t>(static_cast<DWORD>(GetWindowLongA(popup, kOwnerControl))));
    if (IsWindow(control)) return control;
    // While the control's WM_CREATE builds the popup, the control is not stored yet.
    return State().creating;
}

// A system-menu text from the resource pack, at most 31 characters.
void AppendText(HMENU menu, UINT command, UINT textId) {
    char text[32] = {};
    LoadStringA(State().resourcePack, textId, text, sizeof text);
    AppendMenuA(menu, MF_STRING, command, text);
}

void BuildSystemMenu(HWND popup) {
    const HMENU menu = GetSystemMenu(popup, FALSE);
    if (!menu) return;
    RemoveMenu(menu, SC_CLOSE, MF_BYCOMMAND);
    // Close leaves its separator at the end; the edit commands follow it.
    AppendText(menu, KADMOEDITCTRL_CMD_UNDO, KADMOEDITCTRL_IDS_UNDO);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendText(menu, KADMOEDITCTRL_CMD_CUT, KADMOEDITCTRL_IDS_CUT);
    AppendText(menu, KADMOEDITCTRL_CMD_COPY, KADMOEDITCTRL_IDS_COPY);
    AppendText(menu, KADMOEDITCTRL_CMD_PASTE, KADMOEDITCTRL_IDS_PASTE);
}

void Enable(HMENU menu, UINT command, bool enabled) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void InitEditCommands(HWND popup, HMENU menu) {
    const HWND edit = EditOf(popup);
    if (!edit) {
        for (UINT c : {KADMOEDITCTRL_CMD_UNDO, KADMOEDITCTRL_CMD_CUT, KADMOEDITCTRL_CMD_COPY,
                       KADMOEDITCTRL_CMD_PASTE})
            Enable(menu, c, false);
        return;
    }
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool selection = start != end;
    Enable(menu, KADMOEDITCTRL_CMD_UNDO, SendMessageA(edit, EM_CANUNDO, 0, 0) != 0);
    Enable(menu, KADMOEDITCTRL_CMD_CUT, selection);
    Enable(menu, KADMOEDITCTRL_CMD_COPY, selection);
    Enable(menu, KADMOEDITCTRL_CMD_PASTE, IsClipboardFormatAvailable(CF_TEXT) != 0);
}

} // namespace

MOVEEDIT_API LRESULT CALLBACK KadmoEditCtrlDlgProc(HWND hwnd, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        BuildSystemMenu(hwnd);
        break;
    case WM_MOVE: {
        POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        if (const HWND owner = GetWindow(hwnd, GW_OWNER)) ScreenToClient(owner, &at);
        SetWindowLongA(
            hwnd, kPlace,
            static_cast<LONG>(MAKELONG(static_cast<WORD>(at.x), static_cast<WORD>(at.y))));
        break;
    }
    case WM_SIZE:
        if (const HWND edit = EditOf(hwnd))
            MoveWindow(edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_MOUSEACTIVATE:
        if (GetActiveWindow() != hwnd) {
            if (const HWND control = ControlOf(hwnd)) SetFocus(control);
            return MA_ACTIVATE;
        }
        break;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: {
            // The popup is not minimised: it returns onto its control.
            ShowWindow(hwnd, SW_RESTORE);
            if (const HWND control = ControlOf(hwnd)) {
                RECT r;
                GetWindowRect(control, &r);
                MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
            }
            return 0;
        }
        default:
            break;
        }
        if (wParam == KADMOEDITCTRL_CMD_UNDO || wParam == KADMOEDITCTRL_CMD_CUT ||
            wParam == KADMOEDITCTRL_CMD_COPY || wParam == KADMOEDITCTRL_CMD_PASTE) {
            // The menu's commands go to the system edit directly: the region does not hold
            // them back.
            if (const HWND edit = EditOf(hwnd))
                CallWindowProcA(State().systemEdit, edit, static_cast<UINT>(wParam), 0, 0);
            return 1;
        }
        break;
    case WM_INITMENUPOPUP:
        InitEditCommands(hwnd, reinterpret_cast<HMENU>(wParam));
        return 0;
    default:
        break;
    }
    return DefDlgProcA(hwnd, message, wParam, lParam);
}

MOVEEDIT_API INT_PTR CALLBACK KADMOEDITCTRLDlgWndProc(HWND hwnd, UINT message, WPARAM wParam,
                                                      LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND: {
        if (reinterpret_cast<HWND>(lParam) != EditOf(hwnd) || !lParam) return FALSE;
        const HWND owner = GetWindow(hwnd, GW_OWNER);
        const HWND control = ControlOf(hwnd);
        if (!owner || !control) return TRUE;
        const WORD code = HIWORD(wParam);
        // A host whose window keeps a nonzero word at offset 30 hears no focus changes.
        if ((code == EN_SETFOCUS || code == EN_KILLFOCUS) &&
            GetClassLongA(owner, GCL_CBWNDEXTRA) > 30 && GetWindowWord(owner, 30) != 0)
            return TRUE;
        SendMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                     reinterpret_cast<LPARAM>(control));
        return TRUE;
    }
    default:
        return FALSE;
    }
}
