// CTimingDlg: the timing state and the note.
#include "repoui/timing_dialog.h"

#include "repoui/picker_ids.h"
#include "repoui/qv_base_app.h"

BEGIN_MESSAGE_MAP(CTimingDlg, CQVDialog)
ON_BN_CLICKED(IDOK, OnOK)
END_MESSAGE_MAP()

CTimingDlg::CTimingDlg(CWnd* pParentWnd) : CQVDialog(IDD_QV_TIMING, pParentWnd, 3) {}

CTimingDlg::~CTimingDlg() = default;

BOOL CTimingDlg::OnInitDialog() {
    CQVDialog::OnInitDialog();
    CQVBaseApp* app = QVGetBaseApp();
    if (CWnd* note = GetDlgItem(IDC_QVTIMING_NOTE); note && app) note->SetFont(&app->m_fontFixed);
    CString state;
    state.LoadString(m_bTimingStarted ? IDS_QV_TIMING_STARTED : IDS_QV_TIMING_STOPPED);
    SetDlgItemText(IDC_QVTIMING_STATE, state);
    return TRUE;
}

void CTimingDlg::OnOK() {
    GetDlgItemText(IDC_QVTIMING_NOTE, m_strNote);
    EndDialog(IDOK);
}
