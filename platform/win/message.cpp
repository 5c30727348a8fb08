// Messages: SendMessage (a direct call of the window procedure), the queue of posted messages
// and the input queue, GetMessage/PeekMessage with WM_PAINT and WM_TIMER made when they are
// due, DispatchMessage, registered messages and window hooks (keyboard and mouse hooks see the
// input as it is taken from the queue and may throw it away).
//
// Waiting: with the desk alone the program never blocks. When nothing is waiting, GetMessage asks
// the desk's idle handler to act, then (with a display open) waits for the person's input or the
// next timer in real time, or else moves the platform clock on to the next timer. Waiting on timers
// alone has a budget: after a minute of platform time without input or anything done by the desk, a
// wait is refused (GetMessage returns -1, a modal dialog is cancelled), so an unattended run
// always comes to an end.
#include <algorithm>
#include <climits>
#include <deque>

#include "platform/desk/desk.h"
#include "platform/screen/display.h"
#include "platform/win/clock.h"
#include "platform/win/handle_table.h"
#include "platform/win/threads.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

constexpr int64_t kIdleTimerBudgetMs = 60'000;

struct Hook {
    int kind;
    HOOKPROC proc;
    uint64_t order;
    DWORD thread; // 0: every thread
};

// An input message waiting. A mouse message of the person is kept as it came (the client
// message at a point of the screen) until the program takes it, and only then aimed at a window.
struct QueuedInput {
    MSG msg;
    uint64_t serial = 0;
    bool aimed = true;
    HWND aimedAt = nullptr; // the window the display or the desk meant, for a message not aimed
};

struct Queue {
    std::deque<MSG> posted;
    std::deque<QueuedInput> input;
    uint64_t inputSerial = 0;
    bool quit = false;
    int quitCode = 0;
    MSG last{};
    int64_t idleSince = -1; // platform time the current stretch of timer-only waiting began
    HandleTable<Hook> hooks;
    uint64_t hookOrder = 0;
};

Queue& Q() {
    static auto* queue = new Queue; // lives for the whole process
    return *queue;
}

bool MatchesWindow(HWND msgHwnd, HWND filter) {
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return msgHwnd == nullptr;
    return msgHwnd == filter || IsChild(filter, msgHwnd);
}

bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool TakeFrom(std::deque<MSG>& q, HWND filter, UINT first, UINT last, bool remove, MSG* out) {
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!MatchesWindow(it->hwnd, filter) || !InRange(it->message, first, last)) continue;
        *out = *it;
        if (remove) q.erase(it);
        return true;
    }
    return false;
}

// The hooks of a kind that run in the calling thread, newest first.
std::vector<uint32_t> HooksOf(int kind) {
    std::vector<std::pair<uint64_t, uint32_t>> found;
    const DWORD thread = GetCurrentThreadId();
    Q().hooks.ForEach([&](uint32_t h, const Hook& hook) {
        if (hook.kind == kind && (hook.thread == 0 || hook.thread == thread))
            found.emplace_back(hook.order, h);
    });
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<uint32_t> out;
    for (auto& f : found)
        out.push_back(f.second);
    return out;
}

LRESULT CallHookChain(int kind, int code, WPARAM wParam, LPARAM lParam) {
    const auto hooks = HooksOf(kind);
    if (hooks.empty()) return 0;
    const Hook* first = Q().hooks.Find(hooks.front());
    return first ? first->proc(code, wParam, lParam) : 0;
}

bool IsKeyMessage(UINT m) {
    return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}

bool IsMouseMessage(UINT m) {
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
           (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

// Whether the keyboard or mouse hooks throw an input message away.
bool HooksSwallow(const MSG& m, bool removing) {
    const int code = removing ? HC_ACTION : HC_NOREMOVE;
    if (IsKeyMessage(m.message)) return CallHookChain(WH_KEYBOARD, code, m.wParam, m.lParam) != 0;
    if (IsMouseMessage(m.message)) {
        const bool client = m.message >= WM_MOUSEFIRST;
        MOUSEHOOKSTRUCT info{m.pt, m.hwnd,
                             client ? static_cast<UINT>(HTCLIENT) : static_cast<UINT>(m.wParam), 0};
        return CallHookChain(WH_MOUSE, code, m.message, reinterpret_cast<LPARAM>(&info)) != 0;
    }
    return false;
}

// The next input message that passes the filter and the keyboard and mouse hooks; what a hook
// throws away leaves the queue. A mouse message not yet aimed is aimed first (and stays as it
// is when the result does not pass the filter); one that is removed then has its activation and
// cursor done, which may still throw it away.
bool TakeInput(HWND filter, UINT first, UINT last, bool remove, MSG* out) {
    std::deque<QueuedInput>& q = Q().input;
    // A window procedure called meanwhile may change the queue: entries are found again by
    // their serial number, and the scan goes on after the last one looked at.
    auto find = [&q](auto matches) { return std::find_if(q.begin(), q.end(), matches); };
    auto erase = [&](uint64_t serial) {
        auto it = find([serial](const QueuedInput& e) { return e.serial == serial; });
        if (it != q.end()) q.erase(it);
    };
    for (uint64_t next = 0;;) {
        auto it = find([next](const QueuedInput& e) { return e.serial >= next; });
        if (it == q.end()) return false;
        const QueuedInput entry = *it;
        next = entry.serial + 1;
        MSG m = entry.msg;
        PointerAim aim;
        if (!entry.aimed) {
            aim = AimPointerInput(entry.msg, entry.aimedAt, &m);
            if (!aim.dest) { // no window takes it
                if (remove) {
                    erase(entry.serial);
                    CommitPointerInput(entry.msg, aim);
                }
                continue;
            }
        }
        if (!MatchesWindow(m.hwnd, filter) || !InRange(m.message, first, last)) continue;
        if (HooksSwallow(m, remove)) {
            erase(entry.serial);
            continue;
        }
        if (!remove) {
            *out = m;
            return true;
        }
        erase(entry.serial);
        if (!entry.aimed && !CommitPointerInput(entry.msg, aim)) continue;
        *out = m;
        return true;
    }
}

// PeekMessage, with the choice of making WM_PAINT and of the latest due time of the timers
// that may fire.
bool Peek(MSG* msg, HWND filter, UINT first, UINT last, UINT remove, bool paint, int64_t dueBy) {
    screen::PollPerson();
    Queue& q = Q();
    const bool take = (remove & PM_REMOVE) != 0;
    HWND toPaint = nullptr;
    if (TakeFrom(q.posted, filter, first, last, take, msg)) {
    } else if (q.quit) {
        // WM_QUIT comes whatever the filter.
        *msg = {};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(q.quitCode);
        msg->time = GetTickCount();
        msg->pt = Input().cursor;
        if (take) q.quit = false;
    } else if (TakeInput(filter, first, last, take, msg)) {
        if (take) {
            TrackRetrievedInput(*msg);
            q.idleSince = -1;
        }
    } else if (paint && InRange(WM_PAINT, first, last) && (toPaint = NextWindowToPaint(filter))) {
        *msg = {};
        msg->hwnd = toPaint;
        msg->message = WM_PAINT;
        msg->time = GetTickCount();
        msg->pt = Input().cursor;
    } else if (TakeDueTimer(filter, first, last, take, msg, dueBy)) {
        // Everything but the timers has been handled: the screen shows what was painted before
        // a timer runs. Shown only while the queue was empty, the windows would stay off the
        // screen for as long as the timers kept coming due, as a timer whose work outlasts its
        // period does on a busy machine.
        screen::ShowWindowsNow();
    } else {
        return false;
    }
    if (take) q.last = *msg;
    CallGetMessageHook(msg, take);
    return true;
}

} // namespace

LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

void PostInput(const MSG& msg) {
    Queue& q = Q();
    q.input.push_back({msg, ++q.inputSerial, true, nullptr});
}

void PostPointerInput(const MSG& raw, HWND aimedAt) {
    Queue& q = Q();
    q.input.push_back({raw, ++q.inputSerial, false, aimedAt});
}

void PurgeQueue(HWND hwnd) {
    auto drop = [hwnd](std::deque<MSG>& q) {
        q.erase(std::remove_if(q.begin(), q.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
                q.end());
    };
    drop(Q().posted);
    auto& input = Q().input;
    input.erase(
        std::remove_if(input.begin(), input.end(),
                       [hwnd](const QueuedInput& e) { return e.aimed && e.msg.hwnd == hwnd; }),
        input.end());
}

LRESULT CallCbtHook(int code, WPARAM wParam, LPARAM lParam) {
    return CallHookChain(WH_CBT, code, wParam, lParam);
}

void CallGetMessageHook(MSG* msg, bool removed) {
    CallHookChain(WH_GETMESSAGE, HC_ACTION, removed ? PM_REMOVE : PM_NOREMOVE,
                  reinterpret_cast<LPARAM>(msg));
}

bool WaitForNextTimer(HWND filter) {
    int64_t due = 0;
    if (!NextTimerDue(filter, &due)) return false;
    Queue& q = Q();
    const int64_t now = clock::Now();
    if (q.idleSince < 0) q.idleSince = now;
    if (due - q.idleSince > kIdleTimerBudgetMs) return false;
    if (due > now) clock::Advance(due - now);
    return true;
}

void NoteUserActivity() {
    Q().idleSince = -1;
}

HWND DialogOf(HWND hwnd) {
    HWND found = nullptr;
    for (Window* w = Find(hwnd); w && w->hwnd != Desktop(); w = Find(w->parent))
        if (w->dialog) found = w->hwnd;
    return found;
}

bool PumpWaiting() {
    const int64_t start = clock::Now();
    for (;;) {
        MSG m;
        if (!Peek(&m, nullptr, 0, 0, PM_REMOVE, false, start)) break;
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return false;
        }
        if (PreTranslateInPlatformLoop(&m)) continue;
        HWND dialog = DialogOf(m.hwnd);
        if (dialog && IsDialogMessageA(dialog, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    for (HWND top : std::vector<HWND>(Find(Desktop())->children))
        PaintTree(top, false);
    return true;
}

} // namespace platform::win

using namespace platform::win;

namespace platform {
void ProcessPendingMessages() {
    PumpWaiting();
}
} // namespace platform

extern "C" {

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> tops;
        for (HWND t : Find(Desktop())->children)
            if (!Find(t)->messageOnly) tops.push_back(t);
        for (HWND t : tops)
            if (Find(t)) SendMessageA(t, message, wParam, lParam);
        return 0;
    }
    if (!Find(hwnd)) return 0;
    if (!HooksOf(WH_CALLWNDPROC).empty()) {
        CWPSTRUCT cwp{lParam, wParam, message, hwnd};
        CallHookChain(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
    }
    return CallProc(hwnd, message, wParam, lParam);
}

BOOL SendNotifyMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd != HWND_BROADCAST && !Find(hwnd)) return FALSE;
    SendMessageA(hwnd, message, wParam, lParam);
    return TRUE;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND t : Find(Desktop())->children)
            if (!Find(t)->messageOnly) PostMessageA(t, message, wParam, lParam);
        return TRUE;
    }
    if (hwnd && !Find(hwnd)) return FALSE;
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    m.pt = Input().cursor;
    Q().posted.push_back(m);
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    if (threadId != 1) return FALSE;
    return PostMessageA(nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    Q().quit = true;
    Q().quitCode = exitCode;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    return proc(hwnd, message, wParam, lParam);
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    if (!msg) return FALSE;
    return Peek(msg, hwnd, first, last, remove, true, INT64_MAX);
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last) {
    if (!msg) return -1;
    for (;;) {
        if (Peek(msg, hwnd, first, last, PM_REMOVE, true, INT64_MAX))
            return msg->message != WM_QUIT;
        if (desk::ProgramIdle()) {
            NoteUserActivity();
            continue;
        }
        if (platform::screen::WaitForPerson(hwnd)) continue;
        if (WaitForNextTimer(hwnd)) continue;
        *msg = {};
        msg->message = WM_NULL;
        return -1;
    }
}

BOOL WaitMessage() {
    for (;;) {
        MSG m;
        if (Peek(&m, nullptr, 0, 0, PM_NOREMOVE, true, INT64_MAX)) return TRUE;
        if (desk::ProgramIdle()) {
            NoteUserActivity();
            continue;
        }
        if (platform::screen::WaitForPerson(nullptr)) continue;
        if (WaitForNextTimer(nullptr)) continue;
        return FALSE;
    }
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure set with SetTimer for this timer is called.
        if (IsLiveTimerProc(msg->hwnd, msg->wParam, msg->lParam))
            reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam,
                                                     GetTickCount());
        return 0;
    }
    if (!Find(msg->hwnd)) return 0;
    const LRESULT result = CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT) {
        // A window procedure that leaves its update region in place would get WM_PAINT for
        // ever: what it did not validate counts as painted.
        if (Window* w = Find(msg->hwnd)) {
            w->update = {};
            w->updateErase = false;
            w->internalPaint = false;
        }
    }
    return result;
}

DWORD GetMessagePos() {
    const MSG& m = Q().last;
    return static_cast<DWORD>(MAKELONG(m.pt.x, m.pt.y));
}

LONG GetMessageTime() {
    return static_cast<LONG>(Q().last.time);
}

BOOL InSendMessage() {
    return FALSE;
}

UINT RegisterWindowMessageA(LPCSTR name) {
    if (!name || IS_INTRESOURCE(name) || !*name) return 0;
    return AddUserAtom(name);
}

HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    if (!proc || (kind != WH_CBT && kind != WH_CALLWNDPROC && kind != WH_GETMESSAGE &&
                  kind != WH_KEYBOARD && kind != WH_MOUSE && kind != WH_MSGFILTER))
        return nullptr;
    Queue& q = Q();
    const uint32_t h =
        q.hooks.Add(std::make_unique<Hook>(Hook{kind, proc, ++q.hookOrder, threadId}));
    return reinterpret_cast<HHOOK>(static_cast<uintptr_t>(h));
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    return Q().hooks.Remove(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hook))) != nullptr;
}

BOOL CallMsgFilterA(LPMSG msg, int code) {
    if (!msg) return FALSE;
    return CallHookChain(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) != 0;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    const uint32_t h = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hook));
    const Hook* self = Q().hooks.Find(h);
    if (!self) return 0;
    const auto chain = HooksOf(self->kind);
    auto it = std::find(chain.begin(), chain.end(), h);
    if (it == chain.end() || ++it == chain.end()) return 0;
    const Hook* next = Q().hooks.Find(*it);
    return next ? next->proc(code, wParam, lParam) : 0;
}
}
