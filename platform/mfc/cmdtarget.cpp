// CCmdTarget: message maps and command routing; CCmdUI.
#include "platform/mfc/cmdtarget.h"

#include "platform/mfc/menu.h"
#include "platform/mfc/waitcursor.h"
#include "platform/mfc/winapp.h"
#include "platform/mfc/wnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() : m_pModuleState(AfxGetModuleState()) {}
CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfnCall; ++e) {
            const UINT message = e->pnRegistered ? *e->pnRegistered : e->nMessage;
            if (e->pnRegistered && message == 0) continue; // not registered yet
            if (message == nMessage && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT message = WM_COMMAND;
    UINT code = static_cast<UINT>(nCode);
    if (nCode != CN_UPDATE_COMMAND_UI) {
        if (HIWORD(code) != 0) message = HIWORD(code);
        code = LOWORD(code);
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, code, nID);
    if (!entry) return FALSE;
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pmf = entry->pfn;
        return TRUE;
    }
    AFX_MSGCALL call;
    call.message = message;
    call.nID = nID;
    call.nCode = static_cast<int>(code);
    call.pExtra = pExtra;
    return entry->pfnCall(this, entry->pfn, call);
}

// ---- Calls of command handlers --------------------------------------------------------------

namespace {

template <typename Pmf> Pmf As(AFX_PMSG pfn) {
    return AfxMsgFxn<Pmf>(pfn);
}

AFX_NOTIFY* NotifyOf(const AFX_MSGCALL& call) {
    return static_cast<AFX_NOTIFY*>(call.pExtra);
}

} // namespace

BOOL AfxCall_Command(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL&) {
    (t->*pfn)();
    return TRUE;
}

BOOL AfxCall_CommandEx(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& call) {
    return (t->*As<BOOL (CCmdTarget::*)(UINT)>(pfn))(call.nID);
}

BOOL AfxCall_CommandRange(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& call) {
    (t->*As<void (CCmdTarget::*)(UINT)>(pfn))(call.nID);
    return TRUE;
}

BOOL AfxCall_CommandRangeEx(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& call) {
    return AfxCall_CommandEx(t, pfn, call);
}

BOOL AfxCall_UpdateCommandUI(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& call) {
    auto* ui = static_cast<CCmdUI*>(call.pExtra);
    if (!ui) return FALSE;
    ui->m_bContinueRouting = FALSE;
    (t->*As<void (CCmdTarget::*)(CCmdUI*)>(pfn))(ui);
    const BOOL handled = !ui->m_bContinueRouting;
    ui->m_bContinueRouting = FALSE;
    return handled;
}

BOOL AfxCall_UpdateCommandUIRange(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& call) {
    return AfxCall_UpdateCommandUI(t, pfn, call);
}

BOOL AfxCall_Notify(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& call) {
    AFX_NOTIFY* n = NotifyOf(call);
    if (!n) return FALSE;
    (t->*As<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(n->pNMHDR, n->pResult);
    return TRUE;
}

BOOL AfxCall_NotifyEx(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& call) {
    AFX_NOTIFY* n = NotifyOf(call);
    if (!n) return FALSE;
    return (t->*As<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(call.nID, n->pNMHDR,
                                                                       n->pResult);
}

BOOL AfxCall_NotifyRange(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& call) {
    AFX_NOTIFY* n = NotifyOf(call);
    if (!n) return FALSE;
    (t->*As<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(call.nID, n->pNMHDR, n->pResult);
    return TRUE;
}

BOOL AfxCall_NotifyRangeEx(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& call) {
    return AfxCall_NotifyEx(t, pfn, call);
}

BOOL AfxCall_ReflectCommand(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL&) {
    (t->*pfn)();
    return TRUE;
}

BOOL AfxCall_ReflectCommandEx(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL&) {
    return (t->*As<BOOL (CCmdTarget::*)()>(pfn))();
}

BOOL AfxCall_ReflectNotify(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& call) {
    AFX_NOTIFY* n = NotifyOf(call);
    if (!n) return FALSE;
    (t->*As<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(n->pNMHDR, n->pResult);
    return TRUE;
}

BOOL AfxCall_ReflectNotifyEx(CCmdTarget* t, AFX_PMSG pfn, AFX_MSGCALL& call) {
    AFX_NOTIFY* n = NotifyOf(call);
    if (!n) return FALSE;
    return (t->*As<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(n->pNMHDR, n->pResult);
}

// ---- The wait cursor -----------------------------------------------------------------------

namespace {

// Without an application the count lives here.
int g_waitCount = 0;
HCURSOR g_waitRestore = nullptr;

void WaitCursor(int code, int& count, HCURSOR& restore) {
    count += code;
    if (count > 0) {
        const HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
        if (code > 0 && count == 1) restore = previous;
    } else {
        count = 0;
        ::SetCursor(restore);
    }
}

void DoWaitCursor(int code) {
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(code);
    else
        WaitCursor(code, g_waitCount, g_waitRestore);
}

} // namespace

void CWinApp::DoWaitCursor(int nCode) {
    WaitCursor(nCode, m_nWaitCursorCount, m_hcurWaitCursorRestore);
}

void CCmdTarget::BeginWaitCursor() {
    DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor() {
    DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor() {
    DoWaitCursor(0);
}

// ---- CCmdUI ---------------------------------------------------------------------------------

CCmdUI::CCmdUI() = default;

void CCmdUI::Enable(BOOL bOn) {
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->EnableMenuItem(m_nIndex,
                                    MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        // A control that loses its enabled state while it has the focus passes the focus on.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
            if (CWnd* parent = m_pOther->GetParent()) parent->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther) {
        if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)
            m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
    }
}

void CCmdUI::SetRadio(BOOL bOn) {
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText) {
    if (!lpszText) return;
    if (m_pMenu) {
        if (m_pSubMenu) return;
        const UINT state =
            m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
    } else if (m_pOther) {
        CString current;
        m_pOther->GetWindowText(current);
        if (current != lpszText) m_pOther->SetWindowText(lpszText);
    }
}

void CCmdUI::ContinueRouting() {
    m_bContinueRouting = TRUE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    // Id 0 and 0xFFFF name no command (separators, static controls): nothing to update.
    if (!pTarget || m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;
    m_bEnableChanged = FALSE;
    const BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        // No update handler said anything: the command is enabled exactly when it has a handler.
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}

// ---- CWaitCursor ------------------------------------------------------------------------------

CWaitCursor::CWaitCursor() {
    DoWaitCursor(1);
}

CWaitCursor::~CWaitCursor() {
    DoWaitCursor(-1);
}

void CWaitCursor::Restore() {
    DoWaitCursor(0);
}
