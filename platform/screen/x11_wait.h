// Waiting for the X server's next input (internal to the display back end).
#pragma once

#include <SDL2/SDL_video.h>

namespace platform::screen {

// Waits until the X connection that `window` is on has something to read, or `timeoutMs` has
// passed (below zero: without end); false when the window is not on an X display, and nothing
// was waited for. SDL's own wait wakes itself by sending an event to one of the program's
// windows over a second connection; when that window is a popup that closes meanwhile, the
// server answers with an error that ends the program. Waiting on the connection's socket sends
// nothing.
bool WaitForX11Input(SDL_Window* window, int timeoutMs);

} // namespace platform::screen
