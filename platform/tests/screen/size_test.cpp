// Sizing a window on the X screen: a press on the sizing frame (a border or a corner) and a drag
// with real pointer input (xdotool), or Size of the system menu with the arrow keys, sizes the
// window as Windows does: WM_GETMINMAXINFO for the limits, WM_ENTERSIZEMOVE, WM_SIZING for each
// new rectangle (whose answer is taken), WM_SIZE, WM_EXITSIZEMOVE; the window on the screen
// follows and shows what the program painted at the new size. A fixed frame does not size.
#include <string>

#include "on_screen.h"

namespace {

using screentest::Num;

// The program's limits and colours.
constexpr POINT kSmallest{200, 150};
constexpr COLORREF kBackground = RGB(0, 128, 96);
constexpr COLORREF kMarker = RGB(224, 32, 32);
constexpr int kMarkerSize = 12;

struct SizeRun {
    bool snap = false;      // WM_SIZING rounds the width down to a multiple of 50
    bool recording = false; // once the person's input starts
    std::string order;      // first occurrences: minmax, enter, sizing, size, exit
    std::string edges;      // the WMSZ_ codes of WM_SIZING, repeats left out
    SIZE lastSize{};        // of the last WM_SIZE
};
SizeRun* g_size = nullptr;

void Note(const char* what) {
    std::string& order = g_size->order;
    if (!g_size->recording ||
        ("," + order + ",").find(std::string(",") + what + ",") != std::string::npos)
        return;
    order += (order.empty() ? "" : ",") + std::string(what);
}

LRESULT CALLBACK SizeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = kSmallest;
        Note("minmax");
        return 0;
    case WM_ENTERSIZEMOVE:
        Note("enter");
        return 0;
    case WM_EXITSIZEMOVE:
        Note("exit");
        return 0;
    case WM_SIZING: {
        Note("sizing");
        const std::string edge = Num(static_cast<long>(wParam));
        std::string& edges = g_size->edges;
        if (g_size->recording && edges.substr(edges.rfind(',') + 1) != edge)
            edges += (edges.empty() ? "" : ",") + edge;
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (g_size->snap) r->right = r->left + (r->right - r->left) / 50 * 50;
        return TRUE;
    }
    case WM_SIZE:
        Note("size");
        g_size->lastSize = {LOWORD(lParam), HIWORD(lParam)};
        return 0;
    case WM_PAINT: {
        // The whole client area, with a marker in its bottom right corner: a window that did
        // not repaint at its new size shows no marker there.
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        const HBRUSH background = CreateSolidBrush(kBackground);
        const HBRUSH marker = CreateSolidBrush(kMarker);
        FillRect(dc, &client, background);
        const RECT corner{client.right - kMarkerSize, client.bottom - kMarkerSize, client.right,
                          client.bottom};
        FillRect(dc, &corner, marker);
        DeleteObject(background);
        DeleteObject(marker);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Shell text: a drag with the left button from a point, in two steps to (dx, dy) from it.
std::string Drag(const std::string& x, const std::string& y, int dx, int dy) {
    const std::string to = "$((" + x + " + " + Num(dx) + ")) $((" + y + " + " + Num(dy) + "))";
    const std::string half =
        "$((" + x + " + " + Num(dx / 2) + ")) $((" + y + " + " + Num(dy / 2) + "))";
    return "xdotool mousemove " + x + " " + y + "\nsleep 0.3\nxdotool mousedown 1\nsleep 0.3\n" +
           "xdotool mousemove " + half + "\nsleep 0.3\nxdotool mousemove " + to +
           "\nsleep 0.3\nxdotool mouseup 1";
}

const char* const kOpenSize = "xdotool key alt+space\nsleep 0.3\nxdotool key s\nsleep 0.3\n";

struct SizeCase {
    const char* name;
    DWORD style;
    bool snap;
    // Shell text once the window has the keyboard: $L $T $R $B its rectangle, $MX $MY its
    // middle.
    std::string script;
    RECT after; // the window's rectangle afterwards (it starts at 200, 150, 520, 390)
    const char* order;
    const char* edges;
};

class ScreenSize : public screentest::OnScreen, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ScreenSize, TheFrameSizesTheWindow) {
    const SizeCase& c = GetParam();
    SizeRun run;
    run.snap = c.snap;
    g_size = &run;
    const HWND w = CreateWindowExA(0, screentest::TestClass("SizeTestWindow", SizeProc),
                                   "Size test", c.style | WS_VISIBLE, 200, 150, 320, 240, nullptr,
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    SetActiveWindow(w);
    run.recording = true;
    const std::string script = "L=200 T=150 R=520 B=390 MX=360 MY=270\n" +
                               screentest::WaitForWindow("Size test") + c.script;
    EXPECT_EQ(RunLoop(script), 0);
    run.recording = false;

    RECT after, client;
    GetWindowRect(w, &after);
    GetClientRect(w, &client);
    EXPECT_EQ(after.left, c.after.left);
    EXPECT_EQ(after.top, c.after.top);
    EXPECT_EQ(after.right, c.after.right);
    EXPECT_EQ(after.bottom, c.after.bottom);
    EXPECT_EQ(run.order, c.order);
    EXPECT_EQ(run.edges, c.edges);
    if (*c.order) {
        EXPECT_EQ(run.lastSize.cx, client.right);
        EXPECT_EQ(run.lastSize.cy, client.bottom);
    }

    // The screen shows the window at its new place and size, as the program painted it there.
    EXPECT_TRUE(ShowsAsPainted(w));
    const HDC dc = GetWindowDC(w);
    POINT corner{client.right - 1, client.bottom - 1};
    ClientToScreen(w, &corner);
    EXPECT_EQ(GetPixel(dc, corner.x - after.left, corner.y - after.top), kMarker);
    ReleaseDC(w, dc);
    DestroyWindow(w);
    g_size = nullptr;
}

constexpr DWORD kSizable = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFixed = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr const char* kSized = "minmax,enter,sizing,size,exit";

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenSize,
    ::testing::Values(
        SizeCase{"RightBorder",
                 kSizable,
                 false,
                 Drag("$((R - 2))", "$MY", 40, 0),
                 {200, 150, 560, 390},
                 kSized,
                 "2"},
        SizeCase{"BottomRightCorner",
                 kSizable,
                 false,
                 Drag("$((R - 2))", "$((B - 2))", 30, 20),
                 {200, 150, 550, 410},
                 kSized,
                 "8"},
        SizeCase{"TopLeftCorner",
                 kSizable,
                 false,
                 Drag("$((L + 1))", "$((T + 1))", -20, -10),
                 {180, 140, 520, 390},
                 kSized,
                 "4"},
        // The left border stops where the window reaches the smallest width the program
        // allows; the right one stays.
        SizeCase{"LeftBorderStopsAtTheSmallestWidth",
                 kSizable,
                 false,
                 Drag("$((L + 1))", "$MY", 200, 0),
                 {320, 150, 520, 390},
                 kSized,
                 "1"},
        // The rectangle that WM_SIZING gives back is the one the window takes.
        SizeCase{"TheProgramAdjustsTheRectangle",
                 kSizable,
                 true,
                 Drag("$((R - 2))", "$MY", 47, 0),
                 {200, 150, 550, 390},
                 kSized,
                 "2"},
        // Size by keys: the first arrow of a direction picks the border on that side, the next
        // ones move it 8 pixels a press; Return keeps the size.
        SizeCase{"SizeByKeys",
                 kSizable,
                 false,
                 std::string(kOpenSize) + "xdotool key Right Right Right Down Down\nsleep 0.3\n" +
                     "xdotool key Return",
                 {200, 150, 536, 398},
                 kSized,
                 "2,8"},
        // Escape puts the window back as it was.
        SizeCase{"SizeUndoneWithEscape",
                 kSizable,
                 false,
                 std::string(kOpenSize) + "xdotool key Left Left Up Up\nsleep 0.3\n" +
                     "xdotool key Escape",
                 {200, 150, 520, 390},
                 kSized,
                 "1,4"},
        // Once a border is picked the pointer moves it, from where it is first seen; a click
        // ends the size there.
        SizeCase{"SizeByKeysThenThePointer",
                 kSizable,
                 false,
                 "xdotool mousemove $MX $MY\nsleep 0.3\n" + std::string(kOpenSize) +
                     "xdotool key Down\nsleep 0.3\nxdotool mousemove $MX $((MY + 1))\nsleep 0.3\n"
                     "xdotool mousemove $MX $((MY + 31))\nsleep 0.3\nxdotool click 1",
                 {200, 150, 520, 420},
                 kSized,
                 "6"},
        // A fixed frame sizes neither by its border nor by Size, which is grayed.
        SizeCase{"AFixedFrameDoesNotSize",
                 kFixed,
                 false,
                 Drag("$((R - 1))", "$MY", 40, 0) + "\nsleep 0.3\n" + kOpenSize +
                     "xdotool key Right Right\nsleep 0.3\nxdotool key Escape",
                 {200, 150, 520, 390},
                 "",
                 ""}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

} // namespace
