// Alt and the menu bar under a window manager of the desktop (openbox, metacity and xfwm4 on the
// test's X server):
// the Alt of the manager's own shortcuts (Alt+Tab, Alt+Space, Alt with a drag) reaches the
// program first, and its release, after the manager let the keyboard go, opens no menu; Alt
// pressed and released alone still does. An open menu closes when another application takes
// the keyboard or the manager minimizes its window.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "on_screen.h"
#include "screen_ids.h"

namespace {

using screentest::Num;

// What the window with the menu bar saw.
struct MenuWindowRun {
    int menusOpened = 0;   // WM_INITMENUPOPUP
    int menuLoopsLeft = 0; // WM_EXITMENULOOP
    std::vector<UINT> commands;
    std::string typed;      // WM_CHAR
    std::string openedMark; // a file made when a menu opens, for the input script to wait on
};
MenuWindowRun* g_run = nullptr;

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITMENUPOPUP:
        ++g_run->menusOpened;
        if (!g_run->openedMark.empty()) std::ofstream(g_run->openedMark) << "opened\n";
        return 0;
    case WM_EXITMENULOOP:
        ++g_run->menuLoopsLeft;
        return 0;
    case WM_COMMAND:
        g_run->commands.push_back(LOWORD(wParam));
        return 0;
    case WM_CHAR:
        g_run->typed += static_cast<char>(wParam);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// The window with a menu bar ("File", "Edit") and, shown before it, a window of another client
// (another application) that the manager may switch to.
class AltOnScreenUnderManager : public screentest::OnScreen,
                                public ::testing::WithParamInterface<xtest::Manager> {
  protected:
    AltOnScreenUnderManager() : OnScreen(GetParam()) {}

    void SetUp() override {
        OnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        other_ = std::make_unique<xtest::XClient>(server_.display());
        ASSERT_TRUE(other_->ok());
        otherWindow_ = other_->ShowOwnWindow("Other application", 600, 400, 300, 200);
        run_.openedMark = "/tmp/alt_alone_menu_" + Num(getpid());
        std::remove(run_.openedMark.c_str());
        g_run = &run_;
        keyboard_.UpdateFromATimer();
        window_ =
            CreateWindowExA(0, screentest::TestClass("AltAloneMenuWindow", MenuWindowProc),
                            "Menu test", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr,
                            LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_EDITOR_MENU)),
                            nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        ShowWindow(window_, SW_SHOW);
        UpdateWindow(window_);
    }

    void TearDown() override {
        if (IsWindow(window_)) DestroyWindow(window_);
        std::remove(run_.openedMark.c_str());
        g_run = nullptr;
        other_.reset();
        OnScreen::TearDown();
    }

    // Shell text: variables for the other application's window and a point of the menu
    // window's client area, and a wait until the menu window has the keyboard and the program
    // heard so: an Alt pressed before the program heard of the keyboard's coming does not count
    // as pressed alone.
    std::string Start() const {
        RECT r;
        GetWindowRect(window_, &r);
        return "OTHER=" + Num(static_cast<long>(otherWindow_)) +
               " X=" + Num((r.left + r.right) / 2) + " Y=" + Num((r.top + r.bottom) / 2) +
               " OPENED=" + run_.openedMark + "\n" + keyboard_.Export() +
               screentest::WaitForKeyboard("Menu test");
    }

    MenuWindowRun run_;
    screentest::KeyboardMark keyboard_;
    HWND window_ = nullptr;
    std::unique_ptr<xtest::XClient> other_;
    unsigned long otherWindow_ = 0;
};

// Shell text that waits (a minute at most) until the window whose id is in the variable has
// the keyboard.
std::string WaitForFocusOn(const std::string& variable) {
    return screentest::UntilFocusOn("$" + variable, "the keyboard on window $" + variable, 3);
}

// Alt+Tab goes to the other application: the program saw Alt go down, then the manager took
// the keyboard, and Alt's release opens no menu. Back in the window, "x" is typed into it
// rather than into a menu.
TEST_P(AltOnScreenUnderManager, AltTabOpensNoMenu) {
    const std::string script = Start() + AltTab() + WaitForFocusOn("OTHER") +
                               "xdotool windowactivate --sync $(xdotool search --onlyvisible "
                               "--name '^Menu test$')\n" +
                               "xdotool key x\n";
    EXPECT_EQ(RunLoop(script, {}, [&] { return run_.typed == "x"; }), 0);
    EXPECT_EQ(run_.menusOpened, 0);
    EXPECT_EQ(run_.typed, "x");
}

// Alt+Space opens the manager's menu of the window, which Escape closes: Alt's release, given
// back with the keyboard, opens none of the program's menus.
TEST_P(AltOnScreenUnderManager, AltSpaceOpensNoMenu) {
    EXPECT_EQ(RunLoop(Start()), 0);
    const int shown = other_->ShownOnRoot();
    EXPECT_EQ(RunLoop("xdotool key alt+space\n", {}, [&] { return other_->ShownOnRoot() > shown; }),
              0);
    EXPECT_EQ(RunLoop("xdotool key Escape\n", {}, [&] { return other_->ShownOnRoot() == shown; }),
              0);
    EXPECT_EQ(RunLoop("xdotool key x\n", {}, [&] { return run_.typed == "x"; }), 0);
    EXPECT_EQ(run_.menusOpened, 0);
    EXPECT_EQ(run_.typed, "x");
}

// Alt held with the left button drags the window (the manager moves it): the release of Alt
// after the drag opens no menu. The pointer moves on a step at a time until the window follows
// (the manager takes the motions that come together as one).
TEST_P(AltOnScreenUnderManager, AltWithADragOpensNoMenu) {
    RECT before;
    GetWindowRect(window_, &before);
    const std::string script =
        Start() +
        "W=$(xdotool search --onlyvisible --name '^Menu test$' | head -n 1)\n"
        "START=$(xdotool getwindowgeometry $W | grep Position)\n"
        "xdotool mousemove $X $Y\n"
        "xdotool keydown alt\n"
        "xdotool mousedown 1\n"
        "i=0; until [ \"$(xdotool getwindowgeometry $W | grep Position)\" != \"$START\" ]; do\n"
        "    i=$((i + 1)); [ $i -lt 300 ] || break\n"
        "    xdotool mousemove $((X + 2 * i)) $((Y + i))\n"
        "done\n"
        "xdotool mouseup 1\n"
        "xdotool keyup alt\n"
        "xdotool key x\n";
    const auto moved = [&] {
        RECT r;
        GetWindowRect(window_, &r);
        return r.left != before.left || r.top != before.top;
    };
    EXPECT_EQ(RunLoop(script, {}, [&] { return run_.typed == "x" && moved(); }), 0);
    EXPECT_TRUE(moved()) << "the manager did not drag the window";
    EXPECT_EQ(run_.menusOpened, 0);
    EXPECT_EQ(run_.typed, "x");
}

// Alt pressed and released alone still opens the first menu; Right goes on to Edit and Return
// chooses its item.
TEST_P(AltOnScreenUnderManager, AltAloneOpensTheMenu) {
    EXPECT_EQ(RunLoop(Start() + "xdotool key alt Right Return\n", {},
                      [&] { return !run_.commands.empty(); }),
              0);
    ASSERT_EQ(run_.commands.size(), 1u);
    EXPECT_EQ(run_.commands[0], static_cast<UINT>(IDM_EDIT_COPY));
}

// Shell text that waits (a minute at most) until a menu of the window has opened.
const std::string kWaitForTheMenu = screentest::Until(
    "[ -e \"$OPENED\" ]", "a menu of the window to open", "echo no menu opened", 4);

// F10 opens the first menu; the menu closes as soon as the other application takes the
// keyboard, without a command, and leaves the keyboard there.
TEST_P(AltOnScreenUnderManager, AMenuClosesWhenAnotherApplicationIsActivated) {
    EXPECT_EQ(RunLoop(Start() + "xdotool key F10\n" + kWaitForTheMenu +
                          "xdotool windowactivate --sync $OTHER\n",
                      {}, [&] { return run_.menuLoopsLeft > 0; }),
              0);
    EXPECT_EQ(run_.menuLoopsLeft, 1);
    EXPECT_TRUE(run_.commands.empty());
    // The keyboard stays with the other application.
    EXPECT_EQ(other_->Focus(), otherWindow_);
}

// F10 opens the first menu; the menu closes as soon as the manager minimizes its window.
TEST_P(AltOnScreenUnderManager, AMenuClosesWhenTheManagerMinimizesItsWindow) {
    EXPECT_EQ(RunLoop(Start() + "xdotool key F10\n" + kWaitForTheMenu +
                          "xdotool windowminimize $(xdotool search --onlyvisible --name "
                          "'^Menu test$')\n",
                      {}, [&] { return run_.menuLoopsLeft > 0; }),
              0);
    EXPECT_EQ(run_.menuLoopsLeft, 1);
    EXPECT_TRUE(IsIconic(window_));
    EXPECT_TRUE(run_.commands.empty());
}

// What a person does at a program's main window: Alt+Tab to the other application and Alt+Tab
// back, then Return. The Return reaches the window as a key (a window whose default action is
// Return does it), not a menu that the Alt of the switch opened meanwhile; nothing was chosen.
TEST_P(AltOnScreenUnderManager, ReturnAfterAltTabThereAndBackReachesTheWindow) {
    const std::string script =
        Start() + "W=$(xdotool search --onlyvisible --name '^Menu test$' | head -n 1)\n" +
        AltTab() + WaitForFocusOn("OTHER") + AltTab() + WaitForFocusOn("W") +
        "xdotool key Return\n";
    EXPECT_EQ(RunLoop(script, {}, [&] { return run_.typed == "\r"; }), 0);
    EXPECT_EQ(run_.typed, "\r");
    EXPECT_EQ(run_.menusOpened, 0);
    EXPECT_TRUE(run_.commands.empty());
    // The manager too says the window is active again.
    EXPECT_EQ(other_->ActiveWindow(), other_->FindByTitle("Menu test"));
}

// The manager minimizes the window and brings it back (as a taskbar does); the window then
// takes the keyboard again and a command of its menu bar is chosen with keys alone.
TEST_P(AltOnScreenUnderManager, AWindowMinimizedAndRestoredTakesItsMenuByKeys) {
    const std::string script =
        Start() + "W=$(xdotool search --onlyvisible --name '^Menu test$' | head -n 1)\n" +
        "xdotool windowminimize --sync $W\n" + "xdotool windowactivate --sync $W\n" +
        WaitForFocusOn("W") + "xdotool key alt+e\n" + kWaitForTheMenu + "xdotool key Return\n";
    EXPECT_EQ(RunLoop(script, {}, [&] { return !run_.commands.empty(); }), 0);
    EXPECT_FALSE(IsIconic(window_));
    ASSERT_EQ(run_.commands.size(), 1u);
    EXPECT_EQ(run_.commands[0], static_cast<UINT>(IDM_EDIT_COPY));
}

INSTANTIATE_TEST_SUITE_P(Managers, AltOnScreenUnderManager, screentest::EachManager(),
                         screentest::ManagerName);

} // namespace
