// CWnd: tool tips for a window's tools through one tool tip control of the thread, fed from
// PreTranslateMessage (FilterToolTipMessage).
#include "platform/mfc/internal.h"
#include "platform/mfc/wnd.h"
#include "platform/win/commctrl.h"

namespace {

bool IsToolMouseMessage(UINT message) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

// The thread's tool tip control, made when it is first needed (again after its owner went).
HWND ThreadToolTip(HWND forWindow) {
    afx::ThreadState& state = afx::State();
    if (::IsWindow(state.toolTip)) return state.toolTip;
    state.toolTip =
        ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0,
                          0, 0, ::GetAncestor(forWindow, GA_ROOT), nullptr, nullptr, nullptr);
    state.lastToolHit = -1;
    state.lastToolWnd = nullptr;
    state.lastToolId = 0;
    if (state.toolTip) ::SendMessageA(state.toolTip, TTM_ACTIVATE, TRUE, 0);
    return state.toolTip;
}

} // namespace

int CWnd::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const {
    const HWND child = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    if (!child || child == m_hWnd) return -1;
    const int id = ::GetDlgCtrlID(child);
    if (id == 0 || id == -1 || LOWORD(id) == 0xFFFF) return -1;
    if (pTI) {
        pTI->hwnd = m_hWnd;
        pTI->uId = reinterpret_cast<UINT_PTR>(child);
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return id;
}

void CWnd::FilterToolTipMessage(MSG* pMsg) {
    if (!pMsg || !m_hWnd || !IsToolMouseMessage(pMsg->message)) return;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return;
    const HWND tip = ThreadToolTip(m_hWnd);
    if (!tip) return;
    afx::ThreadState& state = afx::State();
    CPoint point = pMsg->pt;
    ::ScreenToClient(m_hWnd, &point);
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    const int hit = OnToolHitTest(point, &info);
    if (hit != state.lastToolHit || info.hwnd != state.lastToolWnd ||
        info.uId != state.lastToolId) {
        // Another tool (or none) under the pointer: the tip follows.
        if (state.lastToolHit != -1) {
            TOOLINFOA old{};
            old.cbSize = sizeof old;
            old.hwnd = state.lastToolWnd;
            old.uId = state.lastToolId;
            ::SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&old));
        }
        state.lastToolHit = hit;
        state.lastToolWnd = hit != -1 ? info.hwnd : nullptr;
        state.lastToolId = hit != -1 ? info.uId : 0;
        state.toolTipOwner = m_hWnd;
        if (hit != -1) ::SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
    // The tool tip reads the pointer in the coordinates of the tool's window.
    MSG relay = *pMsg;
    if (hit != -1 && !(info.uFlags & TTF_IDISHWND) && relay.hwnd != info.hwnd) {
        POINT p = relay.pt;
        ::ScreenToClient(info.hwnd, &p);
        relay.hwnd = info.hwnd;
        relay.lParam = MAKELPARAM(p.x, p.y);
    }
    ::SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
}

BOOL CWnd::EnableToolTips(BOOL bEnable) {
    if (bEnable)
        m_nFlags |= afx::kWndToolTips;
    else
        m_nFlags &= ~afx::kWndToolTips;
    return TRUE;
}

void CWnd::CancelToolTips(BOOL) {
    const HWND tip = afx::State().toolTip;
    if (::IsWindow(tip)) ::SendMessageA(tip, TTM_POP, 0, 0);
}
