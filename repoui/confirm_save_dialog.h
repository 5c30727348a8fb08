// CQVConfirmServerSaveDlg (template 20008): asked before a model is saved to the repository.
// Its archive box mirrors the object's "Auto-Archive" text property and cannot be changed; its
// review box starts from the profile ("rqx", "confirm_changes" in the library's ini file) and
// OK stores it there and in the application's m_bReviewChanges. DoModal answers 30056 when OK
// was pressed with the archive box checked, IDOK without it, IDCANCEL on Cancel. Built on the
// caller's stack and run once; opening it costs one query of the object's text properties.
#pragma once

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/qv_dialog.h"

class SUITE_EXPORT CQVConfirmServerSaveDlg : public CQVDialog {
  public:
    CQVConfirmServerSaveDlg(HQVOBJ object, CWnd* pParentWnd);
    ~CQVConfirmServerSaveDlg() override;

    BOOL OnInitDialog() override;

    HQVOBJ m_hObject;

  protected:
    afx_msg void OnOK() override;
    afx_msg void OnCancel() override;

    DECLARE_MESSAGE_MAP()
};
