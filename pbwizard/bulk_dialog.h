// Generation of several DataWindows in one run: the user moves tables from Available Tables to
// Selected Tables, picks one presentation style and a name prefix, and presses Finish. The run
// (GenerateAll, shown by CDWProgressDialog) makes one updatable DataWindow per selected table,
// named the prefix and the table's physical name, with every typed column, asking before it
// replaces an entry (Yes, No, Yes to All, No to All, Cancel). A run that was cancelled or
// stopped by a failed DataWindow returns to the table selection; otherwise the dialog ends
// with 7. Cancel ends it with IDCANCEL.
#pragma once

#include "pbwizard/arrow_buttons.h"
#include "pbwizard/pbwizard.h"
#include "platform/mfc/mfc.h"

class CDWForm;
class CDWProgressDialog;
class COrcaSession;

// The longest name of a library entry.
#define DW_MAX_ENTRY_NAME_LENGTH 63

class SUITE_EXPORT CDWBulkDialog : public CDialog {
  public:
    // The prefix is cut to PBWIZARD_MAX_PREFIX_LENGTH characters.
    CDWBulkDialog(const char* library, CDWForm* model, const char* prefix, WORD release,
                  CWnd* parent);

    BOOL OnInitDialog() override;
    // Runs the generation, reporting to the progress dialog, and shows its summary: 0 without
    // a library session, when no table was processed or when the last one failed, else 1.
    int GenerateAll(CDWProgressDialog* progress);
    // 1 when the DataWindow is to be made: it does not exist, or the user (or an earlier "to
    // All" answer) says to replace it; 0 otherwise, and after a stop.
    int ShouldCreate(const CString& name, int* yesToAll, int* noToAll, CWnd* parent,
                     COrcaSession* session);
    void RequestStop() { m_bStop = 1; }
    int IsStopRequested() const { return m_bStop; }
    const CString& GetPrefix() const { return m_prefix; }

    CStatic m_tableName;
    CListBox m_scratch;
    CButton m_finish;
    CListBox m_selected;
    CListBox m_available;
    CAddAllButton m_addAll;
    CAddButton m_add;
    CRemoveAllButton m_removeAll;
    CRemoveButton m_remove;
    int m_nStyle = 0;
    CString m_prefix;
    CDWForm* m_pModel;
    CString m_library;
    int m_bStop = 0;
    WORD m_nRelease;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnAddAll();
    afx_msg void OnRemoveAll();
    afx_msg void OnAvailableSelChange();
    afx_msg void OnSelectedSelChange();
    DECLARE_MESSAGE_MAP()

  private:
    void UpdateButtons();
};
