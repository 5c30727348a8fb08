// Message maps: the table through which a class says which member function handles which
// message, command or notification.
//
//     // in the class:
//     DECLARE_MESSAGE_MAP()
//     // in its source file:
//     BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//         ON_WM_PAINT()
//         ON_BN_CLICKED(IDC_APPLY, OnApply)
//         ON_NOTIFY(NM_DBLCLK, IDC_LIST, OnListDblClk)
//     END_MESSAGE_MAP()
//
// A class's map is searched first, then its base class's map, up to CCmdTarget's, which is empty.
// Within one map the first matching entry wins. Each entry macro names the handler with the
// parameters the class library documents for it (OnSize(UINT nType, int cx, int cy), ...); the
// compiler checks the handler's type where the entry is written.
//
// Window message entries (ON_WM_*) and control notifications need CWnd (wnd.h); command entries
// (ON_COMMAND, ON_UPDATE_COMMAND_UI) work in any CCmdTarget.
#pragma once

#include <bit>

#include "platform/win/winuser.h"

#define afx_msg

class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;
class CMenu;
class CScrollBar;
class CListBox;
class CPoint;

// A member function of any class derived from CCmdTarget, in the form the map stores it.
typedef void (CCmdTarget::*AFX_PMSG)();

// One call of a handler: what the message carried and what the handler gives back.
struct AFX_MSGCALL {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT nID = 0;           // commands and notifications: the command or control id
    int nCode = 0;          // commands and notifications: the notification code
    void* pExtra = nullptr; // CCmdUI* for CN_UPDATE_COMMAND_UI, AFX_NOTIFY* for notifications
    LRESULT lResult = 0;    // the message's result
};

// Calls `pfn` on the target with the parameters taken from the call; FALSE when the handler
// declines the message (the _EX entries), so that the search goes on.
typedef BOOL (*AFX_PMSGCALL)(CCmdTarget* pTarget, AFX_PMSG pfn, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;            // the window message (WM_COMMAND, WM_NOTIFY, ...); 0 ends the map
    UINT nCode;               // notifications: their code's low word; CN_UPDATE_COMMAND_UI
    UINT nID;                 // the first command or control id
    UINT nLastID;             // the last command or control id of a range
    const UINT* pnRegistered; // ON_REGISTERED_MESSAGE: where the message's id is kept
    AFX_PMSGCALL pfnCall;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)(); // nullptr for CCmdTarget's map
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Passed with WM_NOTIFY notifications (pExtra of OnCmdMsg).
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// What OnCmdMsg reports when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// Codes of OnCmdMsg: a command, or the question of its user-interface state. Notifications pass
// their code (BN_CLICKED, LBN_SELCHANGE, ...), WM_NOTIFY notifications MAKELONG(code, WM_NOTIFY).
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (-1)

// The class library's own messages.
#define WM_CTLCOLOR 0x0019 // the one entry for all WM_CTLCOLOR* messages
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#define WM_COMMANDHELP 0x0365
#define WM_HELPHITTEST 0x0366
#define WM_KICKIDLE 0x036A
#define WM_QUERYCENTERWND 0x036B
// A message a parent hands back to the control it came from is WM_REFLECT_BASE + message.
#define WM_REFLECT_BASE 0xBC00

// WM_CTLCOLOR's kinds (message - WM_CTLCOLORMSGBOX).
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// Standard command ids and help context bases.
#define ID_HELP_INDEX 0xE142
#define ID_HELP_USING 0xE144
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP 0xE146
#define ID_DEFAULT_HELP 0xE147
#define HID_BASE_COMMAND 0x00010000u
#define HID_BASE_RESOURCE 0x00020000u

// Handlers travel in the map as AFX_PMSG; each call turns them back into their own type
// (AfxMsgFxn), so every handler is called with the type it was declared with.
template <typename Pmf> inline AFX_PMSG AfxMsgPtr(Pmf pmf) {
    static_assert(sizeof(Pmf) == sizeof(AFX_PMSG));
    return std::bit_cast<AFX_PMSG>(pmf);
}
template <typename Pmf> inline Pmf AfxMsgFxn(AFX_PMSG pfn) {
    static_assert(sizeof(Pmf) == sizeof(AFX_PMSG));
    return std::bit_cast<Pmf>(pfn);
}

// ---- Declaring and defining a map ----------------------------------------------------------

#define DECLARE_MESSAGE_MAP()                                                                      \
  protected:                                                                                       \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// clang-format off
#define END_MESSAGE_MAP()                                                                          \
            {0, 0, 0, 0, nullptr, nullptr, nullptr}};                                              \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,                    \
                                              &_messageEntries[0]};                                \
        return &messageMap;                                                                        \
    }
// clang-format on

// ---- Handler calls (implemented with CCmdTarget and CWnd) ----------------------------------

SUITE_EXPORT BOOL AfxCall_Command(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_CommandEx(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_CommandRange(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_CommandRangeEx(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_UpdateCommandUI(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_UpdateCommandUIRange(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_Notify(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_NotifyEx(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_NotifyRange(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_NotifyRangeEx(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_ReflectCommand(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_ReflectCommandEx(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_ReflectNotify(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_ReflectNotifyEx(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);

SUITE_EXPORT BOOL AfxCall_v_v(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_lwl(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnCreate(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnEraseBkgnd(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnSize(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnMove(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnShowWindow(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnTimer(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_Mouse(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_FocusWnd(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnCaptureChanged(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnSysCommand(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnDrawItem(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnMeasureItem(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnCompareItem(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnDeleteItem(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnCtlColor(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_CtlColorReflect(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_Key(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnGetDlgCode(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnSetCursor(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_Scroll(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnQueryDragIcon(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnContextMenu(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnActivate(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnEnable(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnGetMinMaxInfo(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnInitMenuPopup(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnParentNotify(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnWindowPosChanged(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnMouseActivate(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);

// ---- Commands, notifications and messages ---------------------------------------------------

#define AFX_ENTRY(message, code, id, lastId, call, pmf)                                            \
    {(UINT)(message), (UINT)(code), (UINT)(id), (UINT)(lastId), nullptr, &call, AfxMsgPtr(pmf)},

// void handler()
#define ON_COMMAND(id, memberFxn)                                                                  \
    AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, AfxCall_Command,                                     \
              static_cast<void (CCmdTarget::*)()>(&ThisClass::memberFxn))
// BOOL handler(UINT nID): FALSE leaves the command unhandled by this target.
#define ON_COMMAND_EX(id, memberFxn)                                                               \
    AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, AfxCall_CommandEx,                                   \
              static_cast<BOOL (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))
// void handler(UINT nID) for every id from id to idLast.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                    \
    AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, AfxCall_CommandRange,                            \
              static_cast<void (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                 \
    AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, AfxCall_CommandRangeEx,                          \
              static_cast<BOOL (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))
// void handler(CCmdUI* pCmdUI)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                        \
    AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, AfxCall_UpdateCommandUI,                   \
              static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn))
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                          \
    AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, AfxCall_UpdateCommandUIRange,          \
              static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn))

// A control's notification through WM_COMMAND: void handler().
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                     \
    AFX_ENTRY(WM_COMMAND, (WORD)(wNotifyCode), id, id, AfxCall_Command,                            \
              static_cast<void (CCmdTarget::*)()>(&ThisClass::memberFxn))
// void handler(UINT nID)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                       \
    AFX_ENTRY(WM_COMMAND, (WORD)(wNotifyCode), id, idLast, AfxCall_CommandRange,                   \
              static_cast<void (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))

// WM_NOTIFY: void handler(NMHDR* pNMHDR, LRESULT* pResult)
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                      \
    AFX_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, id, AfxCall_Notify,                              \
              static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn))
// BOOL handler(UINT id, NMHDR* pNMHDR, LRESULT* pResult): FALSE leaves it unhandled.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                   \
    AFX_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, id, AfxCall_NotifyEx,                            \
              static_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn))
// void handler(UINT id, NMHDR* pNMHDR, LRESULT* pResult)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                        \
    AFX_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, idLast, AfxCall_NotifyRange,                     \
              static_cast<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn))
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                     \
    AFX_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, idLast, AfxCall_NotifyRangeEx,                   \
              static_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn))

// Notifications a parent hands back to the control they came from, in the control's map:
// void handler() / BOOL handler() (FALSE: the parent's map handles it too).
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                 \
    AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, (WORD)(wNotifyCode), 0, 0, AfxCall_ReflectCommand,     \
              static_cast<void (CCmdTarget::*)()>(&ThisClass::memberFxn))
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                              \
    AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, (WORD)(wNotifyCode), 0, 0, AfxCall_ReflectCommandEx,   \
              static_cast<BOOL (CCmdTarget::*)()>(&ThisClass::memberFxn))
// void handler(NMHDR*, LRESULT*) / BOOL handler(NMHDR*, LRESULT*)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                  \
    AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(wNotifyCode), 0, 0, AfxCall_ReflectNotify,       \
              static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn))
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                               \
    AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(wNotifyCode), 0, 0, AfxCall_ReflectNotifyEx,     \
              static_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn))

// Any message: LRESULT handler(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn)                                                             \
    AFX_ENTRY(message, 0, 0, 0, AfxCall_lwl,                                                       \
              static_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))
// A message registered with RegisterWindowMessage; nMessageVariable is the UINT that holds its
// id (read when the message arrives, so it may be set after the map was built).
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                         \
    {0xC000,                                                                                       \
     0,                                                                                            \
     0,                                                                                            \
     0,                                                                                            \
     &nMessageVariable,                                                                            \
     &AfxCall_lwl,                                                                                 \
     AfxMsgPtr(static_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))},

// ---- Control notifications ------------------------------------------------------------------

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)

#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_ERRSPACE(id, memberFxn) ON_CONTROL(EN_ERRSPACE, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)

#define ON_LBN_ERRSPACE(id, memberFxn) ON_CONTROL(LBN_ERRSPACE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)

#define ON_CBN_ERRSPACE(id, memberFxn) ON_CONTROL(CBN_ERRSPACE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)

#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- Window messages (handlers of CWnd, with the parameters the class library documents) ----

#define AFX_WM_ENTRY(message, call, type, memberFxn)                                               \
    AFX_ENTRY(message, 0, 0, 0, call, static_cast<type>(&ThisClass::memberFxn))

#define ON_WM_CREATE()                                                                             \
    AFX_WM_ENTRY(WM_CREATE, AfxCall_OnCreate, int (CWnd::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, AfxCall_v_v, void (CWnd::*)(), OnDestroy)
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, AfxCall_v_v, void (CWnd::*)(), OnNcDestroy)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, AfxCall_v_v, void (CWnd::*)(), OnClose)
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, AfxCall_v_v, void (CWnd::*)(), OnPaint)
#define ON_WM_SYSCOLORCHANGE()                                                                     \
    AFX_WM_ENTRY(WM_SYSCOLORCHANGE, AfxCall_v_v, void (CWnd::*)(), OnSysColorChange)
#define ON_WM_CANCELMODE() AFX_WM_ENTRY(WM_CANCELMODE, AfxCall_v_v, void (CWnd::*)(), OnCancelMode)
#define ON_WM_ERASEBKGND()                                                                         \
    AFX_WM_ENTRY(WM_ERASEBKGND, AfxCall_OnEraseBkgnd, BOOL (CWnd::*)(CDC*), OnEraseBkgnd)
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE, AfxCall_OnSize, void (CWnd::*)(UINT, int, int), OnSize)
#define ON_WM_MOVE() AFX_WM_ENTRY(WM_MOVE, AfxCall_OnMove, void (CWnd::*)(int, int), OnMove)
#define ON_WM_SHOWWINDOW()                                                                         \
    AFX_WM_ENTRY(WM_SHOWWINDOW, AfxCall_OnShowWindow, void (CWnd::*)(BOOL, UINT), OnShowWindow)
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, AfxCall_OnTimer, void (CWnd::*)(UINT), OnTimer)
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, AfxCall_OnEnable, void (CWnd::*)(BOOL), OnEnable)

#define AFX_MOUSE_ENTRY(message, memberFxn)                                                        \
    AFX_WM_ENTRY(message, AfxCall_Mouse, void (CWnd::*)(UINT, CPoint), memberFxn)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)

#define ON_WM_SETFOCUS()                                                                           \
    AFX_WM_ENTRY(WM_SETFOCUS, AfxCall_FocusWnd, void (CWnd::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS()                                                                          \
    AFX_WM_ENTRY(WM_KILLFOCUS, AfxCall_FocusWnd, void (CWnd::*)(CWnd*), OnKillFocus)
#define ON_WM_CAPTURECHANGED()                                                                     \
    AFX_WM_ENTRY(WM_CAPTURECHANGED, AfxCall_OnCaptureChanged, void (CWnd::*)(CWnd*),               \
                 OnCaptureChanged)
#define ON_WM_SYSCOMMAND()                                                                         \
    AFX_WM_ENTRY(WM_SYSCOMMAND, AfxCall_OnSysCommand, void (CWnd::*)(UINT, LPARAM), OnSysCommand)

#define ON_WM_DRAWITEM()                                                                           \
    AFX_WM_ENTRY(WM_DRAWITEM, AfxCall_OnDrawItem, void (CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_MEASUREITEM()                                                                        \
    AFX_WM_ENTRY(WM_MEASUREITEM, AfxCall_OnMeasureItem, void (CWnd::*)(int, LPMEASUREITEMSTRUCT),  \
                 OnMeasureItem)
#define ON_WM_COMPAREITEM()                                                                        \
    AFX_WM_ENTRY(WM_COMPAREITEM, AfxCall_OnCompareItem, int (CWnd::*)(int, LPCOMPAREITEMSTRUCT),   \
                 OnCompareItem)
#define ON_WM_DELETEITEM()                                                                         \
    AFX_WM_ENTRY(WM_DELETEITEM, AfxCall_OnDeleteItem, void (CWnd::*)(int, LPDELETEITEMSTRUCT),     \
                 OnDeleteItem)
// HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor), for every WM_CTLCOLOR* message.
#define ON_WM_CTLCOLOR()                                                                           \
    AFX_WM_ENTRY(WM_CTLCOLOR, AfxCall_OnCtlColor, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)
// In a control's map: HBRUSH CtlColor(CDC* pDC, UINT nCtlColor); a null brush leaves the
// message to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                   \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, AfxCall_CtlColorReflect,                           \
                 HBRUSH(CWnd::*)(CDC*, UINT), CtlColor)

#define AFX_KEY_ENTRY(message, memberFxn)                                                          \
    AFX_WM_ENTRY(message, AfxCall_Key, void (CWnd::*)(UINT, UINT, UINT), memberFxn)
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() AFX_KEY_ENTRY(WM_SYSCHAR, OnSysChar)
#define ON_WM_GETDLGCODE()                                                                         \
    AFX_WM_ENTRY(WM_GETDLGCODE, AfxCall_OnGetDlgCode, UINT (CWnd::*)(), OnGetDlgCode)
#define ON_WM_SETCURSOR()                                                                          \
    AFX_WM_ENTRY(WM_SETCURSOR, AfxCall_OnSetCursor, BOOL (CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_HSCROLL()                                                                            \
    AFX_WM_ENTRY(WM_HSCROLL, AfxCall_Scroll, void (CWnd::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL()                                                                            \
    AFX_WM_ENTRY(WM_VSCROLL, AfxCall_Scroll, void (CWnd::*)(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_QUERYDRAGICON()                                                                      \
    AFX_WM_ENTRY(WM_QUERYDRAGICON, AfxCall_OnQueryDragIcon, HCURSOR (CWnd::*)(), OnQueryDragIcon)
#define ON_WM_CONTEXTMENU()                                                                        \
    AFX_WM_ENTRY(WM_CONTEXTMENU, AfxCall_OnContextMenu, void (CWnd::*)(CWnd*, CPoint),             \
                 OnContextMenu)
#define ON_WM_ACTIVATE()                                                                           \
    AFX_WM_ENTRY(WM_ACTIVATE, AfxCall_OnActivate, void (CWnd::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_GETMINMAXINFO()                                                                      \
    AFX_WM_ENTRY(WM_GETMINMAXINFO, AfxCall_OnGetMinMaxInfo, void (CWnd::*)(MINMAXINFO*),           \
                 OnGetMinMaxInfo)
#define ON_WM_INITMENUPOPUP()                                                                      \
    AFX_WM_ENTRY(WM_INITMENUPOPUP, AfxCall_OnInitMenuPopup, void (CWnd::*)(CMenu*, UINT, BOOL),    \
                 OnInitMenuPopup)
#define ON_WM_PARENTNOTIFY()                                                                       \
    AFX_WM_ENTRY(WM_PARENTNOTIFY, AfxCall_OnParentNotify, void (CWnd::*)(UINT, LPARAM),            \
                 OnParentNotify)
#define ON_WM_WINDOWPOSCHANGED()                                                                   \
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, AfxCall_OnWindowPosChanged, void (CWnd::*)(WINDOWPOS*),      \
                 OnWindowPosChanged)
#define ON_WM_MOUSEACTIVATE()                                                                      \
    AFX_WM_ENTRY(WM_MOUSEACTIVATE, AfxCall_OnMouseActivate, int (CWnd::*)(CWnd*, UINT, UINT),      \
                 OnMouseActivate)

// ---- Menus, help, idle time and the non-client area --------------------------------------------

SUITE_EXPORT BOOL AfxCall_OnHelpInfo(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnMenuSelect(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnEnterIdle(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnInitMenu(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_MenuLoop(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnNcHitTest(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnNcCalcSize(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnNcActivate(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_NcMouse(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnWindowPosChanging(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_OnMouseWheel(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);
SUITE_EXPORT BOOL AfxCall_ItemKey(CCmdTarget*, AFX_PMSG, AFX_MSGCALL&);

// BOOL OnHelpInfo(HELPINFO* lpHelpInfo)
#define ON_WM_HELPINFO()                                                                           \
    AFX_WM_ENTRY(WM_HELP, AfxCall_OnHelpInfo, BOOL (CWnd::*)(HELPINFO*), OnHelpInfo)
// void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu): nFlags 0xFFFF when the menu
// closed.
#define ON_WM_MENUSELECT()                                                                         \
    AFX_WM_ENTRY(WM_MENUSELECT, AfxCall_OnMenuSelect, void (CWnd::*)(UINT, UINT, HMENU),           \
                 OnMenuSelect)
// void OnEnterIdle(UINT nWhy, CWnd* pWho): MSGF_DIALOGBOX or MSGF_MENU.
#define ON_WM_ENTERIDLE()                                                                          \
    AFX_WM_ENTRY(WM_ENTERIDLE, AfxCall_OnEnterIdle, void (CWnd::*)(UINT, CWnd*), OnEnterIdle)
// void OnInitMenu(CMenu* pMenu)
#define ON_WM_INITMENU()                                                                           \
    AFX_WM_ENTRY(WM_INITMENU, AfxCall_OnInitMenu, void (CWnd::*)(CMenu*), OnInitMenu)
// void OnEnterMenuLoop(BOOL bIsTrackPopupMenu), void OnExitMenuLoop(BOOL bIsTrackPopupMenu)
#define ON_WM_ENTERMENULOOP()                                                                      \
    AFX_WM_ENTRY(WM_ENTERMENULOOP, AfxCall_MenuLoop, void (CWnd::*)(BOOL), OnEnterMenuLoop)
#define ON_WM_EXITMENULOOP()                                                                       \
    AFX_WM_ENTRY(WM_EXITMENULOOP, AfxCall_MenuLoop, void (CWnd::*)(BOOL), OnExitMenuLoop)
// UINT OnNcHitTest(CPoint point): the point in screen coordinates.
#define ON_WM_NCHITTEST()                                                                          \
    AFX_WM_ENTRY(WM_NCHITTEST, AfxCall_OnNcHitTest, UINT (CWnd::*)(CPoint), OnNcHitTest)
// void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
#define ON_WM_NCCALCSIZE()                                                                         \
    AFX_WM_ENTRY(WM_NCCALCSIZE, AfxCall_OnNcCalcSize, void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*),    \
                 OnNcCalcSize)
#define ON_WM_NCPAINT() AFX_WM_ENTRY(WM_NCPAINT, AfxCall_v_v, void (CWnd::*)(), OnNcPaint)
// BOOL OnNcActivate(BOOL bActive)
#define ON_WM_NCACTIVATE()                                                                         \
    AFX_WM_ENTRY(WM_NCACTIVATE, AfxCall_OnNcActivate, BOOL (CWnd::*)(BOOL), OnNcActivate)
// void OnNcLButtonDown(UINT nHitTest, CPoint point): the point in screen coordinates.
#define ON_WM_NCLBUTTONDOWN()                                                                      \
    AFX_WM_ENTRY(WM_NCLBUTTONDOWN, AfxCall_NcMouse, void (CWnd::*)(UINT, CPoint), OnNcLButtonDown)
// void OnWindowPosChanging(WINDOWPOS* lpwndpos)
#define ON_WM_WINDOWPOSCHANGING()                                                                  \
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, AfxCall_OnWindowPosChanging, void (CWnd::*)(WINDOWPOS*),    \
                 OnWindowPosChanging)
// BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt): pt in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                         \
    AFX_WM_ENTRY(WM_MOUSEWHEEL, AfxCall_OnMouseWheel, BOOL (CWnd::*)(UINT, short, CPoint),         \
                 OnMouseWheel)
#define ON_WM_MBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_MBUTTONDBLCLK, OnMButtonDblClk)
// int OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT nIndex), int OnCharToItem(UINT nChar,
// CListBox* pListBox, UINT nIndex): -1 lets the list box act, -2 says it is handled, otherwise
// the line to go to.
#define ON_WM_VKEYTOITEM()                                                                         \
    AFX_WM_ENTRY(WM_VKEYTOITEM, AfxCall_ItemKey, int (CWnd::*)(UINT, CListBox*, UINT), OnVKeyToItem)
#define ON_WM_CHARTOITEM()                                                                         \
    AFX_WM_ENTRY(WM_CHARTOITEM, AfxCall_ItemKey, int (CWnd::*)(UINT, CListBox*, UINT), OnCharToItem)
