// The window manager of an X desktop, through the connection SDL holds.
#include "platform/screen/x11_manager.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace platform::screen {
namespace {

// The _NET_WM_STATE actions of the manager's protocol.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;

// The server time of the person's last press (X11NoteUserTime); 0 before the first.
Time g_userTime = 0;

bool X11Of(SDL_Window* window, ::Display** display, ::Window* xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
}

Atom AtomOf(::Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// A window property of one window id (a WINDOW or a CARDINAL); 0 when there is none.
::Window WindowProperty(::Display* display, ::Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window found = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        found = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return found;
}

// An ATOM list property of a window (_NET_WM_STATE, WM_PROTOCOLS); empty when it has none.
std::vector<unsigned long> AtomList(::Display* display, ::Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> atoms;
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32)
        atoms.assign(reinterpret_cast<unsigned long*>(data),
                     reinterpret_cast<unsigned long*>(data) + count);
    if (data) XFree(data);
    return atoms;
}

void SetAtomList(::Display* display, ::Window window, Atom property,
                 const std::vector<unsigned long>& atoms) {
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
}

// Changes a window's WM_HINTS, or gives it some.
template <typename Change> void ChangeWMHints(::Display* display, ::Window window, Change change) {
    XWMHints* hints = XGetWMHints(display, window);
    if (!hints) hints = XAllocWMHints();
    if (!hints) return;
    change(hints);
    XSetWMHints(display, window, hints);
    XFree(hints);
}

// An X error while a window named by another client is looked at (it may be gone): noted,
// not fatal.
bool g_failed = false;
int NoteError(::Display*, XErrorEvent*) {
    g_failed = true;
    return 0;
}

} // namespace

bool X11ManagerRuns(SDL_Window* window) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, &display, &xwindow)) return false;
    const Atom check = AtomOf(display, "_NET_SUPPORTING_WM_CHECK");
    const ::Window named = WindowProperty(display, DefaultRootWindow(display), check);
    if (!named) return false;
    // A manager that has gone may have left the property behind: its window names itself only
    // while it exists.
    XSync(display, False);
    g_failed = false;
    auto* previous = XSetErrorHandler(NoteError);
    const ::Window self = WindowProperty(display, named, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    return !g_failed && self == named;
}

unsigned long X11MakeGroupLeader(SDL_Window* window) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, &display, &xwindow)) return 0;
    const ::Window leader =
        XCreateSimpleWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, 0);
    if (!leader) return 0;
    XWMHints* hints = XAllocWMHints();
    if (hints) {
        hints->flags = WindowGroupHint;
        hints->window_group = leader;
        XSetWMHints(display, leader, hints);
        XFree(hints);
    }
    const unsigned long self = leader;
    XChangeProperty(display, leader, AtomOf(display, "WM_CLIENT_LEADER"), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&self), 1);
    XFlush(display);
    return leader;
}

void X11PrepareWindow(SDL_Window* window, const X11Role& role) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, &display, &xwindow)) return;
    const Atom type =
        AtomOf(display, role.dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL");
    XChangeProperty(display, xwindow, AtomOf(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
    // The state a window is mapped with is the property itself.
    const Atom state = AtomOf(display, "_NET_WM_STATE");
    const Atom modal = AtomOf(display, "_NET_WM_STATE_MODAL");
    if (role.modal)
        XChangeProperty(display, xwindow, state, XA_ATOM, 32, PropModeAppend,
                        reinterpret_cast<const unsigned char*>(&modal), 1);
    // SDL asks for WM_TAKE_FOCUS, and a manager that reads the protocols once, as the window
    // is first shown (xfwm4), would offer the window the focus for good, whatever its input
    // hint says later (X11SetTakesInput); the managers give the focus themselves instead.
    const Atom protocols = AtomOf(display, "WM_PROTOCOLS");
    std::vector<unsigned long> kept = AtomList(display, xwindow, protocols);
    if (std::erase(kept, AtomOf(display, "WM_TAKE_FOCUS")) > 0)
        SetAtomList(display, xwindow, protocols, kept);
    if (role.leader) {
        ChangeWMHints(display, xwindow, [&](XWMHints* hints) {
            hints->flags |= WindowGroupHint;
            hints->window_group = role.leader;
        });
        const unsigned long leader = role.leader;
        XChangeProperty(display, xwindow, AtomOf(display, "WM_CLIENT_LEADER"), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&leader), 1);
    }
    if (g_userTime) {
        const unsigned long time = g_userTime;
        XChangeProperty(display, xwindow, AtomOf(display, "_NET_WM_USER_TIME"), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&time), 1);
    }
    XFlush(display);
}

void X11NoteUserTime(const SDL_SysWMmsg* message) {
    if (!message || message->subsystem != SDL_SYSWM_X11) return;
    const XEvent& e = message->msg.x11.event;
    if (e.type == KeyPress) g_userTime = e.xkey.time;
    if (e.type == ButtonPress) g_userTime = e.xbutton.time;
}

void X11SetModal(SDL_Window* window, bool modal, bool managed) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, &display, &xwindow)) return;
    const Atom state = AtomOf(display, "_NET_WM_STATE");
    const Atom modalAtom = AtomOf(display, "_NET_WM_STATE_MODAL");
    if (managed) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = xwindow;
        e.xclient.message_type = state;
        e.xclient.format = 32;
        e.xclient.data.l[0] = modal ? kStateAdd : kStateRemove;
        e.xclient.data.l[1] = static_cast<long>(modalAtom);
        e.xclient.data.l[3] = 1; // from an application
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
        // Without a manager the property is the state: read, changed, written back.
        std::vector<unsigned long> atoms = AtomList(display, xwindow, state);
        std::erase(atoms, modalAtom);
        if (modal) atoms.push_back(modalAtom);
        SetAtomList(display, xwindow, state, atoms);
    }
    XFlush(display);
}

void X11SetTakesInput(SDL_Window* window, bool takesInput) {
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, &display, &xwindow)) return;
    ChangeWMHints(display, xwindow, [&](XWMHints* hints) {
        hints->flags |= InputHint;
        hints->input = takesInput ? True : False;
    });
    XFlush(display);
}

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
