// The accelerator table of a program's main window on the X screen: real key presses (xdotool)
// with their modifiers become WM_COMMAND through TranslateAccelerator in the program's loop, a
// character entry fires from the text a key types, a grayed item of the menu bar fires nothing,
// and keys of no entry still type into the focused edit.
#include <string>
#include <vector>

#include "on_screen.h"
#include "platform/desk/desk.h"
#include "screen_ids.h"

namespace {

std::vector<UINT>* g_commands = nullptr;

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Accelerators send their commands with 1 in the high word and no control.
    if (message == WM_COMMAND && HIWORD(wParam) == 1 && lParam == 0)
        g_commands->push_back(LOWORD(wParam));
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

struct AccelCase {
    const char* name;
    const char* keys; // once the window has the keyboard
    std::vector<UINT> commands;
    const char* typed; // the edit's text afterwards
};

class ScreenAccelerators : public screentest::OnScreen,
                           public ::testing::WithParamInterface<AccelCase> {};

TEST_P(ScreenAccelerators, KeysOfTheTableGiveTheirCommands) {
    const AccelCase& c = GetParam();
    std::vector<UINT> commands;
    g_commands = &commands;
    const HINSTANCE module = GetModuleHandleA(nullptr);
    const HWND top =
        CreateWindowExA(0, screentest::TestClass("AcceleratorTestWindow", MainProc),
                        "Accelerator test", WS_OVERLAPPEDWINDOW, 150, 120, 360, 200, nullptr,
                        LoadMenuA(module, MAKEINTRESOURCEA(IDR_ACCEL_MENU)), nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    const HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200,
                                      24, top, nullptr, nullptr, nullptr);
    const HACCEL table = LoadAcceleratorsA(module, MAKEINTRESOURCEA(IDR_ACCEL_TABLE));
    ASSERT_NE(table, nullptr);
    ShowWindow(top, SW_SHOW);
    SetFocus(edit);
    EXPECT_EQ(RunLoop(screentest::WaitForWindow("Accelerator test") + c.keys,
                      [&](MSG* m) { return TranslateAcceleratorA(top, table, m) != 0; }),
              0);
    const std::string typed = desk::TextOf(edit);
    DestroyWindow(top);
    DestroyAcceleratorTable(table);
    g_commands = nullptr;
    EXPECT_EQ(commands, c.commands);
    EXPECT_EQ(typed, c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenAccelerators,
    ::testing::Values(
        AccelCase{"CtrlS", "xdotool key ctrl+s", {IDM_ACCEL_SAVE}, ""},
        AccelCase{"CtrlShiftN", "xdotool key ctrl+shift+n", {IDM_ACCEL_NEW}, ""},
        // Without the Shift of its entry the key is no accelerator.
        AccelCase{"CtrlNWithoutShift", "xdotool key ctrl+n", {}, ""},
        // Alt with the key of an entry gives the command, and opens no menu.
        AccelCase{
            "AltX", "xdotool key alt+x\nxdotool type --delay 30 'ok'", {IDM_ACCEL_EXIT}, "ok"},
        AccelCase{"ShiftDelete",
                  "xdotool type --delay 30 'abc'\nxdotool key shift+Delete",
                  {IDM_ACCEL_CUT},
                  "abc"},
        AccelCase{"F5", "xdotool key F5 F5", {IDM_ACCEL_REFRESH, IDM_ACCEL_REFRESH}, ""},
        // Delete is grayed in the Edit menu: Ctrl+D does nothing.
        AccelCase{"GrayedItem", "xdotool key ctrl+d", {}, ""},
        // A character entry: the "+" the keyboard types is taken, the letters around it go to
        // the edit.
        AccelCase{"Character", "xdotool type --delay 30 'a+b'", {IDM_ACCEL_ZOOM}, "ab"},
        AccelCase{"PlainTyping", "xdotool type --delay 30 'Sd5'", {}, "Sd5"}),
    [](const ::testing::TestParamInfo<AccelCase>& info) { return std::string(info.param.name); });

} // namespace
