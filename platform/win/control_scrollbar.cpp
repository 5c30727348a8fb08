// The scroll bar control ("ScrollBar"), horizontal (SBS_HORZ) or vertical (SBS_VERT): a range, a
// page and a position set with the SBM_ messages. A click on an arrow or on the track, and the
// arrow keys, Page Up, Page Down, Home and End while it has the focus, send WM_HSCROLL or
// WM_VSCROLL to the parent (with the scroll bar's handle) followed by SB_ENDSCROLL; the parent
// moves the position.
#include <algorithm>

#include "platform/win/control_internal.h"

namespace platform::ctl {
namespace {

// State kept for one scroll bar window. Both range setters keep min at or below max, and pos
// changes only through SetPos, which holds it between min and MaxPos.
struct BarState {
    int min = 0;
    int max = 100;
    // Counted in the units of the range; 0 means no page, which gives a square thumb and lets the
    // position reach max.
    UINT page = 0;
    int pos = 0;
    // A mask of ESB_DISABLE_ bits for arrows that are off, so the starting value means none are.
    UINT disabledArrows = ESB_ENABLE_BOTH;
    bool focused = false;
};

bool Vertical(HWND hwnd) {
    return (StyleOf(hwnd) & SBS_VERT) != 0;
}

// The largest position: the range less the page.
int MaxPos(const BarState& s) {
    // The range includes both ends, hence the 1: for 0 to 100 with a page of 11 the last position
    // is 90, where the page shows 90 to 100.
    const int page = s.page ? static_cast<int>(s.page) - 1 : 0;
    // Never below min, even if the page is larger than the range; std::clamp in SetPos needs its
    // bounds in that order.
    return std::max(s.min, s.max - page);
}

// Returns the position held before the call, which SBM_SETPOS hands back to its sender.
int SetPos(HWND hwnd, BarState& s, int pos, bool redraw) {
    const int old = s.pos;
    s.pos = std::clamp(pos, s.min, MaxPos(s));
    if (redraw && s.pos != old) InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

int ArrowSize(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int length = Vertical(hwnd) ? rc.bottom : rc.right;
    const int across = Vertical(hwnd) ? rc.right : rc.bottom;
    // Arrows are square until the bar is too short for two of them, then they share its length: a
    // vertical bar 16 wide and 20 high gets arrows of 10 and no track.
    return std::min(across, length / 2);
}

void Send(HWND hwnd, int code, int position = 0) {
    const HWND parent = GetParent(hwnd);
    if (!parent) return;
    const UINT message = Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
    SendMessageA(parent, message, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(hwnd));
    // The parent may destroy the scroll bar while handling the first message, so the window is
    // checked before the closing SB_ENDSCROLL.
    if (IsWindow(hwnd) && code != SB_ENDSCROLL)
        SendMessageA(parent, message, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(hwnd));
}

void Paint(HWND hwnd, HDC dc) {
    BarState* s = StateOf<BarState>(hwnd);
    if (!s) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    const bool vertical = Vertical(hwnd);
    const bool enabled = IsWindowEnabled(hwnd);
    FillRect(dc, &rc, ControlColor(hwnd, dc, WM_CTLCOLORSCROLLBAR));
    // The state is fetched again because the window may have lost it during the ControlColor call.
    if (!(s = StateOf<BarState>(hwnd))) return;
    const int arrow = ArrowSize(hwnd);
    RECT first = rc, second = rc;
    if (vertical) {
        first.bottom = first.top + arrow;
        second.top = second.bottom - arrow;
    } else {
        first.right = first.left + arrow;
        second.left = second.right - arrow;
    }
    const UINT inactive = enabled ? 0 : DFCS_INACTIVE;
    DrawFrameControl(dc, &first, DFC_SCROLL,
                     (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive |
                         ((s->disabledArrows & ESB_DISABLE_LTUP) ? DFCS_INACTIVE : 0));
    DrawFrameControl(dc, &second, DFC_SCROLL,
                     (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive |
                         ((s->disabledArrows & ESB_DISABLE_RTDN) ? DFCS_INACTIVE : 0));
    const int track = (vertical ? rc.bottom : rc.right) - 2 * arrow;
    const int range = s->max - s->min + 1;
    // With nothing to scroll, or too little room, only the arrows are drawn. This also ensures
    // that the divisor used for the thumb's place below is above zero.
    if (!enabled || track < 8 || range <= 1 || MaxPos(*s) <= s->min) return;
    // The thumb takes the page's share of the track, but at least 8 pixels: a track of 202, a page
    // of 11 and a range of 0 to 100 give 202 * 11 / 101 = 22. The product is formed in 64 bits so
    // that large ranges don't overflow it.
    const int thumb = s->page ? std::max(8, static_cast<int>(static_cast<long long>(track) *
                                                             static_cast<int>(s->page) / range))
                              : std::min(track, vertical ? rc.right : rc.bottom);
    // The thumb travels over the track less its own length, so it touches the far arrow at MaxPos.
    // In the same example, with arrows of 16 and position 45 of 90, it starts at 16 + 180 * 45 /
    // 90 = 106.
    const int at = arrow + static_cast<int>(static_cast<long long>(track - thumb) *
                                            (s->pos - s->min) / (MaxPos(*s) - s->min));
    RECT t = rc;
    if (vertical) {
        t.top = at;
        t.bottom = at + thumb;
    } else {
        t.left = at;
        t.right = at + thumb;
    }
    DrawEdge(dc, &t, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    if (s->focused) {
        InflateRect(&t, -2, -2);
        DrawFocusRect(dc, &t);
    }
}

void Click(HWND hwnd, POINT p) {
    BarState* s = StateOf<BarState>(hwnd);
    if (!s) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    const bool vertical = Vertical(hwnd);
    const int at = vertical ? p.y : p.x;
    const int length = vertical ? rc.bottom : rc.right;
    const int arrow = ArrowSize(hwnd);
    if (at < arrow) {
        if (!(s->disabledArrows & ESB_DISABLE_LTUP)) Send(hwnd, SB_LINEUP);
    } else if (at >= length - arrow) {
        if (!(s->disabledArrows & ESB_DISABLE_RTDN)) Send(hwnd, SB_LINEDOWN);
    } else {
        // Towards the point: the thumb's place is proportional to the position.
        const int range = std::max(1, MaxPos(*s) - s->min);
        // This scales by the whole track, not the track less the thumb, so the dividing point
        // falls within the drawn thumb: 16 + 202 * 45 / 90 = 117 for a thumb at 106 to 128. A
        // click on the thumb therefore pages too, back or forward by the side it hits.
        const int thumbAt = arrow + static_cast<int>(static_cast<long long>(length - 2 * arrow) *
                                                     (s->pos - s->min) / range);
        Send(hwnd, at < thumbAt ? SB_PAGEUP : SB_PAGEDOWN);
    }
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    BarState* s = StateOf<BarState>(hwnd);
    // Some messages arrive before WM_NCCREATE has attached the state; the cases below can rely on
    // s because of this check.
    if (!s && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE:
        if (!AttachState<BarState>(hwnd)) return FALSE;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        DetachState<BarState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        // Keeps the dialog manager from using the arrow keys to move between controls.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses comes as a double click; it
    // must scroll like the first.
    case WM_LBUTTONDBLCLK:
        if ((StyleOf(hwnd) & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
        // SetFocus sends messages at once, and their handlers may destroy this window. Click looks
        // up the state itself instead of relying on s.
        if (IsWindow(hwnd)) Click(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP:
        case VK_LEFT:
            Send(hwnd, SB_LINEUP);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            Send(hwnd, SB_LINEDOWN);
            break;
        case VK_PRIOR:
            Send(hwnd, SB_PAGEUP);
            break;
        case VK_NEXT:
            Send(hwnd, SB_PAGEDOWN);
            break;
        case VK_HOME:
            Send(hwnd, SB_TOP);
            break;
        case VK_END:
            Send(hwnd, SB_BOTTOM);
            break;
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = message == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case SBM_SETPOS:
        return SetPos(hwnd, *s, static_cast<int>(wParam), lParam != 0);
    case SBM_GETPOS:
        return s->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        const int old = s->pos;
        s->min = static_cast<int>(wParam);
        s->max = static_cast<int>(lParam);
        if (s->max < s->min) std::swap(s->min, s->max);
        // Brings the position into the new range: 50 becomes 20 when the range shrinks to 0 to 20
        // with no page. The sender still gets the old 50.
        SetPos(hwnd, *s, s->pos, false);
        if (message == SBM_SETRANGEREDRAW) InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case SBM_GETRANGE:
        if (wParam) *reinterpret_cast<INT*>(wParam) = s->min;
        if (lParam) *reinterpret_cast<INT*>(lParam) = s->max;
        return 0;
    case SBM_ENABLE_ARROWS:
        s->disabledArrows = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case SBM_SETSCROLLINFO: {
        const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (!info) return s->pos;
        if (info->fMask & SIF_RANGE) {
            s->min = info->nMin;
            // A reversed range collapses to nMin here, whereas SBM_SETRANGE swaps the ends.
            s->max = std::max(info->nMin, info->nMax);
        }
        // The order matters: the page is limited by the new range, and the position by both. A
        // range of 0 to 9 with a page of 20 stores a page of 10, leaving 0 as the only position.
        if (info->fMask & SIF_PAGE)
            s->page = std::min<UINT>(info->nPage, static_cast<UINT>(s->max - s->min + 1));
        SetPos(hwnd, *s, (info->fMask & SIF_POS) ? info->nPos : s->pos, false);
        if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
        // The position after clamping, unlike SBM_SETPOS, which returns the previous one.
        return s->pos;
    }
    case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!info) return FALSE;
        if (info->fMask & SIF_RANGE) {
            info->nMin = s->min;
            info->nMax = s->max;
        }
        if (info->fMask & SIF_PAGE) info->nPage = s->page;
        if (info->fMask & SIF_POS) info->nPos = s->pos;
        // The thumb can't be dragged, so the tracking position is the current one.
        if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->pos;
        return TRUE;
    }
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing first would only add flicker.
        return 1;
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Nothing reads this constant; its initialiser registers the class during static initialisation.
[[maybe_unused]] const ATOM kScrollBarClass =
    RegisterControlClass("ScrollBar", ScrollBarProc, CS_DBLCLKS | CS_PARENTDC, nullptr);

} // namespace
} // namespace platform::ctl
