// The system menu on the X screen: Alt+Space opens it on a dialog and on a main window, and its
// commands act as chosen with real keys (xdotool): Close ends the dialog or closes the window,
// Move moves the window with the arrow keys or the pointer until Return or a click, and Escape
// puts it back.
#include <string>

#include "on_screen.h"
#include "screen_ids.h"

namespace {

using screentest::Num;

constexpr UINT_PTR kWatchdogTimer = 1;
constexpr UINT kWatchdogMillis = 30'000;
constexpr INT_PTR kTimedOut = -2;

RECT g_dialogRect; // where the dialog was when it ended

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetTimer(dialog, kWatchdogTimer, kWatchdogMillis, nullptr);
        return TRUE;
    case WM_TIMER:
        if (wParam == kWatchdogTimer) {
            ReleaseCapture(); // a move that the input never ended lets go
            EndDialog(dialog, kTimedOut);
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            GetWindowRect(dialog, &g_dialogRect);
            EndDialog(dialog, LOWORD(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

struct DialogCase {
    const char* name;
    const char* keys; // once the dialog has the keyboard
    INT_PTR result;
    POINT moved; // how far the dialog moved
};

class SystemMenuOfADialog : public screentest::OnScreen,
                            public ::testing::WithParamInterface<DialogCase> {};

TEST_P(SystemMenuOfADialog, AltSpaceOpensItsMenu) {
    const DialogCase& c = GetParam();
    const pid_t input = xtest::StartInputScript(
        server_.display(),
        "export LC_ALL=C.UTF-8\n" + screentest::WaitForWindow("Typing test") + c.keys);
    // Where the dialog comes up (centred on the screen).
    const HWND probe = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_TYPING),
                                          nullptr, DialogProc, 0);
    RECT before;
    GetWindowRect(probe, &before);
    DestroyWindow(probe);
    EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_TYPING), nullptr,
                              DialogProc, 0),
              c.result);
    EXPECT_EQ(xtest::FinishInput(input), 0);
    EXPECT_EQ(g_dialogRect.left - before.left, c.moved.x);
    EXPECT_EQ(g_dialogRect.top - before.top, c.moved.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemMenuOfADialog,
    ::testing::Values(
        // The keys come one after the other without waiting for the menu to show: they wait in
        // the queue and act in order.
        // C, the mnemonic of Close, ends the dialog as its close box does.
        DialogCase{"CloseByMnemonic", "xdotool key alt+space\nxdotool key c", IDCANCEL, {0, 0}},
        // Up from no item goes round to the last, Close.
        DialogCase{
            "CloseByArrow", "xdotool key alt+space\nxdotool key Up Return", IDCANCEL, {0, 0}},
        // Escape closes the menu and nothing else; Return then presses the default button.
        DialogCase{"EscapeClosesTheMenu",
                   "xdotool key alt+space\nxdotool key Escape\n"
                   "xdotool key Return",
                   IDOK,
                   {0, 0}},
        // Move, then the arrow keys (8 pixels a press) and Return to leave it there.
        DialogCase{"MoveWithArrows",
                   "xdotool key alt+space\nxdotool key m\n"
                   "xdotool key Right Right Down\nxdotool key Return\n"
                   "xdotool key Return",
                   IDOK,
                   {16, 8}}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// A main window that says when it is closed.
struct MainRun {
    bool closed = false;
};
MainRun* g_main = nullptr;

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) g_main->closed = true;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

struct MainCase {
    const char* name;
    const char* script; // once the window has the keyboard; $X $Y: a point of its client area
    bool closed;
    POINT moved;
};

class SystemMenuOfAMainWindow : public screentest::OnScreen,
                                public ::testing::WithParamInterface<MainCase> {};

TEST_P(SystemMenuOfAMainWindow, AltSpaceOpensItsMenu) {
    const MainCase& c = GetParam();
    MainRun run;
    g_main = &run;
    const HWND top = CreateWindowExA(0, screentest::TestClass("SystemMenuMain", MainProc),
                                     "Main window", WS_OVERLAPPEDWINDOW, 200, 150, 320, 240,
                                     nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    ShowWindow(top, SW_SHOW);
    SetFocus(top);
    RECT before;
    GetWindowRect(top, &before);
    const std::string script = "X=" + Num((before.left + before.right) / 2) +
                               " Y=" + Num((before.top + before.bottom) / 2) + "\n" +
                               screentest::WaitForWindow("Main window") + c.script;
    EXPECT_EQ(RunLoop(script), 0);
    g_main = nullptr;
    EXPECT_EQ(run.closed, c.closed);
    EXPECT_EQ(IsWindow(top) == FALSE, c.closed);
    if (!IsWindow(top)) return;
    RECT after;
    GetWindowRect(top, &after);
    DestroyWindow(top);
    EXPECT_EQ(after.left - before.left, c.moved.x);
    EXPECT_EQ(after.top - before.top, c.moved.y);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemMenuOfAMainWindow,
    ::testing::Values(MainCase{"Close", "xdotool key alt+space\nxdotool key c", true, {0, 0}},
                      MainCase{"MoveWithArrows",
                               "xdotool key alt+space\nxdotool key m\n"
                               "xdotool key Left Up Up\nxdotool key Return",
                               false,
                               {-8, -16}},
                      // Escape puts the window back where the move started.
                      MainCase{"MoveUndoneWithEscape",
                               "xdotool key alt+space\nxdotool key m\n"
                               "xdotool key Right Right Down\nxdotool key Escape",
                               false,
                               {0, 0}},
                      // The pointer moves the window as far as it goes from where it is first seen;
                      // a click leaves it there.
                      MainCase{
                          "MoveWithThePointer",
                          "xdotool mousemove $X $Y\nsleep 0.3\n"
                          "xdotool key alt+space\nsleep 0.3\nxdotool key m\nsleep 0.3\n"
                          "xdotool mousemove $((X + 1)) $Y\nsleep 0.3\n"
                          "xdotool mousemove $((X + 31)) $((Y + 20))\nsleep 0.3\n"
                          "xdotool mousemove $((X + 41)) $((Y + 25))\nsleep 0.3\nxdotool click 1",
                          false,
                          {40, 25}}),
    [](const ::testing::TestParamInfo<MainCase>& info) { return std::string(info.param.name); });

} // namespace
