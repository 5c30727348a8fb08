// Waiting on the socket of the X connection SDL holds.
#include "platform/screen/x11_wait.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <errno.h>
#include <poll.h>

namespace platform::screen {

bool WaitForX11Input(SDL_Window* window, int timeoutMs) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    ::Display* display = info.info.x11.display;
    // Events that Xlib has read already are not on the socket any more.
    if (XPending(display) > 0) return true;
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    while (poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs) < 0 && errno == EINTR) {
    }
    return true;
}

} // namespace platform::screen
