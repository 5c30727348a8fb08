// The library chooser of a new model: CUseDomainsDlg (template 20292) lets the user pick the
// library whose object set a new model will share, and shows in CDomainList what that library
// already holds besides libraries, diagrams and permission profiles. On OK the chosen library is
// opened (CQVBaseApp::OpenLibrary) and its handle is the dialog's result for the host.
//
// The domain list owns the last "Library Get Contents" table; each line's data is a row of it.
// A load costs one query.
#pragma once

#include <stdint.h>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"
#include "repoui/library_lists.h"
#include "repoui/qv_dialog.h"
#include "repoui/repository_map.h"

class SUITE_EXPORT CDomainList : public CListBox {
    DECLARE_DYNAMIC(CDomainList)
  public:
    CDomainList();
    ~CDomainList() override;

    // Refills the list with the library's contents, libraries, diagrams and permission profiles
    // left out; empty when the query gives nothing.
    void Load(uint32_t libraryId);
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    // The class name in the normal font, then the name (or "[unnamed]") in bold.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    uint32_t m_nLibraryId = 0;
    HRTM m_hContents = 0;
};

class SUITE_EXPORT CUseDomainsDlg : public CQVDialog {
  public:
    explicit CUseDomainsDlg(CWnd* pParentWnd);
    ~CUseDomainsDlg() override;

    BOOL OnInitDialog() override;

    CRepositoryMap m_map;
    uint32_t m_nSelectedLibrary = 0;
    // The opened library once OK succeeded; the caller closes and drops it.
    HQVOBJ m_hLibrary = 0;
    CDomainList m_domainList;
    CLibraryCombo m_libraryCombo;

  protected:
    afx_msg void OnLibraryChange();
    afx_msg void OnOK() override;
    afx_msg void OnCancel() override;

    DECLARE_MESSAGE_MAP()
};
