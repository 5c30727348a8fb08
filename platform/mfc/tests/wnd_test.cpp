// CWnd: the handle map, subclassing, creation, message maps and their handlers' parameters, the
// end of a window, and the application's message loop.
#include "platform/mfc/wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/controls.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/winapp.h"
#include "platform/win/module.h"
#include "window_fixture.h"

namespace {

using mfctest::WindowTest;

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kBaseOnly = WM_USER + 2;
constexpr UINT kUnhandled = WM_USER + 3;
constexpr UINT kUseTemporary = WM_USER + 4;
UINT g_registered = 0;

// A window procedure that plays the part of a window class's own procedure.
std::vector<UINT>& OriginalSaw() {
    static std::vector<UINT> seen;
    return seen;
}

LRESULT CALLBACK OriginalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER) {
        OriginalSaw().push_back(message);
        return 100 + static_cast<LRESULT>(message - WM_USER);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A procedure that someone put in front of the original one before the class library came.
WNDPROC g_beforeProc = nullptr;
LRESULT CALLBACK BeforeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kUnhandled) OriginalSaw().push_back(message + 1000);
    return CallWindowProcA(g_beforeProc, hwnd, message, wParam, lParam);
}

const char* OriginalClass() {
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OriginalProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "MfcOriginal";
        RegisterClassA(&wc);
        return "MfcOriginal";
    }();
    return name;
}

class CBaseWnd : public CWnd {
  public:
    std::string log;

  protected:
    afx_msg LRESULT OnPing(WPARAM, LPARAM) {
        log += "base-ping ";
        return 1;
    }
    afx_msg LRESULT OnBaseOnly(WPARAM wParam, LPARAM) {
        log += "base-only ";
        return static_cast<LRESULT>(wParam) * 2;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
ON_MESSAGE(kPing, OnPing)
ON_MESSAGE(kBaseOnly, OnBaseOnly)
END_MESSAGE_MAP()

// Records its handlers' calls with the parameters they got.
class CProbeWnd : public CBaseWnd {
  public:
    CWnd* temporaryDuringMessage = nullptr;
    bool nonClientDestroyed = false;

  protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        log += std::string("create:") + cs->lpszName + " ";
        return CBaseWnd::OnCreate(cs);
    }
    afx_msg void OnSize(UINT nType, int cx, int cy) {
        log += "size:" + std::to_string(nType) + "," + std::to_string(cx) + "," +
               std::to_string(cy) + " ";
    }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point) {
        log += "down:" + std::to_string(nFlags) + "," + std::to_string(point.x) + "," +
               std::to_string(point.y) + " ";
    }
    afx_msg void OnTimer(UINT nIDEvent) {
        log += "timer:" + std::to_string(nIDEvent) + " ";
        KillTimer(nIDEvent);
    }
    afx_msg LRESULT OnPing(WPARAM, LPARAM) {
        log += "derived-ping ";
        return 2;
    }
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM lParam) {
        return static_cast<LRESULT>(wParam + static_cast<WPARAM>(lParam));
    }
    afx_msg void OnCommandRange(UINT nID) { log += "range:" + std::to_string(nID) + " "; }
    afx_msg BOOL OnDeclined(UINT) {
        log += "declined ";
        return FALSE;
    }
    afx_msg void OnUpdateRange(CCmdUI* pCmdUI) { pCmdUI->Enable(pCmdUI->m_nID != 502); }
    afx_msg LRESULT OnUseTemporary(WPARAM, LPARAM lParam) {
        // Idle processing during a message leaves the temporary objects alone.
        temporaryDuringMessage = FromHandle(reinterpret_cast<HWND>(lParam));
        AfxGetThread()->OnIdle(1);
        return reinterpret_cast<LRESULT>(temporaryDuringMessage->m_hWnd);
    }
    afx_msg void OnNcDestroy() {
        log += "ncdestroy ";
        CBaseWnd::OnNcDestroy();
    }
    void PostNcDestroy() override { nonClientDestroyed = true; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CBaseWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_TIMER()
ON_WM_NCDESTROY()
ON_MESSAGE(kPing, OnPing)
ON_MESSAGE(kUseTemporary, OnUseTemporary)
ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
ON_COMMAND_RANGE(500, 502, OnCommandRange)
ON_COMMAND_EX(510, OnDeclined)
ON_UPDATE_COMMAND_UI_RANGE(500, 502, OnUpdateRange)
END_MESSAGE_MAP()

using Windows = WindowTest;

TEST_F(Windows, MessageMapsCallHandlersWithTheirParameters) {
    g_registered = RegisterWindowMessageA("MfcTestRegistered");
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, OriginalClass(), "probe", WS_OVERLAPPED | WS_VISIBLE, 10, 10, 300,
                             200, nullptr, nullptr));
    // The object was attached before the first messages: WM_CREATE and WM_SIZE reached it.
    EXPECT_EQ(wnd.log.substr(0, 13), "create:probe ");
    EXPECT_NE(wnd.log.find("size:0,"), std::string::npos);
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);

    wnd.log.clear();
    wnd.SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480));
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 7));
    EXPECT_EQ(wnd.log, "size:2,640,480 down:1,-3,7 ");

    // The derived class's entry wins; the base class's map is searched after it.
    wnd.log.clear();
    EXPECT_EQ(wnd.SendMessage(kPing), 2);
    EXPECT_EQ(wnd.SendMessage(kBaseOnly, 21), 42);
    EXPECT_EQ(wnd.log, "derived-ping base-only ");
    EXPECT_EQ(wnd.SendMessage(g_registered, 40, 2), 42);
    // A message no entry handles goes to the window's original procedure.
    OriginalSaw().clear();
    EXPECT_EQ(wnd.SendMessage(kUnhandled), 103);
    EXPECT_EQ(OriginalSaw(), std::vector<UINT>{kUnhandled});

    // Commands: a range handler gets the id; a handler that declines leaves the command to the
    // window's default processing.
    wnd.log.clear();
    wnd.SendMessage(WM_COMMAND, 501);
    OriginalSaw().clear();
    wnd.SendMessage(WM_COMMAND, 510);
    EXPECT_EQ(wnd.log, "range:501 declined ");
    // Command states come from the update handlers; a command without a handler is disabled.
    for (UINT id : {500u, 502u, 503u}) {
        struct Probe : CCmdUI {
            BOOL enabled = -1;
            void Enable(BOOL bOn) override {
                enabled = bOn;
                CCmdUI::Enable(bOn);
            }
        } ui;
        ui.m_nID = id;
        ui.DoUpdate(&wnd, TRUE);
        EXPECT_EQ(ui.enabled, id == 500 ? TRUE : FALSE) << id;
    }

    // Timers arrive through the message loop.
    wnd.log.clear();
    wnd.SetTimer(7, 100, nullptr);
    desk::AdvanceClock(150);
    EXPECT_EQ(wnd.log, "timer:7 ");

    // The end: WM_NCDESTROY reaches the object last, which is then detached.
    wnd.log.clear();
    const HWND hwnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.log, "ncdestroy ");
    EXPECT_TRUE(wnd.nonClientDestroyed);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(Windows, HandleMapGivesPermanentOrTemporaryObjects) {
    const HWND button = CreateWindowExA(0, "Button", "b", WS_OVERLAPPED | BS_CHECKBOX, 0, 0, 50, 20,
                                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    const HWND plain = CreateWindowExA(0, OriginalClass(), "p", WS_OVERLAPPED, 0, 0, 50, 20,
                                       nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(button && plain);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(button), nullptr);

    // A temporary object, the same one each time, of the control's own class.
    CWnd* temporary = CWnd::FromHandle(button);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, button);
    EXPECT_EQ(CWnd::FromHandle(button), temporary);
    EXPECT_TRUE(temporary->IsKindOf(RUNTIME_CLASS(CButton)));
    EXPECT_EQ(CWnd::FromHandle(plain)->GetRuntimeClass(), RUNTIME_CLASS(CWnd));
    static_cast<CButton*>(temporary)->SetCheck(BST_CHECKED);
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_CHECKED);

    // Attaching makes a permanent object, which FromHandle prefers; one per window.
    CWnd first, second;
    EXPECT_TRUE(first.Attach(plain));
    EXPECT_FALSE(second.Attach(plain));
    EXPECT_EQ(CWnd::FromHandle(plain), &first);
    EXPECT_EQ(first.Detach(), plain);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);

    // Idle processing while a message is being processed keeps the temporary objects; the
    // handler's object (ASan checks) stays usable to its end.
    CWinApp app("Temporary Test");
    CProbeWnd probe;
    ASSERT_TRUE(
        probe.CreateEx(0, OriginalClass(), "probe", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(probe.SendMessage(kUseTemporary, 0, reinterpret_cast<LPARAM>(plain)),
              reinterpret_cast<LRESULT>(plain));
    EXPECT_EQ(CWnd::FromHandle(plain), probe.temporaryDuringMessage);
    // Outside any message, idle time deletes them; a new one is made when asked for.
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_EQ(CWnd::FromHandle(plain)->m_hWnd, plain);
    probe.DestroyWindow();
}

TEST_F(Windows, SubclassingKeepsEachObjectsOriginalProcedure) {
    const HWND hwnd = CreateWindowExA(0, OriginalClass(), "w", WS_OVERLAPPED, 0, 0, 50, 20, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
    // Someone subclassed the window before the class library did.
    g_beforeProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BeforeProc)));
    {
        CBaseWnd wnd;
        ASSERT_TRUE(wnd.SubclassWindow(hwnd));
        EXPECT_FALSE(CBaseWnd().SubclassWindow(hwnd)); // one object per window
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)), &AfxWndProc);
        EXPECT_EQ(SendMessageA(hwnd, kBaseOnly, 5, 0), 10);
        // What the object does not handle goes through both earlier procedures.
        OriginalSaw().clear();
        EXPECT_EQ(SendMessageA(hwnd, kUnhandled, 0, 0), 103);
        EXPECT_EQ(OriginalSaw(), (std::vector<UINT>{kUnhandled + 1000, kUnhandled}));
        EXPECT_EQ(wnd.UnsubclassWindow(), hwnd);
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)), &BeforeProc);
    }
    // Another object may subclass it again, and the window ends with its object.
    {
        CBaseWnd again;
        ASSERT_TRUE(again.SubclassWindow(hwnd));
        EXPECT_EQ(SendMessageA(hwnd, kBaseOnly, 7, 0), 14);
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

// A window that deletes its own object when the window is gone.
class CSelfDeletingWnd : public CWnd {
  public:
    explicit CSelfDeletingWnd(bool* deleted) : deleted_(deleted) {}
    ~CSelfDeletingWnd() override { *deleted_ = true; }
    void PostNcDestroy() override { delete this; }

  private:
    bool* deleted_;
};

TEST_F(Windows, MainWindowsEndTheMessageLoop) {
    CWinApp app("Loop Test");
    bool deleted = false;
    auto* main = new CSelfDeletingWnd(&deleted);
    ASSERT_TRUE(main->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "Main",
                               WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    app.m_pMainWnd = main;
    EXPECT_EQ(AfxGetMainWnd(), main);
    // The user closes the main window: it is destroyed, its object deletes itself and the
    // loop ends with the exit code of the WM_QUIT.
    main->PostMessage(WM_CLOSE);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(app.m_pMainWnd, nullptr);

    // A WM_QUIT ends the loop with its code, whatever windows there are.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "Other", WS_OVERLAPPED | WS_VISIBLE, 0, 0,
                               100, 50, nullptr, nullptr));
    app.m_pMainWnd = &other;
    PostQuitMessage(5);
    EXPECT_EQ(app.Run(), 5);
    EXPECT_TRUE(IsWindow(other.m_hWnd));
}

// A window whose creation fails on a class library exception.
class CFailingWnd : public CWnd {
  protected:
    afx_msg int OnCreate(LPCREATESTRUCT) { AfxThrowResourceException(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFailingWnd, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(Windows, ExceptionsDoNotLeaveTheWindowProcedure) {
    CWinApp app("Failing Test");
    CFailingWnd wnd;
    EXPECT_FALSE(wnd.CreateEx(0, AfxRegisterWndClass(0), "x", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                              nullptr));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].text, "A required resource was unavailable.");
}

TEST_F(Windows, WrappersActOnTheirWindow) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP | WS_VISIBLE, 100,
                                100, 300, 200, nullptr, nullptr));
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "Child", WS_VISIBLE, CRect(10, 20, 110, 70), &parent, 42));
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_EQ(parent.GetDlgItem(42), &child);
    EXPECT_EQ(child.GetDlgCtrlID(), 42);
    EXPECT_EQ(child.GetTopLevelParent(), &parent);

    CString text;
    child.GetWindowText(text);
    EXPECT_STREQ(text, "Child");
    child.SetWindowText("Renamed");
    child.GetWindowText(text);
    EXPECT_STREQ(text, "Renamed");

    CRect rect;
    child.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(110, 120, 210, 170));
    parent.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(10, 20, 110, 70));
    CPoint point(1, 2);
    child.MapWindowPoints(&parent, &point, 1);
    EXPECT_EQ(point, CPoint(11, 22));
    child.MoveWindow(0, 0, 40, 30);
    child.GetClientRect(&rect);
    EXPECT_EQ(rect.Size(), CSize(40, 30));

    EXPECT_TRUE(child.ModifyStyle(0, WS_DISABLED));
    EXPECT_FALSE(child.IsWindowEnabled());
    EXPECT_FALSE(child.ModifyStyle(0, WS_DISABLED)); // nothing changed
    child.EnableWindow(TRUE);
    EXPECT_TRUE(child.IsWindowEnabled());

    EXPECT_TRUE(child.SetProp("Tag", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(7))));
    EXPECT_EQ(child.GetProp("Tag"), reinterpret_cast<HANDLE>(static_cast<INT_PTR>(7)));

    child.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &child);
    child.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &child);
    ReleaseCapture();

    // A child is centred in its parent's client area.
    child.CenterWindow();
    child.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    EXPECT_EQ(rect.TopLeft(), CPoint(130, 85));

    // Help goes to the desk with the application's help file.
    CWinApp app("Help Test");
    child.WinHelp(0x20064);
    ASSERT_EQ(desk::HelpRequests().size(), 1u);
    EXPECT_EQ(desk::HelpRequests()[0].hwnd, parent.m_hWnd);
    EXPECT_EQ(desk::HelpRequests()[0].data, 0x20064u);
    EXPECT_EQ(desk::HelpRequests()[0].file, app.m_pszHelpFilePath);

    // A message box of a window is titled with the application's name.
    desk::QueueAnswers({IDNO});
    EXPECT_EQ(child.MessageBox("Sure?", nullptr, MB_YESNO), IDNO);
    EXPECT_EQ(desk::MessageBoxes().back().caption, "Help Test");
}

} // namespace
