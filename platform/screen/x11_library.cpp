// Xlib, loaded when the display first asks the X server something SDL does not tell (the
// pointer, the input focus, the popups' stacking: x11_*.cpp) rather than with the platform
// library: a process that shows no window never needs it. The calls are defined here under their
// own names (platform/win/late_bound_library.h), so the code that makes them is unchanged. SDL
// on X11 has loaded the same library already by then.
#include <X11/Xlib.h>

#include "platform/win/late_bound_library.h"

namespace platform::screen {
namespace {

// The calls, as (result, name, parameters, arguments).
#define PLATFORM_X11_CALLS(X)                                                                      \
    X(Bool, XCheckIfEvent,                                                                         \
      (Display * display, XEvent * event, Bool(*predicate)(Display*, XEvent*, XPointer),           \
       XPointer arg),                                                                              \
      (display, event, predicate, arg))                                                            \
    X(int, XFlush, (Display * display), (display))                                                 \
    X(int, XGetInputFocus, (Display * display, Window * focus, int* revert_to),                    \
      (display, focus, revert_to))                                                                 \
    X(int, XGrabServer, (Display * display), (display))                                            \
    X(int, XPending, (Display * display), (display))                                               \
    X(Bool, XQueryPointer,                                                                         \
      (Display * display, Window w, Window * root, Window * child, int* root_x, int* root_y,       \
       int* win_x, int* win_y, unsigned int* mask),                                                \
      (display, w, root, child, root_x, root_y, win_x, win_y, mask))                               \
    X(int, XSetInputFocus, (Display * display, Window focus, int revert_to, Time time),            \
      (display, focus, revert_to, time))                                                           \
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
