// The dialog manager: keyboard navigation (IsDialogMessage: Tab and Shift+Tab, the arrow keys
// within a group, Enter, Escape, mnemonics), tab and group order, the default push button, and
// the functions that reach a dialog's controls by id.
//
// Controls tell the dialog manager what they want through WM_GETDLGCODE: a control that answers
// DLGC_WANTTAB, DLGC_WANTARROWS, DLGC_WANTCHARS or DLGC_WANTALLKEYS gets those keys itself; push
// buttons answer DLGC_DEFPUSHBUTTON or DLGC_UNDEFPUSHBUTTON and take BM_SETSTYLE when the default
// moves; radio buttons answer DLGC_RADIOBUTTON, statics (and group boxes) DLGC_STATIC; edits
// answer DLGC_HASSETSEL and get EM_SETSEL(0, -1) when tabbed into.
#include <cstdio>
#include <cstdlib>

#include "platform/win/codepage.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

// With `msg` the control can decide by the very key that is waiting. The question runs the
// control's window procedure, so handles and data need a new check afterwards.
LRESULT DlgCode(HWND hwnd, WPARAM key = 0, const MSG* msg = nullptr) {
    return SendMessageA(hwnd, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(msg));
}

bool IsPushButton(LRESULT code) {
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// A visible and enabled container with WS_EX_CONTROLPARENT is replaced by its children, in its own
// place in the order; a hidden or disabled one is left out with all it holds. At depth 16 a
// container is listed like a plain control, which bounds the recursion. No message is sent here,
// so the child lists stay unchanged during the walk.
void CollectItems(HWND parent, std::vector<HWND>* out, int depth) {
    Window* p = Find(parent);
    if (!p) return;
    for (HWND k : p->children) {
        Window* kw = Find(k);
        if (!kw) continue;
        if ((kw->exStyle & WS_EX_CONTROLPARENT) && depth < 16) {
            if ((kw->style & WS_VISIBLE) && !(kw->style & WS_DISABLED))
                CollectItems(k, out, depth + 1);
            continue;
        }
        out->push_back(k);
    }
}

// Whether a dialog item can take the focus: it and the containers up to the dialog are visible
// and enabled.
bool Reachable(HWND dialog, HWND item) {
    // The walk stops short of the dialog, whose own visibility does not count. CreateFromTemplate
    // depends on that: it picks the first focus while the dialog is still hidden.
    for (Window* w = Find(item); w && w->hwnd != dialog; w = Find(w->parent))
        if (!(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) return false;
    return true;
}

// The position in the item list of the item that is or holds `control`; -1 when none.
int IndexOf(const std::vector<HWND>& items, HWND control) {
    if (!control) return -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (IsDescendant(items[i], control)) return static_cast<int>(i);
    return -1;
}

// 0 for a window that is gone, which therefore counts neither as a tab stop nor as the start of a
// group.
DWORD StyleOf(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? w->style : 0;
}

// The character after the '&' of a control's text (a doubled '&' is a plain ampersand);
// 0 when it has none.
unsigned char MnemonicOf(const std::string& text) {
    // "Save && E&xit" gives X: the doubled ampersand is stepped over as a pair. An '&' at the very
    // end has no character after it and is ignored.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return ToUpper1252(static_cast<unsigned char>(text[i + 1]));
    }
    return 0;
}

// Finds the next reachable control with this mnemonic and acts on it by its kind. True means that
// the key is used up, even if the dialog vanished on the way.
bool HandleMnemonic(HWND dialog, HWND from, unsigned char ch) {
    const unsigned char wanted = ToUpper1252(ch);
    const std::vector<HWND> items = DialogItems(dialog);
    const int n = static_cast<int>(items.size());
    const int start = IndexOf(items, from);
    for (int step = 1; step <= n; ++step) {
        // The search begins after `from`, wraps round and reaches `from` last, so repeating a key
        // goes through controls that share a letter. With 5 items and start 3 the order is 4, 0,
        // 1, 2, 3; without a start it is 0 to 4.
        const int i = ((start < 0 ? -1 : start) + step) % n;
        const HWND item = items[static_cast<size_t>(i)];
        Window* w = Find(item);
        if (!w || !Reachable(dialog, item)) continue;
        if (MnemonicOf(w->text) != wanted) continue;
        const LRESULT code = DlgCode(item);
        if (!Find(dialog)) return true;
        if (code & DLGC_STATIC) {
            // A label: the focus goes to the next control that can take it.
            for (int k = 1; k < n; ++k) {
                const HWND next = items[static_cast<size_t>((i + k) % n)];
                if (!Reachable(dialog, next) || (DlgCode(next) & DLGC_STATIC)) continue;
                SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
                return true;
            }
            // No control can take the focus, but the mnemonic did match, so the key is still used
            // up.
            return true;
        }
        if (IsPushButton(code) || (code & (DLGC_BUTTON | DLGC_RADIOBUTTON))) {
            // Check boxes and radio buttons get the focus before the click; a push button is
            // clicked without a focus change from here. Moving the focus can destroy the control,
            // so it is looked up again.
            if (!IsPushButton(code))
                SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
            if (Find(item)) SendMessageA(item, BM_CLICK, 0, 0);
            return true;
        }
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
        return true;
    }
    return false;
}

} // namespace

// A snapshot of handles in tab order. Callers send messages while they go through it, so a handle
// may be dead by the time it is used.
std::vector<HWND> DialogItems(HWND dialog) {
    std::vector<HWND> items;
    CollectItems(dialog, &items, 0);
    return items;
}

// Selects the text of an edit before the focus arrives. The control is checked again after the
// messages, which may have destroyed it.
void DialogSetFocus(HWND dialog, HWND control) {
    if (!Find(control)) return;
    if (DlgCode(control) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
    if (!Find(control)) return;
    SetFocus(control);
    // A control may pass the focus on as it receives it; the default button is then not updated
    // for a control that no longer has the focus.
    if (Find(dialog) && GetFocus() == control) UpdateDefaultButton(dialog, control);
}

// The focused push button gets the default look, otherwise the button with the dialog's default
// id. `defId` itself does not change, so the look returns to that button when the focus moves to
// an edit, for example.
void UpdateDefaultButton(HWND dialog, HWND focus) {
    DialogData* d = DialogDataOf(dialog);
    if (!d) return;
    HWND target = nullptr;
    if (focus && focus != dialog && IsDescendant(dialog, focus) && IsPushButton(DlgCode(focus)))
        target = focus;
    if (!target && d->defId) {
        // The first item with the id decides: if it is no push button, no button is shown as the
        // default.
        for (HWND item : DialogItems(dialog))
            if (GetDlgCtrlID(item) == d->defId) {
                if (IsPushButton(DlgCode(item))) target = item;
                break;
            }
    }
    // The questions above ran window procedures, which may have destroyed the dialog and its data
    // with it.
    if (!(d = DialogDataOf(dialog))) return;
    const HWND old = d->shownDefault;
    if (old == target && (!target || Find(target))) return;
    // Recorded before the messages go out, so that a nested call already compares with the new
    // button. `d` is not touched after this.
    d->shownDefault = target;
    // The old button loses the look before the new one gets it. Each is asked first, so a button
    // already in the right state, or a control that is no push button, is not restyled.
    if (old && old != target && Find(old) && (DlgCode(old) & DLGC_DEFPUSHBUTTON))
        SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (target && Find(target) && (DlgCode(target) & DLGC_UNDEFPUSHBUTTON))
        SendMessageA(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// Needs only the focused window, since the dialog is found from it. A focus on the dialog itself
// changes nothing.
void DialogFocusChanged(HWND focus) {
    const HWND dialog = DialogOf(focus);
    if (dialog && dialog != focus) UpdateDefaultButton(dialog, focus);
}

// Returns to the control saved when the dialog was hidden or deactivated. That control may since
// have been destroyed, moved elsewhere, hidden or disabled; then the first tab stop is used
// instead.
void RestoreDialogFocus(HWND dialog) {
    DialogData* d = DialogDataOf(dialog);
    HWND target = d ? d->savedFocus : nullptr;
    if (target && (!Find(target) || !IsDescendant(dialog, target) || target == dialog ||
                   !Reachable(dialog, target)))
        target = nullptr;
    if (!target) {
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (target) target = CheckedRadioOfGroup(dialog, target);
    }
    if (target && target != dialog) DialogSetFocus(dialog, target);
}

// Tabbing into a group of radio buttons should land on the checked one, as landing elsewhere would
// leave the choice behind. An item that is no radio button is returned as it is.
HWND CheckedRadioOfGroup(HWND dialog, HWND item) {
    if (!(DlgCode(item) & DLGC_RADIOBUTTON)) return item;
    HWND probe = item;
    // The walk normally ends on coming back to `item`. The limit covers a group that changes under
    // the messages so that `item` never comes round again.
    for (int guard = 0; guard < 1000; ++guard) {
        if ((DlgCode(probe) & DLGC_RADIOBUTTON) &&
            SendMessageA(probe, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return probe;
        probe = GetNextDlgGroupItem(dialog, probe, FALSE);
        if (!probe || probe == item) break;
    }
    // None is checked: the item itself, unless it was destroyed meanwhile.
    return Find(item) ? item : nullptr;
}

} // namespace platform::win

using namespace platform::win;

extern "C" {

// Goes once round the items and tries the starting control last, so a lone tab stop finds itself.
// When nothing qualifies the result is `control`, which may be null.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!Find(dialog)) return nullptr;
    const std::vector<HWND> items = DialogItems(dialog);
    const int n = static_cast<int>(items.size());
    if (n == 0) return nullptr;
    int start = IndexOf(items, control);
    // Chosen so that the first step lands on item 0 going forward and on the last item going back.
    if (start < 0) start = previous ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        // Adding n * 2 keeps the left side of % positive: with 5 items, one step back from 0 is (0
        // - 1 + 10) % 5 = 4.
        const int i = previous ? (start - step + n * 2) % n : (start + step) % n;
        const HWND item = items[static_cast<size_t>(i)];
        if ((StyleOf(item) & WS_TABSTOP) && Reachable(dialog, item)) return item;
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!Find(dialog)) return nullptr;
    const std::vector<HWND> items = DialogItems(dialog);
    const int n = static_cast<int>(items.size());
    if (n == 0) return nullptr;
    int at = IndexOf(items, control);
    if (at < 0) at = 0;
    // The group runs from a control with WS_GROUP up to the next one with it.
    int first = at;
    // Without any WS_GROUP before it, the group starts at the first item.
    while (first > 0 && !(StyleOf(items[static_cast<size_t>(first)]) & WS_GROUP))
        --first;
    int end = at + 1;
    while (end < n && !(StyleOf(items[static_cast<size_t>(end)]) & WS_GROUP))
        ++end;
    const int size = end - first;
    for (int step = 1; step < size; ++step) {
        // Wraps inside the group. With WS_GROUP on items 2 and 6 and the control at 5, the size is
        // 4: forward gives offset (3 + 1) % 4 = 0, item 2; back gives (3 - 1 + 8) % 4 = 2, item 4.
        const int offset =
            previous ? (at - first - step + size * 2) % size : (at - first + step) % size;
        const HWND item = items[static_cast<size_t>(first + offset)];
        if (Reachable(dialog, item)) return item;
    }
    // No other member of the group can take the focus, so the caller gets its own control back.
    return control ? control : items[static_cast<size_t>(at)];
}

namespace {

// Return presses the focused push button, else the default one; a disabled one beeps.
void PressReturn(HWND dialog) {
    const HWND focus = GetFocus();
    HWND control = nullptr;
    int id = IDOK;
    if (focus && focus != dialog && IsDescendant(dialog, focus) && IsPushButton(DlgCode(focus))) {
        control = focus;
        id = GetDlgCtrlID(focus);
    } else {
        const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
        // Without a default id, `id` stays IDOK.
        if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
        control = GetDlgItem(dialog, id);
    }
    if (!Find(dialog)) return;
    if (control && !IsWindowEnabled(control)) {
        MessageBeep(0);
        return;
    }
    // Sent even when no control has this id; lParam is then null, and the dialog procedure still
    // gets the command.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Escape presses Cancel; a disabled one beeps.
void PressEscape(HWND dialog) {
    const HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return;
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(cancel));
}

// Tab (Shift+Tab back), Return and Escape do their work in the dialog; false for another key.
bool NavigationKey(HWND dialog, WPARAM key) {
    switch (key) {
    case VK_TAB:
        // A negative key state means that Shift is down. The 0 in lParam marks wParam as a
        // direction, not a handle.
        SendMessageA(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
        return true;
    case VK_RETURN:
        PressReturn(dialog);
        return true;
    case VK_ESCAPE:
        PressEscape(dialog);
        return true;
    default:
        return false;
    }
}

} // namespace

// TRUE means that the message is done with, dispatch included, so the caller must not dispatch it
// again. Leaving the switch by `break` leads to the ordinary dispatch at the end, which is how a
// control gets the keys it asked for. FALSE is for messages that belong to windows outside the
// dialog.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
    if (!msg || !Find(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsDescendant(dialog, msg->hwnd)) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN: {
        const LRESULT code = DlgCode(msg->hwnd, msg->wParam, msg);
        if (!Find(dialog)) return TRUE;
        if (code & DLGC_WANTALLKEYS) break;
        switch (msg->wParam) {
        case VK_TAB:
            // This leaves the inner switch only; the `break` after it then leads on to the
            // dispatch.
            if (code & DLGC_WANTTAB) break;
            NavigationKey(dialog, msg->wParam);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            const HWND next = GetNextDlgGroupItem(dialog, msg->hwnd, back);
            if (next && next != msg->hwnd && IsDescendant(dialog, next)) {
                SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
                // The choice follows the arrow keys among radio buttons, while other controls only
                // get the focus.
                if (Find(next) && (DlgCode(next) & DLGC_RADIOBUTTON))
                    SendMessageA(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        // Only DLGC_WANTALLKEYS, tested above, keeps these two for the control; wanting Tab or
        // arrows does not.
        case VK_RETURN:
        case VK_ESCAPE:
            NavigationKey(dialog, msg->wParam);
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_SYSKEYDOWN:
        // A key without Alt comes to the dialog itself when none of its controls has the focus
        // (the one that had it was disabled): Tab, Return and Escape still do their work.
        if (msg->hwnd != dialog || (msg->lParam & (1 << 29)) || GetFocus()) break;
        if (NavigationKey(dialog, msg->wParam)) return TRUE;
        break;
    case WM_CHAR: {
        const LRESULT code = DlgCode(msg->hwnd, msg->wParam, msg);
        if (!Find(dialog)) return TRUE;
        // An edit that wants characters gets the typed letter instead of having it taken as a
        // mnemonic.
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
        const unsigned char ch = static_cast<unsigned char>(msg->wParam);
        if (ch == '\t' && (code & DLGC_WANTTAB)) break;
        // Tab, Enter and Escape did their work as keys.
        if (ch == '\t' || ch == '\r' || ch == '\n' || ch == 0x1B) return TRUE;
        // Space is left out because it belongs to the control: a focused button is pressed with
        // it.
        if (ch > ' ' && HandleMnemonic(dialog, msg->hwnd, ch)) return TRUE;
        break;
    }
    // With Alt the control is not asked first, so mnemonics work from inside an edit as well. A
    // letter that matches nothing is dispatched as usual.
    case WM_SYSCHAR: {
        const unsigned char ch = static_cast<unsigned char>(msg->wParam);
        if (ch > ' ' && HandleMnemonic(dialog, msg->hwnd, ch)) return TRUE;
        break;
    }
    default:
        break;
    }
    if (!Find(dialog)) return TRUE;
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

// Looks at direct children only, unlike DialogItems, and returns the first match when several
// share an id.
HWND GetDlgItem(HWND dialog, int id) {
    Window* d = Find(dialog);
    if (!d) return nullptr;
    for (HWND k : d->children) {
        Window* w = Find(k);
        if (w && (w->style & WS_CHILD) && static_cast<int>(w->id) == id) return k;
    }
    return nullptr;
}

// A window without WS_CHILD has no control id, so 0 is returned for it as well as for a dead
// handle.
int GetDlgCtrlID(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !(w->style & WS_CHILD)) return 0;
    return static_cast<int>(w->id);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    const HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    // Emptied first, so a missing control leaves an empty string and not the buffer's old
    // contents.
    if (buffer && size > 0) buffer[0] = '\0';
    const HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The longest text, "-2147483648", takes 11 characters and the terminator.
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

// Accepts spaces, digits and, when signed, one leading minus. A failure returns 0 just as the text
// "0" does, so only `translated` tells them apart; it stays FALSE until the whole text has passed.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    const HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    const int length = GetWindowTextLengthA(item);
    // One more than the length, since the size given to GetWindowTextA includes the terminator.
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
    const char* p = text.c_str();
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    // At least one digit is required. This rejects an empty text, a lone minus, and "-5" when the
    // value is unsigned.
    if (*p < '0' || *p > '9') return 0;
    unsigned long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // Tested after each digit, so `value` is at most 32 bits wide before the next
        // multiplication and cannot overflow its 64.
        if (value > 0xFFFFFFFFull) return 0;
    }
    while (*p == ' ')
        ++p;
    if (*p) return 0; // anything but digits is an error
    if (isSigned) {
        // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
        if (negative ? value > 0x80000000ull : value > 0x7FFFFFFFull) return 0;
        if (translated) *translated = TRUE;
        // Negated in 64 bits, where 0x80000000 has a positive and a negative form. "-5" comes back
        // as 0xFFFFFFFB, which the caller casts to int.
        return negative ? static_cast<UINT>(-static_cast<long long>(value))
                        : static_cast<UINT>(value);
    }
    if (translated) *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    const HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessageA(item, BM_SETCHECK, check, 0);
    // TRUE says only that the control exists, not that it took the check state.
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    const HWND item = GetDlgItem(dialog, id);
    // A missing control reads the same as an unchecked one.
    return item ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

// Checks one button and clears the others with ids from `first` to `last`, both included. A
// `check` outside that range clears them all.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    Window* d = Find(dialog);
    if (!d) return FALSE;
    // A copy, because the messages below run window procedures that may add or remove children
    // during the loop.
    const std::vector<HWND> kids = d->children;
    for (HWND item : kids) {
        const int id = GetDlgCtrlID(item);
        if (id >= first && id <= last)
            SendMessageA(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}
}
