// CDialog.
#include "platform/mfc/dialog.h"

#include "platform/mfc/dc.h"
#include "platform/mfc/extension.h"
#include "platform/mfc/gdiobj.h"
#include "platform/mfc/internal.h"
#include "platform/mfc/modulestate.h"
#include "platform/mfc/winapp.h"
#include "platform/win/nls.h"
#include "platform/win/resource.h"
#include "platform/win/window.h"

// Creates dialogs from templates and runs them, modal or modeless. The template and parent are
// recorded first; CreateFromTemplate then makes the window and ties it to the object, both for the
// Create functions and for DoModal. WM_INITDIALOG reaches OnInitDialog, which fills the controls
// through UpdateData, and OnOK reads them back and closes only if that succeeds. EndDialog leaves
// its result in m_nModalResult, which DoModal returns once the owner is enabled again and the
// window destroyed.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_MESSAGE(WM_SETFONT, HandleSetFont)
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

namespace {

// The dialog procedure of the class library's dialogs: everything has gone through the
// dialog's object before the dialog manager sees it, so the manager does its default.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// Whether the application's dialog colours paint a control of this WM_CTLCOLOR kind: the dialog,
// statics and buttons; of the list kind only the edit part of a drop-down combo box.
bool TakesDialogColors(HWND hWnd, UINT nCtlColor) {
    switch (nCtlColor) {
    case CTLCOLOR_DLG:
    case CTLCOLOR_STATIC:
    case CTLCOLOR_BTN:
        return true;
    case CTLCOLOR_LISTBOX: {
        char cls[16] = {};
        ::GetClassNameA(hWnd, cls, sizeof cls);
        const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(hWnd, GWL_STYLE));
        // The low two style bits hold the combo box kind as a number: 1 simple, 2 drop-down, 3
        // drop-down list. Testing only the CBS_DROPDOWN bit would let 3 through as well.
        return lstrcmpiA(cls, "ComboBox") == 0 && (style & 3) == CBS_DROPDOWN;
    }
    default:
        return false;
    }
}

// The window that owns a modal dialog: the first ancestor of the parent that is not a child;
// without a parent, the main window or the window that is modal over it.
HWND ModalOwner(CWnd* parent) {
    HWND hWnd = AfxGetSafeHwnd(parent);
    const bool given = hWnd != nullptr;
    if (!given) hWnd = AfxGetSafeHwnd(AfxGetMainWnd());
    // A child window cannot own a dialog, so a parent that is, say, a page inside a frame leads up
    // to the frame.
    while (hWnd && (static_cast<DWORD>(::GetWindowLongPtrA(hWnd, GWL_STYLE)) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    // Used only for the main window: a parent the caller named is kept even if it has a popup
    // open.
    if (hWnd && !given) hWnd = ::GetLastActivePopup(hWnd);
    return hWnd;
}

// The owner of a modeless dialog: its parent, or the main window.
HWND ModelessOwner(CWnd* parent) {
    return parent ? parent->m_hWnd : AfxGetSafeHwnd(AfxGetMainWnd());
}

// With an info block, OnCmdMsg looks for a handler of the help command without running it.
BOOL HelpEnabled() {
    CWinApp* app = AfxGetApp();
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    return app && app->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, &info);
}

} // namespace

// ---- Construction -----------------------------------------------------------------------------

CDialog::CDialog() = default;

// Only records the template and parent; the window is made later by Create or DoModal.
CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
    SetTemplateName(lpszTemplateName);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
    SetTemplateName(MAKEINTRESOURCE(nIDTemplate));
}

CDialog::~CDialog() {
    // Destroys the window only while the handle map still ties it to this object. The derived part
    // is already gone here, so virtual calls reach CDialog's own versions.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

void CDialog::SetTemplateName(LPCTSTR lpszTemplateName) {
    if (lpszTemplateName && IS_INTRESOURCE(lpszTemplateName)) {
        m_strTemplateName.clear();
        m_lpszTemplateName = lpszTemplateName;
        // A numeric id is carried in the pointer itself and must not be read as text. It also
        // becomes the help id; a template given by name leaves the help id as it was.
        m_nIDHelp = LOWORD(lpszTemplateName);
    } else if (lpszTemplateName) {
        m_strTemplateName = lpszTemplateName;
        // Points into the object's own copy, so the caller's string may go away afterwards.
        m_lpszTemplateName = m_strTemplateName.c_str();
    } else {
        m_strTemplateName.clear();
        m_lpszTemplateName = nullptr;
    }
}

BOOL CDialog::CreateFromTemplate(LPCDLGTEMPLATE lpDialogTemplate, HWND hWndOwner,
                                 HINSTANCE hInstance) {
    // One object holds one window at a time.
    if (m_hWnd) return FALSE;
    // Has to be set before the create call, so that the window can be attached while it is being
    // created.
    afx::HookWindowCreate(this);
    HWND hWnd = nullptr;
    if (lpDialogTemplate)
        hWnd = ::CreateDialogIndirectParamA(hInstance, lpDialogTemplate, hWndOwner, &AfxDlgProc, 0);
    else if (m_lpszTemplateName)
        hWnd = ::CreateDialogParamA(hInstance, m_lpszTemplateName, hWndOwner, &AfxDlgProc, 0);
    afx::UnhookWindowCreate();
    if (!hWnd) return FALSE;
    // Attaches the window here if that did not happen during creation.
    if (!m_hWnd) SubclassWindow(hWnd);
    return m_hWnd == hWnd;
}

HINSTANCE CDialog::TemplateModule() const {
    if (!m_lpszTemplateName) return nullptr;
    const HINSTANCE module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    // The lookup is checked against the module itself, so a missing template fails before a window
    // is made or an owner disabled.
    return ::FindResourceA(module, m_lpszTemplateName, RT_DIALOG) ? module : nullptr;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    SetTemplateName(lpszTemplateName);
    m_pParentWnd = pParentWnd;
    // Drops a template block left by InitModalIndirect, so that a later DoModal would use the name
    // given here.
    m_lpDialogTemplate = nullptr;
    const HINSTANCE module = TemplateModule();
    if (!module) return FALSE;
    return CreateFromTemplate(nullptr, ModelessOwner(pParentWnd), module);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
    if (!lpDialogTemplate) return FALSE;
    m_pParentWnd = pParentWnd;
    return CreateFromTemplate(lpDialogTemplate, ModelessOwner(pParentWnd), AfxGetResourceHandle());
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
    // Keeps the pointer and not a copy, so the block has to stay valid until DoModal has created
    // the window.
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

// ---- The modal loop ---------------------------------------------------------------------------

int CDialog::DoModal() {
    if (m_hWnd) return -1;
    // A template block takes precedence over a template name.
    const HINSTANCE module = m_lpDialogTemplate ? AfxGetResourceHandle() : TemplateModule();
    if (!module) return -1;
    const HWND owner = ModalOwner(m_pParentWnd);
    // An owner that was already disabled, for example by an outer modal dialog, is left so at the
    // end; enabling it would let input through to it too early.
    const bool enableOwner = owner && ::IsWindowEnabled(owner);
    if (enableOwner) ::EnableWindow(owner, FALSE);

    // The result when creation fails or the window goes away without EndDialog.
    m_nModalResult = -1;
    m_bRunningModal = TRUE;
    if (CreateFromTemplate(m_lpDialogTemplate, owner, module)) {
        platform::SetDialogTemplateName(m_hWnd, m_lpDialogTemplate ? nullptr : m_lpszTemplateName);
        // Kept in a local because m_hWnd may change if the window is destroyed inside the loop.
        const HWND hWnd = m_hWnd;
        const INT_PTR result = platform::RunModalDialog(hWnd);
        // If the window was destroyed in the loop, the result stored by EndDialog, or else -1,
        // stands.
        if (::IsWindow(hWnd)) m_nModalResult = static_cast<int>(result);
    }
    m_bRunningModal = FALSE;

    // The owner is enabled before the dialog goes: with a disabled owner, the system would
    // activate some other window.
    if (enableOwner && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
    if (owner && m_hWnd && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
    DestroyWindow();
    // The end of a modal loop is idle time too.
    AfxLockTempMaps();
    AfxUnlockTempMaps();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
    // Stored first, so that the result outlives the window.
    m_nModalResult = nResult;
    ::EndDialog(m_hWnd, nResult);
}

// ---- Operations -------------------------------------------------------------------------------

void CDialog::NextDlgCtrl() const {
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const {
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    // The last argument 1 says that the first is a window handle and not a direction.
    if (pWndCtrl)
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}

void CDialog::SetDefID(UINT nID) {
    ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const {
    // The reply is returned whole: the id is in the low word and DC_HASDEFID in the high word, so
    // callers need LOWORD for the id.
    return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::MapDialogRect(LPRECT lpRect) const {
    ::MapDialogRect(m_hWnd, lpRect);
}

void CDialog::SetHelpID(UINT nIDR) {
    m_nIDHelp = nIDR;
}

// ---- Messages ---------------------------------------------------------------------------------

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM) {
    // OnSetFont is only told of the font; Default below passes the message on.
    if (const auto font = reinterpret_cast<HFONT>(wParam)) OnSetFont(CFont::FromHandle(font));
    return Default();
}

LRESULT CDialog::OnCommandHelp(WPARAM, LPARAM lParam) {
    // A context sent with the message wins over the dialog's own help id.
    if (lParam == 0 && m_nIDHelp) lParam = static_cast<LPARAM>(HID_BASE_RESOURCE + m_nIDHelp);
    if (lParam == 0) return FALSE;
    if (CWinApp* app = AfxGetApp()) app->WinHelp(static_cast<DWORD_PTR>(lParam));
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    if (!UpdateData(FALSE)) {
        // Controls that cannot be filled close the dialog with -1, the value DoModal also gives
        // when creation fails.
        EndDialog(-1);
        return FALSE;
    }
    if (CWnd* help = GetDlgItem(ID_HELP)) help->ShowWindow(HelpEnabled() ? SW_SHOW : SW_HIDE);
    // TRUE lets the dialog manager set the initial focus; an override that sets the focus itself
    // returns FALSE.
    return TRUE;
}

void CDialog::OnSetFont(CFont*) {}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return; // the control that failed has the focus
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // The platform's loops (the modal loop, the desk's pumping) do the dialog keys themselves.
    if (!m_hWnd || m_bRunningModal || afx::State().platformPreTranslate > 0) return FALSE;
    const UINT message = pMsg->message;
    const bool input = (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
                       (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
    // Only key and mouse messages for the dialog or its descendants go on to the dialog keys.
    if (!input || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))) return FALSE;
    // TRUE means the message has been handled, so the caller must not dispatch it again.
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

HBRUSH CDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    LRESULT reflected = 0;
    // Only a control with a permanent object is asked, since a temporary wrapper has no overrides
    // of its own.
    CWnd* control = pWnd ? CWnd::FromHandlePermanent(pWnd->m_hWnd) : nullptr;
    // The kinds are numbered in the order of the messages: CTLCOLOR_STATIC is 6, and
    // WM_CTLCOLORMSGBOX + 6 is WM_CTLCOLORSTATIC. The control's own answer comes before the dialog
    // colours.
    if (control && control != this && pDC &&
        control->OnChildNotify(WM_CTLCOLORMSGBOX + nCtlColor, reinterpret_cast<WPARAM>(pDC->m_hDC),
                               reinterpret_cast<LPARAM>(pWnd->m_hWnd), &reflected))
        return reinterpret_cast<HBRUSH>(reflected);
    const afx::DialogColors& colors = afx::DialogColorState();
    if (!colors.brush || !pDC || !pWnd || !TakesDialogColors(pWnd->m_hWnd, nCtlColor))
        return reinterpret_cast<HBRUSH>(Default());
    LOGBRUSH logBrush{};
    ::GetObjectA(colors.brush, sizeof logBrush, &logBrush);
    // Text is drawn on the brush's own colour, so no differing box shows behind the letters.
    pDC->SetBkColor(logBrush.lbColor);
    pDC->SetTextColor(colors.text);
    return colors.brush;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // A dialog's commands go to the dialog, then to the window that owns it (its parent, for a
    // child dialog such as a property page), then to the application.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // Control notifications stop at the dialog; only commands and their update requests travel on.
    if (nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI) return FALSE;
    if (CWnd* owner = FromHandlePermanent(::GetParent(m_hWnd));
        owner && owner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Only ids from 0x8000 to 0xEFFF reach the application: 0x8003 goes on, while a control id
    // such as 1001 or IDOK stops here.
    if (!(nID & 0x8000) || nID >= 0xF000) return FALSE;
    CWinThread* thread = AfxGetThread();
    return thread && thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
