// The display that is open, if any; how the window manager waits on it; opening it for a program.
#include "platform/screen/display.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/screen/screen.h"
#include "platform/win/clock.h"
#include "platform/win/window_internal.h"

namespace platform::screen {
namespace {

// Keeps the one open display in a process-wide slot and forwards the window manager's requests to
// it, with a neutral answer when the slot is empty. Open fills the slot and Close empties it.
// Waiting first presents the windows, then takes input until the next timer is due. Two static
// flags guard against reentry, one around presenting and one around taking input.
std::unique_ptr<Display>& Slot() {
    static auto* slot = new std::unique_ptr<Display>; // lives for the whole process
    return *slot;
}

// True while TakeInput runs, so that PollPerson, reached from a procedure that input called,
// returns instead of entering it again.
bool& Polling() {
    static bool polling = false;
    return polling;
}

// Showing the windows sends messages (WM_GETMINMAXINFO) whose procedures may wait for messages
// themselves: the windows are not shown again from within.
bool& Presenting() {
    static bool presenting = false;
    return presenting;
}

void PresentOnce(Display* display) {
    if (Presenting()) return;
    Presenting() = true;
    display->Present();
    Presenting() = false;
}

// SUITE_SCREEN_SIZE="<width>x<height>": the desktop keeps that size whatever the screen's.
bool PinnedSize(int* width, int* height) {
    const char* text = std::getenv("SUITE_SCREEN_SIZE");
    if (!text || !*text) return false;
    int w = 0, h = 0;
    char tail = 0;
    // The extra %c catches trailing text: "1024x768" converts two fields and passes, "1024x768a"
    // converts three and is refused.
    if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2 || w < 320 || h < 200 || w > 16384 ||
        h > 16384)
        return false;
    *width = w;
    *height = h;
    return true;
}

} // namespace

Display* Current() {
    return Slot().get();
}

bool WaitForPerson(HWND timerFilter) {
    Display* display = Current();
    if (!display) return false;
    PresentOnce(display);
    // Stays -1, no limit, when no timer matches the filter.
    int timeout = -1;
    int64_t due = 0;
    if (win::NextTimerDue(timerFilter, &due)) {
        const int64_t wait = due - clock::Now();
        // A timer 40 ahead gives 40 and an overdue one gives 0. The cap keeps a long wait from
        // being narrowed to a negative value, which could read as no limit.
        timeout = wait <= 0 ? 0 : static_cast<int>(wait > INT_MAX ? INT_MAX : wait);
    }
    // With a timer already due, input is not taken here; the result is still true because a
    // display is open.
    if (timeout != 0) {
        Polling() = true;
        display->TakeInput(timeout);
        Polling() = false;
    }
    return true;
}

void ShowWindowsNow() {
    if (Display* display = Current()) PresentOnce(display);
}

void PollPerson() {
    Display* display = Current();
    if (!display || Polling()) return;
    Polling() = true;
    display->TakeInput(0);
    Polling() = false;
}

unsigned long FramesShown(HWND window) {
    Display* display = Current();
    return display ? display->FramesShown(window) : 0;
}

bool HasKeyboard(HWND window) {
    Display* display = Current();
    return display && display->HasKeyboard(window);
}

void PointerChanged() {
    if (Display* display = Current()) display->ShowPointer();
}

LPCSTR PointerShape() {
    Display* display = Current();
    return display ? display->PointerShape() : nullptr;
}

bool Open(std::string* reason) {
    if (Current()) return true;
    std::string why;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        why = "no display to show windows on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    } else if (auto display = OpenSdlDisplay(&why)) {
        int width = 0, height = 0;
        // A pinned size wins and the screen is then not asked. If neither gives a size, the
        // desktop's size is left alone.
        if (PinnedSize(&width, &height) || display->ScreenSize(&width, &height))
            SetScreenSize(width, height);
        Slot() = std::move(display);
        return true;
    }
    if (reason) *reason = why;
    return false;
}

bool IsOpen() {
    return Current() != nullptr;
}

void Close() {
    // The slot itself is never deleted, so process exit does not destroy a display left open; this
    // reset does.
    Slot().reset();
}

bool OpenForPerson(const char* program) {
    std::string reason;
    if (Open(&reason)) return true;
    std::fprintf(stderr, "%s: %s, and no desk script to play the user\n",
                 program ? program : "program", reason.c_str());
    return false;
}

} // namespace platform::screen
