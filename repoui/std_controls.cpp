// The standard controls: subclassing a fixed dialog item, the application's fonts, text limits.
#include "repoui/std_controls.h"

#include "repoui/qv_base_app.h"

// ---- CStdControlBase ----------------------------------------------------------------------------

CStdControlBase::CStdControlBase(UINT nResId, CWnd* pControlWnd, CWnd* pParentWnd, int bBold)
    : m_nResId(nResId), m_pControlWnd(pControlWnd), m_pParentWnd(pParentWnd), m_bBold(bBold) {}

// The copy is memberwise, so m_pControlWnd of the copy still points at the control object of the
// source.
CStdControlBase::CStdControlBase(const CStdControlBase& other) = default;
CStdControlBase& CStdControlBase::operator=(const CStdControlBase& other) = default;

CStdControlBase::~CStdControlBase() = default;

// Gives the address of the slot, not its value, so that the caller can store the original
// procedure there. The macro's override in each control forwards here, so a call through either
// base reaches this one slot.
WNDPROC* CStdControlBase::GetSuperWndProcAddr() {
    return &m_pfnSuperWndProc;
}

BOOL CStdControlBase::IsWindow() const {
    // The global ::IsWindow is named in full because the member hides it. It sees a handle whose
    // window is already gone.
    return m_pControlWnd && m_pControlWnd->m_hWnd && ::IsWindow(m_pControlWnd->m_hWnd);
}

// Call it once the parent's window and its items exist, and after the application's fonts are set
// up: an empty font gives a null handle, for which WM_SETFONT selects the system font.
void CStdControlBase::Init() {
    if (!m_pControlWnd) return;
    m_pControlWnd->SubclassDlgItem(m_nResId, m_pParentWnd);
    // The result of the subclassing is judged here: without a live window there is nothing to give
    // a font.
    if (!IsWindow()) return;
    CQVBaseApp* app = QVGetBaseApp();
    if (!app) return;
    // The font is borrowed. The control gets only its handle, so the application must keep the
    // font while the control shows text.
    CFont& font = m_bBold ? app->m_fontBold : app->m_fontNormal;
    m_pControlWnd->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
}

// ---- The controls
// ---------------------------------------------------------------------------------

// A control's window goes before its CStdControlBase part, which keeps the window's original
// procedure.
#define QV_STD_CONTROL_COMMON(Class)                                                               \
    Class::~Class() {                                                                              \
        if (m_hWnd) DestroyWindow();                                                               \
    }                                                                                              \
    WNDPROC* Class::GetSuperWndProcAddr() {                                                        \
        return CStdControlBase::GetSuperWndProcAddr();                                             \
    }
#define QV_DEFINE_STD_CONTROL(Class, id, bold)                                                     \
    Class::Class(CWnd* pParentWnd) : CStdControlBase(id, this, pParentWnd, bold) {}                \
    QV_STD_CONTROL_COMMON(Class)
#define QV_DEFINE_STD_BOLD_CONTROL(Class, id)                                                      \
    Class::Class(CWnd* pParentWnd, int bBold) : CStdControlBase(id, this, pParentWnd, bBold) {}    \
    QV_STD_CONTROL_COMMON(Class)

QV_DEFINE_STD_CONTROL(CStdCreateButton, IDC_STD_CREATE, 0)
QV_DEFINE_STD_CONTROL(CStdRenameButton, IDC_STD_RENAME, 0)
QV_DEFINE_STD_CONTROL(CStdUpdateButton, IDC_STD_UPDATE, 0)
QV_DEFINE_STD_CONTROL(CStdDeleteButton, IDC_STD_DELETE, 0)
QV_DEFINE_STD_BOLD_CONTROL(CStdOpenButton, IDC_STD_OPEN)
QV_DEFINE_STD_CONTROL(CStdVersionButton, IDC_STD_VERSION, 0)
QV_DEFINE_STD_CONTROL(CStdRepositoryButton, IDC_STD_REPOSITORY, 1)
QV_DEFINE_STD_CONTROL(CStdDiffButton, IDC_STD_DIFF, 1)
QV_DEFINE_STD_CONTROL(CStdDetailsStatic, IDC_STD_DETAILS, 0)
QV_DEFINE_STD_BOLD_CONTROL(CStdOkButton, IDOK)
QV_DEFINE_STD_CONTROL(CStdNameEdit, IDC_STD_NAME, 0)
QV_DEFINE_STD_CONTROL(CStdDescriptionEdit, IDC_STD_DESCRIPTION, 0)

void CStdNameEdit::Init() {
    CStdControlBase::Init();
    // The limit needs the handle that the base's Init attaches. It bounds what the user types; a
    // longer text set by the program is not cut.
    if (IsWindow()) SendMessage(EM_LIMITTEXT, kLimit, 0);
}

void CStdDescriptionEdit::Init() {
    CStdControlBase::Init();
    // Here kLimit is this class's own 250, not the name edit's 128.
    if (IsWindow()) SendMessage(EM_LIMITTEXT, kLimit, 0);
}
