// The display back end under a virtual X server of the test's own: a dialog shows on the X
// screen and waits for the person; real X input (xdotool) types into it, moves between its
// controls with Tab, ends it with Return, Escape, a click on OK or on the close box; menus of a
// menu bar open with Alt and a letter, Alt alone or F10 and are gone through with keys; and the X
// screen's picture of the dialog (xwd) equals the platform's own picture of it, pixel by pixel.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "on_screen.h"
#include "platform/desk/desk.h"
#include "platform/tests/loaded_libraries.h"
#include "platform/screen/screen.h"
#include "platform/win/window.h"
#include "platform/win/windows.h"
#include "screen_ids.h"
#include "window_picture.h"
#include "x_server.h"

// The message bus client that the display library loads keeps a block for the life of the
// process; it is not the platform's to free.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

// Ends a dialog that the input never reached, so that a fault fails the test instead of hanging.
constexpr UINT_PTR kWatchdogTimer = 1;
constexpr UINT kWatchdogMillis = 90'000;
// Asks the test each tick, once the dialog runs its loop, until the test is done.
constexpr UINT_PTR kShownTimer = 2;
constexpr UINT kShownMillis = 100;
// A timer whose work outlasts its period, so that it is always due.
constexpr UINT_PTR kBusyTimer = 3;
constexpr UINT kBusyMillis = 10;
constexpr INT_PTR kTimedOut = -2;

struct DialogRun {
    std::function<bool(HWND)> onShown; // true when done
    bool busy = false;                 // the busy timer runs
    int busyTicks = 0;
    std::string name, town; // the edits' texts when the dialog ended
};
DialogRun* g_run = nullptr;

INT_PTR CALLBACK TypingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetTimer(dialog, kWatchdogTimer, kWatchdogMillis, nullptr);
        if (g_run->onShown) SetTimer(dialog, kShownTimer, kShownMillis, nullptr);
        if (g_run->busy) {
            // Due already when the dialog's loop first looks at its queue, as on a busy machine.
            SetTimer(dialog, kBusyTimer, kBusyMillis, nullptr);
            usleep(3 * kBusyMillis * 1000);
        }
        return TRUE;
    case WM_TIMER:
        if (wParam == kWatchdogTimer) EndDialog(dialog, kTimedOut);
        if (wParam == kShownTimer && g_run->onShown(dialog)) KillTimer(dialog, kShownTimer);
        if (wParam == kBusyTimer) {
            usleep(3 * kBusyMillis * 1000);
            // Painted anew while the timer keeps coming due.
            if (++g_run->busyTicks == 5) SetDlgItemTextA(dialog, IDC_NAME, "Changed while busy");
        }
        return TRUE;
    case WM_COMMAND:
        // "More >>" disables itself as it is pressed, while it has the focus.
        if (LOWORD(wParam) == IDC_MORE) EnableWindow(GetDlgItem(dialog, IDC_MORE), FALSE);
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            g_run->name = desk::TextOf(GetDlgItem(dialog, IDC_NAME));
            g_run->town = desk::TextOf(GetDlgItem(dialog, IDC_TOWN));
            EndDialog(dialog, LOWORD(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

class Screen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.ok()) << server_.error();
        setenv("DISPLAY", server_.display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SUITE_SCREEN_SIZE");
        std::string reason;
        ASSERT_TRUE(platform::screen::Open(&reason)) << reason;
        desk::Reset();
        g_run = &run_;
        // The file the person's script waits on before it presses keys (see on_screen.h).
        keyboard_.UpdateFromATimer();
    }
    void TearDown() override {
        g_run = nullptr;
        platform::screen::Close();
        unsetenv("DISPLAY");
    }

    INT_PTR RunTypingDialog() {
        return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_TYPING), nullptr,
                               TypingProc, 0);
    }

    // Keys for the dialog once it is on the screen and has the keyboard (a UTF-8 locale, so that
    // xdotool types the accented letters). Only a window that is shown can take the keyboard: the
    // display creates its windows hidden and shows them after. The German layout has keys of
    // their own for the accented letters typed: xdotool would otherwise bind a spare key to a
    // letter just for the press and undo it after, and a program that reads the keyboard's map
    // late finds the key bound to nothing.
    pid_t Keys(const std::string& xdotoolCommands) {
        return xtest::StartInputScript(
            server_.display(), "export LC_ALL=C.UTF-8\n"
                               "setxkbmap de\n" +
                                   keyboard_.Export() + screentest::WaitForKeyboard("Typing test") +
                                   xdotoolCommands);
    }

    xtest::XServer server_;
    DialogRun run_;
    screentest::KeyboardMark keyboard_;
};

TEST(ScreenLibraries, AreLoadedByTheFirstDisplayNotWithThePlatform) {
    // The platform library does not bring SDL2 or Xlib (and the forty libraries after them)
    // into every process; opening a display loads SDL2.
    const std::string needed =
        loadtest::NeededBy(reinterpret_cast<const void*>(&platform::screen::Open));
    ASSERT_NE(needed.find("libstdc++"), std::string::npos) << needed; // the list was read
    EXPECT_EQ(needed.find("libSDL2"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("libX11"), std::string::npos) << needed;

    xtest::XServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    setenv("DISPLAY", server.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SUITE_SCREEN_SIZE");
    std::string reason;
    ASSERT_TRUE(platform::screen::Open(&reason)) << reason;
    EXPECT_TRUE(loadtest::Loaded("libSDL2-2.0.so.0"));
    // The display answers through the library: the X screen's size is the desktop's.
    EXPECT_TRUE(platform::screen::IsOpen());
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    platform::screen::Close();
    unsetenv("DISPLAY");
}

TEST(ScreenWithoutDisplay, OpeningSaysWhyInOneLine) {
    const std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string reason;
    EXPECT_FALSE(platform::screen::Open(&reason));
    EXPECT_FALSE(platform::screen::IsOpen());
    EXPECT_NE(reason.find("DISPLAY"), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos);
    EXPECT_FALSE(platform::screen::OpenForPerson("screen_tests"));
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

// What a call writes to standard error (the libraries' own lines).
std::string StandardErrorOf(const std::function<void()>& call) {
    char name[] = "/tmp/screen-stderr.XXXXXX";
    const int file = mkstemp(name);
    if (file < 0) return "(no file for standard error)";
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(file, 2);
    call();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    char buffer[512];
    lseek(file, 0, SEEK_SET);
    for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(file);
    unlink(name);
    return text;
}

// A display that is named but cannot be opened is refused, in one line that says why: SDL's
// other drivers (offscreen, dummy, the console's) would show the windows to no one. Nothing
// else is written: no library adds a line of its own (the Wayland library does when it is asked
// to connect without XDG_RUNTIME_DIR).
TEST(ScreenWithoutDisplay, ADisplayNobodySeesIsRefused) {
    xtest::XServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    char runtime[] = "/tmp/screen-runtime.XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    const std::string unserved = xtest::UnservedDisplay();
    struct Case {
        const char* what;
        std::string x11, wayland, driver; // DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER ("": unset)
        const char* said;                 // in the reason
        bool runtimeDir = true;           // XDG_RUNTIME_DIR set
    } cases[] = {
        {"no X server at DISPLAY", unserved, "", "", "no X server answers"},
        {"no compositor at WAYLAND_DISPLAY", "", "screen-test-no-such-socket", "",
         "no Wayland compositor answers"},
        {"neither", unserved, "screen-test-no-such-socket", "", "neither the X server"},
        {"a driver that shows nothing", server.display(), "", "offscreen", "'offscreen'"},
        {"WAYLAND_DISPLAY without XDG_RUNTIME_DIR", "", "wayland-0", "",
         "no Wayland compositor answers at WAYLAND_DISPLAY (XDG_RUNTIME_DIR is not set)", false},
        {"both, without XDG_RUNTIME_DIR", unserved, "wayland-0", "", "neither the X server", false},
        {"a socket nobody listens at", "", "screen-test-deaf-socket", "",
         "no Wayland compositor answers at WAYLAND_DISPLAY", true},
    };
    // A socket that was bound and is not listened at: connecting is refused.
    const int deaf = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string deafPath = std::string(runtime) + "/screen-test-deaf-socket";
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", deafPath.c_str());
    ASSERT_EQ(bind(deaf, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    unsetenv("SUITE_SCREEN_SIZE");
    auto set = [](const char* name, const std::string& value) {
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set("DISPLAY", c.x11);
        set("WAYLAND_DISPLAY", c.wayland);
        set("SDL_VIDEODRIVER", c.driver);
        set("XDG_RUNTIME_DIR", c.runtimeDir ? runtime : "");
        std::string reason;
        bool opened = true;
        EXPECT_EQ(StandardErrorOf([&] { opened = platform::screen::Open(&reason); }), "");
        EXPECT_FALSE(opened);
        EXPECT_FALSE(platform::screen::IsOpen());
        platform::screen::Close();
        EXPECT_NE(reason.find("cannot open the display: "), std::string::npos) << reason;
        EXPECT_NE(reason.find(c.said), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    }
    // The driver that was refused did not stay behind: the live X server opens as usual.
    set("DISPLAY", server.display());
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    std::string reason;
    EXPECT_TRUE(platform::screen::Open(&reason)) << reason;
    platform::screen::Close();
    unsetenv("DISPLAY");
    unsetenv("XDG_RUNTIME_DIR");
    close(deaf);
    unlink(deafPath.c_str());
    rmdir(runtime);
}

TEST_F(Screen, DesktopTakesTheScreensSizeUnlessPinned) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    platform::screen::Close();
    setenv("SUITE_SCREEN_SIZE", "800x600", 1);
    std::string reason;
    ASSERT_TRUE(platform::screen::Open(&reason)) << reason;
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop.right, 800);
    EXPECT_EQ(desktop.bottom, 600);
    platform::SetScreenSize(1024, 768);
}

struct KeyCase {
    const char* name;
    const char* keys; // xdotool commands after the dialog has the keyboard
    INT_PTR result;
    const char* nameText; // code page 1252
    const char* townText;
};

class ScreenKeys : public Screen, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ScreenKeys, TypeIntoTheDialogAndEndIt) {
    const KeyCase& c = GetParam();
    const pid_t input = Keys(c.keys);
    EXPECT_EQ(RunTypingDialog(), c.result);
    EXPECT_EQ(xtest::FinishInput(input), 0);
    EXPECT_EQ(run_.name, c.nameText);
    EXPECT_EQ(run_.town, c.townText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenKeys,
    ::testing::Values(
        // Escape cancels; the accented letter arrives as its code page 1252 byte.
        KeyCase{"EscapeCancels", "xdotool type --delay 30 'Jürg'\nxdotool key Escape", IDCANCEL,
                "J\xFCrg", ""},
        // Tab moves to the next edit; Return presses the default button.
        KeyCase{"TabAndReturn",
                "xdotool type --delay 30 'Ann'\nxdotool key Tab\n"
                "xdotool type --delay 30 'Köln'\nxdotool key Return",
                IDOK, "Ann", "K\xF6ln"},
        // Shift gives capitals, Backspace takes the last letter back.
        KeyCase{"ShiftAndBackspace",
                "xdotool key shift+a b c BackSpace\nxdotool key Tab\nxdotool key Escape", IDCANCEL,
                "Ab", ""},
        // The focused button disables itself: Shift+Tab still goes on from it (to the edit
        // before it), and Escape still cancels.
        KeyCase{"KeysAfterTheFocusedButtonDisablesItself",
                "xdotool key alt+m\nxdotool key shift+Tab\nxdotool type --delay 30 'Bonn'\n"
                "xdotool key Escape",
                IDCANCEL, "", "Bonn"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// xdotool arguments that wait until the typing dialog is on the screen.
const char kUntilTheDialogShows[] = "search --sync --onlyvisible --name '^Typing test$' ";

TEST_F(Screen, ClickOnOkWithTheMouse) {
    pid_t input = -1;
    run_.onShown = [&](HWND dialog) {
        RECT ok;
        GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
        input = xtest::StartInput(server_.display(),
                                  kUntilTheDialogShows + std::string("mousemove ") +
                                      std::to_string((ok.left + ok.right) / 2) + " " +
                                      std::to_string((ok.top + ok.bottom) / 2) + " click 1");
        return true;
    };
    EXPECT_EQ(RunTypingDialog(), IDOK);
    EXPECT_EQ(xtest::FinishInput(input), 0);
}

// The desk's click (a test acting as the person) on a dialog that is on the screen: the button
// takes the capture as it is pressed, and the display, which looks for the pointer on the X
// server while a window has the capture, does not take the X pointer, resting elsewhere with no
// button down, for a move or a release of the desk's press.
TEST_F(Screen, TheDesksClickOnAButtonOfADialogOnTheScreenReachesIt) {
    // The X pointer rests away from the dialog.
    ASSERT_EQ(xtest::FinishInput(xtest::StartInput(server_.display(), "mousemove 5 5")), 0);
    run_.onShown = [&](HWND dialog) {
        if (platform::screen::FramesShown(dialog) == 0) return false;
        // Not asked again while the click's own loop runs.
        KillTimer(dialog, kShownTimer);
        EXPECT_TRUE(desk::Click(GetDlgItem(dialog, IDOK)));
        // Ends the dialog otherwise (the click did not reach OK), rather than the watchdog.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    };
    EXPECT_EQ(RunTypingDialog(), IDOK);
}

TEST_F(Screen, TheCloseBoxCancels) {
    pid_t input = -1;
    run_.onShown = [&](HWND dialog) {
        RECT r;
        GetWindowRect(dialog, &r);
        // The close box at the right end of the caption.
        const int x = r.right - platform::kDialogFrameWidth - 10;
        const int y = r.top + platform::kDialogFrameWidth + platform::kCaptionHeight / 2;
        input = xtest::StartInput(server_.display(),
                                  kUntilTheDialogShows + std::string("mousemove ") +
                                      std::to_string(x) + " " + std::to_string(y) + " click 1");
        return true;
    };
    EXPECT_EQ(RunTypingDialog(), IDCANCEL);
    EXPECT_EQ(xtest::FinishInput(input), 0);
}

// A window with a menu bar; the commands that reach it end its message loop.
struct MenuRun {
    std::vector<UINT> commands;
    std::vector<UINT> initialised; // WM_INITMENUPOPUP's position in the bar
};
MenuRun* g_menuRun = nullptr;

LRESULT CALLBACK EditorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        g_menuRun->commands.push_back(LOWORD(wParam));
        PostQuitMessage(0);
        return 0;
    case WM_INITMENUPOPUP:
        g_menuRun->initialised.push_back(LOWORD(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == kWatchdogTimer) PostQuitMessage(1);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

struct MenuCase {
    const char* name;
    const char* keys; // xdotool commands once the window has the keyboard
    UINT command;
    UINT opened; // the position in the bar of the menu that opened last
};

class ScreenMenus : public Screen, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(ScreenMenus, AltWithAKeyOpensAMenuOfTheBar) {
    const MenuCase& c = GetParam();
    MenuRun menuRun;
    g_menuRun = &menuRun;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = EditorProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ScreenTestEditor";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassExA(&wc);
    const HWND editor = CreateWindowExA(
        0, "ScreenTestEditor", "Menu test", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr,
        LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_EDITOR_MENU)), nullptr, nullptr);
    ASSERT_NE(editor, nullptr);
    ShowWindow(editor, SW_SHOW);
    SetTimer(editor, kWatchdogTimer, kWatchdogMillis, nullptr);
    const pid_t input = xtest::StartInputScript(
        server_.display(), keyboard_.Export() + screentest::WaitForKeyboard("Menu test") + c.keys);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    EXPECT_EQ(xtest::FinishInput(input), 0);
    DestroyWindow(editor);
    UnregisterClassA("ScreenTestEditor", GetModuleHandleA(nullptr));
    g_menuRun = nullptr;
    ASSERT_EQ(menuRun.commands.size(), 1u);
    EXPECT_EQ(menuRun.commands[0], c.command);
    ASSERT_FALSE(menuRun.initialised.empty());
    EXPECT_EQ(menuRun.initialised.back(), c.opened);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenMenus,
    ::testing::Values(
        // The keys come as fast as a person may type them, before the menu is on the screen:
        // they wait in the queue and act in order. Alt+F opens File; S, its item's mnemonic,
        // chooses Save.
        MenuCase{"AltFThenMnemonic", "xdotool key alt+f s", IDM_FILE_SAVE, 0},
        // Alt+E opens Edit; Return chooses its first item.
        MenuCase{"AltEThenReturn", "xdotool key alt+e Return", IDM_EDIT_COPY, 1},
        // F10 opens the first menu; Down and Return choose its second item.
        MenuCase{"F10ThenArrows", "xdotool key F10 Down Return", IDM_FILE_SAVE, 0},
        // Alt pressed and released alone opens the first menu; Right goes on to Edit.
        MenuCase{"AltAloneThenArrows", "xdotool key alt Right Return", IDM_EDIT_COPY, 1},
        // Escape closes the menu without a choice; Alt+F and N then choose New.
        MenuCase{"EscapeClosesTheMenu", "xdotool key alt+f Escape alt+f n", IDM_FILE_NEW, 0}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// A window that records what the mouse does to it; its loop ends once the person's input is
// done and has arrived.
struct PadRun {
    std::vector<std::string> seen; // "down", "up", "double", "wheel <delta>"
    pid_t input = -1;
    int inputStatus = -1; // the input script's exit status once it has ended
    int quietTicks = 0;
};
PadRun* g_padRun = nullptr;
constexpr UINT_PTR kInputDoneTimer = 3;

LRESULT CALLBACK PadProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        g_padRun->seen.push_back("down");
        return 0;
    case WM_LBUTTONUP:
        g_padRun->seen.push_back("up");
        return 0;
    case WM_LBUTTONDBLCLK:
        g_padRun->seen.push_back("double");
        return 0;
    case WM_MOUSEWHEEL:
        g_padRun->seen.push_back("wheel " + std::to_string(static_cast<short>(HIWORD(wParam))));
        return 0;
    case WM_TIMER:
        if (wParam == kWatchdogTimer) PostQuitMessage(1);
        // Once the input script has ended, a few ticks more for its events to arrive.
        if (wParam == kInputDoneTimer && g_padRun->input > 0) {
            int status = 0;
            if (g_padRun->quietTicks == 0 && waitpid(g_padRun->input, &status, WNOHANG) > 0)
                g_padRun->inputStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            if (g_padRun->inputStatus >= 0 && ++g_padRun->quietTicks >= 4) PostQuitMessage(0);
        }
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

class ScreenPad : public Screen {
  protected:
    // Shows the pad at (100, 100), 300 x 200, runs the input script (its points in the
    // placeholders X and Y stand for the pad's client centre) and the pad's loop until the
    // input is done. The pad's window rectangle afterwards.
    RECT Run(const std::string& script) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = PadProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ScreenTestPad";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        RegisterClassExA(&wc);
        const HWND pad = CreateWindowExA(0, "ScreenTestPad", "Pad", WS_OVERLAPPEDWINDOW, 100, 100,
                                         300, 200, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(pad, SW_SHOW);
        SetFocus(pad);
        RECT client;
        GetClientRect(pad, &client);
        POINT centre{client.right / 2, client.bottom / 2};
        ClientToScreen(pad, &centre);
        RECT frame;
        GetWindowRect(pad, &frame);
        std::string text =
            "X=" + std::to_string(centre.x) + " Y=" + std::to_string(centre.y) +
            " CX=" + std::to_string((frame.left + frame.right) / 2) +
            " CY=" + std::to_string(frame.top + 10) + "\n" +
            "xdotool search --sync --onlyvisible --name '^Pad$' windowfocus --sync\n" + script;
        run.input = xtest::StartInputScript(server_.display(), text);
        SetTimer(pad, kWatchdogTimer, kWatchdogMillis, nullptr);
        SetTimer(pad, kInputDoneTimer, 100, nullptr);
        g_padRun = &run;
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0) > 0) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        g_padRun = nullptr;
        RECT after;
        GetWindowRect(pad, &after);
        DestroyWindow(pad);
        UnregisterClassA("ScreenTestPad", GetModuleHandleA(nullptr));
        return after;
    }

    std::string Seen() const {
        std::string out;
        for (const std::string& s : run.seen)
            out += (out.empty() ? "" : ",") + s;
        return out;
    }

    PadRun run;
};

struct PadCase {
    const char* name;
    const char* script;
    const char* seen;
};

class ScreenPadCases : public ScreenPad, public ::testing::WithParamInterface<PadCase> {};

TEST_P(ScreenPadCases, TheMouseAsWindowsReportsIt) {
    Run(GetParam().script);
    EXPECT_EQ(run.inputStatus, 0);
    EXPECT_EQ(Seen(), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenPadCases,
    ::testing::Values(
        // A second press within the double-click time and rectangle is a double-click.
        PadCase{"DoubleClick", "xdotool mousemove $X $Y click --repeat 2 --delay 60 1",
                "down,up,double,up"},
        // Too far from the first press, or too late, it is a press of its own.
        PadCase{"ClicksTooFarApart",
                "xdotool mousemove $X $Y click 1 mousemove $((X + 8)) $Y click 1",
                "down,up,down,up"},
        PadCase{"ClicksTooFarInTime", "xdotool mousemove $X $Y click 1\nsleep 0.8\nxdotool click 1",
                "down,up,down,up"},
        // The wheel, a notch away from the person and a notch towards.
        PadCase{"Wheel", "xdotool mousemove $X $Y click 4\nsleep 0.2\nxdotool click 5",
                "wheel 120,wheel -120"}),
    [](const ::testing::TestParamInfo<PadCase>& info) { return std::string(info.param.name); });

TEST_F(ScreenPad, TheCaptionMovesTheWindow) {
    const RECT after =
        Run("xdotool mousemove $CX $CY mousedown 1\nsleep 0.2\n"
            "xdotool mousemove $((CX + 20)) $((CY + 10))\nsleep 0.2\n"
            "xdotool mousemove $((CX + 50)) $((CY + 30))\nsleep 0.2\nxdotool mouseup 1");
    EXPECT_EQ(run.inputStatus, 0);
    EXPECT_EQ(after.left, 150);
    EXPECT_EQ(after.top, 130);
    EXPECT_EQ(after.right - after.left, 300);
}

TEST_F(Screen, TheScreenShowsWhatThePlatformPainted) {
    std::unique_ptr<xtest::ScreenWatch> watch;
    run_.onShown = [&](HWND dialog) {
        if (!watch) watch = std::make_unique<xtest::ScreenWatch>(server_.display(), dialog);
        if (!watch->Look()) return false;
        EndDialog(dialog, IDOK);
        return true;
    };
    EXPECT_EQ(RunTypingDialog(), IDOK);
    ASSERT_TRUE(watch);
    EXPECT_TRUE(watch->Seen()) << watch->Told();
    EXPECT_GT(watch->Last().compared, 190 * 66); // the whole dialog lies on the screen
}

// A timer that is always due when the program asks for its next message (its work outlasts its
// period, as any timer's may on a busy machine) does not keep the program's painting off the
// screen: the dialog's edit changed while the timer runs shows on the screen.
TEST_F(Screen, WhatIsPaintedShowsWhileATimerKeepsComingDue) {
    std::unique_ptr<xtest::ScreenWatch> watch;
    run_.busy = true;
    run_.onShown = [&](HWND dialog) {
        if (run_.busyTicks < 5) return false;
        if (!watch)
            watch = std::make_unique<xtest::ScreenWatch>(server_.display(), dialog,
                                                         std::chrono::seconds(60));
        if (!watch->Look()) return false;
        run_.name = desk::TextOf(GetDlgItem(dialog, IDC_NAME));
        EndDialog(dialog, IDOK);
        return true;
    };
    EXPECT_EQ(RunTypingDialog(), IDOK);
    EXPECT_EQ(run_.name, "Changed while busy");
    ASSERT_TRUE(watch);
    EXPECT_TRUE(watch->Seen()) << watch->Told();
}

} // namespace
