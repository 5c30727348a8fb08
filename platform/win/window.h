// What the window manager offers beyond the Win32 functions of winuser.h: the fixed screen and
// frame metrics, registration of the platform's own window classes, modal loops for dialogs that
// other layers create, and PNG pictures of windows.
#pragma once

#include "platform/win/winuser.h"

namespace platform {

// The desktop: 1024 x 768 pixels at 96 DPI, the size tests pin; a display makes it the size of
// its screen (SetScreenSize).
SUITE_EXPORT int ScreenWidth();
SUITE_EXPORT int ScreenHeight();
// Gives the desktop (and the screen metrics) a new size; width and height at least 320 x 200.
SUITE_EXPORT void SetScreenSize(int width, int height);
// The fixed non-client frame (pixels).
constexpr int kBorderWidth = 1;      // WS_BORDER
constexpr int kDialogFrameWidth = 3; // WS_DLGFRAME, DS_MODALFRAME, WS_EX_DLGMODALFRAME
constexpr int kSizeFrameWidth = 4;   // WS_THICKFRAME
constexpr int kClientEdgeWidth = 2;  // WS_EX_CLIENTEDGE
constexpr int kStaticEdgeWidth = 1;  // WS_EX_STATICEDGE
constexpr int kCaptionHeight = 19;   // WS_CAPTION, with the line below it
constexpr int kMenuBarHeight = 19;   // a top-level window with a menu
constexpr int kScrollBarSize = 16;   // WS_VSCROLL width, WS_HSCROLL height

// Registers a window class that every module sees and nobody can unregister. The standard
// controls register themselves this way (from a static initialiser of the platform library),
// under the names dialog templates use: "Button", "Edit", "Static", "ListBox", "ScrollBar",
// "ComboBox" (template class ordinals 0x80 to 0x85), "SysListView32", ...
SUITE_EXPORT ATOM RegisterSystemClass(const WNDCLASSEXA& wc);

// Names the template a dialog was built from (MAKEINTRESOURCE(id) or a name), for a dialog that
// was built from a template in memory; the desk reports it when the dialog opens modally.
SUITE_EXPORT void SetDialogTemplateName(HWND dialog, LPCSTR name);

// Runs the modal loop of an existing dialog until EndDialog, as DialogBoxParam does after
// creating its dialog: shows the dialog, tells the desk that it opened (a dialog the desk does
// not drive is cancelled) and returns the EndDialog result. It neither disables the owner nor
// destroys the dialog: that is the caller's business. -1 for a handle that is not a dialog.
SUITE_EXPORT INT_PTR RunModalDialog(HWND dialog);

// Processes every message that is waiting (and the timers that are due), each dialog's messages
// through its IsDialogMessage, then paints; returns when nothing is left. This is what the
// program does while the user looks at the screen.
SUITE_EXPORT void ProcessPendingMessages();

// The pre-translation of a class library built on the platform: the loops the platform runs
// by itself (ProcessPendingMessages and so every action of the desk, and the modal loop of a
// dialog) offer each message they take to it before the dialog manager and the window see it;
// it returns true when it took the message. GetMessage and PeekMessage never call it: a
// program's own loop pre-translates for itself, so no message is pre-translated twice. One
// translator at a time; nullptr removes it.
using MessagePreTranslator = bool (*)(MSG* msg);
SUITE_EXPORT void SetMessagePreTranslator(MessagePreTranslator translator);

// Paints what is pending in the window's top-level window and writes the window's area of that
// window's surface as a PNG file. False for an unknown window or an unwritable file.
SUITE_EXPORT bool SaveWindowPng(HWND hwnd, const char* path);

// The rectangle (in client coordinates, from the client area's corner) that a static text
// control's text takes as the control lays it out in its font, with its wrapping, ellipsis and
// tab styles; false for a window that is no static text control. Text lies cut where the
// rectangle reaches beyond the client area.
SUITE_EXPORT bool StaticTextExtent(HWND hwnd, RECT* extent);

// The hot spot and size of a cursor or icon; false for a handle that names none.
SUITE_EXPORT bool CursorHotSpotAndSize(HCURSOR cursor, POINT* hotSpot, SIZE* size);

// Input as the person at the screen gives it (used by the desk). Keyboard input goes to the
// focus window (to the active window when nothing has the focus); mouse input to the capture
// window or else to the window under the point. The messages wait in the input queue until the
// program takes them. Points are in screen coordinates.
SUITE_EXPORT void PostKey(UINT virtualKey, bool down);
SUITE_EXPORT void PostChar(unsigned char ch);
// message: WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, the right and middle
// buttons likewise. `target` (optional) names the window the user aims at; the message goes to
// it when the point lies on it, otherwise to the window found at the point.
SUITE_EXPORT void PostMouse(UINT message, POINT screen, HWND target);
// The wheel turned by `delta` (WHEEL_DELTA a notch, positive away from the user) with the pointer
// at a screen point: WM_MOUSEWHEEL to the focus window (the active window when nothing has the
// focus), which passes it on to its parent when it does not scroll.
SUITE_EXPORT void PostWheel(int delta, POINT screen);

} // namespace platform
