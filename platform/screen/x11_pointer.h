// Where the pointer is on an X screen and which buttons hold down, asked of the X server itself
// (internal to the display back end). SDL's motion events hold the point inside the window they
// are reported for and add motions of their own as the pointer crosses windows when a grab
// starts or ends; the server's answer is exact.
#pragma once

#include <SDL2/SDL_video.h>

namespace platform::screen {

// The buttons of the pointer that the server holds down.
struct X11Buttons {
    bool left = false;
    bool middle = false;
    bool right = false;
};

// The pointer's position on the screen of the X display that `window` is on, and the buttons
// held down when `buttons` is given; false when the window is not on an X display (Wayland) or
// the server does not answer. The server answers after every event it sent before, so that
// whatever input came before the answer is in the connection's queue once this returns.
bool X11PointerPosition(SDL_Window* window, int* x, int* y, X11Buttons* buttons = nullptr);

} // namespace platform::screen
