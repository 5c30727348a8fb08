// CTimingDlg (template 20296): says whether the repository server's timing now runs and takes a
// note for the trace. The caller sets m_bTimingStarted, runs the dialog and reads m_strNote.
#pragma once

#include "platform/mfc/mfc.h"
#include "repoui/qv_dialog.h"

class SUITE_EXPORT CTimingDlg : public CQVDialog {
  public:
    explicit CTimingDlg(CWnd* pParentWnd);
    ~CTimingDlg() override;

    BOOL OnInitDialog() override;

    CString m_strNote;
    int m_bTimingStarted = 0;

  protected:
    afx_msg void OnOK() override;

    DECLARE_MESSAGE_MAP()
};
