// Window geometry and state: the fixed non-client frame, positions and sizes (SetWindowPos and
// the functions built on it), showing and hiding, enabling, coordinate mapping, hit testing and
// z-order.
#include <algorithm>

#include "platform/win/handle_table.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

// Thicknesses of the four sides, not a rectangle: each is how far the client area lies inside that
// edge of the window.
struct Frame {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The outer kinds exclude each other and the first match wins, while the two edge styles add to
// whichever was chosen. WS_CAPTION contains WS_DLGFRAME, so a captioned window without
// WS_THICKFRAME gets the dialog frame, not the thin border.
int FrameWidth(DWORD style, DWORD exStyle) {
    int f = 0;
    if (style & WS_THICKFRAME)
        f = kSizeFrameWidth;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        f = kDialogFrameWidth;
    else if (style & WS_BORDER)
        f = kBorderWidth;
    if (exStyle & WS_EX_CLIENTEDGE) f += kClientEdgeWidth;
    if (exStyle & WS_EX_STATICEDGE) f += kStaticEdgeWidth;
    return f;
}

// The non-client frame of a window with these styles, without scroll bars.
Frame FrameOf(DWORD style, DWORD exStyle, bool menuBar) {
    const int f = FrameWidth(style, exStyle);
    Frame fr{f, f, f, f};
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared; a plain
    // non-zero test would give a caption to a window that only has a border.
    if ((style & WS_CAPTION) == WS_CAPTION) fr.top += kCaptionHeight;
    if (menuBar) fr.top += kMenuBarHeight;
    return fr;
}

// Only a window without WS_CHILD shows its menu as a bar, and a handle that is no longer a menu
// takes no room in the frame.
bool HasMenuBar(const Window* w) {
    return !(w->style & WS_CHILD) && w->menu && IsMenu(w->menu);
}

// Follows the whole chain of owners, so a dialog owned by a dialog of `owner` counts too. A window
// is not its own owner, which is why RaiseTopLevel adds the raised window separately.
bool IsOwnedBy(HWND hwnd, HWND owner) {
    for (Window* w = Find(hwnd); w && w->owner; w = Find(w->owner))
        if (w->owner == owner) return true;
    return false;
}

// Moves a top-level window to the top of the z-order, with the windows it owns above it.
void RaiseTopLevel(HWND hwnd) {
    auto& list = Find(Desktop())->children;
    std::vector<HWND> group;
    for (HWND t : list)
        if (t != hwnd && IsOwnedBy(t, hwnd)) group.push_back(t);
    // The front of the list is the top, so the window goes in after the ones it owns, which keep
    // their order among themselves. With D1 and D2 owned by B, raising B turns A, D1, B, D2 into
    // D1, D2, B, A.
    group.push_back(hwnd);
    list.erase(std::remove_if(
                   list.begin(), list.end(),
                   [&](HWND h) { return std::find(group.begin(), group.end(), h) != group.end(); }),
               list.end());
    list.insert(list.begin(), group.begin(), group.end());
}

// Reorders the parent's list of children, whose front is the top. A top-level window sent to the
// top takes its owned windows along through RaiseTopLevel; every other case moves this one window
// alone.
void ChangeZOrder(Window* w, HWND after) {
    Window* p = Find(w->parent);
    if (!p) return;
    // HWND_TOP is the null handle, so a caller that passes nullptr without SWP_NOZORDER asks for
    // the top.
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        if (IsTopLevel(w)) {
            if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
            if (after == HWND_NOTOPMOST) w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
            RaiseTopLevel(w->hwnd);
            return;
        }
    }
    auto& kids = p->children;
    // Any other value must be a sibling different from the window itself. This is checked before
    // the erase below: an `after` that is not in the list would make the last insert go one past
    // its end.
    if (after != HWND_BOTTOM && after != HWND_TOP && after != HWND_TOPMOST &&
        after != HWND_NOTOPMOST &&
        (after == w->hwnd || std::find(kids.begin(), kids.end(), after) == kids.end()))
        return;
    // Taken out first, so that the window is in the list once and the position of `after` is
    // looked up in the shortened list. Moving A behind C in A, B, C gives B, C and then B, C, A.
    kids.erase(std::remove(kids.begin(), kids.end(), w->hwnd), kids.end());
    if (after == HWND_BOTTOM)
        kids.push_back(w->hwnd);
    else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST)
        kids.insert(kids.begin(), w->hwnd);
    else
        kids.insert(std::find(kids.begin(), kids.end(), after) + 1, w->hwnd);
}

// The moves collected between BeginDeferWindowPos and EndDeferWindowPos, at most one for each
// window, in the order in which the windows were first named.
struct DeferInfo {
    std::vector<WINDOWPOS> moves;
};

HandleTable<DeferInfo>& DeferTable() {
    static auto* table = new HandleTable<DeferInfo>; // lives for the whole process
    return *table;
}

// Names the commands that leave the activation alone; any other value, unknown ones included,
// activates. SW_SHOWMINIMIZED is therefore an activating command and SW_MINIMIZE is not.
bool IsActivatingShow(int command) {
    return command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE &&
           command != SW_MINIMIZE && command != SW_FORCEMINIMIZE && command != SW_HIDE;
}

} // namespace

// A top-level window's rectangle is in screen coordinates, a child's is relative to its parent's
// client area, so this and ClientOrigin call each other up the chain. With a top-level window at
// (100, 50) whose client area starts at (4, 23), a child at (10, 10) has its origin at (114, 83).
POINT WindowOrigin(const Window* w) {
    if (!w || w->hwnd == Desktop()) return {0, 0};
    if (IsTopLevel(w)) return {w->rect.left, w->rect.top};
    const POINT o = ClientOrigin(Find(w->parent));
    return {o.x + w->rect.left, o.y + w->rect.top};
}

// A null window and the desktop both give the screen's origin, which MapWindowPoints relies on for
// its null handles. `client` is relative to the window's own corner, not to the parent.
POINT ClientOrigin(const Window* w) {
    if (!w || w->hwnd == Desktop()) return {0, 0};
    const POINT o = WindowOrigin(w);
    return {o.x + w->client.left, o.y + w->client.top};
}

RECT ScreenRect(const Window* w) {
    const POINT o = WindowOrigin(w);
    return {o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
}

RECT ScreenClientRect(const Window* w) {
    const POINT o = ClientOrigin(w);
    return {o.x, o.y, o.x + (w->client.right - w->client.left),
            o.y + (w->client.bottom - w->client.top)};
}

// The result is relative to the window's corner, so only the size of `windowRect` matters and not
// its place.
RECT DefaultClientRect(const Window* w, const RECT& windowRect) {
    // A minimized top-level window is its caption alone.
    if ((w->style & WS_MINIMIZE) && IsTopLevel(w)) return {0, 0, 0, 0};
    const Frame f = FrameOf(w->style, w->exStyle, HasMenuBar(w));
    const int width = windowRect.right - windowRect.left;
    const int height = windowRect.bottom - windowRect.top;
    RECT c{f.left, f.top, width - f.right, height - f.bottom};
    // Scroll bars lie outside the client area, directly at its right and bottom edges;
    // DefaultHitTest and DefaultNcPaint find them from there.
    if (w->style & WS_VSCROLL) c.right -= kScrollBarSize;
    if (w->style & WS_HSCROLL) c.bottom -= kScrollBarSize;
    // A window smaller than its frame gets an empty client area instead of one with a negative
    // width or height.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    return c;
}

// Takes a screen point and tries the parts in order, the first match winning, so the later tests
// may assume that the earlier parts are ruled out.
LRESULT DefaultHitTest(Window* w, POINT pt) {
    const RECT wr = ScreenRect(w);
    if (!PtInRect(&wr, pt)) return HTNOWHERE;
    // The boxes of the caption, then a minimized window's caption everywhere else.
    const CaptionBoxes boxes = CaptionBoxesOf(w);
    // The caption boxes are relative to the window's corner, as DefaultNcPaint draws them, so the
    // point is shifted to match. A box that the window lacks is empty and contains no point.
    const POINT in{pt.x - wr.left, pt.y - wr.top};
    if (PtInRect(&boxes.close, in)) return HTCLOSE;
    if (PtInRect(&boxes.maximize, in)) return HTMAXBUTTON;
    if (PtInRect(&boxes.minimize, in)) return HTMINBUTTON;
    if ((w->style & WS_MINIMIZE) && IsTopLevel(w)) return HTCAPTION;
    const RECT cr = ScreenClientRect(w);
    if (PtInRect(&cr, pt)) return HTCLIENT;
    if ((w->style & WS_VSCROLL) && pt.x >= cr.right && pt.x < cr.right + kScrollBarSize &&
        pt.y >= cr.top && pt.y < cr.bottom)
        return HTVSCROLL;
    if ((w->style & WS_HSCROLL) && pt.y >= cr.bottom && pt.y < cr.bottom + kScrollBarSize &&
        pt.x >= cr.left && pt.x < cr.right)
        return HTHSCROLL;
    const int f = FrameWidth(w->style, w->exStyle);
    const bool inFrame =
        pt.x < wr.left + f || pt.x >= wr.right - f || pt.y < wr.top + f || pt.y >= wr.bottom - f;
    if (inFrame) {
        // Only a thick frame can be dragged to size the window; any other frame answers with a
        // plain border.
        if (!(w->style & WS_THICKFRAME)) return HTBORDER;
        const bool left = pt.x < wr.left + f, right = pt.x >= wr.right - f;
        const bool top = pt.y < wr.top + f, bottom = pt.y >= wr.bottom - f;
        // Top and bottom are tested before the sides, so the corners win over the edges. With a
        // frame of 4 on a window 100 wide at (0, 0), (2, 3) is the top left corner, (50, 3) the
        // top and (2, 50) the left edge.
        if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        return left ? HTLEFT : HTRIGHT;
    }
    if ((w->style & WS_CAPTION) == WS_CAPTION && pt.y < wr.top + f + kCaptionHeight)
        return HTCAPTION;
    if (HasMenuBar(w)) return HTMENU;
    return HTBORDER;
}

// Needs WS_VISIBLE on the window and on every parent below the desktop. A null window, or a chain
// that breaks before it reaches the desktop, counts as not visible.
bool ReallyVisible(const Window* w) {
    for (; w && w->hwnd != Desktop(); w = Find(w->parent))
        if (!(w->style & WS_VISIBLE)) return false;
    return w != nullptr;
}

// The same walk for WS_DISABLED: one disabled parent is enough to make the window count as
// disabled, unlike IsWindowEnabled, which looks at the window's own style only.
bool ReallyEnabled(const Window* w) {
    for (; w && w->hwnd != Desktop(); w = Find(w->parent))
        if (w->style & WS_DISABLED) return false;
    return w != nullptr;
}

// Goes down from `root` one level at a time, into the frontmost child that accepts the point, and
// stops at the window where no child does. Children are asked with WM_NCHITTEST; `root` itself is
// tested only for visibility and its rectangle.
HWND DeepestWindowAt(HWND root, POINT pt) {
    Window* w = Find(root);
    if (!w || !(w->style & WS_VISIBLE)) return nullptr;
    const RECT wr = ScreenRect(w);
    if (!PtInRect(&wr, pt)) return nullptr;
    HWND current = root;
    for (;;) {
        Window* c = Find(current);
        if (!c) return nullptr;
        const RECT cr = ScreenClientRect(c);
        // A point on the frame of a window belongs to that window, since children lie within the
        // client area.
        if (!PtInRect(&cr, pt)) return current;
        // A copy, because the handlers of WM_NCHITTEST run in the loop and may create, destroy or
        // reorder children.
        const std::vector<HWND> kids = c->children;
        HWND next = nullptr;
        bool blocked = false;
        for (HWND k : kids) {
            Window* kw = Find(k);
            if (!kw || !(kw->style & WS_VISIBLE)) continue;
            const RECT kr = ScreenRect(kw);
            if (!PtInRect(&kr, pt)) continue;
            const LRESULT hit = SendMessageA(k, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
            kw = Find(k);
            if (!kw) continue;
            // A transparent child lets the point through to the siblings behind it, whereas a
            // disabled one ends the search at the parent.
            if (hit == HTTRANSPARENT) continue;
            if (kw->style & WS_DISABLED) {
                blocked = true; // a disabled control takes no input: its parent gets it
                break;
            }
            next = k;
            break;
        }
        if (blocked || !next) return Find(current) ? current : nullptr;
        current = next;
    }
}

// Prefers the owner, so that closing or hiding a dialog returns to the window it belongs to.
// Otherwise the frontmost visible and enabled top-level window is taken, leaving out those owned
// by the window that goes away; with none left, `next` stays null.
void ActivateAnother(HWND leaving) {
    Window* l = Find(leaving);
    HWND next = nullptr;
    if (l) {
        if (Window* o = Find(l->owner); o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED))
            next = o->hwnd;
    }
    if (!next) {
        for (HWND t : Find(Desktop())->children) {
            Window* tw = Find(t);
            if (!tw || t == leaving || tw->messageOnly || !(tw->style & WS_VISIBLE) ||
                (tw->style & WS_DISABLED) || IsOwnedBy(t, leaving))
                continue;
            next = t;
            break;
        }
    }
    ActivateWindow(next, false);
}

} // namespace platform::win

using namespace platform::win;

extern "C" {

// Takes the parents into account, so a child with WS_VISIBLE in a hidden parent is reported as not
// visible.
BOOL IsWindowVisible(HWND hwnd) {
    return ReallyVisible(Find(hwnd));
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

// Grows a client rectangle by the frame that DefaultClientRect takes off. Scroll bars are not
// counted, so a window with WS_VSCROLL or WS_HSCROLL gets a smaller client area than the one asked
// for.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    const Frame f = FrameOf(style, exStyle, menu != FALSE);
    rect->left -= f.left;
    rect->top -= f.top;
    rect->right += f.right;
    rect->bottom += f.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = Find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = ScreenRect(w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Window* w = Find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    Window* w = Find(hwnd);
    if (!w || !point) return FALSE;
    const POINT o = ClientOrigin(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    Window* w = Find(hwnd);
    if (!w || !point) return FALSE;
    const POINT o = ClientOrigin(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// Shifts the points by the difference of the two client origins, a null handle standing for the
// screen. From an origin of (100, 50) to one of (30, 20) each point moves by (70, 30). The result
// packs the shift into two words, so 0 means either an unknown window or no shift.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    Window* f = from ? Find(from) : nullptr;
    Window* t = to ? Find(to) : nullptr;
    if ((from && !f) || (to && !t)) return 0;
    const POINT of = ClientOrigin(f);
    const POINT ot = ClientOrigin(t);
    const int dx = of.x - ot.x, dy = of.y - ot.y;
    if (points)
        for (UINT i = 0; i < count; ++i) {
            points[i].x += dx;
            points[i].y += dy;
        }
    return MAKELONG(dx, dy);
}

HWND WindowFromPoint(POINT point) {
    for (HWND t : Find(Desktop())->children) {
        Window* tw = Find(t);
        if (!tw || tw->messageOnly) continue;
        // A window that a manager keeps minimized keeps its rectangle but is not on the screen:
        // the pointer there is over the windows under it.
        if ((tw->style & WS_MINIMIZE) && tw->keptMinimized) continue;
        if (HWND h = DeepestWindowAt(t, point)) return h;
    }
    return Desktop();
}

// Looks at direct children only and sends no messages; point and child rectangles are both in the
// parent's client coordinates. Outside the client area the result is null, inside it but on no
// child the parent itself.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    Window* p = Find(parent);
    if (!p) return nullptr;
    const RECT cr{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
    if (!PtInRect(&cr, point)) return nullptr;
    const std::vector<HWND> kids = p->children;
    for (HWND k : kids) {
        Window* kw = Find(k);
        if (!kw) continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(kw->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (kw->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (kw->exStyle & WS_EX_TRANSPARENT)) continue;
        if (PtInRect(&kw->rect, point)) return k;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

// The path on which moving, sizing, showing, hiding and reordering meet. The window may change the
// request first, then the rectangle, client area, z-order and visibility are set, and repainting
// and activation follow from what changed. Handlers can destroy the window, so it is looked up
// again after messages.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = Find(hwnd);
    if (!w || hwnd == Desktop()) return FALSE;
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    // Fields that the flags declare unused get the present values, so that the handler of
    // WM_WINDOWPOSCHANGING sees real numbers and the new rectangle can be built from `wp` without
    // asking the flags again.
    if (flags & SWP_NOMOVE) {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->rect.right - w->rect.left;
        wp.cy = w->rect.bottom - w->rect.top;
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        w = Find(hwnd);
        if (!w) return FALSE;
    }
    // Clamped after the handler has run, since it may have written a negative size as well.
    wp.cx = std::max(wp.cx, 0);
    wp.cy = std::max(wp.cy, 0);
    const RECT oldRect = w->rect;
    // Taken before the style and the parent's picture change: the old place needs repainting only
    // if the window showed there.
    const bool wasVisible = ReallyVisible(w);
    const bool showing = (wp.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
    const bool hiding = (wp.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE);
    const RECT newRect{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    const bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
                       (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
    // Tells the receiver of WM_WINDOWPOSCHANGED what really stayed the same, even when the caller
    // passed the old values without these flags.
    if (!moved) wp.flags |= SWP_NOMOVE;
    if (!sized) wp.flags |= SWP_NOSIZE;
    w->rect = newRect;
    // ShowWindow sets the minimized or maximized style before it calls here, so the rectangle of
    // that state does not overwrite the one to restore to.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = newRect;
    if (sized || (wp.flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS params{};
        // The message carries the new window rectangle, the old one and the old client area, all
        // in the coordinates of `rect`; the handler replaces the first with the new client area.
        params.rgrc[0] = newRect;
        params.rgrc[1] = oldRect;
        params.rgrc[2] = {oldRect.left + w->client.left, oldRect.top + w->client.top,
                          oldRect.left + w->client.right, oldRect.top + w->client.bottom};
        params.lppos = &wp;
        SendMessageA(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        w = Find(hwnd);
        if (!w) return FALSE;
        const RECT& c = params.rgrc[0];
        // Back to an offset from the window's corner: with the window at 100 and a client area
        // starting at 104, `client.left` becomes 4.
        w->client = {c.left - w->rect.left, c.top - w->rect.top, c.right - w->rect.left,
                     c.bottom - w->rect.top};
        if (IsTopLevel(w)) ResizeSurfaceOf(w);
    }
    if (!(wp.flags & SWP_NOZORDER)) ChangeZOrder(w, wp.hwndInsertAfter);
    if (showing) w->style |= WS_VISIBLE;
    if (hiding) w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    if (!(wp.flags & SWP_NOREDRAW)) {
        // Only a child uncovers something on a shared surface when it moves or hides. A top-level
        // window has a surface of its own, so moving it repaints nothing.
        const bool child = !IsTopLevel(w);
        if (child && wasVisible && (hiding || moved || sized))
            InvalidateParentArea(w->parent, oldRect);
        if (ReallyVisible(w) &&
            (showing || sized || (child && moved) || (wp.flags & SWP_FRAMECHANGED)))
            InvalidateWindow(w, nullptr, true, true);
    }
    // Hiding passes on the focus of a child, or of a control in it, to the parent, and the
    // activation to another window. Otherwise a visible top-level window is activated when it was
    // just shown or its z-order was set, unless SWP_NOACTIVATE is given.
    if (hiding) {
        const HWND focus = Input().focus;
        if (focus && IsDescendant(hwnd, focus) && !IsTopLevel(w)) SetFocus(w->parent);
        if (Find(hwnd) && Input().active == hwnd) ActivateAnother(hwnd);
    } else if (IsTopLevel(w) && !(wp.flags & SWP_NOACTIVATE) &&
               (showing || !(wp.flags & SWP_NOZORDER)) && (w->style & WS_VISIBLE)) {
        ActivateWindow(hwnd, false);
    }
    if (!Find(hwnd)) return TRUE;
    SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE, so a visible top-level window is also activated.
BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Returns whether the window had WS_VISIBLE before the call, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = Find(hwnd);
    if (!w || hwnd == Desktop()) return FALSE;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    const bool topLevel = IsTopLevel(w);
    // Zero means that activation is wanted: the value is added to the flags of SetWindowPos, and
    // the last case tests it for a window that already shows.
    const UINT activate = (topLevel && IsActivatingShow(command)) ? 0 : SWP_NOACTIVATE;
    switch (command) {
    case SW_HIDE:
        if (!wasVisible) return FALSE;
        SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: {
        if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = Find(hwnd))) return wasVisible;
        if (!(w->style & WS_MINIMIZE)) {
            // Noted before WS_MAXIMIZE is cleared below. For a maximized window `normalRect` is
            // left alone, because `rect` is then the maximized one.
            w->restoreMaximized = (w->style & WS_MAXIMIZE) != 0;
            if (!(w->style & WS_MAXIMIZE)) w->normalRect = w->rect;
            w->style = (w->style | WS_MINIMIZE) & ~static_cast<DWORD>(WS_MAXIMIZE);
        }
        // A window manager of the desktop keeps a minimized top-level window where the person
        // finds it again; without one it becomes a small caption at the bottom of the screen,
        // which a double click or its system menu restores.
        const SIZE before{w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        w->keptMinimized = topLevel && ManagerKeepsMinimized();
        if (topLevel && !w->keptMinimized) {
            const RECT r = MinimizedPlace(hwnd);
            SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | activate);
        } else {
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                             SWP_FRAMECHANGED | activate);
        }
        // A window whose size changed was told so (WM_SIZE with SIZE_MINIMIZED) already.
        if ((w = Find(hwnd)) && w->rect.right - w->rect.left == before.cx &&
            w->rect.bottom - w->rect.top == before.cy)
            SendMessageA(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        return wasVisible;
    }
    case SW_SHOWMAXIMIZED: {
        if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = Find(hwnd))) return wasVisible;
        // A minimized window may have the rectangle of its small caption, so only a window in its
        // normal state records where to return to.
        if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normalRect = w->rect;
        w->style = (w->style | WS_MAXIMIZE) & ~static_cast<DWORD>(WS_MINIMIZE);
        RECT r{0, 0, platform::ScreenWidth(), platform::ScreenHeight()};
        if (topLevel) {
            // The screen with only the outer frame beyond it: the caption and the menu bar stay
            // on the screen. The window may say otherwise (WM_GETMINMAXINFO).
            const int f = OuterFrameWidth(w->style, w->exStyle);
            MINMAXINFO limits = DefaultMinMax();
            // With a frame of 4 on a screen of 800 by 600 the window is placed at (-4, -4) with a
            // size of 808 by 608, so exactly the frame lies outside.
            limits.ptMaxPosition = {-f, -f};
            limits.ptMaxSize = {platform::ScreenWidth() + 2 * f, platform::ScreenHeight() + 2 * f};
            SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
            if (!(w = Find(hwnd))) return wasVisible;
            r = {limits.ptMaxPosition.x, limits.ptMaxPosition.y,
                 limits.ptMaxPosition.x + limits.ptMaxSize.x,
                 limits.ptMaxPosition.y + limits.ptMaxSize.y};
        } else if (Window* p = Find(w->parent)) {
            r = {0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
        }
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | activate);
        return wasVisible;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        // A window minimized while it was maximized comes back maximized.
        if ((w->style & WS_MINIMIZE) && w->restoreMaximized) {
            w->restoreMaximized = false;
            return ShowWindow(hwnd, SW_SHOWMAXIMIZED);
        }
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
            if (!(w = Find(hwnd))) return wasVisible;
            // A copy, because SetWindowPos writes `normalRect` itself once the two state styles
            // are gone.
            const RECT r = w->normalRect;
            const bool wasMinimized = (w->style & WS_MINIMIZE) != 0;
            const SIZE before{w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
            // Cleared before SetWindowPos, so that the client area is worked out for a normal
            // window; SWP_FRAMECHANGED forces that even if the size stays the same.
            w->style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
            SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | activate);
            // A window that a window manager minimized keeps its rectangle, so restoring it
            // changes no size: tell it anyway that it is back to normal.
            if (wasMinimized && (w = Find(hwnd)) && w->rect.right - w->rect.left == before.cx &&
                w->rect.bottom - w->rect.top == before.cy)
                SendMessageA(
                    hwnd, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
            return wasVisible;
        }
        [[fallthrough]];
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
    // Only shows the window: a minimized or maximized one keeps its state under SW_SHOW, and
    // unknown commands act the same way.
    default:
        if (!wasVisible) {
            SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
            if (!Find(hwnd)) return FALSE;
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | activate);
        } else if (!activate) {
            ActivateWindow(hwnd, false);
        }
        return wasVisible;
    }
}

// Returns whether the window was disabled before. WM_ENABLE is sent only on a real change, after
// the style is set.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = Find(hwnd);
    if (!w || hwnd == Desktop()) return FALSE;
    const bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        w->style &= ~static_cast<DWORD>(WS_DISABLED);
        SendMessageA(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled, so that it can end a drag or another mode of its
        // own; the handler may destroy it, hence the new lookup.
        SendMessageA(hwnd, WM_CANCELMODE, 0, 0);
        if (!(w = Find(hwnd))) return FALSE;
        w->style |= WS_DISABLED;
        // A disabled window cannot have the focus. A control inside it keeps it until another
        // window is activated, so that a dialog that opens a modal dialog or a message box over
        // itself learns at its deactivation which control to give the focus back to.
        // A dialog's Tab goes on from it, unless a window takes the focus meanwhile (as the
        // window may do when it loses the focus).
        if (Input().focus == hwnd) {
            Input().focusDisabled = hwnd;
            SetFocus(nullptr);
        }
        const HWND capture = Input().capture;
        if (capture && IsDescendant(hwnd, capture)) ReleaseCapture();
        if (Find(hwnd)) SendMessageA(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    Window* w = Find(hwnd);
    if (!w || !placement) return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = (w->style & WS_MINIMIZE) && w->restoreMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    // In the normal state the live rectangle is the answer; otherwise it is the one that
    // SW_RESTORE would use.
    placement->rcNormalPosition =
        (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
    return TRUE;
}

// Reads only `length`, `rcNormalPosition` and `showCmd`; a caller that leaves `length` unset gets
// FALSE.
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    Window* w = Find(hwnd);
    if (!w || !placement || placement->length != sizeof(WINDOWPLACEMENT)) return FALSE;
    const RECT& r = placement->rcNormalPosition;
    // A minimized or maximized window does not move now: the rectangle is stored, and ShowWindow
    // below uses it if the command restores the window.
    if (w->style & (WS_MINIMIZE | WS_MAXIMIZE))
        w->normalRect = r;
    else
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    if (!Find(hwnd)) return FALSE;
    ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return TRUE;
}

HDWP BeginDeferWindowPos(int count) {
    if (count < 0) return nullptr;
    auto info = std::make_unique<DeferInfo>();
    // `count` is only a hint: at most 256 places are reserved, and the list grows beyond that as
    // needed.
    info->moves.reserve(static_cast<size_t>(std::min(count, 256)));
    return reinterpret_cast<HDWP>(static_cast<uintptr_t>(DeferTable().Add(std::move(info))));
}

HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy,
                    UINT flags) {
    DeferInfo* d = DeferTable().Find(FromHwnd(reinterpret_cast<HWND>(info)));
    if (!d) return nullptr;
    if (!Find(hwnd)) {
        // One unknown window drops the whole batch: its handle is dead from here on, and
        // EndDeferWindowPos with it returns FALSE without moving anything.
        DeferTable().Remove(FromHwnd(reinterpret_cast<HWND>(info)));
        return nullptr;
    }
    for (auto& m : d->moves)
        if (m.hwnd == hwnd) {
            // A second request for the same window replaces the first one entirely, flags
            // included, and keeps its place in the order.
            m = {hwnd, insertAfter, x, y, cx, cy, flags};
            return info;
        }
    d->moves.push_back({hwnd, insertAfter, x, y, cx, cy, flags});
    return info;
}

BOOL EndDeferWindowPos(HDWP info) {
    // Taken out of the table before the moves run, so a handle works once and handlers called by
    // the moves cannot add to the list being walked.
    auto d = DeferTable().Remove(FromHwnd(reinterpret_cast<HWND>(info)));
    if (!d) return FALSE;
    // Applied one after another, each with its own messages. A window destroyed since it was
    // recorded is skipped by SetWindowPos, and the result is still TRUE.
    for (const WINDOWPOS& m : d->moves)
        SetWindowPos(m.hwnd, m.hwndInsertAfter, m.x, m.y, m.cx, m.cy, m.flags);
    return TRUE;
}
}
