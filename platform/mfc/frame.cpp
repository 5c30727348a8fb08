// CFrameWnd; see frame.h.
#include "platform/mfc/frame.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/controlbar.h"
#include "platform/mfc/extension.h"
#include "platform/mfc/internal.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/view.h"
#include "platform/mfc/winapp.h"
#include "platform/win/commctrl.h"
#include "platform/win/resource.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_WM_ENTERIDLE()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::IsFrameWnd() const {
    return TRUE;
}

// ---- Creation ---------------------------------------------------------------------------------

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return cs.lpszClass != nullptr;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle,
                       CCreateContext* pContext) {
    HMENU menu = nullptr;
    if (lpszMenuName) {
        const HINSTANCE module = AfxFindResourceHandle(lpszMenuName, RT_MENU);
        menu = ::LoadMenuA(module, lpszMenuName);
        if (!menu) {
            PostNcDestroy();
            return FALSE;
        }
    }
    m_hMenuDefault = menu;
    const int width = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    const int height = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    // A frame that fails to come up has deleted itself (PostNcDestroy); nothing of it is
    // touched afterwards.
    const HWND owner = AfxGetSafeHwnd(pParentWnd);
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, width,
                  height, owner, menu, pContext)) {
        if (menu && ::IsMenu(menu)) ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    CString title;
    if (title.LoadString(nIDResource)) {
        const int newline = title.Find('\n');
        if (newline >= 0) title = title.Left(newline);
    }
    m_nIDHelp = nIDResource;
    const LPCTSTR menuName = MAKEINTRESOURCE(nIDResource);
    const HINSTANCE module = AfxFindResourceHandle(menuName, RT_MENU);
    const bool hasMenu = ::FindResourceA(module, menuName, RT_MENU) != nullptr;
    return Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd,
                  hasMenu ? menuName : nullptr, 0, pContext);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    if (!OnCreateClient(lpcs, context)) return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass) return CreateView(pContext) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    if (!object) return nullptr;
    if (!object->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete object;
        return nullptr;
    }
    auto* view = static_cast<CWnd*>(object);
    // A view that fails to come up deletes itself (PostNcDestroy).
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID,
                      pContext))
        return nullptr;
    return view;
}

void CFrameWnd::OnDestroy() {
    if (m_pViewActive) SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy() {
    delete this;
}

// ---- Views and layout -------------------------------------------------------------------------

CView* CFrameWnd::GetActiveView() const {
    return m_pViewActive;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* old = m_pViewActive;
    if (pViewNew == old) return;
    m_pViewActive = pViewNew;
    if (bNotify && old) old->OnActivateView(FALSE, pViewNew, old);
    if (bNotify && pViewNew && m_pViewActive == pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, old);
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible) {
    if (!m_pViewActive) {
        // The first view becomes active, without a focus change yet: the client area's, or the
        // first pane of the splitter that fills it.
        CWnd* pane = FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
        for (int depth = 0; pane && !pane->IsKindOf(RUNTIME_CLASS(CView)) && depth < 8; ++depth)
            pane = FromHandlePermanent(::GetDlgItem(pane->m_hWnd, AFX_IDW_PANE_FIRST));
        if (pane) SetActiveView(static_cast<CView*>(pane), FALSE);
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (bMakeVisible) ActivateFrame();
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    if (nCmdShow == -1) nCmdShow = IsIconic() ? SW_RESTORE : SW_SHOW;
    ShowWindow(nCmdShow);
    BringWindowToTop();
}

void CFrameWnd::RecalcLayout(BOOL) {
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST,
                   reposExtra, &m_rectBorder);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    CWnd* bar = GetDescendantWindow(static_cast<int>(nID), TRUE);
    return bar && bar->IsKindOf(RUNTIME_CLASS(CControlBar)) ? static_cast<CControlBar*>(bar)
                                                            : nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
    if (!pBar || !pBar->m_hWnd) return;
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    if (!bDelay) RecalcLayout();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    // The focus goes on to the active view.
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

// ---- Commands -----------------------------------------------------------------------------------

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CView* view = m_pViewActive;
        view && view->m_hWnd && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    return CWnd::PreTranslateMessage(pMsg);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || !pPopupMenu) return;
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    // Handlers may add or remove items: the count is read again after each one.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0 || state.m_nID == 0xFFFFFFFFu) continue; // separators, submenus
        state.m_pSubMenu = nullptr;
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    }
}

// ---- Menu tracking, messages and help ---------------------------------------------------------

BOOL CFrameWnd::IsTracking() const {
    return m_nIDTracking != 0 && m_nIDTracking != AFX_IDS_HELPMODEMESSAGE &&
           m_nIDTracking != AFX_IDS_IDLEMESSAGE;
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU) {
    if (nFlags == 0xFFFF) {
        // The menu closed: back to the idle message at once.
        m_nIDTracking = m_bHelpMode ? AFX_IDS_HELPMODEMESSAGE : AFX_IDS_IDLEMESSAGE;
        SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
        return;
    }
    if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP)))
        m_nIDTracking = 0;
    else
        m_nIDTracking = nItemID;
}

void CFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho) {
    CWnd::OnEnterIdle(nWhy, pWho);
    if (nWhy == MSGF_MENU && m_nIDTracking != m_nIDLastMessage)
        SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    // There is no status bar to show the message: the frame remembers which one it was.
    if (!lParam) m_nIDLastMessage = static_cast<UINT>(wParam);
    return 0;
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    rMessage.Empty();
    if (!rMessage.LoadString(nID)) return;
    const int newline = rMessage.Find('\n');
    if (newline >= 0) rMessage = rMessage.Left(newline);
}

CWnd* CFrameWnd::GetMessageBar() {
    return nullptr;
}

LRESULT CFrameWnd::OnCommandHelp(WPARAM, LPARAM lParam) {
    if (lParam == 0) {
        if (IsTracking())
            lParam = static_cast<LPARAM>(HID_BASE_COMMAND + m_nIDTracking);
        else if (m_nIDHelp)
            lParam = static_cast<LPARAM>(HID_BASE_RESOURCE + m_nIDHelp);
    }
    if (lParam == 0) return FALSE;
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(static_cast<DWORD_PTR>(lParam));
    else
        WinHelp(static_cast<DWORD_PTR>(lParam));
    return TRUE;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    return 0;
}

BOOL CFrameWnd::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
    if (!info) return FALSE;
    UINT_PTR id = pNMHDR->idFrom;
    if (info->uFlags & TTF_IDISHWND)
        id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    CString tip;
    if (id != 0) {
        CString full;
        if (full.LoadString(static_cast<UINT>(id))) AfxExtractSubString(tip, full, 1, '\n');
    }
    const int n = std::min(tip.GetLength(), static_cast<int>(sizeof info->szText) - 1);
    std::memcpy(info->szText, static_cast<LPCTSTR>(tip), static_cast<size_t>(n));
    info->szText[n] = '\0';
    info->lpszText = info->szText;
    if (pResult) *pResult = 0;
    return TRUE;
}

void CFrameWnd::OnContextHelp() {
    if (m_bHelpMode) return;
    const HWND hWnd = m_hWnd;
    m_bHelpMode = TRUE;
    SendMessage(WM_SETMESSAGESTRING, AFX_IDS_HELPMODEMESSAGE);
    ::SetCapture(hWnd);
    ::SetCursor(::LoadCursorA(nullptr, IDC_HELP));
    DWORD_PTR context = 0;
    bool chosen = false;
    MSG msg;
    // The next click names the window to give help for; Escape or the right button cancel.
    while (::IsWindow(hWnd) && !chosen) {
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            AfxPostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1) break;
        const UINT m = msg.message;
        if ((m == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || m == WM_RBUTTONDOWN ||
            m == WM_NCRBUTTONDOWN)
            break;
        if (m == WM_LBUTTONDOWN || m == WM_NCLBUTTONDOWN) {
            chosen = true;
            for (HWND at = ::WindowFromPoint(msg.pt); at && !context; at = ::GetParent(at)) {
                if (!CWnd::FromHandlePermanent(at)) continue;
                POINT client = msg.pt;
                ::ScreenToClient(at, &client);
                context = static_cast<DWORD_PTR>(
                    ::SendMessageA(at, WM_HELPHITTEST, 0, MAKELPARAM(client.x, client.y)));
                if (at == hWnd) break;
            }
            continue;
        }
        if (m == WM_LBUTTONUP || m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE || m == WM_KEYUP ||
            m == WM_CHAR)
            continue; // the user's input in help mode is not the program's
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    if (!::IsWindow(hWnd)) return;
    if (::GetCapture() == hWnd) ::ReleaseCapture();
    m_bHelpMode = FALSE;
    SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    if (!chosen) return;
    if (!context && m_nIDHelp) context = HID_BASE_RESOURCE + m_nIDHelp;
    if (!context) return;
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(context);
    else
        WinHelp(context);
}
