// Focus, activation and capture; the keyboard and mouse state; input as the person at the
// screen gives it (posted to the input queue); TranslateMessage.
#include <algorithm>
#include <deque>
#include <string>

#include "platform/win/clock.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

// Builds the lParam of a key message: repeat count 1, the virtual-key code in the scan code bits
// 16 to 23, bit 29 for Alt, bit 30 for a key that was down before, bit 31 for a release. A first
// press of 'A' (0x41) gives 0x00410001 and its release 0xC0410001, since a release sets bit 30 as
// well as bit 31.
LPARAM KeyLParam(UINT vk, bool down, bool alt, bool wasDown) {
    const DWORD scan = (vk & 0xFF) << 16;
    DWORD lp = 1 | scan;
    if (alt) lp |= 1u << 29;
    if (wasDown || !down) lp |= 1u << 30;
    if (!down) lp |= 1u << 31;
    return static_cast<LPARAM>(lp);
}

// Bit 0x80 of a key's byte says it is down; bit 1 is the toggle that Caps Lock reads. Both tables,
// keys and asyncKeys, use this layout.
bool KeyDown(const BYTE* keys, int vk) {
    return (keys[vk & 0xFF] & 0x80) != 0;
}

WPARAM MouseKeyFlags(const BYTE* keys) {
    WPARAM f = 0;
    if (KeyDown(keys, VK_LBUTTON)) f |= MK_LBUTTON;
    if (KeyDown(keys, VK_RBUTTON)) f |= MK_RBUTTON;
    if (KeyDown(keys, VK_MBUTTON)) f |= MK_MBUTTON;
    if (KeyDown(keys, VK_SHIFT)) f |= MK_SHIFT;
    if (KeyDown(keys, VK_CONTROL)) f |= MK_CONTROL;
    return f;
}

// A double click counts as a press here, so the callers treat its second press like the first.
bool IsButtonDown(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN ||
           m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
}

// 0 means that the message is no client-area button message; callers use that as their test.
int ButtonKey(UINT m) {
    switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return VK_MBUTTON;
    default:
        return 0;
    }
}

// The character a key gives on the US layout, 0 for none.
int CharOfKey(UINT vk, bool shift, bool ctrl, bool caps) {
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives 1 to 26, whatever Shift says: Ctrl+C is 'C' - 'A' + 1 = 3.
        if (ctrl) return static_cast<int>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other: either one alone gives the capital, both together
        // the small letter.
        return (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9') {
        if (ctrl) return 0;
        // The string holds the shifted digits in the order 0 to 9, so Shift+2 takes index 2, '@'.
        return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int>(vk);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + vk - VK_NUMPAD0);
    struct Oem {
        UINT vk;
        char plain, shifted;
    };
    static const Oem kOem[] = {
        {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
        {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
        {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
        {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'}};
    for (const Oem& o : kOem)
        if (o.vk == vk) return ctrl ? 0 : (shift ? o.shifted : o.plain);
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return ctrl ? '\n' : '\r';
    case VK_BACK:
        return ctrl ? 0x7F : 0x08;
    case VK_TAB:
        return ctrl ? 0 : '\t';
    case VK_ESCAPE:
        return 0x1B;
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    default:
        return 0;
    }
}

// What the display's keyboard layout typed with a key press: the text reaches the program as
// WM_CHAR (WM_SYSCHAR with Alt) when TranslateMessage translates that key's message.
struct KeyText {
    // The message exactly as posted; TakeKeyText finds the record by comparing it, so the fields
    // it compares must stay as they went into the queue.
    MSG key;
    std::string text; // code page 1252
    bool open;        // text that comes next still belongs to this key press
};
constexpr size_t kMaxKeyTexts = 64; // key presses whose messages the program never translated

std::deque<KeyText>& KeyTexts() {
    static auto* texts = new std::deque<KeyText>; // lives for the whole process
    return *texts;
}

// The text the display recorded for a key message; false for a key the desk pressed.
bool TakeKeyText(const MSG& msg, std::string* text) {
    auto& texts = KeyTexts();
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        const MSG& k = it->key;
        if (k.hwnd == msg.hwnd && k.message == msg.message && k.wParam == msg.wParam &&
            k.lParam == msg.lParam && k.time == msg.time) {
            *text = it->text;
            texts.erase(texts.begin(), it + 1); // older ones were never translated
            return true;
        }
    }
    return false;
}

// Works because the non-client mouse messages follow the client ones in the same order:
// WM_LBUTTONDOWN is WM_MOUSEMOVE + 1 and becomes WM_NCMOUSEMOVE + 1.
UINT NonClientMessage(UINT m) {
    return m - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
}

// Alt alone as the keys are handed over (see CancelAltAlone), and the releases of Alt that came
// after something cancelled it, until the program takes them.
struct AltAlone {
    // True from the first press of Alt until its release or until something cancels it, in the
    // order of posting. InputState::altAlone follows the same idea in the order the program takes
    // the messages.
    bool alone = false;
    std::deque<MSG> cancelledReleases;
    // Counts calls of KeyboardLeftProgram, including those made while the keyboard is already
    // away.
    unsigned keyboardLosses = 0;
};
constexpr size_t kMaxCancelledReleases = 16; // releases the program never took

AltAlone& Alt() {
    static auto* alt = new AltAlone; // lives for the whole process
    return *alt;
}

bool SameMessage(const MSG& a, const MSG& b) {
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam &&
           a.lParam == b.lParam && a.time == b.time;
}

// Follows Alt and the other keys as they are posted.
void TrackPostedKey(const MSG& m, bool down, bool wasDown) {
    AltAlone& alt = Alt();
    if (m.wParam != VK_MENU) {
        // Only a press spoils Alt alone; releasing a key that was held before Alt went down does
        // not.
        if (down) alt.alone = false;
        return;
    }
    if (down) {
        // A repeat of the held Alt must not set the flag again: after Alt, F and another Alt
        // repeat, Alt is still not alone.
        if (!wasDown) alt.alone = true;
        return;
    }
    // With Alt, F4 pressed and both released, the flag is already false here, so the release of
    // Alt is remembered and TrackRetrievedInput can recognise it when the program takes it.
    if (!alt.alone) {
        if (alt.cancelledReleases.size() >= kMaxCancelledReleases)
            alt.cancelledReleases.pop_front();
        alt.cancelledReleases.push_back(m);
    }
    alt.alone = false;
}

// Whether a release of Alt that the program takes came after something cancelled Alt alone.
bool TakeCancelledRelease(const MSG& m) {
    auto& releases = Alt().cancelledReleases;
    for (auto it = releases.begin(); it != releases.end(); ++it)
        if (SameMessage(*it, m)) {
            releases.erase(releases.begin(), it + 1); // older ones were never taken
            return true;
        }
    return false;
}

} // namespace

// Changes only the posting side. The program's side may still have the press of Alt waiting in the
// queue, so it learns of the cancellation from the recorded release.
void CancelAltAlone() {
    Alt().alone = false;
}

// The active window stays in InputState and only its caption is told to look inactive; no
// WM_ACTIVATE or focus message is sent. The Alt state and the count change on every call, the
// caption message goes out only on the first one until KeyboardCameBack.
void KeyboardLeftProgram() {
    CancelAltAlone();
    ++Alt().keyboardLosses;
    InputState& in = Input();
    if (in.keyboardAway) return;
    // Set before the message goes out, so that CaptionActive already answers false while the
    // window handles it.
    in.keyboardAway = true;
    if (Find(in.active)) SendMessageA(in.active, WM_NCACTIVATE, FALSE, 0);
}

// Undoes the caption change of KeyboardLeftProgram; without a preceding loss it does nothing. The
// window told is the one active now, which may not be the one active at the loss.
void KeyboardCameBack() {
    InputState& in = Input();
    if (!in.keyboardAway) return;
    in.keyboardAway = false;
    if (Find(in.active)) SendMessageA(in.active, WM_NCACTIVATE, TRUE, 0);
}

// The null test matters when no window is active: a null handle would otherwise equal in.active.
bool CaptionActive(HWND hwnd) {
    const InputState& in = Input();
    return hwnd && in.active == hwnd && !in.keyboardAway;
}

// Two readings that differ show that the keyboard left in between, even if it has come back since.
unsigned KeyboardLosses() {
    return Alt().keyboardLosses;
}

InputState& Input() {
    static auto* state = new InputState; // lives for the whole process
    return *state;
}

// Makes the top-level window of `hwnd` the active one and returns the window that was active
// before, also when the change is refused. Each message sent here runs window code that may
// destroy windows, hence the repeated Find calls before a handle is used again.
HWND ActivateWindow(HWND hwnd, bool mouse) {
    InputState& in = Input();
    Window* w = Find(hwnd);
    if (w) w = TopLevelOf(w);
    // The desktop and message-only windows never become active; asking for one, or for an unknown
    // handle, deactivates the current window instead.
    if (w && (w->hwnd == Desktop() || w->messageOnly)) w = nullptr;
    const HWND target = w ? w->hwnd : nullptr;
    const HWND old = in.active;
    if (target == old) return old;
    if (w && (w->style & WS_DISABLED)) return old; // a disabled window cannot be activated
    if (target) {
        // The hook is asked before anything changes, so a nonzero answer leaves the old window
        // active without it having seen a message. A plain deactivation does not ask it.
        CBTACTIVATESTRUCT cbt{mouse, old};
        if (CallCbtHook(HCBT_ACTIVATE, reinterpret_cast<WPARAM>(target),
                        reinterpret_cast<LPARAM>(&cbt)))
            return old;
    }
    // The old window hears of its deactivation first, while in.active still names it.
    if (Find(old)) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        if (Find(old))
            SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)),
                         reinterpret_cast<LPARAM>(target));
    }
    // The hook or the old window's handlers may have destroyed the target; then no window is
    // active.
    in.active = Find(target) ? target : nullptr;
    if (in.active) {
        // Every owner up the chain remembers the target as its last active popup.
        for (Window* o = Find(Find(target)->owner); o; o = Find(o->owner))
            o->lastActivePopup = target;
        // Raises the window without SetWindowPos activating it in turn; in.active is already set.
        SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (Find(target)) SendMessageA(target, WM_NCACTIVATE, TRUE, 0);
        if (Find(target))
            SendMessageA(target, WM_ACTIVATE,
                         MAKEWPARAM(mouse ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(target)),
                         reinterpret_cast<LPARAM>(old));
    }
    // The focus does not stay in a window that is no longer active.
    if (in.focus && (!in.active || !IsDescendant(in.active, in.focus))) SetFocus(nullptr);
    return old;
}

// Drops every input role of a window without sending it or any other window a message, so no
// handle of a vanished window stays behind in these fields.
void ForgetWindowInput(HWND hwnd) {
    InputState& in = Input();
    if (in.focus == hwnd) in.focus = nullptr;
    if (in.active == hwnd) in.active = nullptr;
    if (in.capture == hwnd) in.capture = nullptr;
    if (in.focusDisabled == hwnd) in.focusDisabled = nullptr;
}

// Brings `keys` up to date with a message the program takes, while asyncKeys changes already at
// posting. GetKeyState therefore describes the moment of the message being handled, even when
// later input is waiting.
void TrackRetrievedInput(const MSG& msg) {
    InputState& in = Input();
    BYTE* keys = in.keys;
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (msg.wParam == VK_MENU) {
            if (!(msg.lParam & (1 << 30))) in.altAlone = true; // a first press, not a repeat
        } else {
            in.altAlone = false;
        }
        // The toggle flips only on the change from up to down, so this must come before the down
        // bit is set; a held Caps Lock would otherwise switch with each repeat.
        if (!(keys[msg.wParam & 0xFF] & 0x80)) keys[msg.wParam & 0xFF] ^= 1;
        keys[msg.wParam & 0xFF] |= 0x80;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Clears the flag before the window sees the release, because DefWindowProc opens the menu
        // bar on a release of Alt with altAlone still set.
        if (msg.wParam == VK_MENU && TakeCancelledRelease(msg)) in.altAlone = false;
        keys[msg.wParam & 0xFF] &= static_cast<BYTE>(~0x80);
        break;
    default:
        if (const int k = ButtonKey(msg.message)) {
            if (IsButtonDown(msg.message)) in.altAlone = false;
            if (IsButtonDown(msg.message))
                keys[k] |= 0x80;
            else
                keys[k] &= static_cast<BYTE>(~0x80);
        }
        break;
    }
}

// Updates asyncKeys, then posts the key message to the focus window or, failing that, the active
// one. Without either it returns false and leaves `posted` unfilled, but the key state has changed
// all the same. `posted` must not be null.
bool PostKeyMessage(UINT vk, bool down, MSG* posted) {
    InputState& in = Input();
    vk &= 0xFF;
    const bool wasDown = (in.asyncKeys[vk] & 0x80) != 0;
    if (down) {
        if (!wasDown) in.asyncKeys[vk] ^= 1;
        in.asyncKeys[vk] |= 0x80;
    } else {
        in.asyncKeys[vk] &= static_cast<BYTE>(~0x80);
    }
    // The release of Alt has just cleared its own down bit, so it is recognised separately; it
    // still goes out as WM_SYSKEYUP with bit 29 set.
    const bool alt = (in.asyncKeys[VK_MENU] & 0x80) != 0 || (vk == VK_MENU && !down && wasDown);
    HWND target = Find(in.focus) ? in.focus : nullptr;
    bool sys = alt || vk == VK_F10;
    if (!target) {
        target = Find(in.active) ? in.active : nullptr;
        // Without a focus every key is a system key, but bit 29 still tells whether Alt is held.
        // DefWindowProc tests that bit, so F4 alone does not close the window here.
        sys = true;
    }
    if (!target) return false;
    MSG m{};
    m.hwnd = target;
    m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m.wParam = vk;
    m.lParam = KeyLParam(vk, down, alt, wasDown);
    m.time = GetTickCount();
    m.pt = in.cursor;
    TrackPostedKey(m, down, wasDown);
    PostInput(m);
    *posted = m;
    return true;
}

// Posts a key of the display and, for a press, opens an empty text record for it. AttachKeyText
// fills the record and CloseKeyText ends it; the record counts even when it stays empty, since it
// tells TranslateMessage where the key came from.
void PostScreenKey(UINT vk, bool down) {
    MSG m;
    if (!PostKeyMessage(vk, down, &m) || !down) return;
    auto& texts = KeyTexts();
    if (texts.size() >= kMaxKeyTexts) texts.pop_front();
    texts.push_back({m, std::string(), true});
}

void AttachKeyText(const std::string& text) {
    auto& texts = KeyTexts();
    // Text without an open key press, for instance after CloseKeyText, goes straight to the queue
    // as characters.
    if (texts.empty() || !texts.back().open) {
        for (char c : text)
            platform::PostChar(static_cast<unsigned char>(c));
        return;
    }
    texts.back().text += text;
}

void CloseKeyText() {
    if (!KeyTexts().empty()) KeyTexts().back().open = false;
}

// Decides which window gets a raw mouse message and in what form, without activating anything or
// setting the cursor. `routed` is filled only when a destination is found; with an empty or
// refused aim it stays untouched. CommitPointerInput then carries out the side effects of the same
// aim.
PointerAim AimPointerInput(const MSG& raw, HWND aimedAt, MSG* routed) {
    InputState& in = Input();
    const POINT screen = raw.pt;
    UINT message = raw.message;
    PointerAim aim;
    // The capture window takes the input wherever the point lies, without a hit test and even when
    // it is disabled.
    if (Find(in.capture)) {
        aim.dest = in.capture;
        aim.captured = true;
    } else {
        const HWND found = WindowFromPoint(screen);
        aim.dest = found;
        // The window the user aims at takes the input when another one lies over it, unless
        // it lets the pointer through itself.
        if (Window* t = Find(aimedAt); t && aim.dest != aimedAt &&
                                       !IsDescendant(aimedAt, aim.dest) && ReallyVisible(t) &&
                                       ReallyEnabled(t)) {
            const RECT r = ScreenRect(t);
            if (PtInRect(&r, screen)) aim.dest = aimedAt;
        }
        Window* d = Find(aim.dest);
        if (!d || aim.dest == Desktop()) return {};
        if (!ReallyEnabled(d)) {
            aim.refused = true; // a disabled window takes no mouse input
            aim.refusedAt = aim.dest;
            aim.dest = nullptr;
            return aim;
        }
        aim.hit = SendMessageA(aim.dest, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        // The aimed window may let the pointer through; then the window really found at the point
        // takes its place and is asked anew.
        if (aim.hit == HTTRANSPARENT && aim.dest != found && Find(found)) {
            aim.dest = found;
            aim.hit = SendMessageA(aim.dest, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        }
        // The hit test ran window code, which may have destroyed the destination.
        if (!Find(aim.dest) || aim.dest == Desktop()) return {};
    }
    Window* d = Find(aim.dest);
    MSG m{};
    m.hwnd = aim.dest;
    m.time = raw.time;
    m.pt = screen;
    const bool dbl =
        message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
    if (aim.captured || aim.hit == HTCLIENT) {
        // A window class without CS_DBLCLKS gets a plain press. The difference is the same for all
        // three buttons, so the right double click becomes WM_RBUTTONDOWN too. Non-client double
        // clicks are left as they are.
        if (dbl && !(d->cls && (d->cls->style & CS_DBLCLKS)))
            message = message - WM_LBUTTONDBLCLK + WM_LBUTTONDOWN;
        const POINT o = ClientOrigin(d);
        m.message = message;
        m.wParam = raw.wParam;
        // Client coordinates: with the client origin at (100, 80), the screen point (130, 95)
        // becomes (30, 15). Under capture they may be negative.
        m.lParam = MAKELPARAM(screen.x - o.x, screen.y - o.y);
    } else {
        m.message = NonClientMessage(message);
        m.wParam = static_cast<WPARAM>(aim.hit);
        m.lParam = MAKELPARAM(screen.x, screen.y);
    }
    *routed = m;
    return aim;
}

// Does what a mouse message brings about before the window gets it: activation, cursor and notice
// to the parents. False means that the message is not to be delivered, because it was refused,
// eaten or its window is gone.
bool CommitPointerInput(const MSG& raw, const PointerAim& aim) {
    const UINT message = raw.message;
    if (aim.refused) {
        // Moves and releases over a disabled window vanish silently; only a press beeps.
        if (IsButtonDown(message)) {
            MessageBeep(0);
            // A press on a window that a modal window disabled brings that window back.
            BringBackModalPopup(aim.refusedAt);
        }
        return false;
    }
    if (!Find(aim.dest)) return false;
    // Under capture there is no activation, no WM_SETCURSOR and no notice to the parents.
    if (aim.captured) return true;
    InputState& in = Input();
    const HWND dest = aim.dest;
    const POINT screen = raw.pt;
    if (IsButtonDown(message)) {
        // A press asks the window whether it activates: a top-level window that is not
        // active, and any child window (only top-level windows are ever active).
        Window* top = TopLevelOf(Find(dest));
        if (top && (top->hwnd != in.active || top->hwnd != dest)) {
            const LRESULT ma =
                SendMessageA(dest, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->hwnd),
                             MAKELPARAM(aim.hit, message));
            if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) ActivateWindow(top->hwnd, true);
            // The eating answers swallow the press after the activation has been settled;
            // MA_NOACTIVATE lets it through without activating.
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT || !Find(dest)) return false;
        }
    }
    SendMessageA(dest, WM_SETCURSOR, reinterpret_cast<WPARAM>(dest), MAKELPARAM(aim.hit, message));
    if (!Find(dest)) return false;
    if (IsButtonDown(message) && aim.hit == HTCLIENT)
        SendParentNotify(dest,
                         message == WM_LBUTTONDBLCLK   ? WM_LBUTTONDOWN
                         : message == WM_RBUTTONDBLCLK ? WM_RBUTTONDOWN
                         : message == WM_MBUTTONDBLCLK ? WM_MBUTTONDOWN
                                                       : message,
                         &screen);
    // The parents' handlers may have destroyed the window as well.
    return Find(dest) != nullptr;
}

} // namespace platform::win

using namespace platform::win;

namespace platform {

// No text record is made for such a key, so TranslateMessage works out its character from the US
// layout.
void PostKey(UINT vk, bool down) {
    MSG posted;
    PostKeyMessage(vk, down, &posted);
}

// Posts the character alone, with no key press before it; without a focus or active window it is
// lost.
void PostChar(unsigned char ch) {
    InputState& in = Input();
    HWND target = Find(in.focus) ? in.focus : (Find(in.active) ? in.active : nullptr);
    if (!target) return;
    const bool alt = (in.asyncKeys[VK_MENU] & 0x80) != 0;
    MSG m{};
    m.hwnd = target;
    m.message = alt ? WM_SYSCHAR : WM_CHAR;
    m.wParam = ch;
    m.lParam = alt ? (1 | (1 << 29)) : 1;
    m.time = GetTickCount();
    m.pt = in.cursor;
    PostInput(m);
}

void PostMouse(UINT message, POINT screen, HWND target) {
    // The range ends before WM_MOUSEWHEEL, which has its own way in through PostWheel.
    if (message < WM_MOUSEFIRST || message > WM_MBUTTONDBLCLK) return;
    InputState& in = Input();
    in.cursor = screen;
    if (const int k = ButtonKey(message)) {
        if (IsButtonDown(message)) {
            CancelAltAlone(); // a button between Alt's press and release
            in.asyncKeys[k] |= 0x80;
        } else {
            in.asyncKeys[k] &= static_cast<BYTE>(~0x80);
        }
    }
    // Which window it goes to is decided when the program takes it (AimPointerInput): a
    // window procedure that the messages before it called may have set or released the capture,
    // or moved, shown or hidden windows, meanwhile.
    MSG raw{};
    raw.message = message;
    // Taken after the button's state has changed, so a press carries its own MK_ flag and a
    // release no longer does.
    raw.wParam = MouseKeyFlags(in.asyncKeys);
    raw.lParam = MAKELPARAM(screen.x, screen.y);
    raw.time = GetTickCount();
    raw.pt = screen;
    PostPointerInput(raw, target);
}

void PostWheel(int delta, POINT screen) {
    InputState& in = Input();
    in.cursor = screen;
    const HWND target = Find(in.focus) ? in.focus : (Find(in.active) ? in.active : nullptr);
    // The pointer has moved by now even when there is no window to scroll.
    if (!target || delta == 0) return;
    MSG m{};
    m.hwnd = target;
    m.message = WM_MOUSEWHEEL;
    // The delta keeps its sign in the high word: -120 becomes 0xFF88, which the receiver reads
    // back as a signed 16-bit value.
    m.wParam =
        MAKEWPARAM(MouseKeyFlags(in.asyncKeys), static_cast<WORD>(static_cast<short>(delta)));
    m.lParam = MAKELPARAM(screen.x, screen.y);
    m.time = GetTickCount();
    m.pt = screen;
    PostInput(m);
}

} // namespace platform

extern "C" {

// Moves the focus and returns the window that had it, or null when the hook refuses or the window
// is unknown or destroyed on the way. The steps are hook, activation of the top-level window,
// WM_KILLFOCUS, WM_SETFOCUS; after each one the state is checked again, as handlers may move the
// focus themselves.
HWND SetFocus(HWND hwnd) {
    InputState& in = Input();
    const HWND original = in.focus;
    if (!hwnd) {
        if (original) {
            in.focus = nullptr;
            if (Find(original)) SendMessageA(original, WM_KILLFOCUS, 0, 0);
        }
        return original;
    }
    Window* w = Find(hwnd);
    if (!w || hwnd == Desktop()) return nullptr;
    if (hwnd == original) return original;
    if (CallCbtHook(HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd),
                    reinterpret_cast<LPARAM>(original)))
        return nullptr;
    if (!Find(hwnd)) return nullptr;
    Window* top = TopLevelOf(Find(hwnd));
    if (top && top->hwnd != in.active) {
        ActivateWindow(top->hwnd, false);
        if (!Find(hwnd)) return nullptr;
        // The activation may already have put the focus here, since DefWindowProc calls SetFocus
        // on WM_ACTIVATE; a second round of messages would be wrong.
        if (in.focus == hwnd) return original;
    }
    // Read anew, because activation may have moved the focus to the top-level window; that window,
    // not `original`, then gets WM_KILLFOCUS.
    const HWND old = in.focus;
    in.focus = hwnd;
    in.focusDisabled = nullptr;
    if (old && Find(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // If the WM_KILLFOCUS handler moved the focus elsewhere, this window must not get WM_SETFOCUS.
    if (in.focus != hwnd || !Find(hwnd)) return original;
    SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    if (in.focus == hwnd) DialogFocusChanged(hwnd);
    return original;
}

HWND GetFocus() {
    return Find(Input().focus) ? Input().focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !IsTopLevel(w)) return nullptr;
    return ActivateWindow(hwnd, false);
}

HWND GetActiveWindow() {
    return Find(Input().active) ? Input().active : nullptr;
}

// Accepts a child window and activates its top-level window. TRUE says only that the handle was
// known, not that the activation went through.
BOOL SetForegroundWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    ActivateWindow(TopLevelOf(w)->hwnd, false);
    return TRUE;
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}

HWND SetCapture(HWND hwnd) {
    InputState& in = Input();
    const HWND old = Find(in.capture) ? in.capture : nullptr;
    if (!Find(hwnd) || hwnd == Desktop()) return old;
    // The new capture stands before the old window hears of it, so GetCapture in its handler names
    // the new window. Capturing again for the same window sends nothing.
    in.capture = hwnd;
    if (old && old != hwnd) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    InputState& in = Input();
    const HWND old = in.capture;
    // Cleared before the message, so the handler of WM_CAPTURECHANGED finds no capture, or may set
    // a new one that stays.
    in.capture = nullptr;
    if (Find(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return Find(Input().capture) ? Input().capture : nullptr;
}

// The state as of the messages taken so far: a negative result means down, and bit 0 is the
// toggle.
SHORT GetKeyState(int key) {
    const BYTE k = Input().keys[key & 0xFF];
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

// The state as of the input posted so far, even if still queued; it reports no toggle bit.
SHORT GetAsyncKeyState(int key) {
    const BYTE k = Input().asyncKeys[key & 0xFF];
    return static_cast<SHORT>((k & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* state) {
    if (!state) return FALSE;
    std::copy(Input().keys, Input().keys + 256, state);
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    *point = Input().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Keeps the pointer on the desktop: at a width of 1024, x = 1024 becomes 1023. No mouse
    // message is posted.
    Input().cursor = {std::clamp(x, 0, platform::ScreenWidth() - 1),
                      std::clamp(y, 0, platform::ScreenHeight() - 1)};
    return TRUE;
}

UINT GetDoubleClickTime() {
    return 500;
}

// Posts the characters of a key press behind it. TRUE means only that this was a key message:
// releases and keys without a character return it too.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    const UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
        const UINT charMessage = m == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        std::string typed;
        // Takes the record out of the list even when its text is empty; `fromScreen` then still
        // limits what the US layout below may add.
        const bool fromScreen = TakeKeyText(*msg, &typed);
        if (fromScreen && !typed.empty()) {
            // The display's keyboard layout said what the key typed.
            for (char c : typed)
                PostMessageA(msg->hwnd, charMessage, static_cast<unsigned char>(c), msg->lParam);
            return TRUE;
        }
        const BYTE* keys = Input().keys;
        const bool shift = KeyDown(keys, VK_SHIFT);
        const bool ctrl = KeyDown(keys, VK_CONTROL);
        const bool caps = (keys[VK_CAPITAL] & 1) != 0;
        const int ch = CharOfKey(static_cast<UINT>(msg->wParam), shift, ctrl, caps);
        // A key of the display that typed no text gives only the control characters (Return,
        // Tab, Backspace, Escape, Ctrl with a letter) and, with Alt, the mnemonic's letter.
        const bool control = ch < 0x20 || ch == 0x7F;
        if (ch && (!fromScreen || control || m == WM_SYSKEYDOWN))
            PostMessageA(msg->hwnd, charMessage, static_cast<WPARAM>(ch), msg->lParam);
    }
    return TRUE;
}
}
