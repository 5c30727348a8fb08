// The desk: the one seam through which tests (and scripted runs of a program) act as the person at
// the screen. It answers message boxes, is told when a modal dialog opens and drives it (finds
// controls, types, clicks, selects lines, presses keys, closes), chooses from popup menus, lets
// time pass on the platform clock, looks at what an owner-drawn control draws, and records message
// boxes, dialogs, menus, beeps and help requests.
//
// Nobody at the desk: a message box takes its default button (and is printed to stderr), a
// modal dialog is cancelled as if Escape was pressed, a popup menu closes without a choice --
// unless a display is open (platform/screen/screen.h): then the person at the screen answers them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/types.h"

struct tagDRAWITEMSTRUCT;

namespace desk {

// ---- Message boxes --------------------------------------------------------------------------

struct MessageBoxEvent {
    std::string text;
    std::string caption;
    UINT type = 0;        // MB_* flags as passed
    int answer = 0;       // IDOK, IDCANCEL, ... as returned
    HWND owner = nullptr; // the window given as the box's owner
};

// Answers the next message boxes in order with the given button ids (one each).
SUITE_EXPORT void QueueAnswers(std::vector<int> answers);
// A handler that answers every box for which no queued answer is left; nullptr removes it.
SUITE_EXPORT void SetMessageBoxHandler(std::function<int(const MessageBoxEvent&)> handler);
// Message boxes shown since the last Reset, in order.
SUITE_EXPORT const std::vector<MessageBoxEvent>& MessageBoxes();
SUITE_EXPORT int BeepCount();
// Forgets recorded events, queued answers and every handler.
SUITE_EXPORT void Reset();
// With quiet set, unanswered boxes and undriven dialogs are not printed to stderr (they are
// still recorded).
SUITE_EXPORT void SetQuiet(bool quiet);

// The button a box takes when nobody answers it: its default button among those its type shows.
SUITE_EXPORT int DefaultAnswer(UINT type);

// ---- Modal dialogs --------------------------------------------------------------------------

struct DialogEvent {
    HWND hwnd = nullptr;
    WORD templateId = 0;      // the dialog template's resource id; 0 for a named template or none
    std::string templateName; // the template's name, when it has one
    std::string caption;
    // A modal window that is not a dialog (a window running its own modal loop, such as a frame
    // window's). One that nobody drives gets WM_CLOSE, as an undriven dialog is cancelled.
    bool frame = false;
};

struct DialogRecord {
    DialogEvent event;
    bool driven = false; // a handler took the dialog
    INT_PTR result = 0;  // what the dialog ended with
    bool closed = false;
};

// Called for each modal dialog (and modal window, DialogEvent::frame) once it has opened
// (initialised, shown, its posted messages processed). The handler acts on the dialog with the
// functions below, usually ending with a click on OK or Cancel; it may leave the dialog open, which
// then goes on running (posted messages, timers, the idle handler) and is cancelled once nothing
// more can happen. One-shot handlers queued with QueueDialogHandler come first, in order; then the
// standing handler.
SUITE_EXPORT void SetDialogHandler(std::function<void(const DialogEvent&)> handler);
SUITE_EXPORT void QueueDialogHandler(std::function<void(const DialogEvent&)> handler);
// Modal dialogs opened since the last Reset, in the order they opened.
SUITE_EXPORT const std::vector<DialogRecord>& Dialogs();

// Called whenever the program waits for the user with nothing else to do (GetMessage, a modal
// dialog after its opening handler ran); returns true when it did something. Waiting on timers
// alone comes after it, and is cut off after a minute of platform time without input or
// anything the idle handler did.
SUITE_EXPORT void SetIdleHandler(std::function<bool()> handler);

// ---- Acting as the user ---------------------------------------------------------------------
// Every action waits until the program has processed what it caused (the messages it posted,
// the timers that came due) before it returns.

// The first descendant of `window` (depth first, in z-order) with this control id.
SUITE_EXPORT HWND FindControl(HWND window, int id);
SUITE_EXPORT std::string TextOf(HWND window);
// Sets a control's text directly (WM_SETTEXT), as a paste of the whole text would.
SUITE_EXPORT bool SetText(HWND control, const std::string& text);
// Moves the focus to the control as the Tab key does (an edit's text becomes selected) and
// types the text, one WM_CHAR per character, so the control's limits and filters apply.
SUITE_EXPORT bool Type(HWND control, const std::string& text);
// Types into whatever has the focus.
SUITE_EXPORT void TypeChars(const std::string& text);
// A left click at the centre of the control (false when it is hidden or disabled).
SUITE_EXPORT bool Click(HWND control);
SUITE_EXPORT bool DoubleClick(HWND control);
// A click at a point of a window's client area.
SUITE_EXPORT bool ClickAt(HWND window, POINT client, bool rightButton = false);
SUITE_EXPORT bool DoubleClickAt(HWND window, POINT client);
SUITE_EXPORT void MoveMouse(HWND window, POINT client);
// The left button pressed at a point of a window's client area (after a move there), and
// released at a point, as separate steps: moves in between (MoveMouse) happen with the button
// held, which is how the user drags. False when the window cannot take the input.
SUITE_EXPORT bool PressMouse(HWND window, POINT client);
SUITE_EXPORT bool ReleaseMouse(HWND window, POINT client);
enum Modifier : unsigned { kShift = 1, kControl = 2, kAlt = 4 };
// Presses and releases a key (with the modifiers held), through the program's message loop:
// a dialog sees it in IsDialogMessage, TranslateMessage makes its character.
SUITE_EXPORT void PressKey(UINT virtualKey, unsigned modifiers = 0);
// Selects a line as the user does: a click on it in a list box or list view, arrow keys in a
// combo box. False when the line does not exist or the control is of another kind.
SUITE_EXPORT bool SelectLine(HWND list, int index);
// The close button of the window's caption (WM_SYSCOMMAND, SC_CLOSE).
SUITE_EXPORT bool Close(HWND window);
// A click on a window's own scroll bar (SB_HORZ or SB_VERT): SB_LINEUP/SB_LINEDOWN on its
// arrows, SB_PAGEUP/SB_PAGEDOWN on the track next to them (the LEFT/RIGHT codes alike). False
// when the window does not show that bar or the code is none of these.
SUITE_EXPORT bool ClickScrollBar(HWND window, int bar, int code);

// ---- Toolbars, tool tips and tabs -------------------------------------------------------------

// The toolbar control ("ToolbarWindow32") in `window` (itself or a descendant) that has a button
// with the command id; null when there is none.
SUITE_EXPORT HWND FindToolbarButton(HWND window, UINT id);
// A click on the toolbar button with the command id, in `window` or a toolbar inside it. False
// when there is no such button or it is hidden or disabled (nothing is clicked then).
SUITE_EXPORT bool ClickToolbarButton(HWND window, UINT id);
// The text of the tool tip that shows now, "" when none does.
SUITE_EXPORT std::string VisibleToolTip();
// The pointer comes to rest at a point of a window's client area: it moves there and stays for
// the tool tips' initial delay. Returns the tool tip that then shows ("" for none).
SUITE_EXPORT std::string HoverAt(HWND window, POINT client);
// The pointer leaves the toolbar's buttons and comes to rest on the button with the command id;
// returns the tool tip that shows ("" for none, or when there is no such button).
SUITE_EXPORT std::string HoverToolbarButton(HWND window, UINT id);
// Selects a tab of a tab control ("SysTabControl32") by a click on it; `window` is the tab
// control or a window that holds one (a property sheet). False when there is no such tab.
SUITE_EXPORT bool SelectTab(HWND window, int index);
// Lets the program process everything that is waiting.
SUITE_EXPORT void Pump();
// Lets time pass: the platform clock moves on, and every timer fires when its time comes, in
// order, as if the user waited that long.
SUITE_EXPORT void AdvanceClock(int64_t millis);

// ---- Menus ----------------------------------------------------------------------------------

struct MenuItem {
    UINT id = 0; // 0 for separators and submenus
    std::string text;
    int level = 0; // 0 for the items of the menu itself, 1 for a submenu's, ...
    bool checked = false;
    bool grayed = false;
    bool separator = false;
    bool popup = false;
};

struct PopupMenuEvent {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    POINT point{};
    // The menu's items and its submenus', depth first, as they are once each submenu has been
    // opened (and initialised by its owner).
    std::vector<MenuItem> items;
    UINT chosen = 0; // the command chosen; 0 for none
};

// Chooses the command of the next popup menus, in order (0: close without a choice).
SUITE_EXPORT void QueueMenuChoices(std::vector<UINT> ids);
// Chooses for every popup menu with no queued choice left; returns the command id or 0.
SUITE_EXPORT void SetPopupMenuHandler(std::function<UINT(const PopupMenuEvent&)> handler);
SUITE_EXPORT const std::vector<PopupMenuEvent>& PopupMenus();
// The id of the first item with this text (ampersands ignored), 0 when there is none.
SUITE_EXPORT UINT MenuItemByText(const PopupMenuEvent& menu, const std::string& text);
// Chooses a command from a window's menu bar, as the user does: the menu opens
// (WM_ENTERMENULOOP, WM_INITMENU), the submenus on the way open (WM_INITMENUPOPUP) and the item
// is highlighted (WM_MENUSELECT); the program idles in the menu (WM_ENTERIDLE), the menu closes
// (WM_MENUSELECT 0xFFFF, WM_EXITMENULOOP) and an enabled item's command is posted to the window.
// False when the item is missing or not enabled.
SUITE_EXPORT bool ChooseMenuCommand(HWND window, UINT id);
// Opens the window's menu bar as ChooseMenuCommand does, highlights the command's item and
// presses a key there: the WH_MSGFILTER hooks see it first (MSGF_MENU); F1 asks for help on the
// item (WM_HELP to the window, HELPINFO_MENUITEM), Return chooses it, Escape closes the menu.
// The menu closes without a choice when the key left it open. False when there is no such item.
SUITE_EXPORT bool PressKeyOnMenuItem(HWND window, UINT id, UINT virtualKey);
// The same for the menu that is open now, from a popup menu's handler (SetPopupMenuHandler):
// highlights the item and presses the key. False when no menu is open or it has no such item.
SUITE_EXPORT bool PressKeyOnOpenMenuItem(UINT id, UINT virtualKey);

// Opens a window's system menu as the user does (WM_INITMENU, WM_INITMENUPOPUP with the system
// flag) and returns its items as they are then; empty when the window has no system menu.
SUITE_EXPORT std::vector<MenuItem> SystemMenuItems(HWND window);
// Chooses a command from a window's system menu: the menu is opened as above and an enabled
// item's command is posted to the window as WM_SYSCOMMAND. False when the item is missing or
// grayed.
SUITE_EXPORT bool ChooseSystemMenuCommand(HWND window, UINT id);

// ---- Owner-drawn items ----------------------------------------------------------------------

// What an owner-drawn control draws for one item, looked at pixel by pixel: the item (its control
// type, id, action, state, data and rectangle; an empty rectangle stands for the control's client
// area) goes to the control's parent in WM_DRAWITEM, as when the system asks for the drawing, with
// a memory bitmap of the rectangle's size first filled with the background colour. The bitmap's
// pixels, row after row.
SUITE_EXPORT std::vector<COLORREF> DrawnItem(HWND control, const tagDRAWITEMSTRUCT& item,
                                             COLORREF background);

// ---- Texts that fit ---------------------------------------------------------------------------

// What a person would find cut or overlapping among the visible child controls of a window (a
// dialog, a property sheet, a page), one line each ("Button 1004 'Browse...' is cut", "1019 and
// 1020 overlap"); empty when everything fits. A text is cut when it reaches beyond its control as
// the control lays it out: statics (as the static wraps and shortens it), push buttons, check
// boxes, radio buttons and group boxes (one line in the control's font). Two controls overlap
// when their rectangles meet, a group box and a tab control (which hold others) excepted.
SUITE_EXPORT std::vector<std::string> LayoutFaults(HWND window);

// ---- Help -----------------------------------------------------------------------------------

struct HelpRequest {
    HWND hwnd = nullptr;
    std::string file;
    UINT command = 0;
    ULONG_PTR data = 0;
    std::string key; // the text of HELP_KEY, HELP_PARTIALKEY and HELP_COMMAND requests
};
SUITE_EXPORT const std::vector<HelpRequest>& HelpRequests();

// ---- Called by the platform -----------------------------------------------------------------

// A box that nobody at the desk answers is shown to the person at an open display, over `owner`.
SUITE_EXPORT int ShowMessageBox(const char* text, const char* caption, UINT type,
                                HWND owner = nullptr);
SUITE_EXPORT void Beep();
// Returns whether a handler took the dialog, or the person at an open display (platform/screen)
// will drive it.
SUITE_EXPORT bool ModalDialogOpened(const DialogEvent& event);
SUITE_EXPORT void ModalDialogClosed(HWND hwnd, INT_PTR result);
SUITE_EXPORT bool ProgramIdle();
SUITE_EXPORT UINT ChoosePopupMenuItem(PopupMenuEvent event);
SUITE_EXPORT void RecordHelp(const HelpRequest& request);

} // namespace desk
