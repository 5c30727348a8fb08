// Property sheets: pages made when first shown and switched by their tabs (and Ctrl+Tab), the
// pages' say when they are left or shown, OK, Cancel and Apply, a sheet that replaces its buttons
// with its own and marks its tab labels, and a sheet nobody drives.
#include <string>

#include "test_frame.h"

namespace {

using namespace fwtest;

class PropertySheets : public FrameworkTest {};

class CKindPage : public CPropertyPage {
  public:
    CKindPage() : CPropertyPage(IDD_PAGE_KIND) {}
    int m_nInits = 0, m_nShown = 0, m_nLeft = 0, m_nApplied = 0, m_nReset = 0;
    BOOL m_bLetGo = TRUE;
    BOOL OnInitDialog() override {
        ++m_nInits;
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override {
        ++m_nShown;
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        ++m_nLeft;
        return m_bLetGo && CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override {
        ++m_nApplied;
        return CPropertyPage::OnApply();
    }
    void OnReset() override {
        ++m_nReset;
        CPropertyPage::OnReset();
    }
};

class CNamePage : public CPropertyPage {
  public:
    CNamePage() : CPropertyPage(IDD_PAGE_NAME, IDS_PAGE_NAME_CAPTION) {}
    CString m_strName;
    BOOL m_bShowable = TRUE;
    BOOL OnSetActive() override { return m_bShowable && CPropertyPage::OnSetActive(); }

  protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_PAGE_EDIT, m_strName); }
};

std::string TabText(CTabCtrl* tab, int index) {
    char text[64] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    tab->GetItem(index, &item);
    return text;
}

TEST_F(PropertySheets, PagesAreMadeWhenShownAndTheSheetAppliesThemOnOK) {
    CKindPage kind;
    CNamePage name;
    CPropertySheet sheet("Find in Script");
    sheet.AddPage(&kind);
    sheet.AddPage(&name);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetActivePage(), &kind);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(e.hwnd, sheet.m_hWnd);
        EXPECT_EQ(e.templateId, 0);
        EXPECT_EQ(e.caption, "Find in Script");
        CTabCtrl* tab = sheet.GetTabControl();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->GetItemCount(), 2);
        EXPECT_EQ(TabText(tab, 0), "Kind");  // the template's caption
        EXPECT_EQ(TabText(tab, 1), "Names"); // the caption string
        // Only the page shown exists; it stands in the tab's display area.
        EXPECT_NE(kind.m_hWnd, nullptr);
        EXPECT_EQ(name.m_hWnd, nullptr);
        EXPECT_TRUE(kind.IsWindowVisible());
        EXPECT_EQ(kind.GetParent(), &sheet);
        CRect page, area;
        kind.GetWindowRect(&page);
        tab->GetWindowRect(&area);
        tab->AdjustRect(FALSE, &area);
        EXPECT_EQ(page, area);
        // The buttons stand under the tab control; Apply waits for a change.
        CWnd* apply = sheet.GetDlgItem(ID_APPLY_NOW);
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(apply->IsWindowEnabled());
        EXPECT_EQ(sheet.GetDlgItem(IDHELP), nullptr);

        ASSERT_TRUE(desk::SelectTab(e.hwnd, 1));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(kind.m_nLeft, 1);
        ASSERT_NE(name.m_hWnd, nullptr);
        EXPECT_FALSE(kind.IsWindowVisible());
        EXPECT_TRUE(name.IsWindowVisible());
        EXPECT_TRUE(desk::Type(name.GetDlgItem(IDC_PAGE_EDIT)->m_hWnd, "CUSTOMER"));
        name.SetModified();
        EXPECT_TRUE(apply->IsWindowEnabled());
        EXPECT_TRUE(desk::Click(sheet.GetDlgItem(IDOK)->m_hWnd));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(name.m_strName, "CUSTOMER"); // the page shown was left: its data read
    EXPECT_EQ(kind.m_nApplied, 1);
    EXPECT_EQ(kind.m_nInits, 1);
    EXPECT_EQ(kind.m_nShown, 1);
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    EXPECT_EQ(kind.m_hWnd, nullptr);
}

TEST_F(PropertySheets, APageThatWillNotGoOrComeKeepsTheSheetWhereItIs) {
    CKindPage kind;
    CNamePage name;
    CPropertySheet sheet("Find");
    sheet.AddPage(&kind);
    sheet.AddPage(&name);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        kind.m_bLetGo = FALSE;
        ASSERT_TRUE(desk::SelectTab(e.hwnd, 1));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 0);
        EXPECT_TRUE(kind.IsWindowVisible());
        // OK waits for the page too.
        desk::Click(sheet.GetDlgItem(IDOK)->m_hWnd);
        EXPECT_TRUE(IsWindow(e.hwnd));
        kind.m_bLetGo = TRUE;
        name.m_bShowable = FALSE;
        ASSERT_TRUE(desk::SelectTab(e.hwnd, 1));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        name.m_bShowable = TRUE;
        // Ctrl+Tab goes to the next page, Ctrl+Shift+Tab back.
        kind.GetDlgItem(IDC_PAGE_LIST)->SetFocus();
        desk::PressKey(VK_TAB, desk::kControl);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        desk::PressKey(VK_TAB, desk::kControl | desk::kShift);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        desk::Click(sheet.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(kind.m_nReset, 1);
    EXPECT_EQ(kind.m_nApplied, 0);
}

// A sheet with a column of its own buttons instead of OK, Cancel and Apply, and tab labels that
// show which pages have a choice.
class CFindSheet : public CPropertySheet {
  public:
    static constexpr UINT kFindFirst = 3273;
    CFindSheet() : CPropertySheet("Find") {}
    CButton m_findFirst;

    BOOL OnInitDialog() override {
        const BOOL result = CPropertySheet::OnInitDialog();
        CRect ok;
        GetDlgItem(IDOK)->GetWindowRect(&ok);
        for (const UINT id : {IDOK, IDCANCEL, ID_APPLY_NOW})
            GetDlgItem(id)->ShowWindow(SW_HIDE);
        CRect page;
        GetActivePage()->GetWindowRect(&page);
        ScreenToClient(&page);
        CRect window;
        GetWindowRect(&window);
        SetWindowPos(nullptr, 0, 0, window.Width() + ok.Width() + 14, window.Height(),
                     SWP_NOMOVE | SWP_NOZORDER);
        m_findFirst.Create(
            "Find &First", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
            CRect(page.right + 14, page.top, page.right + 14 + ok.Width(), page.top + ok.Height()),
            this, kFindFirst);
        m_findFirst.SetFont(GetFont());
        // The first page has a choice: its label says so.
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>("Kind*");
        GetTabControl()->SetItem(0, &item);
        return result;
    }

  protected:
    afx_msg void OnFindFirst() { EndDialog(IDOK); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFindSheet, CPropertySheet)
ON_BN_CLICKED(CFindSheet::kFindFirst, OnFindFirst)
END_MESSAGE_MAP()

TEST_F(PropertySheets, ASheetCanReplaceItsButtonsAndMarkItsTabs) {
    CKindPage kind;
    CNamePage name;
    CFindSheet sheet;
    sheet.AddPage(&kind);
    sheet.AddPage(&name);
    sheet.SetActivePage(1);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_EQ(sheet.GetActivePage(), &name);
        EXPECT_EQ(TabText(sheet.GetTabControl(), 0), "Kind*");
        EXPECT_FALSE(sheet.GetDlgItem(IDOK)->IsWindowVisible());
        EXPECT_FALSE(sheet.GetDlgItem(IDCANCEL)->IsWindowVisible());
        CRect button, client;
        sheet.m_findFirst.GetWindowRect(&button);
        sheet.ScreenToClient(&button);
        sheet.GetClientRect(&client);
        EXPECT_LE(button.right, client.right);
        EXPECT_TRUE(desk::Click(sheet.m_findFirst.m_hWnd));
        (void)e;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(kind.m_nInits, 0); // never shown, never made
}

TEST_F(PropertySheets, ASheetNobodyDrivesIsCancelled) {
    CKindPage kind;
    CPropertySheet sheet("Find");
    sheet.AddPage(&kind);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(kind.m_nReset, 1);
    ASSERT_EQ(desk::Dialogs().size(), 1u);
    EXPECT_FALSE(desk::Dialogs()[0].driven);
    // A sheet without pages does not open.
    CPropertySheet empty("Empty");
    EXPECT_EQ(empty.DoModal(), -1);
    // A page whose template is missing leaves its tab without a page.
    CPropertyPage missing(IDD_PAGE_MISSING);
    CPropertySheet broken("Broken");
    broken.AddPage(&kind);
    broken.AddPage(&missing);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_TRUE(desk::SelectTab(e.hwnd, 1));
        EXPECT_EQ(broken.GetActiveIndex(), 0);
        desk::Click(broken.GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(broken.DoModal(), IDCANCEL);
}

} // namespace
