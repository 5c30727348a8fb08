// Windows, messages, timers, focus and capture, properties, painting.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include "test_windows.h"

namespace {

using namespace wintest;
using Pair = std::pair<HWND, UINT>;

class Windows : public WindowTest {};

TEST_F(Windows, CreationAndDestructionSendTheirMessagesInOrder) {
    const HWND top = MakeLogger(WS_POPUP | WS_VISIBLE, 10, 10, 300, 200);
    Log().clear();
    const HWND a = MakeLogger(WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, top, 1);
    const std::vector<UINT> creation{WM_NCCREATE, WM_NCCALCSIZE,   WM_CREATE,    WM_SIZE,
                                     WM_MOVE,     WM_PARENTNOTIFY, WM_SHOWWINDOW};
    EXPECT_EQ(Seen(creation), (std::vector<Pair>{{a, WM_NCCREATE},
                                                 {a, WM_NCCALCSIZE},
                                                 {a, WM_CREATE},
                                                 {a, WM_SIZE},
                                                 {a, WM_MOVE},
                                                 {top, WM_PARENTNOTIFY},
                                                 {a, WM_SHOWWINDOW}}));
    const HWND aa = MakeLogger(WS_CHILD, 0, 0, 10, 10, a, 2);
    const HWND b = MakeLogger(WS_CHILD, 0, 60, 100, 50, top, 3, WS_EX_NOPARENTNOTIFY);
    // A window owned by the top-level window goes before it.
    const HWND owned = MakeLogger(WS_POPUP, 0, 0, 10, 10, top);
    Log().clear();

    ASSERT_TRUE(DestroyWindow(top));
    // WM_DESTROY from the top down while every child still exists; WM_NCDESTROY children first.
    EXPECT_EQ(Seen({WM_DESTROY, WM_NCDESTROY}), (std::vector<Pair>{{owned, WM_DESTROY},
                                                                   {owned, WM_NCDESTROY},
                                                                   {top, WM_DESTROY},
                                                                   {a, WM_DESTROY},
                                                                   {aa, WM_DESTROY},
                                                                   {b, WM_DESTROY},
                                                                   {aa, WM_NCDESTROY},
                                                                   {a, WM_NCDESTROY},
                                                                   {b, WM_NCDESTROY},
                                                                   {top, WM_NCDESTROY}}));
    for (HWND h : {top, a, aa, b, owned})
        EXPECT_FALSE(IsWindow(h));

    // Every function fails cleanly on the stale handles, also once their slots are reused.
    for (int i = 0; i < 8; ++i)
        MakeLogger(WS_POPUP, 0, 0, 10, 10);
    char text[8] = "x";
    RECT r{};
    EXPECT_EQ(SendMessageA(a, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(a, WM_USER, 0, 0));
    EXPECT_EQ(GetWindowTextA(a, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(SetWindowPos(a, nullptr, 1, 1, 1, 1, 0));
    EXPECT_FALSE(GetWindowRect(a, &r));
    EXPECT_EQ(GetParent(aa), nullptr);
    EXPECT_FALSE(DestroyWindow(a));
    EXPECT_EQ(SetTimer(a, 1, 10, nullptr), 0u);
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_FALSE(SetPropA(a, "p", reinterpret_cast<HANDLE>(1)));
}

TEST_F(Windows, SendCallsTheProcedurePostWaitsForTheQueue) {
    const HWND w = MakeLogger(WS_POPUP, 0, 0, 10, 10);
    SetReaction([](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) return static_cast<LRESULT>(wp * 2);
        return std::nullopt;
    });
    Log().clear();
    EXPECT_EQ(SendMessageA(w, WM_USER, 21, 0), 42);
    ASSERT_EQ(Log().size(), 1u);

    Log().clear();
    ASSERT_TRUE(PostMessageA(w, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostMessageA(w, WM_USER + 2, 2, 0));
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 3, 3, 0)); // a thread message
    EXPECT_TRUE(Log().empty());
    PostQuitMessage(7);

    MSG m;
    // A filter takes the matching message first; WM_QUIT comes whatever the filter.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(m.wParam, 2u);
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    DispatchMessageA(&m);
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(DispatchMessageA(&m), 0);
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(Seen({WM_USER + 1, WM_USER + 2}), (std::vector<Pair>{{w, WM_USER + 1}}));

    // Nothing left, no timer, nobody at the desk: GetMessage does not wait for ever.
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), -1);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_NULL));

    // Messages for a window that goes away are dropped with it.
    PostMessageA(w, WM_USER + 4, 0, 0);
    DestroyWindow(w);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Windows, AProcedureMayDestroyWindowsWhileHandlingAMessage) {
    const HWND top = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    const HWND child = MakeLogger(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, 5);
    int afterwards = 0;
    SetReaction([&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER && h == child) {
            DestroyWindow(top); // the parent, and with it the window being called
            // Going on with the dead window is harmless.
            afterwards += SetWindowTextA(h, "gone") +
                          static_cast<int>(DefWindowProcA(h, WM_GETTEXTLENGTH, 0, 0)) +
                          static_cast<int>(SendMessageA(h, WM_USER + 1, 0, 0));
            return 5;
        }
        if (m == WM_DESTROY && h == top) DestroyWindow(child); // nested destruction
        return std::nullopt;
    });
    EXPECT_EQ(SendMessageA(child, WM_USER, 0, 0), 5);
    EXPECT_EQ(afterwards, 0);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetFocus(), nullptr);

    // The same through the message loop: a posted message whose handler destroys its window.
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    SetReaction([&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) DestroyWindow(h);
        return std::nullopt;
    });
    PostMessageA(w, WM_USER, 0, 0);
    PostMessageA(w, WM_USER, 0, 0);
    platform::ProcessPendingMessages();
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(Windows, LongsSubclassingAndStyles) {
    const HWND w = MakeLogger(WS_POPUP, 0, 0, 10, 10);
    // The class has 16 extra bytes: what lies beyond them is neither read nor written.
    EXPECT_EQ(SetWindowLongPtrA(w, 8, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, 8), 0x1234);
    EXPECT_EQ(SetWindowLongPtrA(w, 9, 1), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, 9), 0);
    EXPECT_EQ(GetWindowLongA(w, 12), 0);
    EXPECT_EQ(SetWindowLongA(w, 14, 5), 0);
    SetWindowLongPtrA(w, GWLP_USERDATA, 77);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 77);

    Log().clear();
    SetWindowLongPtrA(w, GWL_STYLE, WS_POPUP | WS_BORDER);
    EXPECT_EQ(Seen({WM_STYLECHANGING, WM_STYLECHANGED}),
              (std::vector<Pair>{{w, WM_STYLECHANGING}, {w, WM_STYLECHANGED}}));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)) & WS_BORDER, WS_BORDER);

    // Subclassing: the new procedure sees the message first and calls the old one.
    static WNDPROC old;
    static int seen;
    seen = 0;
    old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        w, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_USER) ++seen;
            return CallWindowProcA(old, h, m, wp, lp);
        })));
    ASSERT_NE(old, nullptr);
    Log().clear();
    SendMessageA(w, WM_USER, 0, 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Log().size(), 1u);
}

TEST_F(Windows, PropertiesAndRegisteredMessages) {
    const HWND w = MakeLogger(WS_POPUP, 0, 0, 10, 10);
    auto data = [](int v) { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(v)); };
    EXPECT_TRUE(SetPropA(w, "_KDMDLGID", data(19033)));
    EXPECT_EQ(GetPropA(w, "_kdmdlgid"), data(19033)); // names compare without regard to case
    EXPECT_TRUE(SetPropA(w, "_KDMDLGID", data(5)));
    EXPECT_EQ(GetPropA(w, "_KDMDLGID"), data(5));
    EXPECT_EQ(GetPropA(w, "other"), nullptr);
    EXPECT_EQ(RemovePropA(w, "_KDMDLGID"), data(5));
    EXPECT_EQ(GetPropA(w, "_KDMDLGID"), nullptr);
    SetPropA(w, "kept", data(1)); // released with the window

    const UINT a = RegisterWindowMessageA("SuiteTestMessage");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageA("suitetestmessage"), a);
    EXPECT_NE(RegisterWindowMessageA("SuiteTestMessage2"), a);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    // A property named by the atom of a registered name is that name's property.
    SetPropA(w, "SuiteTestMessage", data(9));
    EXPECT_EQ(GetPropA(w, MAKEINTATOM(a)), data(9));
}

TEST_F(Windows, OnlyTheRegisteringModuleUnregistersAGlobalClass) {
    const auto module = [](uintptr_t v) { return reinterpret_cast<HINSTANCE>(v); };
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = module(0x71000);
    wc.lpszClassName = "SuiteGlobalClass";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // A second module cannot register the name again, nor remove the first one's class.
    wc.hInstance = module(0x72000);
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_FALSE(UnregisterClassA("SuiteGlobalClass", module(0x72000)));
    WNDCLASSA found{};
    ASSERT_TRUE(GetClassInfoA(nullptr, "SuiteGlobalClass", &found));
    EXPECT_EQ(found.hInstance, module(0x71000));
    EXPECT_TRUE(UnregisterClassA("SuiteGlobalClass", module(0x71000)));
    EXPECT_FALSE(GetClassInfoA(nullptr, "SuiteGlobalClass", &found));
}

TEST_F(Windows, TimersFireOnThePlatformClock) {
    const HWND w = MakeLogger(WS_POPUP, 0, 0, 10, 10);
    ASSERT_EQ(SetTimer(w, 10, 1000, nullptr), 10u);
    MSG m;
    auto timers = [&] {
        int n = 0;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message == WM_TIMER) {
                EXPECT_EQ(m.hwnd, w);
                EXPECT_EQ(m.wParam, 10u);
                ++n;
            }
        return n;
    };
    platform::clock::Advance(999);
    EXPECT_EQ(timers(), 0);
    platform::clock::Advance(1);
    EXPECT_EQ(timers(), 1);
    EXPECT_EQ(timers(), 0);
    // A timer that fell behind fires once, then again one interval later.
    platform::clock::Advance(2500);
    EXPECT_EQ(timers(), 1);
    platform::clock::Advance(999);
    EXPECT_EQ(timers(), 0);
    platform::clock::Advance(1);
    EXPECT_EQ(timers(), 1);

    // GetMessage with nothing waiting moves the pinned clock on to the next timer.
    const DWORD before = GetTickCount();
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(GetTickCount() - before, 1000u);
    EXPECT_TRUE(KillTimer(w, 10));
    EXPECT_FALSE(KillTimer(w, 10));

    // A timer procedure is called by DispatchMessage; waiting 1000 ms as a user fires a 300 ms
    // timer three times.
    static std::vector<DWORD> ticks;
    ticks.clear();
    const UINT_PTR id =
        SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD t) { ticks.push_back(t); });
    ASSERT_NE(id, 0u);
    const DWORD start = GetTickCount();
    desk::AdvanceClock(1000);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0] - start, 300u);
    EXPECT_EQ(ticks[2] - start, 900u);
    KillTimer(nullptr, id);

    // Timers go with their window.
    SetTimer(w, 1, 10, nullptr);
    DestroyWindow(w);
    platform::clock::Advance(100);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(Windows, FocusAndCaptureMessages) {
    const HWND top = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    const HWND a = MakeLogger(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, 1);
    const HWND b = MakeLogger(WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, top, 2);
    EXPECT_EQ(GetActiveWindow(), top);
    SetFocus(a);
    Log().clear();
    EXPECT_EQ(SetFocus(b), a);
    ASSERT_EQ(Seen({WM_KILLFOCUS, WM_SETFOCUS}),
              (std::vector<Pair>{{a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
    EXPECT_EQ(reinterpret_cast<HWND>(Log()[0].wParam), b);
    EXPECT_EQ(reinterpret_cast<HWND>(Log()[1].wParam), a);
    EXPECT_EQ(GetFocus(), b);

    // Disabling or hiding the focus window takes the focus away.
    Log().clear();
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(Seen({WM_KILLFOCUS, WM_ENABLE}),
              (std::vector<Pair>{{b, WM_KILLFOCUS}, {b, WM_ENABLE}}));
    EXPECT_TRUE(EnableWindow(b, TRUE)); // it was disabled
    SetFocus(a);
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(GetFocus(), top);

    // Capture: mouse input goes to the capture window wherever the pointer is.
    Log().clear();
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(Seen({WM_CAPTURECHANGED}), (std::vector<Pair>{{a, WM_CAPTURECHANGED}}));
    Log().clear();
    platform::PostMouse(WM_MOUSEMOVE, {150, 150}, nullptr);
    platform::ProcessPendingMessages();
    ASSERT_EQ(Seen({WM_MOUSEMOVE}), (std::vector<Pair>{{b, WM_MOUSEMOVE}}));
    const LPARAM at = Last(WM_MOUSEMOVE)->lParam;
    EXPECT_EQ(GET_X_LPARAM(at), 90); // client coordinates of b
    EXPECT_EQ(GET_Y_LPARAM(at), 150);
    Log().clear();
    DestroyWindow(b);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Seen({WM_CAPTURECHANGED}), (std::vector<Pair>{{b, WM_CAPTURECHANGED}}));
}

TEST_F(Windows, GeometryFramesAndHitTesting) {
    // A captioned window of client size 200 x 100: 3-pixel frame and a 19-pixel caption.
    RECT r{0, 0, 200, 100};
    AdjustWindowRectEx(&r, WS_POPUP | WS_CAPTION, FALSE, 0);
    const HWND top =
        MakeLogger(WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 50, r.right - r.left, r.bottom - r.top);
    RECT client, window;
    GetClientRect(top, &client);
    GetWindowRect(top, &window);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    EXPECT_EQ(window.left, 100);
    EXPECT_EQ(window.bottom - window.top, 100 + 3 + 3 + platform::kCaptionHeight);
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    EXPECT_EQ(origin.x, 103);
    EXPECT_EQ(origin.y, 53 + platform::kCaptionHeight);

    const HWND a = MakeLogger(WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 40, top, 1);
    const HWND b = MakeLogger(WS_CHILD | WS_VISIBLE, 100, 20, 60, 60, top, 2);
    POINT p{5, 5};
    EXPECT_EQ(MapWindowPoints(a, b, &p, 1), MAKELONG(-89, -9));
    EXPECT_EQ(p.x, -84);
    EXPECT_EQ(p.y, -4);

    POINT inB{origin.x + 120, origin.y + 40};
    EXPECT_EQ(WindowFromPoint(inB), b);
    EXPECT_EQ(WindowFromPoint({origin.x + 80, origin.y + 5}), top);
    // A transparent window on top is looked through; a disabled one stops the search at its
    // parent.
    const HWND glass = MakeLogger(WS_CHILD | WS_VISIBLE, 90, 10, 100, 100, top, 3);
    SetWindowPos(glass, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetReaction([&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == glass && m == WM_NCHITTEST) return HTTRANSPARENT;
        return std::nullopt;
    });
    EXPECT_EQ(WindowFromPoint(inB), b);
    EnableWindow(b, FALSE);
    EXPECT_EQ(WindowFromPoint(inB), top);
    EXPECT_EQ(ChildWindowFromPoint(top, {120, 40}), glass);

    // Moving sends WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED and, from it, WM_SIZE and WM_MOVE.
    Log().clear();
    MoveWindow(a, 20, 20, 70, 40, TRUE);
    EXPECT_EQ(
        Seen({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}),
        (std::vector<Pair>{
            {a, WM_WINDOWPOSCHANGING}, {a, WM_WINDOWPOSCHANGED}, {a, WM_SIZE}, {a, WM_MOVE}}));
    GetClientRect(a, &client);
    EXPECT_EQ(client.right, 68); // the border
}

// Reads a PNG into RGB rows.
bool ReadPng(const char* path, int* width, int* height, std::vector<unsigned char>* rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    rgb->resize(PNG_IMAGE_SIZE(image));
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
}

TEST_F(Windows, ChildrenPaintAtTheirPlaceClippedToThemselves) {
    const HWND top = MakeLogger(WS_POPUP | WS_VISIBLE, 300, 200, 100, 80);
    const HWND child = MakeLogger(WS_CHILD | WS_VISIBLE, 20, 10, 30, 20, top, 1);
    SetReaction([&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == child && m == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            RECT all{-50, -50, 200, 200}; // far beyond the child
            FillRect(dc, &all, red);
            DeleteObject(red);
            EndPaint(h, &ps);
            return 0;
        }
        return std::nullopt;
    });
    const std::string path = ::testing::TempDir() + "window_paint.png";
    ASSERT_TRUE(platform::SaveWindowPng(top, path.c_str()));
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(ReadPng(path.c_str(), &width, &height, &rgb));
    ASSERT_EQ(width, 100);
    ASSERT_EQ(height, 80);
    auto red = [&](int x, int y) {
        const unsigned char* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
        return p[0] == 255 && p[1] == 0 && p[2] == 0;
    };
    EXPECT_TRUE(red(20, 10));
    EXPECT_TRUE(red(49, 29));
    EXPECT_FALSE(red(19, 10));
    EXPECT_FALSE(red(50, 29));
    EXPECT_FALSE(red(20, 30));
    // The child alone: its own area of the surface.
    ASSERT_TRUE(platform::SaveWindowPng(child, path.c_str()));
    ASSERT_TRUE(ReadPng(path.c_str(), &width, &height, &rgb));
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 20);
    std::remove(path.c_str());
}

// With no window, GetDC, GetDCEx and GetWindowDC give the screen's context: it measures text in
// the display's units and is released like a window's.
TEST_F(Windows, TheScreenHasAContextOfItsOwn) {
    const std::function<HDC()> ways[] = {[] { return GetDC(nullptr); },
                                         [] { return GetDCEx(nullptr, nullptr, 0); },
                                         [] { return GetWindowDC(nullptr); }};
    for (const auto& get : ways) {
        const HDC dc = get();
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
        SIZE wide{}, narrow{};
        ASSERT_TRUE(GetTextExtentPoint32A(dc, "Show Name Tips", 14, &wide));
        ASSERT_TRUE(GetTextExtentPoint32A(dc, "Tip", 3, &narrow));
        EXPECT_GT(wide.cx, narrow.cx);
        EXPECT_GT(wide.cy, 0);
        RECT r{0, 0, 0, 0};
        EXPECT_GT(DrawTextA(dc, "Show Name Tips", -1, &r, DT_SINGLELINE | DT_CALCRECT), 0);
        EXPECT_EQ(r.right, wide.cx);
        EXPECT_EQ(WindowFromDC(dc), nullptr);
        EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
        EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    }
}

TEST_F(Windows, DeskDragHoldsTheButtonBetweenPressAndRelease) {
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Log().clear();
    ASSERT_TRUE(desk::PressMouse(w, {10, 10}));
    desk::MoveMouse(w, {30, 40});
    ASSERT_TRUE(desk::ReleaseMouse(w, {30, 40}));
    desk::MoveMouse(w, {31, 40});
    EXPECT_EQ(Seen({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}),
              (std::vector<Pair>{{w, WM_MOUSEMOVE},
                                 {w, WM_LBUTTONDOWN},
                                 {w, WM_MOUSEMOVE},
                                 {w, WM_LBUTTONUP},
                                 {w, WM_MOUSEMOVE}}));
    std::vector<WPARAM> keys;
    for (const Logged& m : Log())
        if (m.message == WM_MOUSEMOVE) keys.push_back(m.wParam & MK_LBUTTON);
    EXPECT_EQ(keys, (std::vector<WPARAM>{0, MK_LBUTTON, 0}));
    const LPARAM up = Last(WM_LBUTTONUP)->lParam;
    EXPECT_EQ(GET_X_LPARAM(up), 30);
    EXPECT_EQ(GET_Y_LPARAM(up), 40);
    // A hidden window takes no press.
    ShowWindow(w, SW_HIDE);
    EXPECT_FALSE(desk::PressMouse(w, {10, 10}));
}

TEST_F(Windows, CursorsAndHelpRequests) {
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCE(1)), nullptr);
    const HCURSOR own = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(210));
    ASSERT_NE(own, nullptr);
    POINT hot;
    SIZE size;
    ASSERT_TRUE(platform::CursorHotSpotAndSize(own, &hot, &size));
    EXPECT_EQ(hot.x, 5);
    EXPECT_EQ(hot.y, 7);
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(size.cy, 32);
    const HCURSOR before = SetCursor(own);
    EXPECT_EQ(SetCursor(before), own);

    // Moving the mouse over a window sets its class cursor.
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    SetCursor(own);
    desk::MoveMouse(w, {10, 10});
    EXPECT_EQ(GetCursor(), arrow);

    // F1 becomes WM_HELP, which goes up to the top-level window.
    const HWND child = MakeLogger(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, w, 12);
    SetFocus(child);
    SetReaction([&](HWND h, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m == WM_HELP && h == w) {
            const auto* info = reinterpret_cast<const HELPINFO*>(lp);
            WinHelpA(h, "suite.hlp", HELP_CONTEXT, static_cast<ULONG_PTR>(info->iCtrlId));
            return TRUE;
        }
        return std::nullopt;
    });
    desk::PressKey(VK_F1);
    ASSERT_EQ(desk::HelpRequests().size(), 1u);
    EXPECT_EQ(desk::HelpRequests()[0].file, "suite.hlp");
    EXPECT_EQ(desk::HelpRequests()[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(desk::HelpRequests()[0].data, 12u);
}

// Help whose file cannot be found says so in one message box naming the file, owned by the
// window that asked (or by the dialog open over it); a file that is there, and requests that
// show nothing of the file, give no box. Every request still reaches the desk.
TEST_F(Windows, HelpWithoutItsFileSaysSoInOneBox) {
    char folder[] = "/tmp/help-test.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string present = std::string(folder) + "/present.hlp";
    const std::string missing = std::string(folder) + "/missing.hlp";
    std::fclose(std::fopen(present.c_str(), "w"));
    const HWND top = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    const struct {
        const char* what;
        std::string file;
        UINT command;
        std::string named; // in the box; empty: no box
    } cases[] = {
        {"a missing file", missing, HELP_CONTENTS, missing},
        {"a missing file's topic", missing, HELP_CONTEXT, missing},
        {"a missing file's window", missing + ">main", HELP_CONTEXT, missing},
        {"a bare name found nowhere", "no-such-help-file.hlp", HELP_CONTENTS,
         "no-such-help-file.hlp"},
        {"a file that is there", present, HELP_CONTENTS, ""},
        {"a window of a file that is there", present + ">main", HELP_CONTEXT, ""},
        {"closing the viewer", missing, HELP_QUIT, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desk::Reset();
        desk::SetQuiet(true);
        EXPECT_TRUE(WinHelpA(top, c.file.c_str(), c.command, 7));
        ASSERT_EQ(desk::HelpRequests().size(), 1u);
        EXPECT_EQ(desk::HelpRequests()[0].file, c.file);
        if (c.named.empty()) {
            EXPECT_TRUE(desk::MessageBoxes().empty());
            continue;
        }
        ASSERT_EQ(desk::MessageBoxes().size(), 1u);
        const desk::MessageBoxEvent& box = desk::MessageBoxes()[0];
        EXPECT_EQ(box.text, "Cannot find the help file \"" + c.named + "\".");
        EXPECT_EQ(box.owner, top);
        EXPECT_EQ(box.type & MB_TYPEMASK, MB_OK);
    }

    // The window that asked waits under a dialog: the dialog owns the box.
    const HWND dialog = MakeLogger(WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 50, 50, top);
    SetActiveWindow(dialog);
    EnableWindow(top, FALSE);
    desk::Reset();
    desk::SetQuiet(true);
    WinHelpA(top, missing.c_str(), HELP_CONTEXT, 7);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].owner, dialog);
    EnableWindow(top, TRUE);
    std::remove(present.c_str());
    rmdir(folder);
}

// A box asked for a window under modal dialogs goes to the last of them, the one the person works
// in: the last active popup counts through the chain of owners.
TEST_F(Windows, ABoxForAWindowUnderModalDialogsIsOwnedByTheLastOfThem) {
    const HWND top = MakeLogger(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
    const HWND dialog = MakeLogger(WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 200, 100, top);
    SetActiveWindow(dialog);
    EnableWindow(top, FALSE);
    const HWND nested = MakeLogger(WS_POPUP | WS_CAPTION | WS_VISIBLE, 30, 30, 100, 50, dialog);
    SetActiveWindow(nested);
    EnableWindow(dialog, FALSE);
    EXPECT_EQ(GetLastActivePopup(top), nested);
    EXPECT_EQ(GetLastActivePopup(dialog), nested);
    desk::Reset();
    desk::SetQuiet(true);
    MessageBoxA(top, "Told", "Box", MB_OK);
    MessageBoxA(dialog, "Told", "Box", MB_OK);
    ASSERT_EQ(desk::MessageBoxes().size(), 2u);
    EXPECT_EQ(desk::MessageBoxes()[0].owner, nested);
    EXPECT_EQ(desk::MessageBoxes()[1].owner, nested);
    // Gone, the nested dialog hands the boxes back to the dialog; with every window enabled a
    // box goes to the window asked for.
    EnableWindow(dialog, TRUE);
    DestroyWindow(nested);
    SetActiveWindow(dialog);
    EXPECT_EQ(GetLastActivePopup(top), dialog);
    EnableWindow(top, TRUE);
    desk::Reset();
    desk::SetQuiet(true);
    MessageBoxA(top, "Told", "Box", MB_OK);
    ASSERT_EQ(desk::MessageBoxes().size(), 1u);
    EXPECT_EQ(desk::MessageBoxes()[0].owner, top);
    DestroyWindow(dialog);
    DestroyWindow(top);
}

TEST_F(Windows, HooksSeeCreationAndSentMessages) {
    static std::vector<std::string> seen;
    static HHOOK cbt, calls;
    seen.clear();
    cbt = SetWindowsHookExA(
        WH_CBT,
        [](int code, WPARAM, LPARAM lp) -> LRESULT {
            if (code == HCBT_CREATEWND) {
                const auto* c = reinterpret_cast<const CBT_CREATEWNDA*>(lp);
                seen.push_back(std::string("create ") + c->lpcs->lpszName);
                if (std::string(c->lpcs->lpszName) == "refused") return 1;
            }
            return CallNextHookEx(cbt, code, 0, lp);
        },
        nullptr, 0);
    calls = SetWindowsHookExA(
        WH_CALLWNDPROC,
        [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
            if (reinterpret_cast<const CWPSTRUCT*>(lp)->message == WM_USER + 9)
                seen.push_back("sent");
            return CallNextHookEx(calls, code, wp, lp);
        },
        nullptr, 0);
    ASSERT_NE(cbt, nullptr);
    Log().clear();
    const HWND w = CreateWindowExA(0, "Logger", "kept", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(w, nullptr);
    // The hook comes before the window's first message; a refused window never gets one.
    EXPECT_EQ(Log().front().message, static_cast<UINT>(WM_GETMINMAXINFO));
    const size_t before = Log().size();
    EXPECT_EQ(CreateWindowExA(0, "Logger", "refused", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr),
              nullptr);
    EXPECT_EQ(Log().size(), before);
    SendMessageA(w, WM_USER + 9, 0, 0);
    PostMessageA(w, WM_USER + 9, 0, 0); // posted messages do not pass WH_CALLWNDPROC
    desk::Pump();
    EXPECT_TRUE(UnhookWindowsHookEx(cbt));
    EXPECT_TRUE(UnhookWindowsHookEx(calls));
    EXPECT_FALSE(UnhookWindowsHookEx(calls));
    EXPECT_EQ(seen, (std::vector<std::string>{"create kept", "create refused", "sent"}));
}

// Stand-ins for a list box (a click selects the line under it) and a combo box (the arrow keys
// and Home move its selection), enough for the desk's SelectLine.
LRESULT CALLBACK FakeList(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    constexpr int kLine = 16;
    switch (m) {
    case 0x0198: { // LB_GETITEMRECT
        if (wp >= 50) return -1;
        RECT rc;
        GetClientRect(h, &rc);
        *reinterpret_cast<RECT*>(lp) = {0, static_cast<LONG>(wp) * kLine, rc.right,
                                        static_cast<LONG>(wp + 1) * kLine};
        return 1;
    }
    case WM_LBUTTONDOWN:
        SetWindowLongPtrA(h, GWLP_USERDATA, GET_Y_LPARAM(lp) / kLine);
        return 0;
    case 0x0146: // CB_GETCOUNT
        return 5;
    case 0x0147: // CB_GETCURSEL
        return GetWindowLongPtrA(h, GWLP_USERDATA);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        LONG_PTR sel = GetWindowLongPtrA(h, GWLP_USERDATA);
        if (wp == VK_HOME) sel = 0;
        if (wp == VK_DOWN && sel < 4) ++sel;
        if (wp == VK_UP && sel > 0) --sel;
        SetWindowLongPtrA(h, GWLP_USERDATA, sel);
        return 0;
    }
    default:
        return DefWindowProcA(h, m, wp, lp);
    }
}

TEST_F(Windows, TheDeskSelectsLinesAsAUserDoes) {
    // Classes of these names registered by the test program come before the platform's own.
    for (const char* name : {"ListBox", "ComboBox"}) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = FakeList;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = name;
        RegisterClassA(&wc);
    }
    const HWND top = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    const HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100,
                                      top, nullptr, GetModuleHandleA(nullptr), nullptr);
    const HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE, 150, 10, 100, 20,
                                       top, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(combo, GWLP_USERDATA, -1);
    ASSERT_TRUE(desk::SelectLine(list, 3));
    EXPECT_EQ(GetWindowLongPtrA(list, GWLP_USERDATA), 3);
    EXPECT_FALSE(desk::SelectLine(list, 60));
    ASSERT_TRUE(desk::SelectLine(combo, 2));
    EXPECT_EQ(GetWindowLongPtrA(combo, GWLP_USERDATA), 2);
    EXPECT_TRUE(desk::SelectLine(combo, 0));
    EXPECT_FALSE(desk::SelectLine(combo, 5));
    EXPECT_FALSE(desk::SelectLine(top, 0)); // not a list
    EnableWindow(list, FALSE);
    EXPECT_FALSE(desk::SelectLine(list, 1));
    DestroyWindow(top);
    UnregisterClassA("ListBox", GetModuleHandleA(nullptr));
    UnregisterClassA("ComboBox", GetModuleHandleA(nullptr));
}

} // namespace
