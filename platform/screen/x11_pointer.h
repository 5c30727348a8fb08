// Where the pointer is on an X screen, asked of the X server itself (internal to the display back
// end). SDL's motion events hold the point inside the window they are reported for and add
// motions of their own as the pointer crosses windows when a grab starts or ends; the server's
// answer is exact.
#pragma once

#include <SDL2/SDL_video.h>

namespace platform::screen {

// The pointer's position on the screen of the X display that `window` is on; false when the
// window is not on an X display (Wayland) or the server does not answer.
bool X11PointerPosition(SDL_Window* window, int* x, int* y);

} // namespace platform::screen
