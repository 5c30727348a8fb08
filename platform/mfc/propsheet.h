// CPropertySheet and CPropertyPage: a modal dialog with a tab control, one page per tab, and
// the buttons OK, Cancel, Apply (unless PSH_NOAPPLYNOW) and Help (with PSH_HASHELP).
//
// A page is a child dialog made from its own template (its pop-up styles and caption taken
// away), the first time it is shown. Its tab's label is the string nIDCaption, else its
// template's caption. The sheet is as large as the largest page; its buttons stand in a row
// under the tab control, right-aligned (ids IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP; Apply is
// disabled until a page calls SetModified). The sheet's window comes with its tab control, its
// buttons and its first page shown before OnInitDialog runs, so OnInitDialog may hide, add and
// move controls and resize the sheet; then the sheet is centred on its owner and runs modally
// (the desk sees a dialog with template id 0 and the sheet's caption; an undriven sheet is
// cancelled).
//
// Switching pages (a click on a tab, Ctrl+Tab, SetActivePage): the page shown is asked to let go
// (OnKillActive: FALSE keeps it), hidden, and the new one made (if needed), placed, shown and
// told (OnSetActive: FALSE, and the sheet goes back to the page before). OK: the page shown must
// let go, then every page made is applied (OnApply, which calls OnOK) and the sheet ends with
// IDOK. Cancel: every page made hears OnQueryCancel (FALSE keeps the sheet) and OnCancel
// (through OnReset) and the sheet ends with IDCANCEL. Apply: the page shown must let go, the
// pages are applied and Apply is disabled. Commands and notifications of the sheet's own
// controls go through its message map; a page's commands go from the page to the sheet, then to
// the sheet's owner and the application (CDialog routing).
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/commonctrls.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/frameids.h"

class CPropertySheet;

class SUITE_EXPORT CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
  public:
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    // Marks the page changed (Apply becomes enabled) or unchanged.
    void SetModified(BOOL bChanged = TRUE);
    // Cancel becomes Close, and can no longer take changes back.
    void CancelToClose();

    // The page is shown; the default fills its controls (UpdateData(FALSE)) except the first
    // time (OnInitDialog did). FALSE refuses.
    virtual BOOL OnSetActive();
    // The page is about to be hidden: the default reads and checks its controls
    // (UpdateData(TRUE)). FALSE keeps it shown.
    virtual BOOL OnKillActive();
    // Apply: the default calls OnOK and marks the page unchanged.
    virtual BOOL OnApply();
    // Cancel: the default calls OnCancel.
    virtual void OnReset();
    // Cancel was pressed; FALSE keeps the sheet open.
    virtual BOOL OnQueryCancel();

    // The label of the page's tab.
    CString m_strCaption;

  protected:
    // OK and Cancel of a page do not end a dialog: the sheet ends.
    void OnOK() override;
    void OnCancel() override;

  private:
    friend class CPropertySheet;
    // Makes the page's window as a child of the sheet; false when its template is missing.
    bool CreatePage(CPropertySheet* sheet);
    // The page's template made a child dialog's (its bytes), and its size in the sheet.
    bool LoadChildTemplate(std::vector<BYTE>* bytes, HINSTANCE* module, std::string* caption);

    BOOL m_bFirstSetActive = TRUE;
    BOOL m_bModified = FALSE;
};

class SUITE_EXPORT CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
  public:
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const;
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // Shows another page (before DoModal: the page to open at). FALSE when the page shown would
    // not let go, or the new page refused.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    CTabCtrl* GetTabControl() const;
    // Presses one of the sheet's buttons (PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW, PSBTN_HELP).
    void PressButton(int nButton);
    void EndDialog(int nEndID);

    virtual int DoModal();
    // The sheet's window exists with its tab control, buttons and first page (see above).
    virtual BOOL OnInitDialog();

    BOOL PreTranslateMessage(MSG* pMsg) override;

    struct {
        DWORD dwFlags = PSH_DEFAULT; // PSH_NOAPPLYNOW, PSH_HASHELP
        UINT nStartPage = 0;
    } m_psh;

  protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

  private:
    friend class CPropertyPage;
    void BuildSheet();
    // Switches to page nPage (see above); the tab follows.
    bool ShowPage(int nPage, bool askCurrent);
    void PlacePage(CPropertyPage* page);
    void ApplyPages();
    void OnOK();
    void OnCancel();
    void PageModified();

    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    mutable CTabCtrl m_tabCtrl;
    CRect m_rectPage; // where pages stand, in the sheet's client coordinates
    std::vector<WORD> m_template;
    int m_nResult = IDCANCEL;
};
