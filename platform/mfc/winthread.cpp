// CWinThread: the message loop and idle processing.
#include "platform/mfc/winthread.h"

#include "platform/mfc/exception.h"
#include "platform/mfc/internal.h"
#include "platform/mfc/modulestate.h"
#include "platform/mfc/winapp.h"
#include "platform/mfc/wnd.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread() = default;
CWinThread::~CWinThread() = default;

BOOL CWinThread::InitInstance() {
    return FALSE;
}

int CWinThread::Run() {
    LONG idleCount = 0;
    bool idle = true;
    for (;;) {
        MSG waiting;
        while (idle && !::PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = false;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage() {
    const BOOL got = ::GetMessageA(&m_msgCur, nullptr, 0, 0);
    if (got == 0) return FALSE; // WM_QUIT
    if (got == -1) {
        // Nothing could ever arrive: no window, no timer, nothing the desk would do.
        m_msgCur = MSG{};
        return FALSE;
    }
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg || !pMsg->hwnd) return FALSE;
    CWnd* mainWnd = AfxGetMainWnd();
    const HWND mainHwnd = AfxGetSafeHwnd(mainWnd);
    if (CWnd::WalkPreTranslateTree(mainHwnd, pMsg)) return TRUE;
    // The main window sees the messages of other top-level windows too.
    if (mainHwnd && ::IsWindow(pMsg->hwnd) && ::GetAncestor(pMsg->hwnd, GA_ROOT) != mainHwnd)
        return mainWnd->PreTranslateMessage(pMsg);
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        // First idle call: the main window and its windows update their commands' state.
        CWnd* mainWnd = m_pMainWnd;
        if (mainWnd && mainWnd->m_hWnd && mainWnd->IsWindowVisible()) {
            mainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            mainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        return TRUE;
    }
    AfxLockTempMaps();
    AfxUnlockTempMaps();
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    static POINT lastMouse{-1, -1};
    constexpr UINT kSystemTimer = 0x0118; // the caret's blink
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        const bool same = pMsg->pt.x == lastMouse.x && pMsg->pt.y == lastMouse.y;
        lastMouse = pMsg->pt;
        return !same;
    }
    return pMsg->message != WM_PAINT && pMsg->message != kSystemTimer;
}

int CWinThread::ExitInstance() {
    return static_cast<int>(m_msgCur.wParam);
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg) {
    if (e) e->ReportError(MB_ICONEXCLAMATION, AFX_IDP_INTERNAL_FAILURE);
    if (!pMsg) return 0;
    if (pMsg->message == WM_CREATE) return -1;
    if (pMsg->message == WM_PAINT) ::ValidateRect(pMsg->hwnd, nullptr);
    return 0;
}

CWnd* CWinThread::GetMainWnd() {
    return m_pActiveWnd ? m_pActiveWnd : m_pMainWnd;
}

CWinThread* AfxGetThread() {
    // A library with a module state of its own has its own application object, which stands for
    // the thread while that state is current.
    return AfxGetModuleState()->m_pCurrentWinApp;
}

CWnd* AfxGetMainWnd() {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

void AfxPostQuitMessage(int nExitCode) {
    ::PostQuitMessage(nExitCode);
}
