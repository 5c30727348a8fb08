// Menus: menu bars and popup menus as trees of items named by handles from a handle table,
// menus loaded from MENU and MENUEX resources, the system menu, and TrackPopupMenu, where the
// desk plays the user who picks an item.
#include <algorithm>
#include <cstring>

#include "platform/desk/desk.h"
#include "platform/res/template_reader.h"
#include "platform/win/codepage.h"
#include "platform/win/handle_table.h"
#include "platform/win/menu_loop.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

constexpr int kMaxDepth = 16;
constexpr size_t kInMemoryTemplateLimit = 1u << 20;
constexpr UINT kNotFound = 0xFFFFFFFFu;
// The flags an item keeps: its kind and its state.
constexpr UINT kKindFlags =
    MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP;
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

struct Item {
    UINT flags = 0;
    UINT_PTR id = 0;
    HMENU sub = nullptr;
    std::string text;
    ULONG_PTR data = 0; // the bitmap or owner-draw value of such items
};

struct Menu {
    bool popup = false;
    std::vector<Item> items;
};

HandleTable<Menu>& Menus() {
    static auto* table = new HandleTable<Menu>; // lives for the whole process
    return *table;
}

Menu* FindMenu(HMENU menu) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(menu);
    if (!v || v > 0xFFFFFFFFu) return nullptr;
    return Menus().Find(static_cast<uint32_t>(v));
}

HMENU NewMenu(bool popup) {
    auto m = std::make_unique<Menu>();
    m->popup = popup;
    return reinterpret_cast<HMENU>(static_cast<uintptr_t>(Menus().Add(std::move(m))));
}

// The menu and position of an item, by position or by command (searching submenus).
bool Locate(HMENU menu, UINT item, UINT flags, Menu** holder, size_t* index, int depth = 0) {
    Menu* m = FindMenu(menu);
    if (!m || depth > kMaxDepth) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return false;
        *holder = m;
        *index = item;
        return true;
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& it = m->items[i];
        if (it.sub) {
            if (Locate(it.sub, item, flags, holder, index, depth + 1)) return true;
        } else if (!(it.flags & MF_SEPARATOR) && it.id == item) {
            *holder = m;
            *index = i;
            return true;
        }
    }
    return false;
}

bool MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR content, Item* out) {
    Item it;
    it.flags = flags & (kKindFlags | kStateFlags);
    if (flags & MF_POPUP) {
        it.sub = reinterpret_cast<HMENU>(idOrPopup);
        if (!FindMenu(it.sub)) return false;
    } else {
        it.id = idOrPopup;
    }
    if (flags & (MF_BITMAP | MF_OWNERDRAW))
        it.data = reinterpret_cast<ULONG_PTR>(content);
    else if (!(flags & MF_SEPARATOR) && content)
        it.text = content;
    *out = std::move(it);
    return true;
}

void DestroyTree(HMENU menu, int depth) {
    auto m = Menus().Remove(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(menu)));
    if (!m || depth > kMaxDepth) return;
    for (const Item& it : m->items)
        if (it.sub) DestroyTree(it.sub, depth + 1);
}

// ---- Templates ------------------------------------------------------------------------------

using Reader = res::TemplateReader;

// Items of a MENU template until the one marked MF_END.
bool ReadItems(Reader& r, HMENU menu, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        WORD flags;
        if (!r.Word(&flags)) return false;
        Item it;
        it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK |
                            MF_HELP | MF_OWNERDRAW | MF_BITMAP);
        if (flags & MF_POPUP) {
            if (!r.String(&it.text)) return false;
            it.flags |= MF_POPUP;
            it.sub = NewMenu(true);
            FindMenu(menu)->items.push_back(it);
            if (!ReadItems(r, it.sub, depth + 1)) return false;
        } else {
            WORD id;
            if (!r.Word(&id) || !r.String(&it.text)) return false;
            it.id = id;
            if (id == 0 && it.text.empty() && !(flags & ~MF_END)) it.flags |= MF_SEPARATOR;
            FindMenu(menu)->items.push_back(it);
        }
        if (flags & MF_END) return true;
    }
}

// Items of a MENUEX template until the one marked last (0x80).
bool ReadItemsEx(Reader& r, HMENU menu, int depth) {
    constexpr DWORD kTypeSeparator = 0x800, kStateGrayed = 0x3, kStateChecked = 0x8,
                    kStateDefault = 0x1000;
    if (depth > kMaxDepth) return false;
    for (;;) {
        DWORD type, state, id;
        WORD info;
        Item it;
        if (!r.AlignDword() || !r.Dword(&type) || !r.Dword(&state) || !r.Dword(&id) ||
            !r.Word(&info) || !r.String(&it.text))
            return false;
        it.flags = type & (MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MF_OWNERDRAW | MF_BITMAP);
        if (type & kTypeSeparator) it.flags |= MF_SEPARATOR;
        if (state & kStateGrayed) it.flags |= MF_GRAYED | MF_DISABLED;
        if (state & kStateChecked) it.flags |= MF_CHECKED;
        if (state & kStateDefault) it.flags |= MF_DEFAULT;
        it.id = id;
        if (info & 0x01) {
            DWORD helpId;
            if (!r.AlignDword() || !r.Dword(&helpId)) return false;
            it.flags |= MF_POPUP;
            it.sub = NewMenu(true);
            it.id = 0;
            FindMenu(menu)->items.push_back(it);
            if (!ReadItemsEx(r, it.sub, depth + 1)) return false;
        } else {
            FindMenu(menu)->items.push_back(it);
        }
        if (info & 0x80) return true;
    }
}

HMENU LoadFromTemplate(const BYTE* data, size_t size) {
    Reader r(data, size);
    WORD version, offset;
    if (!r.Word(&version) || !r.Word(&offset)) return nullptr;
    const HMENU menu = NewMenu(false);
    bool ok;
    if (version == 0) {
        ok = r.Skip(offset) && ReadItems(r, menu, 0);
    } else if (version == 1) {
        // The items start `offset` bytes after the offset field.
        ok = offset >= 4 && r.Skip(offset) && ReadItemsEx(r, menu, 0);
    } else {
        ok = false;
    }
    if (!ok) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

} // namespace

HMENU CreateSystemMenu() {
    const HMENU menu = NewMenu(true);
    AppendMenuA(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenuA(menu, MF_STRING, SC_MOVE, "&Move");
    AppendMenuA(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    return menu;
}

void UpdateSystemMenu(HWND hwnd, HMENU menu) {
    const Window* w = Find(hwnd);
    if (!w || !FindMenu(menu)) return;
    const bool minimized = (w->style & WS_MINIMIZE) != 0;
    const bool maximized = (w->style & WS_MAXIMIZE) != 0;
    const bool closable = !(w->cls && (w->cls->style & CS_NOCLOSE));
    const struct {
        UINT command;
        bool usable;
    } kItems[] = {
        {SC_RESTORE, minimized || maximized},
        {SC_MOVE, !maximized},
        {SC_SIZE, (w->style & WS_THICKFRAME) && !minimized && !maximized},
        {SC_MINIMIZE, (w->style & WS_MINIMIZEBOX) && !minimized},
        {SC_MAXIMIZE, (w->style & WS_MAXIMIZEBOX) && !maximized},
        {SC_CLOSE, closable},
    };
    // Only the items the menu still has: a program may have removed or replaced some.
    for (const auto& item : kItems)
        EnableMenuItem(menu, item.command, MF_BYCOMMAND | (item.usable ? MF_ENABLED : MF_GRAYED));
}

} // namespace platform::win

using namespace platform::win;

extern "C" {

HMENU CreateMenu() {
    return NewMenu(false);
}

HMENU CreatePopupMenu() {
    return NewMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
    if (!FindMenu(menu)) return FALSE;
    DestroyTree(menu, 0);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return FindMenu(menu) != nullptr;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR content) {
    Menu* m = FindMenu(menu);
    if (!m) return FALSE;
    Item it;
    if (!MakeItem(flags, idOrPopup, content, &it)) return FALSE;
    if (it.sub == menu) return FALSE;
    if (flags & MF_BYPOSITION) {
        const size_t at = std::min<size_t>(position, m->items.size());
        m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(it));
        return TRUE;
    }
    Menu* holder;
    size_t index;
    if (position == 0xFFFFFFFFu || !Locate(menu, position, MF_BYCOMMAND, &holder, &index)) {
        m->items.push_back(std::move(it));
        return TRUE;
    }
    holder->items.insert(holder->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(it));
    return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR content) {
    return InsertMenuA(menu, 0xFFFFFFFFu, flags | MF_BYPOSITION, idOrPopup, content);
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR content) {
    Menu* holder;
    size_t index;
    if (!Locate(menu, position, flags, &holder, &index)) return FALSE;
    Item it;
    if (!MakeItem(flags, idOrPopup, content, &it) || it.sub == menu) return FALSE;
    const HMENU oldSub = holder->items[index].sub;
    holder->items[index] = std::move(it);
    // A submenu the item no longer opens goes with it.
    if (oldSub && oldSub != holder->items[index].sub) DestroyMenu(oldSub);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    Menu* holder;
    size_t index;
    if (!Locate(menu, position, flags, &holder, &index)) return FALSE;
    holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    Menu* holder;
    size_t index;
    if (!Locate(menu, position, flags, &holder, &index)) return FALSE;
    const HMENU sub = holder->items[index].sub;
    holder->items.erase(holder->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (sub) DestroyMenu(sub);
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    Menu* holder;
    size_t index;
    if (!Locate(menu, item, check, &holder, &index)) return kNotFound;
    UINT& flags = holder->items[index].flags;
    const DWORD old = flags & MF_CHECKED;
    flags = (flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    Menu* holder;
    size_t index;
    if (!Locate(menu, item, enable, &holder, &index)) return -1;
    UINT& flags = holder->items[index].flags;
    const UINT old = flags & (MF_GRAYED | MF_DISABLED);
    flags = (flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    Menu* holder;
    size_t index;
    if (!Locate(menu, check, flags, &holder, &index)) return FALSE;
    for (size_t i = 0; i < holder->items.size(); ++i) {
        Item& it = holder->items[i];
        const UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : static_cast<UINT>(it.id);
        if (it.sub || key < first || key > last) continue;
        it.flags = (it.flags & ~MF_CHECKED) | (i == index ? MF_CHECKED : 0);
    }
    return TRUE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    Menu* m = FindMenu(menu);
    if (!m) return FALSE;
    for (Item& it : m->items)
        it.flags &= ~MF_DEFAULT;
    if (item == 0xFFFFFFFFu) return TRUE;
    if (byPosition) {
        if (item >= m->items.size()) return FALSE;
        m->items[item].flags |= MF_DEFAULT;
        return TRUE;
    }
    for (Item& it : m->items)
        if (!it.sub && it.id == item) {
            it.flags |= MF_DEFAULT;
            return TRUE;
        }
    return FALSE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    Menu* holder;
    size_t index;
    if (!Locate(menu, item, flags, &holder, &index)) return kNotFound;
    const Item& it = holder->items[index];
    if (it.sub) {
        const Menu* sub = FindMenu(it.sub);
        const UINT count = sub ? static_cast<UINT>(std::min<size_t>(sub->items.size(), 255)) : 0;
        return (count << 8) | (it.flags & 0xFF) | MF_POPUP;
    }
    return it.flags & 0xFFFF;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = FindMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return kNotFound;
    const Item& it = m->items[static_cast<size_t>(position)];
    if (it.sub) return kNotFound;
    if (it.flags & MF_SEPARATOR) return 0;
    return static_cast<UINT>(it.id);
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    if (buffer && size > 0) buffer[0] = '\0';
    Menu* holder;
    size_t index;
    if (!Locate(menu, item, flags, &holder, &index)) return 0;
    const std::string& text = holder->items[index].text;
    if (!buffer) return static_cast<int>(text.size());
    if (size <= 0) return 0;
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
    return m->items[static_cast<size_t>(position)].sub;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
    if (!instance) instance = GetModuleHandleA(nullptr);
    HRSRC res = FindResourceA(instance, name, RT_MENU);
    if (!res) return nullptr;
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, res)));
    return data ? LoadFromTemplate(data, SizeofResource(instance, res)) : nullptr;
}

HMENU LoadMenuIndirectA(const void* menuTemplate) {
    if (!menuTemplate) return nullptr;
    return LoadFromTemplate(static_cast<const BYTE*>(menuTemplate), kInMemoryTemplateLimit);
}

HMENU GetMenu(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD)) return nullptr;
    return w->menu;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD) || hwnd == Desktop()) return FALSE;
    if (menu && !FindMenu(menu)) return FALSE;
    w->menu = menu;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD)) return FALSE;
    w->frameDirty = true;
    return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    if (revert) {
        if (w->systemMenu) DestroyMenu(w->systemMenu);
        w->systemMenu = nullptr;
        return nullptr;
    }
    if (!(w->style & WS_SYSMENU)) return nullptr;
    if (!FindMenu(w->systemMenu)) w->systemMenu = CreateSystemMenu();
    return w->systemMenu;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!FindMenu(menu) || !Find(owner)) return FALSE;
    MenuLoop loop(owner, menu, true, !(flags & TPM_NONOTIFY));
    UINT chosen = 0;
    if (FindMenu(menu)) {
        desk::PopupMenuEvent event;
        event.menu = menu;
        event.owner = owner;
        event.point = {x, y};
        chosen = desk::ChoosePopupMenuItem(std::move(event));
    }
    if (!loop.IsOpen()) {
        chosen = loop.chosen(); // the desk closed the menu with a key
    } else if (chosen && FindMenu(menu) && loop.Highlight(chosen)) {
        // Only an enabled command of this menu can be chosen.
        chosen = loop.Close(true);
    } else {
        loop.Close(false);
        chosen = 0;
    }
    if (!chosen) return FALSE;
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (!Find(owner)) return FALSE;
    PostMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}
}
