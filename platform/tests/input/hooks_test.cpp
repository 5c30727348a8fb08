// Keyboard and mouse hooks: called as input is taken from the queue (HC_ACTION) or looked at and
// left (HC_NOREMOVE), able to throw it away, chained newest first, and run only in their thread
// when they name one.
#include <gtest/gtest.h>

#include <thread>

#include "test_window.h"

namespace {

using inputtest::InputTest;

struct HookCall {
    int code;
    WPARAM wParam;
    MOUSEHOOKSTRUCT mouse;
};
std::vector<HookCall> g_keyCalls, g_mouseCalls;
bool g_swallowKeys = false;

LRESULT CALLBACK KeyHook(int code, WPARAM wParam, LPARAM lParam) {
    g_keyCalls.push_back({code, wParam, {}});
    if (g_swallowKeys && code == HC_ACTION) return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MouseHook(int code, WPARAM wParam, LPARAM lParam) {
    g_mouseCalls.push_back({code, wParam, *reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam)});
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class InputHooks : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        g_keyCalls.clear();
        g_mouseCalls.clear();
        g_swallowKeys = false;
        top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL, 50, 50, 300, 200);
        edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20, top, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        SetFocus(edit);
    }
    std::string EditText() {
        char text[64] = {};
        GetWindowTextA(edit, text, sizeof text);
        return text;
    }
    HWND top = nullptr, edit = nullptr;
};

TEST_F(InputHooks, AKeyboardHookSeesKeysAsTheyAreTakenAndMayThrowThemAway) {
    HHOOK hook = SetWindowsHookExA(WH_KEYBOARD, KeyHook, GetModuleHandleA(nullptr), 0);
    ASSERT_NE(hook, nullptr);
    desk::PressKey('A');
    ASSERT_EQ(g_keyCalls.size(), 2u);
    EXPECT_EQ(g_keyCalls[0].code, HC_ACTION);
    EXPECT_EQ(g_keyCalls[0].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(EditText(), "a");

    g_swallowKeys = true;
    desk::PressKey('B');
    EXPECT_EQ(EditText(), "a");
    // Typed characters are no keys: the hook does not see them.
    g_keyCalls.clear();
    desk::TypeChars("c");
    EXPECT_TRUE(g_keyCalls.empty());
    EXPECT_EQ(EditText(), "ac");

    // A look that leaves the key in the queue is HC_NOREMOVE, and a throw-away answer then
    // takes it out all the same.
    g_swallowKeys = false;
    g_keyCalls.clear();
    platform::PostKey('D', true);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    ASSERT_EQ(g_keyCalls.size(), 1u);
    EXPECT_EQ(g_keyCalls[0].code, HC_NOREMOVE);
    platform::PostKey('D', false);
    desk::Pump();
    EXPECT_EQ(g_keyCalls.back().code, HC_ACTION);
    EXPECT_EQ(EditText(), "acd");

    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    g_keyCalls.clear();
    desk::PressKey('E');
    EXPECT_TRUE(g_keyCalls.empty());
}

TEST_F(InputHooks, AMouseHookGetsThePointTheWindowAndTheHitTestCode) {
    HHOOK hook = SetWindowsHookExA(WH_MOUSE, MouseHook, GetModuleHandleA(nullptr), 0);
    ASSERT_TRUE(desk::ClickAt(top, {20, 30}));
    ASSERT_FALSE(g_mouseCalls.empty());
    const HookCall* press = nullptr;
    for (const HookCall& c : g_mouseCalls)
        if (c.wParam == WM_LBUTTONDOWN) press = &c;
    ASSERT_NE(press, nullptr);
    POINT screen{20, 30};
    ClientToScreen(top, &screen);
    EXPECT_EQ(press->mouse.pt.x, screen.x);
    EXPECT_EQ(press->mouse.pt.y, screen.y);
    EXPECT_EQ(press->mouse.hwnd, top);
    EXPECT_EQ(press->mouse.wHitTestCode, static_cast<UINT>(HTCLIENT));

    // A press on the scroll bar is a non-client message with its hit-test code.
    g_mouseCalls.clear();
    ASSERT_TRUE(desk::ClickScrollBar(top, SB_VERT, SB_LINEDOWN));
    bool sawBar = false;
    for (const HookCall& c : g_mouseCalls)
        if (c.wParam == WM_NCLBUTTONDOWN) sawBar = c.mouse.wHitTestCode == HTVSCROLL;
    EXPECT_TRUE(sawBar);
    UnhookWindowsHookEx(hook);
}

HHOOK g_newer = nullptr;
std::vector<int> g_order;

LRESULT CALLBACK OlderHook(int code, WPARAM w, LPARAM l) {
    g_order.push_back(1);
    return CallNextHookEx(nullptr, code, w, l);
}

LRESULT CALLBACK NewerHook(int code, WPARAM w, LPARAM l) {
    g_order.push_back(2);
    return CallNextHookEx(g_newer, code, w, l);
}

TEST_F(InputHooks, HooksChainNewestFirstAndAThreadHookRunsOnlyInItsThread) {
    g_order.clear();
    EXPECT_EQ(GetCurrentThreadId(), 1u);
    HHOOK older = SetWindowsHookExA(WH_KEYBOARD, OlderHook, nullptr, GetCurrentThreadId());
    g_newer = SetWindowsHookExA(WH_KEYBOARD, NewerHook, nullptr, 0);
    platform::PostKey('F', true);
    desk::Pump();
    EXPECT_EQ(g_order, (std::vector<int>{2, 1}));

    // In another thread only the hook for all threads runs, and its next hook is none.
    g_order.clear();
    std::thread([] {
        EXPECT_GT(GetCurrentThreadId(), 1u);
        platform::PostKey('F', false);
        desk::Pump();
    }).join();
    EXPECT_EQ(g_order, (std::vector<int>{2}));
    UnhookWindowsHookEx(g_newer);
    g_order.clear();
    desk::PressKey('H');
    EXPECT_EQ(g_order, (std::vector<int>{1, 1}));
    UnhookWindowsHookEx(older);
    // Hooks of kinds the platform does not know are refused.
    EXPECT_EQ(SetWindowsHookExA(99, KeyHook, nullptr, 0), nullptr);
}

} // namespace
