// The list view ("SysListView32") in report view: rows of items and sub-items under a header of
// column titles, as a grid of rows needs. Every view style is shown as the report view.
//
// Items are selected by a click anywhere on their row (Ctrl toggles and Shift extends unless
// LVS_SINGLESEL) and by the arrow keys, Page Up, Page Down, Home and End. Every change of an
// item's state, by the user or by LVM_SETITEMSTATE, LVM_SETITEM or LVM_INSERTITEM, reaches the
// parent as LVN_ITEMCHANGING (which may refuse it) and LVN_ITEMCHANGED. The parent also hears
// NM_CLICK, NM_DBLCLK and NM_RCLICK (with the item hit, NMITEMACTIVATE), LVN_ITEMACTIVATE,
// LVN_COLUMNCLICK for a click on a column title (unless LVS_NOSORTHEADER), LVN_KEYDOWN,
// LVN_INSERTITEM, LVN_DELETEITEM and LVN_DELETEALLITEMS (whose answer TRUE spares the
// LVN_DELETEITEM of each item), NM_SETFOCUS and NM_KILLFOCUS.
//
// The control has no separate header window (LVM_GETHEADER answers null). It shows a vertical or
// horizontal scroll bar while its rows or columns do not fit (unless LVS_NOSCROLL).
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win/commctrl.h"
#include "platform/win/control_internal.h"

namespace platform::ctl {
namespace {

// Side margins of a cell's text, in pixels: this one for column 0, kColumnPad for the others and
// for the column titles. PaintRows and SetColumnWidth must use the same values, or an autosized
// column would cut its longest text with an ellipsis.
constexpr int kFirstColumnPad = 4;
constexpr int kColumnPad = 6;

// One column of the grid. Its index in ViewState::columns is also the sub-item index of the texts
// shown under it, so inserting or deleting a column has to move the texts of the rows too.
struct Column {
    std::string text;
    int width = 0;
    int fmt = LVCFMT_LEFT;
    int image = 0;
    int order = 0;
};

// One item. texts holds at least one string at all times, so texts[0] is read without a check. It
// may be shorter than the column list: SetItem grows it on demand, and readers take a missing
// entry as empty text.
struct Row {
    std::vector<std::string> texts{std::string()}; // by sub-item; 0 is the item's own text
    LPARAM param = 0;
    // LVIS_ bits. Write them through ChangeState, which asks and tells the parent and keeps the
    // focus and single-selection rules.
    UINT state = 0;
    int image = 0;
    int indent = 0;
};

// Everything the control remembers, attached to the window from WM_NCCREATE to WM_NCDESTROY. A
// notification runs the parent's code, which may change the rows or destroy the window. After one,
// the methods therefore fetch the state again with StateOf and check the index again before they
// touch a row.
struct ViewState {
    std::vector<Column> columns;
    std::vector<Row> rows;
    HFONT font = nullptr;
    DWORD exStyle = 0;
    // Index of the first row shown, counted in rows, so vertical scrolling moves by whole rows.
    int top = 0;
    // Pixels by which the columns are shifted to the left.
    int xScroll = 0;
    // The fixed end of a Shift selection, or -1 for none. Insert and Delete move it along with its
    // row. LVM_SETSELECTIONMARK stores what it is given, so UserGoTo checks the mark before use.
    int selectionMark = -1;
    bool focused = false;
    bool clickPending = false; // a press waits for its release to be reported as NM_CLICK
    // What lay under the press. The release reports these, not what is under the pointer by then.
    int clickItem = -1, clickSubItem = -1;
    // Set while UpdateScrollBars changes the window frame, because that can send WM_SIZE, whose
    // handler calls UpdateScrollBars again.
    bool updatingBars = false;
    // CLR_DEFAULT is stored as it is and turned into a system colour by ColorOr on use, so a later
    // change of the system colours is followed.
    COLORREF background = CLR_DEFAULT;
    COLORREF text = CLR_DEFAULT;
    COLORREF textBackground = CLR_DEFAULT;
    // Indexed by the LVSIL_ value. The control just holds the handles: a replaced list goes back
    // to the caller of LVM_SETIMAGELIST and is not destroyed here.
    HANDLE imageLists[3] = {};
};

int Count(const ViewState& s) {
    return static_cast<int>(s.rows.size());
}

bool Valid(const ViewState& s, int index) {
    return index >= 0 && index < Count(s);
}

// ---- Geometry -----------------------------------------------------------------------------------

int FontLine(const ViewState& s) {
    return FontHeight(s.font);
}

// Without a header the height is 0, so the rows start at the client top and ButtonDown finds no
// point in the header. With a font 13 pixels high the header takes 19 pixels.
int HeaderHeight(HWND hwnd, const ViewState& s) {
    return (StyleOf(hwnd) & LVS_NOCOLUMNHEADER) ? 0 : FontLine(s) + 6;
}

// A font 13 pixels high gives rows of 16. PageRows, RowAt and LVM_SCROLL divide by this, so it
// must stay above zero.
int RowHeight(const ViewState& s) {
    return FontLine(s) + 3;
}

int TotalWidth(const ViewState& s) {
    int width = 0;
    for (const Column& c : s.columns)
        width += c.width;
    return width;
}

// The left edge in client coordinates, negative once scrolled out. An index equal to the number of
// columns gives the right edge of the last one, which PaintRows needs for its grid lines. With
// widths 100 and 60 and xScroll 20, columns 0, 1 and 2 give -20, 80 and 140.
int ColumnLeft(const ViewState& s, int column) {
    int x = -s.xScroll;
    for (int i = 0; i < column && i < static_cast<int>(s.columns.size()); ++i)
        x += s.columns[static_cast<size_t>(i)].width;
    return x;
}

// The rectangle is not clipped and the index is not checked: a row before top lands above the
// first visible row, one past the page below the client area. With a header of 19, rows of 16 and
// top 5, row 7 starts at 19 + 2 * 16 = 51.
RECT RowRect(HWND hwnd, const ViewState& s, int index) {
    const int y = HeaderHeight(hwnd, s) + (index - s.top) * RowHeight(s);
    return {-s.xScroll, y, TotalWidth(s) - s.xScroll, y + RowHeight(s)};
}

// Whole rows that fit under the header; a row cut off at the bottom does not count. A client
// height of 200 with a header of 19 and rows of 16 gives 181 / 16 = 11. The minimum of 1 keeps
// scrolling and paging working in a window too low for one row.
int PageRows(HWND hwnd, const ViewState& s) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(1, static_cast<int>((rc.bottom - HeaderHeight(hwnd, s)) / RowHeight(s)));
}

// The largest top that still fills the page: 30 rows with 11 to a page give 19. It is 0 when all
// rows fit.
int MaxTop(HWND hwnd, const ViewState& s) {
    return std::max(0, Count(s) - PageRows(hwnd, s));
}

// Each column owns its left edge but not its right one, so a point on a border belongs to the
// column on the right and a column of width 0 is not hit. Returns -1 beside the columns.
int ColumnAt(const ViewState& s, int x) {
    int left = -s.xScroll;
    for (size_t i = 0; i < s.columns.size(); ++i) {
        const int right = left + s.columns[i].width;
        if (x >= left && x < right) return static_cast<int>(i);
        left = right;
    }
    return -1;
}

// The row at a client point; -1 off the rows.
int RowAt(HWND hwnd, const ViewState& s, POINT p) {
    const int header = HeaderHeight(hwnd, s);
    // Points above the rows must be turned away before the division below. It rounds toward zero,
    // so a point 5 pixels above the first row would otherwise count as that row.
    if (p.y < header || p.x < -s.xScroll || p.x >= TotalWidth(s) - s.xScroll) return -1;
    const int index = s.top + (p.y - header) / RowHeight(s);
    return Valid(s, index) ? index : -1;
}

// Decides which scroll bars the content needs and switches the window styles to match. Call it
// after a change to rows, column widths, font or size. It looks up the state itself, so it may
// follow a notification that destroyed the window.
void UpdateScrollBars(HWND hwnd) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s || s->updatingBars) return;
    const DWORD style = StyleOf(hwnd);
    if (style & LVS_NOSCROLL) return;
    RECT wr, cr;
    GetWindowRect(hwnd, &wr);
    GetClientRect(hwnd, &cr);
    // The client area without the scroll bars it has now.
    const int width = cr.right + ((style & WS_VSCROLL) ? kScrollBarSize : 0);
    const int height = cr.bottom + ((style & WS_HSCROLL) ? kScrollBarSize : 0);
    const int rowsHeight = Count(*s) * RowHeight(*s) + HeaderHeight(hwnd, *s);
    // Each bar takes room from the other direction. The vertical one is decided first, then the
    // horizontal one in the width left, then the vertical one again in the height left. With bars
    // of 16, a 200 by 100 area, content 210 wide and 90 high: no vertical bar at first, a
    // horizontal one since 210 > 200, then a vertical one since 90 > 84. A third pass is not
    // needed, as the vertical bar only narrows the width further.
    bool vertical = rowsHeight > height;
    const bool horizontal = TotalWidth(*s) > width - (vertical ? kScrollBarSize : 0);
    if (horizontal && !vertical) vertical = rowsHeight > height - kScrollBarSize;
    DWORD next = style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL);
    if (vertical) next |= WS_VSCROLL;
    if (horizontal) next |= WS_HSCROLL;
    // The usual case. It spares the frame change and the repaint, but also skips the clamping of
    // top below, so callers that remove rows or resize clamp top themselves.
    if (next == style) return;
    s->updatingBars = true;
    SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(next));
    // SWP_FRAMECHANGED makes the window work out its client area again; a changed style alone
    // would not make room for the bars or give it back.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // The frame change sends messages, so the state is looked up again. The page may hold more or
    // fewer rows now, hence the new clamp.
    if ((s = StateOf<ViewState>(hwnd))) {
        s->updatingBars = false;
        s->top = std::clamp(s->top, 0, MaxTop(hwnd, *s));
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Accepts any value and clamps it, so callers can pass plain sums such as top - 3 * notches. An
// unchanged position causes no repaint.
void SetTop(HWND hwnd, ViewState& s, int top) {
    top = std::clamp(top, 0, MaxTop(hwnd, s));
    if (top == s.top) return;
    s.top = top;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Also called with the present value, after columns have gone or the window has grown, to pull the
// position back into range. Columns 300 wide in a client area of 200 allow 0 to 100.
void SetXScroll(HWND hwnd, ViewState& s, int x) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    x = std::clamp(x, 0, std::max<int>(0, TotalWidth(s) - rc.right));
    if (x == s.xScroll) return;
    s.xScroll = x;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls as little as possible: a row above the page becomes its first, one below becomes its
// last, and a visible one moves nothing. With top 5 and 11 rows to a page, rows 5 to 15 show; row
// 16 gives top 6 and row 3 gives top 3.
void EnsureVisible(HWND hwnd, ViewState& s, int index) {
    if (!Valid(s, index)) return;
    if (index < s.top)
        SetTop(hwnd, s, index);
    else if (index >= s.top + PageRows(hwnd, s))
        SetTop(hwnd, s, index - PageRows(hwnd, s) + 1);
}

// ---- Notifications ----------------------------------------------------------------------------

LRESULT NotifyItem(HWND hwnd, UINT code, int item, int subItem, UINT newState, UINT oldState,
                   UINT changed, LPARAM param) {
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    nm.lParam = param;
    // The answer counts for LVN_ITEMCHANGING, where nonzero refuses the change, and for
    // LVN_DELETEALLITEMS, where nonzero spares the single notices. The callers ignore it for the
    // other codes.
    return NotifyParentEx(hwnd, code, &nm.hdr);
}

// Reports a click or activation with the modifier keys as they are now. An item of -1 (off the
// rows) is allowed and leaves the item data and the states at zero. The state is copied into the
// notice before the parent is called.
LRESULT NotifyActivate(HWND hwnd, UINT code, int item, int subItem, POINT point) {
    ViewState* s = StateOf<ViewState>(hwnd);
    NMITEMACTIVATE nm{};
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.ptAction = point;
    if (s && Valid(*s, item)) {
        nm.lParam = s->rows[static_cast<size_t>(item)].param;
        nm.uOldState = nm.uNewState = s->rows[static_cast<size_t>(item)].state;
    }
    if (GetKeyState(VK_MENU) < 0) nm.uKeyFlags |= LVKF_ALT;
    if (GetKeyState(VK_CONTROL) < 0) nm.uKeyFlags |= LVKF_CONTROL;
    if (GetKeyState(VK_SHIFT) < 0) nm.uKeyFlags |= LVKF_SHIFT;
    return NotifyParentEx(hwnd, code, &nm.hdr);
}

// Covers the full client width and not just the columns, because the horizontal grid line of a row
// runs on to the right edge of the window.
void InvalidateRow(HWND hwnd, int index) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s) return;
    RECT r = RowRect(hwnd, *s, index);
    RECT rc;
    GetClientRect(hwnd, &rc);
    r.left = 0;
    r.right = rc.right;
    InvalidateRect(hwnd, &r, TRUE);
}

// Changes an item's state as the parent allows, keeping one focused item and, with
// LVS_SINGLESEL, one selected item. True when it changed.
bool ChangeState(HWND hwnd, int index, UINT state, UINT mask) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s || !Valid(*s, index)) return false;
    const UINT old = s->rows[static_cast<size_t>(index)].state;
    // Bits outside the mask keep their value. An item with LVIS_SELECTED (2), mask 3 and state
    // LVIS_FOCUSED (1) ends as 1: focused and no longer selected.
    const UINT next = (old & ~mask) | (state & mask);
    // A request that changes nothing sends no notification, so callers can loop over all rows
    // without flooding the parent.
    if (next == old) return false;
    const LPARAM param = s->rows[static_cast<size_t>(index)].param;
    // Asked before anything is touched, so a refusal leaves this item and the others as they were.
    if (NotifyItem(hwnd, LVN_ITEMCHANGING, index, 0, next, old, LVIF_STATE, param)) return false;
    // The others give up the focus, and with LVS_SINGLESEL the selection, first.
    const bool gainsFocus = (next & LVIS_FOCUSED) && !(old & LVIS_FOCUSED);
    const bool gainsSel =
        (next & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (StyleOf(hwnd) & LVS_SINGLESEL);
    // The state and the row count are read anew at each step, because the nested calls notify the
    // parent, which may remove rows. Those calls only clear bits, so they gain neither focus nor
    // selection and the recursion ends one level down.
    for (int i = 0; (gainsFocus || gainsSel) && (s = StateOf<ViewState>(hwnd)) && i < Count(*s);
         ++i) {
        if (i == index) continue;
        const UINT drop =
            (gainsFocus ? LVIS_FOCUSED : 0u) | (gainsSel ? static_cast<UINT>(LVIS_SELECTED) : 0u);
        if (s->rows[static_cast<size_t>(i)].state & drop) ChangeState(hwnd, i, 0, drop);
    }
    if (!(s = StateOf<ViewState>(hwnd)) || !Valid(*s, index)) return false;
    Row& row = s->rows[static_cast<size_t>(index)];
    // Read again, since the parent may have changed this item during the notices above. The new
    // state is built from this value, and this is what LVN_ITEMCHANGED reports as the old one.
    const UINT before = row.state;
    row.state = (before & ~mask) | (state & mask);
    InvalidateRow(hwnd, index);
    // Sent after the row is updated, so a parent that queries the item sees the new state. The
    // reference to the row must not be used after this call, because the parent may insert or
    // delete rows.
    NotifyItem(hwnd, LVN_ITEMCHANGED, index, 0, row.state, before, LVIF_STATE, row.param);
    return true;
}

// Takes the selection from the other items and leaves their focus alone. A keep of -1 matches no
// row, so everything is deselected. The count is checked at each step because ChangeState notifies
// the parent.
void DeselectAllBut(HWND hwnd, int keep) {
    for (int i = 0;; ++i) {
        ViewState* s = StateOf<ViewState>(hwnd);
        if (!s || i >= Count(*s)) return;
        if (i != keep && (s->rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
            ChangeState(hwnd, i, 0, LVIS_SELECTED);
    }
}

// The user goes to an item: alone selected, or the selection extended (Shift) or left as it is
// with the focus moved (Ctrl) in a multiple-selection view.
void UserGoTo(HWND hwnd, int index, bool shift, bool ctrl, bool toggle) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s || !Valid(*s, index)) return;
    const bool single = (StyleOf(hwnd) & LVS_SINGLESEL) != 0;
    // With LVS_SINGLESEL the modifier keys have no effect. The others are deselected first, so the
    // parent hears of the items that lose the selection before the one that gains it.
    if (single || (!shift && !ctrl)) {
        DeselectAllBut(hwnd, index);
        ChangeState(hwnd, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if ((s = StateOf<ViewState>(hwnd))) s->selectionMark = index;
    } else if (shift) {
        // The mark stays where it is, so repeated Shift steps turn around the same row. With the
        // mark at 3, going to 6 selects 3 to 6, and then going to 1 selects 1 to 3 and drops 4 to
        // 6. Without a usable mark the range is the one item.
        const int mark = Valid(*s, s->selectionMark) ? s->selectionMark : index;
        const int lo = std::min(mark, index), hi = std::max(mark, index);
        for (int i = 0; (s = StateOf<ViewState>(hwnd)) && i < Count(*s); ++i) {
            const bool in = i >= lo && i <= hi;
            // Rows outside the range lose their selection, unless Ctrl is held along with Shift:
            // then the range is added to what is selected already.
            if (in || !ctrl) ChangeState(hwnd, i, in ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
        ChangeState(hwnd, index, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
        const UINT now = s->rows[static_cast<size_t>(index)].state;
        // A Ctrl click flips the selected bit. A Ctrl arrow key passes toggle as false and keeps
        // the bit, so only the focus moves.
        const UINT sel = toggle ? (now & LVIS_SELECTED) ^ LVIS_SELECTED : (now & LVIS_SELECTED);
        ChangeState(hwnd, index, sel | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if ((s = StateOf<ViewState>(hwnd))) s->selectionMark = index;
    }
    if ((s = StateOf<ViewState>(hwnd))) EnsureVisible(hwnd, *s, index);
}

// Searches from the top, as the focus is kept in the rows' state bits and not as an index. Returns
// -1 when no item has it.
int FocusedItem(const ViewState& s) {
    for (int i = 0; i < Count(s); ++i)
        if (s.rows[static_cast<size_t>(i)].state & LVIS_FOCUSED) return i;
    return -1;
}

// ---- Items and columns ------------------------------------------------------------------------

void CopyText(const std::string& text, LPSTR buffer, int size) {
    // LPSTR_TEXTCALLBACKA is a marker value and not the address of a buffer, so nothing may be
    // written there.
    if (!buffer || size <= 0 || buffer == LPSTR_TEXTCALLBACKA) return;
    // The size counts the terminating zero: "Hello" into a buffer of 4 gives "Hel". The check
    // above keeps the size at 1 or more, so the subtraction cannot wrap.
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// A null pointer and the callback marker both become empty text; neither can be read as a string.
std::string TextOf(LPCSTR text) {
    if (!text || text == LPSTR_TEXTCALLBACKA) return {};
    return text;
}

// Adds a row and returns where it landed, which may not be the index asked for, or -1 when the
// arguments do not fit. Sub-items cannot be inserted; SetItem fills them in later.
int Insert(HWND hwnd, const LVITEMA* item) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s || !item || item->iSubItem != 0 || item->iItem < 0) return -1;
    Row row;
    if (item->mask & LVIF_TEXT) row.texts[0] = TextOf(item->pszText);
    if (item->mask & LVIF_PARAM) row.param = item->lParam;
    if (item->mask & LVIF_IMAGE) row.image = item->iImage;
    if (item->mask & LVIF_INDENT) row.indent = item->iIndent;
    // Kept apart from the row and applied through ChangeState after the insertion, so the parent
    // is asked about the state and the other rows give up the focus or single selection.
    const UINT state = (item->mask & LVIF_STATE) ? item->state & item->stateMask : 0;
    // An index past the end appends, so callers may pass a very large number to add at the end.
    int index = std::min(item->iItem, Count(*s));
    const DWORD style = StyleOf(hwnd);
    // A sort style overrides the requested index. The new row goes behind rows with equal text:
    // "b" put into a, b, b, c in ascending order lands at 3. If both styles are set, descending
    // order wins. The search expects the rows to be in that order already.
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        const bool down = (style & LVS_SORTDESCENDING) != 0;
        index = 0;
        while (index < Count(*s)) {
            const int order =
                CompareNoCase(s->rows[static_cast<size_t>(index)].texts[0], row.texts[0]);
            if (down ? order < 0 : order > 0) break;
            ++index;
        }
    }
    s->rows.insert(s->rows.begin() + index, row);
    // The mark follows its row when that row moves down. A mark of -1 stays, as index is never
    // negative here.
    if (s->selectionMark >= index) ++s->selectionMark;
    NotifyItem(hwnd, LVN_INSERTITEM, index, 0, 0, 0, 0, row.param);
    if (state && (s = StateOf<ViewState>(hwnd)) && Valid(*s, index))
        ChangeState(hwnd, index, state, state);
    UpdateScrollBars(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    return index;
}

// LVM_SETITEM and LVM_SETITEMTEXT: text, image and item data of the item itself reach the
// parent as a change; sub-item texts change silently.
BOOL SetItem(HWND hwnd, int index, const LVITEMA* item) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s || !item || !Valid(*s, index)) return FALSE;
    const int sub = item->iSubItem;
    // Sub-item 0 is the item itself and is accepted even with no columns; other sub-items need an
    // existing column.
    if (sub < 0 || (sub > 0 && sub >= static_cast<int>(s->columns.size()))) return FALSE;
    Row* row = &s->rows[static_cast<size_t>(index)];
    if (sub > 0) {
        if (!(item->mask & LVIF_TEXT)) return TRUE;
        // Fills the gap with empty texts: setting sub-item 3 on a row with one text makes four
        // entries, of which 1 and 2 are blank.
        if (row->texts.size() <= static_cast<size_t>(sub)) row->texts.resize(sub + 1);
        row->texts[static_cast<size_t>(sub)] = TextOf(item->pszText);
        InvalidateRow(hwnd, index);
        return TRUE;
    }
    const UINT changed = item->mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
    if (changed) {
        // The parent is asked before the new values go in. A refusal ends the whole call, so a
        // state change in the same request is dropped too.
        if (NotifyItem(hwnd, LVN_ITEMCHANGING, index, 0, row->state, row->state, changed,
                       row->param))
            return FALSE;
        if (!(s = StateOf<ViewState>(hwnd)) || !Valid(*s, index)) return FALSE;
        // The pointer is taken again because rows may have been added or removed during the
        // notification, and that can move them in memory.
        row = &s->rows[static_cast<size_t>(index)];
        if (item->mask & LVIF_TEXT) row->texts[0] = TextOf(item->pszText);
        if (item->mask & LVIF_IMAGE) row->image = item->iImage;
        if (item->mask & LVIF_PARAM) row->param = item->lParam;
        if (item->mask & LVIF_INDENT) row->indent = item->iIndent;
        InvalidateRow(hwnd, index);
        NotifyItem(hwnd, LVN_ITEMCHANGED, index, 0, row->state, row->state, changed, row->param);
    }
    // Handled last and through ChangeState, which sends its own pair of notifications; one
    // LVM_SETITEM can therefore reach the parent as two changes. A refused state change still
    // returns TRUE.
    if (item->mask & LVIF_STATE) ChangeState(hwnd, index, item->state, item->stateMask);
    return TRUE;
}

// Fills in the fields named by the mask and leaves the rest of the structure alone. If length is
// given, it receives the number of characters that fit the buffer, without the terminating zero.
BOOL GetItem(HWND hwnd, int index, LVITEMA* item, int* length) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s || !item || !Valid(*s, index) || item->iSubItem < 0) return FALSE;
    const Row& row = s->rows[static_cast<size_t>(index)];
    const size_t sub = static_cast<size_t>(item->iSubItem);
    // A named string, so that the reference below has something that lives until the end of the
    // method.
    const std::string empty;
    const std::string& text = sub < row.texts.size() ? row.texts[sub] : empty;
    if (item->mask & LVIF_TEXT) {
        CopyText(text, item->pszText, item->cchTextMax);
        // Matches what CopyText writes: a text of 10 characters and a buffer of 5 give 4, and a
        // buffer size of 0 gives 0.
        if (length)
            *length = static_cast<int>(std::min<size_t>(
                text.size(), static_cast<size_t>(std::max(0, item->cchTextMax - 1))));
    }
    if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
    if (item->mask & LVIF_PARAM) item->lParam = row.param;
    if (item->mask & LVIF_IMAGE) item->iImage = row.image;
    if (item->mask & LVIF_INDENT) item->iIndent = row.indent;
    return TRUE;
}

BOOL Delete(HWND hwnd, int index) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s || !Valid(*s, index)) return FALSE;
    // Sent while the row still exists, so the parent can query the item and release what its item
    // data refers to. The parent cannot refuse; the index is checked again because it may have
    // deleted rows itself.
    NotifyItem(hwnd, LVN_DELETEITEM, index, 0, 0, 0, 0, s->rows[static_cast<size_t>(index)].param);
    if (!(s = StateOf<ViewState>(hwnd)) || !Valid(*s, index)) return FALSE;
    s->rows.erase(s->rows.begin() + index);
    // Losing the marked row clears the mark; losing a row above it moves the mark up by one.
    if (s->selectionMark == index)
        s->selectionMark = -1;
    else if (s->selectionMark > index)
        --s->selectionMark;
    // Done here because UpdateScrollBars clamps top only when a bar appears or goes away.
    s->top = std::clamp(s->top, 0, MaxTop(hwnd, *s));
    UpdateScrollBars(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// Empties the list, also while the window is being destroyed, so the parent gets its chance to
// release the item data in both cases. An empty list sends nothing.
void DeleteAll(HWND hwnd) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s || s->rows.empty()) return;
    const bool spared = NotifyItem(hwnd, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0) != 0;
    if (!spared) {
        // The item data are copied first, because the parent's code runs between the notices and
        // may change the rows. The rows are removed after the last notice, so each index sent is
        // the item's position in the full list.
        std::vector<LPARAM> params;
        if ((s = StateOf<ViewState>(hwnd)))
            for (const Row& r : s->rows)
                params.push_back(r.param);
        for (size_t i = 0; i < params.size(); ++i)
            NotifyItem(hwnd, LVN_DELETEITEM, static_cast<int>(i), 0, 0, 0, 0, params[i]);
    }
    if (!(s = StateOf<ViewState>(hwnd))) return;
    s->rows.clear();
    s->top = 0;
    s->selectionMark = -1;
    UpdateScrollBars(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Returns the position used, which is the end for an index past the last column, or -1 for bad
// arguments.
int InsertColumn(HWND hwnd, int index, const LVCOLUMNA* column) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s || !column || index < 0) return -1;
    Column c;
    if (column->mask & LVCF_TEXT) c.text = TextOf(column->pszText);
    if (column->mask & LVCF_WIDTH) c.width = std::max(0, column->cx);
    if (column->mask & LVCF_FMT) c.fmt = column->fmt;
    if (column->mask & LVCF_IMAGE) c.image = column->iImage;
    index = std::min(index, static_cast<int>(s->columns.size()));
    // The item's own text stays sub-item 0; the sub-items from the new column on move right.
    const size_t shiftFrom = static_cast<size_t>(std::max(1, index));
    // With no columns yet, texts already set belong to the first column to come and stay in place.
    // Otherwise a new column 1 turns the texts A, B, C into A, blank, B, C. Rows too short to
    // reach the new column need no entry.
    if (!s->columns.empty())
        for (Row& r : s->rows)
            if (r.texts.size() > shiftFrom)
                r.texts.insert(r.texts.begin() + static_cast<std::ptrdiff_t>(shiftFrom),
                               std::string());
    s->columns.insert(s->columns.begin() + index, c);
    UpdateScrollBars(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    return index;
}

BOOL DeleteColumn(HWND hwnd, int index) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s || index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
    s->columns.erase(s->columns.begin() + index);
    for (Row& r : s->rows) {
        // Deleting column 0 makes the text of sub-item 1 the item's own text. The last remaining
        // text is kept even without a column, because other code reads texts[0] unchecked.
        if (r.texts.size() > static_cast<size_t>(index) && r.texts.size() > 1)
            r.texts.erase(r.texts.begin() + index);
    }
    // Passing the present position looks pointless but clamps it to the columns that are left.
    SetXScroll(hwnd, *s, s->xScroll);
    UpdateScrollBars(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

int TextWidth(const ViewState& s, const std::string& text) {
    return MeasureDc(s.font).Width(text);
}

// Takes a width in pixels or one of the two autosize values, which are negative; other negative
// widths become 0. Autosizing measures the text of every row, so its cost grows with the list.
BOOL SetColumnWidth(HWND hwnd, int index, int cx) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s || index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        // Cells and the heading each within their own margins (PaintRows, PaintHeader).
        const int pad = 2 * (index == 0 ? kFirstColumnPad : kColumnPad);
        int width = 0;
        for (const Row& r : s->rows)
            if (static_cast<size_t>(index) < r.texts.size())
                width = std::max(width, TextWidth(*s, r.texts[static_cast<size_t>(index)]));
        width += pad;
        if (cx == LVSCW_AUTOSIZE_USEHEADER) {
            width = std::max(width, TextWidth(*s, s->columns[static_cast<size_t>(index)].text) +
                                        2 * kColumnPad);
            // The last column also stretches to fill the window. Adding xScroll back gives its
            // unscrolled left edge: with a client width of 400 and 250 pixels of columns before
            // it, it gets at least 150.
            if (index + 1 == static_cast<int>(s->columns.size())) {
                RECT rc;
                GetClientRect(hwnd, &rc);
                width = std::max<int>(width, rc.right - (ColumnLeft(*s, index) + s->xScroll));
            }
        }
        cx = width;
    }
    s->columns[static_cast<size_t>(index)].width = std::max(0, cx);
    UpdateScrollBars(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// ---- Drawing ----------------------------------------------------------------------------------

COLORREF ColorOr(COLORREF c, int sys) {
    return c == CLR_DEFAULT || c == CLR_NONE ? GetSysColor(sys) : c;
}

UINT AlignOf(const Column& c, int index) {
    // The first column is drawn to the left whatever its format says. LVM_GETCOLUMN still returns
    // the format as stored.
    if (index == 0) return DT_LEFT;
    switch (c.fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return DT_RIGHT;
    case LVCFMT_CENTER:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

void PaintHeader(HWND hwnd, HDC dc, const ViewState& s, const RECT& rc) {
    const int height = HeaderHeight(hwnd, s);
    if (height <= 0) return;
    int x = -s.xScroll;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < s.columns.size(); ++i) {
        const Column& c = s.columns[i];
        RECT r{x, 0, x + c.width, height};
        // Moved on before the width check, so the next title's position does not depend on whether
        // this one is drawn.
        x += c.width;
        if (c.width <= 0) continue;
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
        RECT t{r.left + kColumnPad, r.top, r.right - kColumnPad, r.bottom};
        DrawTextA(dc, c.text.c_str(), static_cast<int>(c.text.size()), &t,
                  AlignOf(c, static_cast<int>(i)) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                      DT_END_ELLIPSIS);
    }
    // A blank button face closes the header on the right when the columns do not reach the
    // window's edge.
    if (x < rc.right) {
        RECT rest{x, 0, rc.right, height};
        DrawFrameControl(dc, &rest, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
}

void PaintRows(HWND hwnd, HDC dc, const ViewState& s, const RECT& rc) {
    const DWORD style = StyleOf(hwnd);
    const int header = HeaderHeight(hwnd, s);
    const bool fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) != 0;
    // Without the focus the selection is hidden, unless LVS_SHOWSELALWAYS asks for it; then it is
    // drawn in the grey face colour below.
    const bool showSel = s.focused || (style & LVS_SHOWSELALWAYS);
    const COLORREF normalText = ColorOr(s.text, COLOR_WINDOWTEXT);
    // The saved state brings back the clip region, text colour and background mode at the end. An
    // early return added between here and RestoreDC would leave the clipping in place.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, 0, header, rc.right, rc.bottom);
    SetBkMode(dc, TRANSPARENT);
    const int rowHeight = RowHeight(s);
    for (int i = s.top; i < Count(s); ++i) {
        const RECT row = RowRect(hwnd, s, i);
        if (row.top >= rc.bottom) break;
        const Row& r = s.rows[static_cast<size_t>(i)];
        const bool selected = (r.state & LVIS_SELECTED) && showSel;
        const int highlight = s.focused ? COLOR_HIGHLIGHT : COLOR_3DFACE;
        const COLORREF selectedText =
            s.focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
        // The part of column 0 that is marked without LVS_EX_FULLROWSELECT: the text with its
        // margins, but no wider than the column. A text of 50 gives 58, or 40 in a column 40 wide.
        // Without columns it stays empty.
        RECT label{row.left, row.top, row.left, row.bottom};
        if (!s.columns.empty()) {
            const std::string& text = r.texts[0];
            const int room = s.columns[0].width;
            label.right = label.left + std::min(room, TextWidth(s, text) + 2 * kFirstColumnPad);
        }
        if (selected) {
            RECT fill = fullRow ? row : label;
            FillSys(dc, fill, highlight);
        }
        for (size_t c = 0; c < s.columns.size(); ++c) {
            const int left = ColumnLeft(s, static_cast<int>(c));
            const int right = left + s.columns[c].width;
            const int pad = c == 0 ? kFirstColumnPad : kColumnPad;
            RECT t{left + pad, row.top, right - pad, row.top + rowHeight};
            // A column no wider than its two margins has no room for text: one of 12 pixels with
            // margins of 6 and 6 is skipped.
            if (t.right <= t.left) continue;
            // Rows may hold fewer texts than there are columns. The expression makes a temporary
            // string, which the const reference keeps alive to the end of this loop pass.
            const std::string& text = c < r.texts.size() ? r.texts[c] : std::string();
            // The highlight colour for text is used just where the highlight was filled: across
            // the row with LVS_EX_FULLROWSELECT, otherwise in column 0.
            SetTextColor(dc, selected && (fullRow || c == 0) ? selectedText : normalText);
            DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &t,
                      AlignOf(s.columns[c], static_cast<int>(c)) | DT_SINGLELINE | DT_VCENTER |
                          DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        if (s.exStyle & LVS_EX_GRIDLINES) {
            RECT line{0, row.bottom - 1, std::max<LONG>(row.right, rc.right), row.bottom};
            FillSys(dc, line, COLOR_3DFACE);
        }
        // Drawn after the fill, the texts and the grid line, so that none of them covers the focus
        // rectangle.
        if (s.focused && (r.state & LVIS_FOCUSED)) {
            RECT focus = fullRow ? row : label;
            DrawFocusRect(dc, &focus);
        }
    }
    if (s.exStyle & LVS_EX_GRIDLINES) {
        for (size_t c = 0; c < s.columns.size(); ++c) {
            // The last pixel inside column c, found from the left edge of the next one. These
            // lines run to the bottom of the window, so the grid goes on below the last row.
            const int right = ColumnLeft(s, static_cast<int>(c) + 1) - 1;
            RECT line{right, header, right + 1, rc.bottom};
            FillSys(dc, line, COLOR_3DFACE);
        }
    }
    RestoreDC(dc, saved);
}

void Paint(HWND hwnd, HDC dc) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The whole client area is filled here because WM_ERASEBKGND leaves the background alone;
    // without this fill, old pixels would stay beside and below the rows.
    const HBRUSH back = CreateSolidBrush(ColorOr(s->background, COLOR_WINDOW));
    FillRect(dc, &rc, back);
    DeleteObject(back);
    const HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
    PaintHeader(hwnd, dc, *s, rc);
    PaintRows(hwnd, dc, *s, rc);
    SelectObject(dc, oldFont);
}

void PaintThumbs(HWND hwnd) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int page = PageRows(hwnd, *s);
    // The range is never smaller than the page, so the thumb of a list that fits has nowhere to
    // go. The vertical thumb counts rows, the horizontal one pixels.
    DrawScrollThumb(hwnd, true, s->top, page, std::max(Count(*s), page));
    DrawScrollThumb(hwnd, false, s->xScroll, rc.right, std::max<int>(TotalWidth(*s), rc.right));
}

// ---- The user ---------------------------------------------------------------------------------

void ButtonDown(HWND hwnd, LPARAM lParam, WPARAM keys, bool twice) {
    // Taking the focus notifies the parent, which may destroy the window, so the state is fetched
    // after this line.
    if (GetFocus() != hwnd) SetFocus(hwnd);
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s) return;
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (p.y < HeaderHeight(hwnd, *s)) {
        const int column = ColumnAt(*s, p.x);
        // The second press of a double click on a title is not reported, so a fast double click
        // gives one LVN_COLUMNCLICK.
        if (column >= 0 && !twice && !(StyleOf(hwnd) & LVS_NOSORTHEADER))
            NotifyItem(hwnd, LVN_COLUMNCLICK, -1, column, 0, 0, 0, 0);
        return;
    }
    const int index = RowAt(hwnd, *s, p);
    const int column = ColumnAt(*s, p.x);
    if (index >= 0) {
        UserGoTo(hwnd, index, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0, true);
    } else if (!(keys & (MK_SHIFT | MK_CONTROL))) {
        // A press beside the rows clears the selection, unless Shift or Ctrl shows that the user
        // is extending it.
        DeselectAllBut(hwnd, -1);
    }
    if (!(s = StateOf<ViewState>(hwnd))) return;
    if (twice) {
        // A double click arrives as press, release, double press, release. Clearing the flag keeps
        // the last release from sending a second NM_CLICK after NM_DBLCLK.
        s->clickPending = false;
        NotifyActivate(hwnd, NM_DBLCLK, index, column, p);
        // The parent may have destroyed the window while handling NM_DBLCLK, for example by
        // closing a dialog, so the window is checked before the next notice.
        if (index >= 0 && IsWindow(hwnd)) NotifyActivate(hwnd, LVN_ITEMACTIVATE, index, column, p);
    } else {
        s->clickPending = true;
        s->clickItem = index;
        s->clickSubItem = column;
    }
}

void KeyDown(HWND hwnd, UINT key) {
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(key);
    // The parent hears of the key before the control acts on it. The rows are read after that, as
    // the parent may have changed them.
    NotifyParentEx(hwnd, LVN_KEYDOWN, &nm.hdr);
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s || s->rows.empty()) return;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const int focus = FocusedItem(*s);
    // One row less than a page, so a row of the old page stays in view as a guide; at least 1, so
    // the key still moves in a very low window.
    const int page = std::max(1, PageRows(hwnd, *s) - 1);
    int index = focus < 0 ? 0 : focus;
    switch (key) {
    case VK_UP:
        index = focus < 0 ? 0 : focus - 1;
        break;
    case VK_DOWN:
        index = focus < 0 ? 0 : focus + 1;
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
        index = Count(*s) - 1;
        break;
    case VK_SPACE:
        // Space selects the focused item alone; with Ctrl it flips that item's selection and keeps
        // the others. With no focus it acts on item 0.
        UserGoTo(hwnd, index, false, ctrl, ctrl);
        return;
    case VK_RETURN:
        // Enter is reported even when no item has the focus, with item -1; the activation is sent
        // for a real item only.
        NotifyActivate(hwnd, NM_RETURN, focus, 0, {0, 0});
        if (focus >= 0 && IsWindow(hwnd)) NotifyActivate(hwnd, LVN_ITEMACTIVATE, focus, 0, {0, 0});
        return;
    default:
        return;
    }
    // Lets the cases above step past the ends: Up on row 0 stays there, and Page Down near the end
    // goes to the last row.
    index = std::clamp(index, 0, Count(*s) - 1);
    UserGoTo(hwnd, index, shift, ctrl, false);
}

// Jumps to the next item whose text starts with the typed character. Each character is a search of
// its own; several do not add up to a word. Blanks and control characters are ignored here, as
// KeyDown deals with Space and Enter.
void CharTyped(HWND hwnd, unsigned char ch) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s || ch <= ' ' || s->rows.empty()) return;
    const int count = Count(*s);
    const int from = FocusedItem(*s);
    const std::string prefix(1, static_cast<char>(ch));
    for (int step = 1; step <= count; ++step) {
        // Starts behind the focused item and wraps round, so typing the same letter again walks
        // through the matches and comes to the focused item last. With 5 rows and the focus on 4,
        // step 1 gives 10 % 5 = 0; with no focus (-1) step 1 gives 0 as well.
        const int i = (from + step + count) % count;
        if (StartsWithNoCase(s->rows[static_cast<size_t>(i)].texts[0], prefix)) {
            UserGoTo(hwnd, i, false, false, false);
            return;
        }
    }
}

// The vertical direction works in rows, the horizontal one in pixels with a step taken from the
// font. SetTop and SetXScroll clamp the result.
void Scroll(HWND hwnd, bool vertical, int code, int position) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s) return;
    if (vertical) {
        const int page = std::max(1, PageRows(hwnd, *s) - 1);
        SetTop(hwnd, *s, ScrolledPosition(code, s->top, 1, page, Count(*s), position));
        return;
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int line = std::max(1, FontBaseUnitX(s->font));
    SetXScroll(hwnd, *s,
               ScrolledPosition(code, s->xScroll, line, rc.right, TotalWidth(*s), position));
}

LRESULT HitTest(HWND hwnd, LVHITTESTINFO* info, bool subItems) {
    ViewState* s = StateOf<ViewState>(hwnd);
    if (!s || !info) return -1;
    RECT rc;
    GetClientRect(hwnd, &rc);
    const POINT p = info->pt;
    info->iItem = -1;
    info->iSubItem = 0;
    info->flags = 0;
    // A point outside can set two flags at once, such as above and to the left. Such a point is
    // not tested against the rows.
    if (p.y < 0) info->flags |= LVHT_ABOVE;
    if (p.y >= rc.bottom) info->flags |= LVHT_BELOW;
    if (p.x < 0) info->flags |= LVHT_TOLEFT;
    if (p.x >= rc.right) info->flags |= LVHT_TORIGHT;
    if (info->flags) return -1;
    const int index = RowAt(hwnd, *s, p);
    if (index < 0) {
        info->flags = LVHT_NOWHERE;
        return -1;
    }
    info->iItem = index;
    // Any point on a row counts as its label, in line with clicks, which select an item anywhere
    // on its row.
    info->flags = LVHT_ONITEMLABEL;
    if (subItems) info->iSubItem = std::max(0, ColumnAt(*s, p.x));
    return index;
}

// Finds the next item after start that has all the wanted states; start itself is left out and -1
// begins at the top. A caller lists the selected items by passing each result back as the new
// start until it gets -1. With no state flags every item matches, so the neighbour is returned.
int NextItem(const ViewState& s, int start, UINT flags) {
    UINT wanted = 0;
    if (flags & LVNI_FOCUSED) wanted |= LVIS_FOCUSED;
    if (flags & LVNI_SELECTED) wanted |= LVIS_SELECTED;
    if (flags & LVNI_CUT) wanted |= LVIS_CUT;
    if (flags & LVNI_DROPHILITED) wanted |= LVIS_DROPHILITED;
    auto matches = [&](int i) { return (s.rows[static_cast<size_t>(i)].state & wanted) == wanted; };
    // Rows in the report view lie one below the other, so no item has a neighbour to its left or
    // right.
    if (flags & (LVNI_TOLEFT | LVNI_TORIGHT)) return -1;
    if (flags & LVNI_ABOVE) {
        for (int i = std::min(start, Count(s)) - 1; i >= 0; --i)
            if (matches(i)) return i;
        return -1;
    }
    for (int i = start < 0 ? 0 : start + 1; i < Count(s); ++i)
        if (matches(i)) return i;
    return -1;
}

int FindItem(const ViewState& s, int start, const LVFINDINFOA* find) {
    if (!find || s.rows.empty()) return -1;
    const int count = Count(s);
    const int first = start < 0 ? 0 : start + 1;
    // With 5 rows and start 3 the search begins at 4: without LVFI_WRAP it looks at row 4 alone,
    // with it at 4, 0, 1, 2, 3. A start on the last row leaves no steps without the wrap.
    const int steps = (find->flags & LVFI_WRAP) ? count : count - first;
    for (int k = 0; k < steps; ++k) {
        const int i = (first + k) % count;
        const Row& r = s.rows[static_cast<size_t>(i)];
        // A search by item data takes precedence over one by text. LVFI_PARTIAL asks for a text
        // that begins with the given one, otherwise the whole text must match.
        if (find->flags & LVFI_PARAM) {
            if (r.param == find->lParam) return i;
        } else if (find->flags & (LVFI_STRING | LVFI_PARTIAL)) {
            const std::string wanted = TextOf(find->psz);
            if ((find->flags & LVFI_PARTIAL) ? StartsWithNoCase(r.texts[0], wanted)
                                             : CompareNoCase(r.texts[0], wanted) == 0)
                return i;
        }
    }
    return -1;
}

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ViewState* s = StateOf<ViewState>(hwnd);
    // Messages can arrive before the state is attached and after it is gone; they get the default
    // handling. All cases below but WM_NCCREATE can therefore count on a state at their start.
    if (!s && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
    // Most list view messages carry the item or column here. A caller's -1 survives the cast and
    // means all items or the start of the list, depending on the message.
    const int index = static_cast<int>(wParam);
    switch (message) {
    case WM_NCCREATE:
        // FALSE makes the creation of the window fail, so no window goes on without its state.
        if (!AttachState<ViewState>(hwnd)) return FALSE;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        DetachState<ViewState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_DESTROY:
        // Done here and not in WM_NCDESTROY, as the state and its rows must still exist for the
        // notices to the parent.
        DeleteAll(hwnd);
        return 0;
    case WM_GETDLGCODE:
        // Inside a dialog, this makes the arrow keys and typed characters come to the list instead
        // of moving the focus or acting as shortcuts.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        UpdateScrollBars(hwnd);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SIZE:
        UpdateScrollBars(hwnd);
        if ((s = StateOf<ViewState>(hwnd))) {
            // UpdateScrollBars may have left early, so both positions are clamped for the new size
            // here as well.
            s->top = std::clamp(s->top, 0, MaxTop(hwnd, *s));
            SetXScroll(hwnd, *s, s->xScroll);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        {
            NMHDR nm{};
            NotifyParentEx(hwnd, NM_SETFOCUS, &nm);
        }
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        {
            NMHDR nm{};
            NotifyParentEx(hwnd, NM_KILLFOCUS, &nm);
        }
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ButtonDown(hwnd, lParam, wParam, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_LBUTTONUP:
        if (s->clickPending) {
            s->clickPending = false;
            NotifyActivate(hwnd, NM_CLICK, s->clickItem, s->clickSubItem,
                           {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        }
        return 0;
    case WM_RBUTTONDOWN: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        if (!(s = StateOf<ViewState>(hwnd))) return 0;
        const int row = RowAt(hwnd, *s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // A right click on an item already selected keeps the whole selection, so a menu opened by
        // it can act on all of those items.
        if (row >= 0 && !(s->rows[static_cast<size_t>(row)].state & LVIS_SELECTED))
            UserGoTo(hwnd, row, false, false, false);
        return 0;
    }
    case WM_RBUTTONUP: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int row = RowAt(hwnd, *s, p);
        // A nonzero answer means the parent has dealt with the click. Otherwise the default
        // handling goes on to send WM_CONTEXTMENU, provided the window still exists.
        if (NotifyActivate(hwnd, NM_RCLICK, row, std::max(0, ColumnAt(*s, p.x)), p)) return 0;
        return IsWindow(hwnd) ? DefWindowProcA(hwnd, message, wParam, lParam) : 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_F1) return DefWindowProcA(hwnd, message, wParam, lParam); // help
        KeyDown(hwnd, static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
        CharTyped(hwnd, static_cast<unsigned char>(wParam));
        return 0;
    case WM_MOUSEWHEEL: {
        // A positive value turns away from the user and scrolls up, three rows a notch: 240 is two
        // notches and moves six rows. Less than a full notch divides to 0.
        const int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
        SetTop(hwnd, *s, s->top - 3 * notches);
        return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(hwnd, message == WM_VSCROLL, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return 0;
    case WM_NCLBUTTONDOWN:
        return ScrollBarClick(hwnd, wParam, lParam);
    case WM_NCPAINT: {
        // The default painting draws the frame first; the thumbs must come after it or they would
        // be painted over.
        const LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        PaintThumbs(hwnd);
        return r;
    }
    case WM_ERASEBKGND:
        // Claims the erasing as done. Paint fills the background itself, which avoids a flash
        // between erasing and drawing.
        return 1;
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;

    case LVM_GETITEMCOUNT:
        return Count(*s);
    case LVM_INSERTITEMA:
        return Insert(hwnd, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_SETITEMA: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        return item ? SetItem(hwnd, item->iItem, item) : FALSE;
    }
    case LVM_SETITEMTEXTA: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        if (!item) return FALSE;
        // Works on a copy, because this message takes the item from wParam and just the text from
        // the structure; the caller's mask need not be set and is not changed.
        LVITEMA text = *item;
        text.mask = LVIF_TEXT;
        return SetItem(hwnd, index, &text);
    }
    case LVM_GETITEMA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        return item ? GetItem(hwnd, item->iItem, item, nullptr) : FALSE;
    }
    case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        if (!item) return 0;
        // The copy shares the caller's buffer pointer, so the text arrives there while the other
        // fields of the caller's structure stay as they are.
        LVITEMA text = *item;
        text.mask = LVIF_TEXT;
        int length = 0;
        if (!GetItem(hwnd, index, &text, &length)) {
            // Leaves the caller with an empty string instead of whatever the buffer held before.
            CopyText(std::string(), item->pszText, item->cchTextMax);
            return 0;
        }
        return length;
    }
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        if (!item) return FALSE;
        // An index of -1 applies the change to every item, for example to select all. Each change
        // notifies the parent, so the state and the count are read again at each step.
        if (index == -1) {
            for (int i = 0; (s = StateOf<ViewState>(hwnd)) && i < Count(*s); ++i)
                ChangeState(hwnd, i, item->state, item->stateMask);
            return TRUE;
        }
        if (!Valid(*s, index)) return FALSE;
        ChangeState(hwnd, index, item->state, item->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        if (!Valid(*s, index)) return 0;
        return s->rows[static_cast<size_t>(index)].state & static_cast<UINT>(lParam);
    case LVM_DELETEITEM:
        return Delete(hwnd, index);
    case LVM_DELETEALLITEMS:
        DeleteAll(hwnd);
        return TRUE;
    case LVM_GETNEXTITEM:
        return NextItem(*s, index, LOWORD(lParam));
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(s->rows.begin(), s->rows.end(),
                             [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_FINDITEMA:
        return FindItem(*s, index, reinterpret_cast<const LVFINDINFOA*>(lParam));
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || !Valid(*s, index)) return FALSE;
        // The caller passes the wanted part in the left field of the rectangle that receives the
        // answer, so it is read before the result is written.
        const int code = r->left;
        RECT row = RowRect(hwnd, *s, index);
        if (code == LVIR_ICON) row.right = row.left;
        if (code == LVIR_LABEL)
            row.right = row.left + (s->columns.empty() ? 0 : s->columns[0].width);
        *r = row;
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || !Valid(*s, index)) return FALSE;
        // Here top carries the sub-item and left the wanted part; both are read before they are
        // overwritten.
        const int sub = r->top, code = r->left;
        if (sub < 0 || (sub > 0 && sub >= static_cast<int>(s->columns.size()))) return FALSE;
        RECT row = RowRect(hwnd, *s, index);
        // The bounds of sub-item 0 are those of the whole row; any other request gets the cell of
        // one column. The icon part has no width, since no images are drawn.
        if (sub > 0 || code != LVIR_BOUNDS) {
            row.left = ColumnLeft(*s, sub);
            row.right =
                row.left + (s->columns.empty() ? 0 : s->columns[static_cast<size_t>(sub)].width);
            if (code == LVIR_ICON) row.right = row.left;
        }
        *r = row;
        return TRUE;
    }
    case LVM_HITTEST:
        return HitTest(hwnd, reinterpret_cast<LVHITTESTINFO*>(lParam), false);
    case LVM_SUBITEMHITTEST:
        return HitTest(hwnd, reinterpret_cast<LVHITTESTINFO*>(lParam), true);
    case LVM_ENSUREVISIBLE:
        if (!Valid(*s, index)) return FALSE;
        EnsureVisible(hwnd, *s, index);
        return TRUE;
    case LVM_SCROLL:
        SetXScroll(hwnd, *s, s->xScroll + static_cast<int>(wParam));
        if ((s = StateOf<ViewState>(hwnd)))
            SetTop(hwnd, *s, s->top + static_cast<int>(lParam) / RowHeight(*s));
        return TRUE;
    case LVM_GETTOPINDEX:
        return s->top;
    case LVM_GETCOUNTPERPAGE:
        return PageRows(hwnd, *s);
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_SETITEMCOUNT:
        // A hint that makes room and adds no rows. The limit of 1,048,576 keeps a huge or negative
        // count from asking for an enormous block of memory.
        s->rows.reserve(std::min<size_t>(wParam, 1u << 20));
        return TRUE;
    case LVM_SORTITEMS: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare) return FALSE;
        // Sorts a copy, because the compare function belongs to the caller and may send messages
        // to this control. The result is taken over only if the number of rows is still the same.
        std::vector<Row> rows = s->rows;
        const LPARAM sortParam = static_cast<LPARAM>(wParam);
        // The caller compares item data, not texts. Rows that compare equal keep their order, and
        // each row takes its texts and state bits along.
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            return compare(a.param, b.param, sortParam) < 0;
        });
        if (!(s = StateOf<ViewState>(hwnd))) return FALSE;
        if (rows.size() == s->rows.size()) s->rows = std::move(rows);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_INSERTCOLUMNA:
        return InsertColumn(hwnd, index, reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_DELETECOLUMN:
        return DeleteColumn(hwnd, index);
    case LVM_SETCOLUMNA: {
        const auto* column = reinterpret_cast<const LVCOLUMNA*>(lParam);
        if (!column || index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
        Column& c = s->columns[static_cast<size_t>(index)];
        if (column->mask & LVCF_TEXT) c.text = TextOf(column->pszText);
        if (column->mask & LVCF_WIDTH) c.width = std::max(0, column->cx);
        if (column->mask & LVCF_FMT) c.fmt = column->fmt;
        if (column->mask & LVCF_IMAGE) c.image = column->iImage;
        if (column->mask & LVCF_ORDER) c.order = column->iOrder;
        UpdateScrollBars(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETCOLUMNA: {
        auto* column = reinterpret_cast<LVCOLUMNA*>(lParam);
        if (!column || index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
        const Column& c = s->columns[static_cast<size_t>(index)];
        if (column->mask & LVCF_TEXT) CopyText(c.text, column->pszText, column->cchTextMax);
        if (column->mask & LVCF_WIDTH) column->cx = c.width;
        if (column->mask & LVCF_FMT) column->fmt = c.fmt;
        if (column->mask & LVCF_SUBITEM) column->iSubItem = index;
        if (column->mask & LVCF_IMAGE) column->iImage = c.image;
        if (column->mask & LVCF_ORDER) column->iOrder = index;
        return TRUE;
    }
    case LVM_SETCOLUMNWIDTH:
        // The width is a signed 16-bit value, so the negative autosize values come through the
        // cast intact.
        return SetColumnWidth(hwnd, index, static_cast<short>(LOWORD(lParam)));
    case LVM_GETCOLUMNWIDTH:
        if (index < 0 || index >= static_cast<int>(s->columns.size())) return 0;
        return s->columns[static_cast<size_t>(index)].width;
    case LVM_GETHEADER:
        return 0;
    case LVM_GETSTRINGWIDTHA: {
        const auto* text = reinterpret_cast<const char*>(lParam);
        return text ? TextWidth(*s, text) : 0;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = s->exStyle;
        // A mask of 0 means all bits, which replaces the whole style. Otherwise bits outside the
        // mask stay: 0x01 with mask 0x20 and value 0x20 becomes 0x21.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        s->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return s->exStyle;
    case LVM_GETSELECTIONMARK:
        return s->selectionMark;
    case LVM_SETSELECTIONMARK: {
        const int old = s->selectionMark;
        s->selectionMark = static_cast<int>(lParam);
        return old;
    }
    case LVM_SETBKCOLOR:
        s->background = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETBKCOLOR:
        return ColorOr(s->background, COLOR_WINDOW);
    case LVM_SETTEXTCOLOR:
        s->text = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return ColorOr(s->text, COLOR_WINDOWTEXT);
    case LVM_SETTEXTBKCOLOR:
        s->textBackground = static_cast<COLORREF>(lParam);
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return ColorOr(s->textBackground, COLOR_WINDOW);
    case LVM_SETIMAGELIST: {
        // The array has one entry for each list type up to LVSIL_STATE; wParam is unsigned, so
        // this one test also catches negative values.
        if (wParam > LVSIL_STATE) return 0;
        const HANDLE old = s->imageLists[wParam];
        s->imageLists[wParam] = reinterpret_cast<HANDLE>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
        return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(s->imageLists[wParam]) : 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Registers the window class while the program's static objects are set up, before windows of it
// can be created. CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive; without it ButtonDown would
// see two single presses.
[[maybe_unused]] const ATOM kListViewClass =
    RegisterControlClass(WC_LISTVIEWA, ListViewProc, CS_DBLCLKS, nullptr);

} // namespace
} // namespace platform::ctl
