// CQVMasterDBDlg: asks for the physical database that holds the repository's control tables
// (the master database) while the object-model library starts without one. The list shows the
// databases that the current connection's server type lists (its command 6).
#pragma once

#include "platform/mfc/mfc.h"
#include "repoui/qv_dialog.h"

class SUITE_EXPORT CQVMasterDBDlg : public CQVDialog {
  public:
    explicit CQVMasterDBDlg(CWnd* pParentWnd);

    BOOL OnInitDialog() override;

    CButton m_btnOK;
    CComboBox m_listDatabases;
    // The chosen database; empty while none is selected.
    CString m_strDatabase;

  protected:
    void OnOK() override;
    afx_msg void OnSelChangeDatabase();

    DECLARE_MESSAGE_MAP()
};
