// Menu mode: the time a menu (a window's menu bar, or a popup menu of TrackPopupMenu) is open
// while the user goes through it. Not part of the platform's interface: TrackPopupMenu and the
// desk drive it.
//
// Opening sends the owner WM_ENTERMENULOOP (wParam TRUE for a popup menu) and WM_INITMENU (the
// menu bar, or the popup menu); a popup menu also gets its WM_INITMENUPOPUP at once. Highlighting
// an item opens the submenus on the way to it, outermost first: each popup item is highlighted
// (WM_MENUSELECT with its position and MF_POPUP) and its submenu initialised (WM_INITMENUPOPUP,
// once per opening); then the item itself (WM_MENUSELECT with its id and state). While the menu
// waits for the user the owner gets WM_ENTERIDLE (MSGF_MENU; lParam names the owner, there being
// no window of the menu's own). A key pressed in the menu goes to the WH_MSGFILTER hooks first
// (MSGF_MENU, the message addressed to the owner); when none takes it, F1 sends the owner WM_HELP
// for the highlighted item (HELPINFO_MENUITEM), Return chooses the highlighted item and Escape
// closes the menu. Closing sends WM_MENUSELECT (0xFFFF, null) and WM_EXITMENULOOP; only an
// enabled command can be chosen. With notify off (TPM_NONOTIFY) nothing is sent.
//
// One menu is open at a time; a window procedure that is called meanwhile may destroy the owner,
// after which nothing more is sent.
#pragma once

#include <vector>

#include "platform/win/winuser.h"

namespace platform::win {

class MenuLoop {
  public:
    MenuLoop(HWND owner, HMENU menu, bool popup, bool notify);
    // Closes the menu without a choice when it is still open.
    ~MenuLoop();
    MenuLoop(const MenuLoop&) = delete;
    MenuLoop& operator=(const MenuLoop&) = delete;

    // The menu that is open now, or nullptr.
    static MenuLoop* Current();

    // Highlights the item with the command id; false when the menu has none.
    bool Highlight(UINT id);
    // Opens every submenu (as the user who looks through the whole menu).
    void OpenAll();
    // Highlights the popup item at `position` of `holder` and opens its submenu (as the user who
    // opens one menu of a menu bar); false when the item has no submenu.
    bool OpenPopupItem(HMENU holder, int position);
    // The program waits for the user in the menu.
    void Idle();
    // A key the user presses (and releases) in the menu.
    void Key(UINT virtualKey);
    // Closes the menu; with `choose` the highlighted item is chosen when it is an enabled
    // command. Returns the command chosen, 0 for none.
    UINT Close(bool choose);

    bool IsOpen() const { return open_; }
    HWND owner() const { return owner_; }
    HMENU menu() const { return menu_; }
    // The command chosen by Return, once the menu has closed.
    UINT chosen() const { return chosen_; }

  private:
    bool Alive() const;
    // Sends WM_INITMENUPOPUP for a submenu (position in its holder) unless it is open already.
    void OpenSubmenu(int position, HMENU sub);
    void OpenAllBelow(HMENU menu, int depth);

    HWND owner_;
    HMENU menu_;
    bool popup_;
    bool notify_;
    bool open_ = true;
    std::vector<HMENU> opened_; // submenus initialised in this opening
    HMENU highlightMenu_ = nullptr;
    UINT highlightId_ = 0;
    bool highlightIsCommand_ = false;
    UINT chosen_ = 0;
    MenuLoop* outer_;
};

} // namespace platform::win
