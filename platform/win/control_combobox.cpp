// The combo box ("ComboBox"): a selection field over a list. CBS_SIMPLE shows an edit with the
// list always below it; CBS_DROPDOWN an edit with a button that drops the list; CBS_DROPDOWNLIST
// a field the combo box draws itself, with the button. The edit is a real "Edit" child (id 1001)
// and the list a "ComboLBox" window: a child (id 1000) of a simple combo box, a popup of the
// others, shown while dropped. The CB_ messages are the list's LB_ messages.
//
// The parent hears CBN_SELCHANGE, CBN_SELENDOK, CBN_SELENDCANCEL, CBN_DROPDOWN, CBN_CLOSEUP,
// CBN_EDITCHANGE and CBN_EDITUPDATE only for what the user does; CB_SETCURSEL, CB_SHOWDROPDOWN
// and WM_SETTEXT change things silently. A closed drop-down list moves its selection with the
// arrow keys, Page Up, Page Down, Home and End; F4 and Alt+arrow drop and close it.
//
// An owner-drawn combo box measures its selection field with WM_MEASUREITEM for item -1 while it
// is created, then its list measures the items (ODT_COMBOBOX); the field of a drop-down list is
// drawn with WM_DRAWITEM and ODS_COMBOBOXEDIT (item -1 when nothing is selected).
#include <algorithm>

#include "platform/win/control_internal.h"

namespace platform::ctl {
namespace {

constexpr int kEditId = 1001;
constexpr int kListId = 1000;
constexpr int kEdge = 2;  // the sunken edge round the field
constexpr int kInset = 3; // edge and a pixel of margin
constexpr int kButtonWidth = kScrollBarSize;

// One per window, attached in WM_NCCREATE and detached in WM_NCDESTROY. Messages sent to the
// parent, edit or list can end in the combo box being destroyed, so code that goes on using the
// state after such a call fetches it again with StateOf and stops on null.
struct ComboState {
    // Null for CBS_DROPDOWNLIST; much of the code tests this handle, not the style, to tell
    // whether there is an edit.
    HWND edit = nullptr;
    HWND list = nullptr;
    HFONT font = nullptr;
    int fieldHeight = 0;   // the selection field's item height (CB_GETITEMHEIGHT -1)
    // An upper limit for the drop-down kinds: Drop makes the list shorter when its items need
    // less. It stays 0 for CBS_SIMPLE.
    int droppedHeight = 0; // the list's height when dropped
    // A minimum: the list is never dropped narrower than the combo box, so 0 means the box's own
    // width.
    int droppedWidth = 0;
    bool dropped = false;
    bool focused = false;     // the combo box or its edit has the focus
    // While set, EN_CHANGE and EN_UPDATE from the edit are not passed on, which keeps changes made
    // by the program silent.
    bool settingText = false; // the combo box sets its edit's text itself
    bool extendedUi = false;
};

// The kind is a two-bit number, not a set of flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and
// CBS_DROPDOWNLIST 3. Compare the result for equality, since testing single bits would take a
// drop-down list for both other kinds.
UINT Kind(DWORD style) {
    return style & 3;
}

bool OwnerDrawn(DWORD style) {
    return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

// Owner-drawn items without CBS_HASSTRINGS are only application data, so there is no text to
// fetch, search or show for them.
bool HasStrings(DWORD style) {
    return !OwnerDrawn(style) || (style & CBS_HASSTRINGS);
}

// Returns CB_ERR (-1) while there is no list, which is so until Create stores it and again once
// WM_DESTROY clears it. Callers therefore treat a negative count or index as nothing there.
LRESULT ToList(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState* s = StateOf<ComboState>(hwnd);
    return s && s->list ? SendMessageA(s->list, message, wParam, lParam) : CB_ERR;
}

// The height of the field with its frame, without the list: a field height of 18 gives 18 + 2 * 3
// = 24.
int ComboHeight(const ComboState& s) {
    return s.fieldHeight + 2 * kInset;
}

// In client coordinates. The bottom comes from fieldHeight and not from the client area, because
// the client area of a simple combo box also holds the list. The maximum keeps a very narrow box
// from giving a negative width.
RECT FieldRect(HWND hwnd, const ComboState& s) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const bool button = Kind(StyleOf(hwnd)) != CBS_SIMPLE;
    return {kInset, kInset, std::max<LONG>(kInset, rc.right - kInset - (button ? kButtonWidth : 0)),
            kInset + s.fieldHeight};
}

// The button sits inside the sunken edge: with a combo height of 24 it runs from 2 to 22. The
// result means nothing for CBS_SIMPLE, so callers check the kind as well.
RECT ButtonRect(HWND hwnd, const ComboState& s) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return {rc.right - kEdge - kButtonWidth, kEdge, rc.right - kEdge, ComboHeight(s) - kEdge};
}

// Places the children from fieldHeight and the client size, so it must run after either of them
// changes.
void Layout(HWND hwnd) {
    ComboState* s = StateOf<ComboState>(hwnd);
    if (!s) return;
    const RECT field = FieldRect(hwnd, *s);
    if (s->edit)
        SetWindowPos(s->edit, nullptr, field.left, field.top, field.right - field.left,
                     field.bottom - field.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!(s = StateOf<ComboState>(hwnd))) return;
    // Only the simple list is a child placed in client coordinates; the popup list gets its screen
    // position in Drop.
    if (Kind(StyleOf(hwnd)) == CBS_SIMPLE && s->list) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        const int top = ComboHeight(*s);
        SetWindowPos(s->list, nullptr, 0, top, rc.right, std::max<int>(0, rc.bottom - top),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

std::string ItemText(HWND hwnd, int index) {
    ComboState* s = StateOf<ComboState>(hwnd);
    if (!s || !s->list || index < 0 || !HasStrings(StyleOf(hwnd))) return {};
    const LRESULT length = SendMessageA(s->list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    // LB_GETTEXT also writes the terminating null, so a text of 5 characters needs 6 bytes; the
    // resize below drops the null again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(s->list, LB_GETTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

int CurrentSelection(HWND hwnd) {
    return static_cast<int>(ToList(hwnd, LB_GETCURSEL, 0, 0));
}

// The field shows the selection: the edit takes the item's text, a drop-down list repaints.
void UpdateField(HWND hwnd) {
    ComboState* s = StateOf<ComboState>(hwnd);
    if (!s) return;
    if (s->edit) {
        const int index = CurrentSelection(hwnd);
        // With nothing selected the edit keeps what it holds, which may be typed text. Code that
        // wants it empty, such as CB_SETCURSEL with -1, clears it itself.
        if (index < 0) return;
        const std::string text = ItemText(hwnd, index);
        // The messages sent to the list may have ended the window, so the state is fetched again
        // before it is written.
        if (!(s = StateOf<ComboState>(hwnd)) || !s->edit) return;
        s->settingText = true;
        SetWindowTextA(s->edit, text.c_str());
        // The flag must be cleared again after the text is set, or later typing would no longer
        // reach the parent as CBN_EDITCHANGE.
        if ((s = StateOf<ComboState>(hwnd))) {
            s->settingText = false;
            if (s->focused) SendMessageA(s->edit, EM_SETSEL, 0, -1);
        }
    } else {
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

// Sizes, places and shows the popup list. With user false, as for CB_SHOWDROPDOWN, the parent is
// not told. Does nothing when the list is already dropped or the combo box is simple.
void Drop(HWND hwnd, bool user) {
    ComboState* s = StateOf<ComboState>(hwnd);
    if (!s || s->dropped || !s->list || Kind(StyleOf(hwnd)) == CBS_SIMPLE) return;
    if (user) {
        // Sent before the items are counted, so a parent that fills the list in answer to
        // CBN_DROPDOWN gets a list of the right height. It may also destroy the combo box or drop
        // the list itself, hence the check that follows.
        NotifyParent(hwnd, CBN_DROPDOWN);
        if (!(s = StateOf<ComboState>(hwnd)) || s->dropped) return;
    }
    RECT combo;
    GetWindowRect(hwnd, &combo);
    const int count = static_cast<int>(ToList(hwnd, LB_GETCOUNT, 0, 0));
    const int item = std::max(1, static_cast<int>(ToList(hwnd, LB_GETITEMHEIGHT, 0, 0)));
    const int border = 2 * kBorderWidth;
    // An empty list still gets the height of one item. With items of 16 pixels and a droppedHeight
    // of 100, three items need 48 plus the border and get just that, while ten need 160 plus the
    // border and are held to 100.
    const int needed = std::max(1, count) * item + border;
    const int height = std::max(item + border, std::min(s->droppedHeight, needed));
    const int width = std::max<int>(s->droppedWidth, combo.right - combo.left);
    // The list stays whole on the screen: below the box, above it where there is no room
    // below, and moved in from the screen's edges.
    int top = combo.bottom;
    // On a screen 600 high, a box from 536 to 560 with a list of 100 would reach 660, so the list
    // goes above it at 436. If neither side has room, the list is moved up from the screen's
    // bottom edge, but not past 0.
    if (top + height > platform::ScreenHeight())
        top = combo.top - height >= 0 ? combo.top - height
                                      : std::max(0, platform::ScreenHeight() - height);
    // A list 200 wide under a box at 700 on a screen 800 wide starts at 600. The inner maximum
    // keeps the upper bound from falling below 0, which std::clamp does not allow.
    const int left =
        std::clamp(static_cast<int>(combo.left), 0, std::max(0, platform::ScreenWidth() - width));
    // Set before the list is shown, so that messages handled during SetWindowPos already find the
    // combo box dropped.
    s->dropped = true;
    // SWP_NOACTIVATE leaves the focus with the combo box or its edit, which go on receiving the
    // keys while the list is open.
    SetWindowPos(s->list, HWND_TOP, left, top, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    const int current = CurrentSelection(hwnd);
    // Scrolls the selected item to the top, so that a selection far down is visible at once.
    if (current >= 0) ToList(hwnd, LB_SETTOPINDEX, static_cast<WPARAM>(current), 0);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Hides the list without touching the selection. Only with user true does the parent get
// CBN_CLOSEUP.
void CloseUp(HWND hwnd, bool user) {
    ComboState* s = StateOf<ComboState>(hwnd);
    if (!s || !s->dropped) return;
    // Cleared first, so that a nested call made while the list is being hidden returns at once and
    // CBN_CLOSEUP is not sent twice.
    s->dropped = false;
    if (s->list) {
        // Only a capture held by the list is released; one that belongs to another window is left
        // alone.
        if (GetCapture() == s->list) ReleaseCapture();
        ShowWindow(s->list, SW_HIDE);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    if (user && IsWindow(hwnd)) NotifyParent(hwnd, CBN_CLOSEUP);
}

// The user ends the drop-down: choosing (Enter, a click on an item) or cancelling.
void EndDrop(HWND hwnd, bool chosen) {
    // The order the parent sees is CBN_SELENDOK or CBN_SELENDCANCEL while the list is still open,
    // then CBN_CLOSEUP. If the parent destroys the combo box at the first, CloseUp finds no state
    // and does nothing.
    ComboState* s = StateOf<ComboState>(hwnd);
    if (!s || !s->dropped) return;
    NotifyParent(hwnd, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
    CloseUp(hwnd, true);
}

// The user moved the selection (keys on the closed or dropped combo box).
void UserSelect(HWND hwnd, int index) {
    // Covers an empty list and also the -1 that ToList returns without a list; the clamp below
    // needs at least one item.
    const int count = static_cast<int>(ToList(hwnd, LB_GETCOUNT, 0, 0));
    if (count <= 0) return;
    // Callers may pass an index beyond either end: in a list of five, 7 becomes 4 and -1 becomes
    // 0.
    index = std::clamp(index, 0, count - 1);
    // A key that cannot move further, such as Up on the first item, sends no CBN_SELCHANGE.
    if (index == CurrentSelection(hwnd)) return;
    ToList(hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // The field is brought up to date before the parent is told, so text read from the edit in
    // answer to CBN_SELCHANGE is the new one.
    UpdateField(hwnd);
    if (!IsWindow(hwnd)) return;
    // A simple combo box has no drop-down to end, so EndDrop never sends its CBN_SELENDOK; it goes
    // out here, ahead of CBN_SELCHANGE.
    if (Kind(StyleOf(hwnd)) == CBS_SIMPLE) {
        NotifyParent(hwnd, CBN_SELENDOK);
        if (!IsWindow(hwnd)) return;
    }
    NotifyParent(hwnd, CBN_SELCHANGE);
}

// Keys that open or close the list are dealt with first and return; the others become a new index
// that UserSelect limits to the list and reports.
void KeyDown(HWND hwnd, UINT key) {
    ComboState* s = StateOf<ComboState>(hwnd);
    if (!s) return;
    const UINT kind = Kind(StyleOf(hwnd));
    // Closing with F4 counts as choosing. On a simple combo box Drop returns at once, so the key
    // has no effect.
    if (key == VK_F4) {
        if (s->dropped)
            EndDrop(hwnd, true);
        else
            Drop(hwnd, true);
        return;
    }
    if (s->dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
        EndDrop(hwnd, key == VK_RETURN);
        return;
    }
    // With the extended interface, Down on a closed list opens it instead of moving the selection.
    if (s->extendedUi && !s->dropped && key == VK_DOWN && kind != CBS_SIMPLE) {
        Drop(hwnd, true);
        return;
    }
    // An edit keeps Home, End and the left and right arrows for itself.
    const bool list = kind == CBS_DROPDOWNLIST;
    const int current = CurrentSelection(hwnd);
    const int item = std::max(1, static_cast<int>(ToList(hwnd, LB_GETITEMHEIGHT, 0, 0)));
    // One less than the full items that fit, so a page keeps one item in common with the last: 100
    // / 16 gives 6, and the step is 5. The maximum keeps the step at 1 or more, also for a simple
    // combo box, whose droppedHeight is 0.
    const int page = std::max(1, s->droppedHeight / item - 1);
    int index = current;
    switch (key) {
    case VK_UP:
        // With nothing selected, the arrows and page keys start at the first item, whichever way
        // they point.
        index = current < 0 ? 0 : current - 1;
        break;
    case VK_DOWN:
        index = current < 0 ? 0 : current + 1;
        break;
    case VK_LEFT:
        if (!list) return;
        index = current < 0 ? 0 : current - 1;
        break;
    case VK_RIGHT:
        if (!list) return;
        index = current < 0 ? 0 : current + 1;
        break;
    case VK_PRIOR:
        index = current < 0 ? 0 : current - page;
        break;
    case VK_NEXT:
        index = current < 0 ? 0 : current + page;
        break;
    case VK_HOME:
        if (!list) return;
        index = 0;
        break;
    case VK_END:
        if (!list) return;
        // An empty list gives -1 here, which does no harm because UserSelect returns when the
        // count is 0.
        index = static_cast<int>(ToList(hwnd, LB_GETCOUNT, 0, 0)) - 1;
        break;
    default:
        return;
    }
    UserSelect(hwnd, index);
}

void CharTyped(HWND hwnd, unsigned char ch) {
    // Space and control characters are not searched for, and the other kinds leave typing to their
    // edit.
    if (Kind(StyleOf(hwnd)) != CBS_DROPDOWNLIST || ch <= ' ' || !HasStrings(StyleOf(hwnd))) return;
    const char prefix[2] = {static_cast<char>(ch), '\0'};
    // LB_FINDSTRING starts after the given item and wraps round, so typing the same letter again
    // steps through the items that begin with it. With no selection the -1 starts the search at
    // the first item.
    const LRESULT found = ToList(hwnd, LB_FINDSTRING, static_cast<WPARAM>(CurrentSelection(hwnd)),
                                 reinterpret_cast<LPARAM>(prefix));
    if (found >= 0) UserSelect(hwnd, static_cast<int>(found));
}

// Draws the frame, the button and, for a drop-down list only, the field's contents. The edit and
// the list are windows of their own and paint themselves.
void Paint(HWND hwnd, HDC dc) {
    ComboState* s = StateOf<ComboState>(hwnd);
    if (!s) return;
    const DWORD style = StyleOf(hwnd);
    const UINT kind = Kind(style);
    const bool enabled = IsWindowEnabled(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
    const HBRUSH brush =
        ControlColor(hwnd, dc, kind == CBS_DROPDOWNLIST ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT);
    if (!(s = StateOf<ComboState>(hwnd))) return;
    // Only the field's part of the window is filled and framed; below it a simple combo box has
    // its list.
    RECT frame{0, 0, rc.right, ComboHeight(*s)};
    FillRect(dc, &frame, brush);
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
    if (kind != CBS_SIMPLE) {
        RECT button = ButtonRect(hwnd, *s);
        UINT state = DFCS_SCROLLCOMBOBOX;
        if (s->dropped) state |= DFCS_PUSHED;
        if (!enabled) state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &button, DFC_SCROLL, state);
    }
    if (kind == CBS_DROPDOWNLIST) {
        const RECT field = FieldRect(hwnd, *s);
        const int index = CurrentSelection(hwnd);
        // While the list is dropped, the field is not highlighted, even with the focus.
        const bool highlight = s->focused && !s->dropped;
        if (OwnerDrawn(style)) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_COMBOBOX;
            dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
            // With nothing selected the -1 becomes the largest UINT, the usual mark for no item;
            // itemData is then 0 because there is no item to ask about.
            dis.itemID = static_cast<UINT>(index);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) |
                            (enabled ? 0 : ODS_DISABLED);
            dis.hwndItem = hwnd;
            dis.hDC = dc;
            dis.rcItem = field;
            dis.itemData =
                index >= 0 ? static_cast<ULONG_PTR>(ToList(hwnd, LB_GETITEMDATA, index, 0)) : 0;
            if (const HWND parent = GetParent(hwnd))
                SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        } else {
            // With nothing selected, the field shows the window text kept by WM_SETTEXT.
            const std::string text = index >= 0 ? ItemText(hwnd, index) : WindowText(hwnd);
            RECT r = field;
            if (highlight) FillSys(dc, r, COLOR_HIGHLIGHT);
            SetBkMode(dc, TRANSPARENT);
            // Disabled wins over highlighted for the text colour. When neither applies, the colour
            // set up along with the brush above stays in force.
            if (!enabled)
                SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            else if (highlight)
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            // The text is inset by two pixels, while the highlight and the focus rectangle cover
            // the whole field.
            RECT t = r;
            t.left += 2;
            DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &t,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            if (highlight) DrawFocusRect(dc, &r);
        }
    }
    SelectObject(dc, oldFont);
}

// The field height has to be settled first, since the window's height, the edit's place and the
// simple list's top all follow from it. Returning -1 makes the creation of the window fail.
LRESULT Create(HWND hwnd, const CREATESTRUCTA* cs) {
    ComboState* s = StateOf<ComboState>(hwnd);
    if (!s || !cs) return -1;
    const DWORD style = static_cast<DWORD>(cs->style);
    const UINT kind = Kind(style);
    const int fontHeight = FontHeight(s->font);
    s->fieldHeight = fontHeight + 2;
    if (OwnerDrawn(style)) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_COMBOBOX;
        mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        mis.itemID = static_cast<UINT>(-1);
        mis.itemWidth = static_cast<UINT>(std::max(0, cs->cx));
        // The font height is filled in beforehand, so a parent that leaves the structure alone
        // still gets a usable field.
        mis.itemHeight = static_cast<UINT>(fontHeight);
        if (const HWND parent = GetParent(hwnd))
            SendMessageA(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        if (!(s = StateOf<ComboState>(hwnd))) return -1;
        // The same range, 1 to 255, that CB_SETITEMHEIGHT accepts for the field.
        s->fieldHeight = std::clamp(static_cast<int>(mis.itemHeight), 1, 255);
    }
    if (kind != CBS_SIMPLE) {
        // The height asked for at creation includes the dropped list: cy of 200 with a combo
        // height of 24 leaves 176 for the list. The maximum leaves room for about one line of text
        // when cy is small.
        s->droppedHeight = std::max(cs->cy - ComboHeight(*s), fontHeight + 2);
        // This passes through WM_WINDOWPOSCHANGING, which leaves droppedHeight alone because the
        // height is already that of the field.
        SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, ComboHeight(*s),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!(s = StateOf<ComboState>(hwnd))) return -1;
    }
    if (kind != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT;
        if (style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
        if (style & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
        if (style & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
        if (style & CBS_OEMCONVERT) editStyle |= ES_OEMCONVERT;
        const RECT field = FieldRect(hwnd, *s);
        // A name that is a resource ordinal is not a pointer to text, so the edit then starts
        // empty.
        const HWND edit = CreateWindowExA(
            0, "Edit", cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : "",
            editStyle | (style & WS_DISABLED), field.left, field.top, field.right - field.left,
            field.bottom - field.top, hwnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)),
            cs->hInstance, nullptr);
        if (!(s = StateOf<ComboState>(hwnd)) || !edit) return -1;
        // Stored only after the edit is complete: WM_COMMAND compares the sender with this handle,
        // so notifications sent during its creation are not passed on.
        s->edit = edit;
    }
    // The list gets its own equivalent of each list-related CBS_ style, as the CBS_ and LBS_ bits
    // differ in value. WS_VSCROLL moves to the list too.
    DWORD listStyle = LBS_NOTIFY | WS_BORDER;
    if (style & CBS_SORT) listStyle |= LBS_SORT;
    if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
    if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_NOINTEGRALHEIGHT) listStyle |= LBS_NOINTEGRALHEIGHT;
    if (style & CBS_DISABLENOSCROLL) listStyle |= LBS_DISABLENOSCROLL;
    if (style & WS_VSCROLL) listStyle |= WS_VSCROLL;
    HWND list = nullptr;
    if (kind == CBS_SIMPLE) {
        const int top = ComboHeight(*s);
        // LBS_NOINTEGRALHEIGHT keeps the list at the size given here instead of rounding it down
        // to whole items, so it fills the area under the field.
        list = CreateWindowExA(
            0, "ComboLBox", "", listStyle | WS_CHILD | WS_VISIBLE | LBS_NOINTEGRALHEIGHT, 0, top,
            std::max(0, cs->cx), std::max(0, cs->cy - top), hwnd,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), cs->hInstance, hwnd);
    } else {
        // Created without WS_VISIBLE, so it stays hidden until Drop shows it. The combo box is its
        // owner, not its parent, which lets it reach beyond the dialog that holds the combo box.
        list = CreateWindowExA(
            WS_EX_TOOLWINDOW, "ComboLBox", "", listStyle | WS_POPUP | LBS_NOINTEGRALHEIGHT, 0, 0,
            std::max(0, cs->cx), s->droppedHeight, hwnd, nullptr, cs->hInstance, hwnd);
    }
    if (!(s = StateOf<ComboState>(hwnd)) || !list) return -1;
    s->list = list;
    return 0;
}

void SetFont(HWND hwnd, HFONT font, bool redraw) {
    ComboState* s = StateOf<ComboState>(hwnd);
    if (!s) return;
    s->font = font;
    // The children are told not to redraw, since the layout may still change; the repaint is asked
    // for once at the end.
    if (s->edit) SendMessageA(s->edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if ((s = StateOf<ComboState>(hwnd)) && s->list)
        SendMessageA(s->list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!(s = StateOf<ComboState>(hwnd))) return;
    const DWORD style = StyleOf(hwnd);
    // An owner-drawn field keeps the height that the parent measured, whatever the font.
    if (!OwnerDrawn(style)) {
        s->fieldHeight = FontHeight(font) + 2;
        if (Kind(style) != CBS_SIMPLE) {
            RECT wr;
            GetWindowRect(hwnd, &wr);
            SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, ComboHeight(*s),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // Called directly because WM_SIZE comes only when the window's size changes, and a simple
    // combo box keeps its size while its field grows or shrinks.
    Layout(hwnd);
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// The focus left the combo box and its children.
void FocusLeft(HWND hwnd) {
    ComboState* s = StateOf<ComboState>(hwnd);
    if (!s || !s->focused) return;
    // Cleared before anything is sent, so that a further loss of focus during those messages does
    // not report CBN_KILLFOCUS twice.
    s->focused = false;
    // Losing the focus cancels an open list, so the parent gets CBN_SELENDCANCEL and CBN_CLOSEUP
    // before CBN_KILLFOCUS.
    if (s->dropped) EndDrop(hwnd, false);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (IsWindow(hwnd)) NotifyParent(hwnd, CBN_KILLFOCUS);
}

// The popup list is not a child, so IsChild misses it and it is compared by handle. A null window,
// as when the focus goes to another program, counts as outside.
bool InsideCombo(HWND hwnd, HWND other) {
    ComboState* s = StateOf<ComboState>(hwnd);
    return other && (other == hwnd || IsChild(hwnd, other) || (s && other == s->list));
}

LRESULT CALLBACK ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState* s = StateOf<ComboState>(hwnd);
    // Some messages arrive before WM_NCCREATE has attached the state or after WM_NCDESTROY has
    // removed it; they get the default handling, and the cases below can rely on s at entry.
    if (!s && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
    const DWORD style = StyleOf(hwnd);
    switch (message) {
    case WM_NCCREATE:
        if (!AttachState<ComboState>(hwnd)) return FALSE;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        DetachState<ComboState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE:
        return Create(hwnd, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_DESTROY: {
        // The list goes first, while the parent can still hear of its items.
        const HWND list = s->list;
        // Cleared before the list is destroyed, so that ToList answers CB_ERR from here on instead
        // of sending to a window on its way out.
        s->list = nullptr;
        if (list) DestroyWindow(list);
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        // A drop-down combo box keeps the height of its field; a taller size is the height of
        // the dropped list.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // With a combo height of 24, sizing the window to 200 stores 176 as droppedHeight and
        // leaves the window at 24. Sizing it to 10 only restores the 24.
        if (pos && !(pos->flags & SWP_NOSIZE) && Kind(style) != CBS_SIMPLE &&
            pos->cy != ComboHeight(*s)) {
            if (pos->cy > ComboHeight(*s)) s->droppedHeight = pos->cy - ComboHeight(*s);
            pos->cy = ComboHeight(*s);
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_NCCALCSIZE: {
        // WS_VSCROLL and WS_HSCROLL belong to the list: the combo box has no scroll bars of its
        // own, only the border it may have.
        if (!lParam) return 0;
        RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                         : reinterpret_cast<RECT*>(lParam);
        if (style & WS_BORDER) InflateRect(r, -kBorderWidth, -kBorderWidth);
        return 0;
    }
    case WM_NCHITTEST: {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        // The whole window, its border included, counts as client area, so clicks there arrive as
        // ordinary button messages.
        return PtInRect(&wr, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) ? HTCLIENT : HTNOWHERE;
    }
    case WM_NCPAINT:
        if (style & WS_BORDER) {
            if (const HDC dc = GetWindowDC(hwnd)) {
                RECT wr;
                GetWindowRect(hwnd, &wr);
                RECT frame{0, 0, wr.right - wr.left, wr.bottom - wr.top};
                FrameRect(dc, &frame, SysBrush(COLOR_WINDOWFRAME));
                ReleaseDC(hwnd, dc);
            }
        }
        return 0;
    case WM_SIZE:
        Layout(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS;
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        // In a dialog, Enter and Escape normally press the default and cancel buttons. They are
        // claimed only while the list is dropped, where KeyDown uses them to close it.
        if (s->dropped && msg && msg->message == WM_KEYDOWN &&
            (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFONT:
        SetFont(hwnd, reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
        if (s->edit) {
            s->settingText = true;
            const LRESULT r = SendMessageA(s->edit, WM_SETTEXT, wParam, lParam);
            if ((s = StateOf<ComboState>(hwnd))) s->settingText = false;
            return r;
        }
        {
            // A drop-down list keeps the text; its field shows it while nothing is selected.
            const std::string before = WindowText(hwnd);
            const char* text = reinterpret_cast<const char*>(lParam);
            DefWindowProcA(hwnd, message, wParam, lParam);
            // A repaint is needed only when the text really changed and the field is showing it,
            // which it does not while an item is selected.
            if (before != (text ? text : "") && CurrentSelection(hwnd) < 0)
                InvalidateRect(hwnd, nullptr, FALSE);
        }
        // The text is stored, yet the answer is CB_ERR, the documented result of WM_SETTEXT for a
        // combo box without an edit.
        return CB_ERR;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (s->edit) return SendMessageA(s->edit, message, wParam, lParam);
        const int index = CurrentSelection(hwnd);
        // Without a selection, or with items that have no text, the answer is the window text kept
        // by WM_SETTEXT.
        if (index < 0 || !HasStrings(style)) return DefWindowProcA(hwnd, message, wParam, lParam);
        const std::string text = ItemText(hwnd, index);
        if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
        if (!wParam || !lParam) return 0;
        // The buffer size in wParam includes the terminating null: with 5 bytes, a text of 6
        // characters is cut to 4 and the null. A size of 0 has already returned, so the
        // subtraction cannot wrap.
        const size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
        text.copy(reinterpret_cast<char*>(lParam), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_ENABLE:
        if (s->edit) EnableWindow(s->edit, wParam != 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        if (s->edit) {
            // The focus moves on to the edit, and its EN_SETFOCUS then sets focused and notifies
            // the parent. The handle is copied because the state may be gone when SetFocus
            // returns.
            const HWND edit = s->edit;
            SetFocus(edit);
            if (IsWindow(edit) && GetFocus() == edit) SendMessageA(edit, EM_SETSEL, 0, -1);
            return 0;
        }
        if (!s->focused) {
            s->focused = true;
            InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, CBN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS:
        // Moving the focus between the combo box, its edit and its list is not a loss of focus for
        // the parent.
        if (!InsideCombo(hwnd, reinterpret_cast<HWND>(wParam))) FocusLeft(hwnd);
        return 0;
    case WM_COMMAND:
        // The second test matters for a drop-down list: without an edit, a command whose lParam is
        // 0 would otherwise match the null handle.
        if (reinterpret_cast<HWND>(lParam) == s->edit && s->edit) {
            switch (HIWORD(wParam)) {
            case EN_CHANGE:
                if (!s->settingText) NotifyParent(hwnd, CBN_EDITCHANGE);
                break;
            case EN_UPDATE:
                if (!s->settingText) NotifyParent(hwnd, CBN_EDITUPDATE);
                break;
            case EN_SETFOCUS:
                if (!s->focused) {
                    s->focused = true;
                    NotifyParent(hwnd, CBN_SETFOCUS);
                }
                break;
            case EN_KILLFOCUS:
                // EN_KILLFOCUS does not say which window gains the focus, so GetFocus is asked
                // instead.
                if (!InsideCombo(hwnd, GetFocus())) FocusLeft(hwnd);
                break;
            default:
                break;
            }
        }
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // The parent colours the combo box's edit and list as it colours the combo box.
        if (const HWND parent = GetParent(hwnd))
            return SendMessageA(parent, message, wParam, lParam);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
        if (wParam == VK_F1) return DefWindowProcA(hwnd, message, wParam, lParam); // help
        KeyDown(hwnd, static_cast<UINT>(wParam));
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            if (s->dropped)
                EndDrop(hwnd, true);
            else
                Drop(hwnd, true);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CHAR:
        CharTyped(hwnd, static_cast<unsigned char>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!InsideCombo(hwnd, GetFocus())) {
            SetFocus(hwnd);
            if (!(s = StateOf<ComboState>(hwnd))) return 0;
        }
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT button = ButtonRect(hwnd, *s);
        // A drop-down list opens from a click anywhere on it; with an edit, only the button does.
        // A click that closes the list again counts as cancelling.
        if (Kind(style) == CBS_DROPDOWNLIST ||
            (Kind(style) == CBS_DROPDOWN && PtInRect(&button, p))) {
            if (s->dropped)
                EndDrop(hwnd, false);
            else
                Drop(hwnd, true);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased; Paint fills the field itself, and erasing first would
        // make it flicker.
        return 1;
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;

    case CB_ADDSTRING:
        // List results can be returned unchanged because LB_ERR and CB_ERR are both -1, and
        // LB_ERRSPACE and CB_ERRSPACE are both -2.
        return ToList(hwnd, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
        return ToList(hwnd, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        const LRESULT r = ToList(hwnd, LB_DELETESTRING, wParam, lParam);
        // The field of a drop-down list may have shown the deleted item. An edit keeps its text.
        InvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    case CB_RESETCONTENT:
        ToList(hwnd, LB_RESETCONTENT, 0, 0);
        if ((s = StateOf<ComboState>(hwnd)) && s->edit) {
            s->settingText = true;
            SetWindowTextA(s->edit, "");
            if ((s = StateOf<ComboState>(hwnd))) s->settingText = false;
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return CB_OKAY;
    case CB_GETCOUNT:
        return ToList(hwnd, LB_GETCOUNT, 0, 0);
    case CB_GETLBTEXT:
        return ToList(hwnd, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return ToList(hwnd, LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING:
        return ToList(hwnd, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return ToList(hwnd, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
        const LRESULT found = ToList(hwnd, LB_FINDSTRING, wParam, lParam);
        // When nothing matches, both the selection and the field stay as they were.
        if (found < 0) return CB_ERR;
        ToList(hwnd, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        UpdateField(hwnd);
        return found;
    }
    case CB_SETCURSEL: {
        const LRESULT r = ToList(hwnd, LB_SETCURSEL, wParam, 0);
        // UpdateField leaves the edit alone when nothing is selected, so removing the selection
        // has to empty the edit here. For other indexes UpdateField below copies the item's text.
        if (static_cast<int>(wParam) == -1 && (s = StateOf<ComboState>(hwnd)) && s->edit) {
            s->settingText = true;
            SetWindowTextA(s->edit, "");
            if ((s = StateOf<ComboState>(hwnd))) s->settingText = false;
        }
        UpdateField(hwnd);
        return r;
    }
    case CB_GETCURSEL:
        return ToList(hwnd, LB_GETCURSEL, 0, 0);
    case CB_GETITEMDATA:
        return ToList(hwnd, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA:
        return ToList(hwnd, LB_SETITEMDATA, wParam, lParam);
    case CB_SETITEMHEIGHT: {
        const int height = LOWORD(lParam);
        // Index -1 means the selection field, which the combo box handles itself; other indexes
        // are items of the list.
        if (static_cast<int>(wParam) != -1) return ToList(hwnd, LB_SETITEMHEIGHT, wParam, lParam);
        if (height <= 0 || height > 255) return CB_ERR;
        s->fieldHeight = height;
        if (Kind(style) != CBS_SIMPLE) {
            RECT wr;
            GetWindowRect(hwnd, &wr);
            SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, ComboHeight(*s),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Needed even when the window keeps its size: the edit's height and, in a simple combo
        // box, the top of the list depend on fieldHeight.
        Layout(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return CB_OKAY;
    }
    case CB_GETITEMHEIGHT:
        if (static_cast<int>(wParam) == -1) return s->fieldHeight;
        return ToList(hwnd, LB_GETITEMHEIGHT, wParam, 0);
    case CB_SHOWDROPDOWN:
        if (wParam)
            Drop(hwnd, false);
        else
            CloseUp(hwnd, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lParam) return CB_ERR;
        RECT r;
        GetWindowRect(hwnd, &r);
        r.right = r.left + std::max<int>(s->droppedWidth, r.right - r.left);
        // Adds the full droppedHeight below the box, so this is the largest extent and may differ
        // from where Drop puts a short list or one moved to fit the screen. A simple list already
        // lies inside the window.
        r.bottom += Kind(style) == CBS_SIMPLE ? 0 : s->droppedHeight;
        *reinterpret_cast<RECT*>(lParam) = r;
        return TRUE;
    }
    case CB_SETEXTENDEDUI:
        s->extendedUi = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return s->extendedUi;
    case CB_LIMITTEXT:
        if (!s->edit) return CB_ERR;
        SendMessageA(s->edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        if (!s->edit) return CB_ERR;
        return SendMessageA(s->edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        if (!s->edit) return CB_ERR;
        // The low word is the start and the high word the end. Widening them as signed shorts
        // keeps 0xFFFF as -1, so an lParam of 0xFFFF0000 becomes 0 and -1, which selects all the
        // text.
        SendMessageA(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                     static_cast<short>(HIWORD(lParam)));
        return TRUE;
    case EM_SETSEL:
        if (s->edit) return SendMessageA(s->edit, message, wParam, lParam);
        return 0;
    case CB_SETDROPPEDWIDTH:
        // Only stored: a list that is already open keeps its width until it is dropped again.
        s->droppedWidth = std::max(0, static_cast<int>(wParam));
        return s->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
        RECT r;
        GetWindowRect(hwnd, &r);
        return std::max<int>(s->droppedWidth, r.right - r.left);
    }
    case CB_SETHORIZONTALEXTENT:
        return ToList(hwnd, LB_SETHORIZONTALEXTENT, wParam, 0);
    case CB_GETHORIZONTALEXTENT:
        return ToList(hwnd, LB_GETHORIZONTALEXTENT, 0, 0);
    case CB_GETTOPINDEX:
        return ToList(hwnd, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX:
        return ToList(hwnd, LB_SETTOPINDEX, wParam, 0);
    case CB_INITSTORAGE:
        return ToList(hwnd, LB_INITSTORAGE, wParam, lParam);
    case CB_SETLOCALE:
        return ToList(hwnd, LB_SETLOCALE, wParam, 0);
    case CB_GETLOCALE:
        return ToList(hwnd, LB_GETLOCALE, 0, 0);
    case CB_DIR:
        return CB_ERR;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Registers the class while the program's static objects are initialised, before main runs.
// Without CS_DBLCLKS a quick second click would arrive as WM_LBUTTONDOWN, not WM_LBUTTONDBLCLK.
[[maybe_unused]] const ATOM kComboClass =
    RegisterControlClass("ComboBox", ComboProc, CS_DBLCLKS | CS_PARENTDC, nullptr);

} // namespace

// Turns what happens in the list into field updates and CBN_ notifications. For SelectionChanged
// the list must already hold the new selection, because UpdateField reads it back from there.
void ComboListEvent(HWND combo, ListEvent event) {
    ComboState* s = StateOf<ComboState>(combo);
    if (!s) return;
    switch (event) {
    case ListEvent::SelectionChanged:
        UpdateField(combo);
        if (!IsWindow(combo)) return;
        // As in UserSelect, a simple combo box reports CBN_SELENDOK with each change, while the
        // others send it from EndDrop.
        if (Kind(StyleOf(combo)) == CBS_SIMPLE) {
            NotifyParent(combo, CBN_SELENDOK);
            if (!IsWindow(combo)) return;
        }
        NotifyParent(combo, CBN_SELCHANGE);
        break;
    case ListEvent::Chosen:
        // Has an effect only while the list is dropped, so a simple combo box ignores it.
        EndDrop(combo, true);
        break;
    case ListEvent::DoubleClicked:
        if (Kind(StyleOf(combo)) == CBS_SIMPLE) NotifyParent(combo, CBN_DBLCLK);
        break;
    }
}

} // namespace platform::ctl
