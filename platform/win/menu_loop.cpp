// Menu mode; see menu_loop.h.
#include "platform/win/menu_loop.h"

#include <algorithm>

#include "platform/win/clock.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

constexpr int kMaxDepth = 16;
constexpr UINT kUnusable = MF_GRAYED | MF_DISABLED;

MenuLoop*& CurrentLoop() {
    static MenuLoop* current = nullptr;
    return current;
}

struct Step {
    HMENU holder;
    int position;
};

// The items from `menu` to the command `id`: each popup item on the way, then the item itself.
bool PathTo(HMENU menu, UINT id, std::vector<Step>* path, int depth = 0) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && depth <= kMaxDepth; ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (HMENU sub = GetSubMenu(menu, i)) {
            path->push_back({menu, i});
            if (PathTo(sub, id, path, depth + 1)) return true;
            path->pop_back();
        } else if (!(state & MF_SEPARATOR) && GetMenuItemID(menu, i) == id) {
            path->push_back({menu, i});
            return true;
        }
    }
    return false;
}

// The state flags WM_MENUSELECT reports for an item.
UINT SelectFlags(HMENU holder, int position) {
    const UINT state = GetMenuState(holder, static_cast<UINT>(position), MF_BYPOSITION);
    UINT flags =
        (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_BITMAP | MF_OWNERDRAW)) | MF_HILITE;
    if (GetSubMenu(holder, position)) flags |= MF_POPUP;
    return flags;
}

} // namespace

MenuLoop::MenuLoop(HWND owner, HMENU menu, bool popup, bool notify)
    : owner_(owner), menu_(menu), popup_(popup), notify_(notify), outer_(CurrentLoop()) {
    CurrentLoop() = this;
    NoteUserActivity();
    // The owner's system menu opens with the items it cannot use grayed, and says it is the
    // system menu when it is initialised.
    const Window* w = Find(owner_);
    const bool system = popup_ && w && w->systemMenu && w->systemMenu == menu_;
    if (system) UpdateSystemMenu(owner_, menu_);
    if (!notify_) return;
    if (Alive()) SendMessageA(owner_, WM_ENTERMENULOOP, popup_ ? TRUE : FALSE, 0);
    if (Alive()) SendMessageA(owner_, WM_INITMENU, reinterpret_cast<WPARAM>(menu_), 0);
    if (popup_ && Alive() && IsMenu(menu_)) {
        opened_.push_back(menu_);
        SendMessageA(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu_),
                     MAKELPARAM(0, system ? TRUE : FALSE));
    }
}

MenuLoop::~MenuLoop() {
    if (open_) Close(false);
    CurrentLoop() = outer_;
}

MenuLoop* MenuLoop::Current() {
    return CurrentLoop();
}

bool MenuLoop::Alive() const {
    return notify_ && IsWindow(owner_);
}

void MenuLoop::OpenSubmenu(int position, HMENU sub) {
    if (std::find(opened_.begin(), opened_.end(), sub) != opened_.end()) return;
    opened_.push_back(sub);
    if (Alive())
        SendMessageA(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
                     MAKELPARAM(position, 0));
}

bool MenuLoop::Highlight(UINT id) {
    if (!open_ || !IsMenu(menu_)) return false;
    std::vector<Step> path;
    if (!PathTo(menu_, id, &path)) return false;
    for (size_t i = 0; i < path.size(); ++i) {
        const Step& step = path[i];
        if (!IsMenu(step.holder)) return false;
        const bool last = i + 1 == path.size();
        const UINT flags = SelectFlags(step.holder, step.position);
        const UINT item = last ? id : static_cast<UINT>(step.position);
        highlightMenu_ = step.holder;
        highlightId_ = item;
        highlightIsCommand_ = last;
        if (Alive())
            SendMessageA(owner_, WM_MENUSELECT, MAKEWPARAM(item, flags),
                         reinterpret_cast<LPARAM>(step.holder));
        if (!last) {
            HMENU sub = GetSubMenu(step.holder, step.position);
            if (!sub) return false;
            OpenSubmenu(step.position, sub);
        }
    }
    return IsMenu(menu_);
}

bool MenuLoop::OpenPopupItem(HMENU holder, int position) {
    if (!open_ || !IsMenu(holder)) return false;
    HMENU sub = GetSubMenu(holder, position);
    if (!sub) return false;
    highlightMenu_ = holder;
    highlightId_ = static_cast<UINT>(position);
    highlightIsCommand_ = false;
    if (Alive())
        SendMessageA(owner_, WM_MENUSELECT, MAKEWPARAM(position, SelectFlags(holder, position)),
                     reinterpret_cast<LPARAM>(holder));
    OpenSubmenu(position, sub);
    return IsMenu(sub);
}

void MenuLoop::OpenAllBelow(HMENU menu, int depth) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && depth <= kMaxDepth; ++i) {
        if (!IsMenu(menu)) return;
        if (HMENU sub = GetSubMenu(menu, i)) {
            OpenSubmenu(i, sub);
            if (IsMenu(sub)) OpenAllBelow(sub, depth + 1);
        }
    }
}

void MenuLoop::OpenAll() {
    if (open_ && IsMenu(menu_)) OpenAllBelow(menu_, 0);
}

void MenuLoop::Idle() {
    if (open_ && Alive())
        SendMessageA(owner_, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(owner_));
}

void MenuLoop::Key(UINT virtualKey) {
    if (!open_) return;
    NoteUserActivity();
    for (const UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        MSG m{};
        m.hwnd = owner_;
        m.message = message;
        m.wParam = virtualKey;
        m.lParam = message == WM_KEYDOWN ? 1 : static_cast<LPARAM>(0xC0000001u);
        m.time = GetTickCount();
        GetCursorPos(&m.pt);
        if (CallMsgFilterA(&m, MSGF_MENU) || message == WM_KEYUP) continue;
        switch (virtualKey) {
        case VK_F1: {
            if (!IsWindow(owner_)) break;
            HELPINFO info{};
            info.cbSize = sizeof info;
            info.iContextType = HELPINFO_MENUITEM;
            info.iCtrlId = highlightIsCommand_ ? static_cast<int>(highlightId_) : 0;
            info.hItemHandle =
                highlightMenu_ ? static_cast<HANDLE>(highlightMenu_) : static_cast<HANDLE>(menu_);
            info.MousePos = m.pt;
            SendMessageA(owner_, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            break;
        }
        case VK_RETURN:
            chosen_ = Close(true);
            return;
        case VK_ESCAPE:
            Close(false);
            return;
        default:
            break;
        }
    }
}

UINT MenuLoop::Close(bool choose) {
    if (!open_) return 0;
    open_ = false;
    UINT chosen = 0;
    if (choose && highlightIsCommand_ && IsMenu(highlightMenu_)) {
        const UINT state = GetMenuState(highlightMenu_, highlightId_, MF_BYCOMMAND);
        if (state != 0xFFFFFFFFu && !(state & (kUnusable | MF_POPUP | MF_SEPARATOR)))
            chosen = highlightId_;
    }
    if (Alive()) SendMessageA(owner_, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    if (Alive()) SendMessageA(owner_, WM_EXITMENULOOP, popup_ ? TRUE : FALSE, 0);
    return chosen;
}

} // namespace platform::win
