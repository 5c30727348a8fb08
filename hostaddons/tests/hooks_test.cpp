// The two hook libraries driven through the desk: the menu mouse hook closes a popup on clicks
// elsewhere and tells whether the closing release lay inside it; the notebook keyboard hook hands
// keys to the callback of the thread that takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "hostaddons/menuhook/menuhook.h"
#include "hostaddons/menuhook2/menuhook2.h"
#include "platform/desk/desk.h"
#include "platform/win/clock.h"
#include "platform/win/window.h"

namespace {

int g_closes = 0;

LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        ++g_closes; // the popup stays, so that every close can be counted
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = PopupProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HookTestWindow";
    ASSERT_TRUE(RegisterClassA(&wc));
}

class Hooks : public ::testing::Test {
  protected:
    void SetUp() override {
        desk::Reset();
        desk::SetQuiet(true);
        platform::clock::Pin(1'000'000'000'000);
        RegisterClasses();
        g_closes = 0;
        host = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 500, nullptr);
        allowed = Make(WS_CHILD | WS_VISIBLE, 10, 10, 100, 30, host);
        other = Make(WS_CHILD | WS_VISIBLE, 10, 300, 100, 30, host);
        popup = Make(WS_POPUP | WS_VISIBLE, 300, 100, 200, 150, host);
    }
    void TearDown() override {
        ResetMenuMouseHook();
        ExitNotebookHook();
        if (IsWindow(popup)) DestroyWindow(popup);
        if (IsWindow(host)) DestroyWindow(host);
        desk::Pump();
        desk::Reset();
        desk::SetQuiet(false);
        platform::clock::Unpin();
    }
    static HWND Make(DWORD style, int x, int y, int w, int h, HWND parent) {
        return CreateWindowExA(0, "HookTestWindow", "", style, x, y, w, h, parent, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    // A press and a release at a point of a window's client area.
    static void ClickOn(HWND window, POINT at) {
        desk::PressMouse(window, at);
        desk::ReleaseMouse(window, at);
    }

    HWND host = nullptr, allowed = nullptr, other = nullptr, popup = nullptr;
};

TEST_F(Hooks, TheLibrariesAnswerByTheirDecoratedNames) {
    const HMODULE mouse = GetModuleHandleA("menuhook");
    const HMODULE keys = GetModuleHandleA("menuhook2");
    ASSERT_NE(mouse, nullptr);
    ASSERT_NE(keys, nullptr);
    for (const char* name : {"_SetMenuMouseHook@12", "_ResetMenuMouseHook@0", "_DllMain@12"})
        EXPECT_NE(GetProcAddress(mouse, name), nullptr) << name;
    for (const char* name :
         {"_InitNotebookHook@4", "_ExitNotebookHook@0", "_NotebookKeyHookProc@12", "_DllMain@12"})
        EXPECT_NE(GetProcAddress(keys, name), nullptr) << name;
    using Entry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
    EXPECT_TRUE(reinterpret_cast<Entry>(GetProcAddress(mouse, "_DllMain@12"))(mouse, 1, nullptr));
    EXPECT_TRUE(reinterpret_cast<Entry>(GetProcAddress(keys, "_DllMain@12"))(keys, 0, nullptr));
}

TEST_F(Hooks, APressElsewhereClosesThePopupAndSoDoesAReleaseOutsideTheRectangle) {
    EXPECT_EQ(ResetMenuMouseHook(), 0); // no hook yet

    RECT rect;
    GetWindowRect(allowed, &rect);
    SetMenuMouseHook(popup, allowed, &rect);
    // On the allowed window: no press closes, and the release lies inside the rectangle.
    ClickOn(allowed, {5, 5});
    EXPECT_EQ(g_closes, 0);
    // On another window: the press closes, and so does the release outside the rectangle.
    ClickOn(other, {5, 5});
    EXPECT_EQ(g_closes, 2);
    // A release outside the rectangle and outside the popup: the flag stays clear.
    EXPECT_EQ(ResetMenuMouseHook(), 0);
    // The hook is gone: clicks close nothing.
    ClickOn(other, {5, 5});
    EXPECT_EQ(g_closes, 2);
}

TEST_F(Hooks, AReleaseInsideThePopupButOutsideTheRectangleIsReported) {
    RECT rect;
    GetWindowRect(allowed, &rect);
    SetMenuMouseHook(popup, popup, &rect);
    ClickOn(popup, {20, 20});
    EXPECT_EQ(g_closes, 1); // the release; the press was on the allowed window
    EXPECT_NE(ResetMenuMouseHook(), 0);
    // Reset forgets the flag.
    SetMenuMouseHook(popup, popup, &rect);
    EXPECT_EQ(ResetMenuMouseHook(), 0);
}

TEST_F(Hooks, TheMouseHookPassesEverythingOnAndIgnoresLooksThatLeaveTheMessage) {
    // A hook installed before the menu hook sees every event after it.
    static std::vector<UINT> seen;
    seen.clear();
    HHOOK earlier = SetWindowsHookExA(
        WH_MOUSE,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HC_ACTION) seen.push_back(static_cast<UINT>(wParam));
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, 0);
    SetMenuMouseHook(popup, allowed, nullptr);
    ClickOn(other, {5, 5});
    EXPECT_EQ(g_closes, 2);
    EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_LBUTTONDOWN)), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_LBUTTONUP)), seen.end());

    // A look that leaves the press in the queue (HC_NOREMOVE) closes nothing.
    g_closes = 0;
    POINT p{5, 5};
    ClientToScreen(other, &p);
    platform::PostMouse(WM_LBUTTONDOWN, p, other);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    EXPECT_EQ(g_closes, 0);
    desk::Pump(); // now taken: the press closes
    EXPECT_EQ(g_closes, 1);
    platform::PostMouse(WM_LBUTTONUP, p, other);
    desk::Pump();
    UnhookWindowsHookEx(earlier);
}

// A second thread that runs what it is given, one job at a time, while the caller waits: the
// window system runs in one thread at a time, so the threads take turns.
class Worker {
  public:
    Worker() : thread_([this] { Loop(); }) {}
    ~Worker() {
        Run(nullptr);
        thread_.join();
    }
    void Run(std::function<void()> job) {
        std::unique_lock lock(mutex_);
        job_ = job ? std::move(job) : [this] { stop_ = true; };
        pending_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !pending_; });
    }

  private:
    void Loop() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            changed_.wait(lock, [this] { return pending_; });
            job_();
            pending_ = false;
            changed_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool pending_ = false;
    bool stop_ = false;
    std::thread thread_;
};

std::vector<std::pair<int, WPARAM>> g_keys; // (callback, key)

LONG CALLBACK First(HWND, WPARAM key, LPARAM) {
    g_keys.emplace_back(1, key);
    return key == 'S' ? 1 : 0; // swallows S
}

LONG CALLBACK Second(HWND, WPARAM key, LPARAM) {
    g_keys.emplace_back(2, key);
    return 0;
}

TEST_F(Hooks, KeysReachTheCallbackOfTheirThreadWhichMaySwallowThem) {
    const HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 100, 200, 20, host,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
    SetFocus(edit);
    g_keys.clear();
    InitNotebookHook(First);
    InitNotebookHook(Second); // a second entry of the same thread: the first one answers
    desk::PressKey('A');
    desk::PressKey('S');
    char text[16] = {};
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "a"); // S was swallowed before the edit saw it
    ASSERT_FALSE(g_keys.empty());
    for (const auto& [who, key] : g_keys)
        EXPECT_EQ(who, 1);

    // A minimised focus window passes keys on without asking.
    g_keys.clear();
    const HWND iconic =
        Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MINIMIZE, 0, 0, 100, 100, nullptr);
    SetFocus(iconic);
    ASSERT_TRUE(IsIconic(iconic));
    desk::PressKey('B');
    EXPECT_TRUE(g_keys.empty());
    DestroyWindow(iconic);

    ExitNotebookHook();
    g_keys.clear();
    SetFocus(edit);
    desk::PressKey('C');
    EXPECT_TRUE(g_keys.empty());
}

TEST_F(Hooks, TwoThreadsKeepTheirOwnCallbacksAndTheHookStaysForTheOther) {
    const HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 100, 200, 20, host,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
    SetFocus(edit);
    g_keys.clear();
    InitNotebookHook(First);
    // The second thread registers and takes a key itself; then the first thread takes one.
    Worker second;
    second.Run([] {
        InitNotebookHook(Second);
        desk::PressKey('X');
    });
    desk::PressKey('Y');
    ASSERT_EQ(g_keys.size(), 4u); // key down and up each
    EXPECT_EQ(g_keys[0], std::make_pair(2, static_cast<WPARAM>('X')));
    EXPECT_EQ(g_keys[2], std::make_pair(1, static_cast<WPARAM>('Y')));

    // The first thread leaves: its keys go unasked, the second thread's still reach it.
    ExitNotebookHook();
    g_keys.clear();
    desk::PressKey('Z');
    EXPECT_TRUE(g_keys.empty());
    second.Run([] { desk::PressKey('W'); });
    ASSERT_FALSE(g_keys.empty());
    EXPECT_EQ(g_keys[0].first, 2);
    // A third thread has no entry of its own.
    g_keys.clear();
    std::thread([] { desk::PressKey('V'); }).join();
    EXPECT_TRUE(g_keys.empty());
    second.Run([] { ExitNotebookHook(); });
    second.Run([] { desk::PressKey('U'); });
    EXPECT_TRUE(g_keys.empty());
}

TEST_F(Hooks, TheTableHoldsSixtyFourEntries) {
    g_keys.clear();
    for (int i = 0; i < kNotebookHookEntries; ++i)
        InitNotebookHook(First);
    InitNotebookHook(Second); // the 65th is ignored...
    ExitNotebookHook();       // ...so that leaving removes every entry and the hook
    std::thread([] { InitNotebookHook(Second); }).join();
    const HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 100, 200, 20, host,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
    SetFocus(edit);
    desk::PressKey('K');
    EXPECT_TRUE(g_keys.empty()); // the only entry belongs to another thread
    std::thread([] { ExitNotebookHook(); }).join();
    // With an empty table, leaving does nothing.
    ExitNotebookHook();
}

} // namespace
