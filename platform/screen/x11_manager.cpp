// The X events of the window manager of an X desktop, as SDL passes them on.
#include "platform/screen/x11_manager.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform::screen {

X11Event X11EventKind(const SDL_SysWMmsg* message) {
    if (!message || message->subsystem != SDL_SYSWM_X11) return X11Event::Other;
    const XEvent& e = message->msg.x11.event;
    switch (e.type) {
    case KeyPress:
        return X11Event::KeyDown;
    case FocusIn:
    case FocusOut:
        return X11Event::FocusChange;
    case EnterNotify:
    case LeaveNotify:
        return e.xcrossing.mode == NotifyGrab || e.xcrossing.mode == NotifyUngrab
                   ? X11Event::PointerGrab
                   : X11Event::Other;
    default:
        return X11Event::Other;
    }
}

bool X11EventWanted(const SDL_SysWMmsg* message) {
    return X11EventKind(message) != X11Event::Other;
}

} // namespace platform::screen
