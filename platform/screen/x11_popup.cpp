// A popup shown on X11 without taking the keyboard, through the connection SDL holds.
#include "platform/screen/x11_popup.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform::screen {
namespace {

// The windows whose focus changes a showing made.
struct Moved {
    ::Window popup;
    ::Window focus;
    unsigned long from; // the first request of the showing
};

Bool IsFocusChangeOf(::Display*, XEvent* e, XPointer arg) {
    const Moved* moved = reinterpret_cast<const Moved*>(arg);
    return (e->type == FocusIn || e->type == FocusOut) && e->xany.serial >= moved->from &&
           (e->xfocus.window == moved->popup || e->xfocus.window == moved->focus);
}

} // namespace

void ShowKeepingFocus(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        SDL_ShowWindow(window);
        return;
    }
    ::Display* display = info.info.x11.display;
    // While the server is grabbed it takes requests from this connection only, the input that
    // other clients make up (a person's keys through XTEST) included; SDL's own requests, and its
    // wait for the window to be mapped, go on over this same connection.
    XGrabServer(display);
    const unsigned long from = NextRequest(display);
    ::Window focus = None;
    int revert = RevertToNone;
    XGetInputFocus(display, &focus, &revert);
    SDL_ShowWindow(window);
    ::Window now = None;
    int nowRevert = RevertToNone;
    XGetInputFocus(display, &now, &nowRevert);
    if (now != focus) {
        XSetInputFocus(display, focus, revert, CurrentTime);
        // Every event the server made meanwhile is in the queue once it has answered.
        XSync(display, False);
        Moved moved{info.info.x11.window, focus, from};
        XEvent e;
        while (XCheckIfEvent(display, &e, IsFocusChangeOf, reinterpret_cast<XPointer>(&moved))) {
        }
    }
    XUngrabServer(display);
    XFlush(display);
}

} // namespace platform::screen
