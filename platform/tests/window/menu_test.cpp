// Menus: building and querying them, loading them from resources, popup menus through the desk.
#include <functional>
#include <string>

#include "test_ids.h"
#include "test_windows.h"

namespace {

using namespace wintest;

// Takes over WindowTest's setup and teardown unchanged; the derived name only gives these tests
// their own suite.
class Menus : public WindowTest {};

// Gives the wParam of the newest logged WM_COMMAND, or 0 when none was logged. The command id is
// in its low word, so callers compare LOWORD of the result.
WPARAM LastCommand() {
    const Logged* l = Last(WM_COMMAND);
    return l ? l->wParam : 0;
}

// The flags decide how `item` is read: as a command id with MF_BYCOMMAND, as an index with
// MF_BYPOSITION. Texts longer than 63 characters would be cut by the buffer.
std::string Text(HMENU menu, UINT item, UINT flags) {
    char buffer[64];
    GetMenuStringA(menu, item, buffer, sizeof buffer, flags);
    return buffer;
}

TEST_F(Menus, ItemsAreFoundByPositionAndByCommandInSubmenus) {
    const HMENU bar = CreateMenu();
    const HMENU file = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(file, MF_STRING, 10, "&Open"));
    ASSERT_TRUE(AppendMenuA(file, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(file, MF_STRING | MF_GRAYED, 12, "E&xit"));
    // Inserting by command puts the new item in front of item 12, so the order becomes 10,
    // separator, 11, 12. That is why position 2 holds 11 below.
    ASSERT_TRUE(InsertMenuA(file, 12, MF_BYCOMMAND | MF_STRING, 11, "&Save"));
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File"));
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 2), 11u);
    EXPECT_EQ(GetMenuItemID(file, 1), 0u);         // a separator
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu); // a submenu
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    EXPECT_EQ(Text(bar, 11, MF_BYCOMMAND), "&Save"); // found inside the submenu
    // For a submenu the low byte holds the flags and the next byte the number of items: 4 items
    // give 0x400, with MF_POPUP 0x410.
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), (4u << 8) | MF_POPUP);
    EXPECT_EQ(GetMenuState(bar, 12, MF_BYCOMMAND), MF_GRAYED);

    // CheckMenuItem returns the state before the call, so each line here verifies what the
    // previous one left behind.
    EXPECT_EQ(CheckMenuItem(bar, 10, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(bar, 10, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    // An id found neither in the bar nor in its submenus gives -1 instead of an earlier state.
    EXPECT_EQ(CheckMenuItem(bar, 99, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_EQ(EnableMenuItem(file, 12, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(file, 12, MF_BYCOMMAND), MF_ENABLED);
    // ModifyMenuA replaces the id along with the text: position 0 goes from 10 to 20, and later
    // lookups must use 20.
    ASSERT_TRUE(ModifyMenuA(file, 0, MF_BYPOSITION | MF_STRING, 20, "&Open..."));
    EXPECT_EQ(GetMenuItemID(file, 0), 20u);
    EXPECT_EQ(Text(file, 20, MF_BYCOMMAND), "&Open...");
    // Position 1 is the separator. Items 20, 11 and 12 remain, so position 7 below is out of
    // range.
    ASSERT_TRUE(DeleteMenu(file, 1, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_FALSE(DeleteMenu(file, 7, MF_BYPOSITION));

    // RemoveMenu leaves a submenu alive; DestroyMenu takes the submenus along.
    ASSERT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(file));
    // The removed submenu belongs to no menu now. It has to be attached again for DestroyMenu on
    // the bar to reach it.
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    ASSERT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(file));
    EXPECT_EQ(GetMenuItemCount(file), -1);
}

TEST_F(Menus, MenusLoadFromMenuAndMenuExResources) {
    const HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_MENU));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(Text(menu, 1, MF_BYPOSITION), "&View");
    const HMENU file = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(ID_FILE_OPEN));
    // Masked, because only the separator bit matters here; the state may carry other bits as well.
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(menu, ID_FILE_EXIT, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu, ID_VIEW_STATUS, MF_BYCOMMAND), MF_CHECKED);
    DestroyMenu(menu);

    const HMENU ex = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_MENUEX));
    ASSERT_NE(ex, nullptr);
    const HMENU edit = GetSubMenu(ex, 0);
    ASSERT_EQ(GetMenuItemCount(edit), 3);
    EXPECT_EQ(Text(edit, 0, MF_BYPOSITION), "&Copy");
    EXPECT_EQ(GetMenuState(edit, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(edit, ID_EDIT_PASTE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    DestroyMenu(ex);

    // A damaged template must give no menu at all, not one holding the items read up to the
    // damage.
    EXPECT_EQ(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_DAMAGED_MENU)), nullptr);
}

TEST_F(Menus, PopupMenusAreChosenAtTheDesk) {
    const HWND owner = MakeLogger(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    const HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 60000, "Show Name Tips");
    AppendMenuA(popup, MF_STRING | MF_GRAYED, 60001, "Never");
    // The owner prepares the menu when it opens; the desk sees it so.
    SetReaction([&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        // wParam carries the handle of the menu about to open. Returning nullopt afterwards lets
        // the default processing run as usual.
        if (m == WM_INITMENUPOPUP)
            CheckMenuItem(reinterpret_cast<HMENU>(wp), 60000, MF_BYCOMMAND | MF_CHECKED);
        return std::nullopt;
    });

    // Nobody chooses: nothing happens.
    EXPECT_FALSE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 10, 20, 0, owner, nullptr));
    ASSERT_EQ(desk::PopupMenus().size(), 1u);
    // This refers into the desk's own list, so it is read before the next TrackPopupMenu adds an
    // event.
    const desk::PopupMenuEvent& first = desk::PopupMenus()[0];
    EXPECT_EQ(first.point.x, 10);
    ASSERT_EQ(first.items.size(), 2u);
    // The check mark was set only in the reaction, so seeing it proves that the desk recorded the
    // items after WM_INITMENUPOPUP.
    EXPECT_TRUE(first.items[0].checked);
    EXPECT_TRUE(first.items[1].grayed);
    // The lookup by text ignores case.
    EXPECT_EQ(desk::MenuItemByText(first, "show name tips"), 60000u);

    // A choice is posted to the owner as WM_COMMAND; TPM_RETURNCMD returns it instead; a
    // grayed item cannot be chosen.
    desk::QueueMenuChoices({60000, 60000, 60001});
    Log().clear();
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr));
    // The command is still in the queue at this point; it reaches the window procedure, and so the
    // log, only when Pump dispatches it.
    EXPECT_TRUE(Seen({WM_COMMAND}).empty());
    desk::Pump();
    ASSERT_EQ(Seen({WM_COMMAND}), (std::vector<std::pair<HWND, UINT>>{{owner, WM_COMMAND}}));
    EXPECT_EQ(LOWORD(LastCommand()), 60000);
    // Each TrackPopupMenu uses up one queued choice. This is the second 60000; the next call meets
    // the grayed 60001 and returns 0, yet the desk still records 60001 as what was chosen.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 60000);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
    EXPECT_EQ(desk::PopupMenus().back().chosen, 60001u);
    DestroyMenu(popup);

    // A command from the menu bar.
    const HMENU bar = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_MENU));
    ASSERT_TRUE(SetMenu(owner, bar));
    Log().clear();
    EXPECT_FALSE(desk::ChooseMenuCommand(owner, ID_FILE_EXIT)); // grayed
    EXPECT_TRUE(desk::ChooseMenuCommand(owner, ID_FILE_OPEN));
    // Only the last entry is compared, since the refused choice above may have logged menu
    // messages too. It shows that the command follows the messages that open the menu.
    EXPECT_EQ(Seen({WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}).back().second,
              static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(LOWORD(LastCommand()), ID_FILE_OPEN);
}

// The system menu grays what the window cannot do in its style and state when it opens, before
// the program's WM_INITMENUPOPUP (which is told it is the system menu and may still change the
// items), whether the desk opens it or the menu loop does (TrackPopupMenu, as on the screen).
struct SystemMenuCase {
    const char* name;
    DWORD style;
    int show;           // ShowWindow command after creation
    bool noClose;       // a class with CS_NOCLOSE
    // Compared as a whole string, so the names must stand in the order of kSystemItems, with
    // commas and no spaces.
    const char* grayed; // the grayed items among Restore, Move, Size, Minimize, Maximize, Close
};

// The order here fixes the order of names in each result of GrayedSystemItems.
const std::pair<UINT, const char*> kSystemItems[] = {
    {SC_RESTORE, "Restore"},   {SC_MOVE, "Move"},         {SC_SIZE, "Size"},
    {SC_MINIMIZE, "Minimize"}, {SC_MAXIMIZE, "Maximize"}, {SC_CLOSE, "Close"}};

// The grayed items of a system menu, by the names above.
std::string GrayedSystemItems(const std::function<bool(UINT)>& grayed) {
    // A comma goes in front of every name but the first: Move, Size and Maximize grayed give
    // "Move,Size,Maximize", and nothing grayed gives an empty string.
    std::string out;
    for (const auto& [id, name] : kSystemItems)
        if (grayed(id)) out += (out.empty() ? "" : ",") + std::string(name);
    return out;
}

// Reads the states from a real menu handle. Either bit counts as grayed, and so does an item that
// is absent, because GetMenuState then returns -1 with all bits set.
std::string GrayedSystemItems(HMENU menu) {
    return GrayedSystemItems([menu](UINT id) {
        return (GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0;
    });
}

TEST_F(Menus, TheSystemMenuGraysWhatTheWindowCannotDo) {
    // Restore is grayed while a window is in its normal state. The fixed frame lacks WS_THICKFRAME
    // and WS_MAXIMIZEBOX, which adds Size and Maximize; the dialog frame also lacks
    // WS_MINIMIZEBOX, which adds Minimize.
    const SystemMenuCase cases[] = {
        {"sizable", WS_OVERLAPPEDWINDOW, SW_SHOWNORMAL, false, "Restore"},
        {"maximized", WS_OVERLAPPEDWINDOW, SW_SHOWMAXIMIZED, false, "Move,Size,Maximize"},
        {"minimized", WS_OVERLAPPEDWINDOW, SW_MINIMIZE, false, "Size,Minimize"},
        {"fixed frame", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, SW_SHOWNORMAL, false,
         "Restore,Size,Maximize"},
        {"dialog frame", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, SW_SHOWNORMAL, false,
         "Restore,Size,Minimize,Maximize"},
        {"no close", WS_OVERLAPPEDWINDOW, SW_SHOWNORMAL, true, "Restore,Close"},
    };
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_NOCLOSE;
    // Windows of this class go straight to the default procedure, so they neither log messages nor
    // run reactions.
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "NoCloseWindow";
    RegisterClassExA(&wc);
    for (const SystemMenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND w = c.noClose ? CreateWindowExA(0, "NoCloseWindow", "no close", c.style, 10, 10,
                                                   300, 200, nullptr, nullptr, nullptr, nullptr)
                                 : MakeLogger(c.style, 10, 10, 300, 200);
        ASSERT_NE(w, nullptr);
        ShowWindow(w, c.show);
        const std::vector<desk::MenuItem> items = desk::SystemMenuItems(w);
        EXPECT_EQ(GrayedSystemItems([&](UINT id) {
                      for (const desk::MenuItem& item : items)
                          if (item.id == id) return item.grayed;
                      // An item the desk does not list counts as not grayed, so a missing one
                      // fails the comparison where graying is expected.
                      return false;
                  }),
                  c.grayed)
            << "opened at the desk";

        // Through the menu loop, the program's WM_INITMENUPOPUP sees the items already grayed
        // and the system flag.
        std::string seenAtInit;
        // HIWORD can never yield -1, so this value left in place means that the message did not
        // arrive.
        LPARAM initFlag = -1;
        SetReaction([&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
            if (m == WM_INITMENUPOPUP) {
                seenAtInit = GrayedSystemItems(reinterpret_cast<HMENU>(wp));
                initFlag = HIWORD(lp);
            }
            return std::nullopt;
        });
        // No choice is queued, so the menu opens, sends its messages and returns 0.
        EXPECT_EQ(TrackPopupMenu(GetSystemMenu(w, FALSE), TPM_RETURNCMD, 0, 0, 0, w, nullptr), 0);
        // The reaction refers to locals of this pass of the loop, so it must be gone before they
        // are.
        SetReaction(nullptr);
        if (!c.noClose) { // only the logger's reactions are seen
            EXPECT_EQ(seenAtInit, c.grayed) << "opened by the menu loop";
            EXPECT_EQ(initFlag, TRUE);
        }
        DestroyWindow(w);
    }
    // A class can be unregistered only once its windows are destroyed, hence after the loop.
    UnregisterClassA("NoCloseWindow", GetModuleHandleA(nullptr));
}

// What the program changes on WM_INITMENUPOPUP of the system menu stays, and a grayed command
// cannot be chosen.
TEST_F(Menus, TheProgramHasTheLastWordOnItsSystemMenu) {
    const HWND w = MakeLogger(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
    SetReaction([&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
        // The high word of lParam is nonzero for the system menu only; other popups are left
        // alone.
        if (m == WM_INITMENUPOPUP && HIWORD(lp))
            EnableMenuItem(reinterpret_cast<HMENU>(wp), SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
        return std::nullopt;
    });
    // Graying happens on opening. This menu has not been opened yet, so even Restore is still
    // enabled.
    EXPECT_EQ(GrayedSystemItems(GetSystemMenu(w, FALSE)), "");
    bool minimizeGrayed = false;
    for (const desk::MenuItem& item : desk::SystemMenuItems(w))
        if (item.id == SC_MINIMIZE) minimizeGrayed = item.grayed;
    EXPECT_TRUE(minimizeGrayed);
    EXPECT_FALSE(desk::ChooseSystemMenuCommand(w, SC_MINIMIZE));
    // Restore is refused for the window's state, Minimize above for the reaction's change.
    EXPECT_FALSE(desk::ChooseSystemMenuCommand(w, SC_RESTORE));
    EXPECT_FALSE(IsIconic(w));
    EXPECT_TRUE(desk::ChooseSystemMenuCommand(w, SC_MAXIMIZE));
    EXPECT_TRUE(IsZoomed(w));
    // The same command that was refused earlier now works, because the states are worked out anew
    // for the maximized window.
    EXPECT_TRUE(desk::ChooseSystemMenuCommand(w, SC_RESTORE));
    EXPECT_FALSE(IsZoomed(w));
}

} // namespace
