// Timers on the platform clock. A timer is not a queued message: when the program looks for a
// message and a timer is due, a WM_TIMER is made for it, and the timer is due again one interval
// after that moment (a timer that fell behind fires once, not once for every interval missed).
#include <algorithm>
#include <climits>
#include <vector>

#include "platform/win/clock.h"
#include "platform/win/window_internal.h"

namespace platform::win {
namespace {

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    int64_t due;
    uint64_t order; // ties between timers due at the same moment go to the older
};

struct Timers {
    std::vector<Timer> list;
    uint64_t order = 0;
    UINT_PTR nextThreadId = 1;
};

Timers& T() {
    static auto* timers = new Timers; // lives for the whole process
    return *timers;
}

constexpr UINT kMaximumElapse = 0x7FFFFFFF;

bool Matches(const Timer& t, HWND filter) {
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return t.hwnd == nullptr;
    return t.hwnd == filter || IsChild(filter, t.hwnd);
}

} // namespace

bool NextTimerDue(HWND filter, int64_t* due) {
    bool found = false;
    for (const Timer& t : T().list)
        if (Matches(t, filter) && (!found || t.due < *due)) {
            *due = t.due;
            found = true;
        }
    return found;
}

bool TakeDueTimer(HWND filter, UINT first, UINT last, bool remove, MSG* msg, int64_t dueBy) {
    if (!(first == 0 && last == 0) && (WM_TIMER < first || WM_TIMER > last)) return false;
    const int64_t now = clock::Now();
    const int64_t limit = std::min(now, dueBy);
    Timer* best = nullptr;
    for (Timer& t : T().list)
        if (Matches(t, filter) && t.due <= limit &&
            (!best || t.due < best->due || (t.due == best->due && t.order < best->order)))
            best = &t;
    if (!best) return false;
    *msg = {};
    msg->hwnd = best->hwnd;
    msg->message = WM_TIMER;
    msg->wParam = best->id;
    msg->lParam = reinterpret_cast<LPARAM>(best->proc);
    msg->time = GetTickCount();
    msg->pt = Input().cursor;
    if (remove) best->due = now + std::max<UINT>(best->elapse, USER_TIMER_MINIMUM);
    return true;
}

bool IsLiveTimerProc(HWND hwnd, UINT_PTR id, LPARAM proc) {
    for (const Timer& t : T().list)
        if (t.hwnd == hwnd && t.id == id && reinterpret_cast<LPARAM>(t.proc) == proc) return true;
    return false;
}

void KillTimersOf(HWND hwnd) {
    auto& list = T().list;
    list.erase(
        std::remove_if(list.begin(), list.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
        list.end());
}

} // namespace platform::win

using namespace platform::win;

extern "C" {

// The first firing comes `elapse` milliseconds from now (at once for 0); a repeating timer fires
// at most every USER_TIMER_MINIMUM milliseconds.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (hwnd && !Find(hwnd)) return 0;
    Timers& timers = T();
    elapse = std::min(elapse, kMaximumElapse);
    const int64_t due = platform::clock::Now() + elapse;
    if (!hwnd) {
        // Thread timers: an id the caller names is replaced; otherwise a new id is made.
        for (Timer& t : timers.list)
            if (!t.hwnd && id && t.id == id) {
                t.elapse = elapse;
                t.proc = proc;
                t.due = due;
                return id;
            }
        UINT_PTR newId;
        do {
            newId = timers.nextThreadId++;
            if (timers.nextThreadId == 0) timers.nextThreadId = 1;
        } while (std::any_of(timers.list.begin(), timers.list.end(),
                             [newId](const Timer& t) { return !t.hwnd && t.id == newId; }));
        timers.list.push_back({nullptr, newId, elapse, proc, due, ++timers.order});
        return newId;
    }
    for (Timer& t : timers.list)
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.proc = proc;
            t.due = due;
            return id ? id : 1;
        }
    timers.list.push_back({hwnd, id, elapse, proc, due, ++timers.order});
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& list = T().list;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == list.end()) return FALSE;
    list.erase(it);
    return TRUE;
}
}
