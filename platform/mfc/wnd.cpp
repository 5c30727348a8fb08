// CWnd: the handle map, attaching and subclassing, creation through the creation hook, the
// window procedure and message dispatch.
#include "platform/mfc/wnd.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "platform/mfc/controls.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/internal.h"
#include "platform/mfc/modulestate.h"
#include "platform/mfc/winapp.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace afx {

HandleMap& WindowMap() {
    static HandleMap* const map = new HandleMap([](CObject* object) {
        auto* wnd = static_cast<CWnd*>(object);
        wnd->m_hWnd = nullptr;
        delete wnd;
    });
    return *map;
}

namespace {

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    ThreadState& state = State();
    if (code == HCBT_CREATEWND && state.wndInit) {
        CWnd* wnd = state.wndInit;
        state.wndInit = nullptr;
        const auto hwnd = reinterpret_cast<HWND>(wParam);
        if (wnd->Attach(hwnd)) {
            wnd->PreSubclassWindow();
            const auto old = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
            if (old != &AfxWndProc) *wnd->GetSuperWndProcAddr() = old;
        }
    }
    return ::CallNextHookEx(state.cbtHook, code, wParam, lParam);
}

} // namespace

void HookWindowCreate(CWnd* window) {
    ThreadState& state = State();
    if (state.cbtHookUsers++ == 0)
        state.cbtHook = ::SetWindowsHookExA(WH_CBT, &CreationHook, nullptr, 0);
    state.wndInit = window;
}

BOOL UnhookWindowCreate() {
    ThreadState& state = State();
    const BOOL attached = state.wndInit == nullptr;
    state.wndInit = nullptr;
    if (state.cbtHookUsers > 0 && --state.cbtHookUsers == 0) {
        ::UnhookWindowsHookEx(state.cbtHook);
        state.cbtHook = nullptr;
    }
    return attached;
}

} // namespace afx

using afx::WindowMap;

// ---- Temporary objects of windows -----------------------------------------------------------

namespace {

bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (ca != cb) return false;
    }
    return *a == *b;
}

struct TemporaryKind {
    const char* className;
    const CRuntimeClass* runtimeClass;
    CWnd* (*make)();
};

// The standard controls get temporary objects of their own class.
const TemporaryKind kKinds[] = {
    {"Button", RUNTIME_CLASS(CButton), []() -> CWnd* { return new CButton; }},
    {"Edit", RUNTIME_CLASS(CEdit), []() -> CWnd* { return new CEdit; }},
    {"Static", RUNTIME_CLASS(CStatic), []() -> CWnd* { return new CStatic; }},
    {"ListBox", RUNTIME_CLASS(CListBox), []() -> CWnd* { return new CListBox; }},
    {"ComboBox", RUNTIME_CLASS(CComboBox), []() -> CWnd* { return new CComboBox; }},
    {"ScrollBar", RUNTIME_CLASS(CScrollBar), []() -> CWnd* { return new CScrollBar; }},
    {"SysListView32", RUNTIME_CLASS(CListCtrl), []() -> CWnd* { return new CListCtrl; }},
};

const TemporaryKind* KindOf(HWND hWnd) {
    char name[64] = "";
    if (::GetClassNameA(hWnd, name, sizeof name) <= 0) return nullptr;
    for (const TemporaryKind& kind : kKinds)
        if (SameName(name, kind.className)) return &kind;
    return nullptr;
}

} // namespace

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    if (CWnd* permanent = FromHandlePermanent(hWnd)) return permanent;
    const TemporaryKind* kind = KindOf(hWnd);
    const CRuntimeClass* wanted = kind ? kind->runtimeClass : RUNTIME_CLASS(CWnd);
    if (CObject* temporary = WindowMap().LookupTemporary(hWnd);
        temporary && temporary->GetRuntimeClass() == wanted)
        return static_cast<CWnd*>(temporary);
    CWnd* wnd = kind ? kind->make() : new CWnd;
    wnd->m_hWnd = hWnd;
    WindowMap().SetTemporary(hWnd, wnd);
    return wnd;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    return hWnd ? static_cast<CWnd*>(WindowMap().LookupPermanent(hWnd)) : nullptr;
}

void CWnd::DeleteTempMap() {
    WindowMap().DeleteTemporaries();
}

// ---- Life of the object ---------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        CWnd::DestroyWindow();
        if (m_hWnd) Detach();
    }
}

BOOL CWnd::Attach(HWND hWndNew) {
    if (!hWndNew || m_hWnd || WindowMap().LookupPermanent(hWndNew)) return FALSE;
    m_hWnd = hWndNew;
    WindowMap().SetPermanent(hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach() {
    const HWND hWnd = m_hWnd;
    if (hWnd) WindowMap().RemovePermanent(hWnd, this);
    m_hWnd = nullptr;
    return hWnd;
}

void CWnd::PreSubclassWindow() {}

WNDPROC* CWnd::GetSuperWndProcAddr() {
    return &m_pfnSuper;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    const auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc) *GetSuperWndProcAddr() = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent) return FALSE;
    const HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd) return nullptr;
    WNDPROC* super = GetSuperWndProcAddr();
    if (*super) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*super));
        *super = nullptr;
    }
    return Detach();
}

// ---- Creation -------------------------------------------------------------------------------

namespace {

// The framework's default window class: double clicks, the arrow cursor, no background.
LPCTSTR DefaultClassName() {
    return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW));
}

} // namespace

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    static auto* names = new std::set<std::string>; // names live as long as the program
    const HINSTANCE instance = AfxGetInstanceHandle();
    char name[128];
    std::snprintf(name, sizeof name, "Afx:%lx:%x:%lx:%lx:%lx",
                  static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(instance)), nClassStyle,
                  static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hCursor)),
                  static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hbrBackground)),
                  static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hIcon)));
    const std::string& kept = *names->insert(name).first;
    WNDCLASSA existing;
    if (!::GetClassInfoA(instance, kept.c_str(), &existing)) {
        WNDCLASSA wc{};
        wc.style = nClassStyle;
        wc.lpfnWndProc = &::DefWindowProcA;
        wc.hInstance = instance;
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.lpszClassName = kept.c_str();
        if (!::RegisterClassA(&wc)) return nullptr;
    }
    return kept.c_str();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = DefaultClassName();
    return cs.lpszClass != nullptr;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                    pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, AfxGetSafeHwnd(pParentWnd),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    if (m_hWnd) return FALSE; // one window per object
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    afx::HookWindowCreate(this);
    const HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                        static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                        cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    afx::UnhookWindowCreate();
    if (!hWnd) return FALSE;
    if (!m_hWnd) SubclassWindow(hWnd); // a window made without the creation hook
    return m_hWnd == hWnd;
}

BOOL CWnd::DestroyWindow() {
    const HWND hWnd = m_hWnd;
    if (!hWnd) return FALSE;
    const bool permanent = FromHandlePermanent(hWnd) == this;
    const BOOL result = ::DestroyWindow(hWnd);
    // A permanent object was detached (and perhaps deleted) by WM_NCDESTROY; only when it is
    // still in the map may it be touched.
    if (!permanent) {
        if (WindowMap().LookupTemporary(hWnd) == this) WindowMap().RetireTemporary(hWnd);
        m_hWnd = nullptr;
    } else if (WindowMap().LookupPermanent(hWnd) == this && !::IsWindow(hWnd)) {
        Detach();
    }
    return result;
}

void CWnd::PostNcDestroy() {}

// ---- The window procedure -------------------------------------------------------------------

namespace {

// Keeps the current message and a lock on the temporary objects for one window procedure call.
class CurrentMessage {
  public:
    CurrentMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
        : state_(afx::State()), saved_(state_.lastSentMsg) {
        state_.lastSentMsg = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
        ++state_.tempMapLock;
    }
    ~CurrentMessage() {
        --state_.tempMapLock;
        state_.lastSentMsg = saved_;
    }
    CurrentMessage(const CurrentMessage&) = delete;
    CurrentMessage& operator=(const CurrentMessage&) = delete;

  private:
    afx::ThreadState& state_;
    MSG saved_;
};

// A dialog that is still hidden after its initialisation and was not moved by it is centred
// when it is modal (its owner is disabled) or has no owner.
void CenterAfterInit(HWND hWnd, DWORD styleBefore, const RECT& rectBefore) {
    if (!::IsWindow(hWnd) || (styleBefore & (WS_VISIBLE | WS_CHILD))) return;
    if (static_cast<DWORD>(::GetWindowLongPtrA(hWnd, GWL_STYLE)) & (WS_VISIBLE | WS_CHILD)) return;
    RECT rect;
    ::GetWindowRect(hWnd, &rect);
    if (rect.left != rectBefore.left || rect.top != rectBefore.top) return;
    const HWND owner = ::GetWindow(hWnd, GW_OWNER);
    if (owner && ::IsWindowEnabled(owner)) return;
    if (CWnd* wnd = CWnd::FromHandlePermanent(hWnd)) wnd->CenterWindow();
}

} // namespace

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd) return ::DefWindowProcA(hWnd, message, wParam, lParam);
    CurrentMessage current(hWnd, message, wParam, lParam);
    // No exception leaves the window procedure.
    try {
        if (message != WM_INITDIALOG) return wnd->WindowProc(message, wParam, lParam);
        const auto style = static_cast<DWORD>(::GetWindowLongPtrA(hWnd, GWL_STYLE));
        RECT rect;
        ::GetWindowRect(hWnd, &rect);
        const LRESULT result = wnd->WindowProc(message, wParam, lParam);
        CenterAfterInit(hWnd, style, rect);
        return result;
    } catch (CException* e) {
        const MSG msg{hWnd, message, wParam, lParam, 0, {0, 0}};
        CWinThread* thread = AfxGetThread();
        const LRESULT result =
            thread ? thread->ProcessWndProcException(e, &msg) : (message == WM_CREATE ? -1 : 0);
        if (!thread) e->ReportError(MB_ICONEXCLAMATION, AFX_IDP_INTERNAL_FAILURE);
        e->Delete();
        return result;
    }
}

const MSG* CWnd::GetCurrentMessage() {
    return &afx::State().lastSentMsg;
}

LRESULT CWnd::Default() {
    const MSG& m = afx::State().lastSentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (WNDPROC super = *GetSuperWndProcAddr())
        return ::CallWindowProcA(super, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

namespace {

BOOL CallEntry(CWnd* wnd, const AFX_MSGMAP_ENTRY* entry, UINT message, WPARAM wParam, LPARAM lParam,
               LRESULT* pResult) {
    AFX_MSGCALL call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    const BOOL handled = entry->pfnCall(wnd, entry->pfn, call);
    if (handled && pResult) *pResult = call.lResult;
    return handled;
}

bool IsCtlColor(UINT message) {
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

} // namespace

BOOL CWnd::DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
    return entry ? CallEntry(this, entry, message, wParam, lParam, pResult) : FALSE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    switch (message) {
    case WM_COMMAND:
        if (!OnCommand(wParam, lParam)) return FALSE;
        if (pResult) *pResult = 1;
        return TRUE;
    case WM_NOTIFY:
        if (!lParam || !OnNotify(wParam, lParam, &result)) return FALSE;
        if (pResult) *pResult = result;
        return TRUE;
    default:
        break;
    }
    if (IsCtlColor(message)) {
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_CTLCOLOR, 0, 0);
        return entry ? CallEntry(this, entry, message, wParam, lParam, pResult) : FALSE;
    }
    return DispatchWindowMessage(message, wParam, lParam, pResult);
}

namespace {

// Hands a message to the permanent object of the control it concerns.
BOOL ReflectTo(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    CWnd* child = CWnd::FromHandlePermanent(hWndChild);
    return child ? child->OnChildNotify(message, wParam, lParam, pResult) : FALSE;
}

} // namespace

namespace {

// Finds out whether a command is enabled, changing nothing.
class CProbeCmdUI : public CCmdUI {
  public:
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};

} // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    const auto hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (!hWndCtrl) {
        // A menu or an accelerator. Id 0 is no command; a command whose update handler
        // disables it now (it may have changed since the menu was shown) is not run.
        if (nID == 0) return FALSE;
        CProbeCmdUI probe;
        probe.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        if (!probe.m_bEnabled) return TRUE;
        nCode = CN_COMMAND;
    } else {
        // Notifications that a data exchange causes are not handled.
        if (afx::State().lockoutNotifyWindow == m_hWnd) return TRUE;
        LRESULT result = 0;
        if (ReflectTo(hWndCtrl, WM_COMMAND, wParam, lParam, &result)) return TRUE;
        if (nID == 0) return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) return FALSE;
    if (afx::State().lockoutNotifyWindow == m_hWnd) return TRUE;
    LRESULT ignored = 0;
    if (!pResult) pResult = &ignored;
    if (header->hwndFrom && ReflectTo(header->hwndFrom, WM_NOTIFY, wParam, lParam, pResult))
        return TRUE;
    AFX_NOTIFY notify{pResult, header};
    return OnCmdMsg(static_cast<UINT>(header->idFrom),
                    static_cast<int>(MAKELONG(header->code, WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
        return DispatchWindowMessage(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND: {
        const int code = HIWORD(wParam);
        if (!OnCmdMsg(0, static_cast<int>(MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND)), nullptr,
                      nullptr))
            return FALSE;
        if (pResult) *pResult = 1;
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header) return FALSE;
        LRESULT ignored = 0;
        AFX_NOTIFY notify{pResult ? pResult : &ignored, header};
        return OnCmdMsg(0, static_cast<int>(MAKELONG(header->code, WM_REFLECT_BASE + WM_NOTIFY)),
                        &notify, nullptr);
    }
    default:
        break;
    }
    if (IsCtlColor(message)) {
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
        if (!entry) return FALSE;
        return CallEntry(this, entry, WM_REFLECT_BASE + WM_CTLCOLOR, wParam,
                         static_cast<LPARAM>(message - WM_CTLCOLORMSGBOX), pResult);
    }
    return FALSE;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    CWnd* child = FromHandlePermanent(hWndChild);
    return child ? child->SendChildNotifyLastMsg(pResult) : FALSE;
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
    const MSG& m = afx::State().lastSentMsg;
    return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg) {
    if ((m_nFlags & afx::kWndToolTips) && pMsg) FilterToolTipMessage(pMsg);
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        if (CWnd* wnd = FromHandlePermanent(hWnd); wnd && wnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop) break;
    }
    return FALSE;
}

// ---- Message maps -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_COMPAREITEM()
ON_WM_DELETEITEM()
ON_WM_CTLCOLOR()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_NCDESTROY()
ON_WM_HELPINFO()
END_MESSAGE_MAP()
