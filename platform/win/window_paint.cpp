// Painting: every top-level window draws on a surface of its own size (made on first use); a
// window's device context has its origin at the window's place on that surface and is clipped
// to the window and its parents. Update regions are kept as bounding rectangles. A parent's
// drawing is not clipped by its children, so invalidating a parent invalidates the children it
// covers too, and they are painted after it. Nor is a child's drawing clipped by its siblings:
// siblings are painted in the order of their parent's list, the top of the z-order first, so
// that a window that lies behind another one in that order shows over it (a property page over
// the display area of its sheet's tab control, controls inside a group box). Invalidating a
// child therefore invalidates what it covers of the siblings after it too, which are painted
// after it again.
#include <algorithm>

#include "platform/win/gdi.h"
#include "platform/win/gdi_surface.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

struct DcRecord {
    HDC dc;
    HWND hwnd;
};

std::vector<DcRecord>& Dcs() {
    static auto* dcs = new std::vector<DcRecord>; // lives for the whole process
    return *dcs;
}

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) r = {0, 0, 0, 0};
    return r;
}

bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Offset(RECT r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

bool HasFrame(const Window* w) {
    return w->client.left != 0 || w->client.top != 0 ||
           w->client.right != w->rect.right - w->rect.left ||
           w->client.bottom != w->rect.bottom - w->rect.top;
}

gdi::Surface* SurfaceOf(Window* top) {
    if (!top->surface)
        top->surface =
            gdi::CreateSurface(std::max(1, static_cast<int>(top->rect.right - top->rect.left)),
                               std::max(1, static_cast<int>(top->rect.bottom - top->rect.top)));
    return top->surface;
}

// A device context on the window's client area (or its whole window), clipped to `limit` (in
// screen coordinates) as well.
HDC MakeDc(Window* w, bool wholeWindow, const RECT* limit) {
    Window* top = TopLevelOf(w);
    if (!top || top->hwnd == Desktop()) return nullptr;
    gdi::Surface* surface = SurfaceOf(top);
    if (!surface) return nullptr;
    const POINT topOrigin = WindowOrigin(top);
    const POINT origin = wholeWindow ? WindowOrigin(w) : ClientOrigin(w);
    RECT clip = wholeWindow ? ScreenRect(w) : ScreenClientRect(w);
    for (Window* a = w; a && a != top; a = Find(a->parent)) {
        if (!(a->style & WS_VISIBLE)) clip = {0, 0, 0, 0};
        if (a != w) clip = Intersect(clip, ScreenClientRect(a));
    }
    if (w != top) clip = Intersect(clip, ScreenClientRect(top));
    if (limit) clip = Intersect(clip, *limit);
    clip = Offset(clip, -topOrigin.x, -topOrigin.y);
    const HDC dc =
        gdi::CreateSurfaceDC(surface, {origin.x - topOrigin.x, origin.y - topOrigin.y}, clip);
    if (dc) Dcs().push_back({dc, w->hwnd});
    return dc;
}

// The context of the whole screen, asked for with no window: it measures text and answers the
// display's capabilities as a window's context does. The screen has no picture of its own (each
// top-level window keeps its own surface), so what is drawn through it shows nowhere.
HDC ScreenDc() {
    const HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (dc) Dcs().push_back({dc, nullptr});
    return dc;
}

bool Pending(const Window* w) {
    return !Empty(w->update) || w->internalPaint || w->frameDirty;
}

void ClearPending(Window* w) {
    w->update = {};
    w->updateErase = false;
    w->internalPaint = false;
    w->frameDirty = false;
}

HFONT CaptionFont() {
    static HFONT font =
        CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    return font;
}

HFONT MenuFont() {
    static HFONT font =
        CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    return font;
}

// Where the items of a menu bar lie within the bar (in the coordinates of `dc`, which has the menu
// font selected): side by side from the left, each as wide as its text; an item without text is
// empty.
std::vector<RECT> BarItemRects(HDC dc, HMENU menu, const RECT& bar) {
    std::vector<RECT> rects;
    int x = bar.left + 6;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char item[256];
        const int n = GetMenuStringA(menu, static_cast<UINT>(i), item, sizeof item, MF_BYPOSITION);
        if (n <= 0) {
            rects.push_back({x, bar.top, x, bar.bottom});
            continue;
        }
        RECT t{x, bar.top, bar.right, bar.bottom};
        DrawTextA(dc, item, n, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_CALCRECT);
        t.top = bar.top;
        t.bottom = bar.bottom;
        rects.push_back(t);
        x = t.right + 12;
    }
    return rects;
}

void FillColor(HDC dc, RECT r, int index) {
    FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(index + 1)));
}

// The thumb of a window's own scroll bar set by the program (SetScrollInfo), on the track between
// the arrows of `bar`.
void DrawOwnThumb(HDC dc, const WindowScrollBar& b, const RECT& bar, bool vertical) {
    const long long range = static_cast<long long>(b.max) - b.min + 1;
    const long long page = b.page ? b.page : 1;
    if (!b.set || b.max <= b.min || page >= range) return;
    RECT track = bar;
    if (vertical) {
        track.top += kScrollBarSize;
        track.bottom -= kScrollBarSize;
    } else {
        track.left += kScrollBarSize;
        track.right -= kScrollBarSize;
    }
    const int length = vertical ? track.bottom - track.top : track.right - track.left;
    if (length < 8) return;
    const int thumb = std::max(8, static_cast<int>(length * page / range));
    const long long last = range - page;
    const int at =
        static_cast<int>((length - thumb) * std::clamp<long long>(b.pos - b.min, 0, last) /
                         std::max<long long>(1, last));
    RECT r = track;
    if (vertical) {
        r.top += at;
        r.bottom = r.top + thumb;
    } else {
        r.left += at;
        r.right = r.left + thumb;
    }
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

// What `inParent` (in the parent's client coordinates) covers of each visible window of the
// list (children of one parent) is invalidated, with their children there.
void InvalidateCovered(const std::vector<HWND>& windows, const RECT& inParent, bool erase);

// The window's update region grows by the rectangle (its whole client area when null), and
// with `children` the update regions of the children it covers.
void InvalidateTree(Window* w, const RECT* clientRect, bool erase, bool children) {
    if (!w || w->noRedraw || w->hwnd == Desktop()) return;
    const RECT all{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    const RECT r = clientRect ? Intersect(*clientRect, all) : all;
    if (!clientRect && HasFrame(w)) w->frameDirty = true;
    if (!Empty(r)) {
        w->update =
            Empty(w->update)
                ? r
                : RECT{std::min(w->update.left, r.left), std::min(w->update.top, r.top),
                       std::max(w->update.right, r.right), std::max(w->update.bottom, r.bottom)};
        if (erase) w->updateErase = true;
    }
    if (children && !Empty(r)) InvalidateCovered(w->children, r, erase);
}

void InvalidateCovered(const std::vector<HWND>& windows, const RECT& inParent, bool erase) {
    for (HWND k : windows) {
        Window* kw = Find(k);
        if (!kw || !(kw->style & WS_VISIBLE)) continue;
        const RECT covered = Intersect(kw->rect, inParent);
        if (Empty(covered)) continue;
        if (HasFrame(kw)) kw->frameDirty = true;
        const RECT inChild =
            Offset(covered, -(kw->rect.left + kw->client.left), -(kw->rect.top + kw->client.top));
        InvalidateTree(kw, &inChild, erase, true);
    }
}

// The siblings after a child window in its parent's list are painted after it, over what it
// painted where they cover it: the part of them that `inParent` (the child's invalidated area, in
// the parent's client coordinates) covers is invalidated too.
void InvalidateLaterSiblings(const Window* w, const RECT& inParent, bool erase) {
    const Window* p = Find(w->parent);
    if (!p || p->hwnd == Desktop() || Empty(inParent) || !ReallyVisible(w)) return;
    const auto at = std::find(p->children.begin(), p->children.end(), w->hwnd);
    if (at == p->children.end()) return;
    InvalidateCovered(std::vector<HWND>(at + 1, p->children.end()), inParent, erase);
}

} // namespace

void InvalidateWindow(Window* w, const RECT* clientRect, bool erase, bool children) {
    if (!w || w->noRedraw || w->hwnd == Desktop()) return;
    InvalidateTree(w, clientRect, erase, children);
    if (IsTopLevel(w)) return;
    const RECT all{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    const RECT inClient = clientRect ? Intersect(*clientRect, all) : all;
    RECT inParent = Offset(inClient, w->rect.left + w->client.left, w->rect.top + w->client.top);
    if (!clientRect) inParent = w->rect; // the frame is drawn again too
    InvalidateLaterSiblings(w, inParent, erase);
}

void InvalidateParentArea(HWND parent, const RECT& rectInParent) {
    Window* p = Find(parent);
    if (!p || parent == Desktop()) return;
    InvalidateWindow(p, &rectInParent, true, true);
}

HWND NextWindowToPaint(HWND filter) {
    for (HWND h : AllWindows()) {
        Window* w = Find(h);
        if (!w || !Pending(w) || !ReallyVisible(w)) continue;
        if (filter && h != filter && !IsChild(filter, h)) continue;
        return h;
    }
    return nullptr;
}

void PaintTree(HWND root, bool includeHidden) {
    std::vector<HWND> tree;
    CollectTree(root, &tree);
    for (HWND h : tree) {
        Window* w = Find(h);
        if (!w || !Pending(w)) continue;
        bool visible = true;
        for (Window* a = w; a && a->hwnd != Desktop(); a = Find(a->parent)) {
            if (includeHidden && a->hwnd == root) break;
            if (!(a->style & WS_VISIBLE)) visible = false;
        }
        if (!visible) continue;
        SendMessageA(h, WM_PAINT, 0, 0);
        if ((w = Find(h))) ClearPending(w);
    }
}

std::vector<RECT> MenuBarItemRects(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD) || !w->menu || !IsMenu(w->menu)) return {};
    const RECT client = ScreenClientRect(w);
    const RECT bar{client.left, client.top - kMenuBarHeight, client.right, client.top};
    // Measured as DefaultNcPaint draws: on a context of the window with the menu font.
    const HDC dc = GetWindowDC(hwnd);
    if (!dc) return {};
    const HGDIOBJ old = SelectObject(dc, MenuFont());
    std::vector<RECT> rects = BarItemRects(dc, w->menu, bar);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return rects;
}

void ReleaseSurface(Window* w) {
    if (w->surface) gdi::DestroySurface(w->surface);
    w->surface = nullptr;
}

void ResizeSurfaceOf(Window* w) {
    if (w->surface)
        gdi::ResizeSurface(w->surface, std::max(1, static_cast<int>(w->rect.right - w->rect.left)),
                           std::max(1, static_cast<int>(w->rect.bottom - w->rect.top)));
}

LRESULT DefaultEraseBackground(HWND hwnd, HDC dc) {
    Window* w = Find(hwnd);
    if (!w || !w->cls || !w->cls->background || !dc) return 0;
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(dc, &rc, w->cls->background);
    return 1;
}

LRESULT DefaultCtlColor(UINT message, HDC dc) {
    int text = COLOR_WINDOWTEXT, back = COLOR_WINDOW;
    switch (message) {
    case WM_CTLCOLORSCROLLBAR:
        back = COLOR_SCROLLBAR;
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        break;
    default: // buttons, statics, dialogs and message boxes: the 3-D face
        back = COLOR_3DFACE;
        text = COLOR_BTNTEXT;
        break;
    }
    if (dc) {
        SetTextColor(dc, GetSysColor(text));
        SetBkColor(dc, GetSysColor(back));
    }
    return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
}

void DefaultNcPaint(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !HasFrame(w)) return;
    const HDC dc = MakeDc(w, true, nullptr);
    if (!dc) return;
    const int width = w->rect.right - w->rect.left;
    const int height = w->rect.bottom - w->rect.top;
    RECT r{0, 0, width, height};
    // The outer frame.
    if (w->style & (WS_THICKFRAME | WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        const int rest = ((w->style & WS_THICKFRAME) ? kSizeFrameWidth : kDialogFrameWidth) - 2;
        for (int i = 0; i < rest; ++i) {
            FrameRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1)));
            InflateRect(&r, -1, -1);
        }
    } else if (w->style & WS_BORDER) {
        FrameRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOWFRAME + 1)));
        InflateRect(&r, -1, -1);
    }
    // The caption.
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        RECT cap{r.left, r.top, r.right, r.top + kCaptionHeight - 1}; // and a line below
        const bool active = CaptionActive(hwnd);
        FillColor(dc, cap, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        RECT text = cap;
        text.left += 3;
        // The close box, and the minimize and maximize boxes of a window with either style
        // (restore in place of the one whose state the window is in; grayed without its style).
        CaptionBoxes boxes = CaptionBoxesOf(w);
        if (!IsRectEmpty(&boxes.close)) {
            DrawFrameControl(dc, &boxes.close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
            text.right = boxes.close.left - 2;
        }
        if (!IsRectEmpty(&boxes.maximize)) {
            const bool minimized = (w->style & WS_MINIMIZE) != 0;
            const bool maximized = (w->style & WS_MAXIMIZE) != 0;
            DrawFrameControl(dc, &boxes.maximize, DFC_CAPTION,
                             (maximized ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
                                 ((w->style & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE));
            DrawFrameControl(dc, &boxes.minimize, DFC_CAPTION,
                             (minimized ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN) |
                                 ((w->style & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE));
            text.right = boxes.minimize.left - 2;
        }
        const HGDIOBJ oldFont = SelectObject(dc, CaptionFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawTextA(dc, w->text.c_str(), static_cast<int>(w->text.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, oldFont);
        RECT line{r.left, cap.bottom, r.right, cap.bottom + 1};
        FillColor(dc, line, COLOR_3DFACE);
        r.top += kCaptionHeight;
    }
    // A minimized window is its caption alone.
    if ((w->style & WS_MINIMIZE) && IsTopLevel(w)) {
        ReleaseDC(hwnd, dc);
        return;
    }
    // The menu bar: the items' texts side by side.
    if (!(w->style & WS_CHILD) && w->menu && IsMenu(w->menu)) {
        RECT bar{r.left, r.top, r.right, r.top + kMenuBarHeight};
        FillColor(dc, bar, COLOR_MENU);
        const HGDIOBJ oldFont = SelectObject(dc, MenuFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        const std::vector<RECT> items = BarItemRects(dc, w->menu, bar);
        for (size_t i = 0; i < items.size(); ++i) {
            char item[256];
            const int n =
                GetMenuStringA(w->menu, static_cast<UINT>(i), item, sizeof item, MF_BYPOSITION);
            RECT t = items[i];
            if (n > 0) DrawTextA(dc, item, n, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
        SelectObject(dc, oldFont);
        r.top += kMenuBarHeight;
    }
    // Edges inside the frame.
    if (w->exStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (w->exStyle & WS_EX_STATICEDGE) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    // Scroll bars: the track with its two arrow buttons.
    const RECT& c = w->client;
    if (w->style & WS_VSCROLL) {
        RECT bar{c.right, c.top, c.right + kScrollBarSize, c.bottom};
        FillColor(dc, bar, COLOR_SCROLLBAR);
        RECT up{bar.left, bar.top, bar.right, bar.top + kScrollBarSize};
        RECT down{bar.left, bar.bottom - kScrollBarSize, bar.right, bar.bottom};
        const UINT off = w->scroll[SB_VERT].disabledArrows;
        DrawFrameControl(dc, &up, DFC_SCROLL,
                         DFCS_SCROLLUP | ((off & ESB_DISABLE_LTUP) ? DFCS_INACTIVE : 0));
        DrawFrameControl(dc, &down, DFC_SCROLL,
                         DFCS_SCROLLDOWN | ((off & ESB_DISABLE_RTDN) ? DFCS_INACTIVE : 0));
        DrawOwnThumb(dc, w->scroll[SB_VERT], bar, true);
    }
    if (w->style & WS_HSCROLL) {
        RECT bar{c.left, c.bottom, c.right, c.bottom + kScrollBarSize};
        FillColor(dc, bar, COLOR_SCROLLBAR);
        RECT left{bar.left, bar.top, bar.left + kScrollBarSize, bar.bottom};
        RECT right{bar.right - kScrollBarSize, bar.top, bar.right, bar.bottom};
        const UINT off = w->scroll[SB_HORZ].disabledArrows;
        DrawFrameControl(dc, &left, DFC_SCROLL,
                         DFCS_SCROLLLEFT | ((off & ESB_DISABLE_LTUP) ? DFCS_INACTIVE : 0));
        DrawFrameControl(dc, &right, DFC_SCROLL,
                         DFCS_SCROLLRIGHT | ((off & ESB_DISABLE_RTDN) ? DFCS_INACTIVE : 0));
        DrawOwnThumb(dc, w->scroll[SB_HORZ], bar, false);
    }
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
        RECT corner{c.right, c.bottom, c.right + kScrollBarSize, c.bottom + kScrollBarSize};
        FillColor(dc, corner, COLOR_3DFACE);
    }
    ReleaseDC(hwnd, dc);
}

int CaptionWidthFor(HWND hwnd, const std::string& text) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    // Room taken beside the text as DefaultNcPaint lays the caption out: 3 pixels before it, the
    // close box (16 pixels with 2 on its right) and 2 pixels between the text and the box.
    const int decorations = 3 + ((w->style & WS_SYSMENU) ? 16 + 2 + 2 : 0);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, w->style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL), FALSE,
                       w->exStyle);
    SIZE extent{0, 0};
    if (const HDC dc = CreateCompatibleDC(nullptr)) {
        const HGDIOBJ old = SelectObject(dc, CaptionFont());
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    return static_cast<int>(extent.cx) + decorations + (frame.right - frame.left);
}

} // namespace platform::win

using namespace platform::win;

namespace platform {
bool SaveWindowPng(HWND hwnd, const char* path) {
    Window* w = Find(hwnd);
    if (!w || !path || hwnd == Desktop()) return false;
    Window* top = TopLevelOf(w);
    InvalidateWindow(top, nullptr, true, true);
    PaintTree(top->hwnd, true);
    w = Find(hwnd);
    top = w ? TopLevelOf(w) : nullptr;
    if (!top) return false;
    gdi::Surface* surface = SurfaceOf(top);
    if (!surface) return false;
    const POINT o = WindowOrigin(top);
    const RECT area = Offset(ScreenRect(w), -o.x, -o.y);
    return gdi::SavePng(surface, area, path);
}
} // namespace platform

extern "C" {

HDC GetDC(HWND hwnd) {
    if (!hwnd) return ScreenDc();
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    return MakeDc(w, false, nullptr);
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD) {
    if (!hwnd) return ScreenDc();
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    if (!clip) return MakeDc(w, false, nullptr);
    RECT box;
    if (GetRgnBox(clip, &box) == ERROR) return MakeDc(w, false, nullptr);
    return MakeDc(w, false, &box);
}

HDC GetWindowDC(HWND hwnd) {
    if (!hwnd) return ScreenDc();
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    return MakeDc(w, true, nullptr);
}

int ReleaseDC(HWND, HDC dc) {
    auto& dcs = Dcs();
    const auto it =
        std::find_if(dcs.begin(), dcs.end(), [dc](const DcRecord& r) { return r.dc == dc; });
    if (it == dcs.end()) return 0;
    dcs.erase(it);
    platform::gdi::ReleaseSurfaceDC(dc);
    return 1;
}

HWND WindowFromDC(HDC dc) {
    for (const DcRecord& r : Dcs())
        if (r.dc == dc) return Find(r.hwnd) ? r.hwnd : nullptr;
    return nullptr;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    Window* w = Find(hwnd);
    if (!w || !paint) return nullptr;
    *paint = {};
    const RECT update = w->update;
    const bool erase = w->updateErase;
    const bool frame = w->frameDirty;
    ClearPending(w);
    if (frame) {
        SendMessageA(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = Find(hwnd))) return nullptr;
    }
    const POINT o = ClientOrigin(w);
    const RECT limit = Offset(update, o.x, o.y);
    const HDC dc = MakeDc(w, false, &limit);
    if (!dc) return nullptr;
    paint->hdc = dc;
    paint->rcPaint = update;
    paint->fErase = FALSE;
    if (erase && !Empty(update))
        paint->fErase =
            SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        for (HWND top : std::vector<HWND>(Find(Desktop())->children))
            InvalidateWindow(Find(top), nullptr, erase != FALSE, true);
        return TRUE;
    }
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    InvalidateWindow(w, rect, erase != FALSE, true);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (!rect) {
        w->update = {};
        w->updateErase = false;
        w->internalPaint = false;
        return TRUE;
    }
    RECT rest;
    if (!SubtractRect(&rest, &w->update, rect)) rest = {};
    w->update = Empty(rest) ? RECT{} : rest;
    if (Empty(w->update)) w->updateErase = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = Empty(w->update) ? RECT{} : w->update;
    return !Empty(w->update);
}

BOOL UpdateWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (Pending(w) && ReallyVisible(w)) {
        SendMessageA(hwnd, WM_PAINT, 0, 0);
        if ((w = Find(hwnd))) ClearPending(w);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    Window* w = Find(hwnd ? hwnd : Desktop());
    if (!w) return FALSE;
    if (!hwnd) {
        if (flags & RDW_INVALIDATE) InvalidateRect(nullptr, nullptr, (flags & RDW_ERASE) != 0);
        return TRUE;
    }
    RECT box;
    const RECT* area = rect;
    if (!area && region && GetRgnBox(region, &box) != ERROR) area = &box;
    const bool children = !(flags & RDW_NOCHILDREN);
    if (flags & RDW_INVALIDATE) {
        InvalidateWindow(w, area, (flags & RDW_ERASE) != 0, children);
        if ((flags & RDW_FRAME) && HasFrame(w)) w->frameDirty = true;
    }
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
    if (flags & RDW_VALIDATE) ValidateRect(hwnd, area);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        if (children)
            PaintTree(hwnd, false);
        else
            UpdateWindow(hwnd);
    }
    return TRUE;
}
}
