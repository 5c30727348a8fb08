// What the display tells the window manager of an X desktop about its windows, and what it
// learns from the X events of the manager (internal to the display back end). SDL makes every
// window a normal one in a group whose leader does not exist; the manager's switching and
// listing need dialogs marked as dialogs, modal ones as modal, and one group that exists.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

namespace platform::screen {

// Whether a window manager runs on the X display of the window: one names itself on the root
// window (_NET_SUPPORTING_WM_CHECK) with a window that exists and names itself in turn. False
// when the window is not on an X display.
bool X11ManagerRuns(SDL_Window* window);

// A window that stands for the program's group (WM_HINTS window_group, WM_CLIENT_LEADER): never
// shown, made on the X display of `window`; 0 when the window is not on an X display.
unsigned long X11MakeGroupLeader(SDL_Window* window);

// What a window is to the manager. Set before the window is first shown; WM_TAKE_FOCUS, which
// SDL asks for, is taken out of its protocols.
struct X11Role {
    bool dialog = false;      // _NET_WM_WINDOW_TYPE_DIALOG (else normal)
    bool modal = false;       // _NET_WM_STATE_MODAL
    unsigned long leader = 0; // the group's leader (X11MakeGroupLeader)
};
void X11PrepareWindow(SDL_Window* window, const X11Role& role);

// Notes the server time of the person's last press of a key or a button on one of the program's
// windows. A window shown after it tells the manager that the person's press caused it
// (_NET_WM_USER_TIME, set by X11PrepareWindow): a manager that keeps a new window from taking the
// keyboard from one the person used after the new window was asked for (openbox, when it
// handles the new window late on a busy machine) then gives it the keyboard.
void X11NoteUserTime(const SDL_SysWMmsg* message);

// Changes the modal state of a window that is shown: the manager is asked when one runs, the
// property set when none does.
void X11SetModal(SDL_Window* window, bool modal, bool managed);

// Whether a shown window takes the keyboard (WM_HINTS' input; X11PrepareWindow has taken
// WM_TAKE_FOCUS out of its protocols): not while it is disabled, so that the manager leaves it
// out when it switches windows (Alt+Tab) and gives it no focus. A disabled owner in the
// managers' list of windows only handed the keyboard back to its modal window, so that Alt+Tab
// from a modal dialog never left the program.
void X11SetTakesInput(SDL_Window* window, bool takesInput);

// What an X event that SDL passes on (SDL_SYSWMEVENT) means to the display.
enum class X11Event {
    Other,
    KeyDown,     // a key pressed on one of the program's windows, as the server reports it
    FocusChange, // the keyboard came or went, or a grab took it or gave it back
    PointerGrab, // another client grabbed the pointer, or let it go (a drag of the manager's)
};
X11Event X11EventKind(const SDL_SysWMmsg* message);
// Whether the display looks at the event at all: the others are dropped before they reach the
// queue (SDL_SetEventFilter), so that they neither fill it nor wake a wait.
bool X11EventWanted(const SDL_SysWMmsg* message);

} // namespace platform::screen
