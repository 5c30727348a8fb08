// The seam between the platform's window manager and a display back end (internal to the
// platform library). The window manager calls these when it waits for input; a back end shows the
// top-level windows and turns what the person does into input messages (platform::PostMouse,
// PostKey, ...). Without a back end (the desk alone) none of this runs.
#pragma once

#include <memory>
#include <string>

#include "platform/win/types.h"

namespace platform::screen {

class Display {
  public:
    virtual ~Display() = default;
    // Brings the screen in line with the platform's top-level windows: shows, moves, stacks,
    // hides and repaints them from their surfaces, and sets the pointer's shape.
    virtual void Present() = 0;
    // Turns the input that the display holds into input messages; waits up to timeoutMs for some
    // first (0: no wait, -1: no limit).
    virtual void TakeInput(int timeoutMs) = 0;
    // The size of the screen, for the desktop.
    virtual bool ScreenSize(int* width, int* height) = 0;
    virtual void Beep() = 0;
    // Gives the pointer the shape of the cursor the program set (or hides it) at once, so that a
    // program busy between two waits shows its wait cursor.
    virtual void ShowPointer() = 0;
    // The standard cursor whose shape the display's pointer has now (IDC_ARROW, IDC_IBEAM, ...),
    // as the display itself reports it; nullptr while the pointer is hidden.
    virtual LPCSTR PointerShape() = 0;
    // Whether a window manager of the desktop runs (on X11 one that names itself on the root
    // window; a Wayland compositor always is one): it keeps minimized windows and may maximize,
    // minimize and restore them itself.
    virtual bool ManagerRuns() = 0;
    // How many pictures of the top-level window the display has put on the screen (see
    // screen::FramesShown).
    virtual unsigned long FramesShown(HWND window) = 0;
    // Whether the window has the keyboard, as the display last heard (see screen::HasKeyboard).
    virtual bool HasKeyboard(HWND window) = 0;
};

// The display that is open, or nullptr.
Display* Current();

// With a display open: shows the windows as they are now, then waits for the person's input or
// until the next timer matching the filter is due (real time). False when no display is open.
bool WaitForPerson(HWND timerFilter);
// With a display open: shows the windows as they are now, without waiting; nothing without one,
// nor from within a window procedure that showing them called.
void ShowWindowsNow();
// Takes the input that waits on the display, without waiting; nothing without a display. Safe to
// call from within a window procedure that input called (it then does nothing).
void PollPerson();
// The program set another cursor or showed or hid it: the display's pointer follows at once.
void PointerChanged();

// Opens the SDL back end (sdl_display.cpp); nullptr with the reason when it cannot.
std::unique_ptr<Display> OpenSdlDisplay(std::string* reason);

} // namespace platform::screen
