// The scroll bars of a window (WS_HSCROLL, WS_VSCROLL): SetScrollInfo and its companions. A bar
// shows while its range can scroll and hides when it cannot, unless SIF_DISABLENOSCROLL keeps it
// shown and disabled; showing or hiding changes the style bit and recomputes the client area.
// SB_CTL calls go to a scroll bar control as SBM_ messages.
#include <algorithm>

#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

DWORD StyleBit(int bar) {
    return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
}

// The largest position: the range less the page.
int LastPos(const WindowScrollBar& b) {
    const int page = b.page ? static_cast<int>(b.page) - 1 : 0;
    return std::max(b.min, b.max - page);
}

bool CanScroll(const WindowScrollBar& b) {
    if (b.max <= b.min) return false;
    return b.page == 0 || static_cast<long long>(b.page) <= static_cast<long long>(b.max) - b.min;
}

// Sets or clears the bar's style bits and lets the frame be computed again.
void SetShown(HWND hwnd, int bar, bool show) {
    Window* w = Find(hwnd);
    if (!w) return;
    DWORD bits = 0;
    if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
    if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
    const DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    if (style == w->style) return;
    w->style = style;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void RedrawFrame(HWND hwnd) {
    if (Window* w = Find(hwnd)) {
        w->frameDirty = true;
        RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    }
}

WindowScrollBar* BarOf(HWND hwnd, int bar) {
    Window* w = Find(hwnd);
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    return &w->scroll[bar];
}

} // namespace
} // namespace platform::win

using namespace platform::win;

extern "C" {

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    if (!info) return 0;
    if (bar == SB_CTL)
        return static_cast<int>(SendMessageA(hwnd, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw),
                                             reinterpret_cast<LPARAM>(info)));
    WindowScrollBar* b = BarOf(hwnd, bar);
    if (!b) return 0;
    const UINT mask = info->fMask;
    if (mask & SIF_RANGE) {
        b->min = info->nMin;
        b->max = std::max(info->nMin, info->nMax);
    }
    if (mask & SIF_PAGE) {
        const long long span = static_cast<long long>(b->max) - b->min + 1;
        b->page = static_cast<UINT>(std::min<long long>(info->nPage, span));
    }
    if (mask & SIF_POS) b->pos = info->nPos;
    b->pos = std::clamp(b->pos, b->min, LastPos(*b));
    b->set = true;
    const int pos = b->pos;
    if (mask & (SIF_RANGE | SIF_PAGE)) {
        if (CanScroll(*b)) {
            b->disabledArrows = ESB_ENABLE_BOTH;
            SetShown(hwnd, bar, true);
        } else if (mask & SIF_DISABLENOSCROLL) {
            b->disabledArrows = ESB_DISABLE_BOTH;
        } else {
            SetShown(hwnd, bar, false);
        }
    }
    if (redraw) RedrawFrame(hwnd);
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (!info) return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(
            SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    const WindowScrollBar* b = BarOf(hwnd, bar);
    if (!b) return FALSE;
    const Window* w = Find(hwnd);
    // A window without the bar and never given one has nothing to report.
    if (!b->set && !(w->style & StyleBit(bar))) return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = b->min;
        info->nMax = b->max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = b->page;
    if (info->fMask & SIF_POS) info->nPos = b->pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b->track;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (bar == SB_CTL)
        return static_cast<int>(
            SendMessageA(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), static_cast<LPARAM>(redraw)));
    WindowScrollBar* b = BarOf(hwnd, bar);
    if (!b) return 0;
    const int old = b->pos;
    b->pos = std::clamp(pos, b->min, LastPos(*b));
    b->set = true;
    if (redraw) RedrawFrame(hwnd);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    if (bar == SB_CTL) return static_cast<int>(SendMessageA(hwnd, SBM_GETPOS, 0, 0));
    const WindowScrollBar* b = BarOf(hwnd, bar);
    return b ? b->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    if (bar == SB_CTL) {
        SendMessageA(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(min),
                     static_cast<LPARAM>(max));
        return IsWindow(hwnd);
    }
    if (!BarOf(hwnd, bar)) return FALSE;
    SCROLLINFO info{sizeof info, SIF_RANGE, min, max, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    if (!min || !max) return FALSE;
    if (bar == SB_CTL) {
        SendMessageA(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(min),
                     reinterpret_cast<LPARAM>(max));
        return IsWindow(hwnd);
    }
    const WindowScrollBar* b = BarOf(hwnd, bar);
    if (!b) return FALSE;
    *min = b->min;
    *max = b->max;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (bar == SB_CTL) {
        if (!IsWindow(hwnd)) return FALSE;
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    if (!Find(hwnd) || bar < SB_HORZ || bar > SB_BOTH) return FALSE;
    SetShown(hwnd, bar, show != FALSE);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    if (bar == SB_CTL) return static_cast<BOOL>(SendMessageA(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
    Window* w = Find(hwnd);
    if (!w || bar > SB_BOTH) return FALSE;
    bool changed = false;
    for (int b = SB_HORZ; b <= SB_VERT; ++b)
        if (bar == SB_BOTH || static_cast<int>(bar) == b) {
            changed = changed || w->scroll[b].disabledArrows != arrows;
            w->scroll[b].disabledArrows = arrows;
        }
    if (changed) RedrawFrame(hwnd);
    return changed;
}
}
