// The merge dialogs.
// - CMergeServerDgmDlg (template 20291): the merge manager, the open dialog with the merge map
//   variant, asking always for the locked access; its options button runs CMergeOptionsDlg.
// - CMergeOptionsDlg (template 20293): the merge options of the object-model library, one class
//   label and option combo per class of the library's option table, placed one under the other
//   at the pattern items' places; OK hands them to the library and stores them in the profile
//   section "RQX Merge Options", Cancel stores nothing and switches merging off.
// - CMergeDlg (template 20294): whether the changes of a model file are applied to a repository
//   model, naming the snapshot used as the base; answers IDYES, IDNO or IDCANCEL. The combo
//   shows the preset snapshot, else the first; m_selectedSnapshotId always names the line shown
//   (0 without snapshots).
// Each is built on the caller's stack, configured through its members and run once.
#pragma once

#include <stdint.h>

#include "platform/mfc/mfc.h"
#include "repoui/open_dialogs.h"
#include "repoui/picture_button.h"
#include "repoui/qv_dialog.h"

// The profile section of the merge options and its two fixed keys.
#define QV_MERGE_SECTION "RQX Merge Options"
#define QV_MERGE_PHYSICAL_KEY "Use Physical Name Compare"
#define QV_MERGE_TARGET_KEY "Result Is Target"

class SUITE_EXPORT CMergeServerDgmDlg : public CQVOpenDlg {
  public:
    explicit CMergeServerDgmDlg(CWnd* pParentWnd);
    ~CMergeServerDgmDlg() override;

    BOOL OnInitDialog() override;
    void OnDiagramDoubleClick() override;
    void OnOk() override;

  protected:
    afx_msg void OnMergeOptions();

    DECLARE_MESSAGE_MAP()
};

class SUITE_EXPORT CMergeOptionsDlg : public CQVDialog {
  public:
    CMergeOptionsDlg(UINT nIDTemplate, CWnd* pParentWnd);
    ~CMergeOptionsDlg() override;

    BOOL OnInitDialog() override;

    CPtrList m_combos; // CComboBox*, owned
    CPtrList m_labels; // CStatic*, owned

  protected:
    afx_msg void OnOK() override;
    afx_msg void OnCancel() override;

    DECLARE_MESSAGE_MAP()
};

class SUITE_EXPORT CMergeDlg : public CQVDialog {
  public:
    explicit CMergeDlg(CWnd* pParentWnd);
    ~CMergeDlg() override;

    BOOL OnInitDialog() override;

    CString m_strFileName;
    CString m_strLibraryName;
    CString m_strDiagramName;
    CStringArray m_snapshotNames;
    CDWordArray m_snapshotIds;
    CString m_strSnapshotName;
    uint32_t m_selectedSnapshotId = 0;
    CString m_strClassName;
    CPicture m_picture;

  protected:
    afx_msg void OnSnapshotSelect();
    afx_msg void OnYes();
    afx_msg void OnNo();
    afx_msg void OnCancel() override;

    DECLARE_MESSAGE_MAP()
};
