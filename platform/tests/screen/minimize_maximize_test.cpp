// Minimizing and maximizing top-level windows on the X screen, with and without a window manager
// of the desktop (openbox, metacity and xfwm4 on the test's X server). Without a manager a
// minimized window is a small caption at the bottom of the screen, which a double click or its
// system menu restores; with one, the manager keeps it, and the program follows what the manager
// does. A minimized modal dialog comes back when the person reaches for its disabled owner. A
// window with a sizing frame tells the manager its smallest size and no largest, and the manager's
// maximize works. A maximized window keeps its caption and menu bar on the screen. The system menu
// opens with a right click on the caption (the managers take Alt+Space); the caption's boxes
// minimize, maximize and restore, and a double click on it maximizes and restores.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>

#include "on_screen.h"
#include "platform/win/window.h"
#include "screen_ids.h"

namespace {

using platform::kCaptionHeight;
using platform::kSizeFrameWidth;
using screentest::Num;

constexpr RECT kNormal{200, 150, 520, 390};
constexpr POINT kSmallest{200, 150};

struct WindowRun {
    RECT minimizedAt{};    // the window's rectangle when it was last minimized
    int minimized = 0;     // WM_SIZE with SIZE_MINIMIZED
    RECT menuAt{};         // the rectangle of the menu window that was open last
    std::string shownMark; // a file made once a menu is on the screen, for the input to wait on
    // Where given, the window that had the keyboard when the menu's owner first heard that the
    // menu was idle.
    xtest::XClient* x = nullptr;
    unsigned long focusAtIdle = 0;
    int clicks = 0; // WM_LBUTTONDOWN in the client area
};
WindowRun* g_run = nullptr;

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = kSmallest;
        return 0;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) {
            ++g_run->minimized;
            GetWindowRect(hwnd, &g_run->minimizedAt);
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        ++g_run->clicks;
        return 0;
    case WM_ENTERIDLE:
        if (wParam == MSGF_MENU)
            if (const HWND menu = FindWindowA("#32768", nullptr)) {
                if (g_run->x && !g_run->focusAtIdle) g_run->focusAtIdle = g_run->x->Focus();
                GetWindowRect(menu, &g_run->menuAt);
                std::ofstream(g_run->shownMark) << "shown\n";
            }
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
    return Num(r.left) + "," + Num(r.top) + "," + Num(r.right) + "," + Num(r.bottom);
}

// A main window ("Main window", with a sizing frame, the minimize and maximize boxes and a menu
// bar) at kNormal.
class Windows : public screentest::OnScreen {
  protected:
    explicit Windows(xtest::Manager manager) : OnScreen(manager) {}

    void SetUp() override {
        OnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        x_ = std::make_unique<xtest::XClient>(server_.display());
        ASSERT_TRUE(x_->ok());
        run_.shownMark = "/tmp/minmax_menu_" + Num(getpid());
        std::remove(run_.shownMark.c_str());
        g_run = &run_;
        main_ = CreateWindowExA(
            0, screentest::TestClass("MinMaxMain", MainProc), "Main window", WS_OVERLAPPEDWINDOW,
            kNormal.left, kNormal.top, kNormal.right - kNormal.left, kNormal.bottom - kNormal.top,
            nullptr, LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_EDITOR_MENU)),
            nullptr, nullptr);
        ASSERT_NE(main_, nullptr);
        ShowWindow(main_, SW_SHOW);
        UpdateWindow(main_);
    }

    void TearDown() override {
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        if (IsWindow(main_)) DestroyWindow(main_);
        std::remove(run_.shownMark.c_str());
        g_run = nullptr;
        x_.reset();
        OnScreen::TearDown();
    }

    RECT Rect(HWND hwnd) const {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r;
    }

    // Shell text: the main window's caption (a point of it left of its boxes) in CX, CY, the
    // centre of its maximize box in MX, MY and of its minimize box in NX, NY, as it is now; then a
    // wait until the window has the keyboard.
    std::string Start() const {
        const RECT r = Rect(main_);
        const int boxY = r.top + kSizeFrameWidth + kCaptionHeight / 2;
        const int closeLeft = r.right - kSizeFrameWidth - 18;
        return "CX=" + Num(r.left + 60) + " CY=" + Num(boxY) + " MX=" + Num(closeLeft - 2 - 8) +
               " MY=" + Num(boxY) + " NX=" + Num(closeLeft - 2 - 16 - 8) + " NY=" + Num(boxY) +
               " SHOWN=" + run_.shownMark + "\n" + screentest::WaitForWindow("Main window");
    }

    // Shell text that waits (a minute at most) until a menu is on the screen, then presses
    // Escape.
    static std::string EscapeFromTheMenu() {
        return screentest::Until("[ -e \"$SHOWN\" ]", "a menu on the screen", "echo no menu shown",
                                 4) +
               "xdotool key Escape\n";
    }

    // The typing dialog over the main window, disabled first as a modal dialog's owner is; the
    // loop runs until the dialog is on the screen. Its X window.
    unsigned long ShowModalDialog() {
        return ShowModal(CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_TYPING),
                                            main_, DialogProc, 0),
                         "Typing test");
    }

    // The window made over the main window (dialog_, of the title given) shown as a modal one:
    // the main window disabled first, then the loop run until the window is on the screen. Its
    // X window.
    unsigned long ShowModal(HWND window, const std::string& title) {
        dialog_ = window;
        EnableWindow(main_, FALSE);
        ShowWindow(dialog_, SW_SHOW);
        unsigned long shown = 0;
        EXPECT_EQ(RunLoop("true", {},
                          [&] {
                              shown = x_->FindByTitle(title);
                              return shown && x_->Viewable(shown);
                          }),
                  0);
        return shown;
    }

    WindowRun run_;
    HWND main_ = nullptr;
    HWND dialog_ = nullptr;
    std::unique_ptr<xtest::XClient> x_;
};

// Shell text that waits (a minute at most) until the X window of a title has a geometry
// ("160x27") and is at a position ("0,741").
std::string WaitForGeometry(const std::string& title, const std::string& position,
                            const std::string& size) {
    return "W=$(xdotool search --sync --onlyvisible --name '^" + title + "$' | head -n 1)\n" +
           screentest::Until("xdotool getwindowgeometry $W | grep -q 'Position: " + position +
                                 " ' && xdotool getwindowgeometry $W | grep -q 'Geometry: " + size +
                                 "'",
                             "\\\"" + title + "\\\" at " + position + " of " + size,
                             "xdotool getwindowgeometry $W | tr '\\n' ' '", 3);
}

// ---- Without a window manager ----------------------------------------------------------------

// Maximized without a manager: over the screen with only the sizing frame beyond it.
constexpr RECT kMaximized{-kSizeFrameWidth, -kSizeFrameWidth, 1024 + kSizeFrameWidth,
                          768 + kSizeFrameWidth};

class WindowsOnScreenWithoutManager : public Windows {
  protected:
    WindowsOnScreenWithoutManager() : Windows(xtest::Manager::NoManager) {}

    // Maximize of the system menu (Alt+Space, X), once the window has the keyboard.
    void MaximizeByTheSystemMenu() {
        EXPECT_EQ(RunLoop(Start() + "xdotool key alt+space\nxdotool key x\n", {},
                          [&] { return IsZoomed(main_) != FALSE; }),
                  0);
        EXPECT_TRUE(Rect(main_) == kMaximized) << Text(Rect(main_));
    }

    // A double click on the maximized window's caption puts it back at kNormal.
    void RestoreByADoubleClickOnTheCaption() {
        EXPECT_EQ(RunLoop("xdotool mousemove 300 " + Num(kCaptionHeight / 2) +
                              " click --repeat 2 --delay 100 1\n",
                          {}, [&] { return !IsZoomed(main_); }),
                  0);
        EXPECT_TRUE(Rect(main_) == kNormal) << Text(Rect(main_));
    }
};

// The minimized window's caption at the bottom left of the screen: 160 pixels wide, the caption
// with the sizing frame around it.
constexpr RECT kMinimized{0, 768 - (kCaptionHeight + 2 * kSizeFrameWidth), 160, 768};

struct RestoreCase {
    const char* name;
    const char* minimize; // once the window has the keyboard
    const char* restore;  // once the minimized caption is on the screen
};

class MinimizedOnScreenWithoutManager : public WindowsOnScreenWithoutManager,
                                        public ::testing::WithParamInterface<RestoreCase> {};

// The window becomes the small caption at the bottom of the screen (the X screen shows it
// there), and comes back where it was.
TEST_P(MinimizedOnScreenWithoutManager, TheCaptionAtTheBottomRestoresTheWindow) {
    const RestoreCase& c = GetParam();
    const std::string script =
        Start() + c.minimize + "\n" +
        WaitForGeometry("Main window", Num(kMinimized.left) + "," + Num(kMinimized.top),
                        Num(kMinimized.right - kMinimized.left) + "x" +
                            Num(kMinimized.bottom - kMinimized.top)) +
        "X=" + Num(kMinimized.left + 60) + " Y=" + Num(kMinimized.top + 12) + "\n" + c.restore +
        "\n";
    EXPECT_EQ(RunLoop(script, {}, [&] { return run_.minimized > 0 && !IsIconic(main_); }), 0);
    EXPECT_EQ(run_.minimized, 1);
    EXPECT_TRUE(run_.minimizedAt == kMinimized) << Text(run_.minimizedAt);
    EXPECT_FALSE(IsIconic(main_));
    EXPECT_TRUE(Rect(main_) == kNormal) << Text(Rect(main_));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MinimizedOnScreenWithoutManager,
    ::testing::Values(
        // Minimize of the system menu; a double click on the caption restores.
        RestoreCase{"AltSpaceNThenDoubleClick", "xdotool key alt+space\nxdotool key n",
                    "xdotool mousemove $X $Y click --repeat 2 --delay 100 1"},
        // The minimize box; Restore of the system menu, which Alt+Space opens on the minimized
        // window that still has the keyboard.
        RestoreCase{"MinimizeBoxThenAltSpaceR", "xdotool mousemove $NX $NY click 1",
                    "xdotool key alt+space\nxdotool key r"},
        // A right click on the caption opens the system menu: Minimize, then Restore.
        RestoreCase{"RightClickOnTheCaption", "xdotool mousemove $CX $CY click 3\nxdotool key n",
                    "xdotool mousemove $X $Y click 3\nxdotool key r"}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

// Maximize of the system menu (Alt+Space, X) puts the window over the screen with only its
// sizing frame beyond it: the caption, its close box and the menu bar stay on the screen, and
// a menu of the bar opens on it. A double click on the caption restores the window.
TEST_F(WindowsOnScreenWithoutManager, AMaximizedWindowKeepsItsCaptionOnTheScreen) {
    MaximizeByTheSystemMenu();
    // The screen shows the window as the platform painted it.
    EXPECT_TRUE(ShowsAsPainted(main_));
    // Alt+F: the File menu opens under its item, on the screen; Escape closes it.
    EXPECT_EQ(RunLoop("SHOWN=" + run_.shownMark + "\nxdotool key alt+f\n" + EscapeFromTheMenu()),
              0);
    EXPECT_GE(run_.menuAt.top, 0);
    EXPECT_GE(run_.menuAt.left, 0);
    EXPECT_GT(run_.menuAt.bottom, run_.menuAt.top);
    // A double click on the caption restores.
    RestoreByADoubleClickOnTheCaption();
}

// A window minimized while it was maximized comes back maximized (a double click on its caption
// at the bottom of the screen), and its normal rectangle is kept for the restore after that.
TEST_F(WindowsOnScreenWithoutManager, AWindowMinimizedWhileMaximizedComesBackMaximized) {
    MaximizeByTheSystemMenu();
    EXPECT_EQ(RunLoop("xdotool key alt+space\nxdotool key n\n", {},
                      [&] { return IsIconic(main_) != FALSE; }),
              0);
    EXPECT_TRUE(Rect(main_) == kMinimized) << Text(Rect(main_));
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(main_, &placement));
    EXPECT_EQ(placement.flags & WPF_RESTORETOMAXIMIZED, static_cast<UINT>(WPF_RESTORETOMAXIMIZED));
    EXPECT_EQ(RunLoop("xdotool mousemove " + Num(kMinimized.left + 60) + " " +
                          Num(kMinimized.top + 12) + " click --repeat 2 --delay 100 1\n",
                      {}, [&] { return !IsIconic(main_); }),
              0);
    EXPECT_TRUE(IsZoomed(main_));
    EXPECT_TRUE(Rect(main_) == kMaximized) << Text(Rect(main_));
    RestoreByADoubleClickOnTheCaption();
}

// The system menu opened by Alt+Space and closed by Escape while the pointer rests outside the
// window leaves the next click to the window.
TEST_F(WindowsOnScreenWithoutManager, AClickAfterTheSystemMenuClosedByEscapeReachesTheWindow) {
    EXPECT_EQ(RunLoop(Start() + "xdotool mousemove 900 700\nxdotool key alt+space\n" +
                          EscapeFromTheMenu(),
                      {}, [&] { return FindWindowA("#32768", nullptr) == nullptr; }),
              0);
    const RECT r = Rect(main_);
    EXPECT_EQ(RunLoop("xdotool mousemove " + Num((r.left + r.right) / 2) + " " +
                          Num((r.top + r.bottom) / 2) + " click 1\n",
                      {}, [&] { return run_.clicks > 0; }),
              0);
    EXPECT_EQ(run_.clicks, 1);
}

// A menu opened at a point beyond the screen's edges is moved onto the screen, whole. Its owner
// hears that the menu is idle once the menu is on the screen, with the window that opened it
// having the keyboard, so that the Escape sent then reaches the menu (the first menu opens
// before the window was ever on the screen).
TEST_F(WindowsOnScreenWithoutManager, APopupMenuStaysWholeOnTheScreen) {
    const HMENU bar = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_EDITOR_MENU));
    const HMENU file = GetSubMenu(bar, 0);
    run_.x = x_.get();
    for (POINT at : {POINT{-40, -30}, POINT{1020, 760}}) {
        run_.menuAt = {};
        run_.focusAtIdle = 0;
        std::remove(run_.shownMark.c_str());
        const pid_t input = xtest::StartInputScript(
            server_.display(), "SHOWN=" + run_.shownMark + "\n" + EscapeFromTheMenu());
        SetForegroundWindow(main_);
        TrackPopupMenu(file, TPM_RETURNCMD, at.x, at.y, 0, main_, nullptr);
        EXPECT_EQ(xtest::FinishInput(input), 0);
        EXPECT_EQ(run_.focusAtIdle, x_->FindByTitle("Main window"));
        EXPECT_GE(run_.menuAt.left, 0) << Text(run_.menuAt);
        EXPECT_GE(run_.menuAt.top, 0) << Text(run_.menuAt);
        EXPECT_LE(run_.menuAt.right, 1024) << Text(run_.menuAt);
        EXPECT_LE(run_.menuAt.bottom, 768) << Text(run_.menuAt);
        EXPECT_GT(run_.menuAt.right, run_.menuAt.left);
    }
    DestroyMenu(bar);
}

// A modal dialog minimized by the program is a caption at the bottom too; a click on its
// disabled owner brings it back.
TEST_F(WindowsOnScreenWithoutManager, AClickOnTheOwnerBringsBackAMinimizedModalDialog) {
    const unsigned long dialog = ShowModalDialog();
    ASSERT_NE(dialog, 0u);
    const RECT before = Rect(dialog_);
    ShowWindow(dialog_, SW_MINIMIZE);
    EXPECT_EQ(RunLoop(Start() + "xdotool mousemove 300 300 click 1\n", {},
                      [&] { return !IsIconic(dialog_); }),
              0);
    EXPECT_TRUE(Rect(dialog_) == before) << Text(Rect(dialog_));
    EXPECT_EQ(GetActiveWindow(), dialog_);
}

// ---- Under a window manager ----------------------------------------------------------------

class WindowsOnScreenUnderManager : public Windows,
                                    public ::testing::WithParamInterface<xtest::Manager> {
  protected:
    WindowsOnScreenUnderManager() : Windows(GetParam()) {}
};

// The window with a sizing frame gives its smallest size (WM_GETMINMAXINFO) and no largest; a
// dialog of a fixed size gives that size as both.
TEST_P(WindowsOnScreenUnderManager, AResizableWindowTellsItsSmallestSizeAndNoLargest) {
    const unsigned long dialog = ShowModalDialog();
    ASSERT_NE(dialog, 0u);
    const auto main = x_->NormalHints(x_->FindByTitle("Main window"));
    EXPECT_TRUE(main.hasMin);
    EXPECT_EQ(main.minWidth, kSmallest.x);
    EXPECT_EQ(main.minHeight, kSmallest.y);
    EXPECT_FALSE(main.hasMax);
    const auto fixed = x_->NormalHints(dialog);
    const RECT r = Rect(dialog_);
    EXPECT_TRUE(fixed.hasMin && fixed.hasMax);
    EXPECT_EQ(fixed.minWidth, r.right - r.left);
    EXPECT_EQ(fixed.minHeight, r.bottom - r.top);
    EXPECT_EQ(fixed.maxWidth, r.right - r.left);
    EXPECT_EQ(fixed.maxHeight, r.bottom - r.top);
}

// The manager's maximize (asked as the desktop asks it) maximizes the window over the screen,
// and its restore puts it back.
TEST_P(WindowsOnScreenUnderManager, TheManagersMaximizeMaximizesAResizableWindow) {
    EXPECT_EQ(RunLoop(Start()), 0);
    const unsigned long window = x_->FindByTitle("Main window");
    // The manager offers to maximize it (all three managers say what they allow).
    const auto allowed = x_->Atoms(window, "_NET_WM_ALLOWED_ACTIONS");
    for (const char* action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                               "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_RESIZE"})
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), action), allowed.end()) << action;
    x_->AskMaximized(window, true);
    const RECT screen{0, 0, 1024, 768};
    EXPECT_EQ(RunLoop("true", {}, [&] { return IsZoomed(main_) && Rect(main_) == screen; }), 0);
    EXPECT_TRUE(Rect(main_) == screen) << Text(Rect(main_));
    x_->AskMaximized(window, false);
    EXPECT_EQ(RunLoop("true", {}, [&] { return !IsZoomed(main_) && Rect(main_) == kNormal; }), 0);
    EXPECT_TRUE(Rect(main_) == kNormal) << Text(Rect(main_));
}

struct ManagedCase {
    const char* name;
    const char* maximize; // once the window has the keyboard
    const char* restore;  // once it is maximized: X Y is a point of its caption
};

class MaximizedOnScreenUnderManager
    : public Windows,
      public ::testing::WithParamInterface<std::tuple<ManagedCase, xtest::Manager>> {
  protected:
    MaximizedOnScreenUnderManager() : Windows(std::get<1>(GetParam())) {}
};

// The program's own maximize asks the manager, which puts the window over the screen; the
// program's restore puts it back.
TEST_P(MaximizedOnScreenUnderManager, TheProgramsMaximizeAsksTheManager) {
    const ManagedCase& c = std::get<0>(GetParam());
    const RECT screen{0, 0, 1024, 768};
    EXPECT_EQ(RunLoop(Start() + c.maximize + "\n", {},
                      [&] { return IsZoomed(main_) && Rect(main_) == screen; }),
              0);
    EXPECT_TRUE(Rect(main_) == screen) << Text(Rect(main_));
    const std::string restore =
        "X=300 Y=" + Num(kSizeFrameWidth + kCaptionHeight / 2) + "\n" + c.restore + "\n";
    EXPECT_EQ(RunLoop(restore, {}, [&] { return !IsZoomed(main_) && Rect(main_) == kNormal; }), 0);
    EXPECT_TRUE(Rect(main_) == kNormal) << Text(Rect(main_));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaximizedOnScreenUnderManager,
    ::testing::Combine(::testing::Values(
                           // The maximize box, then a double click on the caption.
                           ManagedCase{"MaximizeBoxThenDoubleClick",
                                       "xdotool mousemove $MX $MY click 1",
                                       "xdotool mousemove $X $Y click --repeat 2 --delay 100 1"},
                           // A right click on the caption opens the system menu (the manager has
                           // Alt+Space): Maximize, then Restore.
                           ManagedCase{"RightClickOnTheCaption",
                                       "xdotool mousemove $CX $CY click 3\nxdotool key x",
                                       "xdotool mousemove $X $Y click 3\nxdotool key r"}),
                       screentest::EachManager()),
    [](const ::testing::TestParamInfo<std::tuple<ManagedCase, xtest::Manager>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               xtest::NameOf(std::get<1>(info.param));
    });

// The manager minimizes the window (as its own button or a taskbar does): the program's window
// is minimized too; the manager's activation restores both.
TEST_P(WindowsOnScreenUnderManager, TheProgramFollowsTheManagersMinimize) {
    EXPECT_EQ(RunLoop(Start() + "xdotool windowminimize $(xdotool search --onlyvisible --name "
                                "'^Main window$')\n",
                      {}, [&] { return IsIconic(main_) != FALSE; }),
              0);
    const unsigned long window = x_->FindByTitle("Main window");
    EXPECT_FALSE(x_->Viewable(window));
    EXPECT_EQ(RunLoop("xdotool windowactivate " + Num(static_cast<long>(window)) + "\n", {},
                      [&] { return !IsIconic(main_); }),
              0);
    EXPECT_TRUE(Rect(main_) == kNormal) << Text(Rect(main_));
}

// Minimize of the system menu (a right click on the caption, then N) asks the manager, which
// minimizes the window, every time; its activation brings the window back.
TEST_P(WindowsOnScreenUnderManager, TheSystemMenusMinimizeAsksTheManager) {
    EXPECT_EQ(RunLoop(Start()), 0);
    const unsigned long window = x_->FindByTitle("Main window");
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE("round " + Num(round));
        std::remove(run_.shownMark.c_str());
        const RECT r = Rect(main_);
        EXPECT_EQ(RunLoop("SHOWN=" + run_.shownMark + "\nxdotool mousemove " + Num(r.left + 60) +
                              " " + Num(r.top + kSizeFrameWidth + kCaptionHeight / 2) +
                              " click 3\n" +
                              screentest::Until("[ -e \"$SHOWN\" ]", "the system menu",
                                                "echo no menu shown", 4) +
                              "xdotool key n\n",
                          {}, [&] { return IsIconic(main_) && !x_->Viewable(window); }),
                  0);
        EXPECT_TRUE(IsIconic(main_));
        EXPECT_FALSE(x_->Viewable(window)) << "the manager did not minimize the window";
        EXPECT_EQ(RunLoop("xdotool windowactivate " + Num(static_cast<long>(window)) + "\n" +
                              screentest::WaitForWindow("Main window"),
                          {}, [&] { return !IsIconic(main_) && x_->Viewable(window); }),
                  0);
    }
}

// How the person reaches for the disabled owner of a modal window that the manager minimized,
// and what that window is.
struct ReachCase {
    const char* name;
    // Shell text: $X $Y is a point of the owner's caption, $X $CY of its body, $OWNER its X
    // window; nullptr for Alt+Tab.
    const char* reach;
    bool click;       // the owner must be on the screen for it
    bool ownedWindow; // an owned top-level window (a review window) rather than a dialog
};

class ReachForTheOwnerUnderManager
    : public Windows,
      public ::testing::WithParamInterface<std::tuple<ReachCase, xtest::Manager>> {
  protected:
    ReachForTheOwnerUnderManager() : Windows(std::get<1>(GetParam())) {}

    // An owned window with a caption and a sizing frame over the main window, shown as a modal
    // one (ShowModal). Its X window.
    unsigned long ShowModalWindow() {
        return ShowModal(CreateWindowExA(0, screentest::TestClass("MinMaxOwned", DefWindowProcA),
                                         "Owned window", WS_OVERLAPPEDWINDOW, 260, 200, 300, 200,
                                         main_, nullptr, nullptr, nullptr),
                         "Owned window");
    }
};

// The manager minimizes the modal window while another application has the keyboard (a pager's
// or taskbar's minimize); the person reaches for the disabled owner: a click on its body or its
// caption, its activation by a taskbar, or Alt+Tab. The modal window comes back with the
// keyboard.
TEST_P(ReachForTheOwnerUnderManager, TheModalWindowComesBackWithTheKeyboard) {
    const ReachCase& c = std::get<0>(GetParam());
    const unsigned long other = x_->ShowOwnWindow("Other application", 650, 450, 300, 200);
    const unsigned long modal = c.ownedWindow ? ShowModalWindow() : ShowModalDialog();
    ASSERT_NE(modal, 0u);
    const std::string title = c.ownedWindow ? "Owned window" : "Typing test";
    EXPECT_EQ(
        RunLoop(screentest::WaitForWindow(title) + "xdotool mousemove 800 600 click 1\n" +
                    "xdotool windowminimize " + Num(static_cast<long>(modal)) + "\n",
                {},
                [&] { return IsIconic(dialog_) && !x_->Viewable(modal) && x_->Focus() == other; }),
        0);
    const unsigned long owner = x_->FindByTitle("Main window");
    if (c.click) {
        ASSERT_TRUE(x_->Viewable(owner)) << "the manager minimized the owner too";
    }
    const RECT main = Rect(main_);
    EXPECT_EQ(RunLoop("X=" + Num(main.left + 60) +
                          " Y=" + Num(main.top + kSizeFrameWidth + kCaptionHeight / 2) +
                          " CY=" + Num((main.top + main.bottom) / 2) +
                          " OWNER=" + Num(static_cast<long>(owner)) + "\n" +
                          (c.reach ? c.reach + std::string("\n") : AltTab()),
                      {},
                      [&] {
                          return !IsIconic(dialog_) && x_->Viewable(modal) &&
                                 GetActiveWindow() == dialog_ && x_->Focus() == modal;
                      }),
              0);
    EXPECT_FALSE(IsIconic(dialog_));
    EXPECT_TRUE(x_->Viewable(modal));
    EXPECT_EQ(GetActiveWindow(), dialog_);
    EXPECT_EQ(x_->Focus(), modal) << "the modal window came back without the keyboard";
}

std::string
ReachCaseName(const ::testing::TestParamInfo<std::tuple<ReachCase, xtest::Manager>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + xtest::NameOf(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReachForTheOwnerUnderManager,
    ::testing::Combine(::testing::Values(ReachCase{"Activation", "xdotool windowactivate $OWNER",
                                                   false, false},
                                         ReachCase{"AltTab", nullptr, false, false},
                                         ReachCase{"WindowActivation",
                                                   "xdotool windowactivate $OWNER", false, true}),
                       screentest::EachManager()),
    ReachCaseName);

// Clicks: openbox minimizes the owner with the modal window, leaving nothing to click.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ReachForTheOwnerUnderManager,
    ::testing::Combine(
        ::testing::Values(
            ReachCase{"ClickOnTheBody", "xdotool mousemove $X $CY click 1", true, false},
            ReachCase{"ClickOnTheCaption", "xdotool mousemove $X $Y click 1", true, false},
            ReachCase{"WindowClickOnTheBody", "xdotool mousemove $X $CY click 1", true, true},
            ReachCase{"WindowClickOnTheCaption", "xdotool mousemove $X $Y click 1", true, true}),
        ::testing::Values(xtest::Manager::Metacity, xtest::Manager::Xfwm4)),
    ReachCaseName);

INSTANTIATE_TEST_SUITE_P(Managers, WindowsOnScreenUnderManager, screentest::EachManager(),
                         screentest::ManagerName);

} // namespace
