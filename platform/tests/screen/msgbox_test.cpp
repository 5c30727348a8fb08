// Message boxes on the X screen: the icon that the box's type names (information, stop,
// exclamation, question) is drawn at the left margin with the text to its right, the box is wide
// enough to show its caption whole, the X screen (xwd) shows the box as the platform painted it,
// and Return (real X input from xdotool) gives the default button; the focus comes back to the
// button that opened the box. Without a window manager and under openbox, metacity and xfwm4.
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "on_screen.h"
#include "platform/desk/desk.h"
#include "screen_ids.h"

namespace {

using screentest::Num;

const char kCaption[] = "Quorvant Update Script Editor";
constexpr int kIconSize = 32;

struct BoxCase {
    const char* name;
    UINT type;
    LPCSTR icon; // the standard icon the type names; null for none
};

// What the box showed once the screen showed it as the platform painted it.
struct BoxLook {
    bool seen = false;
    RECT window{};
    bool hasIcon = false;
    RECT icon{}, text{}; // in the box's client coordinates
    int iconPixelsDifferent = -1;
    std::string screen; // what the wait for the screen saw
};

struct BoxRun {
    const BoxCase* c = nullptr;
    std::string display, flag;
    BoxLook look;
    std::unique_ptr<xtest::ScreenWatch> watch;
    int answer = 0;
};
BoxRun* g_box = nullptr;

RECT ClientRectIn(HWND parent, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// How many pixels of the icon control differ from the icon drawn on the box's background.
int IconPixelsDifferent(HWND control, LPCSTR icon) {
    const HDC seen = GetDC(control);
    const HDC drawn = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateBitmap(kIconSize, kIconSize, 1, 32, nullptr);
    const HGDIOBJ old = SelectObject(drawn, bitmap);
    RECT all{0, 0, kIconSize, kIconSize};
    FillRect(drawn, &all, GetSysColorBrush(COLOR_3DFACE));
    DrawIcon(drawn, 0, 0, LoadIconA(nullptr, icon));
    int different = 0;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x)
            if (GetPixel(seen, x, y) != GetPixel(drawn, x, y)) ++different;
    SelectObject(drawn, old);
    DeleteObject(bitmap);
    DeleteDC(drawn);
    ReleaseDC(control, seen);
    return different;
}

// Once the box is up, looks at it each time the display put a new picture of it on the X screen,
// until the screen shows what the platform painted; then lets the person's input go on.
void CALLBACK Look(HWND, UINT, UINT_PTR id, DWORD) {
    if (!g_box || g_box->look.seen) return;
    const HWND box = GetActiveWindow();
    if (!box || !IsWindowVisible(box) || desk::TextOf(box) != kCaption) return;
    if (!g_box->watch) g_box->watch = std::make_unique<xtest::ScreenWatch>(g_box->display, box);
    if (!g_box->watch->Look()) return;
    BoxLook& look = g_box->look;
    look.screen = g_box->watch->Told();
    look.seen = g_box->watch->Seen();
    GetWindowRect(box, &look.window);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassNameA(child, cls, sizeof cls);
        if (std::string(cls) != "Static") continue;
        if ((GetWindowLongA(child, GWL_STYLE) & 0x1F) == SS_ICON) {
            look.hasIcon = true;
            look.icon = ClientRectIn(box, child);
            if (g_box->c->icon)
                look.iconPixelsDifferent = IconPixelsDifferent(child, g_box->c->icon);
        } else {
            look.text = ClientRectIn(box, child);
        }
    }
    KillTimer(nullptr, id);
    if (FILE* f = fopen(g_box->flag.c_str(), "w")) fclose(f);
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP && g_box) {
        SetTimer(nullptr, 0, 100, Look);
        g_box->answer = MessageBoxA(hwnd, "Done.", kCaption, g_box->c->type);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The width the caption's text takes in the caption's font (bold MS Sans Serif, 11 pixels).
int CaptionTextWidth() {
    const HFONT font =
        CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, kCaption, static_cast<int>(sizeof kCaption - 1), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return size.cx;
}

class ScreenMessageBoxes
    : public screentest::OnScreen,
      public ::testing::WithParamInterface<std::tuple<BoxCase, xtest::Manager>> {
  protected:
    ScreenMessageBoxes() : OnScreen(std::get<1>(GetParam())) {}
};

TEST_P(ScreenMessageBoxes, ShowTheirIconAndTheirWholeCaption) {
    BoxRun run;
    run.c = &std::get<0>(GetParam());
    run.display = server_.display();
    run.flag = "/tmp/msgbox-test-shown." + Num(getpid());
    unlink(run.flag.c_str());
    g_box = &run;
    const HWND owner = CreateWindowExA(0, screentest::TestClass("MessageBoxOwner", OwnerProc),
                                       "Box owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300,
                                       200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    PostMessageA(owner, WM_APP, 0, 0);
    const int input = RunLoop(std::string("xdotool search --sync --onlyvisible --name '^") +
                              kCaption + "$' > /dev/null\n" + "while [ ! -e " + run.flag +
                              " ]; do sleep 0.1; done\nxdotool key Return\n");
    DestroyWindow(owner);
    g_box = nullptr;
    unlink(run.flag.c_str());
    EXPECT_EQ(input, 0);
    EXPECT_EQ(run.answer, IDOK);
    const BoxLook& look = run.look;
    ASSERT_TRUE(look.seen) << look.screen;

    // The caption's text fits between the caption's left edge (3 pixels in) and the close box
    // (20 pixels with its margins), inside the dialog frame of 3 pixels a side.
    EXPECT_GE(look.window.right - look.window.left, CaptionTextWidth() + 3 + 20 + 2 * 3);

    if (!run.c->icon) {
        EXPECT_FALSE(look.hasIcon);
        EXPECT_EQ(look.text.left, 12); // the text at the left margin
        return;
    }
    ASSERT_TRUE(look.hasIcon);
    // The icon at the left margin, 32 pixels square, showing the standard icon of the type.
    EXPECT_EQ(look.icon.left, 12);
    EXPECT_EQ(look.icon.top, 12);
    EXPECT_EQ(look.icon.right - look.icon.left, kIconSize);
    EXPECT_EQ(look.icon.bottom - look.icon.top, kIconSize);
    EXPECT_EQ(look.iconPixelsDifferent, 0);
    // The text to the icon's right, its one line centred on the icon.
    EXPECT_GE(look.text.left, look.icon.right + 8);
    EXPECT_NEAR((look.text.top + look.text.bottom) / 2.0, (look.icon.top + look.icon.bottom) / 2.0,
                1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ScreenMessageBoxes,
    ::testing::Combine(
        ::testing::Values(BoxCase{"Information", MB_OK | MB_ICONINFORMATION, IDI_ASTERISK},
                          BoxCase{"Stop", MB_OK | MB_ICONSTOP, IDI_HAND},
                          BoxCase{"Exclamation", MB_OK | MB_ICONEXCLAMATION, IDI_EXCLAMATION},
                          BoxCase{"Question", MB_OK | MB_ICONQUESTION, IDI_QUESTION},
                          BoxCase{"NoIcon", MB_OK, nullptr}),
        screentest::EachManagerAndNone()),
    [](const ::testing::TestParamInfo<std::tuple<BoxCase, xtest::Manager>>& info) {
        const xtest::Manager manager = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) +
               (manager == xtest::Manager::NoManager ? ""
                                                     : std::string("_") + xtest::NameOf(manager));
    });

// A dialog whose Cancel button asks with a message box before anything happens.
struct AskRun {
    int asked = 0;
    int answer = 0;
    // Where given, the box's X window is watched from the time it shows (while the box waits,
    // the dialog hears WM_ENTERIDLE); then the mark file is made.
    xtest::XClient* watcher = nullptr;
    unsigned long box = 0;
    std::string watchingMark;
    // The person's last press as the dialog's and the box's _NET_WM_USER_TIME give it.
    unsigned long dialog = 0, dialogTime = 0, boxTime = 0;
};
AskRun* g_ask = nullptr;

INT_PTR CALLBACK AskingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && g_ask && g_ask->watcher &&
        !g_ask->box) {
        g_ask->box = g_ask->watcher->FindByTitle(kCaption);
        if (g_ask->box) {
            g_ask->watcher->Watch(g_ask->box);
            g_ask->boxTime = g_ask->watcher->Cardinal(g_ask->box, "_NET_WM_USER_TIME");
            if (g_ask->dialog)
                g_ask->dialogTime = g_ask->watcher->Cardinal(g_ask->dialog, "_NET_WM_USER_TIME");
            if (!g_ask->watchingMark.empty()) std::ofstream(g_ask->watchingMark) << "watching\n";
        }
        return FALSE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && g_ask) {
        ++g_ask->asked;
        g_ask->answer = MessageBoxA(hwnd, "Leave the typing?", kCaption, MB_OKCANCEL);
        return TRUE;
    }
    return FALSE;
}

class FocusAfterABox : public screentest::OnScreen,
                       public ::testing::WithParamInterface<xtest::Manager> {
  protected:
    FocusAfterABox() : OnScreen(GetParam()) {}

    // The asking dialog, run until it is on the screen and has the keyboard.
    HWND OpenDialog() {
        const HWND dialog = CreateDialogParamA(
            GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_TYPING), nullptr, AskingDialogProc, 0);
        if (!dialog) return nullptr;
        ShowWindow(dialog, SW_SHOW);
        EXPECT_EQ(RunLoop(screentest::WaitForWindow("Typing test")), 0);
        return dialog;
    }

    // Shell text: a click on the dialog's Cancel button, then a wait (a minute at most) until
    // the box it opens has the keyboard.
    static std::string ClickCancelUntilTheBoxHasTheKeyboard(HWND dialog) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &r);
        return "xdotool mousemove " + Num((r.left + r.right) / 2) + " " +
               Num((r.top + r.bottom) / 2) + " click 1\n" + BoxHasTheKeyboard();
    }
    static std::string BoxHasTheKeyboard() {
        return screentest::Until("[ \"$(xdotool getwindowfocus getwindowname 2> /dev/null)\" = '" +
                                     std::string(kCaption) + "' ]",
                                 "the box to have the keyboard",
                                 "echo the keyboard on $(xdotool getwindowfocus getwindowname "
                                 "2> /dev/null)",
                                 3);
    }
};

// The person clicks the dialog's Cancel button, which asks with a message box, and answers it
// with Return: the keyboard comes back to the dialog, on the Cancel button rather than the
// dialog's first control, so that the next key acts where the person was. The box tells the
// manager that the click caused it (the click's time as its _NET_WM_USER_TIME, which the dialog
// has from the click), so that a manager that handles the box after it saw the click (openbox on
// a busy machine) still gives it the keyboard.
TEST_P(FocusAfterABox, ComesBackToTheButtonThatOpenedIt) {
    xtest::XClient watcher(server_.display());
    ASSERT_TRUE(watcher.ok());
    AskRun run;
    run.watcher = &watcher;
    g_ask = &run;
    const HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    run.dialog = watcher.FindByTitle("Typing test");
    const HWND cancel = GetDlgItem(dialog, IDCANCEL);
    // The box is answered once it has the keyboard.
    const std::string script =
        ClickCancelUntilTheBoxHasTheKeyboard(dialog) + "xdotool key Return\n";
    EXPECT_EQ(RunLoop(script, {}, [&] { return run.answer != 0 && GetFocus() == cancel; }), 0);
    EXPECT_EQ(run.asked, 1);
    EXPECT_EQ(run.answer, IDOK);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetFocus(), cancel);
    EXPECT_NE(run.box, 0u);
    EXPECT_NE(run.dialogTime, 0u);
    EXPECT_EQ(run.boxTime, run.dialogTime);
    DestroyWindow(dialog);
    g_ask = nullptr;
}

// The box goes while another application had the keyboard after the dialog (Alt+Tab there and
// a click back on the box): the dialog takes the keyboard again before the box leaves the
// screen, so that the manager, which gives the keyboard to another window as one goes, gives it
// to the dialog rather than to the other application.
TEST_P(FocusAfterABox, TheOwnerHasTheKeyboardAgainWhenTheBoxGoes) {
    xtest::XClient other(server_.display()), watcher(server_.display());
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(watcher.ok());
    const unsigned long otherWindow = other.ShowOwnWindow("Other application", 600, 420, 300, 200);
    AskRun run;
    run.watcher = &watcher;
    run.watchingMark = "/tmp/focus_after_box_" + Num(getpid());
    std::remove(run.watchingMark.c_str());
    g_ask = &run;
    const HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    const HWND cancel = GetDlgItem(dialog, IDCANCEL);
    const unsigned long dialogWindow = watcher.FindByTitle("Typing test");
    ASSERT_NE(dialogWindow, 0u);
    watcher.Watch(dialogWindow);
    std::string script = ClickCancelUntilTheBoxHasTheKeyboard(dialog);
    if (GetParam() != xtest::Manager::NoManager) {
        script += AltTab() +
                  screentest::UntilFocusOn(Num(static_cast<long>(otherWindow)),
                                           "the other application to have the keyboard", 4) +
                  "eval \"$(xdotool search --onlyvisible --name '^" + kCaption +
                  "$' getwindowgeometry --shell)\"\n" +
                  "xdotool mousemove $((X + 60)) $((Y + 8)) click 1\n" + BoxHasTheKeyboard();
    }
    script += screentest::Until("[ -e " + run.watchingMark + " ]",
                                "the test to watch the box's X window", "echo not watching", 5) +
              "xdotool key Return\n";
    EXPECT_EQ(RunLoop(script, {},
                      [&] {
                          return run.answer != 0 && GetFocus() == cancel &&
                                 watcher.Focus() == dialogWindow;
                      }),
              0);
    std::remove(run.watchingMark.c_str());
    EXPECT_EQ(run.asked, 1);
    EXPECT_EQ(run.answer, IDOK);
    EXPECT_EQ(watcher.Focus(), dialogWindow);
    if (GetParam() != xtest::Manager::NoManager) {
        EXPECT_EQ(watcher.ActiveWindow(), dialogWindow);
    }
    // The dialog took the keyboard again (its last change of WM_HINTS' input; the one before
    // gave it away as the box opened) before the box was unmapped.
    const std::vector<std::string> changes = watcher.Changes();
    std::string told;
    for (const std::string& change : changes)
        told += change + "\n";
    const auto gone =
        std::find(changes.begin(), changes.end(), "unmapped " + std::to_string(run.box));
    const auto takes = std::find(changes.rbegin(), changes.rend(),
                                 "property WM_HINTS of " + std::to_string(dialogWindow));
    ASSERT_NE(gone, changes.end()) << told;
    ASSERT_NE(takes, changes.rend()) << told;
    EXPECT_LT(takes.base() - 1, gone) << told;
    DestroyWindow(dialog);
    g_ask = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Desktop, FocusAfterABox, screentest::EachManagerAndNone(),
                         screentest::ManagerName);

} // namespace
