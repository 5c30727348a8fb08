// Modal frames: RunModalLoop and EndModalLoop, what the desk is told, undriven frames, idle
// messages; a library's own application and main window; messages pre-translated once whichever
// loop takes them.
#include <string>

#include "test_frame.h"

namespace {

using namespace fwtest;

class ModalFrames : public FrameworkTest {};

// A host window that records its idle messages (ON_WM_ENTERIDLE).
class CHostWnd : public CWnd {
  public:
    UINT m_nWhy = 0xFFFF;
    CWnd* m_pWho = nullptr;
    int m_nIdle = 0;

    BOOL Make() {
        return CreateEx(0, AfxRegisterWndClass(0), "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                        400, 300, nullptr, nullptr);
    }

  protected:
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho) {
        ++m_nIdle;
        m_nWhy = nWhy;
        m_pWho = pWho;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHostWnd, CWnd)
ON_WM_ENTERIDLE()
END_MESSAGE_MAP()

TEST_F(ModalFrames, TheLoopRunsUntilEndModalLoopAndTheDeskDrivesIt) {
    CHostWnd host;
    ASSERT_TRUE(host.Make());
    // A pop-up frame: its owner is its parent (an overlapped one would have none to tell).
    CTestFrame* f = CTestFrame::Make(&host, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->ContinueModal());
    HWND seen = nullptr;
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        seen = e.hwnd;
        EXPECT_TRUE(e.frame);
        EXPECT_EQ(e.caption, "Review");
        EXPECT_TRUE(f->ContinueModal());
        EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CMD_CONTINUE));
    });
    host.EnableWindow(FALSE);
    EXPECT_EQ(f->RunModalLoop(), 0);
    host.EnableWindow(TRUE);
    EXPECT_EQ(seen, f->m_hWnd);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"frame continue"}));
    ASSERT_EQ(desk::Dialogs().size(), 1u);
    EXPECT_TRUE(desk::Dialogs()[0].event.frame);
    EXPECT_TRUE(desk::Dialogs()[0].driven);
    EXPECT_TRUE(desk::Dialogs()[0].closed);
    EXPECT_EQ(desk::Dialogs()[0].result, 0);
    // While it waited, its owner heard WM_ENTERIDLE and the frame WM_KICKIDLE.
    EXPECT_GT(host.m_nIdle, 0);
    EXPECT_EQ(host.m_nWhy, static_cast<UINT>(MSGF_DIALOGBOX));
    EXPECT_EQ(host.m_pWho, f);
    EXPECT_GT(f->m_nKickIdle, 0);
    EXPECT_FALSE(f->ContinueModal());
    // The window outlives its loop; ending a loop that does not run does nothing.
    ASSERT_TRUE(IsWindow(f->m_hWnd));
    f->EndModalLoop(5);
    EXPECT_FALSE(f->ContinueModal());

    // Again, ended by a menu command.
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        EXPECT_TRUE(desk::ChooseMenuCommand(e.hwnd, ID_CMD_EXIT));
    });
    EXPECT_EQ(f->RunModalLoop(MLF_NOIDLEMSG), 2);
    f->DestroyWindow();
}

TEST_F(ModalFrames, AFrameNobodyDrivesIsClosedAndOneThatStaysIsGivenUp) {
    CTestFrame* f = CTestFrame::Make();
    EXPECT_EQ(f->RunModalLoop(), 2); // WM_CLOSE: the frame ends its loop with 2
    EXPECT_EQ(Journal(), (std::vector<std::string>{"frame close"}));
    EXPECT_FALSE(desk::Dialogs().back().driven);

    // A frame that ignores WM_CLOSE: asked again when nothing more can happen, then given up.
    Journal().clear();
    f->m_bIgnoreClose = TRUE;
    EXPECT_EQ(f->RunModalLoop(), -1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"frame close", "frame close"}));
    EXPECT_EQ(desk::Dialogs().back().result, -1);

    // A frame destroyed inside its loop ends it; its object went with it.
    f->m_bIgnoreClose = FALSE;
    const HWND hwnd = f->m_hWnd;
    desk::QueueDialogHandler([](const desk::DialogEvent& e) { DestroyWindow(e.hwnd); });
    EXPECT_EQ(f->RunModalLoop(), -1);
    EXPECT_FALSE(IsWindow(hwnd));

    // A WM_QUIT ends the loop and stays for the loop outside.
    CTestFrame* g = CTestFrame::Make();
    desk::QueueDialogHandler([](const desk::DialogEvent&) { PostQuitMessage(3); });
    EXPECT_EQ(g->RunModalLoop(), -1);
    MSG m{};
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_QUIT) {
    }
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(ModalFrames, ALibrarysMainWindowClosingLeavesTheHostsLoopRunning) {
    CWinApp program("Host Program");
    AFX_MODULE_STATE library(TRUE);
    {
        AFX_MANAGE_STATE(&library);
        CWinApp libraryApp("Review Library");
        // While the library's state is current, its application stands for the thread.
        EXPECT_EQ(AfxGetThread(), &libraryApp);
        CTestFrame* f = CTestFrame::Make();
        libraryApp.m_pMainWnd = f;
        EXPECT_EQ(AfxGetMainWnd(), f);
        desk::QueueDialogHandler([](const desk::DialogEvent& e) {
            EXPECT_TRUE(desk::ClickToolbarButton(e.hwnd, ID_CMD_CANCEL));
        });
        EXPECT_EQ(f->RunModalLoop(), 2);
        f->DestroyWindow();
        EXPECT_EQ(libraryApp.m_pMainWnd, nullptr);
        MSG m;
        EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    }
    EXPECT_EQ(AfxGetThread(), &program);
    // The program's own main window ends its loop.
    CTestFrame* g = CTestFrame::Make();
    program.m_pMainWnd = g;
    g->DestroyWindow();
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
}

// Counts how often PreTranslateMessage sees one message.
class CCountingWnd : public CWnd {
  public:
    static constexpr UINT kCounted = WM_USER + 7;
    int m_nSeen = 0;

    BOOL Make() {
        return CreateEx(0, AfxRegisterWndClass(0), "Counting", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                        nullptr, nullptr);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == kCounted) ++m_nSeen;
        return CWnd::PreTranslateMessage(pMsg);
    }
};

TEST_F(ModalFrames, MessagesArePreTranslatedOnceWhicheverLoopTakesThem) {
    CWinApp app("Pre-translation");
    CCountingWnd w;
    ASSERT_TRUE(w.Make());
    // The desk's pumping, outside any modal loop.
    w.PostMessage(CCountingWnd::kCounted);
    desk::Pump();
    EXPECT_EQ(w.m_nSeen, 1);
    // The application's own loop.
    w.PostMessage(CCountingWnd::kCounted);
    ASSERT_TRUE(app.PumpMessage());
    EXPECT_EQ(w.m_nSeen, 2);
    // Inside a modal dialog: the dialog's loop, and the application's loop run from within it.
    CDialog dialog(IDD_PAGE_NAME);
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        w.PostMessage(CCountingWnd::kCounted);
        EXPECT_TRUE(app.PumpMessage());
        EXPECT_EQ(w.m_nSeen, 3);
        w.PostMessage(CCountingWnd::kCounted);
        desk::Pump();
        EXPECT_EQ(w.m_nSeen, 4);
        w.PostMessage(CCountingWnd::kCounted);
        ::PostMessageA(e.hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(w.m_nSeen, 5);
    // A modal frame's loop.
    CTestFrame* f = CTestFrame::Make();
    desk::QueueDialogHandler([&](const desk::DialogEvent& e) {
        w.PostMessage(CCountingWnd::kCounted);
        ::PostMessageA(e.hwnd, WM_COMMAND, ID_CMD_CONTINUE, 0);
    });
    EXPECT_EQ(f->RunModalLoop(), 0);
    EXPECT_EQ(w.m_nSeen, 6);
    f->DestroyWindow();
}

} // namespace
