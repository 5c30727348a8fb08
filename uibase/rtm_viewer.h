// The row table viewer: a modal dialog that shows one row table as a grid and, on "Top RTM",
// the list of all live tables, from which a double click opens a table.
#pragma once

#include "platform/mfc/mfc.h"
#include "rowtable/rowtable.h"

// Shows the table in the viewer until the user closes it. The caller's table is never deleted.
SUITE_EXPORT void HNShowRtm(HRTM hRtm);

// The viewer dialog, internal to the library.
class CHNRtmViewerDlg : public CDialog {
  public:
    explicit CHNRtmViewerDlg(CWnd* pParent = nullptr);

    HRTM m_hRtm = 0;
    // The table shown is a table list this dialog built and must delete.
    int m_bOwnsRtm = 0;
    CListCtrl m_list;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnTopRtm();
    afx_msg void OnDblclkList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()

  private:
    void Fill(HRTM hRtm);
};
