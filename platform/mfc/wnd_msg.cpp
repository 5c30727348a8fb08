// CWnd: the calls of window message handlers with their documented parameters, and the default
// handlers.
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/internal.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/modulestate.h"
#include "platform/mfc/winapp.h"
#include "platform/mfc/wnd.h"

namespace {

template <typename Pmf> Pmf As(AFX_PMSG pfn) {
    return AfxMsgFxn<Pmf>(pfn);
}

CWnd* W(CCmdTarget* t) {
    return static_cast<CWnd*>(t);
}

CPoint PointOf(LPARAM lParam) {
    return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

CWnd* WndOf(WPARAM w) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(w));
}

CWnd* WndOfL(LPARAM l) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(l));
}

} // namespace

BOOL AfxCall_v_v(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL&) {
    (W(t)->*As<void (CWnd::*)()>(pfn))();
    return TRUE;
}

BOOL AfxCall_lwl(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    c.lResult = (W(t)->*As<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pfn))(c.wParam, c.lParam);
    return TRUE;
}

BOOL AfxCall_OnCreate(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    c.lResult =
        (W(t)->*As<int (CWnd::*)(LPCREATESTRUCT)>(pfn))(reinterpret_cast<LPCREATESTRUCT>(c.lParam));
    return TRUE;
}

BOOL AfxCall_OnEraseBkgnd(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    c.lResult =
        (W(t)->*As<BOOL (CWnd::*)(CDC*)>(pfn))(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)));
    return TRUE;
}

BOOL AfxCall_OnSize(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(UINT, int, int)>(pfn))(static_cast<UINT>(c.wParam),
                                                     static_cast<SHORT>(LOWORD(c.lParam)),
                                                     static_cast<SHORT>(HIWORD(c.lParam)));
    return TRUE;
}

BOOL AfxCall_OnMove(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(int, int)>(pfn))(static_cast<SHORT>(LOWORD(c.lParam)),
                                               static_cast<SHORT>(HIWORD(c.lParam)));
    return TRUE;
}

BOOL AfxCall_OnShowWindow(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(BOOL, UINT)>(pfn))(static_cast<BOOL>(c.wParam),
                                                 static_cast<UINT>(c.lParam));
    return TRUE;
}

BOOL AfxCall_OnTimer(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(UINT)>(pfn))(static_cast<UINT>(c.wParam));
    return TRUE;
}

BOOL AfxCall_OnEnable(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(BOOL)>(pfn))(static_cast<BOOL>(c.wParam));
    return TRUE;
}

BOOL AfxCall_Mouse(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(UINT, CPoint)>(pfn))(static_cast<UINT>(c.wParam), PointOf(c.lParam));
    return TRUE;
}

BOOL AfxCall_FocusWnd(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(CWnd*)>(pfn))(WndOf(c.wParam));
    return TRUE;
}

BOOL AfxCall_OnCaptureChanged(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(CWnd*)>(pfn))(WndOfL(c.lParam));
    return TRUE;
}

BOOL AfxCall_OnSysCommand(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(UINT, LPARAM)>(pfn))(static_cast<UINT>(c.wParam), c.lParam);
    return TRUE;
}

BOOL AfxCall_OnDrawItem(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(int, LPDRAWITEMSTRUCT)>(pfn))(
        static_cast<int>(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam));
    c.lResult = TRUE;
    return TRUE;
}

BOOL AfxCall_OnMeasureItem(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(int, LPMEASUREITEMSTRUCT)>(pfn))(
        static_cast<int>(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam));
    c.lResult = TRUE;
    return TRUE;
}

BOOL AfxCall_OnCompareItem(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    c.lResult = (W(t)->*As<int (CWnd::*)(int, LPCOMPAREITEMSTRUCT)>(pfn))(
        static_cast<int>(c.wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(c.lParam));
    return TRUE;
}

BOOL AfxCall_OnDeleteItem(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(int, LPDELETEITEMSTRUCT)>(pfn))(
        static_cast<int>(c.wParam), reinterpret_cast<LPDELETEITEMSTRUCT>(c.lParam));
    c.lResult = TRUE;
    return TRUE;
}

BOOL AfxCall_OnCtlColor(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    const HBRUSH brush = (W(t)->*As<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(pfn))(
        CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)), WndOfL(c.lParam),
        c.message - WM_CTLCOLORMSGBOX);
    c.lResult = reinterpret_cast<LRESULT>(brush);
    return TRUE;
}

// The control's own colours: wParam the context, lParam the CTLCOLOR_* kind. A null brush leaves
// the message to the parent.
BOOL AfxCall_CtlColorReflect(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    const HBRUSH brush = (W(t)->*As<HBRUSH (CWnd::*)(CDC*, UINT)>(pfn))(
        CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)), static_cast<UINT>(c.lParam));
    c.lResult = reinterpret_cast<LRESULT>(brush);
    return brush != nullptr;
}

BOOL AfxCall_Key(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(UINT, UINT, UINT)>(pfn))(static_cast<UINT>(c.wParam),
                                                       LOWORD(c.lParam), HIWORD(c.lParam));
    return TRUE;
}

BOOL AfxCall_OnGetDlgCode(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    c.lResult = (W(t)->*As<UINT (CWnd::*)()>(pfn))();
    return TRUE;
}

BOOL AfxCall_OnSetCursor(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    c.lResult = (W(t)->*As<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(
        WndOf(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));
    return TRUE;
}

BOOL AfxCall_Scroll(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    // A scroll bar control's object is a CScrollBar (temporary objects of "ScrollBar" windows
    // are made of that class).
    CWnd* bar = WndOfL(c.lParam);
    (W(t)->*As<void (CWnd::*)(UINT, UINT, CScrollBar*)>(pfn))(
        LOWORD(c.wParam), static_cast<UINT>(static_cast<SHORT>(HIWORD(c.wParam))),
        bar && bar->IsKindOf(RUNTIME_CLASS(CScrollBar)) ? static_cast<CScrollBar*>(bar) : nullptr);
    return TRUE;
}

BOOL AfxCall_OnQueryDragIcon(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    c.lResult = reinterpret_cast<LRESULT>((W(t)->*As<HCURSOR (CWnd::*)()>(pfn))());
    return TRUE;
}

BOOL AfxCall_OnContextMenu(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(CWnd*, CPoint)>(pfn))(WndOf(c.wParam), PointOf(c.lParam));
    return TRUE;
}

BOOL AfxCall_OnActivate(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(UINT, CWnd*, BOOL)>(pfn))(LOWORD(c.wParam), WndOfL(c.lParam),
                                                        HIWORD(c.wParam) != 0);
    return TRUE;
}

BOOL AfxCall_OnGetMinMaxInfo(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(MINMAXINFO*)>(pfn))(reinterpret_cast<MINMAXINFO*>(c.lParam));
    return TRUE;
}

BOOL AfxCall_OnInitMenuPopup(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(CMenu*, UINT, BOOL)>(pfn))(
        CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)), LOWORD(c.lParam),
        HIWORD(c.lParam) != 0);
    return TRUE;
}

BOOL AfxCall_OnParentNotify(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(UINT, LPARAM)>(pfn))(static_cast<UINT>(c.wParam), c.lParam);
    return TRUE;
}

BOOL AfxCall_OnWindowPosChanged(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(WINDOWPOS*)>(pfn))(reinterpret_cast<WINDOWPOS*>(c.lParam));
    return TRUE;
}

BOOL AfxCall_OnMouseActivate(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    c.lResult = (W(t)->*As<int (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(
        WndOf(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));
    return TRUE;
}

// ---- Default handlers -------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}

void CWnd::OnDestroy() {
    Default();
}

void CWnd::OnNcDestroy() {
    if (CWinThread* thread = AfxGetThread()) {
        if (thread->m_pMainWnd == this) {
            // The main window is gone: the program's message loop ends. A library's main window
            // lives in its host's loop, which goes on.
            if (!AfxGetModuleState()->m_bDLL) AfxPostQuitMessage(0);
            thread->m_pMainWnd = nullptr;
        }
        if (thread->m_pActiveWnd == this) thread->m_pActiveWnd = nullptr;
    }
    Default();
    WNDPROC* super = GetSuperWndProcAddr();
    if (*super &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*super));
    *super = nullptr;
    Detach();
    PostNcDestroy();
}

void CWnd::OnClose() {
    Default();
}

void CWnd::OnPaint() {
    Default();
}

void CWnd::OnSysColorChange() {
    Default();
}

void CWnd::OnCancelMode() {
    Default();
}

BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}

void CWnd::OnSize(UINT, int, int) {
    Default();
}

void CWnd::OnMove(int, int) {
    Default();
}

void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}

void CWnd::OnTimer(UINT) {
    Default();
}

void CWnd::OnEnable(BOOL) {
    Default();
}

void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}

void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}

void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}

void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}

void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}

void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}

void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}

void CWnd::OnSetFocus(CWnd*) {
    Default();
}

void CWnd::OnKillFocus(CWnd*) {
    Default();
}

void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}

void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}

namespace {

BOOL ToChild(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    CWnd* child = CWnd::FromHandlePermanent(hWndChild);
    return child ? child->OnChildNotify(message, wParam, lParam, pResult) : FALSE;
}

} // namespace

void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (lpDrawItemStruct) {
        const auto lParam = reinterpret_cast<LPARAM>(lpDrawItemStruct);
        if (lpDrawItemStruct->CtlType == ODT_MENU) {
            if (CMenu* menu = CMenu::FromHandlePermanent(
                    reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem))) {
                menu->DrawItem(lpDrawItemStruct);
                return;
            }
        } else if (ToChild(lpDrawItemStruct->hwndItem, WM_DRAWITEM, static_cast<WPARAM>(nIDCtl),
                           lParam, nullptr)) {
            return;
        }
    }
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU) {
        // The control may still be in its creation: it is found by its id.
        const HWND child = ::GetDlgItem(m_hWnd, static_cast<int>(lpMeasureItemStruct->CtlID));
        if (child && ToChild(child, WM_MEASUREITEM, static_cast<WPARAM>(nIDCtl),
                             reinterpret_cast<LPARAM>(lpMeasureItemStruct), nullptr))
            return;
    }
    Default();
}

int CWnd::OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct) {
    LRESULT result = 0;
    if (lpCompareItemStruct &&
        ToChild(lpCompareItemStruct->hwndItem, WM_COMPAREITEM, static_cast<WPARAM>(nIDCtl),
                reinterpret_cast<LPARAM>(lpCompareItemStruct), &result))
        return static_cast<int>(result);
    return static_cast<int>(Default());
}

void CWnd::OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct) {
    if (lpDeleteItemStruct &&
        ToChild(lpDeleteItemStruct->hwndItem, WM_DELETEITEM, static_cast<WPARAM>(nIDCtl),
                reinterpret_cast<LPARAM>(lpDeleteItemStruct), nullptr))
        return;
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    LRESULT result = 0;
    if (pWnd && pDC &&
        ToChild(pWnd->m_hWnd, WM_CTLCOLORMSGBOX + nCtlColor, reinterpret_cast<WPARAM>(pDC->m_hDC),
                reinterpret_cast<LPARAM>(pWnd->m_hWnd), &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnSysChar(UINT, UINT, UINT) {
    Default();
}

UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
    const MSG& m = *GetCurrentMessage();
    if (pScrollBar && ToChild(pScrollBar->m_hWnd, WM_HSCROLL, m.wParam, m.lParam, nullptr)) return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
    const MSG& m = *GetCurrentMessage();
    if (pScrollBar && ToChild(pScrollBar->m_hWnd, WM_VSCROLL, m.wParam, m.lParam, nullptr)) return;
    Default();
}

HCURSOR CWnd::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(Default());
}

void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}

void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}

void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}

void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {
    Default();
}

void CWnd::OnParentNotify(UINT, LPARAM) {
    Default();
}

void CWnd::OnWindowPosChanged(WINDOWPOS*) {
    Default();
}

int CWnd::OnMouseActivate(CWnd*, UINT, UINT) {
    return static_cast<int>(Default());
}

// ---- Help -------------------------------------------------------------------------------------

void CWnd::OnHelp() {
    // Help is for what the user works in: the popup (a dialog) last active over this window's
    // top-level window, or else this window. A window on the way up from there that answers
    // WM_COMMANDHELP has given the help itself.
    HWND start = m_hWnd;
    if (CWnd* top = GetTopLevelParent()) {
        const HWND popup = ::GetLastActivePopup(top->m_hWnd);
        if (popup && popup != top->m_hWnd && ::IsWindowVisible(popup)) start = popup;
    }
    for (HWND hWnd = start; hWnd; hWnd = ::GetParent(hWnd))
        if (::SendMessageA(hWnd, WM_COMMANDHELP, 0, 0)) return;
    for (HWND hWnd = start; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* wnd = FromHandlePermanent(hWnd);
        if (wnd && wnd->m_nIDHelp) {
            wnd->WinHelp(HID_BASE_RESOURCE + wnd->m_nIDHelp, HELP_CONTEXT);
            return;
        }
    }
    WinHelp(0, HELP_CONTENTS);
}

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    CWinApp* app = AfxGetApp();
    const HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
    ::WinHelpA(top ? top : m_hWnd, app ? app->m_pszHelpFilePath : nullptr, nCmd, dwData);
}
