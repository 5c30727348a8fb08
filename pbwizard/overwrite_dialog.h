// The question asked before a DataWindow that already exists in the target library is
// replaced: Yes, No, and -- in a bulk run -- Yes to All and No to All, or Cancel. DoModal
// answers the id of the pressed button (IDC_OW_YES ... IDC_OW_NO_TO_ALL), or IDCANCEL for
// Cancel, Escape and closing the window.
#pragma once

#include "platform/mfc/mfc.h"

class SUITE_EXPORT COverWriteDialog : public CDialog {
  public:
    // With the to-All flag 0 the two to-All buttons are disabled.
    COverWriteDialog(const char* message, int toAll, CWnd* parent);

    BOOL OnInitDialog() override;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnAnswer(UINT id);
    DECLARE_MESSAGE_MAP()

  private:
    CButton m_yesToAll;
    CButton m_noToAll;
    CStatic m_message;
    CString m_text;
    int m_bToAll;
};
