// USER: windows, window classes, messages and the message queue, timers, focus and capture,
// dialogs built from dialog templates, menus, cursors, rectangles and help requests.
//
// There is no screen. Windows are real objects with real state and real message dispatch; a
// fixed desktop of 1024 x 768 pixels at 96 DPI stands in for the display, and the person at the
// screen is the desk (platform/desk/desk.h). Window handles are small integers from a handle
// table: every function checks its handle and fails cleanly on one that names no window.
//
// Style constants (WS_*, DS_*, BS_*, ...) and dialog command ids come from winres.h, which the
// resource scripts include as well.
#pragma once

#include "platform/res/include/winres.h"
#include "platform/win/msgbox.h"
#include "platform/win/syscolors.h" // COLOR_*, SM_*, GetSysColor, GetSystemMetrics
#include "platform/win/types.h"

typedef WORD ATOM;
DECLARE_HANDLE(HHOOK);
DECLARE_HANDLE(HDWP);

#ifndef MAKEINTATOM
#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#endif
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
#define MAKEWORD(a, b)                                                                             \
    ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);
typedef BOOL(CALLBACK* PROPENUMPROCA)(HWND, LPCSTR, HANDLE);

// ---- Window messages ------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_WININICHANGE 0x001A
#define WM_SETTINGCHANGE WM_WININICHANGE
#define WM_DEVMODECHANGE 0x001B
#define WM_ACTIVATEAPP 0x001C
#define WM_FONTCHANGE 0x001D
#define WM_TIMECHANGE 0x001E
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_QUEUESYNC 0x0023
#define WM_GETMINMAXINFO 0x0024
#define WM_PAINTICON 0x0026
#define WM_ICONERASEBKGND 0x0027
#define WM_NEXTDLGCTL 0x0028
#define WM_SPOOLERSTATUS 0x002A
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_SETHOTKEY 0x0032
#define WM_GETHOTKEY 0x0033
#define WM_QUERYDRAGICON 0x0037
#define WM_COMPAREITEM 0x0039
#define WM_GETOBJECT 0x003D
#define WM_COMPACTING 0x0041
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_POWER 0x0048
#define WM_COPYDATA 0x004A
#define WM_CANCELJOURNAL 0x004B
#define WM_NOTIFY 0x004E
#define WM_INPUTLANGCHANGEREQUEST 0x0050
#define WM_INPUTLANGCHANGE 0x0051
#define WM_TCARD 0x0052
#define WM_HELP 0x0053
#define WM_USERCHANGED 0x0054
#define WM_NOTIFYFORMAT 0x0055
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_DISPLAYCHANGE 0x007E
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_SYNCPAINT 0x0088
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
#define WM_NCMBUTTONDBLCLK 0x00A9
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_MENURBUTTONUP 0x0122
#define WM_UNINITMENUPOPUP 0x0125
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_NEXTMENU 0x0213
#define WM_SIZING 0x0214
// WM_SIZING: the border being dragged
#define WMSZ_LEFT 1
#define WMSZ_RIGHT 2
#define WMSZ_TOP 3
#define WMSZ_TOPLEFT 4
#define WMSZ_TOPRIGHT 5
#define WMSZ_BOTTOM 6
#define WMSZ_BOTTOMLEFT 7
#define WMSZ_BOTTOMRIGHT 8
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIACTIVATE 0x0222
#define WM_MDIRESTORE 0x0223
#define WM_MDINEXT 0x0224
#define WM_MDIMAXIMIZE 0x0225
#define WM_MDITILE 0x0226
#define WM_MDICASCADE 0x0227
#define WM_MDIICONARRANGE 0x0228
#define WM_MDIGETACTIVE 0x0229
#define WM_MDISETMENU 0x0230
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_DROPFILES 0x0233
#define WM_MDIREFRESHMENU 0x0234
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_RENDERFORMAT 0x0305
#define WM_RENDERALLFORMATS 0x0306
#define WM_DESTROYCLIPBOARD 0x0307
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311
#define WM_HOTKEY 0x0312
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318
#define WM_USER 0x0400
#define WM_APP 0x8000

// Virtual keys of the punctuation keys (US layout), beyond those of winres.h
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// WM_ACTIVATE
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
// WM_SIZE
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4
// WM_SHOWWINDOW status
#define SW_PARENTCLOSING 1
#define SW_OTHERZOOM 2
#define SW_PARENTOPENING 3
#define SW_OTHERUNZOOM 4
// WM_MOUSEACTIVATE
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4
// WM_NOTIFYFORMAT
#define NFR_ANSI 1
#define NFR_UNICODE 2
#define NF_QUERY 3
#define NF_REQUERY 4
// WM_SETICON / WM_GETICON
#define ICON_SMALL 0
#define ICON_BIG 1
// Mouse message key flags
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// WM_NCHITTEST results
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTCLOSE 20
#define HTHELP 21

// WM_SYSCOMMAND
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_CONTEXTHELP 0xF180
#define SC_ICON SC_MINIMIZE
#define SC_ZOOM SC_MAXIMIZE

// Scroll bars (WM_HSCROLL / WM_VSCROLL codes and bar kinds)
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

// ---- Window classes, creation and state -----------------------------------------------------
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

#define CW_USEDEFAULT ((int)0x80000000)

#define HWND_DESKTOP ((HWND)0)
#define HWND_BROADCAST ((HWND)(ULONG_PTR)0xffff)
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)(LONG_PTR)-1)
#define HWND_NOTOPMOST ((HWND)(LONG_PTR)-2)
#define HWND_MESSAGE ((HWND)(LONG_PTR)-3)

// Window and class longs. Only the pointer-sized forms of the pointer slots exist, so that a
// 64-bit value is never cut to 32 bits.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_ID GWLP_ID
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCLP_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCLP_HICONSM (-34)
// The extra bytes of a dialog window (cbWndExtra of a dialog class is at least DLGWINDOWEXTRA).
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC (DWLP_MSGRESULT + (int)sizeof(LRESULT))
#define DWLP_USER (DWLP_DLGPROC + (int)sizeof(DLGPROC))
#define DLGWINDOWEXTRA 30

// ShowWindow
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11

// SetWindowPos
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000

// GetWindow
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6
// GetAncestor
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3
// ChildWindowFromPointEx
#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

// Window placement
#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002

// RedrawWindow
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG, *PMSG;

typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA, *LPWNDCLASSA;
typedef WNDCLASSA WNDCLASS;

typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA, *LPWNDCLASSEXA;
typedef WNDCLASSEXA WNDCLASSEX;

typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;
typedef CREATESTRUCTA CREATESTRUCT;
typedef LPCREATESTRUCTA LPCREATESTRUCT;

typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

typedef struct tagNCCALCSIZE_PARAMS {
    RECT rgrc[3];
    PWINDOWPOS lppos;
} NCCALCSIZE_PARAMS, *LPNCCALCSIZE_PARAMS;

typedef struct tagMINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

typedef struct tagWINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
} WINDOWPLACEMENT, *LPWINDOWPLACEMENT;

typedef struct tagSTYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
} STYLESTRUCT, *LPSTYLESTRUCT;

#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002
typedef struct tagHELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
} HELPINFO, *LPHELPINFO;

typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR, *LPNMHDR;

// ---- Message queue --------------------------------------------------------------------------
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_USER 4096
// A repeating timer fires at most this often (milliseconds).
#define USER_TIMER_MINIMUM 0x0000000A

// ---- Hooks ----------------------------------------------------------------------------------
#define WH_MSGFILTER (-1)
#define WH_KEYBOARD 2
#define WH_GETMESSAGE 3
#define WH_CALLWNDPROC 4
#define WH_CBT 5
#define WH_MOUSE 7
#define HC_ACTION 0
// A keyboard or mouse hook called for a message that is looked at but left in the queue.
#define HC_NOREMOVE 3
#define HCBT_CREATEWND 3
#define HCBT_DESTROYWND 4
#define HCBT_ACTIVATE 5
#define HCBT_SETFOCUS 9

typedef struct tagCBT_CREATEWNDA {
    LPCREATESTRUCTA lpcs;
    HWND hwndInsertAfter;
} CBT_CREATEWNDA, *LPCBT_CREATEWNDA;
typedef CBT_CREATEWNDA CBT_CREATEWND;

typedef struct tagCBTACTIVATESTRUCT {
    BOOL fMouse;
    HWND hWndActive;
} CBTACTIVATESTRUCT, *LPCBTACTIVATESTRUCT;

// What a WH_MOUSE hook gets in lParam (wParam is the mouse message).
typedef struct tagMOUSEHOOKSTRUCT {
    POINT pt;          // the mouse position in screen coordinates
    HWND hwnd;         // the window that is to receive the message
    UINT wHitTestCode; // HTCLIENT for a client-area message, else the hit-test code
    ULONG_PTR dwExtraInfo;
} MOUSEHOOKSTRUCT, *LPMOUSEHOOKSTRUCT;

typedef struct tagCWPSTRUCT {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
} CWPSTRUCT, *LPCWPSTRUCT;

// ---- Dialogs --------------------------------------------------------------------------------
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B

// The fixed header of a DIALOG template (2-byte packing, as the template is laid out). The menu,
// class, title, font and items follow it; DIALOGEX templates have a header of their own
// (signature 0xFFFF) that the dialog functions recognise.
#pragma pack(push, 2)
typedef struct {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
} DLGTEMPLATE;
typedef struct {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
} DLGITEMTEMPLATE;
#pragma pack(pop)
typedef DLGTEMPLATE* LPDLGTEMPLATEA;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;
typedef LPCDLGTEMPLATEA LPCDLGTEMPLATE;

// ---- Control messages the dialog manager and the desk use ------------------------------------
// (The controls themselves, and the rest of their messages, live with the standard controls.)
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BN_PUSHED BN_HILITE
#define BN_UNPUSHED BN_UNHILITE
#define BN_DBLCLK BN_DOUBLECLICKED
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1

// ---- Standard controls ----------------------------------------------------------------------
// Static controls
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define STN_CLICKED 0
#define STN_DBLCLK 1
#define STN_ENABLE 2
#define STN_DISABLE 3
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

// Edit controls
#define EM_GETRECT 0x00B2
#define EM_SETRECT 0x00B3
#define EM_SETRECTNP 0x00B4
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_SETHANDLE 0x00BC
#define EM_GETHANDLE 0x00BD
#define EM_GETTHUMB 0x00BE
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_FMTLINES 0x00C8
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETTABSTOPS 0x00CB
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
#define EM_SETWORDBREAKPROC 0x00D0
#define EM_GETWORDBREAKPROC 0x00D1
// A word-break procedure (EM_SETWORDBREAKPROC) is asked, for the text and a position, for the
// start of the word before it (WB_LEFT), of the word after it (WB_RIGHT), or whether the
// character there is a delimiter at which a line may wrap (WB_ISDELIMITER).
#define WB_LEFT 0
#define WB_RIGHT 1
#define WB_ISDELIMITER 2
typedef int(CALLBACK* EDITWORDBREAKPROCA)(LPSTR text, int current, int count, int code);
typedef EDITWORDBREAKPROCA EDITWORDBREAKPROC;
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_SETMARGINS 0x00D3
#define EM_GETMARGINS 0x00D4
#define EM_GETLIMITTEXT 0x00D5
#define EM_POSFROMCHAR 0x00D6
#define EM_CHARFROMPOS 0x00D7
#define EC_LEFTMARGIN 0x0001
#define EC_RIGHTMARGIN 0x0002
#define EC_USEFONTINFO 0xFFFF
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// List boxes
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_SELITEMRANGEEX 0x0183
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_DIR 0x018D
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTABSTOPS 0x0192
#define LB_GETHORIZONTALEXTENT 0x0193
#define LB_SETHORIZONTALEXTENT 0x0194
#define LB_SETCOLUMNWIDTH 0x0195
#define LB_ADDFILE 0x0196
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SELITEMRANGE 0x019B
#define LB_SETANCHORINDEX 0x019C
#define LB_GETANCHORINDEX 0x019D
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_SETLOCALE 0x01A5
#define LB_GETLOCALE 0x01A6
#define LB_SETCOUNT 0x01A7
#define LB_INITSTORAGE 0x01A8
#define LB_ITEMFROMPOINT 0x01A9
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// Combo boxes
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_DIR 0x0145
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_SETEXTENDEDUI 0x0155
#define CB_GETEXTENDEDUI 0x0156
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_SETLOCALE 0x0159
#define CB_GETLOCALE 0x015A
#define CB_GETTOPINDEX 0x015B
#define CB_SETTOPINDEX 0x015C
#define CB_GETHORIZONTALEXTENT 0x015D
#define CB_SETHORIZONTALEXTENT 0x015E
#define CB_GETDROPPEDWIDTH 0x015F
#define CB_SETDROPPEDWIDTH 0x0160
#define CB_INITSTORAGE 0x0161
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// Scroll bar controls
#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003
#define ESB_DISABLE_LTUP 0x0001
#define ESB_DISABLE_RTDN 0x0002
typedef struct tagSCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// The mouse wheel: one notch
#define WHEEL_DELTA 120

// Owner-drawn controls (WM_MEASUREITEM, WM_DRAWITEM, WM_DELETEITEM, WM_COMPAREITEM)
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020
#define ODS_HOTLIGHT 0x0040
#define ODS_INACTIVE 0x0080
#define ODS_NOACCEL 0x0100
#define ODS_NOFOCUSRECT 0x0200
#define ODS_COMBOBOXEDIT 0x1000

typedef struct tagMEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

typedef struct tagDRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

typedef struct tagDELETEITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    HWND hwndItem;
    ULONG_PTR itemData;
} DELETEITEMSTRUCT, *LPDELETEITEMSTRUCT;

typedef struct tagCOMPAREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    HWND hwndItem;
    UINT itemID1;
    ULONG_PTR itemData1;
    UINT itemID2;
    ULONG_PTR itemData2;
    DWORD dwLocaleId;
} COMPAREITEMSTRUCT, *LPCOMPAREITEMSTRUCT;

// Clipboard formats
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_OEMTEXT 7
#define CF_UNICODETEXT 13

// ---- Menus ----------------------------------------------------------------------------------
#define MF_INSERT 0x00000000u
#define MF_CHANGE 0x00000080u
#define MF_APPEND 0x00000100u
#define MF_DELETE 0x00000200u
#define MF_REMOVE 0x00001000u
#define MF_BYCOMMAND 0x00000000u
#define MF_BYPOSITION 0x00000400u
#define MF_SEPARATOR 0x00000800u
#define MF_ENABLED 0x00000000u
#define MF_GRAYED 0x00000001u
#define MF_DISABLED 0x00000002u
#define MF_UNCHECKED 0x00000000u
#define MF_CHECKED 0x00000008u
#define MF_USECHECKBITMAPS 0x00000200u
#define MF_STRING 0x00000000u
#define MF_BITMAP 0x00000004u
#define MF_OWNERDRAW 0x00000100u
#define MF_POPUP 0x00000010u
#define MF_MENUBARBREAK 0x00000020u
#define MF_MENUBREAK 0x00000040u
#define MF_UNHILITE 0x00000000u
#define MF_HILITE 0x00000080u
#define MF_DEFAULT 0x00001000u
#define MF_SYSMENU 0x00002000u
#define MF_HELP 0x00004000u
#define MF_RIGHTJUSTIFY 0x00004000u
#define MF_MOUSESELECT 0x00008000u
#define MF_END 0x00000080u

#define TPM_LEFTBUTTON 0x0000u
#define TPM_RIGHTBUTTON 0x0002u
#define TPM_LEFTALIGN 0x0000u
#define TPM_CENTERALIGN 0x0004u
#define TPM_RIGHTALIGN 0x0008u
#define TPM_TOPALIGN 0x0000u
#define TPM_VCENTERALIGN 0x0010u
#define TPM_BOTTOMALIGN 0x0020u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u

// ---- Cursors and icons ----------------------------------------------------------------------
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

// ---- Help -----------------------------------------------------------------------------------
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_SETINDEX 0x0005
#define HELP_SETCONTENTS 0x0005
#define HELP_CONTEXTPOPUP 0x0008
#define HELP_FORCEFILE 0x0009
#define HELP_CONTEXTMENU 0x000A
#define HELP_FINDER 0x000B
#define HELP_WM_HELP 0x000C
#define HELP_SETPOPUP_POS 0x000D
#define HELP_KEY 0x0101
#define HELP_COMMAND 0x0102
#define HELP_PARTIALKEY 0x0105
#define HELP_MULTIKEY 0x0201
#define HELP_SETWINPOS 0x0203

extern "C" {

// ---- Classes --------------------------------------------------------------------------------
// Class names compare without regard to case. A class is found among those its module
// registered, then among global classes (CS_GLOBALCLASS and the platform's own), then among the
// classes any other module registered.
SUITE_EXPORT ATOM RegisterClassA(const WNDCLASSA* wc);
SUITE_EXPORT ATOM RegisterClassExA(const WNDCLASSEXA* wc);
// Fails while windows of the class exist, and for the platform's own classes.
SUITE_EXPORT BOOL UnregisterClassA(LPCSTR name, HINSTANCE instance);
SUITE_EXPORT BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, LPWNDCLASSA wc);
SUITE_EXPORT BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR name, LPWNDCLASSEXA wc);
SUITE_EXPORT int GetClassNameA(HWND hwnd, LPSTR buffer, int size);
SUITE_EXPORT DWORD GetClassLongA(HWND hwnd, int index);
SUITE_EXPORT DWORD SetClassLongA(HWND hwnd, int index, LONG value);
SUITE_EXPORT ULONG_PTR GetClassLongPtrA(HWND hwnd, int index);
SUITE_EXPORT ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value);

// ---- Windows --------------------------------------------------------------------------------
// A top-level window given CW_USEDEFAULT is placed at (0, 0) with 3/4 of the screen's size.
// Windows that are neither child nor popup always have a caption.
SUITE_EXPORT HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                                  int x, int y, int width, int height, HWND parent, HMENU menu,
                                  HINSTANCE instance, LPVOID param);
SUITE_EXPORT BOOL DestroyWindow(HWND hwnd);
SUITE_EXPORT BOOL IsWindow(HWND hwnd);
SUITE_EXPORT BOOL IsWindowVisible(HWND hwnd);
SUITE_EXPORT BOOL IsWindowEnabled(HWND hwnd);
SUITE_EXPORT BOOL IsWindowUnicode(HWND hwnd);
SUITE_EXPORT BOOL IsIconic(HWND hwnd);
SUITE_EXPORT BOOL IsZoomed(HWND hwnd);
SUITE_EXPORT BOOL IsChild(HWND parent, HWND hwnd);
SUITE_EXPORT BOOL EnableWindow(HWND hwnd, BOOL enable);
SUITE_EXPORT BOOL ShowWindow(HWND hwnd, int command);
SUITE_EXPORT BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy,
                               UINT flags);
SUITE_EXPORT BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
SUITE_EXPORT BOOL BringWindowToTop(HWND hwnd);
SUITE_EXPORT HDWP BeginDeferWindowPos(int count);
SUITE_EXPORT HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int cx,
                                 int cy, UINT flags);
SUITE_EXPORT BOOL EndDeferWindowPos(HDWP info);
SUITE_EXPORT BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
SUITE_EXPORT BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
// Window rectangles are in screen coordinates. Captioned and bordered windows have a fixed
// frame: a border of 1 pixel (WS_BORDER), 3 (WS_DLGFRAME, a modal frame) or 4 (WS_THICKFRAME),
// plus 2 for WS_EX_CLIENTEDGE and 1 for WS_EX_STATICEDGE, a caption of 19 pixels (WS_CAPTION),
// a menu bar of 19 pixels for a top-level window with a menu, and scroll bars of 16 pixels for
// WS_VSCROLL and WS_HSCROLL.
SUITE_EXPORT BOOL GetWindowRect(HWND hwnd, LPRECT rect);
SUITE_EXPORT BOOL GetClientRect(HWND hwnd, LPRECT rect);
SUITE_EXPORT BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
SUITE_EXPORT BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
SUITE_EXPORT BOOL ClientToScreen(HWND hwnd, LPPOINT point);
SUITE_EXPORT BOOL ScreenToClient(HWND hwnd, LPPOINT point);
// Either window may be null (the screen). The low word of the result is the horizontal shift,
// the high word the vertical one.
SUITE_EXPORT int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
SUITE_EXPORT HWND WindowFromPoint(POINT point);
SUITE_EXPORT HWND ChildWindowFromPoint(HWND parent, POINT point);
SUITE_EXPORT HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
SUITE_EXPORT HWND GetDesktopWindow();
// The parent of a child window; the owner of a popup; null for other top-level windows.
SUITE_EXPORT HWND GetParent(HWND hwnd);
SUITE_EXPORT HWND SetParent(HWND hwnd, HWND parent);
SUITE_EXPORT HWND GetAncestor(HWND hwnd, UINT flags);
SUITE_EXPORT HWND GetWindow(HWND hwnd, UINT command);
SUITE_EXPORT HWND GetTopWindow(HWND hwnd);
SUITE_EXPORT HWND GetLastActivePopup(HWND hwnd);
SUITE_EXPORT BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
SUITE_EXPORT BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);
SUITE_EXPORT HWND FindWindowA(LPCSTR className, LPCSTR windowName);
SUITE_EXPORT HWND FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR windowName);
// The platform runs one thread in one process: both are numbered 1.
SUITE_EXPORT DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

SUITE_EXPORT LONG GetWindowLongA(HWND hwnd, int index);
SUITE_EXPORT LONG SetWindowLongA(HWND hwnd, int index, LONG value);
// 16-bit values in a window's extra bytes (index 0 and up); 0 outside them.
SUITE_EXPORT WORD GetWindowWord(HWND hwnd, int index);
SUITE_EXPORT WORD SetWindowWord(HWND hwnd, int index, WORD value);
SUITE_EXPORT LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
SUITE_EXPORT LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
SUITE_EXPORT BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
SUITE_EXPORT int GetWindowTextA(HWND hwnd, LPSTR buffer, int size);
SUITE_EXPORT int GetWindowTextLengthA(HWND hwnd);

SUITE_EXPORT BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data);
SUITE_EXPORT HANDLE GetPropA(HWND hwnd, LPCSTR name);
SUITE_EXPORT HANDLE RemovePropA(HWND hwnd, LPCSTR name);
SUITE_EXPORT int EnumPropsA(HWND hwnd, PROPENUMPROCA proc);

// ---- Focus, activation, capture, keyboard and mouse state ----------------------------------
SUITE_EXPORT HWND SetFocus(HWND hwnd);
SUITE_EXPORT HWND GetFocus();
SUITE_EXPORT HWND SetActiveWindow(HWND hwnd);
SUITE_EXPORT HWND GetActiveWindow();
SUITE_EXPORT BOOL SetForegroundWindow(HWND hwnd);
SUITE_EXPORT HWND GetForegroundWindow();
SUITE_EXPORT HWND SetCapture(HWND hwnd);
SUITE_EXPORT BOOL ReleaseCapture();
SUITE_EXPORT HWND GetCapture();
// The state of a key as of the last input message taken from the queue (high bit: down, low
// bit: toggled); GetAsyncKeyState gives the state of the keyboard now.
SUITE_EXPORT SHORT GetKeyState(int key);
SUITE_EXPORT SHORT GetAsyncKeyState(int key);
SUITE_EXPORT BOOL GetKeyboardState(BYTE* state);
SUITE_EXPORT BOOL GetCursorPos(LPPOINT point);
SUITE_EXPORT BOOL SetCursorPos(int x, int y);
SUITE_EXPORT UINT GetDoubleClickTime();

// ---- Messages -------------------------------------------------------------------------------
SUITE_EXPORT LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
SUITE_EXPORT BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
SUITE_EXPORT BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
SUITE_EXPORT BOOL SendNotifyMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
SUITE_EXPORT void PostQuitMessage(int exitCode);
SUITE_EXPORT LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam,
                                     LPARAM lParam);
SUITE_EXPORT LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the next message: posted messages first, then WM_QUIT, input, WM_PAINT and WM_TIMER, as
// Windows orders them. When nothing is waiting, the desk's idle handler is asked to act; then
// the wait for the next timer passes at once on a pinned clock (the clock is moved on to it) or
// in real time otherwise. With no timer and nothing the desk does, the thread would wait
// forever: GetMessage then returns -1 with a WM_NULL message instead.
SUITE_EXPORT BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last);
SUITE_EXPORT BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
SUITE_EXPORT BOOL WaitMessage();
SUITE_EXPORT LRESULT DispatchMessageA(const MSG* msg);
SUITE_EXPORT BOOL TranslateMessage(const MSG* msg);
SUITE_EXPORT DWORD GetMessagePos();
SUITE_EXPORT LONG GetMessageTime();
SUITE_EXPORT BOOL InSendMessage();
// Ids from 0xC000; the same name (without regard to case) gives the same id.
SUITE_EXPORT UINT RegisterWindowMessageA(LPCSTR name);

SUITE_EXPORT UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
SUITE_EXPORT BOOL KillTimer(HWND hwnd, UINT_PTR id);

// The scroll bars of a window (SB_HORZ, SB_VERT; SB_CTL passes to a scroll bar control as the
// SBM_ messages). A window's bar shows when its range can scroll (the range wider than the page)
// and hides when it cannot, unless SIF_DISABLENOSCROLL keeps it shown (then disabled); that
// changes WS_HSCROLL or WS_VSCROLL and the client area. The position stays within
// [min, max - page + 1]. ShowScrollBar shows or hides a bar whatever its range.
SUITE_EXPORT int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
SUITE_EXPORT BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
// The previous position.
SUITE_EXPORT int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
SUITE_EXPORT int GetScrollPos(HWND hwnd, int bar);
SUITE_EXPORT BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
SUITE_EXPORT BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max);
SUITE_EXPORT BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
SUITE_EXPORT BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

// Hooks of the kinds WH_CBT, WH_CALLWNDPROC, WH_GETMESSAGE, WH_KEYBOARD and WH_MOUSE. A thread id
// of 0 hooks every thread; another runs the hook only in that thread (GetCurrentThreadId). The
// newest hook is called first; CallNextHookEx passes on to the next one that runs in the thread.
// Keyboard and mouse hooks are called as GetMessage or PeekMessage takes a key or mouse message
// from the input (HC_ACTION; HC_NOREMOVE when PM_NOREMOVE leaves it there); a nonzero answer
// throws the message away.
SUITE_EXPORT HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE module, DWORD threadId);
SUITE_EXPORT BOOL UnhookWindowsHookEx(HHOOK hook);
SUITE_EXPORT LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// Offers a message of a modal loop (code MSGF_DIALOGBOX, MSGF_MENU, ...) to the WH_MSGFILTER
// hooks; TRUE when one of them processed it.
SUITE_EXPORT BOOL CallMsgFilterA(LPMSG msg, int code);

// ---- Painting -------------------------------------------------------------------------------
SUITE_EXPORT HDC GetDC(HWND hwnd);
SUITE_EXPORT HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
SUITE_EXPORT HDC GetWindowDC(HWND hwnd);
SUITE_EXPORT int ReleaseDC(HWND hwnd, HDC dc);
SUITE_EXPORT HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
SUITE_EXPORT BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
SUITE_EXPORT BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
SUITE_EXPORT BOOL ValidateRect(HWND hwnd, const RECT* rect);
SUITE_EXPORT BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
SUITE_EXPORT BOOL UpdateWindow(HWND hwnd);
SUITE_EXPORT BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
SUITE_EXPORT HWND WindowFromDC(HDC dc);

// ---- Dialogs --------------------------------------------------------------------------------
// Dialogs are built from DIALOG and DIALOGEX templates in dialog units of the template's font.
// A modal dialog tells the desk when it opens; one that nobody drives is cancelled.
SUITE_EXPORT INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                                     DLGPROC proc, LPARAM param);
SUITE_EXPORT INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate,
                                             HWND owner, DLGPROC proc, LPARAM param);
SUITE_EXPORT HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                                     DLGPROC proc, LPARAM param);
SUITE_EXPORT HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate,
                                             HWND owner, DLGPROC proc, LPARAM param);
SUITE_EXPORT BOOL EndDialog(HWND dialog, INT_PTR result);
SUITE_EXPORT LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
SUITE_EXPORT BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
SUITE_EXPORT HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
SUITE_EXPORT HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
SUITE_EXPORT BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The base units of the system font: 8 pixels across, 16 down.
SUITE_EXPORT LONG GetDialogBaseUnits();
SUITE_EXPORT HWND GetDlgItem(HWND dialog, int id);
SUITE_EXPORT int GetDlgCtrlID(HWND hwnd);
SUITE_EXPORT LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam,
                                         LPARAM lParam);
SUITE_EXPORT BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
SUITE_EXPORT UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
SUITE_EXPORT BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
SUITE_EXPORT UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
SUITE_EXPORT BOOL CheckDlgButton(HWND dialog, int id, UINT check);
SUITE_EXPORT UINT IsDlgButtonChecked(HWND dialog, int id);
SUITE_EXPORT BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

// ---- Menus ----------------------------------------------------------------------------------
SUITE_EXPORT HMENU CreateMenu();
SUITE_EXPORT HMENU CreatePopupMenu();
// Destroys the menu and its submenus.
SUITE_EXPORT BOOL DestroyMenu(HMENU menu);
SUITE_EXPORT BOOL IsMenu(HMENU menu);
SUITE_EXPORT BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR item);
SUITE_EXPORT BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup,
                              LPCSTR item);
SUITE_EXPORT BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup,
                              LPCSTR item);
// DeleteMenu destroys a submenu it takes away; RemoveMenu leaves it to the caller.
SUITE_EXPORT BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
SUITE_EXPORT BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
SUITE_EXPORT DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
SUITE_EXPORT BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
SUITE_EXPORT BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
SUITE_EXPORT BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
SUITE_EXPORT UINT GetMenuState(HMENU menu, UINT item, UINT flags);
SUITE_EXPORT int GetMenuItemCount(HMENU menu);
SUITE_EXPORT UINT GetMenuItemID(HMENU menu, int position);
SUITE_EXPORT int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
SUITE_EXPORT HMENU GetSubMenu(HMENU menu, int position);
SUITE_EXPORT HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
SUITE_EXPORT HMENU LoadMenuIndirectA(const void* menuTemplate);
SUITE_EXPORT HMENU GetMenu(HWND hwnd);
SUITE_EXPORT BOOL SetMenu(HWND hwnd, HMENU menu);
SUITE_EXPORT BOOL DrawMenuBar(HWND hwnd);
SUITE_EXPORT HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// The menu opens (WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP; nothing with TPM_NONOTIFY),
// the desk looks through it (every submenu is initialised as it is opened) and chooses the item
// (none unless it says so), which is highlighted (WM_MENUSELECT); the menu closes
// (WM_MENUSELECT 0xFFFF, WM_EXITMENULOOP). Only an enabled command can be chosen. Without
// TPM_RETURNCMD the chosen command is posted to the owner as WM_COMMAND and the result is nonzero
// when an item was chosen.
SUITE_EXPORT BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                 const RECT* rect);

// ---- Cursors and icons ----------------------------------------------------------------------
// A null instance gives the standard cursors (IDC_*); otherwise an RT_GROUP_CURSOR resource.
SUITE_EXPORT HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
SUITE_EXPORT HICON LoadIconA(HINSTANCE instance, LPCSTR name);
SUITE_EXPORT HCURSOR SetCursor(HCURSOR cursor);
SUITE_EXPORT HCURSOR GetCursor();
SUITE_EXPORT int ShowCursor(BOOL show);
SUITE_EXPORT BOOL DestroyCursor(HCURSOR cursor);
SUITE_EXPORT BOOL DestroyIcon(HICON icon);
// ---- Keyboard accelerators ---------------------------------------------------------------
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
typedef struct tagACCEL {
    BYTE fVirt; // FVIRTKEY: key is a virtual-key code; else a character
    WORD key;
    WORD cmd;
} ACCEL, *LPACCEL;
// An accelerator table from an RT_ACCELERATOR resource (8-byte entries: flags, key, command, and
// a pad word; 0x80 in the flags marks the last) or from entries. Tables live until destroyed.
SUITE_EXPORT HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
SUITE_EXPORT HACCEL CreateAcceleratorTableA(LPACCEL entries, int count);
SUITE_EXPORT BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to `count` entries (all when entries is null: returns the number of entries).
SUITE_EXPORT int CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count);
// For a key message (WM_KEYDOWN, WM_SYSKEYDOWN: virtual keys with Shift, Ctrl and Alt as held)
// or a character message (WM_CHAR, WM_SYSCHAR: characters) that matches an entry, sends
// WM_COMMAND (the command in the low word, 1 in the high word) to the window and returns 1;
// otherwise 0, and the caller goes on with TranslateMessage and DispatchMessage.
SUITE_EXPORT int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg);
// Paints an icon at its size with its mask (a standard icon as a framed square).
SUITE_EXPORT BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// ---- Clipboard ------------------------------------------------------------------------------
// One clipboard for the process, holding text (CF_TEXT). There is no global memory: the handle
// given to SetClipboardData for CF_TEXT is read as the address of NUL-terminated text, which the
// clipboard copies (the caller keeps its block). GetClipboardData gives the address of the
// clipboard's own copy, valid until the clipboard is emptied or set again. Other formats are
// refused.
SUITE_EXPORT BOOL OpenClipboard(HWND owner);
SUITE_EXPORT BOOL CloseClipboard();
SUITE_EXPORT BOOL EmptyClipboard();
SUITE_EXPORT HANDLE SetClipboardData(UINT format, HANDLE data);
SUITE_EXPORT HANDLE GetClipboardData(UINT format);
SUITE_EXPORT BOOL IsClipboardFormatAvailable(UINT format);

// ---- Help -----------------------------------------------------------------------------------
// Help requests go to the desk, which records them.
SUITE_EXPORT BOOL WinHelpA(HWND hwnd, LPCSTR helpFile, UINT command, ULONG_PTR data);

// ---- Rectangles -----------------------------------------------------------------------------
SUITE_EXPORT BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
SUITE_EXPORT BOOL SetRectEmpty(LPRECT rect);
SUITE_EXPORT BOOL CopyRect(LPRECT dest, const RECT* src);
SUITE_EXPORT BOOL IsRectEmpty(const RECT* rect);
SUITE_EXPORT BOOL EqualRect(const RECT* a, const RECT* b);
SUITE_EXPORT BOOL PtInRect(const RECT* rect, POINT point);
SUITE_EXPORT BOOL OffsetRect(LPRECT rect, int dx, int dy);
SUITE_EXPORT BOOL InflateRect(LPRECT rect, int dx, int dy);
SUITE_EXPORT BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b);
SUITE_EXPORT BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b);
SUITE_EXPORT BOOL SubtractRect(LPRECT dest, const RECT* a, const RECT* b);
}

#define RegisterClass RegisterClassA
#define RegisterClassEx RegisterClassExA
#define UnregisterClass UnregisterClassA
#define GetClassInfo GetClassInfoA
#define GetClassInfoEx GetClassInfoExA
#define GetClassName GetClassNameA
#define GetClassLong GetClassLongA
#define SetClassLong SetClassLongA
#define GetClassLongPtr GetClassLongPtrA
#define SetClassLongPtr SetClassLongPtrA
#define CreateWindowEx CreateWindowExA
#define CreateWindowA(className, windowName, style, x, y, width, height, parent, menu, instance,   \
                      param)                                                                       \
    CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance,  \
                    param)
#define CreateWindow CreateWindowA
#define FindWindow FindWindowA
#define FindWindowEx FindWindowExA
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA
#define GetWindowLongPtr GetWindowLongPtrA
#define SetWindowLongPtr SetWindowLongPtrA
#define SetWindowText SetWindowTextA
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA
#define SetProp SetPropA
#define GetProp GetPropA
#define RemoveProp RemovePropA
#define EnumProps EnumPropsA
#define GetNextWindow GetWindow
#define SendMessage SendMessageA
#define PostMessage PostMessageA
#define PostThreadMessage PostThreadMessageA
#define SendNotifyMessage SendNotifyMessageA
#define CallWindowProc CallWindowProcA
#define DefWindowProc DefWindowProcA
#define GetMessage GetMessageA
#define PeekMessage PeekMessageA
#define DispatchMessage DispatchMessageA
#define RegisterWindowMessage RegisterWindowMessageA
#define SetWindowsHookEx SetWindowsHookExA
#define CallMsgFilter CallMsgFilterA
#define DialogBoxParam DialogBoxParamA
#define DialogBoxIndirectParam DialogBoxIndirectParamA
#define CreateDialogParam CreateDialogParamA
#define CreateDialogIndirectParam CreateDialogIndirectParamA
#define DialogBoxA(instance, name, owner, proc) DialogBoxParamA(instance, name, owner, proc, 0)
#define DialogBox DialogBoxA
#define DialogBoxIndirectA(instance, tmpl, owner, proc)                                            \
    DialogBoxIndirectParamA(instance, tmpl, owner, proc, 0)
#define DialogBoxIndirect DialogBoxIndirectA
#define CreateDialogA(instance, name, owner, proc)                                                 \
    CreateDialogParamA(instance, name, owner, proc, 0)
#define CreateDialog CreateDialogA
#define CreateDialogIndirectA(instance, tmpl, owner, proc)                                         \
    CreateDialogIndirectParamA(instance, tmpl, owner, proc, 0)
#define CreateDialogIndirect CreateDialogIndirectA
#define DefDlgProc DefDlgProcA
#define IsDialogMessage IsDialogMessageA
#define SendDlgItemMessage SendDlgItemMessageA
#define SetDlgItemText SetDlgItemTextA
#define GetDlgItemText GetDlgItemTextA
#define AppendMenu AppendMenuA
#define InsertMenu InsertMenuA
#define ModifyMenu ModifyMenuA
#define GetMenuString GetMenuStringA
#define LoadMenu LoadMenuA
#define LoadMenuIndirect LoadMenuIndirectA
#define LoadCursor LoadCursorA
#define LoadIcon LoadIconA
#define LoadAccelerators LoadAcceleratorsA
#define CreateAcceleratorTable CreateAcceleratorTableA
#define CopyAcceleratorTable CopyAcceleratorTableA
#define TranslateAccelerator TranslateAcceleratorA
#define WinHelp WinHelpA
