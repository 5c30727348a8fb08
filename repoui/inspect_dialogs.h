// Inspection dialogs for looking inside a running client.
//
// CObjectListDlg (template 30131): a modeless window listing the objects of the current
// repository (the repository, its libraries and their models, as the repository map names them;
// for each the object this client already holds, else a closed one the list allocates and drops
// again), one line each: handle, class, id and name, filtered by the class chosen in the combo
// ("[all]" for every class). It keeps its place and class in the profile ("object manager": "object
// list position", "object list select"), opens the row-table list and, on a double-click, the
// contents window of the line's object. A host creates it with new; it deletes itself when its
// window goes, and takes an open contents window with it.
//
// CRtmListDlg (template 30140): a modal list of every row table of the process with its size,
// titled with their count and total memory.
//
// CListContentsDlg (template 20295): a modeless window listing the objects contained in one
// object (handle and name); one per object list, reused for each double-click.
//
// Costs: the object list runs the repository map once per load and allocates the objects the
// client does not hold; the row-table list one row per table.
#pragma once

#include <vector>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/qv_dialog.h"

class CListContentsDlg;

class SUITE_EXPORT CObjectListDlg : public CQVDialog {
  public:
    // Builds the window at once.
    explicit CObjectListDlg(CWnd* pParentWnd);
    ~CObjectListDlg() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    // Fills the list with the objects of the chosen class and shows the counts.
    void LoadObjectList();

    int m_nTabStops[7] = {};
    CListContentsDlg* m_pContents = nullptr;
    CListBox m_objectList;
    // The text of the class entry chosen last, kept for the profile.
    CString m_strClass;

  private:
    // The objects to list: the repository first; those allocated here are kept in m_owned.
    std::vector<HQVOBJ> RepositoryObjects();
    void ReleaseObjects();
    std::vector<HQVOBJ> m_owned;

  protected:
    afx_msg void OnObjectDblClick();
    afx_msg void OnObjectSelChange();
    afx_msg void OnRtmList();
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()
};

class SUITE_EXPORT CRtmListDlg : public CQVDialog {
  public:
    explicit CRtmListDlg(CWnd* pParentWnd);
    ~CRtmListDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The text a table's name is listed with: leading blanks and unprintable characters
    // skipped, at most 48 characters (then "..."), unprintable ones shown as blanks.
    static CString CleanName(const char* name);

    HRTM m_hRtm = 0;
};

class SUITE_EXPORT CListContentsDlg : public CQVDialog {
  public:
    // Builds the window at once, owned by the object list.
    explicit CListContentsDlg(CObjectListDlg* pOwner);
    ~CListContentsDlg() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    // Lists the objects the object contains; the title is its name.
    void ShowObject(HQVOBJ object);

    CObjectListDlg* m_pOwner;
    HQVOBJ m_hObject = 0;
    int m_nTabStops[2] = {};
};
