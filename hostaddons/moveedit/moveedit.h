// The moveable edit control: a child window of class "KadmoEditCtrl20" that a host creates where a
// text is to be edited. The text is shown in a floating, resizable popup ("KadmoEditCtrl20Dlg")
// holding a multi-line edit ("KDeditSubclass") that passes its notifications to the host as if
// they came from the control. Editing can be limited to a region of the text or switched off.
//
// The classes are registered when the library loads (the load fails when a registration does)
// and unregistered when it unloads. Messages sent to the control that concern the text (WM_SETTEXT,
// WM_GETTEXT, the EM_ messages, WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, WM_UNDO) go to the popup's
// edit and are answered by it.
//
// The editable region is two 16-bit positions, start in the low word and end in the high word of
// one 32-bit value; 0 means the whole text is editable, and (0x7FFF, 0x7FFF), set by
// EM_SETREADONLY TRUE, that nothing is. The region's end follows what is typed or deleted in it;
// a change that would carry the end past 0xFFFE is refused, as the positions cannot say more.
#pragma once

#include "platform/win/windows.h"

#define MOVEEDIT_API extern "C" SUITE_EXPORT

// Window classes and the popup's resources.
#define KADMOEDITCTRL_CLASS "KadmoEditCtrl20"
#define KADMOEDITCTRL_DLG_CLASS "KadmoEditCtrl20Dlg"
#define KADMOEDITCTRL_EDIT_CLASS "KDeditSubclass"
#define KADMOEDITCTRL_DIALOG 15200
#define KADMOEDITCTRL_EDIT_ID 15201
// Texts of the popup's system menu, read from the resource pack.
#define KADMOEDITCTRL_IDS_UNDO 2995
#define KADMOEDITCTRL_IDS_CUT 2996
#define KADMOEDITCTRL_IDS_COPY 2997
#define KADMOEDITCTRL_IDS_PASTE 2998
// Commands of the popup's system menu (the message each sends to the edit).
#define KADMOEDITCTRL_CMD_UNDO 199  // EM_UNDO
#define KADMOEDITCTRL_CMD_CUT 768   // WM_CUT
#define KADMOEDITCTRL_CMD_COPY 769  // WM_COPY
#define KADMOEDITCTRL_CMD_PASTE 770 // WM_PASTE
// The region value that makes the text read-only.
#define KADMOEDITCTRL_READONLY_REGION 0x7FFF7FFFu

MOVEEDIT_API DWORD WINAPI editctrl_Version(void);
// Stores the resource pack's module handle (the system-menu texts come from it); returns it.
MOVEEDIT_API HMODULE WINAPI editctrl_set_rc_handle(HMODULE resourcePack);
// The id of the message "KadmoEditCtrl20_PrivateSetFocusMessage" that a control sends itself
// when it gets the focus.
MOVEEDIT_API UINT WINAPI KadmoEditCtrl_SetFocusMsg(void);
// Stores the editable region of a control; returns the previous one.
MOVEEDIT_API DWORD WINAPI KadmoEditCtrl_SetEditRgn(HWND control, DWORD region);
// Sets the caption of a control's popup (null: no caption text).
MOVEEDIT_API void WINAPI KadmoEditCtrl_SetCaption(HWND control, LPCSTR text);
MOVEEDIT_API HWND WINAPI KadmoEditCtrl_hDlg(HWND control);
// The control a popup belongs to.
MOVEEDIT_API HWND WINAPI KadmoEditCtrl_GetEdit(HWND popup);
// Callbacks for EnumChildWindows over the host's window: put every control's popup back at its
// place after the host moved or scrolled, and show (low word of `show` nonzero) or hide them.
// Both act on controls only and always answer 1, so that the enumeration goes on.
MOVEEDIT_API BOOL CALLBACK KADMOEDITCTRLMoveProc(HWND hwnd, LPARAM unused);
MOVEEDIT_API BOOL CALLBACK KADMOEDITCTRLShowProc(HWND hwnd, LPARAM show);

// The window procedures of the control, the popup's class, the popup's dialog and the edit.
MOVEEDIT_API LRESULT CALLBACK KadmoEditCtrlWndProc(HWND hwnd, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
MOVEEDIT_API LRESULT CALLBACK KadmoEditCtrlDlgProc(HWND hwnd, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
MOVEEDIT_API INT_PTR CALLBACK KADMOEDITCTRLDlgWndProc(HWND hwnd, UINT message, WPARAM wParam,
                                                      LPARAM lParam);
MOVEEDIT_API LRESULT CALLBACK MultilineEditWndProc(HWND hwnd, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
