// The wizard's first page: the DataWindow's name (at most 40 characters), a comment (at most
// 200) and the presentation style. Given a table, a new name is the prefix and the table's
// physical name, and its comment the table's "pbt_cmnt". Next hands the values to the wizard;
// the page ends with DW_PAGE_NEXT, IDCANCEL, or 7 when the given table is not in the model.
#pragma once

#include "pbwizard/dw_wizard.h"
#include "platform/mfc/mfc.h"

class CDWForm;

class SUITE_EXPORT CDWNameStylePage : public CDialog {
  public:
    CDWNameStylePage(CDWWizard* wizard, CDWForm* model, int tableId, const char* prefix,
                     CWnd* parent);

    BOOL OnInitDialog() override;

    CDWPageLink m_link;
    CButton m_next;
    CEdit m_nameEdit;
    CString m_name;
    CString m_comment;
    CString m_prefix;
    int m_nStyle = 0;
    int m_nTableId;
    CDWForm* m_pModel;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Finish is disabled on this page; Return does not end it.
    void OnOK() override {}
    afx_msg void OnNameChange();
    afx_msg void OnNext();
    afx_msg void OnBack();
    DECLARE_MESSAGE_MAP()
};
