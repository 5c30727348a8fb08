// Menu mode: the messages a popup menu and a menu bar send while the user goes through them, the
// keys pressed in a menu (help, choice, escape) and the message filters that see them first.
#include <string>
#include <vector>

#include "test_windows.h"

namespace {

using namespace wintest;

class MenuMode : public WindowTest {};

constexpr UINT kOpen = 10;
constexpr UINT kExit = 12;
constexpr UINT kOne = 21;
constexpr UINT kTwo = 22;

// A popup menu: Open, Recent > (One, Two), separator, Exit. `recent` receives the submenu.
HMENU MakePopup(HMENU* recent) {
    const HMENU popup = CreatePopupMenu();
    *recent = CreatePopupMenu();
    AppendMenuA(*recent, MF_STRING, kOne, "One");
    AppendMenuA(*recent, MF_STRING, kTwo, "Two");
    AppendMenuA(popup, MF_STRING, kOpen, "&Open");
    AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(*recent), "&Recent");
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popup, MF_STRING, kExit, "E&xit");
    return popup;
}

const std::vector<UINT> kMenuMessages = {WM_ENTERMENULOOP, WM_EXITMENULOOP, WM_INITMENU,
                                         WM_INITMENUPOPUP, WM_MENUSELECT,   WM_ENTERIDLE,
                                         WM_HELP,          WM_COMMAND};

// The menu messages a window got, in order, with their parameters.
std::vector<Logged> MenuLog(HWND hwnd) {
    std::vector<Logged> out;
    for (const Logged& l : Log())
        if (l.hwnd == hwnd &&
            std::find(kMenuMessages.begin(), kMenuMessages.end(), l.message) != kMenuMessages.end())
            out.push_back(l);
    return out;
}

std::vector<UINT> Messages(const std::vector<Logged>& log) {
    std::vector<UINT> out;
    for (const Logged& l : log)
        out.push_back(l.message);
    return out;
}

TEST_F(MenuMode, PopupMenuOpensItsSubmenusBeforeTheChoiceAndClosesInOrder) {
    const HWND owner = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    HMENU recent;
    const HMENU popup = MakePopup(&recent);
    // The owner grays "Two" when its submenu is initialised.
    SetReaction([&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(w) == recent)
            EnableMenuItem(recent, kTwo, MF_BYCOMMAND | MF_GRAYED);
        return std::nullopt;
    });
    std::vector<desk::MenuItem> seen;
    desk::SetPopupMenuHandler([&](const desk::PopupMenuEvent& e) {
        seen = e.items;
        return kOne;
    });
    ASSERT_TRUE(TrackPopupMenu(popup, TPM_LEFTALIGN, 5, 5, 0, owner, nullptr));
    desk::Pump();

    // The desk saw the submenu as its owner left it when it opened.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[2].id, kOne);
    EXPECT_FALSE(seen[2].grayed);
    EXPECT_EQ(seen[3].id, kTwo);
    EXPECT_TRUE(seen[3].grayed);

    const std::vector<Logged> log = MenuLog(owner);
    ASSERT_EQ(Messages(log), (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP,
                                                WM_INITMENUPOPUP, WM_MENUSELECT, WM_MENUSELECT,
                                                WM_MENUSELECT, WM_EXITMENULOOP, WM_COMMAND}));
    EXPECT_EQ(log[0].wParam, static_cast<WPARAM>(TRUE)); // a popup menu
    EXPECT_EQ(reinterpret_cast<HMENU>(log[1].wParam), popup);
    EXPECT_EQ(reinterpret_cast<HMENU>(log[2].wParam), popup);
    EXPECT_EQ(reinterpret_cast<HMENU>(log[3].wParam), recent);
    EXPECT_EQ(LOWORD(log[3].lParam), 1u); // Recent's position
    // Recent (a popup item: its position), then One (its id) in the submenu, then closed.
    EXPECT_EQ(LOWORD(log[4].wParam), 1u);
    EXPECT_TRUE(HIWORD(log[4].wParam) & MF_POPUP);
    EXPECT_EQ(reinterpret_cast<HMENU>(log[4].lParam), popup);
    EXPECT_EQ(LOWORD(log[5].wParam), kOne);
    EXPECT_EQ(reinterpret_cast<HMENU>(log[5].lParam), recent);
    EXPECT_EQ(HIWORD(log[6].wParam), 0xFFFFu);
    EXPECT_EQ(log[6].lParam, 0);
    EXPECT_EQ(LOWORD(log[8].wParam), kOne);
    DestroyMenu(popup);
}

TEST_F(MenuMode, OnlyAnEnabledCommandIsChosenAndNoNotifySendsNothing) {
    const HWND owner = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    HMENU recent;
    const HMENU popup = MakePopup(&recent);
    EnableMenuItem(popup, kExit, MF_BYCOMMAND | MF_GRAYED);
    struct Case {
        UINT choice;
        UINT flags;
        BOOL result;
        size_t menuMessages;
    };
    const Case cases[] = {
        {kExit, TPM_RETURNCMD, 0, 7},                        // grayed: no choice
        {99, 0, 0, 6},                                       // not in the menu
        {kOpen, TPM_RETURNCMD, static_cast<BOOL>(kOpen), 7}, // returned, not posted
        {kOpen, TPM_RETURNCMD | TPM_NONOTIFY, static_cast<BOOL>(kOpen), 0},
    };
    for (const Case& c : cases) {
        Log().clear();
        desk::QueueMenuChoices({c.choice});
        EXPECT_EQ(TrackPopupMenu(popup, c.flags, 0, 0, 0, owner, nullptr), c.result) << c.choice;
        desk::Pump();
        EXPECT_EQ(MenuLog(owner).size(), c.menuMessages) << c.choice;
        EXPECT_EQ(Last(WM_COMMAND), nullptr) << c.choice;
    }
    DestroyMenu(popup);
}

TEST_F(MenuMode, MenuBarChoiceIdlesInTheMenuAndPostsTheCommand) {
    const HWND w = MakeLogger(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    const HMENU bar = CreateMenu();
    HMENU recent;
    const HMENU file = MakePopup(&recent);
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    SetMenu(w, bar);
    Log().clear();
    ASSERT_TRUE(desk::ChooseMenuCommand(w, kTwo));
    const std::vector<Logged> log = MenuLog(w);
    ASSERT_EQ(Messages(log),
              (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_MENUSELECT, WM_INITMENUPOPUP,
                                 WM_MENUSELECT, WM_INITMENUPOPUP, WM_MENUSELECT, WM_ENTERIDLE,
                                 WM_MENUSELECT, WM_EXITMENULOOP, WM_COMMAND}));
    EXPECT_EQ(log[0].wParam, static_cast<WPARAM>(FALSE)); // the menu bar
    EXPECT_EQ(reinterpret_cast<HMENU>(log[1].wParam), bar);
    EXPECT_EQ(reinterpret_cast<HMENU>(log[3].wParam), file);
    EXPECT_EQ(reinterpret_cast<HMENU>(log[5].wParam), recent);
    EXPECT_EQ(log[7].wParam, static_cast<WPARAM>(MSGF_MENU));
    EXPECT_EQ(log[10].wParam, MAKEWPARAM(kTwo, 0));

    // A grayed item is not chosen, and the menu still opens and closes.
    EnableMenuItem(bar, kOpen, MF_BYCOMMAND | MF_GRAYED);
    Log().clear();
    EXPECT_FALSE(desk::ChooseMenuCommand(w, kOpen));
    EXPECT_EQ(Last(WM_COMMAND), nullptr);
    EXPECT_NE(Last(WM_EXITMENULOOP), nullptr);
    EXPECT_FALSE(desk::ChooseMenuCommand(w, 99));
}

TEST_F(MenuMode, KeysInAMenuAskForHelpChooseOrClose) {
    const HWND w = MakeLogger(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    const HMENU bar = CreateMenu();
    HMENU recent;
    const HMENU file = MakePopup(&recent);
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    SetMenu(w, bar);

    // F1: help on the highlighted item while the menu is still open.
    HELPINFO help{};
    UINT trackedAtHelp = 0, tracked = 0;
    SetReaction([&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
        if (m == WM_MENUSELECT) tracked = HIWORD(wp) == 0xFFFF ? 0 : LOWORD(wp);
        if (m == WM_HELP) {
            help = *reinterpret_cast<const HELPINFO*>(lp);
            trackedAtHelp = tracked;
            return TRUE;
        }
        return std::nullopt;
    });
    ASSERT_TRUE(desk::PressKeyOnMenuItem(w, kOne, VK_F1));
    EXPECT_EQ(help.iContextType, HELPINFO_MENUITEM);
    EXPECT_EQ(help.iCtrlId, static_cast<int>(kOne));
    EXPECT_EQ(help.hItemHandle, static_cast<HANDLE>(recent));
    EXPECT_EQ(trackedAtHelp, kOne);
    EXPECT_EQ(tracked, 0u); // closed afterwards
    EXPECT_EQ(Last(WM_COMMAND), nullptr);

    // Return chooses the item, Escape closes the menu.
    ASSERT_TRUE(desk::PressKeyOnMenuItem(w, kOpen, VK_RETURN));
    ASSERT_NE(Last(WM_COMMAND), nullptr);
    EXPECT_EQ(Last(WM_COMMAND)->wParam, MAKEWPARAM(kOpen, 0));
    Log().clear();
    ASSERT_TRUE(desk::PressKeyOnMenuItem(w, kOpen, VK_ESCAPE));
    EXPECT_EQ(Last(WM_COMMAND), nullptr);
    EXPECT_NE(Last(WM_EXITMENULOOP), nullptr);
    EXPECT_FALSE(desk::PressKeyOnMenuItem(w, 99, VK_F1));
}

std::vector<std::pair<int, UINT>>& Filtered() {
    static std::vector<std::pair<int, UINT>> seen;
    return seen;
}
HHOOK g_filter = nullptr;

LRESULT CALLBACK TakeF1(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    Filtered().emplace_back(code, msg->message);
    if (code == MSGF_MENU && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) return TRUE;
    return CallNextHookEx(g_filter, code, wParam, lParam);
}

TEST_F(MenuMode, MessageFiltersSeeTheKeysOfAMenuFirst) {
    const HWND w = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    HMENU recent;
    const HMENU popup = MakePopup(&recent);
    Filtered().clear();
    g_filter = SetWindowsHookExA(WH_MSGFILTER, TakeF1, nullptr, 0);
    ASSERT_NE(g_filter, nullptr);
    // Inside the popup menu's handler: F1 on Open is taken by the filter, so no WM_HELP.
    desk::SetPopupMenuHandler([](const desk::PopupMenuEvent&) {
        EXPECT_TRUE(desk::PressKeyOnOpenMenuItem(kOpen, VK_F1));
        return 0u;
    });
    EXPECT_FALSE(TrackPopupMenu(popup, 0, 0, 0, 0, w, nullptr));
    EXPECT_EQ(Last(WM_HELP), nullptr);
    EXPECT_EQ(Filtered(),
              (std::vector<std::pair<int, UINT>>{{MSGF_MENU, WM_KEYDOWN}, {MSGF_MENU, WM_KEYUP}}));
    // A dialog's modal loop offers its messages to the filters as MSGF_DIALOGBOX.
    Filtered().clear();
#pragma pack(push, 2)
    struct {
        DLGTEMPLATE header;
        WORD menu, windowClass, title;
    } empty{{WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 0, 0, 80, 40}, 0, 0, 0};
#pragma pack(pop)
    const INT_PTR result = DialogBoxIndirectParamA(
        nullptr, &empty.header, w,
        [](HWND dialog, UINT m, WPARAM, LPARAM) -> INT_PTR {
            if (m == WM_INITDIALOG) PostMessageA(dialog, WM_USER + 5, 0, 0);
            return m == WM_INITDIALOG;
        },
        0);
    EXPECT_EQ(result, IDCANCEL); // nobody drove it
    EXPECT_NE(std::find(Filtered().begin(), Filtered().end(),
                        std::pair<int, UINT>{MSGF_DIALOGBOX, WM_USER + 5}),
              Filtered().end());
    ASSERT_TRUE(UnhookWindowsHookEx(g_filter));

    // Without the filter the owner gets WM_HELP for the highlighted item.
    int helpedId = 0;
    SetReaction([&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m == WM_HELP) helpedId = reinterpret_cast<const HELPINFO*>(lp)->iCtrlId;
        return std::nullopt;
    });
    EXPECT_FALSE(TrackPopupMenu(popup, 0, 0, 0, 0, w, nullptr));
    EXPECT_EQ(helpedId, static_cast<int>(kOpen));
    EXPECT_FALSE(desk::PressKeyOnOpenMenuItem(kOpen, VK_F1)); // no menu is open now
    DestroyMenu(popup);
}

} // namespace
