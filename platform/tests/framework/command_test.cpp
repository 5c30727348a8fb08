// Command state and routing: CCmdUI::DoUpdate, commands disabled by their update handlers, id 0,
// the command state of a window's controls, and the way a dialog's commands go to its owner.
#include <string>

#include "test_frame.h"

namespace {

using namespace fwtest;

class Commands : public FrameworkTest {};

constexpr UINT kHandled = 0x8101;
constexpr UINT kUpdated = 0x8102; // an update handler that disables it
constexpr UINT kNobody = 0x8103;
constexpr UINT kOwners = 0x8104;

class CTarget : public CCmdTarget {
  protected:
    afx_msg void OnHandled() { Journal().push_back("handled"); }
    afx_msg void OnUpdateUpdated(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTarget, CCmdTarget)
ON_COMMAND(kHandled, OnHandled)
ON_UPDATE_COMMAND_UI(kUpdated, OnUpdateUpdated)
END_MESSAGE_MAP()

// Records what the update asked for.
class CRecordingCmdUI : public CCmdUI {
  public:
    std::vector<BOOL> enables;
    void Enable(BOOL bOn) override {
        enables.push_back(bOn);
        m_bEnableChanged = TRUE;
    }
};

TEST_F(Commands, DoUpdateEnablesExactlyTheCommandsThatHaveHandlers) {
    CTarget target;
    struct Case {
        UINT id;
        BOOL disableIfNoHandler;
        std::vector<BOOL> enables;
        BOOL result;
    };
    const Case cases[] = {
        {kHandled, TRUE, {TRUE}, FALSE}, // no update handler, but a command handler
        {kNobody, TRUE, {FALSE}, FALSE},
        {kNobody, FALSE, {}, FALSE},
        {kUpdated, TRUE, {FALSE}, TRUE}, // the update handler decides, once
        {0, TRUE, {}, TRUE},             // no command
        {0xFFFF, TRUE, {}, TRUE},
    };
    for (const Case& c : cases) {
        CRecordingCmdUI state;
        state.m_nID = c.id;
        EXPECT_EQ(state.DoUpdate(&target, c.disableIfNoHandler), c.result) << c.id;
        EXPECT_EQ(state.enables, c.enables) << c.id;
    }
}

// A window that handles id 0, which is no command.
class CZeroWnd : public CWnd {
  protected:
    afx_msg void OnZero() { Journal().push_back("zero"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CZeroWnd, CWnd)
ON_COMMAND(0, OnZero)
END_MESSAGE_MAP()

TEST_F(Commands, ACommandItsUpdateHandlerDisablesDoesNotRun) {
    CTestFrame* f = CTestFrame::Make();
    f->m_bInfoEnabled = FALSE;
    f->SendMessage(WM_COMMAND, ID_CMD_INFO);
    EXPECT_TRUE(Journal().empty());
    f->m_bInfoEnabled = TRUE;
    f->SendMessage(WM_COMMAND, ID_CMD_INFO);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"frame info"}));

    CZeroWnd zero;
    ASSERT_TRUE(
        zero.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(zero.SendMessage(WM_COMMAND, 0), 0);
    EXPECT_EQ(Journal().size(), 1u);
}

TEST_F(Commands, UpdateDialogControlsDisablesOnlyPushButtonsWithoutHandlers) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300,
                                200, nullptr, nullptr));
    CButton push, check, handled;
    CEdit edit;
    CStatic label;
    ASSERT_TRUE(push.Create("Push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20),
                            &parent, kNobody));
    ASSERT_TRUE(check.Create("Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 30, 50, 50),
                             &parent, kOwners));
    ASSERT_TRUE(handled.Create("Run", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 60, 50, 80),
                               &parent, kHandled));
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(60, 0, 150, 20), &parent, 0x8105));
    ASSERT_TRUE(label.Create("Label", WS_CHILD | WS_VISIBLE | WS_DISABLED, CRect(60, 30, 150, 50),
                             &parent));
    handled.EnableWindow(FALSE);
    CTarget target;
    parent.UpdateDialogControls(&target, TRUE);
    EXPECT_FALSE(push.IsWindowEnabled());
    EXPECT_TRUE(check.IsWindowEnabled());
    EXPECT_TRUE(handled.IsWindowEnabled());
    EXPECT_TRUE(edit.IsWindowEnabled());
    EXPECT_FALSE(label.IsWindowEnabled()); // id 0xFFFF: left alone
    parent.UpdateDialogControls(&target, FALSE);
    EXPECT_FALSE(push.IsWindowEnabled()); // nothing enables it again without a handler
}

// An owner that handles a command its dialog does not.
class COwnerWnd : public CWnd {
  public:
    BOOL m_bEnabled = TRUE;

  protected:
    afx_msg void OnOwners() { Journal().push_back("owner"); }
    afx_msg void OnUpdateOwners(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bEnabled); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerWnd, CWnd)
ON_COMMAND(kOwners, OnOwners)
ON_UPDATE_COMMAND_UI(kOwners, OnUpdateOwners)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
  public:
    CTestApp() : CWinApp("Routing") {}

  protected:
    afx_msg void OnAppCommand() { Journal().push_back("application"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(kNobody, OnAppCommand)
END_MESSAGE_MAP()

TEST_F(Commands, ADialogsCommandsGoToItsOwnerThenToTheApplication) {
    CTestApp app;
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 300,
                               200, nullptr, nullptr));
    CDialog dialog(IDD_PAGE_NAME, &owner);
    ASSERT_TRUE(dialog.Create(IDD_PAGE_NAME, &owner));
    dialog.SendMessage(WM_COMMAND, kOwners);
    dialog.SendMessage(WM_COMMAND, kNobody);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"owner", "application"}));
    // The owner's update handler decides for the dialog's command too.
    owner.m_bEnabled = FALSE;
    dialog.SendMessage(WM_COMMAND, kOwners);
    EXPECT_EQ(Journal().size(), 2u);
    CRecordingCmdUI state;
    state.m_nID = kOwners;
    state.DoUpdate(&dialog, TRUE);
    EXPECT_EQ(state.enables, std::vector<BOOL>{FALSE});
    dialog.DestroyWindow();
}

} // namespace
