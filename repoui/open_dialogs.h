// The dialogs that pick a model of the connected repository: first a library, then a diagram (or
// another persistence unit) inside it, where the template allows several subject areas of that
// diagram, and the access mode to open it with.
//
// CQVOpenDlg (template 20010): one diagram from a combo box; the lock options can be hidden for
//   templates. CQVOpenMultiDlg (template 20289): the ordinary open dialog, a multiple-selection
//   list in which a selection only ever holds rows of one diagram. CSelectDgmDlg (template 20290):
//   only chooses, and hands the choice back as a server path text ("Sales..Orders^Main^12^34^",
//   read back by ParseServerPath) and, when asked, as two factory contexts.
//
// Each dialog is built on the caller's stack, configured through SetQuery, SetForTemplatesOnly
// and the public members, run once with DoModal (IDOK when a choice was made) and read
// afterwards. It owns its repository map and the subject-area id array. A unit this process has
// open already is not opened twice: the host brings it forward, the dialog beeps and cancels.
// The lock options follow the chosen row: read-only for a read-only application or repository
// and for snapshots, locked for a row this session locks, unlocked for a row another session
// locks, further restricted by the access this session already has (QVGetAccessType).
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/diagram_lists.h"
#include "repoui/library_lists.h"
#include "repoui/qv_dialog.h"
#include "repoui/repository_map.h"

class SUITE_EXPORT CQVOpenDlg : public CQVDialog {
  public:
    explicit CQVOpenDlg(CWnd* pParentWnd);
    CQVOpenDlg(UINT nIDTemplate, CWnd* pParentWnd);
    ~CQVOpenDlg() override;

    void SetQuery(const char* variant) { m_strQuery = variant ? variant : ""; }
    void SetForTemplatesOnly(int templatesOnly) { m_bTemplatesOnly = templatesOnly; }
    int IsForTemplatesOnly() const { return m_bTemplatesOnly; }

    int DoModal() override;
    BOOL OnInitDialog() override;

    // ---- Virtual operations added here, in interface order ----
    virtual void OnDiagramDoubleClick();
    virtual void OnOk();

    CString m_strQuery = "Repository Map To Persistence Units";
    CRepositoryMap m_map;
    HQVOBJ m_hRepository = 0;
    uint32_t m_libraryId = 0;
    unsigned short m_accessMode = 0;
    unsigned short m_openFlags = 0;
    CQVFactoryContext* m_pLibraryContext = nullptr;
    CQVFactoryContext* m_pUnitContext = nullptr;
    uint32_t* m_pSubjectAreaIds = nullptr;
    int m_subjectAreaCount = 0;
    CDiagramCombo m_diagramCombo;
    CDiagramList_Mixin* m_pDiagramList = nullptr;
    CLibraryList m_libraryList;
    uint32_t m_anchorDiagramId = 0;
    int m_bTemplatesOnly = 0;
    int m_bLastWasDiagram = 0;

  protected:
    afx_msg void OnLibrarySelect();
    afx_msg void OnDiagramSelect();
    afx_msg void OnDiagramChange();
    afx_msg void OnReadOnly();
    afx_msg void OnUnlocked();
    afx_msg void OnLocked();
    afx_msg void OnCancel() override;
    afx_msg LRESULT OnSetCurSel(WPARAM wParam, LPARAM lParam);

    // The library row above a row of the diagram control (the row itself when it is one).
    HRTMROW LibraryRowOf(HRTMROW row);
    // Replaces the subject-area ids by a copy of the given ones (none for a count of 0).
    void SetSubjectAreaIds(const uint32_t* ids, int count);
    void EnableOk(BOOL enable);
    void SetInfoText(const CString& text);

    DECLARE_MESSAGE_MAP()
};

class SUITE_EXPORT CQVOpenMultiDlg : public CQVOpenDlg {
  public:
    explicit CQVOpenMultiDlg(CWnd* pParentWnd);
    ~CQVOpenMultiDlg() override;

    BOOL OnInitDialog() override;
    void OnDiagramDoubleClick() override;
    void OnOk() override;

    CMultiDiagramList m_multiList;

  protected:
    // The list's loss of focus arrives with the code of a combo's edit change: nothing to do.
    afx_msg void OnDiagramKillFocus();

    DECLARE_MESSAGE_MAP()
};

class SUITE_EXPORT CSelectDgmDlg : public CQVOpenDlg {
  public:
    explicit CSelectDgmDlg(CWnd* pParentWnd);
    ~CSelectDgmDlg() override;

    void OnOk() override;

    // The server path of the choice.
    CString m_strSelection;
};
