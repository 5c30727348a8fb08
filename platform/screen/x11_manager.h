// What the display learns from the X events of the window manager of an X desktop (internal to
// the display back end): its grabs of the keyboard and the pointer, and the keyboard's coming and
// going, which SDL leaves out.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

namespace platform::screen {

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
