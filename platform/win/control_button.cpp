// The button control ("Button"): push buttons (the default one drawn with a heavier frame, the
// style switched by BM_SETSTYLE as the dialog manager moves the default), check boxes (two and
// three states, automatic or not), radio buttons (an automatic one unchecks the other radio
// buttons of its group: the siblings from the nearest one at or before it with WS_GROUP up to the
// next one with WS_GROUP), group boxes and owner-drawn buttons.
//
// A click is a press of the left button on the button and its release there, or the space bar
// pressed and released while the button has the focus; it sends BN_CLICKED to the parent after
// an automatic button changed its check. BM_CLICK makes the same press and release.
#include <vector>

#include "platform/win/control_internal.h"

namespace platform::ctl {
namespace {

constexpr int kBoxSize = 13; // check box and radio button square
constexpr int kBoxGap = 4;   // between the box and the text

// One instance belongs to one window, from WM_NCCREATE to WM_NCDESTROY. Code that sends messages
// has to fetch the pointer again or test IsWindow afterwards, because a handler may destroy the
// button in the meantime.
struct ButtonState {
    HFONT font = nullptr;
    UINT check = BST_UNCHECKED;
    bool pushed = false;    // drawn pressed (BST_PUSHED)
    bool focused = false;   // has the focus (BST_FOCUS)
    // Stays true while the mouse is dragged off the button, when pushed goes false, so that moving
    // back in can press it again.
    bool tracking = false;  // the left button went down on it and has not come up
    // Also filters key repeat: while it is set, further WM_KEYDOWN messages for the space bar do
    // not start another press.
    bool spaceDown = false; // the space bar pressed it
    // The handle is borrowed: it is stored, drawn and handed back, but not deleted here.
    HANDLE image = nullptr; // BM_SETIMAGE
    UINT imageType = IMAGE_BITMAP;
};

UINT TypeOf(DWORD style) {
    // The types are numbers within the mask, not separate flags, so they must be compared whole.
    // BS_AUTORADIOBUTTON (9) contains the bit of BS_DEFPUSHBUTTON (1), for instance.
    return style & BS_TYPEMASK;
}

bool IsCheckType(UINT type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
           type == BS_AUTO3STATE;
}

bool IsRadioType(UINT type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsThreeState(UINT type) {
    return type == BS_3STATE || type == BS_AUTO3STATE;
}

bool IsPushType(UINT type) {
    // Defined by exclusion, so BS_USERBUTTON and type values not named in this file are painted as
    // push buttons too.
    return !IsCheckType(type) && !IsRadioType(type) && type != BS_GROUPBOX && type != BS_OWNERDRAW;
}

// Computed from the current style, so a BM_SETSTYLE shows in the next answer. UncheckOthersInGroup
// relies on DLGC_RADIOBUTTON to find the radio buttons among the siblings.
LRESULT DialogCode(UINT type) {
    switch (type) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return DLGC_BUTTON;
    default: // push buttons, user buttons and owner-drawn buttons
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    }
}

UINT OwnerDrawState(HWND hwnd, const ButtonState& s) {
    UINT state = 0;
    if (s.pushed) state |= ODS_SELECTED;
    if (s.focused) state |= ODS_FOCUS;
    if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
    return state;
}

void SendDrawItem(HWND hwnd, HDC dc, UINT action) {
    ButtonState* s = StateOf<ButtonState>(hwnd);
    const HWND parent = GetParent(hwnd);
    if (!s || !parent) return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = action;
    dis.itemState = OwnerDrawState(hwnd, *s);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    GetClientRect(hwnd, &dis.rcItem);
    // The message is synchronous: the parent has finished drawing into dc when it returns, so the
    // caller may then release the DC. The parent's handler can run arbitrary code, so s is not
    // used after this.
    SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// A change of an owner-drawn button's look is drawn at once, as its owner expects; other
// buttons repaint.
void ShowChange(HWND hwnd, UINT action) {
    if (TypeOf(StyleOf(hwnd)) != BS_OWNERDRAW) {
        // No erase is requested, since WM_ERASEBKGND paints nothing in this class. The action
        // matters to owner-drawn buttons alone.
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    if (!CanDrawNow(hwnd)) return;
    const HDC dc = GetDC(hwnd);
    if (!dc) return;
    SendDrawItem(hwnd, dc, action);
    ReleaseDC(hwnd, dc);
}

void SetPushed(HWND hwnd, bool pushed) {
    ButtonState* s = StateOf<ButtonState>(hwnd);
    // An unchanged state stops here, so mouse moves within a pressed button cause no redraw. For
    // an owner-drawn button a change sends WM_DRAWITEM before returning, which is why callers test
    // IsWindow afterwards.
    if (!s || s->pushed == pushed) return;
    s->pushed = pushed;
    ShowChange(hwnd, ODA_SELECT);
}

void SetCheck(HWND hwnd, WPARAM value) {
    ButtonState* s = StateOf<ButtonState>(hwnd);
    const UINT type = TypeOf(StyleOf(hwnd));
    if (!s || (!IsCheckType(type) && !IsRadioType(type))) return;
    UINT check = BST_UNCHECKED;
    // Out-of-range values count as checked. A value of 2 gives BST_INDETERMINATE on a three-state
    // box but BST_CHECKED on a two-state one; 5 gives BST_CHECKED on both.
    if (IsThreeState(type))
        check =
            value == BST_INDETERMINATE ? BST_INDETERMINATE : (value ? BST_CHECKED : BST_UNCHECKED);
    else
        check = value ? BST_CHECKED : BST_UNCHECKED;
    if (s->check == check) return;
    s->check = check;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The other radio buttons of the button's group: its siblings between WS_GROUP boundaries.
void UncheckOthersInGroup(HWND button) {
    const HWND parent = GetParent(button);
    if (!parent) return;
    // The sibling list is copied before a message is sent, because a handler could destroy or
    // reorder windows and break a walk along the live chain.
    std::vector<HWND> siblings;
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        siblings.push_back(h);
    size_t at = 0;
    while (at < siblings.size() && siblings[at] != button)
        ++at;
    if (at == siblings.size()) return;
    // The search begins at the button itself, so one that carries WS_GROUP starts its own group.
    // With siblings A (WS_GROUP), B, C, D (WS_GROUP) and C clicked, first goes from 2 to 0 and end
    // stops at 3, so A and B are unchecked.
    size_t first = at;
    while (first > 0 && !(StyleOf(siblings[first]) & WS_GROUP))
        --first;
    // Starts one past the button, otherwise its own WS_GROUP would end the group at once.
    size_t end = at + 1;
    while (end < siblings.size() && !(StyleOf(siblings[end]) & WS_GROUP))
        ++end;
    for (size_t i = first; i < end; ++i) {
        const HWND other = siblings[i];
        // A message sent in an earlier round may have destroyed this sibling.
        if (other == button || !IsWindow(other)) continue;
        // The window is asked for its dialog code instead of being tested for this class, so
        // another control that reports itself as a radio button is unchecked as well. Check boxes
        // and push buttons in the group are left alone.
        if (SendMessageA(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// A completed click: an automatic button changes its check, then the parent hears of it.
void Clicked(HWND hwnd) {
    ButtonState* s = StateOf<ButtonState>(hwnd);
    if (!s) return;
    switch (TypeOf(StyleOf(hwnd))) {
    case BS_AUTOCHECKBOX:
        // The new check goes through SendMessage, not straight to SetCheck, so a window procedure
        // that subclasses the button sees the change.
        SendMessageA(hwnd, BM_SETCHECK, s->check ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE: {
        // The cycle is unchecked, checked, indeterminate, unchecked: 0, 1, 2, 0.
        const UINT next = s->check == BST_UNCHECKED ? BST_CHECKED
                          : s->check == BST_CHECKED ? BST_INDETERMINATE
                                                    : BST_UNCHECKED;
        SendMessageA(hwnd, BM_SETCHECK, next, 0);
        break;
    }
    case BS_AUTORADIOBUTTON:
        SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        if (IsWindow(hwnd)) UncheckOthersInGroup(hwnd);
        break;
    default:
        break;
    }
    // The notification comes last, so the parent reads the new check in its handler and may
    // destroy the button there; nothing touches the window afterwards.
    if (IsWindow(hwnd)) NotifyParent(hwnd, BN_CLICKED);
}

// The left button goes down on the button: it takes the focus and the mouse and looks pressed.
void Press(HWND hwnd) {
    ButtonState* s = StateOf<ButtonState>(hwnd);
    if (!s || TypeOf(StyleOf(hwnd)) == BS_GROUPBOX) return;
    // Moving the focus sends messages to both windows and perhaps BN_SETFOCUS to the parent, so
    // the state is looked up again before going on.
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!StateOf<ButtonState>(hwnd)) return;
    SetCapture(hwnd);
    if (!(s = StateOf<ButtonState>(hwnd))) return;
    // Set after SetCapture, so a WM_CAPTURECHANGED sent during that call cannot cancel the new
    // press, and before SetPushed, which may run the parent's drawing code and leave s stale.
    s->tracking = true;
    SetPushed(hwnd, true);
}

UINT HorizontalFormat(DWORD style, UINT fallback) {
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask for both. With neither
    // bit set the caller's default applies: centred for push buttons, left for check boxes and
    // radio buttons.
    switch (style & BS_CENTER) {
    case BS_LEFT:
        return DT_LEFT;
    case BS_RIGHT:
        return DT_RIGHT;
    case BS_CENTER:
        return DT_CENTER;
    default:
        return fallback;
    }
}

// The button's text (or image) in `r`; `out` receives the rectangle the text takes.
void DrawLabel(HWND hwnd, HDC dc, const ButtonState& s, RECT r, UINT hFormat, RECT* out) {
    const DWORD style = StyleOf(hwnd);
    // A button with an image style but no image set yet falls through and shows its text.
    if ((style & (BS_BITMAP | BS_ICON)) && s.image) {
        if (s.imageType == IMAGE_BITMAP) {
            BITMAP bm{};
            if (GetObjectA(static_cast<HGDIOBJ>(s.image), sizeof bm, &bm)) {
                const HDC mem = CreateCompatibleDC(dc);
                const HGDIOBJ old = SelectObject(mem, static_cast<HGDIOBJ>(s.image));
                // The bitmap keeps its own size and is centred: 16 pixels in a 100 pixel wide
                // rectangle starting at 0 land at x = 42.
                const int x = r.left + (r.right - r.left - bm.bmWidth) / 2;
                const int y = r.top + (r.bottom - r.top - bm.bmHeight) / 2;
                BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
                // The old bitmap goes back before the DC is deleted, so the caller's image does
                // not stay selected in it.
                SelectObject(mem, old);
                DeleteDC(mem);
                if (out) *out = {x, y, x + bm.bmWidth, y + bm.bmHeight};
            }
        }
        return;
    }
    const std::string text = WindowText(hwnd);
    UINT format = hFormat;
    const bool multiline = (style & BS_MULTILINE) != 0;
    format |= multiline ? DT_WORDBREAK : DT_SINGLELINE;
    // Where the text goes vertically: centred unless BS_TOP or BS_BOTTOM says otherwise.
    RECT measure = r;
    // This call draws nothing; it shrinks or extends measure to the size of the text, which the
    // vertical placement below needs, wrapped lines included.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measure, format | DT_CALCRECT);
    const int height = measure.bottom - measure.top;
    // Text 16 high in a rectangle from 0 to 30 starts at 7. BS_VCENTER is BS_TOP and BS_BOTTOM
    // together, so setting both keeps the centred position.
    int top = r.top + (r.bottom - r.top - height) / 2;
    if ((style & BS_VCENTER) == BS_TOP) top = r.top;
    if ((style & BS_VCENTER) == BS_BOTTOM) top = r.bottom - height;
    RECT t{r.left, top, r.right, top + height};
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &t, format);
    if (out) {
        // The measured rectangle gives the width but not the aligned position, so that is worked
        // out here. Text 40 wide centred in 100 begins 30 from the left. DT_LEFT is zero and needs
        // no test.
        const int width = measure.right - measure.left;
        int left = t.left;
        if (format & DT_CENTER) left = t.left + (t.right - t.left - width) / 2;
        if (format & DT_RIGHT) left = t.right - width;
        *out = {left, t.top, left + width, t.bottom};
    }
}

// checked keeps a push-like check box or radio button looking pressed while its check is set, even
// when nobody is pressing it.
void PaintPush(HWND hwnd, HDC dc, const ButtonState& s, bool checked) {
    const DWORD style = StyleOf(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    RECT face = rc;
    if (TypeOf(style) == BS_DEFPUSHBUTTON) {
        FrameRect(dc, &face, SysBrush(COLOR_WINDOWFRAME));
        // The face gives up one pixel on each side to the heavier frame, and the label, derived
        // from the face, moves in with it.
        InflateRect(&face, -1, -1);
    }
    UINT state = DFCS_BUTTONPUSH;
    if (s.pushed || checked) state |= DFCS_PUSHED;
    DrawFrameControl(dc, &face, DFC_BUTTON, state);
    RECT label = face;
    InflateRect(&label, -4, -3);
    // The text moves one pixel right and down with the sunken face.
    if (s.pushed || checked) OffsetRect(&label, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawLabel(hwnd, dc, s, label, HorizontalFormat(style, DT_CENTER), nullptr);
    if (s.focused) {
        // Taken from the client rectangle, not the face, so the focus mark stays in place when the
        // button gains or loses the default style.
        RECT focus = rc;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
}

void PaintCheck(HWND hwnd, HDC dc, const ButtonState& s, bool radio) {
    const DWORD style = StyleOf(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const bool boxRight = (style & BS_LEFTTEXT) != 0;
    RECT box;
    box.left = boxRight ? rc.right - kBoxSize : rc.left;
    // In a client area 20 high the 13 pixel box spans 3 to 16.
    box.top = rc.top + (rc.bottom - rc.top - kBoxSize) / 2;
    if ((style & BS_VCENTER) == BS_TOP) box.top = rc.top;
    if ((style & BS_VCENTER) == BS_BOTTOM) box.top = rc.bottom - kBoxSize;
    box.right = box.left + kBoxSize;
    box.bottom = box.top + kBoxSize;
    UINT state = radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (s.check == BST_CHECKED) state |= DFCS_CHECKED;
    if (s.check == BST_INDETERMINATE) state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
    if (s.pushed) state |= DFCS_PUSHED;
    if (!IsWindowEnabled(hwnd)) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_BUTTON, state);
    RECT label = rc;
    // In a client area 100 wide the box takes 0 to 13 and the text starts at 17; with BS_LEFTTEXT
    // the box takes 87 to 100 and the text ends at 83.
    if (boxRight)
        label.right = box.left - kBoxGap;
    else
        label.left = box.right + kBoxGap;
    RECT textRect{};
    DrawLabel(hwnd, dc, s, label, HorizontalFormat(style, DT_LEFT), &textRect);
    // Without text the rectangle has no width and no focus mark is drawn. Otherwise it is widened
    // by one pixel and cut back to the client area.
    if (s.focused && textRect.right > textRect.left) {
        InflateRect(&textRect, 1, 1);
        IntersectRect(&textRect, &textRect, &rc);
        DrawFocusRect(dc, &textRect);
    }
}

void PaintGroupBox(HWND hwnd, HDC dc, const ButtonState&) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const std::string text = WindowText(hwnd);
    RECT t{rc.left + 8, rc.top, rc.right - 8, rc.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_SINGLELINE | DT_CALCRECT);
    RECT frame = rc;
    // The top edge runs through the middle of the caption: text 16 high lowers it by 8.
    frame.top += (t.bottom - t.top) / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
        // Painted after the edge and before the text, this strip interrupts the line behind the
        // caption, with two pixels to spare on either side.
        RECT back{t.left - 2, t.top, t.right + 2, t.bottom};
        FillRect(dc, &back, ControlColor(hwnd, dc, WM_CTLCOLORSTATIC));
        if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_SINGLELINE | DT_LEFT);
    }
}

void Paint(HWND hwnd, HDC dc) {
    ButtonState* s = StateOf<ButtonState>(hwnd);
    if (!s) return;
    const DWORD style = StyleOf(hwnd);
    const UINT type = TypeOf(style);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const HFONT font = EffectiveFont(s->font);
    const UINT message =
        IsPushType(type) || type == BS_OWNERDRAW ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
    const HBRUSH brush = ControlColor(hwnd, dc, message);
    if (!(s = StateOf<ButtonState>(hwnd))) return;
    // The painters get a copy, because messages sent while drawing may change or free the state.
    const ButtonState snapshot = *s;
    const HGDIOBJ oldFont = SelectObject(dc, font);
    if (type == BS_GROUPBOX) {
        // The inside of a group box is not filled, unlike the other types, so the controls it
        // surrounds are not painted over.
        PaintGroupBox(hwnd, dc, snapshot);
    } else if (type == BS_OWNERDRAW) {
        FillRect(dc, &rc, brush);
        SendDrawItem(hwnd, dc, ODA_DRAWENTIRE);
    } else {
        FillRect(dc, &rc, brush);
        if (IsPushType(type))
            PaintPush(hwnd, dc, snapshot, false);
        else if (style & BS_PUSHLIKE)
            PaintPush(hwnd, dc, snapshot, snapshot.check != BST_UNCHECKED);
        else
            PaintCheck(hwnd, dc, snapshot, IsRadioType(type));
    }
    SelectObject(dc, oldFont);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_NCCREATE has attached the state, so the cases that use s test it first.
    ButtonState* s = StateOf<ButtonState>(hwnd);
    switch (message) {
    case WM_NCCREATE:
        // Returning FALSE here makes the window's creation fail, so no button exists without its
        // state.
        if (!AttachState<ButtonState>(hwnd)) return FALSE;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        DetachState<ButtonState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DialogCode(TypeOf(StyleOf(hwnd)));
    case WM_NCHITTEST:
        // Mouse input passes through to the windows of the same thread beneath the group box.
        if (TypeOf(StyleOf(hwnd)) == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONDBLCLK: {
        const DWORD style = StyleOf(hwnd);
        const UINT type = TypeOf(style);
        // These report the double click and start no press, so the button-up that follows finds
        // tracking false and sends no second BN_CLICKED. Other buttons treat it as a normal press,
        // so fast clicking counts every time.
        if (IsRadioType(type) || type == BS_OWNERDRAW || type == BS_USERBUTTON ||
            (style & BS_NOTIFY)) {
            NotifyParent(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        Press(hwnd); // a second press
        return 0;
    }
    case WM_LBUTTONDOWN:
        Press(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        if (s && s->tracking && GetCapture() == hwnd) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            SetPushed(hwnd, PtInRect(&rc, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != 0);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!s || !s->tracking) return 0;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler would
        // otherwise take this release for a cancelled press.
        s->tracking = false;
        // WM_MOUSEMOVE keeps pushed in step with the pointer, so it tells whether the release is
        // on the button. It must be read before SetPushed clears it.
        const bool inside = s->pushed;
        if (GetCapture() == hwnd) ReleaseCapture();
        SetPushed(hwnd, false);
        if (inside && IsWindow(hwnd)) Clicked(hwnd);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Capture lost to another window cancels the press without a click.
        if (s && s->tracking) {
            s->tracking = false;
            SetPushed(hwnd, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && s && !s->spaceDown && TypeOf(StyleOf(hwnd)) != BS_GROUPBOX) {
            s->spaceDown = true;
            SetPushed(hwnd, true);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_KEYUP:
        if (wParam == VK_SPACE && s && s->spaceDown) {
            s->spaceDown = false;
            // Something else may have released the button while the key was down, such as
            // BM_SETSTATE with zero; then no click follows.
            const bool pushed = s->pushed;
            SetPushed(hwnd, false);
            if (pushed && IsWindow(hwnd)) Clicked(hwnd);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
        if (!s) return 0;
        s->focused = true;
        ShowChange(hwnd, ODA_FOCUS);
        if (IsWindow(hwnd) && (StyleOf(hwnd) & BS_NOTIFY)) NotifyParent(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (!s) return 0;
        s->focused = false;
        // Forgetting the key here means a space bar released after the focus has left and returned
        // does not click.
        s->spaceDown = false;
        if (s->tracking) {
            // The fields of s are finished with before ReleaseCapture and the calls after it send
            // messages; from there on the window is checked instead.
            s->tracking = false;
            if (GetCapture() == hwnd) ReleaseCapture();
        }
        SetPushed(hwnd, false);
        if (IsWindow(hwnd)) ShowChange(hwnd, ODA_FOCUS);
        if (IsWindow(hwnd) && (StyleOf(hwnd) & BS_NOTIFY)) NotifyParent(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_SETFONT:
        if (s) s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    case BM_GETCHECK: {
        const UINT type = TypeOf(StyleOf(hwnd));
        return s && (IsCheckType(type) || IsRadioType(type)) ? s->check : 0;
    }
    case BM_SETCHECK:
        SetCheck(hwnd, wParam);
        return 0;
    case BM_GETSTATE:
        if (!s) return 0;
        // The check values occupy the low two bits, so the flags combine without overlap: checked,
        // pushed and focused give 1 + 4 + 8 = 13.
        return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(hwnd, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        // The type changes (an owner-drawn button stays owner-drawn); other style bits stay.
        const DWORD style = StyleOf(hwnd);
        if (TypeOf(style) != BS_OWNERDRAW) {
            // Just the type bits of wParam are taken; alignment or BS_NOTIFY bits passed along
            // with them are ignored.
            const DWORD next = (style & ~static_cast<DWORD>(BS_TYPEMASK)) |
                               (static_cast<DWORD>(wParam) & BS_TYPEMASK);
            if (next != style) SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(next));
        }
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case BM_CLICK:
        if (!IsWindowEnabled(hwnd)) return 0;
        // Runs the real mouse handlers, so it also takes the focus and capture. With no mouse move
        // in between, pushed stays set and the release counts as inside, whatever the pointer's
        // position.
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        if (IsWindow(hwnd)) SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
        return 0;
    case BM_SETIMAGE: {
        if (!s) return 0;
        const HANDLE old = s->image;
        s->image = reinterpret_cast<HANDLE>(lParam);
        s->imageType = static_cast<UINT>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        // The previous handle goes back to the sender, who can then free it.
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
        // An image of another type than the one asked for is reported as none.
        return s && s->imageType == wParam ? reinterpret_cast<LRESULT>(s->image) : 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT covers what it needs
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// The class is registered by this initializer when the program's static objects are set up.
// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all.
[[maybe_unused]] const ATOM kButtonClass =
    RegisterControlClass("Button", ButtonProc, CS_DBLCLKS | CS_PARENTDC, nullptr);

} // namespace
} // namespace platform::ctl
