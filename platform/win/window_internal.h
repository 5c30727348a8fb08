// Internal state of the window manager, shared by its source files (window*.cpp, message.cpp,
// timer.cpp, dialog*.cpp, menu.cpp, cursor.cpp). Nothing here is exported.
//
// Rule for every function that sends a message: a window procedure may destroy any window,
// including the one it was called for, so a Window* is never kept across a SendMessage. Code
// looks the handle up again afterwards (Find) and stops when it is gone.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/window.h"

namespace platform::gdi {
struct Surface;
}

namespace platform::win {

struct WindowClass {
    std::string name; // as registered
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtraSize = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName; // "#<id>" for a menu named by number
    bool hasMenuName = false;
    bool system = false; // registered by the platform: global and permanent
    std::vector<BYTE> clsExtra;
    int windows = 0; // live windows of the class
};

// What a window built by the dialog functions carries besides its window data.
struct DialogData {
    HFONT font = nullptr;      // WM_GETFONT
    HFONT ownedFont = nullptr; // made from the template's font: deleted with the dialog
    DLGPROC dlgProc = nullptr; // also kept at DWLP_DLGPROC when the class has room for it
    SIZE baseUnits{8, 16};
    int defId = 0;               // the default push button's id; 0 for none
    HWND shownDefault = nullptr; // the push button that looks like the default one now
    HWND savedFocus = nullptr;   // the control that had the focus when the dialog was deactivated
    bool ended = false;          // EndDialog was called
    INT_PTR result = 0;
    WORD templateId = 0;      // the template's resource id, when it had one
    std::string templateName; // or its name
};

// A window's own scroll bar (WS_HSCROLL or WS_VSCROLL): range, page, position and the arrows
// that are disabled.
struct WindowScrollBar {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int track = 0;
    UINT disabledArrows = 0; // ESB_DISABLE_LTUP | ESB_DISABLE_RTDN
    bool set = false;        // the program set it: the frame draws its thumb
};

struct Window {
    HWND hwnd = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;      // the desktop for top-level windows
    HWND owner = nullptr;       // top-level windows only
    std::vector<HWND> children; // z-order, topmost first
    HINSTANCE instance = nullptr;
    std::string text;
    RECT rect{};   // window rectangle in the parent's client coordinates
    RECT client{}; // client rectangle relative to the window's top-left corner
    UINT_PTR id = 0;
    HMENU menu = nullptr;
    HMENU systemMenu = nullptr;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    std::vector<std::pair<std::string, HANDLE>> props; // names folded to upper case
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    bool destroying = false;
    bool messageOnly = false;
    bool noRedraw = false;
    // Update region, kept as its bounding rectangle in client coordinates.
    RECT update{};
    bool updateErase = false;
    bool internalPaint = false;
    bool frameDirty = false;       // the non-client frame needs WM_NCPAINT
    RECT normalRect{};             // the rectangle to restore after minimising or maximising
    bool restoreMaximized = false; // minimized while maximized: restoring maximizes it
    // Minimized into a window manager's keeping: off the screen while WS_MINIMIZE lasts, though
    // it keeps its rectangle. Set as it is minimized, which asks whether a manager runs.
    bool keptMinimized = false;
    gdi::Surface* surface = nullptr; // top-level windows, created on first drawing
    HWND lastActivePopup = nullptr;
    std::unique_ptr<DialogData> dialog;
    WindowScrollBar scroll[2]; // SB_HORZ, SB_VERT
};

// ---- Handles and the window tree (window.cpp) -----------------------------------------------
inline HWND ToHwnd(uint32_t h) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(h));
}
inline uint32_t FromHwnd(HWND h) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h));
}

// The window a handle names; nullptr for null, stale or foreign values.
Window* Find(HWND hwnd);
HWND Desktop();
bool IsTopLevel(const Window* w);
// The top-level window a window belongs to (itself for a top-level window).
Window* TopLevelOf(Window* w);
// Every live window, parents before children, top-level windows in z-order.
std::vector<HWND> AllWindows();
// The window and its descendants, parents before children.
void CollectTree(HWND root, std::vector<HWND>* out);
bool IsDescendant(HWND ancestor, HWND hwnd); // hwnd inside ancestor's tree (or equal)
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance);
ATOM RegisterClassInternal(const WNDCLASSEXA& wc, bool system);
// The user atom table shared by class names and registered messages (0xC000 and up).
ATOM AddUserAtom(std::string_view name);
ATOM FindUserAtom(std::string_view name);
const std::string* UserAtomName(ATOM atom);
std::string FoldCase(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);
// WM_PARENTNOTIFY up the chain of parents for a child's creation, destruction (screen null) or
// button press (the point in screen coordinates).
void SendParentNotify(HWND child, UINT event, const POINT* screen);

// The limits a top-level window starts from before WM_GETMINMAXINFO changes them.
MINMAXINFO DefaultMinMax();

// ---- Geometry and state (window_pos.cpp) ----------------------------------------------------
// Screen position of a window's top-left corner and of its client area's.
POINT WindowOrigin(const Window* w);
POINT ClientOrigin(const Window* w);
RECT ScreenRect(const Window* w);
RECT ScreenClientRect(const Window* w);
// The client rectangle (relative to the window) that DefWindowProc's WM_NCCALCSIZE gives.
RECT DefaultClientRect(const Window* w, const RECT& windowRect);
LRESULT DefaultHitTest(Window* w, POINT screen);
// Whether the window and all its ancestors are visible.
bool ReallyVisible(const Window* w);
// Whether the window and all its ancestors are enabled.
bool ReallyEnabled(const Window* w);
// The deepest visible, enabled window at a screen point within `root`'s tree, honouring
// HTTRANSPARENT; root itself when no child qualifies, nullptr when outside it.
HWND DeepestWindowAt(HWND root, POINT screen);
// Makes another window active when `leaving` (active, being hidden or destroyed) goes away.
void ActivateAnother(HWND leaving);

// ---- Focus, activation, capture, input (window_input.cpp) -----------------------------------
struct InputState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    POINT cursor{platform::ScreenWidth() / 2, platform::ScreenHeight() / 2};
    BYTE keys[256] = {};      // as of the last input message retrieved
    BYTE asyncKeys[256] = {}; // as injected
    HCURSOR currentCursor = nullptr;
    int cursorShowCount = 0;
    // Alt is down and nothing else has been pressed since (its release then opens the menu
    // bar); any other key or button pressed meanwhile, taken as an accelerator or not, ends it.
    bool altAlone = false;
    // Another application has the keyboard: the active window keeps its activation but shows
    // an inactive caption until the keyboard comes back.
    bool keyboardAway = false;
    // The window that had the focus when it was disabled, until another one takes the focus: a
    // dialog's Tab goes on from it.
    HWND focusDisabled = nullptr;
};
InputState& Input();
HWND ActivateWindow(HWND hwnd, bool mouse);
// Called when a window goes away: drops it from focus, activation and capture.
void ForgetWindowInput(HWND hwnd);
// Keeps the synchronous key state in step with an input message as it is retrieved.
void TrackRetrievedInput(const MSG& msg);
// A key pressed or released (platform::PostKey); false when no window takes keys.
bool PostKeyMessage(UINT vk, bool down, MSG* posted);
// A key of the display: its press may be followed by the text the keyboard layout typed with it
// (AttachKeyText), which TranslateMessage then gives as the key's characters; CloseKeyText ends
// what belongs to the press. Text with no key press open is typed as it is (platform::PostChar).
void PostScreenKey(UINT vk, bool down);
void AttachKeyText(const std::string& text);
void CloseKeyText();
// Where a mouse message of the person goes, decided as the program takes it: the capture, or
// else the window under the pointer (the one aimed at when it lies there too) with its hit
// test. No window when none takes it; `refused` when the window there is disabled.
struct PointerAim {
    HWND dest = nullptr;
    LRESULT hit = HTCLIENT;
    bool captured = false;
    bool refused = false;
    HWND refusedAt = nullptr; // the disabled window that refused it
};
// Aims a mouse message as the display or the desk gave it (`raw`: the client message, its key
// flags, the screen point) and gives the message the window gets (client or non-client).
PointerAim AimPointerInput(const MSG& raw, HWND aimedAt, MSG* routed);
// The message is taken: a press first asks the window whether it activates (WM_MOUSEACTIVATE),
// then the window sets the cursor and the parents hear of a press (WM_PARENTNOTIFY); a refused
// press beeps. False when the message is not to be delivered after all.
bool CommitPointerInput(const MSG& raw, const PointerAim& aim);

// ---- Messages (message.cpp) -----------------------------------------------------------------
// Calls the window procedure (through WH_CALLWNDPROC hooks); 0 for a window that is gone.
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Input messages (keyboard and mouse) wait in a queue of their own, after posted messages.
void PostInput(const MSG& msg);
// A mouse message of the person that is aimed at a window (AimPointerInput) only when the
// program takes it from the queue.
void PostPointerInput(const MSG& raw, HWND aimedAt);
// Drops posted and input messages addressed to a window that is going away.
void PurgeQueue(HWND hwnd);
LRESULT CallCbtHook(int code, WPARAM wParam, LPARAM lParam);
void CallGetMessageHook(MSG* msg, bool removed);
// Processes what is waiting (posted and input messages, the timers due now), each through
// IsDialogMessage of its dialog when it belongs to one, until nothing is left; then paints.
// Returns false when a WM_QUIT was met (it is posted again).
bool PumpWaiting();
// Offers a message that a loop of the platform's own took (the desk's pumping, a dialog's modal
// loop) to the pre-translator the class library set (platform::SetMessagePreTranslator); true
// when it took the message.
bool PreTranslateInPlatformLoop(MSG* msg);
// Waits for the next timer matching the filter by moving the platform clock on to it. False
// when no timer is pending, or when waiting on timers alone has used up its budget.
bool WaitForNextTimer(HWND filter);
// Input or an action of the desk: the budget of waiting on timers starts afresh.
void NoteUserActivity();

// ---- Timers (timer.cpp) ---------------------------------------------------------------------
// The earliest due time (platform clock, ms since 1970) of a timer matching the filter; false
// when there is none.
bool NextTimerDue(HWND filter, int64_t* due);
// Takes a timer matching the filter that is due now (and no later than dueBy) as a WM_TIMER
// message; when removed, its next firing is scheduled.
bool TakeDueTimer(HWND filter, UINT first, UINT last, bool remove, MSG* msg, int64_t dueBy);
// Whether a timer with this procedure is set for (hwnd, id): only such procedures are called.
bool IsLiveTimerProc(HWND hwnd, UINT_PTR id, LPARAM proc);
void KillTimersOf(HWND hwnd);

// ---- Painting (window_paint.cpp) ------------------------------------------------------------
void InvalidateWindow(Window* w, const RECT* clientRect, bool erase, bool children);
// Invalidates the part of the parent's client area a window covers (after it moved or hid).
void InvalidateParentArea(HWND parent, const RECT& rectInParent);
// The first window (parents before children) with a pending update within `filter` (null: all);
// hidden windows are skipped.
HWND NextWindowToPaint(HWND filter);
// Sends WM_PAINT to every window of the tree with a pending update, parents first.
void PaintTree(HWND root, bool includeHidden);
void ReleaseSurface(Window* w);
void ResizeSurfaceOf(Window* w);
LRESULT DefaultEraseBackground(HWND hwnd, HDC dc);
LRESULT DefaultCtlColor(UINT message, HDC dc);
void DefaultNcPaint(HWND hwnd);
// The narrowest window width (frame included) at which the window's caption shows `text` whole,
// without an ellipsis.
int CaptionWidthFor(HWND hwnd, const std::string& text);
// The items of a top-level window's menu bar, in screen coordinates, as the frame draws them.
std::vector<RECT> MenuBarItemRects(HWND hwnd);

// ---- Moving and sizing a window (window_size_move.cpp) ---------------------------------------
// The window follows the pointer from `start` (screen) and the arrow keys until the left button
// is released (or, `byKeys`, as Move of the system menu starts it: until Return or a click), or
// goes back when Escape is pressed; only with a person at a display (it returns at once
// otherwise).
void RunMoveLoop(HWND hwnd, POINT start, bool byKeys);
// The borders of the window that `edge` names (WMSZ_LEFT ... WMSZ_BOTTOMRIGHT, as a press on its
// sizing frame starts it) follow the pointer from `start` until the left button is released;
// with `edge` 0 (Size of the system menu) the first arrow key of a direction picks the border on
// that side, the next ones and the pointer move it, until Return or a click. Escape puts the
// window back. Only with a person at a display.
void RunSizeLoop(HWND hwnd, POINT start, UINT edge);

// ---- Message boxes (msgbox_window.cpp) ------------------------------------------------------
// Shows a message box as a modal dialog for the person at the screen; the button chosen.
int RunMessageBoxWindow(HWND owner, const char* text, const char* caption, UINT type);

// ---- Menus ----------------------------------------------------------------------------------
HMENU CreateSystemMenu();
// Grays the items of a window's system menu that it cannot use now, as the menu opens (before
// WM_INITMENUPOPUP, so that the program may still change them): Restore unless minimized or
// maximized, Move when maximized, Size without a sizing frame or when minimized or maximized,
// Minimize and Maximize without their boxes or when already so, Close for a class without it.
void UpdateSystemMenu(HWND hwnd, HMENU menu);
// Menus for a person at a display (menu_window.cpp). The menu of the menu bar at `index` opens as
// a popup window under its item; the arrows move through it and to the neighbouring menus of
// the bar, Return or the item's mnemonic chooses, Escape, Alt or a click elsewhere closes it.
// Returns the command chosen (0 for none); nothing happens without a display.
UINT TrackMenuBarOnScreen(HWND top, int index);
// The popup menu of the menu loop that is open now, shown at a screen point; the command chosen.
UINT TrackPopupOnScreen(HMENU menu, POINT at);
// The menu bar item whose mnemonic is `ch` (case folded), -1 for none.
int MenuBarItemOfMnemonic(HWND top, unsigned char ch);

// The image of a standard icon (32513 IDI_HAND ... 32516 IDI_ASTERISK) as an icon resource holds
// one: a BITMAPINFOHEADER, 32-bit colours with alpha, the AND mask; empty for the others.
std::vector<BYTE> StandardIconImage(WORD id);

// ---- Dialogs (dialog*.cpp) ------------------------------------------------------------------
void DialogWindowGone(HWND hwnd);
// The controls of a dialog in tab order, looking into child windows with WS_EX_CONTROLPARENT.
std::vector<HWND> DialogItems(HWND dialog);
// Gives a control the focus as the dialog manager does: an edit's text is selected, and the
// default push button follows.
void DialogSetFocus(HWND dialog, HWND control);
// The focus went to `focus`: the push button that looks like the default one follows it.
void DialogFocusChanged(HWND focus);
void UpdateDefaultButton(HWND dialog, HWND focus);
// Focus back to the control that had it when the dialog was left, or to the first tab stop (the
// checked button of a group of radio buttons there).
void RestoreDialogFocus(HWND dialog);
// The radio button of `item`'s group that is checked, when `item` is a radio button and one of
// its group is checked; `item` otherwise.
HWND CheckedRadioOfGroup(HWND dialog, HWND item);
DialogData* DialogDataOf(HWND dialog);
// The dialog a message's window belongs to (its nearest dialog ancestor-or-self, climbing out of
// nested control-parent dialogs); null when none.
HWND DialogOf(HWND hwnd);

// Pixel arithmetic of dialog units: a * b / c rounded to nearest, as MulDiv does.
inline int MulDivRound(int a, int b, int c) {
    if (c == 0) return -1;
    const long long p = static_cast<long long>(a) * b;
    const long long half = (c > 0 ? c : -c) / 2;
    return static_cast<int>((p + (p >= 0 ? half : -half)) / c);
}

// ---- The desktop around the windows (window_input.cpp, window_state.cpp) ---------------------
// Alt pressed alone, as the display hands the keys over: the display cancels it when something
// comes between the press and the release that the queue does not show (a grab of the keyboard by
// the desktop's window manager, the keyboard leaving the window, a press that the display made up
// to match the keyboard after a change of focus). Alt's release then opens no menu.
void CancelAltAlone();
// None of the program's windows has the keyboard any more (another application has it): Alt
// pressed meanwhile opens no menu, a menu that is open closes, and the active window's caption
// turns inactive (WM_NCACTIVATE FALSE).
void KeyboardLeftProgram();
// A window of the program has the keyboard again: the active window's caption turns active.
void KeyboardCameBack();
// Whether a window's caption shows it active: it is the active window and the program has the
// keyboard.
bool CaptionActive(HWND hwnd);
// How often the keyboard left the program: a menu closes when this changes while it is open.
unsigned KeyboardLosses();
// Whether a window manager of the desktop keeps minimized windows (a display with one is open);
// without one the platform shows a minimized top-level window as a small caption at the bottom
// of the screen.
bool ManagerKeepsMinimized();
// Where a top-level window goes when it is minimized without a window manager: the first place
// along the bottom of the screen, from the left, that no other minimized window takes.
RECT MinimizedPlace(HWND hwnd);
// The boxes of a window's caption (in window coordinates, from its top-left corner): the close
// box, and the maximize (or restore) and minimize (or restore) boxes when the window has either
// style. A box that is absent is empty.
struct CaptionBoxes {
    RECT close{};
    RECT maximize{};
    RECT minimize{};
};
CaptionBoxes CaptionBoxesOf(const Window* w);
// The outer frame of a window with these styles (without client or static edges).
int OuterFrameWidth(DWORD style, DWORD exStyle);
// The window manager of the desktop minimized, maximized or restored a top-level window
// (SIZE_MINIMIZED, SIZE_MAXIMIZED, SIZE_RESTORED): the window takes that state where it is,
// the manager placing it.
void FollowManagerState(HWND hwnd, WPARAM state);
// The person reached for a window that a modal window disabled (a click, the window manager's
// activation or close request): the modal window comes back (restored when minimized) and is
// activated. False when the window is enabled or has no such window.
bool BringBackModalPopup(HWND hwnd);
// The window that owns a message box asked for a window: that window, unless its top-level
// window is disabled under a modal window open over it (the last active popup), which then owns
// the box, so that the box is modal over the window the person works in.
HWND ModalBoxOwner(HWND hwnd);
// The icon that stands for a top-level window on the desktop: its own, its class's, its owner's,
// or else the first one a top-level window of the program has; null for none.
HICON DesktopIconOf(HWND hwnd);
// An icon's pixels as 0xAARRGGBB, top row first (transparent where its mask lets the background
// through); false for a handle that names no icon.
bool IconPixels(HICON icon, int* width, int* height, std::vector<uint32_t>* argb);

} // namespace platform::win
