// Showing a popup (a menu, a drop-down list) on an X display without its taking the keyboard
// (internal to the display back end).
#pragma once

#include <SDL2/SDL_video.h>

namespace platform::screen {

// Shows the window (SDL_ShowWindow) and leaves the X keyboard focus where it was, unseen. SDL
// gives a window that it shows the focus itself when no window manager runs: a popup holding it
// would take the keys typed meanwhile, and lose them when it closes (the focus then goes
// nowhere); and each change of the focus makes SDL press and release keys of its own to match
// the server's keyboard as it is at that moment, ahead of the keys still queued. On X11 the
// server is held for the other clients while the window is shown and the focus put back, and
// the focus changes that this made are taken out of the queue; elsewhere the window is just
// shown.
void ShowKeepingFocus(SDL_Window* window);

} // namespace platform::screen
