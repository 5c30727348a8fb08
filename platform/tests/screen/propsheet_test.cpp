// A property sheet on the X screen, used with the mouse and the keyboard: its pages are child
// dialogs that lie in the tab control's display area, behind the tab control in the tab order.
// A click on a page's list item selects it and a click on its check box ticks it; Tab into the
// page, a click into it and a click on a check box of the sheet's own that relabels a tab leave
// the page on the screen as the program paints it afresh. Real X input from xdotool.
#include <sys/wait.h>

#include <memory>
#include <string>

#include "on_screen.h"
#include "platform/mfc/mfc.h"
#include "screen_ids.h"

namespace {

using screentest::Num;

constexpr UINT kShownMillis = 300;
constexpr UINT kPollMillis = 100;
constexpr int kQuietPolls = 4;
constexpr UINT kWatchdogMillis = 90'000;

struct SheetCase {
    const char* name;
    // xdotool commands once the sheet has the keyboard: $LX $LY the list's second item, $NX $NY
    // the page's check box, $HX $HY the sheet's own check box.
    const char* script;
    bool itemSelected;
    bool negateTicked;
    bool hideTicked;
    bool focusInList;
};

struct SheetRun {
    const SheetCase* c = nullptr;
    std::string display;
    pid_t input = -1;
    int inputStatus = -1;
    int quietPolls = 0;
    // What the sheet showed when the input was done.
    bool itemSelected = false, negateTicked = false, hideTicked = false, focusInList = false;
    std::string firstTab;
    std::unique_ptr<xtest::ScreenWatch> watch;
    std::string shown;             // what the wait for the screen saw
    xtest::PictureComparison seen; // the screen against the sheet painted afresh
};
SheetRun* g_sheet = nullptr;

class CKindsPage : public CPropertyPage {
  public:
    CKindsPage() : CPropertyPage(IDD_SHEET_PAGE_KINDS) {}
    BOOL OnInitDialog() override {
        CPropertyPage::OnInitDialog();
        for (const char* kind : {"Create", "Update", "Delete", "Rename"})
            SendDlgItemMessage(IDC_SHEET_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind));
        return TRUE;
    }
};

class CNamesPage : public CPropertyPage {
  public:
    CNamesPage() : CPropertyPage(IDD_SHEET_PAGE_NAMES) {}
};

// A sheet with a check box of its own beside the pages, whose click marks the first tab's label
// (as a find sheet marks the pages that hold a choice).
class CTestSheet : public CPropertySheet {
  public:
    CTestSheet() : CPropertySheet("Sheet test") {
        m_psh.dwFlags |= PSH_NOAPPLYNOW;
        AddPage(&m_kinds);
        AddPage(&m_names);
    }
    BOOL OnInitDialog() override {
        CPropertySheet::OnInitDialog();
        CRect tab;
        GetTabControl()->GetWindowRect(&tab);
        ScreenToClient(&tab);
        CRect window;
        GetWindowRect(&window);
        SetWindowPos(nullptr, 0, 0, window.Width() + 130, window.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_hide.Create("Hide unmatched", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                      CRect(tab.right + 10, tab.top, tab.right + 120, tab.top + 20), this,
                      IDC_SHEET_HIDE);
        m_hide.SetFont(GetFont());
        return TRUE;
    }
    CKindsPage m_kinds;
    CNamesPage m_names;
    CButton m_hide;

  protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == IDC_SHEET_HIDE && HIWORD(wParam) == BN_CLICKED) {
            char label[] = "Kinds*";
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = label;
            GetTabControl()->SetItem(0, &item);
            return TRUE;
        }
        return CPropertySheet::OnCommand(wParam, lParam);
    }
};
CTestSheet* g_sheetWindow = nullptr;

void CALLBACK Watchdog(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (g_sheetWindow && g_sheetWindow->m_hWnd) g_sheetWindow->EndDialog(IDABORT);
}

// Once the input has ended and what it sent has arrived, records what the sheet shows and ends it.
void CALLBACK Poll(HWND, UINT, UINT_PTR id, DWORD) {
    int status = 0;
    if (g_sheet->inputStatus < 0 && waitpid(g_sheet->input, &status, WNOHANG) == g_sheet->input)
        g_sheet->inputStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (g_sheet->inputStatus < 0 || ++g_sheet->quietPolls < kQuietPolls) return;
    CTestSheet* sheet = g_sheetWindow;
    // The X screen shows the sheet as the program painted it, and that is what the program
    // paints afresh.
    if (!g_sheet->watch)
        g_sheet->watch = std::make_unique<xtest::ScreenWatch>(g_sheet->display, sheet->m_hWnd);
    if (!g_sheet->watch->Look()) return;
    KillTimer(nullptr, id);
    g_sheet->shown = g_sheet->watch->Told();
    if (g_sheet->watch->Seen())
        g_sheet->seen = xtest::CompareWithFreshPaint(*g_sheet->watch, sheet->m_hWnd);
    const HWND list = sheet->m_kinds.GetDlgItem(IDC_SHEET_LIST)->m_hWnd;
    g_sheet->itemSelected = SendMessageA(list, LB_GETSEL, 1, 0) > 0;
    g_sheet->negateTicked = sheet->m_kinds.IsDlgButtonChecked(IDC_SHEET_NEGATE) != 0;
    g_sheet->hideTicked = sheet->m_hide.GetCheck() != 0;
    g_sheet->focusInList = GetFocus() == list;
    char label[32] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = label;
    item.cchTextMax = sizeof label;
    sheet->GetTabControl()->GetItem(0, &item);
    g_sheet->firstTab = label;
    sheet->EndDialog(IDOK);
}

// The sheet is on the screen: the input starts, aimed at its controls where they are.
void CALLBACK Shown(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    CTestSheet* sheet = g_sheetWindow;
    const HWND list = sheet->m_kinds.GetDlgItem(IDC_SHEET_LIST)->m_hWnd;
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    POINT l{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(list, &l);
    // A check box is clicked on its box, at its left.
    RECT negate;
    ::GetWindowRect(sheet->m_kinds.GetDlgItem(IDC_SHEET_NEGATE)->m_hWnd, &negate);
    RECT hide;
    ::GetWindowRect(sheet->m_hide.m_hWnd, &hide);
    const std::string where = "LX=" + Num(l.x) + " LY=" + Num(l.y) + " NX=" + Num(negate.left + 6) +
                              " NY=" + Num((negate.top + negate.bottom) / 2) +
                              " HX=" + Num(hide.left + 6) +
                              " HY=" + Num((hide.top + hide.bottom) / 2) + "\n";
    g_sheet->input =
        xtest::StartInputScript(g_sheet->display, where + screentest::WaitForWindow("Sheet test") +
                                                      g_sheet->c->script + "\nsleep 0.3\n");
    SetTimer(nullptr, 0, kPollMillis, Poll);
}

class ScreenSheet : public screentest::OnScreen, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(ScreenSheet, ThePageTakesThePointerAndStaysPainted) {
    const SheetCase& c = GetParam();
    CWinApp app("Sheet Test");
    SheetRun run;
    run.c = &c;
    run.display = server_.display();
    g_sheet = &run;
    CTestSheet sheet;
    g_sheetWindow = &sheet;
    SetTimer(nullptr, 0, kShownMillis, Shown);
    const UINT_PTR watchdog = SetTimer(nullptr, 0, kWatchdogMillis, Watchdog);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    KillTimer(nullptr, watchdog);
    if (run.inputStatus < 0) run.inputStatus = xtest::FinishInput(run.input);
    g_sheetWindow = nullptr;
    g_sheet = nullptr;

    EXPECT_EQ(run.inputStatus, 0);
    EXPECT_EQ(run.itemSelected, c.itemSelected);
    EXPECT_EQ(run.negateTicked, c.negateTicked);
    EXPECT_EQ(run.hideTicked, c.hideTicked);
    EXPECT_EQ(run.firstTab, c.hideTicked ? "Kinds*" : "Kinds");
    EXPECT_EQ(run.focusInList, c.focusInList);
    ASSERT_TRUE(run.watch && run.watch->Seen()) << run.shown;
    EXPECT_GT(run.seen.compared, 200 * 150); // the whole sheet lies on the screen
    EXPECT_EQ(run.seen.different, 0) << run.seen.first;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenSheet,
    ::testing::Values(SheetCase{"ClickOnAListItem", "xdotool mousemove $LX $LY click 1", true,
                                false, false, true},
                      SheetCase{"ClickOnThePagesCheckBox", "xdotool mousemove $NX $NY click 1",
                                false, true, false, false},
                      SheetCase{"TabIntoThePage", "xdotool key Tab", false, false, false, true},
                      SheetCase{"TickTheSheetsCheckBox", "xdotool mousemove $HX $HY click 1", false,
                                false, true, false}),
    [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

} // namespace
