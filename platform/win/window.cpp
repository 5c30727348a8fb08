// Windows and window classes: the class registry, the user atom table, the handle table of
// windows, creation and destruction, the window tree, window longs, text and properties.
#include <algorithm>
#include <cstring>

#include "platform/win/codepage.h"
#include "platform/win/gdi.h"
#include "platform/win/handle_table.h"
#include "platform/win/syscolors.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

constexpr ATOM kFirstUserAtom = 0xC000;
constexpr int kMaxExtraBytes = 4096;

struct Registry {
    HandleTable<Window> windows;
    HWND desktop = nullptr;
    std::vector<std::shared_ptr<WindowClass>> classes;
    std::vector<std::string> atoms; // folded names; atom = kFirstUserAtom + index
};

Registry* CreateRegistry();

Registry& R() {
    static Registry* registry = CreateRegistry(); // lives for the whole process
    return *registry;
}

LRESULT CALLBACK DesktopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::shared_ptr<WindowClass> MakeClass(const WNDCLASSEXA& wc, bool system) {
    auto c = std::make_shared<WindowClass>();
    c->name = wc.lpszClassName;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->clsExtraSize = wc.cbClsExtra;
    c->wndExtra = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->iconSmall = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    if (wc.lpszMenuName) {
        c->hasMenuName = true;
        c->menuName = IS_INTRESOURCE(wc.lpszMenuName)
                          ? std::string("#").append(std::to_string(LOWORD(wc.lpszMenuName)))
                          : std::string(wc.lpszMenuName);
    }
    c->system = system;
    c->clsExtra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
    return c;
}

Registry* CreateRegistry() {
    auto* r = new Registry;
    // The desktop window and its class, and the dialog class.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DesktopProc;
    wc.lpszClassName = "#32769";
    auto desktopClass = MakeClass(wc, true);
    r->atoms.push_back(FoldCase(wc.lpszClassName));
    desktopClass->atom = kFirstUserAtom;
    r->classes.push_back(desktopClass);

    wc.lpfnWndProc = DefDlgProcA;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpszClassName = "#32770";
    auto dialogClass = MakeClass(wc, true);
    r->atoms.push_back(FoldCase(wc.lpszClassName));
    dialogClass->atom = kFirstUserAtom + 1;
    r->classes.push_back(dialogClass);

    auto desktop = std::make_unique<Window>();
    desktop->cls = desktopClass;
    desktop->proc = DesktopProc;
    desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    desktop->rect = {0, 0, platform::ScreenWidth(), platform::ScreenHeight()};
    desktop->client = desktop->rect;
    const uint32_t h = r->windows.Add(std::move(desktop));
    r->desktop = ToHwnd(h);
    r->windows.Find(h)->hwnd = r->desktop;
    desktopClass->windows = 1;
    return r;
}

// Names of the classes that dialog templates give as ordinals 0x80 to 0x85.
const char* OrdinalClassName(WORD ordinal) {
    static const char* const kNames[] = {"Button",  "Edit",      "Static",
                                         "ListBox", "ScrollBar", "ComboBox"};
    return ordinal >= 0x80 && ordinal <= 0x85 ? kNames[ordinal - 0x80] : nullptr;
}

bool IsValidClassDescription(const WNDCLASSEXA& wc) {
    return wc.lpszClassName && !IS_INTRESOURCE(wc.lpszClassName) && wc.lpszClassName[0] &&
           wc.lpfnWndProc && wc.cbClsExtra >= 0 && wc.cbClsExtra <= kMaxExtraBytes &&
           wc.cbWndExtra >= 0 && wc.cbWndExtra <= kMaxExtraBytes;
}

void Unlink(Window* w) {
    if (Window* p = Find(w->parent)) {
        auto& kids = p->children;
        kids.erase(std::remove(kids.begin(), kids.end(), w->hwnd), kids.end());
    }
}

// The last part of destruction, after WM_NCDESTROY: drops everything that names the window.
void FreeWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return;
    KillTimersOf(hwnd);
    PurgeQueue(hwnd);
    ForgetWindowInput(hwnd);
    DialogWindowGone(hwnd);
    w = Find(hwnd);
    if (!w) return;
    if (!(w->style & WS_CHILD) && w->menu) DestroyMenu(w->menu);
    if (w->systemMenu) DestroyMenu(w->systemMenu);
    w->menu = nullptr;
    w->systemMenu = nullptr;
    ReleaseSurface(w);
    if (w->dialog && w->dialog->ownedFont) DeleteObject(w->dialog->ownedFont);
    Unlink(w);
    // Windows it still owns (made during its destruction) lose their owner.
    for (HWND top : Find(Desktop())->children)
        if (Window* t = Find(top); t && t->owner == hwnd) t->owner = nullptr;
    for (HWND top : Find(Desktop())->children)
        if (Window* t = Find(top); t && t->lastActivePopup == hwnd) t->lastActivePopup = nullptr;
    if (w->cls) --w->cls->windows;
    R().windows.Remove(FromHwnd(hwnd));
}

void SendDestroyTree(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return;
    w->destroying = true;
    if (Input().capture == hwnd) {
        Input().capture = nullptr;
        SendMessageA(hwnd, WM_CAPTURECHANGED, 0, 0);
    }
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    w = Find(hwnd);
    if (!w) return;
    const std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        SendDestroyTree(k);
}

void FreeTree(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return;
    w->destroying = true;
    const std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        FreeTree(k);
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    FreeWindow(hwnd);
}

std::string PropKey(LPCSTR name) {
    if (!name) return {};
    if (IS_INTRESOURCE(name)) {
        const ATOM atom = LOWORD(name);
        if (const std::string* s = UserAtomName(atom)) return *s;
        return std::string("#").append(std::to_string(atom));
    }
    return FoldCase(name);
}

bool ReadExtra(const Window* w, int index, void* out, size_t size) {
    if (index < 0 || static_cast<size_t>(index) + size > w->extra.size()) return false;
    std::memcpy(out, w->extra.data() + index, size);
    return true;
}

bool WriteExtra(Window* w, int index, const void* in, size_t size) {
    if (index < 0 || static_cast<size_t>(index) + size > w->extra.size()) return false;
    std::memcpy(w->extra.data() + index, in, size);
    return true;
}

bool MatchesClassAndTitle(const Window* w, LPCSTR className, LPCSTR title) {
    if (className) {
        if (IS_INTRESOURCE(className)) {
            if (!w->cls || w->cls->atom != LOWORD(className)) return false;
        } else if (!w->cls || !EqualNoCase(w->cls->name, className)) {
            return false;
        }
    }
    return !title || EqualNoCase(w->text, title);
}

} // namespace

MINMAXINFO DefaultMinMax() {
    MINMAXINFO m{};
    m.ptMaxSize = {platform::ScreenWidth() + 2 * kSizeFrameWidth,
                   platform::ScreenHeight() + 2 * kSizeFrameWidth};
    m.ptMaxPosition = {-kSizeFrameWidth, -kSizeFrameWidth};
    m.ptMinTrackSize = {112, 27};
    m.ptMaxTrackSize = {platform::ScreenWidth() + 12, platform::ScreenHeight() + 12};
    return m;
}

// ---- Atoms and names ----------------------------------------------------------------------

std::string FoldCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(ToUpper1252(static_cast<unsigned char>(c)));
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToUpper1252(static_cast<unsigned char>(a[i])) !=
            ToUpper1252(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

ATOM FindUserAtom(std::string_view name) {
    const std::string key = FoldCase(name);
    const auto& atoms = R().atoms;
    for (size_t i = 0; i < atoms.size(); ++i)
        if (atoms[i] == key) return static_cast<ATOM>(kFirstUserAtom + i);
    return 0;
}

ATOM AddUserAtom(std::string_view name) {
    if (name.empty() || name.size() > 255) return 0;
    if (ATOM a = FindUserAtom(name)) return a;
    auto& atoms = R().atoms;
    if (atoms.size() >= 0x10000u - kFirstUserAtom) return 0;
    atoms.push_back(FoldCase(name));
    return static_cast<ATOM>(kFirstUserAtom + atoms.size() - 1);
}

const std::string* UserAtomName(ATOM atom) {
    const auto& atoms = R().atoms;
    if (atom < kFirstUserAtom || atom - kFirstUserAtom >= static_cast<int>(atoms.size()))
        return nullptr;
    return &atoms[atom - kFirstUserAtom];
}

// ---- Classes ------------------------------------------------------------------------------

std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance) {
    if (!name) return nullptr;
    std::string wanted;
    ATOM atom = 0;
    if (IS_INTRESOURCE(name)) {
        const WORD ordinal = LOWORD(name);
        if (const char* n = OrdinalClassName(ordinal))
            wanted = n;
        else
            atom = ordinal;
    } else {
        wanted = name;
    }
    std::shared_ptr<WindowClass> global, other;
    for (const auto& c : R().classes) {
        const bool match = atom ? c->atom == atom : EqualNoCase(c->name, wanted);
        if (!match) continue;
        if (!c->system && !(c->style & CS_GLOBALCLASS) && c->instance == instance) return c;
        if (c->system || (c->style & CS_GLOBALCLASS)) {
            if (!global) global = c;
        } else if (!other) {
            other = c;
        }
    }
    return global ? global : other;
}

ATOM RegisterClassInternal(const WNDCLASSEXA& wc, bool system) {
    if (!IsValidClassDescription(wc)) return 0;
    const bool global = system || (wc.style & CS_GLOBALCLASS);
    for (const auto& c : R().classes) {
        if (!EqualNoCase(c->name, wc.lpszClassName)) continue;
        const bool otherGlobal = c->system || (c->style & CS_GLOBALCLASS);
        // A module may not register a name twice, nor two global classes share a name.
        if ((global && otherGlobal) || (!global && !otherGlobal && c->instance == wc.hInstance))
            return 0;
    }
    auto c = MakeClass(wc, system);
    c->atom = AddUserAtom(wc.lpszClassName);
    if (!c->atom) return 0;
    R().classes.push_back(c);
    return c->atom;
}

// ---- The window tree ----------------------------------------------------------------------

Window* Find(HWND hwnd) {
    if (!hwnd) return nullptr;
    const uintptr_t v = reinterpret_cast<uintptr_t>(hwnd);
    if (v > 0xFFFFFFFFu) return nullptr;
    return R().windows.Find(static_cast<uint32_t>(v));
}

HWND Desktop() {
    return R().desktop;
}

bool IsTopLevel(const Window* w) {
    return w && w->parent == R().desktop;
}

Window* TopLevelOf(Window* w) {
    while (w && w->parent && w->parent != R().desktop)
        w = Find(w->parent);
    return w;
}

void CollectTree(HWND root, std::vector<HWND>* out) {
    Window* w = Find(root);
    if (!w) return;
    out->push_back(root);
    for (HWND k : w->children)
        CollectTree(k, out);
}

std::vector<HWND> AllWindows() {
    std::vector<HWND> out;
    for (HWND top : Find(Desktop())->children)
        CollectTree(top, &out);
    return out;
}

bool IsDescendant(HWND ancestor, HWND hwnd) {
    for (Window* w = Find(hwnd); w; w = Find(w->parent))
        if (w->hwnd == ancestor) return true;
    return false;
}

void SendParentNotify(HWND child, UINT event, const POINT* screen) {
    Window* c = Find(child);
    UINT_PTR id = c ? c->id : 0;
    while (c && (c->style & WS_CHILD) && !(c->exStyle & WS_EX_NOPARENTNOTIFY)) {
        const HWND parent = c->parent;
        Window* p = Find(parent);
        if (!p) return;
        LPARAM lp = reinterpret_cast<LPARAM>(child);
        WPARAM wp = MAKEWPARAM(event, id);
        if (screen) {
            const POINT o = ClientOrigin(p);
            lp = MAKELPARAM(screen->x - o.x, screen->y - o.y);
            wp = MAKEWPARAM(event, 0);
        }
        SendMessageA(parent, WM_PARENTNOTIFY, wp, lp);
        c = Find(parent);
    }
}

} // namespace platform::win

using namespace platform::win;

namespace platform {
ATOM RegisterSystemClass(const WNDCLASSEXA& wc) {
    return RegisterClassInternal(wc, true);
}

int ScreenWidth() {
    return gdi::ScreenWidth();
}

int ScreenHeight() {
    return gdi::ScreenHeight();
}

void SetScreenSize(int width, int height) {
    width = std::max(width, 320);
    height = std::max(height, 200);
    gdi::SetScreenGeometry(width, height);
    if (Window* desktop = Find(Desktop())) {
        desktop->rect = {0, 0, width, height};
        desktop->client = desktop->rect;
    }
}
} // namespace platform

extern "C" {

// ---- Classes --------------------------------------------------------------------------------

ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (!wc) return 0;
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return RegisterClassInternal(ex, false);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) return 0;
    return RegisterClassInternal(*wc, false);
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE instance) {
    auto c = FindClass(name, instance);
    // Only the module that registered a class removes it, a global class included: another
    // module that names it (a second copy of a library whose registration failed) leaves it.
    if (!c || c->system || c->windows > 0 || c->instance != instance) return FALSE;
    auto& classes = R().classes;
    classes.erase(std::remove(classes.begin(), classes.end(), c), classes.end());
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR name, LPWNDCLASSEXA wc) {
    auto c = FindClass(name, instance);
    if (!c || !wc) return FALSE;
    wc->cbSize = sizeof(WNDCLASSEXA);
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->clsExtraSize;
    wc->cbWndExtra = c->wndExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    wc->lpszMenuName = c->hasMenuName ? c->menuName.c_str() : nullptr;
    wc->lpszClassName = IS_INTRESOURCE(name) ? c->name.c_str() : name;
    wc->hIconSm = c->iconSmall;
    return c->atom;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, LPWNDCLASSA wc) {
    WNDCLASSEXA ex{};
    if (!wc || !GetClassInfoExA(instance, name, &ex)) return FALSE;
    wc->style = ex.style;
    wc->lpfnWndProc = ex.lpfnWndProc;
    wc->cbClsExtra = ex.cbClsExtra;
    wc->cbWndExtra = ex.cbWndExtra;
    wc->hInstance = ex.hInstance;
    wc->hIcon = ex.hIcon;
    wc->hCursor = ex.hCursor;
    wc->hbrBackground = ex.hbrBackground;
    wc->lpszMenuName = ex.lpszMenuName;
    wc->lpszClassName = ex.lpszClassName;
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
    Window* w = Find(hwnd);
    if (!w || !w->cls || !buffer || size <= 0) return 0;
    const size_t n = std::min(w->cls->name.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, w->cls->name.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    if (!w || !w->cls) return 0;
    WindowClass& c = *w->cls;
    if (index >= 0) {
        ULONG_PTR v = 0;
        if (static_cast<size_t>(index) + sizeof v > c.clsExtra.size()) return 0;
        std::memcpy(&v, c.clsExtra.data() + index, sizeof v);
        return v;
    }
    switch (index) {
    case GCLP_MENUNAME:
        return c.hasMenuName ? reinterpret_cast<ULONG_PTR>(c.menuName.c_str()) : 0;
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM:
        return reinterpret_cast<ULONG_PTR>(c.iconSmall);
    case GCLP_HMODULE:
        return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA:
        return static_cast<ULONG_PTR>(c.wndExtra);
    case GCL_CBCLSEXTRA:
        return static_cast<ULONG_PTR>(c.clsExtraSize);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE:
        return c.style;
    case GCW_ATOM:
        return c.atom;
    default:
        return 0;
    }
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Window* w = Find(hwnd);
    if (!w || !w->cls || w->cls->system) return 0;
    WindowClass& c = *w->cls;
    const ULONG_PTR old = GetClassLongPtrA(hwnd, index);
    if (index >= 0) {
        if (static_cast<size_t>(index) + sizeof value > c.clsExtra.size()) return 0;
        std::memcpy(c.clsExtra.data() + index, &value, sizeof value);
        return old;
    }
    switch (index) {
    case GCLP_HBRBACKGROUND:
        c.background = reinterpret_cast<HBRUSH>(value);
        break;
    case GCLP_HCURSOR:
        c.cursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCLP_HICON:
        c.icon = reinterpret_cast<HICON>(value);
        break;
    case GCLP_HICONSM:
        c.iconSmall = reinterpret_cast<HICON>(value);
        break;
    case GCLP_WNDPROC:
        if (!value) return 0;
        c.proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GCL_STYLE:
        c.style = static_cast<UINT>(value);
        break;
    default:
        return 0;
    }
    return old;
}

DWORD GetClassLongA(HWND hwnd, int index) {
    if (index >= 0) {
        Window* w = Find(hwnd);
        DWORD v = 0;
        if (!w || !w->cls || static_cast<size_t>(index) + sizeof v > w->cls->clsExtra.size())
            return 0;
        std::memcpy(&v, w->cls->clsExtra.data() + index, sizeof v);
        return v;
    }
    if (index == GCLP_WNDPROC || index == GCLP_MENUNAME) return 0; // pointers do not fit
    return static_cast<DWORD>(GetClassLongPtrA(hwnd, index));
}

DWORD SetClassLongA(HWND hwnd, int index, LONG value) {
    if (index >= 0) {
        Window* w = Find(hwnd);
        DWORD old = 0;
        if (!w || !w->cls || w->cls->system ||
            static_cast<size_t>(index) + sizeof old > w->cls->clsExtra.size())
            return 0;
        std::memcpy(&old, w->cls->clsExtra.data() + index, sizeof old);
        std::memcpy(w->cls->clsExtra.data() + index, &value, sizeof value);
        return old;
    }
    if (index == GCLP_WNDPROC || index == GCLP_MENUNAME) return 0;
    return static_cast<DWORD>(SetClassLongPtrA(hwnd, index, value));
}

// ---- Creation and destruction ---------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    auto cls = FindClass(className, instance);
    if (!cls) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    HWND parentHwnd = Desktop();
    HWND owner = nullptr;
    bool messageOnly = false;
    if (child) {
        if (!Find(parent) || parent == Desktop()) return nullptr;
        parentHwnd = parent;
    } else {
        if (parent == HWND_MESSAGE) {
            messageOnly = true;
        } else if (parent && parent != Desktop()) {
            Window* o = Find(parent);
            if (!o) return nullptr;
            owner = TopLevelOf(o)->hwnd;
        }
        style |= WS_CLIPSIBLINGS;
        if (!(style & WS_POPUP)) style |= WS_CAPTION;
        if (menu && !IsMenu(menu)) return nullptr;
    }
    if (!child && x == CW_USEDEFAULT) x = y = 0;
    if (x == CW_USEDEFAULT) x = 0;
    if (y == CW_USEDEFAULT) y = 0;
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : platform::ScreenWidth() * 3 / 4;
        height = child ? 0 : platform::ScreenHeight() * 3 / 4;
    }
    if (height == CW_USEDEFAULT) height = 0;
    width = std::max(width, 0);
    height = std::max(height, 0);

    auto created = std::make_unique<Window>();
    Window* w = created.get();
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    w->exStyle = exStyle;
    w->parent = parentHwnd;
    w->owner = owner;
    w->instance = instance;
    w->messageOnly = messageOnly;
    w->rect = {x, y, x + width, y + height};
    w->normalRect = w->rect;
    if (child)
        w->id = reinterpret_cast<UINT_PTR>(menu);
    else
        w->menu = menu;
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    w->client = DefaultClientRect(w, w->rect);
    const uint32_t handle = R().windows.Add(std::move(created));
    if (!handle) return nullptr;
    const HWND hwnd = ToHwnd(handle);
    w->hwnd = hwnd;
    ++cls->windows;
    Window* p = Find(parentHwnd);
    if (child)
        p->children.push_back(hwnd);
    else
        p->children.insert(p->children.begin(), hwnd);
    if (!child && !menu && cls->hasMenuName) {
        const std::string& n = cls->menuName;
        w->menu = n[0] == '#' ? LoadMenuA(instance, MAKEINTRESOURCE(std::atoi(n.c_str() + 1)))
                              : LoadMenuA(instance, n.c_str());
    }

    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent == HWND_MESSAGE ? nullptr : parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    CBT_CREATEWNDA cbt{&cs, HWND_TOP};
    if (CallCbtHook(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd),
                    reinterpret_cast<LPARAM>(&cbt))) {
        FreeWindow(hwnd);
        return nullptr;
    }
    if (!Find(hwnd)) return nullptr;
    if (!child) {
        MINMAXINFO mmi = DefaultMinMax();
        SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    }
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (Find(hwnd)) FreeTree(hwnd);
        return nullptr;
    }
    w = Find(hwnd);
    if (!w) return nullptr;
    RECT rc = w->rect;
    SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
    w = Find(hwnd);
    if (!w) return nullptr;
    w->client = {rc.left - w->rect.left, rc.top - w->rect.top, rc.right - w->rect.left,
                 rc.bottom - w->rect.top};
    if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    w = Find(hwnd);
    if (!w) return nullptr;
    {
        const int cw = w->client.right - w->client.left;
        const int ch = w->client.bottom - w->client.top;
        const int cx = w->rect.left + w->client.left;
        const int cy = w->rect.top + w->client.top;
        SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(cx, cy));
    }
    if (child) SendParentNotify(hwnd, WM_CREATE, nullptr);
    if (!Find(hwnd)) return nullptr;
    if (style & WS_VISIBLE) {
        if (style & WS_MAXIMIZE)
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
        else if (style & WS_MINIMIZE)
            ShowWindow(hwnd, SW_SHOWMINIMIZED);
        else
            ShowWindow(hwnd, SW_SHOW);
    }
    return Find(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || hwnd == Desktop() || w->destroying) return FALSE;
    if (CallCbtHook(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0)) return FALSE;
    w = Find(hwnd);
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    const bool child = (w->style & WS_CHILD) != 0;
    if (child) SendParentNotify(hwnd, WM_DESTROY, nullptr);
    // Windows it owns go first.
    std::vector<HWND> owned;
    for (HWND top : Find(Desktop())->children)
        if (Window* t = Find(top); t && t->owner == hwnd) owned.push_back(top);
    for (HWND o : owned)
        DestroyWindow(o);
    // Off the screen: the focus and the activation move elsewhere.
    if (!Find(hwnd)) return TRUE;
    if (IsWindowVisible(hwnd) || (Find(hwnd)->style & WS_VISIBLE))
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    w = Find(hwnd);
    if (!w) return TRUE;
    const HWND focus = Input().focus;
    if (focus && IsDescendant(hwnd, focus)) {
        if (child)
            SetFocus(w->parent);
        else
            SetFocus(nullptr);
    }
    if (Input().active == hwnd) ActivateAnother(hwnd);
    SendDestroyTree(hwnd);
    FreeTree(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return Find(hwnd) != nullptr;
}

BOOL IsWindowUnicode(HWND) {
    return FALSE;
}

HWND GetDesktopWindow() {
    return Desktop();
}

// ---- The window tree ------------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    if (w->style & WS_CHILD) return w->parent;
    if (w->style & WS_POPUP) return w->owner;
    return nullptr;
}

HWND SetParent(HWND hwnd, HWND parent) {
    Window* w = Find(hwnd);
    if (!w || hwnd == Desktop()) return nullptr;
    if (!parent) parent = Desktop();
    Window* p = Find(parent);
    if (!p || IsDescendant(hwnd, parent)) return nullptr;
    const HWND old = w->parent;
    if (old == parent) return old;
    if (ReallyVisible(w)) InvalidateParentArea(old, w->rect);
    Unlink(w);
    w->parent = parent;
    if (parent == Desktop())
        p->children.insert(p->children.begin(), hwnd);
    else
        p->children.push_back(hwnd);
    if (ReallyVisible(w)) InvalidateWindow(w, nullptr, true, true);
    return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    Window* w = Find(hwnd);
    if (!w || hwnd == Desktop()) return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->parent;
    case GA_ROOT:
        return TopLevelOf(w)->hwnd;
    case GA_ROOTOWNER: {
        Window* t = TopLevelOf(w);
        while (Window* o = Find(t->owner))
            t = o;
        return t->hwnd;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT command) {
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (command == GW_OWNER) return w->owner;
    if (command == GW_ENABLEDPOPUP) {
        for (HWND top : Find(Desktop())->children)
            if (Window* t = Find(top);
                t && t->owner == hwnd && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED))
                return top;
        return nullptr;
    }
    Window* p = Find(w->parent);
    if (!p) return nullptr;
    const auto& sib = p->children;
    const auto it = std::find(sib.begin(), sib.end(), hwnd);
    if (it == sib.end()) return nullptr;
    switch (command) {
    case GW_HWNDFIRST:
        return sib.front();
    case GW_HWNDLAST:
        return sib.back();
    case GW_HWNDNEXT:
        return it + 1 == sib.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == sib.begin() ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    return GetWindow(hwnd ? hwnd : Desktop(), GW_CHILD);
}

HWND GetLastActivePopup(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    Window* p = Find(w->lastActivePopup);
    if (!p || !(p->style & WS_VISIBLE) || (p->style & WS_DISABLED)) return hwnd;
    // Owned by the window, or by a window it owns (a dialog opened from a dialog).
    int depth = 0;
    for (Window* o = Find(p->owner); o && depth < 64; o = Find(o->owner), ++depth)
        if (o->hwnd == hwnd) return p->hwnd;
    return hwnd;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = Find(hwnd);
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent) return TRUE;
        w = Find(w->parent);
    }
    return FALSE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
    if (!proc) return FALSE;
    if (!parent) return EnumWindows(proc, param);
    if (!Find(parent)) return FALSE;
    std::vector<HWND> all;
    CollectTree(parent, &all);
    for (size_t i = 1; i < all.size(); ++i)
        if (Find(all[i]) && !proc(all[i], param)) break;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
    if (!proc) return FALSE;
    std::vector<HWND> tops;
    for (HWND top : Find(Desktop())->children)
        if (!Find(top)->messageOnly) tops.push_back(top);
    for (HWND top : tops)
        if (Find(top) && !proc(top, param)) break;
    return TRUE;
}

HWND FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR windowName) {
    bool messageOnly = false;
    if (parent == HWND_MESSAGE) {
        messageOnly = true;
        parent = nullptr;
    }
    Window* p = Find(parent ? parent : Desktop());
    if (!p) return nullptr;
    if (after && !Find(after)) return nullptr;
    bool started = after == nullptr;
    for (HWND h : p->children) {
        if (!started) {
            started = h == after;
            continue;
        }
        Window* w = Find(h);
        if (!w || (!parent && w->messageOnly != messageOnly)) continue;
        if (MatchesClassAndTitle(w, className, windowName)) return h;
    }
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    return FindWindowExA(nullptr, nullptr, className, windowName);
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    if (!Find(hwnd)) return 0;
    if (processId) *processId = 1;
    return 1;
}

// ---- Window longs ---------------------------------------------------------------------------

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    if (index >= 0) {
        LONG_PTR v = 0;
        ReadExtra(w, index, &v, sizeof v);
        return v;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID:
        return (w->style & WS_CHILD) ? static_cast<LONG_PTR>(w->id)
                                     : reinterpret_cast<LONG_PTR>(w->menu);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Window* w = Find(hwnd);
    if (!w || hwnd == Desktop()) return 0;
    const LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    if (index >= 0) {
        WriteExtra(w, index, &value, sizeof value);
        return old;
    }
    switch (index) {
    case GWLP_WNDPROC:
        if (value) w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        if (!(w->style & WS_CHILD)) {
            Window* o = Find(reinterpret_cast<HWND>(value));
            w->owner = o && o->hwnd != Desktop() ? TopLevelOf(o)->hwnd : nullptr;
        }
        break;
    case GWLP_ID:
        if (w->style & WS_CHILD)
            w->id = static_cast<UINT_PTR>(value);
        else
            w->menu = reinterpret_cast<HMENU>(value);
        break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        SendMessageA(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&ss));
        w = Find(hwnd);
        if (!w) return old;
        if (index == GWL_STYLE)
            w->style = ss.styleNew;
        else
            w->exStyle = ss.styleNew;
        SendMessageA(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&ss));
        break;
    }
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        return 0;
    }
    return old;
}

LONG GetWindowLongA(HWND hwnd, int index) {
    if (index >= 0) {
        Window* w = Find(hwnd);
        LONG v = 0;
        if (w) ReadExtra(w, index, &v, sizeof v);
        return v;
    }
    if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE) return 0; // pointers do not fit
    return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    if (index >= 0) {
        Window* w = Find(hwnd);
        LONG old = 0;
        if (!w || !ReadExtra(w, index, &old, sizeof old)) return 0;
        WriteExtra(w, index, &value, sizeof value);
        return old;
    }
    if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE) return 0;
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, static_cast<DWORD>(value)));
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    WORD v = 0;
    if (w && index >= 0) ReadExtra(w, index, &v, sizeof v);
    return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = Find(hwnd);
    WORD old = 0;
    if (!w || index < 0 || !ReadExtra(w, index, &old, sizeof old)) return 0;
    WriteExtra(w, index, &value, sizeof value);
    return old;
}

// ---- Text -----------------------------------------------------------------------------------

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!Find(hwnd)) return FALSE;
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    if (!Find(hwnd)) return 0;
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size),
                                         reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
    if (!Find(hwnd)) return 0;
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---- Properties -----------------------------------------------------------------------------

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
    Window* w = Find(hwnd);
    const std::string key = PropKey(name);
    if (!w || key.empty()) return FALSE;
    for (auto& p : w->props)
        if (p.first == key) {
            p.second = data;
            return TRUE;
        }
    w->props.emplace_back(key, data);
    return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
    Window* w = Find(hwnd);
    const std::string key = PropKey(name);
    if (!w || key.empty()) return nullptr;
    for (const auto& p : w->props)
        if (p.first == key) return p.second;
    return nullptr;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
    Window* w = Find(hwnd);
    const std::string key = PropKey(name);
    if (!w || key.empty()) return nullptr;
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (it->first == key) {
            HANDLE data = it->second;
            w->props.erase(it);
            return data;
        }
    return nullptr;
}

int EnumPropsA(HWND hwnd, PROPENUMPROCA proc) {
    Window* w = Find(hwnd);
    if (!w || !proc || w->props.empty()) return -1;
    const auto props = w->props; // the callback may change the list
    int result = -1;
    for (const auto& p : props) {
        result = proc(hwnd, p.first.c_str(), p.second);
        if (!result || !Find(hwnd)) break;
    }
    return result;
}
}
