// The overwrite question.
#include "pbwizard/overwrite_dialog.h"

#include "pbwizard/dialog_support.h"
#include "pbwizard/resource_ids.h"

// One handler serves the four answer buttons because their ids run without a gap from 1034 to
// 1037, and the id itself becomes the result of DoModal. A further control numbered inside that
// range would also end the dialog.
BEGIN_MESSAGE_MAP(COverWriteDialog, CDialog)
ON_COMMAND_RANGE(IDC_OW_YES, IDC_OW_NO_TO_ALL, OnAnswer)
END_MESSAGE_MAP()

COverWriteDialog::COverWriteDialog(const char* message, int toAll, CWnd* parent)
    : CDialog(IDD_DW_OVERWRITE, parent), m_text(message ? message : ""), m_bToAll(toAll) {}

void COverWriteDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OW_YES_TO_ALL, m_yesToAll);
    DDX_Control(pDX, IDC_OW_NO_TO_ALL, m_noToAll);
    DDX_Control(pDX, IDC_OW_MESSAGE, m_message);
}

BOOL COverWriteDialog::OnInitDialog() {
    const CPoint centre = pbwizard::DesktopCentre(this);
    CDialog::OnInitDialog();
    pbwizard::MoveWindowTo(this, centre);
    // The base OnInitDialog runs DoDataExchange, which attaches these controls, so they can be
    // used only after it.
    m_message.SetWindowText(m_text);
    m_yesToAll.EnableWindow(m_bToAll != 0);
    m_noToAll.EnableWindow(m_bToAll != 0);
    return TRUE;
}

void COverWriteDialog::OnAnswer(UINT id) {
    EndDialog(static_cast<int>(id));
}
