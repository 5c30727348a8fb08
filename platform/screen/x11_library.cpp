// Xlib, loaded when the display first asks the X server something SDL does not tell (the
// pointer, the input focus, the popups' stacking, the window manager: x11_*.cpp) rather than with
// the platform library: a process that shows no window never needs it. The calls are defined here
// under their own names (platform/win/late_bound_library.h), so the code that makes them is
// unchanged. SDL on X11 has loaded the same library already by then.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/win/late_bound_library.h"

namespace platform::screen {
namespace {

// The calls, as (result, name, parameters, arguments).
#define PLATFORM_X11_CALLS(X)                                                                      \
    X(XWMHints*, XAllocWMHints, (void), ())                                                        \
    X(int, XChangeProperty,                                                                        \
      (Display * display, Window w, Atom property, Atom type, int format, int mode,                \
       const unsigned char* data, int count),                                                      \
      (display, w, property, type, format, mode, data, count))                                     \
    X(Bool, XCheckIfEvent,                                                                         \
      (Display * display, XEvent * event, Bool(*predicate)(Display*, XEvent*, XPointer),           \
       XPointer arg),                                                                              \
      (display, event, predicate, arg))                                                            \
    X(Window, XCreateSimpleWindow,                                                                 \
      (Display * display, Window parent, int x, int y, unsigned int width, unsigned int height,    \
       unsigned int border_width, unsigned long border, unsigned long background),                 \
      (display, parent, x, y, width, height, border_width, border, background))                    \
    X(int, XFlush, (Display * display), (display))                                                 \
    X(int, XFree, (void* data), (data))                                                            \
    X(int, XGetInputFocus, (Display * display, Window * focus, int* revert_to),                    \
      (display, focus, revert_to))                                                                 \
    X(int, XGetWindowProperty,                                                                     \
      (Display * display, Window w, Atom property, long offset, long length, Bool remove,          \
       Atom req_type, Atom* actual_type, int* actual_format, unsigned long* count,                 \
       unsigned long* after, unsigned char** data),                                                \
      (display, w, property, offset, length, remove, req_type, actual_type, actual_format, count,  \
       after, data))                                                                               \
    X(XWMHints*, XGetWMHints, (Display * display, Window w), (display, w))                         \
    X(int, XGrabServer, (Display * display), (display))                                            \
    X(Atom, XInternAtom, (Display * display, const char* name, Bool only_if_exists),               \
      (display, name, only_if_exists))                                                             \
    X(int, XPending, (Display * display), (display))                                               \
    X(Bool, XQueryPointer,                                                                         \
      (Display * display, Window w, Window * root, Window * child, int* root_x, int* root_y,       \
       int* win_x, int* win_y, unsigned int* mask),                                                \
      (display, w, root, child, root_x, root_y, win_x, win_y, mask))                               \
    X(Status, XSendEvent,                                                                          \
      (Display * display, Window w, Bool propagate, long event_mask, XEvent* event),               \
      (display, w, propagate, event_mask, event))                                                  \
    X(XErrorHandler, XSetErrorHandler, (XErrorHandler handler), (handler))                         \
    X(int, XSetInputFocus, (Display * display, Window focus, int revert_to, Time time),            \
      (display, focus, revert_to, time))                                                           \
    X(int, XSetWMHints, (Display * display, Window w, XWMHints * hints), (display, w, hints))      \
    X(int, XSync, (Display * display, Bool discard), (display, discard))                           \
    X(int, XUngrabServer, (Display * display), (display))

// The name the library is installed under for programs.
PLATFORM_LATE_BOUND_TABLE(X11Library, PLATFORM_X11_CALLS, "libX11.so.6")

} // namespace
} // namespace platform::screen

// Without the library a call gives zero: False to the questions, which the callers take as the X
// server not answering.
#define PLATFORM_LATE_BOUND_TABLE_OF platform::LateBoundTable<platform::screen::X11Library>
PLATFORM_LATE_BOUND_CALLS(PLATFORM_X11_CALLS)
#undef PLATFORM_LATE_BOUND_TABLE_OF
