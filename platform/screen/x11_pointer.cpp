// The pointer's position and buttons from the X server, through the connection SDL holds.
#include "platform/screen/x11_pointer.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform::screen {

bool X11PointerPosition(SDL_Window* window, int* x, int* y, X11Buttons* buttons) {
    SDL_SysWMinfo info;
    // SDL reads the version from the struct before it fills in the rest, so it is set ahead of the
    // call.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    ::Display* display = info.info.x11.display;
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    // The server also answers False when the pointer is on another screen of the display; x, y and
    // buttons then keep what the caller had in them. The window asked about is the root itself, so
    // windowX and windowY only repeat rootX and rootY.
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX,
                       &windowY, &mask))
        return false;
    *x = rootX;
    *y = rootY;
    if (buttons) {
        buttons->left = (mask & Button1Mask) != 0;
        buttons->middle = (mask & Button2Mask) != 0;
        buttons->right = (mask & Button3Mask) != 0;
    }
    return true;
}

} // namespace platform::screen
