// The tab control ("SysTabControl32"); see tabctrl.h.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win/control_internal.h"
#include "platform/win/tabctrl.h"

namespace platform::ctl {
namespace {

// Runs a tab control with a single row of tabs above a display area. No positions are stored:
// TabRect adds up the widths on each call, and painting, hit testing and TCM_GETITEMRECT share it,
// so they agree. Clicks, arrow keys and TCM_SETCURFOCUS select through Choose, which asks and
// informs the parent, while TCM_SETCURSEL sets the selection silently. The selection is an index
// into the tab vector, so inserting and deleting have to move it along.
constexpr int kRowTop = 2;     // the tabs' top, leaving room for the selected tab to stand out
constexpr int kTabPadding = 6; // left and right of a tab's text
constexpr int kFrame = 4;      // from the window's edge to the display area
// Also the left margin of the row: the first tab starts at x = 2, and when selected it is drawn
// from 0.
constexpr int kStandOut = 2;   // how far the selected tab stands out

// One tab as Store fills it. An image of -1 means none; param and state are kept for the parent
// and do not affect the drawing.
struct Tab {
    std::string text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

struct TabState {
    std::vector<Tab> tabs;
    // An index into tabs, or -1 when no tab is selected.
    int current = -1;
    // The tab last selected by Choose or TCM_SETCURSEL; while it is -1, TCM_GETCURFOCUS answers
    // with current.
    int focusTab = -1;
    HFONT font = nullptr;
    // Belongs to whoever sent TCM_SETIMAGELIST, like the font: neither is destroyed here.
    HIMAGELIST images = nullptr;
    // A component of 0 means that this dimension is computed from the contents.
    SIZE fixed{0, 0}; // TCM_SETITEMSIZE
    bool focused = false;
};

// Signed, so that it can be compared with indices that may be -1.
int Count(const TabState& s) {
    return static_cast<int>(s.tabs.size());
}

// The taller of text and image plus 7 pixels: a font height of 13 with 16-pixel images gives 23. A
// fixed height has the 7 taken off first and added back, so 20 stays 20.
int RowHeight(const TabState& s) {
    int height = FontHeight(s.font);
    int cx = 0, cy = 0;
    if (s.images && ImageList_GetIconSize(s.images, &cx, &cy)) height = std::max(height, cy);
    if (s.fixed.cy > 0) height = s.fixed.cy - 7;
    return height + 7;
}

int RowBottom(const TabState& s) {
    return kRowTop + RowHeight(s);
}

// A fixed width wins over the contents. Otherwise a text 40 wide gives 40 + 2 * 6 = 52, and a
// 16-pixel image adds 16 + 6, which makes 74.
int TabWidth(const TabState& s, const Tab& t) {
    if (s.fixed.cx > 0) return s.fixed.cx;
    int width = MeasureDc(s.font).Width(t.text) + 2 * kTabPadding;
    int cx = 0, cy = 0;
    if (s.images && t.image >= 0 && ImageList_GetIconSize(s.images, &cx, &cy))
        width += cx + kTabPadding;
    return width;
}

// With widths of 50 and 60, tab 0 spans 2 to 52 and tab 1 spans 52 to 112. An index outside the
// row gives an empty rectangle.
RECT TabRect(const TabState& s, int index) {
    int x = kStandOut;
    for (int i = 0; i < Count(s); ++i) {
        const int width = TabWidth(s, s.tabs[i]);
        if (i == index) return RECT{x, kRowTop, x + width, RowBottom(s)};
        x += width;
    }
    return RECT{0, 0, 0, 0};
}

// Takes client coordinates and returns -1 where there is no tab. PtInRect leaves out the right and
// bottom edges, so two neighbours do not both claim their common border.
int TabAt(const TabState& s, POINT p) {
    for (int i = 0; i < Count(s); ++i) {
        RECT r = TabRect(s, i);
        // The selected tab is tested as wide as it is drawn, two pixels more on each side.
        if (i == s.current) InflateRect(&r, kStandOut, 0);
        if (PtInRect(&r, p)) return i;
    }
    return -1;
}

void Paint(HWND hwnd, HDC dc) {
    TabState* s = StateOf<TabState>(hwnd);
    if (!s) return;
    RECT client;
    GetClientRect(hwnd, &client);
    FillSys(dc, client, COLOR_BTNFACE);
    // The panel starts where the row ends, and its raised top edge is the line that the selected
    // tab later interrupts.
    RECT panel{client.left, RowBottom(*s), client.right, client.bottom};
    DrawEdge(dc, &panel, EDGE_RAISED, BF_RECT);
    const HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // The selected tab last, over its neighbours and the panel's top edge.
    std::vector<int> order;
    for (int i = 0; i < Count(*s); ++i)
        if (i != s->current) order.push_back(i);
    // The range test keeps -1, no selection, out of the drawing order.
    if (s->current >= 0 && s->current < Count(*s)) order.push_back(s->current);
    for (const int i : order) {
        RECT r = TabRect(*s, i);
        const bool selected = i == s->current;
        if (selected) {
            r.left -= kStandOut;
            r.right += kStandOut;
            r.top -= kStandOut;
            r.bottom += 1; // covers the panel's edge under it
        }
        FillSys(dc, r, COLOR_BTNFACE);
        // No bottom edge, so that a tab opens onto the panel.
        DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
        RECT content = r;
        content.left += kTabPadding;
        content.right -= kTabPadding;
        int cx = 0, cy = 0;
        if (s->images && s->tabs[i].image >= 0 && ImageList_GetIconSize(s->images, &cx, &cy)) {
            ImageList_Draw(s->images, s->tabs[i].image, dc, content.left,
                           (content.top + content.bottom - cy) / 2, ILD_TRANSPARENT);
            // The text starts after the image and one more padding, the same sum that TabWidth
            // reserves.
            content.left += cx + kTabPadding;
        }
        const std::string& text = s->tabs[i].text;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &content,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        // DrawFocusRect inverts pixels, and a second call would remove the frame; it comes out
        // right because the tab's face has just been filled.
        if (selected && s->focused) {
            RECT focus = r;
            InflateRect(&focus, -3, -3);
            DrawFocusRect(dc, &focus);
        }
    }
    // The font may be the application's, so it must not stay selected in the device context.
    SelectObject(dc, oldFont);
}

// The user selects a tab: the parent may refuse (TCN_SELCHANGING) and hears the change.
void Choose(HWND hwnd, int index) {
    TabState* s = StateOf<TabState>(hwnd);
    // Choosing the tab that is already selected does nothing, so the parent gets no notifications
    // for it.
    if (!s || index < 0 || index >= Count(*s) || index == s->current) return;
    NMHDR header{};
    // A nonzero answer is the refusal: selection and display stay as they were.
    if (NotifyParentEx(hwnd, TCN_SELCHANGING, &header)) return;
    // The parent's handler may have destroyed the control or deleted tabs, so both state and index
    // are checked again.
    if (!(s = StateOf<TabState>(hwnd)) || index >= Count(*s)) return;
    // Stored before TCN_SELCHANGE, so that a parent asking for TCM_GETCURSEL in its handler gets
    // the new tab. The state is not touched after that last notification.
    s->current = index;
    s->focusTab = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    NMHDR changed{};
    NotifyParentEx(hwnd, TCN_SELCHANGE, &changed);
}

// cchTextMax counts the terminator: "General" into a buffer of 4 becomes "Gen" and a zero. Without
// a buffer, nothing is written.
void CopyText(const std::string& text, TCITEMA* item) {
    if (!item->pszText || item->cchTextMax <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(item->cchTextMax) - 1);
    std::memcpy(item->pszText, text.data(), n);
    item->pszText[n] = '\0';
}

// Copies the fields that the mask names and leaves the others, so it serves both a new tab with
// its defaults and a change to an existing one.
void Store(Tab& t, const TCITEMA* item) {
    // LPSTR_TEXTCALLBACKA is a marker value and not an address, so it must not be read as a
    // string; the tab keeps its text.
    if ((item->mask & TCIF_TEXT) && item->pszText && item->pszText != LPSTR_TEXTCALLBACKA)
        t.text = item->pszText;
    if (item->mask & TCIF_IMAGE) t.image = item->iImage;
    if (item->mask & TCIF_PARAM) t.param = item->lParam;
    // Only bits in dwStateMask change: an old state of 1 with mask 2 and dwState 2 becomes 3.
    if (item->mask & TCIF_STATE)
        t.state = (t.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
}

LRESULT CALLBACK TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TabState* s = StateOf<TabState>(hwnd);
    // The cases below use the state without testing it, so messages outside its lifetime are
    // turned away here.
    if (!s && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE:
        if (!AttachState<TabState>(hwnd)) return FALSE;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        // From here on s no longer points to a live record.
        DetachState<TabState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move between controls, and WM_KEYDOWN
        // would not see them.
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = message == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST: {
        // Only the tabs take the pointer: the display area lets it through to the windows that
        // stand in it (a property sheet's page lies there, behind the tab control).
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // WM_NCHITTEST carries screen coordinates, while TabAt works in client coordinates.
        ScreenToClient(hwnd, &p);
        if (TabAt(*s, p) < 0) return HTTRANSPARENT;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;
    case WM_LBUTTONDOWN: {
        const int index = TabAt(*s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (index < 0) return 0;
        // Moving the focus runs other handlers; Choose then fetches the state and checks the index
        // anew.
        if (StyleOf(hwnd) & TCS_FOCUSONBUTTONDOWN) SetFocus(hwnd);
        Choose(hwnd, index);
        return 0;
    }
    case WM_KEYDOWN: {
        // F1 goes on before the notification, so the parent gets no TCN_KEYDOWN for it.
        if (wParam == VK_F1) return DefWindowProcA(hwnd, message, wParam, lParam);
        NMTCKEYDOWN key{};
        key.wVKey = static_cast<WORD>(wParam);
        key.flags = static_cast<UINT>(lParam);
        NotifyParentEx(hwnd, TCN_KEYDOWN, &key.hdr);
        // The parent may have destroyed the control in its TCN_KEYDOWN handler.
        if (!(s = StateOf<TabState>(hwnd))) return 0;
        // Choose may also end the control. The second line tests wParam first, so after VK_LEFT it
        // stops before reading s. With no selection, VK_RIGHT goes from -1 to tab 0.
        if (wParam == VK_LEFT && s->current > 0) Choose(hwnd, s->current - 1);
        if (wParam == VK_RIGHT && s->current + 1 < Count(*s)) Choose(hwnd, s->current + 1);
        return 0;
    }
    case TCM_GETITEMCOUNT:
        return Count(*s);
    case TCM_INSERTITEMA: {
        const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
        if (!item) return -1;
        // An index past the end appends: 99 with three tabs becomes 3. A negative one inserts at
        // the front.
        const int at = std::clamp(static_cast<int>(wParam), 0, Count(*s));
        Tab t;
        Store(t, item);
        s->tabs.insert(s->tabs.begin() + at, t);
        // Keeps the same tab selected: with tab 1 selected, an insertion at 0 makes it tab 2.
        if (s->current >= at) ++s->current;
        // The first tab of an empty control is selected at once, without notifying the parent.
        if (s->current < 0 && Count(*s) == 1) s->current = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case TCM_DELETEITEM: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= Count(*s)) return FALSE;
        s->tabs.erase(s->tabs.begin() + index);
        // Deleting the selected tab leaves no selection, and the parent is not told. Deleting one
        // before it shifts the index: 2 becomes 1.
        if (s->current == index)
            s->current = -1;
        else if (s->current > index)
            --s->current;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        s->tabs.clear();
        s->current = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETITEMA: {
        auto* item = reinterpret_cast<TCITEMA*>(lParam);
        const int index = static_cast<int>(wParam);
        if (!item || index < 0 || index >= Count(*s)) return FALSE;
        const Tab& t = s->tabs[index];
        // The text goes into the caller's buffer, so no pointer into the tab's own string gets
        // out.
        if (item->mask & TCIF_TEXT) CopyText(t.text, item);
        if (item->mask & TCIF_IMAGE) item->iImage = t.image;
        if (item->mask & TCIF_PARAM) item->lParam = t.param;
        if (item->mask & TCIF_STATE) item->dwState = t.state & item->dwStateMask;
        return TRUE;
    }
    case TCM_SETITEMA: {
        const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
        const int index = static_cast<int>(wParam);
        if (!item || index < 0 || index >= Count(*s)) return FALSE;
        Store(s->tabs[index], item);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TCM_GETCURSEL:
        return s->current;
    case TCM_SETCURSEL: {
        const int index = static_cast<int>(wParam);
        // An index of -1 is refused too, so this message cannot clear the selection. The same -1
        // is returned as the old index when nothing was selected.
        if (index < 0 || index >= Count(*s)) return -1;
        const int old = s->current;
        s->current = index;
        s->focusTab = index;
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case TCM_GETCURFOCUS:
        return s->focusTab >= 0 ? s->focusTab : s->current;
    case TCM_SETCURFOCUS:
        // Moving the focus selects the tab here, with both notifications and the parent's right to
        // refuse.
        Choose(hwnd, static_cast<int>(wParam));
        return 0;
    case TCM_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        const int index = static_cast<int>(wParam);
        if (!out || index < 0 || index >= Count(*s)) return FALSE;
        *out = TabRect(*s, index);
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* hit = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!hit) return -1;
        const int index = TabAt(*s, hit->pt);
        // A hit on a tab's image or padding is reported as the label too.
        hit->flags = index >= 0 ? TCHT_ONITEMLABEL : TCHT_NOWHERE;
        return index;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return 0;
        // With a row 20 high this is 2 + 20 + 4 = 26: a window area of {0, 0, 200, 100} becomes
        // the display area {4, 26, 196, 96}. The other branch is the exact reverse.
        const int top = RowBottom(*s) + kFrame;
        if (wParam) { // display area -> window area
            r->left -= kFrame;
            r->top -= top;
            r->right += kFrame;
            r->bottom += kFrame;
        } else {
            r->left += kFrame;
            r->top += top;
            r->right -= kFrame;
            r->bottom -= kFrame;
        }
        return 0;
    }
    case TCM_SETITEMSIZE: {
        // The old size is taken before the new one is stored; a width of 0 says that widths were
        // computed from the contents.
        const SIZE old{s->fixed.cx > 0 ? s->fixed.cx : 0, RowHeight(*s)};
        s->fixed = {LOWORD(lParam), HIWORD(lParam)};
        InvalidateRect(hwnd, nullptr, TRUE);
        return MAKELONG(old.cx, old.cy);
    }
    case TCM_GETROWCOUNT:
        // The row does not wrap, however many tabs there are.
        return 1;
    case TCM_SETIMAGELIST: {
        const HIMAGELIST old = s->images;
        s->images = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        // The old list goes back to the sender, who still owns it.
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s->images);
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Registered during static initialisation, so that windows of the class can be created later;
// nothing reads the constant.
[[maybe_unused]] const ATOM kTabClass =
    RegisterControlClass(WC_TABCONTROLA, TabProc, CS_DBLCLKS | CS_PARENTDC, nullptr);

} // namespace
} // namespace platform::ctl
