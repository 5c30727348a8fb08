/*
 * Common dialog base that sends two help commands to OnHelp and can move the focus past controls
 * unable to take it.
 */
#include "uibase/dialogs.h"

IMPLEMENT_DYNAMIC(CHNParentDialog, CDialog)

BEGIN_MESSAGE_MAP(CHNParentDialog, CDialog)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(IDC_HN_HELP, OnHelp)
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CHNParentDialog::CHNParentDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd) {}

CHNParentDialog::CHNParentDialog() = default;

BOOL CHNParentDialog::OnInitDialog() {
    return CDialog::OnInitDialog();
}

void CHNParentDialog::OnOK() {
    CDialog::OnOK();
}

void CHNParentDialog::OnCancel() {
    CDialog::OnCancel();
}

void CHNParentDialog::OnSysCommand(UINT, LPARAM) {
    Default();
}

void CHNParentDialog::OnDestroy() {}

// Returns the window that had the focus before, or null when the control is no window.
HWND CHNParentDialog::SetDlgItemFocus(HWND hwndControl) {
    if (!hwndControl || !::IsWindow(hwndControl)) return nullptr;
    HWND previous = ::GetFocus();
    HWND candidate = hwndControl;
    while (!::IsWindowEnabled(candidate) ||
           (::SendMessageA(candidate, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) {
        HWND next = ::GetWindow(candidate, GW_HWNDNEXT);
        // Past the last sibling the search wraps to the first child; back at its start, it settles
        // for the requested control.
        if (!next) next = ::GetWindow(::GetParent(hwndControl), GW_CHILD);
        if (!next || next == hwndControl) {
            candidate = hwndControl;
            break;
        }
        candidate = next;
    }
    // WM_NEXTDLGCTL also updates the default button, which a bare SetFocus would not.
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(candidate), TRUE);
    return previous;
}
