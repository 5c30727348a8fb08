// The list box ("ListBox") and the list of a combo box ("ComboLBox").
//
// Items are strings, or for an owner-drawn list without LBS_HASSTRINGS the item data alone. A
// sorted list (LBS_SORT) places strings without regard to case; an owner-drawn one without
// strings asks its owner with WM_COMPAREITEM. Owner-drawn lists are measured as their owner says:
// a fixed one once while it is created (WM_MEASUREITEM for item 0), a variable one for every item
// as it is inserted; they are drawn with WM_DRAWITEM (ODA_DRAWENTIRE when painted, ODA_SELECT and
// ODA_FOCUS at once when the selection or the focus item changes) and every removed item with
// item data is announced with WM_DELETEITEM.
//
// Selection: single, LBS_MULTIPLESEL (a click toggles an item) and LBS_EXTENDEDSEL (Shift and
// Ctrl extend it). The parent hears LBN_SELCHANGE and LBN_DBLCLK (with LBS_NOTIFY) only for what
// the user does; the LB_ messages change the selection silently. The list of a combo box tells
// its combo box instead, which owns the owner-draw dialogue with its parent (ODT_COMBOBOX).
//
// Without LBS_NOINTEGRALHEIGHT (and not owner-drawn variable) the list shrinks to a whole number
// of items.
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/win/control_internal.h"

namespace platform::ctl {
namespace {

// Pixels between an item's left edge and its text. DrawItem also uses the resulting x as the
// origin of the tab stops, so the stops move with the text when the list is scrolled sideways.
constexpr int kTextMargin = 2;
constexpr DWORD kEnglishUs = 0x0409;

// In a list without strings `text` stays empty and `data` is the item itself. Drawing reads
// `selected` in every selection mode, so in a single-selection list it has to agree with
// ListState::selected.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0; // owner-drawn variable lists
};

// The indices refer to positions in `items`, so whatever inserts or removes an item has to move
// them along. In an empty list `caret` and `anchor` rest at 0, not at -1, which is why code that
// indexes with them checks for emptiness first.
struct ListState {
    std::vector<Item> items;
    HFONT font = nullptr;
    // The height of every item unless the list is owner-drawn variable; there it is only the
    // starting value offered to the owner.
    int itemHeight = 16;
    // An item index, not pixels: vertical scrolling goes by whole items. SetTop keeps it between 0
    // and MaxTop.
    int top = 0;
    int caret = 0;
    int anchor = 0;
    // SelectSingle changes this together with the `selected` flags of the old and the new item;
    // writing only one of the two would let the drawn selection and LB_GETCURSEL disagree.
    int selected = -1; // single-selection lists
    // Pixels, like `horzPos`, which runs from 0 to the extent less the client width.
    int horzExtent = 0;
    int horzPos = 0;
    bool horzBar = false;      // created with WS_HSCROLL: the bar shows when the extent needs it
    std::vector<int> tabStops; // dialog units; empty: every 32
    bool focused = false;
    bool tracking = false; // the left button is down on the list
    HWND combo = nullptr;  // the combo box this list belongs to
    // The outer height asked for, before rounding. Refitting starts from it: 110 asked with a
    // frame of 4 gives 100 for items of 16, and 104 once the items are 20 high, which could not be
    // found from the 100.
    int requestedHeight = -1;
    // The outer height the last fit arrived at. WM_SIZE compares against it to tell the list's own
    // rounding from a new height set from outside.
    int fittedHeight = -1;
    // Set while FitIntegralHeight resizes the window, because the WM_SIZE sent from inside that
    // call would otherwise start another fit.
    bool fitting = false;
    // Handed to the owner in WM_COMPAREITEM; the string comparisons made here do not consult it.
    DWORD locale = kEnglishUs;
};

// ---- Style ------------------------------------------------------------------------------------

bool Variable(DWORD style) {
    return (style & LBS_OWNERDRAWVARIABLE) != 0;
}
bool OwnerDrawn(DWORD style) {
    return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
bool HasStrings(DWORD style) {
    return !OwnerDrawn(style) || (style & LBS_HASSTRINGS);
}
bool MultipleSel(DWORD style) {
    return (style & LBS_MULTIPLESEL) != 0;
}
// LBS_MULTIPLESEL wins when both styles are set, so exactly one of MultipleSel, ExtendedSel and
// SingleSel holds for a list.
bool ExtendedSel(DWORD style) {
    return (style & LBS_EXTENDEDSEL) != 0 && !(style & LBS_MULTIPLESEL);
}
bool SingleSel(DWORD style) {
    return !(style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
}

int Count(const ListState& s) {
    return static_cast<int>(s.items.size());
}

bool Valid(const ListState& s, int index) {
    return index >= 0 && index < Count(s);
}

// ---- The owner ----------------------------------------------------------------------------------

struct Owner {
    HWND to;     // the window that measures, draws, compares and deletes items
    UINT type;   // ODT_LISTBOX or ODT_COMBOBOX
    UINT id;     // the control id it knows
    HWND handle; // the control it knows
};

// The list of a combo box speaks for the combo box: its messages go to the combo box's parent and
// carry the combo box's id and handle, not those of the list window.
Owner OwnerOf(HWND hwnd, const ListState& s) {
    if (s.combo)
        return {GetParent(s.combo), ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID(s.combo)),
                s.combo};
    return {GetParent(hwnd), ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), hwnd};
}

// `height` goes out as the proposal, so an owner that does not answer leaves it in force. The
// answer is limited to 1..255: 0 becomes 1 and 300 becomes 255. The message may destroy the list,
// so callers look the state up again before they store the result.
int MeasureItem(HWND hwnd, int index, ULONG_PTR data, int height) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return height;
    const Owner o = OwnerOf(hwnd, *s);
    if (!o.to) return height;
    RECT rc;
    GetClientRect(hwnd, &rc);
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = o.type;
    mis.CtlID = o.id;
    mis.itemID = static_cast<UINT>(index);
    mis.itemWidth = static_cast<UINT>(std::max<LONG>(0, rc.right));
    mis.itemHeight = static_cast<UINT>(height);
    mis.itemData = data;
    SendMessageA(o.to, WM_MEASUREITEM, o.id, reinterpret_cast<LPARAM>(&mis));
    return std::clamp(static_cast<int>(mis.itemHeight), 1, 255);
}

// The owner's order of a new item (data) against an existing one.
int CompareItems(HWND hwnd, ULONG_PTR data, int index) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s || !Valid(*s, index)) return 0;
    const Owner o = OwnerOf(hwnd, *s);
    if (!o.to) return 0;
    COMPAREITEMSTRUCT cis{};
    cis.CtlType = o.type;
    cis.CtlID = o.id;
    cis.hwndItem = o.handle;
    // The data on this side has no place in the list, whether it is about to be inserted
    // (SortedPosition) or is only being looked for (Find), so it goes without an index.
    cis.itemID1 = static_cast<UINT>(-1);
    cis.itemData1 = data;
    cis.itemID2 = static_cast<UINT>(index);
    cis.itemData2 = s->items[static_cast<size_t>(index)].data;
    cis.dwLocaleId = s->locale;
    // A negative answer puts the new data before the existing item, and zero or more puts it
    // behind. Find takes exactly zero as a match, which is also what the early returns above give.
    return static_cast<int>(
        SendMessageA(o.to, WM_COMPAREITEM, o.id, reinterpret_cast<LPARAM>(&cis)));
}

// Items whose data is 0 go unannounced. Callers send this while the item is still in the list, so
// the index is good for the owner, and must expect the list to be changed or gone afterwards.
void DeleteItemNotice(HWND hwnd, int index, ULONG_PTR data) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s || !data) return;
    const Owner o = OwnerOf(hwnd, *s);
    if (!o.to) return;
    DELETEITEMSTRUCT dis{};
    dis.CtlType = o.type;
    dis.CtlID = o.id;
    dis.itemID = static_cast<UINT>(index);
    dis.hwndItem = o.handle;
    dis.itemData = data;
    SendMessageA(o.to, WM_DELETEITEM, o.id, reinterpret_cast<LPARAM>(&dis));
}

// The list of a combo box passes on just the two codes below, so its focus changes are dropped. A
// plain list reports focus changes even without LBS_NOTIFY; the other codes need that style.
void Notify(HWND hwnd, int code) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return;
    if (s->combo) {
        if (code == LBN_SELCHANGE) ComboListEvent(s->combo, ListEvent::SelectionChanged);
        if (code == LBN_DBLCLK) ComboListEvent(s->combo, ListEvent::DoubleClicked);
        return;
    }
    const bool always = code == LBN_SETFOCUS || code == LBN_KILLFOCUS;
    if (always || (StyleOf(hwnd) & LBS_NOTIFY)) NotifyParent(hwnd, code);
}

// ---- Geometry -----------------------------------------------------------------------------------

int HeightOf(const ListState& s, DWORD style, int index) {
    if (Variable(style) && Valid(s, index)) return s.items[static_cast<size_t>(index)].height;
    return s.itemHeight;
}

int ClientHeight(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc.bottom;
}

// The rectangle is in client coordinates and may lie outside the client area. With items of 16 and
// top 3, item 5 spans y 32 to 48 and item 1 spans -32 to -16.
RECT ItemRect(HWND hwnd, const ListState& s, int index) {
    const DWORD style = StyleOf(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    int y = 0;
    if (Variable(style)) {
        // At most one of these two loops runs: the first adds up the items between the top and one
        // below it, the second subtracts those of an item above it.
        for (int i = s.top; i < index; ++i)
            y += HeightOf(s, style, i);
        for (int i = index; i < s.top; ++i)
            y -= HeightOf(s, style, i);
    } else {
        y = (index - s.top) * s.itemHeight;
    }
    // At least the client width, so fills reach the right edge. With a client width of 100, an
    // extent of 250 and a position of 40 the item runs from -40 to 210.
    const int width = std::max<int>(rc.right, s.horzExtent);
    return {-s.horzPos, y, width - s.horzPos, y + HeightOf(s, style, index)};
}

// Items that fit whole from the top index.
int PageSize(HWND hwnd, const ListState& s) {
    const DWORD style = StyleOf(hwnd);
    const int height = ClientHeight(hwnd);
    // At least 1, even when a single item is higher than the list, so paging still moves. In a
    // height of 100, items of 16 give 6.
    if (!Variable(style)) return std::max(1, height / std::max(1, s.itemHeight));
    int n = 0, y = 0;
    for (int i = s.top; i < Count(s); ++i) {
        y += HeightOf(s, style, i);
        if (y > height) break;
        ++n;
    }
    return std::max(1, n);
}

// The largest top index: the one that shows the last item at the bottom.
int MaxTop(HWND hwnd, const ListState& s) {
    const DWORD style = StyleOf(hwnd);
    const int height = ClientHeight(hwnd);
    const int count = Count(s);
    if (count == 0) return 0;
    if (!Variable(style))
        return std::max(0, count - std::max(1, height / std::max(1, s.itemHeight)));
    // Walks up from the end while the items still fit. If not even the last one fits, `top` is
    // still `count`, and the final min turns that into the last item.
    int y = 0, top = count;
    while (top > 0 && y + HeightOf(s, style, top - 1) <= height) {
        y += HeightOf(s, style, top - 1);
        --top;
    }
    return std::min(top, count - 1);
}

// The item at a client y; -1 below the last item or above the first.
int ItemAtY(HWND hwnd, const ListState& s, int y) {
    const DWORD style = StyleOf(hwnd);
    // This has to come before the division, which rounds towards zero: a y of -5 with items of 16
    // would give 0 and hit the top item.
    if (y < 0) return -1;
    if (!Variable(style)) {
        const int index = s.top + y / std::max(1, s.itemHeight);
        return Valid(s, index) ? index : -1;
    }
    int at = 0;
    for (int i = s.top; i < Count(s); ++i) {
        at += HeightOf(s, style, i);
        if (y < at) return i;
    }
    return -1;
}

void SetTop(HWND hwnd, ListState& s, int top) {
    // The limit depends on the client height and the item heights, so code that changes either has
    // to clamp the top index again. Moving the top repaints the whole list; nothing is shifted on
    // the screen.
    top = std::clamp(top, 0, MaxTop(hwnd, s));
    if (top == s.top) return;
    s.top = top;
    InvalidateRect(hwnd, nullptr, TRUE);
}

void ShowItem(HWND hwnd, ListState& s, int index) {
    if (!Valid(s, index)) return;
    // An item above the view becomes the top one. One below it is brought in by moving the top
    // down only as far as needed.
    if (index < s.top) {
        SetTop(hwnd, s, index);
        return;
    }
    const RECT r = ItemRect(hwnd, s, index);
    if (r.bottom <= ClientHeight(hwnd)) return;
    int top = s.top;
    // ItemRect measures from s.top, so each trial value is stored there before asking. The loop
    // ends at `index` at the latest, which puts an item higher than the list at the top, its lower
    // part cut off.
    while (top < index) {
        ++top;
        s.top = top;
        if (ItemRect(hwnd, s, index).bottom <= ClientHeight(hwnd)) break;
    }
    // The loop has left s.top at the wanted value already, and SetTop would return without
    // repainting. It clamps to 0 or more, so -1 always differs.
    s.top = -1; // make SetTop see a change
    SetTop(hwnd, s, top);
}

void FitIntegralHeight(HWND hwnd) {
    ListState* s = StateOf<ListState>(hwnd);
    const DWORD style = StyleOf(hwnd);
    if (!s || s->fitting || (style & LBS_NOINTEGRALHEIGHT) || Variable(style)) return;
    RECT wr, cr;
    GetWindowRect(hwnd, &wr);
    GetClientRect(hwnd, &cr);
    const int height = wr.bottom - wr.top;
    // Borders and a visible horizontal scroll bar both count as frame, so the rounding applies to
    // the space items really have.
    const int frame = height - cr.bottom;
    const int requested = s->requestedHeight >= 0 ? s->requestedHeight : height;
    const int client = requested - frame;
    // A list no higher than one item keeps its height; rounding down could leave it no client area
    // at all.
    if (client <= s->itemHeight || s->itemHeight <= 0) return;
    // With 110 requested, a frame of 4 and items of 16, the client height is 106; 106 % 16 is 10,
    // so the window becomes 106 - 10 + 4 = 100 high.
    const int wanted = client - client % s->itemHeight + frame;
    // Stored before the resize, since WM_SIZE arrives during SetWindowPos and compares with it.
    s->fittedHeight = wanted;
    if (wanted == height) return;
    s->fitting = true;
    SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, wanted,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if ((s = StateOf<ListState>(hwnd))) s->fitting = false;
}

// The horizontal scroll bar of a list created with WS_HSCROLL shows only while the horizontal
// extent is wider than the list; with LBS_DISABLENOSCROLL it stays, its arrows disabled.
void UpdateHorizontalBar(HWND hwnd) {
    ListState* s = StateOf<ListState>(hwnd);
    // The flag from creation is tested and not WS_HSCROLL, because ShowScrollBar itself sets and
    // clears that style bit.
    if (!s || !s->horzBar) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    const bool needed = s->horzExtent > rc.right;
    const bool keep = (StyleOf(hwnd) & LBS_DISABLENOSCROLL) != 0;
    ShowScrollBar(hwnd, SB_HORZ, needed || keep);
    // Showing or hiding the bar changes the client area and so sends messages, after which the
    // window may be gone.
    if (IsWindow(hwnd)) EnableScrollBar(hwnd, SB_HORZ, needed ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

// ---- Drawing ----------------------------------------------------------------------------------

UINT ItemState(HWND hwnd, const ListState& s, int index) {
    UINT state = 0;
    if (Valid(s, index) && s.items[static_cast<size_t>(index)].selected) state |= ODS_SELECTED;
    if (s.focused && index == s.caret) state |= ODS_FOCUS;
    if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
    return state;
}

// A plain list asks its parent for the colours, the list of a combo box asks the combo box. Either
// way a message goes out, so callers check the state again before they draw.
HBRUSH ListColor(HWND hwnd, HDC dc) {
    ListState* s = StateOf<ListState>(hwnd);
    return ControlColor(hwnd, dc, WM_CTLCOLORLISTBOX, s && s->combo ? s->combo : nullptr);
}

std::vector<INT> TabStopsInPixels(const ListState& s) {
    const int unit = FontBaseUnitX(s.font);
    std::vector<INT> px;
    if (s.tabStops.empty()) {
        // A horizontal dialog unit is a quarter of the base unit: with a base unit of 6, 32 units
        // are 48 pixels. TabbedTextOut repeats a single stop at that distance across the line.
        px.push_back(32 * unit / 4);
    } else {
        for (int du : s.tabStops)
            px.push_back(du * unit / 4);
    }
    return px;
}

// Draws one item (itemID -1: the focus of an empty owner-drawn list) on a context whose colours
// the owner has set.
void DrawItem(HWND hwnd, HDC dc, int index, UINT action, HBRUSH brush) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return;
    const DWORD style = StyleOf(hwnd);
    // For index -1 this takes the place of the top item; the height is then set separately, as
    // there is no item to ask.
    RECT r = ItemRect(hwnd, *s, std::max(index, s->top));
    if (index < 0) {
        r.bottom = r.top + s->itemHeight;
    }
    // The owner draws everything, the selection and the focus frame included. Nothing may use `s`
    // after the message, because the owner can destroy the list while it draws.
    if (OwnerDrawn(style)) {
        const Owner o = OwnerOf(hwnd, *s);
        if (!o.to) return;
        DRAWITEMSTRUCT dis{};
        dis.CtlType = o.type;
        dis.CtlID = o.id;
        dis.itemID = static_cast<UINT>(index);
        dis.itemAction = action;
        dis.itemState = ItemState(hwnd, *s, index);
        dis.hwndItem = o.handle;
        dis.hDC = dc;
        dis.rcItem = r;
        dis.itemData = Valid(*s, index) ? s->items[static_cast<size_t>(index)].data : 0;
        SendMessageA(o.to, WM_DRAWITEM, o.id, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    const bool selected = Valid(*s, index) && s->items[static_cast<size_t>(index)].selected;
    // Kept so that it can be put back below: Paint asks for the colours once and draws many items
    // on the same context, and a selected item would otherwise pass its text colour on to the next
    // one.
    const COLORREF text = GetTextColor(dc);
    if (action != ODA_FOCUS || index < 0) {
        if (selected)
            FillSys(dc, r, COLOR_HIGHLIGHT);
        else
            FillRect(dc, &r, brush);
        if (Valid(*s, index)) {
            const std::string& t = s->items[static_cast<size_t>(index)].text;
            SetBkMode(dc, TRANSPARENT);
            // Being disabled outranks being selected: a selected item of a disabled list has the
            // highlight fill but grey text.
            SetTextColor(dc, !IsWindowEnabled(hwnd) ? GetSysColor(COLOR_GRAYTEXT)
                             : selected             ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                    : text);
            const int x = r.left + kTextMargin;
            if (style & LBS_USETABSTOPS) {
                const std::vector<INT> tabs = TabStopsInPixels(*s);
                TabbedTextOutA(dc, x, r.top, t.c_str(), static_cast<int>(t.size()),
                               static_cast<int>(tabs.size()), tabs.data(), x);
            } else {
                TextOutA(dc, x, r.top, t.c_str(), static_cast<int>(t.size()));
            }
            SetTextColor(dc, text);
        }
    }
    // DrawFocusRect inverts pixels, so a second call on the same place removes the frame. It
    // therefore comes after the fill and the text, on a freshly drawn item.
    if (s->focused && index == s->caret) DrawFocusRect(dc, &r);
}

// Shows a change of one item at once (a focus or selection change); painting does the rest.
void DrawNow(HWND hwnd, int index, UINT action) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s || !CanDrawNow(hwnd)) return;
    const DWORD style = StyleOf(hwnd);
    // Items scrolled out of view are skipped, since painting draws them when they appear. Index -1
    // is let through only for an owner-drawn list without items, whose owner draws the focus.
    if (index >= 0) {
        if (!Valid(*s, index)) return;
        const RECT r = ItemRect(hwnd, *s, index);
        if (r.bottom <= 0 || r.top >= ClientHeight(hwnd)) return;
    } else if (!(OwnerDrawn(style) && s->items.empty())) {
        return;
    }
    if (!OwnerDrawn(style) && action == ODA_FOCUS) {
        // A plain list redraws the item whole, so the focus frame is not inverted twice.
        action = ODA_DRAWENTIRE;
    }
    const HDC dc = GetDC(hwnd);
    if (!dc) return;
    const HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
    const HBRUSH brush = ListColor(hwnd, dc);
    // Asking for the colours may have destroyed the list. The context is still given back below
    // with its old font selected.
    if (StateOf<ListState>(hwnd)) DrawItem(hwnd, dc, index, action, brush);
    SelectObject(dc, oldFont);
    ReleaseDC(hwnd, dc);
}

void Paint(HWND hwnd, HDC dc) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    const HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
    const HBRUSH brush = ListColor(hwnd, dc);
    int bottom = 0;
    // Drawing an owner-drawn item sends a message, so the state and the item count are read afresh
    // on every turn; a pointer or count kept from before the loop could be stale.
    for (int i = s ? s->top : 0; (s = StateOf<ListState>(hwnd)) && i < Count(*s); ++i) {
        const RECT r = ItemRect(hwnd, *s, i);
        if (r.top >= rc.bottom) break;
        bottom = r.bottom;
        DrawItem(hwnd, dc, i, ODA_DRAWENTIRE, brush);
    }
    if ((s = StateOf<ListState>(hwnd))) {
        // WM_ERASEBKGND erases nothing, so the space below the last item is filled here. Three
        // items of 16 in a height of 100 leave 48 to 100.
        RECT rest{0, bottom, rc.right, rc.bottom};
        if (rest.bottom > rest.top) FillRect(dc, &rest, brush);
        if (s->items.empty() && s->focused) {
            if (OwnerDrawn(StyleOf(hwnd))) {
                DrawItem(hwnd, dc, -1, ODA_FOCUS, brush);
            } else {
                RECT r{0, 0, rc.right, s->itemHeight};
                DrawFocusRect(dc, &r);
            }
        }
    }
    SelectObject(dc, oldFont);
}

void PaintThumb(HWND hwnd) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return;
    const int page = PageSize(hwnd, *s);
    // The range is at least a page, so a short list counts as wholly in view and gets no thumb.
    // With 20 items and a page of 6 the largest top is 14, and 14 + 6 reaches the end exactly.
    DrawScrollThumb(hwnd, true, s->top, page, std::max(Count(*s), page));
    RECT rc;
    GetClientRect(hwnd, &rc);
    DrawScrollThumb(hwnd, false, s->horzPos, rc.right, std::max<int>(s->horzExtent, rc.right));
}

// ---- Selection --------------------------------------------------------------------------------

// Moves the focus item: the old one loses its focus frame, then `between` runs (a selection
// change that goes with the move), then the new one gets the frame.
void MoveCaret(HWND hwnd, int index, const std::function<void()>& between = nullptr) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return;
    const bool moves = index != s->caret;
    if (moves && s->focused) {
        // Drawing shows the frame when the list is focused and the item is the caret. Clearing the
        // flag for a moment makes the old item draw without its frame while `caret` still points
        // at it.
        s->focused = false;
        DrawNow(hwnd, s->caret, ODA_FOCUS);
        if (!(s = StateOf<ListState>(hwnd))) return;
        s->focused = true;
    }
    // Set before `between` runs, so the items redrawn by the selection change already show the new
    // focus item. Moving from item 2 to 5 in a single-selection list unframes 2, deselects 2,
    // selects 5 and then frames 5.
    s->caret = index;
    if (between) between();
    // `between` may have sent messages that moved the caret elsewhere or ended the list; then the
    // frame is not drawn here.
    if (moves && (s = StateOf<ListState>(hwnd)) && s->focused && s->caret == index)
        DrawNow(hwnd, index, ODA_FOCUS);
}

// Sets one item's selection, drawing the change. True when it changed.
bool SetSelected(HWND hwnd, int index, bool selected) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s || !Valid(*s, index)) return false;
    Item& item = s->items[static_cast<size_t>(index)];
    if (item.selected == selected) return false;
    // The flag changes before the drawing that reads it. `item` must not be used after DrawNow, as
    // the owner may add or remove items while drawing. The result is true even if the list was
    // destroyed meanwhile.
    item.selected = selected;
    DrawNow(hwnd, index, ODA_SELECT);
    return true;
}

// The selection of a single-selection list becomes `index` (-1: none). True when it changed.
bool SelectSingle(HWND hwnd, int index) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return false;
    if (!Valid(*s, index)) index = -1;
    const int old = s->selected;
    if (old == index) return false;
    // Stored before anything is drawn, so an owner that asks for the selection while it draws gets
    // the new one. The old item is deselected first; SetSelected checks the new index again, as
    // items may have gone by then.
    s->selected = index;
    if (Valid(*s, old)) SetSelected(hwnd, old, false);
    if ((s = StateOf<ListState>(hwnd)) && index >= 0) SetSelected(hwnd, index, true);
    return true;
}

// Selects exactly the items in [from, to] (either order) in a multiple-selection list, keeping
// the others when `keep`. True when anything changed.
bool SelectRange(HWND hwnd, int from, int to, bool keep) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return false;
    // The anchor may lie below the item gone to: from 7 to 4 selects 4 to 7. Without `keep` the
    // items 0 to 3 and from 8 on are deselected.
    if (from > to) std::swap(from, to);
    bool changed = false;
    for (int i = 0; (s = StateOf<ListState>(hwnd)) && i < Count(*s); ++i) {
        const bool in = i >= from && i <= to;
        // `|=` calls SetSelected for each item concerned, even after the first change; `||` with
        // `changed` on the left would stop at that one.
        if (in || !keep) changed |= SetSelected(hwnd, i, in);
    }
    return changed;
}

int SelCount(const ListState& s) {
    return static_cast<int>(
        std::count_if(s.items.begin(), s.items.end(), [](const Item& i) { return i.selected; }));
}

// ---- Items ------------------------------------------------------------------------------------

int SortedPosition(HWND hwnd, const std::string& text, ULONG_PTR data) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return 0;
    const DWORD style = StyleOf(hwnd);
    if (HasStrings(style)) {
        int at = 0;
        // Goes past equal texts, so they stay in the order they were added: "b" put into a, b, b,
        // c lands at 3.
        while (at < Count(*s) && CompareNoCase(s->items[static_cast<size_t>(at)].text, text) <= 0)
            ++at;
        return at;
    }
    // A binary search, as each comparison costs a message to the owner. With 4 items, "before item
    // 2" and then "after item 1" leave lo and hi at 2. An equal item counts as smaller, so
    // newcomers go behind it.
    int lo = 0, hi = Count(*s);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int order = CompareItems(hwnd, data, mid);
        if (!(s = StateOf<ListState>(hwnd))) return 0;
        // The owner may have removed items while comparing, so the upper end is pulled back inside
        // the list.
        hi = std::min(hi, Count(*s));
        if (order < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return std::min(lo, Count(*s));
}

// `value` is a string pointer or the item data, depending on the style. Sorting applies only when
// the caller asks for it: LB_INSERTSTRING puts an item at its index even in a list with LBS_SORT.
// An index of -1 appends.
LRESULT Insert(HWND hwnd, int index, LPARAM value, bool sorted) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return LB_ERR;
    const DWORD style = StyleOf(hwnd);
    Item item;
    if (HasStrings(style)) {
        const char* text = reinterpret_cast<const char*>(value);
        item.text = text ? text : "";
    } else {
        item.data = static_cast<ULONG_PTR>(value);
    }
    if (sorted) {
        index = SortedPosition(hwnd, item.text, item.data);
        if (!(s = StateOf<ListState>(hwnd))) return LB_ERR;
    } else if (index == -1) {
        index = Count(*s);
    } else if (index < 0 || index > Count(*s)) {
        return LB_ERR;
    }
    // Keeps the number of items within an int, which Count and all the indices rely on.
    if (s->items.size() >= static_cast<size_t>(INT_MAX - 1)) return LB_ERRSPACE;
    // Gives the item a usable height at once. In a variable list it is already in place while the
    // owner is being asked for the real one.
    item.height = s->itemHeight;
    s->items.insert(s->items.begin() + index, item);
    // The selection stays with its item: with item 3 selected, an insertion at 3 makes it 4. No
    // selection is -1, which is below every index and so stays.
    if (s->selected >= index) ++s->selected;
    // The first item put into an empty list must not push the caret from 0 to 1, which would be
    // past the end; the same goes for the anchor.
    if (Count(*s) > 1 && s->caret >= index) ++s->caret;
    if (Count(*s) > 1 && s->anchor >= index) ++s->anchor;
    if (Variable(style)) {
        const int height = MeasureItem(hwnd, index, item.data, s->itemHeight);
        if (!(s = StateOf<ListState>(hwnd))) return LB_ERR;
        if (Valid(*s, index)) s->items[static_cast<size_t>(index)].height = height;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return index;
}

LRESULT Delete(HWND hwnd, int index) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s || !Valid(*s, index)) return LB_ERR;
    // The owner hears of the deletion while the item is still there, and may change or destroy the
    // list in reply, hence the second check before erasing.
    DeleteItemNotice(hwnd, index, s->items[static_cast<size_t>(index)].data);
    if (!(s = StateOf<ListState>(hwnd)) || !Valid(*s, index)) return LB_ERR;
    s->items.erase(s->items.begin() + index);
    if (s->selected == index)
        s->selected = -1;
    else if (s->selected > index)
        --s->selected;
    // A caret on the deleted item keeps its index and so passes to the item that follows. If the
    // last of 5 items goes, the clamp below moves it from 4 to 3.
    if (s->caret > index) --s->caret;
    if (s->anchor > index) --s->anchor;
    s->caret = std::clamp(s->caret, 0, std::max(0, Count(*s) - 1));
    s->anchor = std::clamp(s->anchor, 0, std::max(0, Count(*s) - 1));
    s->top = std::clamp(s->top, 0, MaxTop(hwnd, *s));
    InvalidateRect(hwnd, nullptr, TRUE);
    return Count(*s);
}

void ResetContent(HWND hwnd) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return;
    // The data is copied first because the owner may change the list during the notices, which
    // would upset a loop over the items themselves. The indices sent are those from before the
    // reset.
    std::vector<ULONG_PTR> data;
    for (const Item& item : s->items)
        data.push_back(item.data);
    for (size_t i = 0; i < data.size(); ++i)
        DeleteItemNotice(hwnd, static_cast<int>(i), data[i]);
    if (!(s = StateOf<ListState>(hwnd))) return;
    s->items.clear();
    s->selected = -1;
    s->caret = s->anchor = 0;
    s->top = 0;
    s->horzPos = 0;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The first item after `start` (wrapping round) that matches; -1 for none.
int Find(HWND hwnd, int start, LPARAM value, bool exact) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s || s->items.empty()) return LB_ERR;
    const DWORD style = StyleOf(hwnd);
    const int count = Count(*s);
    // An index out of range starts the search at item 0. The start item itself is tried last: with
    // 5 items and start 3 the order is 4, 0, 1, 2, 3.
    if (start < -1 || start >= count) start = -1;
    for (int step = 1; step <= count; ++step) {
        const int i = (start + step) % count;
        // Comparing through the owner can shrink the list or end it, so the index is checked on
        // every step.
        if (!(s = StateOf<ListState>(hwnd)) || i >= Count(*s)) return LB_ERR;
        const Item& item = s->items[static_cast<size_t>(i)];
        if (HasStrings(style)) {
            const char* text = reinterpret_cast<const char*>(value);
            const std::string_view wanted = text ? text : "";
            if (exact ? CompareNoCase(item.text, wanted) == 0 : StartsWithNoCase(item.text, wanted))
                return i;
        } else if (style & LBS_SORT) {
            // A sorted list without strings leaves it to the owner what counts as equal; an
            // unsorted one looks for the same data value.
            if (CompareItems(hwnd, static_cast<ULONG_PTR>(value), i) == 0) return i;
        } else if (item.data == static_cast<ULONG_PTR>(value)) {
            return i;
        }
    }
    return LB_ERR;
}

// ---- The user ---------------------------------------------------------------------------------

// The user moves to an item (keys or a click without modifiers in a single or extended list).
// Returns whether the selection changed.
bool UserGoTo(HWND hwnd, int index, bool shift, bool ctrl) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s || !Valid(*s, index)) return false;
    const DWORD style = StyleOf(hwnd);
    bool changed = false;
    // In these cases only the focus item moves, and `changed` stays false. In an extended list the
    // anchor goes along, so a later Shift move extends from here.
    if ((style & LBS_NOSEL) || MultipleSel(style) || (ExtendedSel(style) && ctrl && !shift)) {
        MoveCaret(hwnd, index);
        if (ExtendedSel(style) && (s = StateOf<ListState>(hwnd))) s->anchor = index;
    } else if (SingleSel(style)) {
        MoveCaret(hwnd, index, [&] { changed = SelectSingle(hwnd, index); });
    } else if (shift) {
        // The anchor stays where it is, so repeated Shift moves turn about it: from anchor 3,
        // going to 6 and then back to 5 leaves 3 to 5 selected. With Ctrl as well, items outside
        // the range keep their selection.
        const int anchor = s->anchor;
        MoveCaret(hwnd, index, [&] { changed = SelectRange(hwnd, anchor, index, ctrl); });
    } else {
        MoveCaret(hwnd, index, [&] {
            if (ListState* t = StateOf<ListState>(hwnd)) t->anchor = index;
            changed = SelectRange(hwnd, index, index, false);
        });
    }
    if ((s = StateOf<ListState>(hwnd))) ShowItem(hwnd, *s, index);
    return changed;
}

void KeyDown(HWND hwnd, UINT key) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return;
    const DWORD style = StyleOf(hwnd);
    int target = -1;
    if ((style & LBS_WANTKEYBOARDINPUT) && !s->combo) {
        // An answer of -2 means the parent has dealt with the key. An index takes the place of the
        // focus item as the starting point: 4 in reply to VK_DOWN leads to item 5. Other negative
        // answers leave the key to the list.
        const LRESULT r = SendMessageA(GetParent(hwnd), WM_VKEYTOITEM, MAKEWPARAM(key, s->caret),
                                       reinterpret_cast<LPARAM>(hwnd));
        if (r == -2 || !(s = StateOf<ListState>(hwnd))) return;
        if (r >= 0) target = static_cast<int>(r);
    }
    const int count = Count(*s);
    if (count == 0) return;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    int index = target >= 0 ? target : s->caret;
    // One item less than a page, so an item from the old view stays visible: with 6 in view,
    // paging moves by 5.
    const int page = std::max(1, PageSize(hwnd, *s) - 1);
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        --index;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        ++index;
        break;
    case VK_PRIOR:
        index -= page;
        break;
    case VK_NEXT:
        index += page;
        break;
    case VK_HOME:
        index = 0;
        break;
    case VK_END:
        index = count - 1;
        break;
    // Arrow keys do not select in a multiple-selection list, so Space does it by toggling the
    // focus item. In an extended list it selects that item alone, or toggles it with Ctrl.
    case VK_SPACE: {
        if (SingleSel(style) || (style & LBS_NOSEL)) return;
        const int at = s->caret;
        bool changed = false;
        if (MultipleSel(style) || ctrl) {
            changed = SetSelected(hwnd, at, !s->items[static_cast<size_t>(at)].selected);
        } else {
            changed = SelectRange(hwnd, at, at, false);
        }
        if ((s = StateOf<ListState>(hwnd))) s->anchor = at;
        if (changed) Notify(hwnd, LBN_SELCHANGE);
        return;
    }
    default:
        // Keys without a meaning here matter only when the parent has named an item to go to.
        if (target < 0) return;
        break;
    }
    // Moving past either end stops at the first or last item. If that item is already selected
    // UserGoTo reports no change, and the parent is not told.
    index = std::clamp(index, 0, count - 1);
    if (UserGoTo(hwnd, index, shift, ctrl)) Notify(hwnd, LBN_SELCHANGE);
}

void CharTyped(HWND hwnd, unsigned char ch) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return;
    const DWORD style = StyleOf(hwnd);
    int target = -1;
    if ((style & LBS_WANTKEYBOARDINPUT) && !HasStrings(style) && !s->combo) {
        const LRESULT r = SendMessageA(GetParent(hwnd), WM_CHARTOITEM, MAKEWPARAM(ch, s->caret),
                                       reinterpret_cast<LPARAM>(hwnd));
        if (r < 0 || !(s = StateOf<ListState>(hwnd))) return;
        target = static_cast<int>(r);
    } else {
        // Control characters and the space do not search; Space has been handled as a key in
        // KeyDown.
        if (!HasStrings(style) || ch <= ' ') return;
        const char prefix[2] = {static_cast<char>(ch), '\0'};
        // The search starts behind the focus item, so typing a letter again steps through the
        // items that begin with it and wraps round to the first.
        target = Find(hwnd, s->caret, reinterpret_cast<LPARAM>(prefix), false);
    }
    if (target < 0 || !StateOf<ListState>(hwnd)) return;
    // Shift and Ctrl are passed as up whatever their state, so a capital letter typed with Shift
    // does not extend the selection.
    if (UserGoTo(hwnd, target, false, false)) Notify(hwnd, LBN_SELCHANGE);
}

void ButtonDown(HWND hwnd, LPARAM lParam, WPARAM keys, bool twice) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return;
    // A list takes the focus; the list of a combo box leaves it with the combo box.
    const HWND focusTarget = s->combo ? s->combo : hwnd;
    const HWND focus = GetFocus();
    // The focus is left alone when a child of the target has it, such as an edit field inside the
    // combo box.
    if (focus != focusTarget && !(focus && IsChild(focusTarget, focus))) {
        SetFocus(focusTarget);
        if (!(s = StateOf<ListState>(hwnd))) return;
    }
    const int index = ItemAtY(hwnd, *s, GET_Y_LPARAM(lParam));
    const DWORD style = StyleOf(hwnd);
    bool changed = false;
    if (index >= 0 && !(style & LBS_NOSEL)) {
        const bool toggle =
            MultipleSel(style) || (ExtendedSel(style) && (keys & MK_CONTROL) && !(keys & MK_SHIFT));
        if (toggle) {
            MoveCaret(hwnd, index, [&] {
                ListState* t = StateOf<ListState>(hwnd);
                // MoveCaret redraws the old focus item before this runs, and an owner may change
                // the list then, so the index is checked again.
                if (!t || !Valid(*t, index)) return;
                t->anchor = index;
                changed = SetSelected(hwnd, index, !t->items[static_cast<size_t>(index)].selected);
            });
        } else {
            changed = UserGoTo(hwnd, index, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0);
        }
    }
    if (!(s = StateOf<ListState>(hwnd))) return;
    // Tracking begins even when the click hit no item, so the drag can still reach one. The
    // capture keeps mouse messages coming when the pointer leaves the list.
    s->tracking = true;
    SetCapture(hwnd);
    // The notifications come last because the parent may destroy the list in them. On a double
    // click the selection change is reported before LBN_DBLCLK.
    if (changed) Notify(hwnd, LBN_SELCHANGE);
    if (twice && index >= 0 && IsWindow(hwnd)) Notify(hwnd, LBN_DBLCLK);
}

void Track(HWND hwnd, LPARAM lParam) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s || !s->tracking || GetCapture() != hwnd) return;
    const DWORD style = StyleOf(hwnd);
    if (MultipleSel(style) || (style & LBS_NOSEL)) return;
    const int index = ItemAtY(hwnd, *s, GET_Y_LPARAM(lParam));
    // A y below the client area still maps to an item out of view, which UserGoTo then scrolls in.
    // Above the area there is no item, so nothing moves.
    if (index < 0 || index == s->caret) return;
    // Dragging in an extended list acts like Shift: it selects from the anchor to the item under
    // the pointer and drops the rest. In a single-selection list the selection just follows.
    const bool changed =
        SingleSel(style) ? UserGoTo(hwnd, index, false, false) : UserGoTo(hwnd, index, true, false);
    if (changed) Notify(hwnd, LBN_SELCHANGE);
}

void Scroll(HWND hwnd, int code, int position) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return;
    const int page = std::max(1, PageSize(hwnd, *s) - 1);
    // The item count serves as the bottom position although it is past the last top index; SetTop
    // brings it back to MaxTop.
    SetTop(hwnd, *s, ScrolledPosition(code, s->top, 1, page, Count(*s), position));
}

void ScrollHorizontally(HWND hwnd, int code, int position) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    // In pixels: an extent of 250 in a client width of 100 can scroll by 150. An extent that fits
    // gives 0, so the list does not move.
    const int most = std::max<int>(0, s->horzExtent - rc.right);
    const int line = std::max(1, FontBaseUnitX(s->font));
    int pos = ScrolledPosition(code, s->horzPos, line, rc.right, most, position);
    pos = std::clamp(pos, 0, most);
    if (pos == s->horzPos) return;
    s->horzPos = pos;
    InvalidateRect(hwnd, nullptr, TRUE);
}

void SetFocusState(HWND hwnd, bool focused) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return;
    // Set before drawing, which reads it to decide on the frame. An empty plain list has no item
    // to redraw, so it is repainted whole and Paint draws the frame.
    s->focused = focused;
    if (s->items.empty()) {
        if (OwnerDrawn(StyleOf(hwnd))) {
            DrawNow(hwnd, -1, ODA_FOCUS);
        } else {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
    } else {
        DrawNow(hwnd, s->caret, ODA_FOCUS);
    }
    Notify(hwnd, focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

// ---- The window procedure ---------------------------------------------------------------------

LRESULT ListMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ListState* s = StateOf<ListState>(hwnd);
    // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and get the
    // default processing.
    if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
    const DWORD style = StyleOf(hwnd);
    // For many LB_ messages wParam is the item index, with -1 surviving the cast. A few use it as
    // a count or a width instead.
    const int index = static_cast<int>(wParam);
    switch (message) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        s->itemHeight = FontHeight(s->font);
        // A fixed owner-drawn list is measured only here. WM_SETFONT leaves its height alone;
        // LB_SETITEMHEIGHT is the way to change it later.
        if (OwnerDrawn(style) && !Variable(style)) {
            const int height = MeasureItem(hwnd, 0, 0, s->itemHeight);
            if (!(s = StateOf<ListState>(hwnd))) return -1;
            s->itemHeight = height;
        }
        s->requestedHeight = cs ? cs->cy : -1;
        s->horzBar = (style & WS_HSCROLL) != 0;
        // The bar comes before the fit, because it takes height away from the items.
        UpdateHorizontalBar(hwnd);
        FitIntegralHeight(hwnd);
        return 0;
    }
    case WM_DESTROY:
        // Done while the window still exists, so the owner gets WM_DELETEITEM for the remaining
        // items and can release what their data refers to.
        ResetContent(hwnd);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (!OwnerDrawn(style)) s->itemHeight = FontHeight(s->font);
        FitIntegralHeight(hwnd);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SIZE: {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        // Only a height that does not come from fitting becomes the new request. After a request
        // of 110 was fitted to 100, a WM_SIZE at 100 keeps the 110, while one at 130 replaces it.
        if (!s->fitting && wr.bottom - wr.top != s->fittedHeight)
            s->requestedHeight = wr.bottom - wr.top;
        UpdateHorizontalBar(hwnd);
        FitIntegralHeight(hwnd);
        // A higher window shows more items, so the largest top index may have dropped below the
        // current one.
        if ((s = StateOf<ListState>(hwnd))) s->top = std::clamp(s->top, 0, MaxTop(hwnd, *s));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_SETREDRAW: {
        const LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        // Changes made while redrawing was off were not shown at once, so turning it on repaints
        // everything.
        if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocusState(hwnd, true);
        return 0;
    case WM_KILLFOCUS:
        SetFocusState(hwnd, false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F1) return DefWindowProcA(hwnd, message, wParam, lParam); // help
        KeyDown(hwnd, static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
        CharTyped(hwnd, static_cast<unsigned char>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ButtonDown(hwnd, lParam, wParam, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        Track(hwnd, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (s->tracking) {
            // Cleared before the capture is released, because ReleaseCapture sends
            // WM_CAPTURECHANGED straight back to this procedure. The state is then looked up
            // again.
            s->tracking = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            if ((s = StateOf<ListState>(hwnd)) && s->combo) {
                RECT rc;
                GetClientRect(hwnd, &rc);
                if (PtInRect(&rc, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
                    ComboListEvent(s->combo, ListEvent::Chosen);
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        s->tracking = false;
        return 0;
    case WM_MOUSEWHEEL: {
        // Turning the wheel forward is positive and scrolls up, three items a notch: a delta of
        // -240 is two notches back and moves the top index down the list by 6.
        const int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
        SetTop(hwnd, *s, s->top - 3 * notches);
        return 0;
    }
    case WM_VSCROLL:
        Scroll(hwnd, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return 0;
    case WM_HSCROLL:
        ScrollHorizontally(hwnd, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return 0;
    case WM_NCLBUTTONDOWN:
        return ScrollBarClick(hwnd, wParam, lParam);
    case WM_NCPAINT: {
        const LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        // The default processing draws the frame and the bars, so the thumb has to go on top
        // afterwards.
        PaintThumb(hwnd);
        return r;
    }
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills what the items leave
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;

    case LB_ADDSTRING:
        return Insert(hwnd, -1, lParam, (style & LBS_SORT) != 0);
    case LB_INSERTSTRING:
        return Insert(hwnd, index, lParam, false);
    case LB_DELETESTRING:
        return Delete(hwnd, index);
    case LB_RESETCONTENT:
        ResetContent(hwnd);
        return 0;
    case LB_GETCOUNT:
        return Count(*s);
    // The caller's buffer must hold the text and its terminating zero, one byte more than
    // LB_GETTEXTLEN reports. Without strings the buffer receives the item data itself, and its
    // size is the result.
    case LB_GETTEXT: {
        if (!Valid(*s, index) || !lParam) return LB_ERR;
        const Item& item = s->items[static_cast<size_t>(index)];
        if (!HasStrings(style)) {
            std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof item.data);
            return sizeof item.data;
        }
        std::memcpy(reinterpret_cast<char*>(lParam), item.text.c_str(), item.text.size() + 1);
        return static_cast<LRESULT>(item.text.size());
    }
    case LB_GETTEXTLEN:
        if (!Valid(*s, index)) return LB_ERR;
        if (!HasStrings(style)) return sizeof(ULONG_PTR);
        return static_cast<LRESULT>(s->items[static_cast<size_t>(index)].text.size());
    case LB_FINDSTRING:
        return Find(hwnd, index, lParam, false);
    case LB_FINDSTRINGEXACT:
        return Find(hwnd, index, lParam, true);
    case LB_SELECTSTRING: {
        if (!SingleSel(style)) return LB_ERR;
        const int found = Find(hwnd, index, lParam, false);
        if (found < 0 || !StateOf<ListState>(hwnd)) return LB_ERR;
        MoveCaret(hwnd, found, [&] { SelectSingle(hwnd, found); });
        if ((s = StateOf<ListState>(hwnd))) ShowItem(hwnd, *s, found);
        return found;
    }
    case LB_SETCURSEL:
        if (!SingleSel(style)) return LB_ERR;
        // Clearing the selection returns LB_ERR even though it succeeds, as callers of this
        // message expect. The focus item stays where it was.
        if (index == -1) {
            SelectSingle(hwnd, -1);
            return LB_ERR;
        }
        if (!Valid(*s, index)) return LB_ERR;
        MoveCaret(hwnd, index, [&] { SelectSingle(hwnd, index); });
        if ((s = StateOf<ListState>(hwnd))) ShowItem(hwnd, *s, index);
        return index;
    case LB_GETCURSEL:
        if (SingleSel(style)) return s->selected >= 0 ? s->selected : LB_ERR;
        // With multiple selection the answer is the focus item, whether or not it is selected.
        return s->items.empty() ? LB_ERR : s->caret;
    case LB_SETSEL: {
        if (SingleSel(style)) return LB_ERR;
        const int item = static_cast<int>(lParam);
        // An index of -1 sets or clears every item without moving the focus item; a single item
        // also takes the focus and the anchor.
        if (item == -1) {
            for (int i = 0; (s = StateOf<ListState>(hwnd)) && i < Count(*s); ++i)
                SetSelected(hwnd, i, wParam != 0);
            return 0;
        }
        if (!Valid(*s, item)) return LB_ERR;
        MoveCaret(hwnd, item, [&] {
            if (ListState* t = StateOf<ListState>(hwnd)) t->anchor = item;
            SetSelected(hwnd, item, wParam != 0);
        });
        return 0;
    }
    case LB_GETSEL:
        if (!Valid(*s, index)) return LB_ERR;
        return s->items[static_cast<size_t>(index)].selected ? 1 : 0;
    case LB_GETSELCOUNT:
        if (SingleSel(style)) return LB_ERR;
        return SelCount(*s);
    case LB_GETSELITEMS: {
        if (SingleSel(style)) return LB_ERR;
        auto* out = reinterpret_cast<INT*>(lParam);
        int n = 0;
        // wParam is the number of entries the caller's array can take; selected items beyond that
        // are left out.
        for (int i = 0; i < Count(*s) && n < index && out; ++i)
            if (s->items[static_cast<size_t>(i)].selected) out[n++] = i;
        return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
        if (SingleSel(style)) return LB_ERR;
        // LB_SELITEMRANGE packs both ends into lParam and says in wParam whether to select.
        // LB_SELITEMRANGEEX has one end in each parameter and gives the choice by their order: 4,
        // 7 selects and 7, 4 deselects the same items. `select` must therefore be worked out
        // before the swap.
        int first = message == LB_SELITEMRANGE ? LOWORD(lParam) : index;
        int last = message == LB_SELITEMRANGE ? HIWORD(lParam) : static_cast<int>(lParam);
        bool select = message == LB_SELITEMRANGE ? wParam != 0 : first <= last;
        if (first > last) std::swap(first, last);
        for (int i = std::max(0, first);
             (s = StateOf<ListState>(hwnd)) && i <= last && i < Count(*s); ++i)
            SetSelected(hwnd, i, select);
        return 0;
    }
    case LB_GETCARETINDEX:
        return s->caret;
    case LB_SETCARETINDEX:
        if (!Valid(*s, index)) return LB_ERR;
        MoveCaret(hwnd, index);
        if ((s = StateOf<ListState>(hwnd))) ShowItem(hwnd, *s, index);
        return 0;
    case LB_GETANCHORINDEX:
        return s->anchor;
    case LB_SETANCHORINDEX:
        if (!Valid(*s, index)) return LB_ERR;
        s->anchor = index;
        return 0;
    case LB_SETITEMDATA:
        if (!Valid(*s, index)) return LB_ERR;
        s->items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    case LB_GETITEMDATA:
        if (!Valid(*s, index)) return LB_ERR;
        return static_cast<LRESULT>(s->items[static_cast<size_t>(index)].data);
    case LB_SETTOPINDEX:
        // Index 0 is accepted even in an empty list.
        if (index < 0 || (index >= Count(*s) && index != 0)) return LB_ERR;
        SetTop(hwnd, *s, index);
        return 0;
    case LB_GETTOPINDEX:
        return s->top;
    case LB_GETITEMRECT:
        if (!Valid(*s, index) || !lParam) return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, *s, index);
        return 1;
    case LB_ITEMFROMPOINT: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT rc;
        GetClientRect(hwnd, &rc);
        const bool outside = !PtInRect(&rc, p);
        if (s->items.empty()) return MAKELRESULT(0, 1);
        int found = ItemAtY(hwnd, *s, p.y);
        // With no item at that height the nearest one is named: the one before the top for a point
        // above the list, the last one for a point below the items. The high word of the result is
        // then 1.
        if (found < 0) found = p.y < 0 ? std::max(0, s->top - 1) : Count(*s) - 1;
        return MAKELRESULT(found, outside || ItemAtY(hwnd, *s, p.y) < 0 ? 1 : 0);
    }
    case LB_SETITEMHEIGHT: {
        const int height = LOWORD(lParam);
        if (height <= 0 || height > 255) return LB_ERR;
        // In a variable list the height belongs to the one item; otherwise it applies to all of
        // them, and the window height has to be fitted again.
        if (Variable(style)) {
            if (!Valid(*s, index)) return LB_ERR;
            s->items[static_cast<size_t>(index)].height = height;
        } else {
            s->itemHeight = height;
            FitIntegralHeight(hwnd);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_OKAY;
    }
    case LB_GETITEMHEIGHT:
        if (Variable(style)) {
            if (!Valid(*s, index)) return s->items.empty() ? s->itemHeight : LB_ERR;
            return s->items[static_cast<size_t>(index)].height;
        }
        return s->itemHeight;
    case LB_SETHORIZONTALEXTENT: {
        s->horzExtent = std::max(0, index);
        RECT rc;
        GetClientRect(hwnd, &rc);
        // A smaller extent may leave the position too far right: with a client width of 100 and a
        // position of 120, an extent of 150 brings it back to 50.
        s->horzPos = std::clamp(s->horzPos, 0, std::max<int>(0, s->horzExtent - rc.right));
        UpdateHorizontalBar(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case LB_GETHORIZONTALEXTENT:
        return s->horzExtent;
    case LB_SETTABSTOPS: {
        // The new stops replace the old ones, and passing none brings back the default spacing.
        s->tabStops.clear();
        const auto* stops = reinterpret_cast<const INT*>(lParam);
        for (int i = 0; stops && i < index && i < 1024; ++i)
            s->tabStops.push_back(stops[i]);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LB_SETCOLUMNWIDTH:
        return 0;
    case LB_INITSTORAGE:
        // Only memory is reserved, for at most 1,048,576 items in all; the number of items does
        // not change. The result is computed from the number asked for, not from the limited one.
        s->items.reserve(std::min<size_t>(s->items.size() + wParam, 1u << 20));
        return static_cast<LRESULT>(s->items.size() + wParam);
    case LB_SETLOCALE: {
        const DWORD old = s->locale;
        s->locale = static_cast<DWORD>(wParam);
        return old;
    }
    case LB_GETLOCALE:
        return s->locale;
    case LB_SETCOUNT:
    case LB_DIR:
    case LB_ADDFILE:
        return LB_ERR;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        if (!AttachState<ListState>(hwnd)) return FALSE;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        // The state goes before the default processing; anything that arrives later finds a null
        // pointer and gets the default.
        DetachState<ListState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
        return ListMessage(hwnd, message, wParam, lParam);
    }
}

// The list of a combo box: made by the combo box, which passes itself as the creation
// parameter; it never takes the focus or the activation from the combo box.
LRESULT CALLBACK ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: {
        if (!AttachState<ListState>(hwnd)) return FALSE;
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // Set this early so that the measuring in WM_CREATE already goes to the combo box's parent
        // under the combo box's id.
        if (cs) StateOf<ListState>(hwnd)->combo = static_cast<HWND>(cs->lpCreateParams);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_NCDESTROY:
        DetachState<ListState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // A click must not activate the list window, which would take the activation from the
        // window the combo box is in.
        return MA_NOACTIVATE;
    default:
        return ListMessage(hwnd, message, wParam, lParam);
    }
}

// Both classes are registered while the program's static objects are initialised. CS_DBLCLKS is
// needed for WM_LBUTTONDBLCLK to arrive; without it the second click would be just another
// WM_LBUTTONDOWN.
[[maybe_unused]] const ATOM kListBoxClass =
    RegisterControlClass("ListBox", ListBoxProc, CS_DBLCLKS | CS_PARENTDC, nullptr);
[[maybe_unused]] const ATOM kComboListClass =
    RegisterControlClass("ComboLBox", ComboListProc, CS_DBLCLKS | CS_SAVEBITS, nullptr);

} // namespace
} // namespace platform::ctl
