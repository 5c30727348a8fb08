// Dialogs and message boxes as the desktop's window manager knows them: marked as dialogs, modal
// while their owner is disabled, transient for their owner, in one group of the program whose
// leader exists, with the program's icon; so that the manager's Alt+Tab from a modal dialog goes
// to another application rather than to the disabled owner. A close request of the manager (or
// of a taskbar) to a window that a modal dialog disabled brings the dialog back and is not acted
// on later. The keyboard that came and went while the program was busy stays where it went.
// Checked without a window manager and under openbox, metacity and xfwm4 on the test's X server.
#include <algorithm>
#include <string>
#include <vector>

#include "on_screen.h"
#include "platform/screen/screen.h"
#include "platform/win/window.h"
#include "screen_ids.h"

namespace {

using screentest::Num;

bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A window's properties as the window manager reads them.
struct Role {
    std::vector<std::string> type;  // _NET_WM_WINDOW_TYPE
    std::vector<std::string> state; // _NET_WM_STATE
    unsigned long transientFor = 0;
    unsigned long group = 0;
    bool groupExists = false;
    std::vector<unsigned long> icon; // _NET_WM_ICON
};

Role RoleOf(xtest::XClient& x, unsigned long window) {
    Role r;
    r.type = x.Atoms(window, "_NET_WM_WINDOW_TYPE");
    r.state = x.Atoms(window, "_NET_WM_STATE");
    r.transientFor = x.WindowProperty(window, "WM_TRANSIENT_FOR");
    r.group = x.Group(window);
    r.groupExists = r.group && x.Exists(r.group);
    r.icon = x.Icon(window);
    return r;
}

// What the owner window and the dialog saw.
struct RoleRun {
    int ownerCloses = 0;      // WM_CLOSE to the owner
    int dialogCloses = 0;     // IDCANCEL to the dialog (its close request)
    int inactiveCaptions = 0; // WM_NCACTIVATE FALSE to the owner
    std::string box;          // the caption of a message box to look at, while it is up
    unsigned long boxWindow = 0;
    Role boxRole;
    HWND under = nullptr;      // a window whose state under the box is looked at
    bool underEnabled = false; // whether it was enabled while the box was up
    xtest::XClient* x = nullptr;
};
RoleRun* g_run = nullptr;

constexpr UINT_PTR kLookTimer = 7;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        ++g_run->ownerCloses;
        return 0; // kept: the test sees whether it came
    case WM_NCACTIVATE:
        if (!wParam) ++g_run->inactiveCaptions;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_TIMER:
        // While a message box is up: once it is on the screen, its window is looked at and
        // asked to close (an OK box takes that as OK).
        if (wParam == kLookTimer && !g_run->box.empty() && !g_run->boxWindow) {
            const unsigned long box = g_run->x->FindByTitle(g_run->box);
            if (box && g_run->x->Viewable(box)) {
                g_run->boxWindow = box;
                g_run->boxRole = RoleOf(*g_run->x, box);
                if (g_run->under) g_run->underEnabled = IsWindowEnabled(g_run->under) != 0;
                g_run->x->AskToClose(box);
            }
        }
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        ++g_run->dialogCloses;
        return TRUE;
    }
    return FALSE;
}

// An owner window with the program's icon ("Owner window") and a window of another client
// (another application) shown before it; the properties of the X windows as the manager reads
// them.
class DialogRole : public screentest::OnScreen {
  protected:
    explicit DialogRole(xtest::Manager manager) : OnScreen(manager) {}

    void SetUp() override {
        OnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        x_ = std::make_unique<xtest::XClient>(server_.display());
        ASSERT_TRUE(x_->ok());
        otherWindow_ = x_->ShowOwnWindow("Other application", 600, 400, 300, 200);
        run_.x = x_.get();
        g_run = &run_;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "DialogRoleOwner";
        wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        RegisterClassExA(&wc);
        owner_ = CreateWindowExA(0, "DialogRoleOwner", "Owner window", WS_OVERLAPPEDWINDOW, 100, 80,
                                 500, 400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
        ShowWindow(owner_, SW_SHOW);
    }

    void TearDown() override {
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        if (IsWindow(owner_)) DestroyWindow(owner_);
        UnregisterClassA("DialogRoleOwner", GetModuleHandleA(nullptr));
        g_run = nullptr;
        x_.reset();
        OnScreen::TearDown();
    }

    // The typing dialog over the owner, which is disabled first as a modal dialog's owner is;
    // the loop runs until both are on the screen. The dialog's X window.
    unsigned long ShowModalDialog() {
        dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_TYPING),
                                     owner_, DialogProc, 0);
        EnableWindow(owner_, FALSE);
        ShowWindow(dialog_, SW_SHOW);
        unsigned long shown = 0;
        EXPECT_EQ(RunLoop("true", {},
                          [&] {
                              shown = x_->FindByTitle("Typing test");
                              return shown && x_->Viewable(shown) &&
                                     x_->Viewable(x_->FindByTitle("Owner window"));
                          }),
                  0);
        return shown;
    }

    // Runs the loop until the X window of the title has the keyboard; that window (0: none).
    unsigned long RunUntilItHasTheKeyboard(const std::string& title) {
        unsigned long window = 0;
        EXPECT_EQ(RunLoop("true", {},
                          [&] {
                              window = x_->FindByTitle(title);
                              return window && x_->Focus() == window;
                          }),
                  0);
        return window;
    }

    // The colour of the owner's caption as the platform painted it, away from its text and its
    // boxes.
    COLORREF CaptionColour() const {
        const HDC dc = GetWindowDC(owner_);
        const COLORREF colour = GetPixel(dc, 300, GetSystemMetrics(SM_CYFRAME) + 8);
        ReleaseDC(owner_, dc);
        return colour;
    }

    // The properties that make a window a modal dialog of the owner, in the program's group.
    void ExpectModalDialogOfTheGroup(const Role& dialog) {
        const unsigned long owner = x_->FindByTitle("Owner window");
        ASSERT_NE(owner, 0u);
        const Role ownerRole = RoleOf(*x_, owner);
        EXPECT_EQ(dialog.type, std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
        EXPECT_TRUE(Has(dialog.state, "_NET_WM_STATE_MODAL"));
        EXPECT_EQ(dialog.transientFor, owner);
        // One group for the program's windows, led by a window that exists.
        EXPECT_NE(dialog.group, 0u);
        EXPECT_TRUE(dialog.groupExists);
        EXPECT_EQ(ownerRole.group, dialog.group);
        // The program's icon (the owner's class icon): width, height and its pixels.
        ASSERT_GE(dialog.icon.size(), 2u);
        EXPECT_EQ(dialog.icon[0], 32u);
        EXPECT_EQ(dialog.icon[1], 32u);
        EXPECT_EQ(dialog.icon.size(), 2 + dialog.icon[0] * dialog.icon[1]);
        EXPECT_EQ(ownerRole.icon, dialog.icon);
        // The owner stays a normal window, not modal. Disabled, it takes no keyboard, so that
        // the manager leaves it out when it switches windows; the dialog takes it.
        EXPECT_EQ(ownerRole.type, std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"});
        EXPECT_FALSE(Has(ownerRole.state, "_NET_WM_STATE_MODAL"));
        EXPECT_FALSE(x_->TakesInput(owner));
        EXPECT_TRUE(x_->TakesInput(x_->FindByTitle(run_.box.empty() ? "Typing test" : run_.box)));
    }

    RoleRun run_;
    HWND owner_ = nullptr;
    HWND dialog_ = nullptr;
    std::unique_ptr<xtest::XClient> x_;
    unsigned long otherWindow_ = 0;
};

class DialogRoleOnScreen : public DialogRole, public ::testing::WithParamInterface<xtest::Manager> {
  protected:
    DialogRoleOnScreen() : DialogRole(GetParam()) {}
};

TEST_P(DialogRoleOnScreen, AModalDialogIsADialogOfTheProgramsGroup) {
    const unsigned long dialog = ShowModalDialog();
    ASSERT_NE(dialog, 0u);
    ExpectModalDialogOfTheGroup(RoleOf(*x_, dialog));
    // Modal while its owner is disabled, and no more once it is enabled again; the owner
    // takes the keyboard again.
    EnableWindow(owner_, TRUE);
    const unsigned long owner = x_->FindByTitle("Owner window");
    EXPECT_EQ(RunLoop("true", {},
                      [&] {
                          return !Has(x_->Atoms(dialog, "_NET_WM_STATE"), "_NET_WM_STATE_MODAL") &&
                                 x_->TakesInput(owner);
                      }),
              0);
    EXPECT_TRUE(x_->TakesInput(owner));
}

TEST_P(DialogRoleOnScreen, AMessageBoxIsAModalDialogOfTheProgramsGroup) {
    EXPECT_EQ(RunLoop("true", {}, [&] { return x_->Viewable(x_->FindByTitle("Owner window")); }),
              0);
    // The owner's timer looks at the box while it is up, then asks it to close.
    run_.box = "Message test";
    SetTimer(owner_, kLookTimer, 100, nullptr);
    EXPECT_EQ(MessageBoxA(owner_, "A message for the person.", "Message test", MB_OK), IDOK);
    KillTimer(owner_, kLookTimer);
    ASSERT_NE(run_.boxWindow, 0u) << "the message box was not seen on the screen";
    ExpectModalDialogOfTheGroup(run_.boxRole);
}

// A box asked for the owner while a modal dialog is open over it (as a library that keeps the
// main window's handle asks) goes over the dialog: owned by it and modal over it, the dialog
// disabled while the box is up.
TEST_P(DialogRoleOnScreen, ABoxForADisabledOwnerIsModalOverTheDialogOpenOverIt) {
    const unsigned long dialog = ShowModalDialog();
    ASSERT_NE(dialog, 0u);
    run_.box = "Message test";
    run_.under = dialog_;
    run_.underEnabled = true;
    SetTimer(owner_, kLookTimer, 100, nullptr);
    EXPECT_EQ(MessageBoxA(owner_, "A message for the person.", "Message test", MB_OK), IDOK);
    KillTimer(owner_, kLookTimer);
    ASSERT_NE(run_.boxWindow, 0u) << "the message box was not seen on the screen";
    EXPECT_EQ(run_.boxRole.transientFor, dialog);
    EXPECT_TRUE(Has(run_.boxRole.state, "_NET_WM_STATE_MODAL"));
    EXPECT_FALSE(run_.underEnabled) << "the dialog took input while the box was up";
    EXPECT_TRUE(IsWindowEnabled(dialog_));
    EXPECT_FALSE(IsWindowEnabled(owner_));
    EnableWindow(owner_, TRUE);
}

// A close request (WM_DELETE_WINDOW, as the manager's or a taskbar's Close sends it) to the
// disabled owner of a modal dialog activates the dialog, and the owner is not closed, neither
// then nor once the dialog has gone.
TEST_P(DialogRoleOnScreen, ACloseRequestToADisabledOwnerBringsItsDialogBack) {
    const unsigned long dialog = ShowModalDialog();
    ASSERT_NE(dialog, 0u);
    const unsigned long owner = x_->FindByTitle("Owner window");
    if (GetParam() != xtest::Manager::NoManager) {
        // The other application has the keyboard when the request comes: the person clicked
        // into it. (xfwm4 does not act on a pager's activation of another application while
        // the modal dialog has the keyboard; the X server shows that nothing of the program
        // comes between.)
        EXPECT_EQ(RunLoop("xdotool mousemove 700 550 click 1\n", {},
                          [&] { return x_->Focus() == otherWindow_; }),
                  0);
    }
    x_->AskToClose(owner);
    EXPECT_EQ(RunLoop("true", {},
                      [&] {
                          return GetActiveWindow() == dialog_ &&
                                 (GetParam() == xtest::Manager::NoManager || x_->Focus() == dialog);
                      }),
              0);
    // The dialog's own close request, sent after the owner's, arrives after it.
    x_->AskToClose(dialog);
    EXPECT_EQ(RunLoop("true", {}, [&] { return run_.dialogCloses > 0; }), 0);
    EXPECT_EQ(run_.ownerCloses, 0);
    EnableWindow(owner_, TRUE);
    DestroyWindow(dialog_);
    platform::ProcessPendingMessages();
    EXPECT_EQ(run_.ownerCloses, 0);
    EXPECT_TRUE(IsWindow(owner_));
}

// A modal dialog activated before it shows (its owner disabled, its first control given the
// focus while it is made, as a dialog box's making does) takes the keyboard as it comes on the
// screen, though the program waited for messages in between: a manager may refuse it the
// keyboard (openbox does while the window that has it takes none, as the disabled owner).
TEST_P(DialogRoleOnScreen, ADialogActivatedBeforeItShowsTakesTheKeyboardAsItShows) {
    RunUntilItHasTheKeyboard("Owner window");
    EnableWindow(owner_, FALSE);
    dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_TYPING), owner_,
                                 DialogProc, 0);
    ASSERT_NE(dialog_, nullptr);
    SetFocus(GetDlgItem(dialog_, IDC_NAME));
    ASSERT_EQ(GetActiveWindow(), dialog_);
    EXPECT_EQ(RunLoop("true"), 0);
    ShowWindow(dialog_, SW_SHOW);
    const unsigned long dialog = RunUntilItHasTheKeyboard("Typing test");
    EXPECT_NE(dialog, 0u);
    EXPECT_EQ(x_->Focus(), dialog);
    EnableWindow(owner_, TRUE);
}

INSTANTIATE_TEST_SUITE_P(Desktop, DialogRoleOnScreen, screentest::EachManagerAndNone(),
                         screentest::ManagerName);

class DialogRoleOnScreenUnderManager : public DialogRole,
                                       public ::testing::WithParamInterface<xtest::Manager> {
  protected:
    DialogRoleOnScreenUnderManager() : DialogRole(GetParam()) {}
};

// Alt+Tab from a modal dialog goes to the other application, not to the dialog's disabled
// owner (which would only hand the keyboard back to the dialog), and the keyboard stays there.
TEST_P(DialogRoleOnScreenUnderManager, AltTabFromAModalDialogGoesToAnotherApplication) {
    const unsigned long dialog = ShowModalDialog();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(RunLoop(screentest::WaitForWindow("Typing test") + AltTab(), {},
                      [&] { return x_->Focus() == otherWindow_; }),
              0);
    EXPECT_EQ(x_->Focus(), otherWindow_);
    EXPECT_EQ(x_->ActiveWindow(), otherWindow_);
    EXPECT_NE(GetActiveWindow(), owner_);
}

// Alt+Tab back from the other application, while the modal dialog is open, reaches the program
// and gives the keyboard to the dialog.
TEST_P(DialogRoleOnScreenUnderManager, AltTabBackWhileAModalDialogIsOpenReachesTheDialog) {
    const unsigned long dialog = ShowModalDialog();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(
        RunLoop(screentest::WaitForWindow("Typing test") + "xdotool mousemove 700 550 click 1\n",
                {}, [&] { return x_->Focus() == otherWindow_; }),
        0);
    EXPECT_EQ(RunLoop(AltTab(), {},
                      [&] { return x_->Focus() == dialog && GetActiveWindow() == dialog_; }),
              0);
    EXPECT_EQ(x_->Focus(), dialog);
    EXPECT_EQ(GetActiveWindow(), dialog_);
}

// The active window shows an inactive caption while another application has the keyboard (the
// person clicked into it), and an active one again once it is back: two windows never look
// active at once.
TEST_P(DialogRoleOnScreenUnderManager, TheCaptionIsInactiveWhileAnotherApplicationHasTheKeyboard) {
    const unsigned long owner = RunUntilItHasTheKeyboard("Owner window");
    const COLORREF active = GetSysColor(COLOR_ACTIVECAPTION);
    const COLORREF inactive = GetSysColor(COLOR_INACTIVECAPTION);
    ASSERT_NE(active, inactive);
    EXPECT_EQ(CaptionColour(), active);
    EXPECT_EQ(RunLoop("xdotool mousemove 700 550 click 1\n", {},
                      [&] { return x_->Focus() == otherWindow_ && CaptionColour() == inactive; }),
              0);
    EXPECT_EQ(x_->Focus(), otherWindow_);
    EXPECT_EQ(CaptionColour(), inactive);
    EXPECT_TRUE(ShowsAsPainted(owner_));
    EXPECT_EQ(RunLoop("xdotool mousemove 350 300 click 1\n", {},
                      [&] { return x_->Focus() == owner && CaptionColour() == active; }),
              0);
    EXPECT_EQ(CaptionColour(), active);
    EXPECT_TRUE(ShowsAsPainted(owner_));
}

// The keyboard came to the owner and went on to the other application while the program was
// busy (its loop did not run): heard late, both together, the coming takes the keyboard from
// the other application no more than it did at the X server.
TEST_P(DialogRoleOnScreenUnderManager, AKeyboardThatCameAndWentWhileTheProgramWasBusyStaysAway) {
    const unsigned long owner = RunUntilItHasTheKeyboard("Owner window");
    ASSERT_NE(owner, 0u);
    // Clicks into the other application, into the owner and into the other application again,
    // each once the keyboard arrived where the one before it went.
    const auto clickInto = [](unsigned long window, const char* point) {
        return std::string("xdotool mousemove ") + point + " click 1\n" +
               screentest::UntilFocusOn(Num(static_cast<long>(window)),
                                        "the keyboard on window " + Num(static_cast<long>(window)),
                                        3);
    };
    ASSERT_EQ(
        xtest::FinishInput(xtest::StartInputScript(
            server_.display(), clickInto(otherWindow_, "700 550") + clickInto(owner, "350 300") +
                                   clickInto(otherWindow_, "700 550"))),
        0);
    // The loop runs until the program has heard that the keyboard went (the owner's caption
    // turned inactive) and then has put two more pictures of the owner on the screen, each
    // asked for by a repaint: each is on the screen only once the X server has done what the
    // display asked of it before.
    const int inactiveBefore = run_.inactiveCaptions;
    bool heard = false;
    int repaints = 0;
    unsigned long frames = 0;
    EXPECT_EQ(RunLoop("true", {},
                      [&] {
                          heard = run_.inactiveCaptions > inactiveBefore;
                          if (!heard) return false;
                          const unsigned long shown = platform::screen::FramesShown(owner_);
                          if (repaints > 0 && shown == frames) return false;
                          if (repaints == 2) return true;
                          frames = shown;
                          ++repaints;
                          InvalidateRect(owner_, nullptr, TRUE);
                          return false;
                      }),
              0);
    EXPECT_TRUE(heard) << "the program never heard that the keyboard went";
    EXPECT_EQ(x_->Focus(), otherWindow_) << "the keyboard went back to the owner (window " << owner
                                         << ") as the program heard of its late coming";
}

INSTANTIATE_TEST_SUITE_P(Managers, DialogRoleOnScreenUnderManager, screentest::EachManager(),
                         screentest::ManagerName);

} // namespace
