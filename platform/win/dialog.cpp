// Dialogs: creation from DIALOG and DIALOGEX templates in dialog units of the template's font,
// the dialog class's window procedure (DefDlgProc), EndDialog and the modal loop.
//
// A dialog template's x, y, cx and cy give the client area in dialog units; the window gets the
// fixed frame around it. A top-level dialog is placed relative to its owner's client area
// (DS_ABSALIGN: to the screen), centred on the screen with DS_CENTER, and kept on the screen.
// A control whose title is a resource ordinal receives the title "\xFF" followed by the
// ordinal's two bytes (low byte first), as a static control of an icon expects.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/desk/desk.h"
#include "platform/win/dialog_template.h"
#include "platform/win/gdi.h"
#include "platform/screen/display.h"
#include "platform/win/gdi_surface.h"
#include "platform/win/module.h"
#include "platform/win/resource.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

// A template in memory has no size; it is read no further than this.
constexpr size_t kInMemoryTemplateLimit = 1u << 20;
// The base units of the system font.
constexpr SIZE kSystemBaseUnits{8, 16};

// One record per running RunModal, held on that function's stack. Code that runs while a message
// is handled ends the loop by setting the flag here.
struct ModalLoop {
    HWND dialog;
    bool ended;
    INT_PTR result;
};

// Nested modal dialogs add further entries. The pointers refer to stack objects, so RunModal must
// take its own entry out before it returns.
std::vector<ModalLoop*>& Loops() {
    static auto* loops = new std::vector<ModalLoop*>; // lives for the whole process
    return *loops;
}

// Read afresh for each message, so a procedure that the program stores in the window's extra bytes
// takes over from the next message. The copy in DialogData serves only windows whose class
// reserves too few extra bytes.
DLGPROC ProcOf(Window* w) {
    if (w->extra.size() >= DWLP_DLGPROC + sizeof(DLGPROC)) {
        DLGPROC p;
        // Copied bytewise because the extra bytes are a plain buffer that need not be aligned for
        // a pointer.
        std::memcpy(&p, w->extra.data() + DWLP_DLGPROC, sizeof p);
        return p;
    }
    return w->dialog ? w->dialog->dlgProc : nullptr;
}

// Does nothing when the window has too few extra bytes; MsgResult then reports 0 for it.
void SetMsgResult(Window* w, LRESULT value) {
    if (w->extra.size() >= DWLP_MSGRESULT + sizeof(LRESULT))
        std::memcpy(w->extra.data() + DWLP_MSGRESULT, &value, sizeof value);
}

LRESULT MsgResult(Window* w) {
    LRESULT v = 0;
    if (w->extra.size() >= DWLP_MSGRESULT + sizeof(LRESULT))
        std::memcpy(&v, w->extra.data() + DWLP_MSGRESULT, sizeof v);
    return v;
}

// Messages whose result is what the dialog procedure returns, not DWLP_MSGRESULT.
bool ReturnsDirectly(UINT message) {
    // For these the value itself matters to the sender: a WM_CTLCOLOR message returns a brush, and
    // WM_INITDIALOG's answer decides about the focus in CreateFromTemplate. Taken from
    // DWLP_MSGRESULT, which DefDlgProcA clears first, they would normally come back as 0.
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

// Created on first need, so a window that was not made from a template but uses DefDlgProcA has
// dialog data too. The reference is good only as long as the window exists.
DialogData& EnsureData(Window* w) {
    if (!w->dialog) w->dialog = std::make_unique<DialogData>();
    return *w->dialog;
}

// Runs when the dialog procedure returned 0 or there is none. Several cases send messages that can
// destroy the window, so `w` must not be used after such a call without a new lookup.
LRESULT DefaultDialogProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_ERASEBKGND: {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        // The dialog asks itself for the brush, which gives its procedure the chance to choose the
        // background. That message can also destroy the window, hence the second lookup before
        // painting. Returning 0 says that nothing was erased.
        const LRESULT brush =
            SendMessageA(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd));
        if (!brush || !Find(hwnd)) return 0;
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, reinterpret_cast<HBRUSH>(brush));
        return 1;
    }
    case WM_SHOWWINDOW:
        // wParam is 0 when the window is being hidden. The focused control is noted now so that
        // RestoreDialogFocus can go back to it.
        if (!wParam) {
            const HWND focus = GetFocus();
            if (focus && focus != hwnd && IsDescendant(hwnd, focus))
                EnsureData(w).savedFocus = focus;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_ACTIVATE:
        // Losing activation notes the focused control and gaining it puts the focus back. The
        // saved handle may be stale by then; RestoreDialogFocus checks it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && focus != hwnd && IsDescendant(hwnd, focus))
                EnsureData(w).savedFocus = focus;
        } else {
            RestoreDialogFocus(hwnd);
        }
        return 0;
    // The dialog window passes the focus on to one of its controls if there is one that can take
    // it.
    case WM_SETFOCUS:
        RestoreDialogFocus(hwnd);
        return 0;
    case WM_CLOSE: {
        // Closing becomes a Cancel command, so the dialog procedure decides what happens. It goes
        // out even when there is no Cancel control, with a null handle in lParam. Being posted, it
        // is handled after WM_CLOSE has returned.
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND target = nullptr;
        // A nonzero low word of lParam means that wParam is the handle of the control to focus;
        // otherwise wParam is a direction, nonzero for backwards.
        if (LOWORD(lParam)) {
            target = reinterpret_cast<HWND>(wParam);
            if (!IsDescendant(hwnd, target) || target == hwnd) return 0;
        } else {
            HWND focus = GetFocus();
            // With no focus, because the control that had it was disabled: on from that one.
            if (!focus) focus = Input().focusDisabled;
            // A focus outside the dialog counts as none. GetNextDlgTabItem then begins at the
            // first tab stop, or at the last one when going back.
            if (focus && !IsDescendant(hwnd, focus)) focus = nullptr;
            target = GetNextDlgTabItem(hwnd, focus, wParam != 0);
            // Into a group of radio buttons: to the one that is checked.
            if (target) target = CheckedRadioOfGroup(hwnd, target);
        }
        if (target) DialogSetFocus(hwnd, target);
        return 0;
    }
    case DM_GETDEFID: {
        // The id is in the low word and DC_HASDEFID in the high one. A plain 0 means no default,
        // and PressReturn then falls back to IDOK.
        const int id = EnsureData(w).defId;
        return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        EnsureData(w).defId = static_cast<int>(wParam);
        // The look changes at once, unless a push button has the focus: that one keeps the default
        // look until the focus leaves it.
        UpdateDefaultButton(hwnd, GetFocus());
        return TRUE;
    case DM_REPOSITION: {
        RECT r;
        GetWindowRect(hwnd, &r);
        const int width = r.right - r.left, height = r.bottom - r.top;
        // The right edge is pulled in first and 0 wins last. On a screen 800 wide, a dialog 300
        // wide at 650 moves to 500, while one 900 wide would get -100 and so lands at 0 with its
        // left edge in view.
        const int x = std::max(0, std::min<int>(r.left, platform::ScreenWidth() - width));
        const int y = std::max(0, std::min<int>(r.top, platform::ScreenHeight() - height));
        if (x != r.left || y != r.top)
            SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(EnsureData(w).font);
    case WM_SETFONT:
        // Only `font` changes; `ownedFont` goes on naming the font that CreateFromTemplate made.
        EnsureData(w).font = reinterpret_cast<HFONT>(wParam);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Ordinal 5 gives the bytes FF 05 00. One of the ordinal's bytes can be zero, so the result must
// not be measured or copied as a C string.
std::string TitleOf(const NameOrOrdinal& n) {
    if (!n.present) return {};
    if (!n.isOrdinal) return n.text;
    std::string t;
    t.push_back('\xFF');
    t.push_back(static_cast<char>(n.ordinal & 0xFF));
    t.push_back(static_cast<char>(n.ordinal >> 8));
    return t;
}

// The menu belongs to the caller until a window takes it over; CreateFromTemplate destroys it when
// no window comes about.
HMENU LoadTemplateMenu(HINSTANCE instance, const NameOrOrdinal& menu) {
    if (!menu.present) return nullptr;
    return menu.isOrdinal ? LoadMenuA(instance, MAKEINTRESOURCE(menu.ordinal))
                          : LoadMenuA(instance, menu.text.c_str());
}

// Works in a fixed order: font and units, frame and position, hidden window, dialog data,
// controls, WM_INITDIALOG, focus, display. Window procedures run at many of these steps and may
// destroy the dialog, so its handle is looked up again after them and the result is null once it
// is gone. A modal dialog is left hidden for RunModal to show.
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc,
                        LPARAM param, bool modal, LPCSTR templateName) {
    if (owner && !Find(owner)) return nullptr;
    // The font and its base units.
    SIZE units = kSystemBaseUnits;
    HFONT font = nullptr;
    if (t.hasFont) {
        std::string face = t.face;
        int points = t.pointSize;
        if (points == 0x7FFF) { // "the message box font"
            face = "MS Sans Serif";
            points = 8;
        }
        // Weight and italic count only in an extended template, and a weight of 0 there means
        // FW_NORMAL.
        const int weight = t.extended && t.weight ? t.weight : FW_NORMAL;
        const bool italic = t.extended && t.italic;
        units = gdi::DialogBaseUnits(face.c_str(), points, weight, italic);
        // Units of zero or less would collapse the dialog and its controls, so the system font's
        // units step in.
        if (units.cx <= 0 || units.cy <= 0) units = kSystemBaseUnits;
        // A negative height asks for the height of the characters without internal leading. Points
        // become pixels at 96 per inch: 9 points give 9 * 96 / 72 = 12, passed as -12.
        font = CreateFontA(-MulDivRound(points, 96, 72), 0, 0, 0, weight, italic, 0, 0,
                           t.extended ? t.charset : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           face.c_str());
    }
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height. With the 8 by 16 system units, 40 by 14 dialog units make 80 by 28 pixels.
    auto px = [&](int v) { return MulDivRound(v, units.cx, 4); };
    auto py = [&](int v) { return MulDivRound(v, units.cy, 8); };

    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    // Such a dialog sits inside another one, so it loses its caption. WS_EX_CONTROLPARENT makes
    // CollectItems descend into it, so its controls join the outer dialog's tab order.
    if (style & DS_CONTROL) {
        style &= ~static_cast<DWORD>(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    const bool child = (style & WS_CHILD) != 0;
    // For a child window the menu argument of CreateWindowExA is a control id, so no menu is
    // loaded.
    HMENU menu = child ? nullptr : LoadTemplateMenu(instance, t.menu);
    RECT r{0, 0, px(t.cx), py(t.cy)};
    // Grows the client rectangle by the frame, which makes left and top zero or negative. With a
    // frame 3 pixels wide, left is -3 and the width grows by 6; adding r.left to x then puts the
    // client area, not the frame, where the template says.
    AdjustWindowRectEx(&r, style, menu != nullptr, exStyle);
    int x = px(t.x) + r.left, y = py(t.y) + r.top;
    const int width = r.right - r.left, height = r.bottom - r.top;
    // A child's position stays relative to its parent, so the owner offset, the centring and the
    // screen limits are for top-level dialogs only.
    if (!child) {
        if (!(style & DS_ABSALIGN) && owner) {
            POINT o{0, 0};
            ClientToScreen(owner, &o);
            x += o.x;
            y += o.y;
        }
        if (style & DS_CENTER) {
            x = (platform::ScreenWidth() - width) / 2;
            y = (platform::ScreenHeight() - height) / 2;
        } else if (style & DS_CENTERMOUSE) {
            POINT c;
            GetCursorPos(&c);
            x = c.x - width / 2;
            y = c.y - height / 2;
        }
        x = std::max(0, std::min(x, platform::ScreenWidth() - width));
        y = std::max(0, std::min(y, platform::ScreenHeight() - height));
    }
    std::string className = "#32770";
    // An ordinal class is an atom passed in the pointer. A named one points into `className`,
    // which therefore has to live until the window is created.
    if (t.cls.present) className = t.cls.isOrdinal ? std::string() : t.cls.text;
    LPCSTR cls = t.cls.present && t.cls.isOrdinal ? MAKEINTATOM(t.cls.ordinal) : className.c_str();
    // WS_VISIBLE is held back so that the dialog does not appear half built; the template's own
    // bit is looked at again at the end. The procedure is stored only after this call, so it does
    // not see the messages of the window's creation.
    const HWND dialog =
        CreateWindowExA(exStyle, cls, t.title.c_str(), style & ~static_cast<DWORD>(WS_VISIBLE), x,
                        y, width, height, owner, menu, instance, reinterpret_cast<LPVOID>(param));
    if (!dialog) {
        // No window took over the menu and the font, so they are released here.
        if (menu) DestroyMenu(menu);
        if (font) DeleteObject(font);
        return nullptr;
    }
    Window* w = Find(dialog);
    DialogData& d = EnsureData(w);
    d.font = font;
    d.ownedFont = font;
    d.baseUnits = units;
    d.dlgProc = proc;
    // Kept to identify the dialog when RunModal announces it. A name is either a number or a
    // string, and only the matching field is set; a template from memory has neither.
    if (templateName) {
        if (IS_INTRESOURCE(templateName))
            d.templateId = LOWORD(templateName);
        else
            d.templateName = templateName;
    }
    // ProcOf looks here first, and here a program can replace the procedure later.
    if (w->extra.size() >= DWLP_DLGPROC + sizeof(DLGPROC))
        std::memcpy(w->extra.data() + DWLP_DLGPROC, &proc, sizeof proc);
    // Sent once the procedure is in place, so the dialog procedure can see it.
    if (font) SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    for (const DialogItemTemplate& item : t.items) {
        if (!Find(dialog)) return nullptr;
        LPCSTR itemClass =
            item.cls.isOrdinal ? MAKEINTATOM(item.cls.ordinal) : item.cls.text.c_str();
        const std::string title = TitleOf(item.title);
        // Creation data reaches WM_CREATE as its size in a WORD followed by the bytes.
        std::vector<BYTE> data;
        if (!item.data.empty()) {
            // The size counts its own two bytes: 6 bytes of data give 8, stored as 08 00.
            const size_t total = item.data.size() + 2;
            data.resize(total);
            data[0] = static_cast<BYTE>(total & 0xFF);
            data[1] = static_cast<BYTE>(total >> 8);
            std::memcpy(data.data() + 2, item.data.data(), item.data.size());
        }
        // WS_CHILD is forced because GetDlgItem and GetDlgCtrlID accept only child windows.
        // WS_EX_NOPARENTNOTIFY spares the dialog a WM_PARENTNOTIFY for the control's creation. The
        // id travels in the menu argument.
        const HWND control =
            CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, itemClass, title.c_str(),
                            item.style | WS_CHILD, px(item.x), py(item.y), px(item.cx), py(item.cy),
                            dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)),
                            instance, data.empty() ? nullptr : data.data());
        if (!Find(dialog)) return nullptr;
        if (!control) {
            // Without this style, one control that cannot be created brings the whole dialog down.
            if (t.style & DS_NOFAILCREATE) continue;
            DestroyWindow(dialog);
            return nullptr;
        }
        if (font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The first control that reports itself as the default push button sets the default id;
        // later ones find it taken. Recording it as shown lets UpdateDefaultButton take the look
        // away when the default moves.
        if (DialogData* dd = DialogDataOf(dialog);
            dd && !dd->defId && (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
            dd->defId = static_cast<int>(item.id);
            dd->shownDefault = control;
        }
    }
    if (!Find(dialog)) return nullptr;
    const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    const LRESULT focusFirst =
        SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!Find(dialog)) return nullptr;
    // Nonzero asks for the default focus. The tab stop is looked up anew, since the procedure may
    // have hidden or disabled controls. On 0 the focus stays where the procedure put it.
    if (focusFirst) {
        if (HWND target = GetNextDlgTabItem(dialog, nullptr, FALSE)) DialogSetFocus(dialog, target);
    }
    if (!Find(dialog)) return nullptr;
    // A modeless dialog appears only if its template asks for it; otherwise the program shows it.
    if ((t.style & WS_VISIBLE) && !modal) ShowWindow(dialog, SW_SHOWNORMAL);
    return Find(dialog) ? dialog : nullptr;
}

// A null instance is replaced by the program's own module and written back, so the caller loads
// the menu and creates the windows with the module that the template came from.
bool LoadTemplate(HINSTANCE* instance, LPCSTR name, DialogTemplate* t) {
    if (!*instance) *instance = GetModuleHandleA(nullptr);
    HRSRC res = FindResourceA(*instance, name, RT_DIALOG);
    if (!res) return false;
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(*instance, res)));
    return data && ParseDialogTemplate(data, SizeofResource(*instance, res), t);
}

// The dialog procedure gets the Cancel command first and may end the dialog with a result of its
// own. Only if it did not is the dialog ended with IDCANCEL, so a call always leaves a surviving
// dialog marked as ended. The data is fetched after the message, which may have destroyed the
// window.
void CancelDialog(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(cancel));
    DialogData* d = DialogDataOf(dialog);
    if (d && !d->ended) EndDialog(dialog, IDCANCEL);
}

// Runs the message loop until EndDialog, the destruction of the window or WM_QUIT, and returns the
// recorded result; -1 when the handle is no dialog. It neither disables the owner nor destroys the
// dialog.
INT_PTR RunModal(HWND dialog) {
    Window* w = Find(dialog);
    if (!w || !w->dialog) return -1;
    // EndDialog may have been called already, for example in WM_INITDIALOG, when no loop was
    // registered. Copying the flag and result makes the loop end before its first pass, without
    // showing the dialog.
    ModalLoop loop{dialog, w->dialog->ended, w->dialog->result};
    Loops().push_back(&loop);
    // The dialog is shown when the queue first runs empty, announced to the desk when it runs
    // empty again, and from then on an empty queue means idle work.
    enum class Stage { Show, Announce, Running } stage = Stage::Show;
    while (!loop.ended && Find(dialog)) {
        MSG m;
        if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                // Posted again so that the enclosing message loop sees the quit as well.
                PostQuitMessage(static_cast<int>(m.wParam));
                break;
            }
            // A timer comes only when nothing else waits: the dialog shows before its first
            // one, since a timer that stays due (its work outlasting its period) would keep the
            // queue from ever going empty.
            if (stage == Stage::Show && m.message == WM_TIMER) {
                stage = Stage::Announce;
                if (!(Find(dialog)->style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOWNORMAL);
            }
            // As a dialog's loop does: the message filters first, then the class library's
            // pre-translation, then the dialog manager.
            if (CallMsgFilterA(&m, MSGF_DIALOGBOX) || PreTranslateInPlatformLoop(&m)) continue;
            // IsDialogMessageA dispatches what it accepts, so only messages for windows outside
            // the dialog are dispatched here.
            if (!IsDialogMessageA(dialog, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
            continue;
        }
        if (stage == Stage::Show) {
            stage = Stage::Announce;
            if (!(Find(dialog)->style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOWNORMAL);
            // Back to the queue, so that messages caused by showing the dialog are handled before
            // it is announced.
            continue;
        }
        if (stage == Stage::Announce) {
            stage = Stage::Running;
            Window* d = Find(dialog);
            desk::DialogEvent event;
            event.hwnd = dialog;
            event.templateId = d->dialog->templateId;
            event.templateName = d->dialog->templateName;
            event.caption = d->text;
            NoteUserActivity();
            // A false answer cancels the dialog at once, unless it ended or vanished during the
            // call.
            if (!desk::ModalDialogOpened(event) && Find(dialog) && !loop.ended)
                CancelDialog(dialog);
            continue;
        }
        Window* d = Find(dialog);
        // The owner may end or destroy the dialog while it handles this, hence the test that
        // follows. `d` must not be used after the send.
        if (d->owner && !(d->style & DS_NOIDLEMSG))
            SendMessageA(d->owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
        if (loop.ended || !Find(dialog)) break;
        // Three sources of further work are tried in turn, and the first that answers true leads
        // back to the queue. When all three answer false the dialog is cancelled, which keeps the
        // loop from spinning on an empty queue for ever.
        if (desk::ProgramIdle()) {
            NoteUserActivity();
            continue;
        }
        if (screen::WaitForPerson(nullptr)) continue;
        if (WaitForNextTimer(nullptr)) continue;
        CancelDialog(dialog);
    }
    // Must happen before `loop` goes out of scope, or EndDialog and DialogWindowGone would write
    // through a dangling pointer.
    Loops().erase(std::find(Loops().begin(), Loops().end(), &loop));
    desk::ModalDialogClosed(dialog, loop.result);
    return loop.result;
}

// Creates the dialog, disables the owner, runs the loop and cleans up. An owner handle that no
// longer exists gives 0, a failed creation -1.
INT_PTR DialogBoxFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc,
                              LPARAM param, LPCSTR templateName) {
    if (owner && !Find(owner)) return 0;
    // The owner may be a control inside a window; it is the top-level window around it that gets
    // disabled.
    const HWND ownerTop = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    const HWND dialog = CreateFromTemplate(instance, t, owner, proc, param, true, templateName);
    if (!dialog) return -1;
    bool disabled = false;
    // Only a window that was enabled is disabled and later enabled again. A nested dialog thus
    // does not enable an owner that an outer one disabled.
    if (ownerTop && ownerTop != Desktop() && IsWindowEnabled(ownerTop)) {
        EnableWindow(ownerTop, FALSE);
        disabled = true;
    }
    const INT_PTR result = RunModal(dialog);
    // Enabled before the dialog is destroyed, so that the owner can take the activation when the
    // dialog goes; a disabled window would be passed over.
    if (disabled && Find(ownerTop)) EnableWindow(ownerTop, TRUE);
    if (Find(dialog)) DestroyWindow(dialog);
    return result;
}

} // namespace

// Null for a dead handle and for a window without dialog data. The window owns the data, so fetch
// the pointer again after a call that may destroy the window.
DialogData* DialogDataOf(HWND dialog) {
    Window* w = Find(dialog);
    return w ? w->dialog.get() : nullptr;
}

// Ends the loop but leaves its result alone, so RunModal returns what was recorded before the
// window went.
void DialogWindowGone(HWND hwnd) {
    for (ModalLoop* loop : Loops())
        if (loop->dialog == hwnd) loop->ended = true;
}

} // namespace platform::win

using namespace platform::win;

namespace platform {

// Replaces the number and the string together, so that at most one is set; a null name leaves
// neither. RunModal copies them when it announces the dialog, so a later change does not reach
// that event.
void SetDialogTemplateName(HWND dialog, LPCSTR name) {
    Window* w = Find(dialog);
    if (!w) return;
    DialogData& d = EnsureData(w);
    d.templateId = 0;
    d.templateName.clear();
    if (!name) return;
    if (IS_INTRESOURCE(name))
        d.templateId = LOWORD(name);
    else
        d.templateName = name;
}

// For a dialog that exists already. Disabling the owner and destroying the dialog afterwards are
// left to the caller.
INT_PTR RunModalDialog(HWND dialog) {
    return RunModal(dialog);
}

} // namespace platform

extern "C" {

// Offers each message to the dialog procedure first and falls back to DefaultDialogProcessing when
// that returns 0.
LRESULT DefDlgProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    EnsureData(w);
    const DLGPROC proc = ProcOf(w);
    // Cleared so that an earlier message's result is not returned for this one. A message sent to
    // the same dialog from inside the procedure clears it too, so the procedure has to set its
    // result after such calls.
    SetMsgResult(w, 0);
    const INT_PTR handled = proc ? proc(hwnd, message, wParam, lParam) : 0;
    // The procedure may have destroyed the window, and MsgResult would then read freed memory.
    w = Find(hwnd);
    if (!w) return 0;
    if (handled) return ReturnsDirectly(message) ? handled : MsgResult(w);
    return DefaultDialogProcessing(hwnd, message, wParam, lParam);
}

// Returns -1 when the template is not found or cannot be parsed, as for a failed creation.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param) {
    DialogTemplate t;
    if (!LoadTemplate(&instance, templateName, &t)) return -1;
    return DialogBoxFromTemplate(instance, t, owner, proc, param, templateName);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM param) {
    DialogTemplate t;
    if (!ParseDialogTemplate(reinterpret_cast<const BYTE*>(dialogTemplate), kInMemoryTemplateLimit,
                             &t))
        return -1;
    return DialogBoxFromTemplate(instance, t, owner, proc, param, nullptr);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param) {
    DialogTemplate t;
    if (!LoadTemplate(&instance, templateName, &t)) return nullptr;
    return CreateFromTemplate(instance, t, owner, proc, param, false, templateName);
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM param) {
    DialogTemplate t;
    if (!ParseDialogTemplate(reinterpret_cast<const BYTE*>(dialogTemplate), kInMemoryTemplateLimit,
                             &t))
        return nullptr;
    return CreateFromTemplate(instance, t, owner, proc, param, false, nullptr);
}

// Only marks the dialog as ended; the window stays until RunModal returns and its caller destroys
// it. The result is kept in the dialog data as well, for a call made before the loop is
// registered. A modeless dialog is not closed by this.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogData* d = DialogDataOf(dialog);
    if (!d) return FALSE;
    d->ended = true;
    d->result = result;
    for (ModalLoop* loop : Loops())
        if (loop->dialog == dialog) {
            loop->ended = true;
            loop->result = result;
        }
    return TRUE;
}

// Uses the base units stored when the dialog was created. With 8 by 16, the rectangle 4, 8, 40, 16
// (left, top, right, bottom) becomes 8, 16, 80, 32.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    DialogData* d = DialogDataOf(dialog);
    if (!d || !rect) return FALSE;
    rect->left = MulDivRound(rect->left, d->baseUnits.cx, 4);
    rect->right = MulDivRound(rect->right, d->baseUnits.cx, 4);
    rect->top = MulDivRound(rect->top, d->baseUnits.cy, 8);
    rect->bottom = MulDivRound(rect->bottom, d->baseUnits.cy, 8);
    return TRUE;
}

// The system font's units, 8 in the low word and 16 in the high one. A dialog with its own font
// has other units; MapDialogRect uses those.
LONG GetDialogBaseUnits() {
    return MAKELONG(kSystemBaseUnits.cx, kSystemBaseUnits.cy);
}
}
