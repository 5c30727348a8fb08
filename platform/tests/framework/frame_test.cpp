// Frame windows: the layout of the toolbar and the splitter's views, command routing through the
// active view, menu items and toolbar buttons following their update handlers, tool tips from
// the command strings, help for the tracked menu item and in Shift+F1 mode, and the splitter bar.
#include <string>

#include "test_frame.h"

namespace {

using namespace fwtest;

class Frames : public FrameworkTest {};

CRect RectIn(CWnd* parent, CWnd* child) {
    CRect r;
    child->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
}

TEST_F(Frames, TheToolbarAndTheSplittersViewsShareTheClientArea) {
    CTestFrame* f = CTestFrame::Make();
    ASSERT_NE(f, nullptr);
    EXPECT_NE(GetMenu(f->m_hWnd), nullptr);
    CRect client;
    f->GetClientRect(&client);
    // The toolbar: 1-pixel border below, margins of 2 above and below 22-pixel buttons.
    const CRect bar = RectIn(f, &f->m_wndToolBar);
    EXPECT_EQ(bar, CRect(0, 0, client.right, 27));
    EXPECT_EQ(f->GetControlBar(AFX_IDW_TOOLBAR), &f->m_wndToolBar);
    // The splitter has the rest; its panes are 150 wide, a 7-pixel bar, and the rest.
    const CRect splitter = RectIn(f, &f->m_wndSplitter);
    EXPECT_EQ(splitter, CRect(0, 27, client.right, client.bottom));
    ASSERT_NE(f->Left(), nullptr);
    ASSERT_NE(f->Right(), nullptr);
    EXPECT_EQ(f->Left()->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(f->Right()->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + 1);
    EXPECT_EQ(RectIn(&f->m_wndSplitter, f->Left()), CRect(0, 0, 150, splitter.Height()));
    EXPECT_EQ(RectIn(&f->m_wndSplitter, f->Right()),
              CRect(157, 0, splitter.Width(), splitter.Height()));
    EXPECT_TRUE(f->Left()->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(f->Left()->GetStyle() & WS_BORDER);
    int current = 0, minimum = 0;
    f->m_wndSplitter.GetColumnInfo(1, current, minimum);
    EXPECT_EQ(current, splitter.Width() - 157);

    // The toolbar's buttons by index and command.
    CToolBar& tb = f->m_wndToolBar;
    EXPECT_EQ(tb.CommandToIndex(ID_CMD_SAVE), 3);
    EXPECT_EQ(tb.GetItemID(2), static_cast<UINT>(ID_SEPARATOR));
    EXPECT_EQ(tb.GetButtonStyle(2) & 0xFFFF, static_cast<UINT>(TBBS_SEPARATOR));
    EXPECT_EQ(tb.GetButtonStyle(0), static_cast<UINT>(TBBS_BUTTON));
    tb.SetButtonStyle(7, TBBS_CHECKBOX);
    EXPECT_EQ(tb.GetButtonStyle(7), static_cast<UINT>(TBBS_CHECKBOX));
    EXPECT_EQ(tb.GetItemID(7), static_cast<UINT>(ID_CMD_DETAILS));
    EXPECT_EQ(tb.GetToolBarCtrl().GetButtonCount(), 10);

    // A larger frame lays everything out again.
    f->MoveWindow(0, 0, 700, 400);
    f->GetClientRect(&client);
    EXPECT_EQ(RectIn(f, &f->m_wndToolBar).Width(), client.Width());
    EXPECT_EQ(RectIn(&f->m_wndSplitter, f->Right()).right, client.Width());
}

TEST_F(Frames, CommandsReachTheActiveViewThenTheFrame) {
    CTestFrame* f = CTestFrame::Make();
    f->InitialUpdateFrame(nullptr, TRUE);
    EXPECT_EQ(f->GetActiveView(), f->Left()); // the first pane

    ASSERT_TRUE(desk::ClickToolbarButton(f->m_hWnd, ID_CMD_TOGGLE));
    ASSERT_TRUE(desk::ChooseMenuCommand(f->m_hWnd, ID_CMD_DETAILS));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"left toggle", "frame details"}));

    // A click into the right view's list makes that view the active one (the list is a child of
    // the view: Windows asks WM_MOUSEACTIVATE for it, and the view answers).
    Journal().clear();
    ASSERT_TRUE(desk::ClickAt(f->Right()->m_list.m_hWnd, {20, 5}));
    EXPECT_EQ(f->GetActiveView(), f->Right());
    EXPECT_EQ(f->Right()->m_nActivations, 1);
    EXPECT_EQ(f->Left()->m_nDeactivations, 1);
    EXPECT_EQ(GetFocus(), f->Right()->m_list.m_hWnd);
    ASSERT_TRUE(desk::ClickToolbarButton(f->m_hWnd, ID_CMD_TOGGLE));
    ASSERT_TRUE(desk::ChooseMenuCommand(f->m_hWnd, ID_CMD_VIEWONLY));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"right toggle", "view only"}));
    // A second click in the active view changes nothing.
    ASSERT_TRUE(desk::ClickAt(f->Right()->m_list.m_hWnd, {20, 5}));
    EXPECT_EQ(f->Right()->m_nActivations, 1);
}

TEST_F(Frames, MenuItemsAndButtonsFollowTheirUpdateHandlers) {
    CTestFrame* f = CTestFrame::Make();
    f->InitialUpdateFrame(nullptr, TRUE);
    CToolBarCtrl& tb = f->m_wndToolBar.GetToolBarCtrl();
    auto idle = [&](BOOL disableWithoutHandler) {
        f->SendMessageToDescendants(WM_IDLEUPDATECMDUI, disableWithoutHandler, 0, TRUE, TRUE);
    };

    // A command nobody handles is disabled in menus and, at idle time, on the toolbar.
    EXPECT_FALSE(desk::ChooseMenuCommand(f->m_hWnd, ID_CMD_UNHANDLED));
    idle(TRUE);
    EXPECT_FALSE(tb.IsButtonEnabled(ID_CMD_UNHANDLED));
    EXPECT_TRUE(tb.IsButtonEnabled(ID_CMD_SAVE));
    // Without disabling, idle time leaves it as it is.
    tb.EnableButton(ID_CMD_UNHANDLED, TRUE);
    idle(FALSE);
    EXPECT_TRUE(tb.IsButtonEnabled(ID_CMD_UNHANDLED));
    // A button with a handler is enabled again at idle time, whatever disabled it.
    tb.EnableButton(ID_CMD_SAVE, FALSE);
    idle(TRUE);
    EXPECT_TRUE(tb.IsButtonEnabled(ID_CMD_SAVE));

    // Update handlers set the state; the active view's first.
    f->Left()->m_bCanToggle = FALSE;
    idle(TRUE);
    EXPECT_FALSE(tb.IsButtonEnabled(ID_CMD_TOGGLE));
    EXPECT_FALSE(desk::ClickToolbarButton(f->m_hWnd, ID_CMD_TOGGLE));
    EXPECT_FALSE(desk::ChooseMenuCommand(f->m_hWnd, ID_CMD_TOGGLE));
    f->Left()->m_bCanToggle = TRUE;
    idle(TRUE);
    EXPECT_TRUE(tb.IsButtonEnabled(ID_CMD_TOGGLE));
    f->m_bDetails = TRUE;
    idle(TRUE);
    EXPECT_TRUE(tb.IsButtonChecked(ID_CMD_DETAILS));
    ASSERT_TRUE(desk::ChooseMenuCommand(f->m_hWnd, ID_CMD_TOGGLE));
    EXPECT_TRUE(GetMenuState(GetMenu(f->m_hWnd), ID_CMD_DETAILS, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"left toggle"}));
}

TEST_F(Frames, ToolTipsAreTheSecondPartOfTheCommandStrings) {
    CTestFrame* f = CTestFrame::Make();
    f->InitialUpdateFrame(nullptr, TRUE);
    // The toolbar's PreTranslateMessage follows the pointer: the desk's pumping must call it.
    EXPECT_EQ(desk::HoverToolbarButton(f->m_hWnd, ID_CMD_SAVE), "Save local");
    EXPECT_EQ(desk::HoverToolbarButton(f->m_hWnd, ID_CMD_CONTINUE), "Continue");
    EXPECT_EQ(desk::HoverToolbarButton(f->m_hWnd, ID_CMD_DETAILS), "Show details");
    // A string without a second part gives no tip.
    EXPECT_EQ(desk::HoverToolbarButton(f->m_hWnd, ID_CMD_INFO), "");
    // A click hides the tip.
    EXPECT_EQ(desk::HoverToolbarButton(f->m_hWnd, ID_CMD_SAVE), "Save local");
    desk::ClickToolbarButton(f->m_hWnd, ID_CMD_SAVE);
    EXPECT_EQ(desk::VisibleToolTip(), "");
}

TEST_F(Frames, F1GivesTheHelpOfTheTrackedMenuItemOrOfTheFrame) {
    CWinApp app("Frame Test");
    CTestFrame* f = CTestFrame::Make();
    f->InitialUpdateFrame(nullptr, TRUE);
    f->m_nIDHelp = IDR_TESTFRAME;
    app.m_pMainWnd = f;

    // F1 on a highlighted item: the frame tracks it (WM_MENUSELECT) and asks for its help.
    ASSERT_TRUE(desk::PressKeyOnMenuItem(f->m_hWnd, ID_CMD_SAVE, VK_F1));
    ASSERT_EQ(desk::HelpRequests().size(), 1u);
    EXPECT_EQ(desk::HelpRequests()[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(desk::HelpRequests()[0].data, HID_BASE_COMMAND + ID_CMD_SAVE);
    EXPECT_EQ(desk::HelpRequests()[0].file, app.m_pszHelpFilePath);
    EXPECT_EQ(f->m_nIDTracking, static_cast<UINT>(AFX_IDS_IDLEMESSAGE)); // the menu closed
    EXPECT_FALSE(f->IsTracking());

    // F1 in a view's list, no menu open: the frame's own help.
    f->Left()->m_list.SetFocus();
    desk::PressKey(VK_F1);
    ASSERT_EQ(desk::HelpRequests().size(), 2u);
    EXPECT_EQ(desk::HelpRequests()[1].data, HID_BASE_RESOURCE + IDR_TESTFRAME);

    // Shift+F1 mode: the next click names a toolbar button.
    CRect button;
    f->m_wndToolBar.GetItemRect(f->m_wndToolBar.CommandToIndex(ID_CMD_DETAILS), &button);
    f->m_wndToolBar.ClientToScreen(&button);
    PostMessageA(f->m_hWnd, WM_COMMAND, ID_CONTEXT_HELP, 0);
    platform::PostMouse(WM_LBUTTONDOWN, button.CenterPoint(), f->m_wndToolBar.m_hWnd);
    platform::PostMouse(WM_LBUTTONUP, button.CenterPoint(), f->m_wndToolBar.m_hWnd);
    desk::Pump();
    ASSERT_EQ(desk::HelpRequests().size(), 3u);
    EXPECT_EQ(desk::HelpRequests()[2].data, HID_BASE_COMMAND + ID_CMD_DETAILS);
    EXPECT_FALSE(f->m_bHelpMode);
    EXPECT_EQ(Journal(), std::vector<std::string>{}); // the click ran no command
    // Escape leaves help mode without help.
    PostMessageA(f->m_hWnd, WM_COMMAND, ID_CONTEXT_HELP, 0);
    platform::PostKey(VK_ESCAPE, true);
    platform::PostKey(VK_ESCAPE, false);
    desk::Pump();
    EXPECT_EQ(desk::HelpRequests().size(), 3u);
    app.m_pMainWnd = nullptr;
}

TEST_F(Frames, DraggingTheSplitterBarMovesTheColumnBoundary) {
    CTestFrame* f = CTestFrame::Make();
    CTestSplitter& s = f->m_wndSplitter;
    CRect area;
    s.GetClientRect(&area);
    ASSERT_TRUE(desk::PressMouse(s.m_hWnd, {153, 50}));
    desk::MoveMouse(s.m_hWnd, {203, 60});
    desk::ReleaseMouse(s.m_hWnd, {203, 60});
    int width = 0, minimum = 0;
    s.GetColumnInfo(0, width, minimum);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(RectIn(&s, f->Left()).Width(), 200);
    EXPECT_EQ(RectIn(&s, f->Right()).left, 207);
    EXPECT_EQ(s.m_nInverted, 4); // shown, moved (hidden and shown), hidden
    // The tracker stays inside the splitter.
    desk::PressMouse(s.m_hWnd, {203, 50});
    desk::MoveMouse(s.m_hWnd, {-40, 50});
    desk::ReleaseMouse(s.m_hWnd, {-40, 50});
    s.GetColumnInfo(0, width, minimum);
    EXPECT_EQ(width, 0);
    // A column narrower than its minimum is not shown.
    s.SetColumnInfo(0, 20, 50);
    s.RecalcLayout();
    EXPECT_FALSE(f->Left()->IsWindowVisible());
    EXPECT_EQ(RectIn(&s, f->Right()).left, 7);
    s.SetColumnInfo(0, 120, 50);
    s.RecalcLayout();
    EXPECT_TRUE(f->Left()->IsWindowVisible());
    EXPECT_EQ(RectIn(&s, f->Left()).Width(), 120);
}

} // namespace

namespace {

using namespace fwtest;

// A frame that records the menu messages with the parameters its handlers get.
class CMenuWatchFrame : public CTestFrame {
  public:
    std::vector<std::string> seen;

  protected:
    afx_msg void OnInitMenu(CMenu* pMenu) {
        seen.push_back(pMenu && pMenu->m_hMenu == ::GetMenu(m_hWnd) ? "init bar" : "init other");
        CTestFrame::OnInitMenu(pMenu);
    }
    afx_msg void OnEnterMenuLoop(BOOL bIsTrackPopupMenu) {
        seen.push_back(bIsTrackPopupMenu ? "enter popup" : "enter bar");
    }
    afx_msg void OnExitMenuLoop(BOOL bIsTrackPopupMenu) {
        seen.push_back(bIsTrackPopupMenu ? "exit popup" : "exit bar");
    }
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
        if (nFlags == 0xFFFF)
            seen.push_back(hSysMenu ? "closed with a menu?" : "closed");
        else if (!(nFlags & MF_POPUP))
            seen.push_back("select " + std::to_string(nItemID));
        CTestFrame::OnMenuSelect(nItemID, nFlags, hSysMenu);
    }
    afx_msg UINT OnNcHitTest(CPoint point) {
        CRect window;
        GetWindowRect(&window);
        // The top-left corner pretends to be the caption.
        if (point.x < window.left + 8 && point.y < window.top + 8) return HTCAPTION;
        return CTestFrame::OnNcHitTest(point);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuWatchFrame, CTestFrame)
ON_WM_INITMENU()
ON_WM_ENTERMENULOOP()
ON_WM_EXITMENULOOP()
ON_WM_MENUSELECT()
ON_WM_NCHITTEST()
END_MESSAGE_MAP()

TEST_F(Frames, MenuMessagesReachTheirHandlersWithTheirParameters) {
    auto* f = new CMenuWatchFrame;
    ASSERT_TRUE(f->Create(nullptr, "Watch", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300),
                          nullptr, MAKEINTRESOURCE(IDR_TESTFRAME)));
    ASSERT_TRUE(desk::ChooseMenuCommand(f->m_hWnd, ID_CMD_SAVE));
    EXPECT_EQ(f->seen, (std::vector<std::string>{"enter bar", "init bar",
                                                 "select " + std::to_string(ID_CMD_SAVE), "closed",
                                                 "exit bar"}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"frame save"}));
    CRect window;
    f->GetWindowRect(&window);
    EXPECT_EQ(f->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + 2, window.top + 2)),
              HTCAPTION);
    EXPECT_EQ(f->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + 100, window.top + 100)),
              HTCLIENT);
}

} // namespace
