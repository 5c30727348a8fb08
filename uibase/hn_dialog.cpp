/*
 * Dialog base that can centre itself on the primary screen at start and records its template
 * number as a window property under "_KDMDLGID".
 */
#include "uibase/dialogs.h"

IMPLEMENT_DYNAMIC(CHNDialog, CHNParentDialog)

BEGIN_MESSAGE_MAP(CHNDialog, CHNParentDialog)
ON_WM_MOVE()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CHNDialog::CHNDialog(UINT nIDTemplate, CWnd* pParentWnd, BYTE nOptions)
    : CHNParentDialog(nIDTemplate, pParentWnd), m_nTemplateId(nIDTemplate), m_nOptions(nOptions) {}

CHNDialog::CHNDialog() = default;

BOOL CHNDialog::OnInitDialog() {
    CHNParentDialog::OnInitDialog();
    // 3-D controls need no subclassing here: every control draws itself in the 3-D look.
    if (m_nOptions & HNDLG_CENTER) {
        CRect rect;
        GetWindowRect(&rect);
        const int left = (::GetSystemMetrics(SM_CXSCREEN) - rect.Width()) / 2;
        const int top = (::GetSystemMetrics(SM_CYSCREEN) - rect.Height()) / 2;
        // A 400-pixel dialog on a 1920-pixel screen gets left = 760. FALSE skips the repaint.
        MoveWindow(left, top, rect.Width(), rect.Height(), FALSE);
    }
    ::SetPropA(m_hWnd, "_KDMDLGID", reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(m_nTemplateId)));
    // TRUE lets Windows put the focus on the first control; a derived class that sets the focus
    // itself must return FALSE.
    return TRUE;
}

void CHNDialog::OnOK() {
    CHNParentDialog::OnOK();
}

void CHNDialog::OnCancel() {
    CHNParentDialog::OnCancel();
}

void CHNDialog::OnSysCommand(UINT, LPARAM) {
    Default();
}

void CHNDialog::DoDataExchange(CDataExchange*) {}

void CHNDialog::OnMove(int, int) {
    Default();
}

void CHNDialog::OnShowWindow(BOOL, UINT) {
    Default();
}
