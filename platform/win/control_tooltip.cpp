// The tool tip control ("tooltips_class32"); see tooltip.h.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win/control_internal.h"
#include "platform/win/resource.h"
#include "platform/win/tooltip.h"

namespace platform::ctl {
namespace {

// Keeps a list of tool areas belonging to other windows and pops up a short text near the pointer
// when it rests on one. Mouse messages come in through TTM_RELAYEVENT; Relay finds the tool under
// the pointer and starts the show timer, WM_TIMER then runs Show, and Show starts the timer that
// leads to Hide. All of this works on one TipState per tip window, attached in WM_NCCREATE and
// detached in WM_NCDESTROY. Owners are told and asked things by synchronous WM_NOTIFY messages,
// whose handlers may change the tools or destroy the tip, so the state is often looked up again
// after a call that sends messages.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;
constexpr int kMargin = 2;        // between the border and the text
constexpr int kBelowPointer = 20; // the tip's top below the pointer

// One registered area. The pair of hwnd and id is its key; hwnd is also the window that receives
// the notifications.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    // With TTF_IDISHWND in flags this holds a window handle, and ToolAt then ignores rect.
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE instance = nullptr;
    // When set, text stays empty and TextOf asks the owner each time.
    bool callback = false;
    std::string text;
    LPARAM param = 0;
};

struct TipState {
    std::vector<Tool> tools;
    bool active = true;
    // An index into tools, or -1 for none. It outlives the tip: after a hide it still names the
    // tool, which keeps the same tool from starting a new tip while the pointer stays on it.
    int current = -1;        // the tool under the pointer
    bool shown = false;      // the tip of the current tool is showing
    bool suppressed = false; // a button was pressed on the current tool
    int initial = -1;        // delays; -1 follows the double-click time
    int autopop = -1;
    int reshow = -1;
    int maxWidth = -1;
    HFONT font = nullptr;
    COLORREF background = CLR_DEFAULT;
    COLORREF textColor = CLR_DEFAULT;
};

// The three delays are in milliseconds, and any negative setting selects the default. With a
// double-click time of 500 the defaults are 500 to appear, 5000 to stay and 100 to appear on the
// next tool.
int Initial(const TipState& s) {
    return s.initial >= 0 ? s.initial : static_cast<int>(GetDoubleClickTime());
}
int AutoPop(const TipState& s) {
    return s.autopop >= 0 ? s.autopop : 10 * static_cast<int>(GetDoubleClickTime());
}
int Reshow(const TipState& s) {
    return s.reshow >= 0 ? s.reshow : static_cast<int>(GetDoubleClickTime()) / 5;
}

bool Matches(const Tool& t, HWND hwnd, UINT_PTR id) {
    return t.hwnd == hwnd && t.id == id;
}

int FindToolByKey(const TipState& s, HWND hwnd, UINT_PTR id) {
    for (size_t i = 0; i < s.tools.size(); ++i)
        if (Matches(s.tools[i], hwnd, id)) return static_cast<int>(i);
    return -1;
}

// A null info gives -1, so callers may use info without a further check once the index is 0 or
// more.
int FindTool(const TipState& s, const TOOLINFOA* info) {
    return info ? FindToolByKey(s, info->hwnd, info->uId) : -1;
}

// The tool at a point of a window (client coordinates).
int ToolAt(const TipState& s, HWND hwnd, POINT p) {
    // Where areas overlap, the tool earliest in the list wins. PtInRect leaves out the right and
    // bottom edges: a rectangle from 10 to 20 contains 19 but not 20.
    for (size_t i = 0; i < s.tools.size(); ++i) {
        const Tool& t = s.tools[i];
        if (t.flags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(t.id) == hwnd) return static_cast<int>(i);
        } else if (t.hwnd == hwnd && PtInRect(&t.rect, p)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The fields of a TOOLINFO the caller's cbSize covers.
bool HasParam(const TOOLINFOA* info) {
    return info->cbSize >= sizeof(TOOLINFOA);
}

// Overwrites the tool from the caller's record. The text is copied, so the caller's string need
// not outlive the call.
void Store(Tool& t, const TOOLINFOA* info) {
    t.flags = info->uFlags;
    t.hwnd = info->hwnd;
    t.id = info->uId;
    t.rect = info->rect;
    t.instance = info->hinst;
    // The callback marker is a special pointer value, not a string, so it has to be recognised
    // before anything reads through lpszText.
    t.callback = info->lpszText == LPSTR_TEXTCALLBACKA;
    t.text.clear();
    if (!t.callback && info->lpszText) {
        if (IS_INTRESOURCE(info->lpszText)) {
            char buffer[512];
            const int n = LoadStringA(info->hinst, LOWORD(info->lpszText), buffer, sizeof buffer);
            // LoadStringA returns 0 when the resource is not found, which leaves the text empty;
            // Show displays no tip for an empty text.
            t.text.assign(buffer, static_cast<size_t>(std::max(n, 0)));
        } else {
            t.text = info->lpszText;
        }
    }
    // With a smaller cbSize, lParam is not read and the tool keeps the param it had.
    if (HasParam(info)) t.param = info->lParam;
}

// The caller must have set cbSize beforehand, since it decides whether lParam is written. The text
// is not handed back here.
void Fill(const Tool& t, TOOLINFOA* info) {
    info->uFlags = t.flags;
    info->hwnd = t.hwnd;
    info->uId = t.id;
    info->rect = t.rect;
    info->hinst = t.instance;
    if (HasParam(info)) info->lParam = t.param;
}

// SendMessageA returns only when the owner has handled the message, so the header can live on the
// stack. The tool may be a reference into the tools vector, which the handler can change; it must
// not be touched after the send.
void Notify(HWND tip, const Tool& t, UINT code) {
    NMHDR header{tip, t.id, code};
    if (IsWindow(t.hwnd)) SendMessageA(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&header));
}

// The text of a tool now; a callback tool is asked for it.
std::string TextOf(HWND tip, int index) {
    TipState* s = StateOf<TipState>(tip);
    if (!s || index < 0 || index >= static_cast<int>(s->tools.size())) return {};
    if (!s->tools[index].callback) return s->tools[index].text;
    // A copy, because the owner's handler may add or delete tools and so move or destroy the
    // vector's elements.
    const Tool tool = s->tools[index];
    NMTTDISPINFOA info{};
    info.hdr = {tip, tool.id, TTN_GETDISPINFOA};
    info.uFlags = tool.flags;
    info.lParam = tool.param;
    // Preset so that the owner can answer with just a string resource number from the tool's own
    // module.
    info.hinst = tool.instance;
    if (!IsWindow(tool.hwnd)) return {};
    SendMessageA(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    std::string text;
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKA) {
        if (IS_INTRESOURCE(info.lpszText)) {
            char buffer[512];
            const int n = LoadStringA(info.hinst, LOWORD(info.lpszText), buffer, sizeof buffer);
            text.assign(buffer, static_cast<size_t>(std::max(n, 0)));
        } else {
            text = info.lpszText;
        }
    } else {
        // No pointer was supplied, so the answer is in szText; the last byte is forced to zero in
        // case the owner filled the whole array.
        info.szText[sizeof info.szText - 1] = '\0';
        text = info.szText;
    }
    if ((s = StateOf<TipState>(tip)) && (info.uFlags & TTF_DI_SETITEM)) {
        // The owner asked for its answer to be kept. The tool is found again by key because its
        // index may have shifted during the send, or the tool may be gone.
        const int again = FindToolByKey(*s, tool.hwnd, tool.id);
        if (again >= 0) {
            s->tools[again].callback = false;
            s->tools[again].text = text;
        }
    }
    return text;
}

void Hide(HWND tip) {
    TipState* s = StateOf<TipState>(tip);
    if (!s) return;
    KillTimer(tip, kHideTimer);
    if (!s->shown) return;
    // Cleared before any message goes out, so that a nested Hide returns early and TTN_POP is not
    // sent twice.
    s->shown = false;
    SetWindowPos(tip, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // TTN_POP goes to the tool at current, so callers must change current only after Hide returns.
    if ((s = StateOf<TipState>(tip)) && s->current >= 0 &&
        s->current < static_cast<int>(s->tools.size()))
        Notify(tip, s->tools[s->current], TTN_POP);
}

// Without TTS_ALWAYSTIP a tip appears only if the tool's top-level window is the active window of
// this thread.
bool OwnerActive(HWND tip, const Tool& t) {
    if (StyleOf(tip) & TTS_ALWAYSTIP) return true;
    const HWND root = GetAncestor(t.hwnd, GA_ROOT);
    return root && root == GetActiveWindow();
}

// Runs when the show timer fires. If it gives up, for an inactive owner or an empty text, nothing
// retries until the pointer has left the tool, since the timer is already dead and Relay ignores
// moves within the same tool.
void Show(HWND tip) {
    TipState* s = StateOf<TipState>(tip);
    if (!s || !s->active || s->current < 0 || s->current >= static_cast<int>(s->tools.size()))
        return;
    if (!OwnerActive(tip, s->tools[s->current])) return;
    const int index = s->current;
    const std::string text = TextOf(tip, index);
    // While the owner supplied the text, the tip may have been destroyed or the pointer may have
    // reached another tool; the text would then be out of place.
    if (!(s = StateOf<TipState>(tip)) || s->current != index) return;
    if (text.empty()) return;
    SetWindowTextA(tip, text.c_str());
    if (!(s = StateOf<TipState>(tip))) return;
    const MeasureDc measure(s->font);
    // Room for the margin and the one-pixel frame on both sides, matching the insets in Paint: a
    // text 100 wide needs 100 + 4 + 2 = 106.
    int width = measure.Width(text) + 2 * kMargin + 2;
    if (s->maxWidth > 0) width = std::min(width, s->maxWidth);
    const int height = measure.Metrics().tmHeight + 2 * kMargin + 2;
    POINT at;
    GetCursorPos(&at);
    at.y += kBelowPointer;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // On a screen 800 wide, a tip 150 wide with the pointer at 780 starts at 650.
    at.x = std::clamp(static_cast<int>(at.x), 0, std::max(0, platform::ScreenWidth() - width));
    // A tip that would cross the bottom edge moves above the pointer. On a screen 600 high with
    // the pointer at 590 and a height of 20, the top is first 610, then 610 - 40 - 20 = 550, so
    // the tip ends 20 above the pointer.
    if (at.y + height > platform::ScreenHeight())
        at.y = std::max(0, static_cast<int>(at.y) - 2 * kBelowPointer - height);
    // Set before the window appears, so that a Hide triggered by messages during SetWindowPos
    // takes effect; the check below then stops the rest.
    s->shown = true;
    SetWindowPos(tip, HWND_TOPMOST, at.x, at.y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    InvalidateRect(tip, nullptr, TRUE);
    if (!(s = StateOf<TipState>(tip)) || !s->shown) return;
    Notify(tip, s->tools[index], TTN_SHOW);
    if (IsWindow(tip)) SetTimer(tip, kHideTimer, static_cast<UINT>(AutoPop(*s)), nullptr);
}

void Relay(HWND tip, const MSG* msg) {
    TipState* s = StateOf<TipState>(tip);
    if (!s || !msg || !s->active) return;
    const UINT m = msg->message;
    if (m < WM_MOUSEFIRST || m > WM_MOUSELAST) return;
    const POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    const int tool = ToolAt(*s, msg->hwnd, p);
    if (m != WM_MOUSEMOVE) {
        // A press or release: the tip goes and this tool shows none until the pointer leaves.
        Hide(tip);
        if ((s = StateOf<TipState>(tip))) {
            KillTimer(tip, kShowTimer);
            s->current = tool;
            s->suppressed = tool >= 0;
        }
        return;
    }
    // Moves within one tool leave a running timer alone, so the delay counts from entering the
    // tool, not from the last move.
    if (tool == s->current) return;
    // Read before Hide clears it; it selects the shorter reshow delay when the pointer goes
    // straight from one showing tip to another tool.
    const bool wasShown = s->shown;
    Hide(tip);
    if (!(s = StateOf<TipState>(tip))) return;
    s->current = tool;
    s->suppressed = false;
    KillTimer(tip, kShowTimer);
    if (tool >= 0)
        SetTimer(tip, kShowTimer, static_cast<UINT>(wasShown ? Reshow(*s) : Initial(*s)), nullptr);
}

void Paint(HWND hwnd, HDC dc) {
    TipState* s = StateOf<TipState>(hwnd);
    if (!s) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    const COLORREF back = s->background == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s->background;
    const HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    // The one-pixel frame in the window frame colour (black), inside which the text lies.
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&rc, -1, -1);
    // WindowText goes through the window, so the state is fetched again before its font and
    // colours are used.
    const std::string text = WindowText(hwnd);
    if (!(s = StateOf<TipState>(hwnd))) return;
    const HGDIOBJ old = SelectObject(dc, EffectiveFont(s->font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, s->textColor == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s->textColor);
    InflateRect(&rc, -kMargin, -kMargin);
    UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE;
    // Without this flag, DrawTextA takes an ampersand as a mark to underline the next character.
    if (StyleOf(hwnd) & TTS_NOPREFIX) format |= DT_NOPREFIX;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rc, format);
    SelectObject(dc, old);
}

int SetDelay(TipState& s, WPARAM which, int value) {
    switch (which) {
    case TTDT_INITIAL:
        s.initial = value;
        break;
    case TTDT_AUTOPOP:
        s.autopop = value;
        break;
    case TTDT_RESHOW:
        s.reshow = value;
        break;
    default: // TTDT_AUTOMATIC: the others follow from the initial delay
        // Uses the same ratios as the defaults: 1000 gives 1000, 10000 and 200, and a negative
        // value returns all three to the double-click time. Unknown selectors also end up here.
        s.initial = value < 0 ? -1 : value;
        s.autopop = value < 0 ? -1 : 10 * value;
        s.reshow = value < 0 ? -1 : value / 5;
        break;
    }
    return 0;
}

LRESULT CALLBACK TipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TipState* s = StateOf<TipState>(hwnd);
    // Some messages arrive before WM_NCCREATE or after WM_NCDESTROY, when there is no state to
    // work on.
    if (!s && message != WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE:
        // Returning FALSE here makes the window creation fail, so no tip lives on without its
        // state.
        if (!AttachState<TipState>(hwnd)) return FALSE;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        DetachState<TipState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCHITTEST:
        // Lets the mouse pass to the window of the same thread beneath, so the tip does not take
        // the pointer away from its tool.
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_TIMER:
        // Windows timers repeat until killed; both of these are meant to fire once.
        KillTimer(hwnd, wParam);
        // KillTimer does not remove a WM_TIMER already in the queue, so a late one can arrive
        // after a button press; the flag stops it.
        if (wParam == kShowTimer && !s->suppressed) Show(hwnd);
        if (wParam == kHideTimer) Hide(hwnd);
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, and a separate erase would only add flicker.
        return 1;
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;
    case TTM_ACTIVATE:
        s->active = wParam != 0;
        if (!s->active) {
            KillTimer(hwnd, kShowTimer);
            Hide(hwnd);
        }
        return 0;
    case TTM_SETDELAYTIME:
        // The cast to short keeps the sign, so a low word of 0xFFFF becomes -1 and restores the
        // default. The largest delay is therefore 32767.
        return SetDelay(*s, wParam, static_cast<short>(LOWORD(lParam)));
    case TTM_GETDELAYTIME:
        switch (wParam) {
        case TTDT_AUTOPOP:
            return AutoPop(*s);
        case TTDT_RESHOW:
            return Reshow(*s);
        default:
            return Initial(*s);
        }
    case TTM_ADDTOOLA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (!info) return FALSE;
        Tool t;
        Store(t, info);
        // A tool with a known key is replaced in place, so no index shifts and current still fits.
        const int existing = FindTool(*s, info);
        if (existing >= 0)
            s->tools[existing] = t;
        else
            s->tools.push_back(t);
        return TRUE;
    }
    case TTM_DELTOOLA: {
        const int index = FindTool(*s, reinterpret_cast<const TOOLINFOA*>(lParam));
        if (index < 0) return 0;
        if (index == s->current) {
            // Hide comes before the erase because it needs the tool still in the list to send
            // TTN_POP.
            KillTimer(hwnd, kShowTimer);
            Hide(hwnd);
            if (!(s = StateOf<TipState>(hwnd))) return 0;
            s->current = -1;
        } else if (index < s->current) {
            // Erasing moves the later tools down by one: with current at 3, deleting tool 1 makes
            // it 2.
            --s->current;
        }
        s->tools.erase(s->tools.begin() + index);
        return 0;
    }
    case TTM_NEWTOOLRECTA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        const int index = FindTool(*s, info);
        if (index >= 0) s->tools[index].rect = info->rect;
        return 0;
    }
    case TTM_SETTOOLINFOA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        const int index = FindTool(*s, info);
        if (index >= 0) Store(s->tools[index], info);
        return 0;
    }
    case TTM_UPDATETIPTEXTA: {
        const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        const int index = FindTool(*s, info);
        if (index < 0) return 0;
        Tool& t = s->tools[index];
        TOOLINFOA copy{};
        Fill(t, &copy);
        copy.cbSize = sizeof copy;
        copy.lpszText = info->lpszText;
        copy.hinst = info->hinst;
        Store(t, &copy);
        // A hidden tip needs no refresh, since Show gets the text anew through TextOf.
        if (index == s->current && s->shown) {
            SetWindowTextA(hwnd, TextOf(hwnd, index).c_str());
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    }
    case TTM_GETTOOLINFOA: {
        auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
        const int index = FindTool(*s, info);
        if (index < 0) return FALSE;
        Fill(s->tools[index], info);
        return TRUE;
    }
    case TTM_ENUMTOOLSA: {
        auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
        if (!info || wParam >= s->tools.size()) return FALSE;
        Fill(s->tools[wParam], info);
        return TRUE;
    }
    case TTM_GETCURRENTTOOLA: {
        auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
        // A tool counts as current for the caller only while its tip is showing, not during the
        // delay. A null info just asks whether there is one.
        const bool has = s->shown && s->current >= 0;
        if (has && info) Fill(s->tools[s->current], info);
        return has;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(s->tools.size());
    case TTM_HITTESTA: {
        auto* hit = reinterpret_cast<TTHITTESTINFOA*>(lParam);
        if (!hit) return FALSE;
        const int index = ToolAt(*s, hit->hwnd, hit->pt);
        if (index < 0) return FALSE;
        Fill(s->tools[index], &hit->ti);
        return TRUE;
    }
    case TTM_GETTEXTA: {
        auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
        const int index = FindTool(*s, info);
        if (index < 0 || !info->lpszText) return 0;
        const std::string text = TextOf(hwnd, index);
        // The buffer must hold 80 characters, as the interface requires.
        const size_t n = std::min<size_t>(text.size(), 79);
        std::memcpy(info->lpszText, text.data(), n);
        info->lpszText[n] = '\0';
        return 0;
    }
    case TTM_RELAYEVENT:
        Relay(hwnd, reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_WINDOWFROMPOINT: {
        const auto* p = reinterpret_cast<const POINT*>(lParam);
        return p ? reinterpret_cast<LRESULT>(WindowFromPoint(*p)) : 0;
    }
    case TTM_POP:
        // A pending tip is cancelled as well. Since current stays, the tip does not return until
        // the pointer has left the tool.
        KillTimer(hwnd, kShowTimer);
        Hide(hwnd);
        return 0;
    case TTM_UPDATE:
        if (s->shown && s->current >= 0) {
            SetWindowTextA(hwnd, TextOf(hwnd, s->current).c_str());
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        const int old = s->maxWidth;
        // Show treats zero and negative values as no limit.
        s->maxWidth = static_cast<int>(lParam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return s->maxWidth;
    case TTM_SETTIPBKCOLOR:
        s->background = static_cast<COLORREF>(wParam);
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        s->textColor = static_cast<COLORREF>(wParam);
        return 0;
    case TTM_GETTIPBKCOLOR:
        // The caller gets the colour actually used, never the CLR_DEFAULT marker.
        return s->background == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s->background;
    case TTM_GETTIPTEXTCOLOR:
        return s->textColor == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s->textColor;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// The window class is registered as a side effect of initialising this constant. CS_SAVEBITS lets
// the system restore the pixels under a tip when it goes, sparing the windows below a repaint.
[[maybe_unused]] const ATOM kTipClass =
    RegisterControlClass(TOOLTIPS_CLASSA, TipProc, CS_SAVEBITS, nullptr);

} // namespace
} // namespace platform::ctl
