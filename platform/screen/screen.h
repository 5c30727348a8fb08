// The person at a real screen. Two kinds of user act on the platform's windows: the desk (a
// script, for tests and scripted runs) and a person at a display, on which every top-level window
// appears as a window of the desktop and whose mouse and keyboard become the platform's input
// messages. A program opens the display at start when no desk script plays the user; a test keeps
// the desk unless it opens the display itself.
//
// With the display open, a modal dialog or message box that no desk handler takes waits for the
// person, a popup menu is shown and tracked, and waiting (GetMessage, modal loops) blocks on the
// display's events until input comes or a timer is due, in real time.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace platform::screen {

// Opens the display that DISPLAY (X11) or WAYLAND_DISPLAY names. The desktop takes the size of
// the screen, unless the environment variable SUITE_SCREEN_SIZE pins one ("1024x768", the size
// tests use). False, with the reason in one line, when no display can be opened.
SUITE_EXPORT bool Open(std::string* reason);
SUITE_EXPORT bool IsOpen();
// Takes every window off the display and closes it; the platform's windows stay as they are.
SUITE_EXPORT void Close();

// For a program's start when no desk script drives it: opens the display, or writes
// "<program>: <reason>" as one line on standard error and returns false, after which the program
// exits with a non-zero status.
SUITE_EXPORT bool OpenForPerson(const char* program);

// The standard cursor whose shape the pointer on the display has now (IDC_ARROW, IDC_IBEAM,
// IDC_WAIT, IDC_SIZEWE, ...), as the display reports it; nullptr when no display is open or the
// pointer is hidden. A cursor of the program's own resources shows as the arrow.
SUITE_EXPORT LPCSTR PointerShape();

// How many pictures of a top-level window the display has put on the screen so far: one each time
// it showed the window's painting anew, also after the screen lost it (the window uncovered or
// mapped by the window manager). Each is on the display's server by the time it is counted, so
// that another client that looks after the count grew sees it. 0 when no display is open or the
// window is not on it. A test that compares the screen with the program's picture waits for it.
SUITE_EXPORT unsigned long FramesShown(HWND window);

// Whether the display has heard from its server that the keyboard came to a top-level window of
// the program (and has not heard that it went). Keys pressed before that may reach the program
// as the keyboard's state when the news came rather than as the presses they were. False when no
// display is open or the window is not on it.
SUITE_EXPORT bool HasKeyboard(HWND window);

} // namespace platform::screen
