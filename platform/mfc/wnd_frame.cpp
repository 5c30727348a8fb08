// CWnd: what frames, control bars and modal windows ask of every window: the parent frame, the
// layout of control bars, the command state of child controls, the modal loop, help from F1, the
// menu and non-client messages with their handlers' parameters; and the pre-translation the
// platform's own loops get.
#include <string>

#include "platform/desk/desk.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/internal.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/winapp.h"
#include "platform/mfc/wnd.h"
#include "platform/win/window.h"

namespace afx {
namespace {

// The platform's own loops offer their messages to the thread's PreTranslateMessage.
bool PreTranslateForPlatform(MSG* msg) {
    ThreadState& state = State();
    ++state.platformPreTranslate;
    CWinThread* thread = AfxGetThread();
    const BOOL taken =
        thread ? thread->PreTranslateMessage(msg) : CWnd::WalkPreTranslateTree(nullptr, msg);
    --state.platformPreTranslate;
    return taken != FALSE;
}

} // namespace

void InstallPlatformPreTranslator() {
    platform::SetMessagePreTranslator(&PreTranslateForPlatform);
}

} // namespace afx

namespace {

// Installed when the library is loaded.
[[maybe_unused]] const bool g_preTranslatorInstalled = [] {
    afx::InstallPlatformPreTranslator();
    return true;
}();

template <typename Pmf> Pmf As(AFX_PMSG pfn) {
    return AfxMsgFxn<Pmf>(pfn);
}

CWnd* W(CCmdTarget* t) {
    return static_cast<CWnd*>(t);
}

CPoint PointOf(LPARAM lParam) {
    return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

} // namespace

// ---- Calls of the handlers ----------------------------------------------------------------------

BOOL AfxCall_OnHelpInfo(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    c.lResult = (W(t)->*As<BOOL (CWnd::*)(HELPINFO*)>(pfn))(reinterpret_cast<HELPINFO*>(c.lParam));
    return TRUE;
}

BOOL AfxCall_OnMenuSelect(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(UINT, UINT, HMENU)>(pfn))(LOWORD(c.wParam), HIWORD(c.wParam),
                                                        reinterpret_cast<HMENU>(c.lParam));
    return TRUE;
}

BOOL AfxCall_OnEnterIdle(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(UINT, CWnd*)>(pfn))(
        static_cast<UINT>(c.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)));
    return TRUE;
}

BOOL AfxCall_OnInitMenu(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(CMenu*)>(pfn))(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)));
    return TRUE;
}

BOOL AfxCall_MenuLoop(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(BOOL)>(pfn))(static_cast<BOOL>(c.wParam));
    return TRUE;
}

BOOL AfxCall_OnNcHitTest(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    c.lResult = static_cast<LRESULT>(
        static_cast<int>((W(t)->*As<UINT (CWnd::*)(CPoint)>(pfn))(PointOf(c.lParam))));
    return TRUE;
}

BOOL AfxCall_OnNcCalcSize(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*)>(pfn))(
        static_cast<BOOL>(c.wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(c.lParam));
    return TRUE;
}

BOOL AfxCall_OnNcActivate(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    c.lResult = (W(t)->*As<BOOL (CWnd::*)(BOOL)>(pfn))(static_cast<BOOL>(c.wParam));
    return TRUE;
}

BOOL AfxCall_NcMouse(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(UINT, CPoint)>(pfn))(static_cast<UINT>(c.wParam), PointOf(c.lParam));
    return TRUE;
}

BOOL AfxCall_OnWindowPosChanging(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    (W(t)->*As<void (CWnd::*)(WINDOWPOS*)>(pfn))(reinterpret_cast<WINDOWPOS*>(c.lParam));
    return TRUE;
}

BOOL AfxCall_OnMouseWheel(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    c.lResult = (W(t)->*As<BOOL (CWnd::*)(UINT, short, CPoint)>(pfn))(
        LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)), PointOf(c.lParam));
    return TRUE;
}

BOOL AfxCall_ItemKey(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& c) {
    CWnd* list = CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam));
    c.lResult = (W(t)->*As<int (CWnd::*)(UINT, CListBox*, UINT)>(pfn))(
        LOWORD(c.wParam),
        list && list->IsKindOf(RUNTIME_CLASS(CListBox)) ? static_cast<CListBox*>(list) : nullptr,
        HIWORD(c.wParam));
    return TRUE;
}

// ---- Default handlers -------------------------------------------------------------------------

BOOL CWnd::OnHelpInfo(HELPINFO*) {
    if (!(GetStyle() & WS_CHILD)) {
        CWnd* mainWnd = AfxGetMainWnd();
        if (mainWnd && mainWnd->m_hWnd && ::GetKeyState(VK_SHIFT) >= 0 &&
            ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0) {
            mainWnd->SendMessage(WM_COMMAND, ID_HELP);
            return TRUE;
        }
    }
    return static_cast<BOOL>(Default());
}

void CWnd::OnMenuSelect(UINT, UINT, HMENU) {
    Default();
}

void CWnd::OnEnterIdle(UINT, CWnd*) {
    Default();
}

void CWnd::OnInitMenu(CMenu*) {
    Default();
}

void CWnd::OnEnterMenuLoop(BOOL) {
    Default();
}

void CWnd::OnExitMenuLoop(BOOL) {
    Default();
}

UINT CWnd::OnNcHitTest(CPoint) {
    return static_cast<UINT>(Default());
}

void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {
    Default();
}

void CWnd::OnNcPaint() {
    Default();
}

BOOL CWnd::OnNcActivate(BOOL) {
    return static_cast<BOOL>(Default());
}

void CWnd::OnNcLButtonDown(UINT, CPoint) {
    Default();
}

void CWnd::OnWindowPosChanging(WINDOWPOS*) {
    Default();
}

BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}

void CWnd::OnMButtonDblClk(UINT, CPoint) {
    Default();
}

// ---- Relatives --------------------------------------------------------------------------------

void CWnd::SetOwner(CWnd* pOwnerWnd) {
    m_hWndOwner = AfxGetSafeHwnd(pOwnerWnd);
}

BOOL CWnd::IsFrameWnd() const {
    return FALSE;
}

CFrameWnd* CWnd::GetParentFrame() const {
    if (!m_hWnd) return nullptr;
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd; hWnd = ::GetParent(hWnd))
        if (CWnd* wnd = FromHandlePermanent(hWnd); wnd && wnd->IsFrameWnd())
            return static_cast<CFrameWnd*>(wnd);
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    CFrameWnd* frame =
        IsFrameWnd() ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this)) : GetParentFrame();
    while (frame)
        if (CFrameWnd* outer = frame->GetParentFrame())
            frame = outer;
        else
            break;
    return frame;
}

// ---- Layout -----------------------------------------------------------------------------------

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
    DWORD exStyle = GetExStyle();
    if (nAdjustType == adjustBorder) exStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, exStyle);
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags,
                          LPRECT lpRectParam, LPCRECT lpRectClient, BOOL bStretch) {
    AFX_SIZEPARENTPARAMS layout{};
    layout.bStretch = bStretch;
    if (lpRectClient)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    const bool query = nFlags == reposQuery;
    if (!query) layout.hDWP = ::BeginDeferWindowPos(8);
    HWND leftOver = nullptr;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        if (id == nIDLeftOver) {
            leftOver = child;
        } else if (id >= nIDFirst && id <= nIDLast && FromHandlePermanent(child)) {
            ::SendMessageA(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
        }
    }
    if (query) {
        if (lpRectParam) {
            if (bStretch)
                *lpRectParam = layout.rect;
            else
                *lpRectParam = {0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy};
        }
        return;
    }
    if (nFlags == reposExtra && lpRectParam) {
        layout.rect.left += lpRectParam->left;
        layout.rect.top += lpRectParam->top;
        layout.rect.right -= lpRectParam->right;
        layout.rect.bottom -= lpRectParam->bottom;
    }
    if (leftOver) {
        CRect rect(layout.rect);
        if (CWnd* wnd = FromHandlePermanent(leftOver)) wnd->CalcWindowRect(&rect);
        if (layout.hDWP)
            layout.hDWP =
                ::DeferWindowPos(layout.hDWP, leftOver, nullptr, rect.left, rect.top, rect.Width(),
                                 rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
}

// ---- Command state of child controls ----------------------------------------------------------

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    CCmdUI state;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        state.m_pOther = FromHandle(child);
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
        if (state.m_nID == 0 || LOWORD(state.m_nID) == 0xFFFF) continue;
        // The control's own reflected handler, then this window's.
        if (CWnd* control = FromHandlePermanent(child);
            control &&
            control->OnCmdMsg(
                0, MAKELONG(static_cast<WORD>(CN_UPDATE_COMMAND_UI), WM_COMMAND + WM_REFLECT_BASE),
                &state, nullptr))
            continue;
        if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
        // Only push buttons are disabled for want of a handler: check boxes, radio buttons and
        // the other controls keep their state.
        BOOL disable = bDisableIfNoHndler;
        if (disable) {
            const auto code = static_cast<UINT>(::SendMessageA(child, WM_GETDLGCODE, 0, 0));
            const DWORD type = static_cast<DWORD>(::GetWindowLongPtrA(child, GWL_STYLE)) & 0x0F;
            if (!(code & DLGC_BUTTON) || type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE ||
                type == BS_GROUPBOX || type == BS_AUTORADIOBUTTON || type == BS_CHECKBOX ||
                type == BS_3STATE || type == BS_RADIOBUTTON)
                disable = FALSE;
        }
        state.DoUpdate(pTarget, disable);
    }
}

// ---- The modal loop ---------------------------------------------------------------------------

namespace {

// The results of the modal loops that run, by window: a window may be destroyed (and its object
// deleted) before its loop notices, so the loop keeps its result itself.
struct ModalRecord {
    HWND hwnd;
    int result;
    ModalRecord* outer;
};
ModalRecord* g_modalLoops = nullptr;

} // namespace

BOOL CWnd::ContinueModal() {
    return (m_nFlags & afx::kWndContinueModal) != 0;
}

void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    for (ModalRecord* r = g_modalLoops; r; r = r->outer)
        if (r->hwnd == m_hWnd) {
            r->result = nResult;
            break;
        }
    if (m_nFlags & afx::kWndContinueModal) {
        m_nFlags &= ~afx::kWndContinueModal;
        PostMessage(WM_NULL); // wakes the loop up
    }
}

int CWnd::RunModalLoop(DWORD dwFlags) {
    if (!m_hWnd || (m_nFlags & afx::kWndModalLoop)) return -1;
    const HWND hWnd = m_hWnd;
    m_nFlags |= afx::kWndModalLoop | afx::kWndContinueModal;
    m_nModalResult = -1;
    ModalRecord record{hWnd, -1, g_modalLoops};
    g_modalLoops = &record;
    CWinThread* thread = AfxGetThread();
    const HWND parent = ::GetParent(hWnd);
    bool shown = !(dwFlags & MLF_SHOWONIDLE);
    bool announced = false;
    int stalls = 0; // times nothing more could happen
    bool idle = true;
    LONG idleCount = 0;
    MSG msg{};
    auto running = [&] {
        return ::IsWindow(hWnd) && FromHandlePermanent(hWnd) == this && ContinueModal();
    };
    while (running()) {
        // Idle time: nothing waits.
        while (running() && idle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!shown) {
                shown = true;
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                continue;
            }
            if (!(dwFlags & MLF_NOIDLEMSG) && parent && idleCount == 0)
                ::SendMessageA(parent, WM_ENTERIDLE, MSGF_DIALOGBOX,
                               reinterpret_cast<LPARAM>(hWnd));
            if ((dwFlags & MLF_NOKICKIDLE) ||
                !::SendMessageA(hWnd, WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
                idle = false;
        }
        if (!running()) break;
        if (!announced && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // The desk is told once the window is up, its posted messages are done and it has
            // had its idle time.
            announced = true;
            desk::DialogEvent event;
            event.hwnd = hWnd;
            event.frame = true;
            char caption[512] = "";
            ::GetWindowTextA(hWnd, caption, sizeof caption);
            event.caption = caption;
            if (!desk::ModalDialogOpened(event) && running()) ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
            continue;
        }
        // Messages until the queue is empty again.
        do {
            BOOL got;
            if (thread) {
                got = thread->PumpMessage();
                msg = thread->m_msgCur;
            } else {
                const BOOL r = ::GetMessageA(&msg, nullptr, 0, 0);
                got = r > 0;
                if (r == -1) msg = MSG{};
                if (got && !WalkPreTranslateTree(nullptr, &msg)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageA(&msg);
                }
            }
            if (!got) {
                if (msg.message == WM_QUIT) {
                    // The program ends: so does this loop; the loop outside sees the WM_QUIT.
                    AfxPostQuitMessage(static_cast<int>(msg.wParam));
                    record.result = -1;
                    if (running()) m_nFlags &= ~afx::kWndContinueModal;
                    break;
                }
                // Nothing more can happen: the window is asked to close, then given up.
                if (stalls++ == 0 && running())
                    ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
                else if (running())
                    EndModalLoop(-1);
                break;
            }
            if (!running()) break;
            if (thread ? thread->IsIdleMessage(&msg) : msg.message != WM_PAINT) {
                idle = true;
                idleCount = 0;
            }
        } while (running() && ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
    g_modalLoops = record.outer;
    const int result = record.result;
    // The object is touched only while it still stands for its window.
    if (::IsWindow(hWnd) && FromHandlePermanent(hWnd) == this)
        m_nFlags &= ~(afx::kWndModalLoop | afx::kWndContinueModal);
    if (announced) desk::ModalDialogClosed(hWnd, result);
    return result;
}
