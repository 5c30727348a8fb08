// The profile manager and its lists. Rules: profiles_dialog.h.
#include "repoui/profiles_dialog.h"

#include <strings.h>

#include <cstring>

#include "objmodel/qvapi.h"
#include "objmodel/qvfactory.h"
#include "objmodel/qvobject.h"
#include "objmodel/qvsecurity.h"
#include "repoui/profile_table.h"
#include "repoui/qv_base_app.h"
#include "repoui/security_ids.h"
#include "repoui/users_ids.h"

namespace {

// Edits a list of permission profiles through three linked lists. Picking a class in the tree
// calls ObjectClassSelected and picking a profile calls OnProfileSelChange; both end in
// CPermissionList::Load, which shows the permission types for that pair. Edits go straight into
// the profile objects and set m_bChanged, which UpdateControls reads to enable OK. m_pProfiles
// must be set before OnInitDialog, because the profile list is filled there. Cancel reverts
// nothing here: discarding the edits is left to the code that opened the dialog.
const char kRepositoryClass[] = "Quorvant";
const char kLibraryClass[] = "Library";

void SetNormalFont(CWnd& wnd) {
    CQVBaseApp* app = QVGetBaseApp();
    if (wnd.m_hWnd && app && app->m_fontNormal.GetSafeHandle()) wnd.SetFont(&app->m_fontNormal);
}

} // namespace

// ---- CProfileList -------------------------------------------------------------------------------

CProfileList::CProfileList() {
    SetDefaultBitmap(IDB_QV_PROFILE);
}

void CProfileList::Load() {
    if (!m_hWnd) return;
    SetNormalFont(*this);
    // Painting stays off during the refill; the matching WM_SETREDRAW below turns it on again, and
    // Invalidate is needed because that message repaints nothing by itself.
    SendMessage(WM_SETREDRAW, FALSE, 0);
    SendMessage(LB_RESETCONTENT, 0, 0);
    const HRTM table = BuildProfileTable(m_pProfiles);
    const HRTMITER it = rtm_iter_create(table);
    rtm_iter_sort(it, rtm_col_index(table, "Name"));
    for (HRTMROW row = rtm_iter_get(it); row; row = rtm_iter_get(it)) {
        const int line = static_cast<int>(SendMessage(LB_ADDSTRING, 0, rtm_row_val(0, row)));
        // A negative result means the line was not added, so there is no index to attach data to.
        // Column 0 holds the name and column 1 the profile handle, which OnProfileSelChange and
        // FixText read back.
        if (line >= 0) SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(line), rtm_row_val(1, row));
    }
    rtm_iter_destroy(it);
    rtm_delete(table);
    SendMessage(WM_SETREDRAW, TRUE, 0);
    Invalidate(TRUE);
}

void CProfileList::GetPictureRect(CRect& rect) {
    rect.right += 4;
}

void CProfileList::GetLabelRect(CRect& rect) {
    rect.left += 6;
}

// The mark is added here and not to the strings Load stores, so the name searches that use GetText
// compare bare names.
void CProfileList::FixText(int line, CString& text) {
    if (QVIsDefaultProfile(static_cast<HQVOBJ>(GetLineData(line)))) text += " *";
}

// ---- CObjectClassTree ---------------------------------------------------------------------------

CObjectClassTreeNode::CObjectClassTreeNode(LPCTSTR className)
    : CHNTreeNode(className, 0, TRUE), m_strClassName(className) {}

CBitmap* CObjectClassTreeNode::GetBitmap() {
    CQVBaseApp* app = QVGetBaseApp();
    return app ? app->RepositoryMapFolderIcon(m_strClassName, nullptr, 0, 0) : nullptr;
}

void CObjectClassTree::Load() {
    Reset(TRUE);
    auto* repository = new CObjectClassTreeNode(kRepositoryClass);
    Add(0, repository, nullptr, 0);
    Add(1, new CObjectClassTreeNode(kLibraryClass), repository, 0);
    SetNormalFont(*this);
    ShowOpenButtons(FALSE);
    OpenAll(TRUE);
    Update();
}

void CObjectClassTree::NodeSelected(int, CHNTreeNode* pNode, int) {
    if (!pNode || !m_pDialog) return;
    CString name = pNode->m_strName;
    // The class name becomes a string filter in CPermissionList::Load, so a repository node in
    // another letter case is passed on in the constant's spelling.
    if (strcasecmp(name, kRepositoryClass) == 0) name = kRepositoryClass;
    m_pDialog->ObjectClassSelected(name);
}

// ---- CPermissionList ----------------------------------------------------------------------------

void CPermissionList::Load(HQVOBJ profile, const char* className) {
    // Profile and class are stored before the window check, so a call made before the control
    // exists is still remembered.
    m_pProfile = profile;
    if (className) {
        m_strClassName = className;
        m_bHasClass = true;
    }
    if (!m_hWnd) return;
    SetNormalFont(*this);
    SendMessage(WM_SETREDRAW, FALSE, 0);
    SendMessage(LB_RESETCONTENT, 0, 0);
    CQVBaseApp* app = QVGetBaseApp();
    // Without a profile, a class or the application there are no types to read, and the list is
    // left empty.
    const HRTM types = m_pProfile && m_bHasClass && app
                           ? QVRepositoryGetPermTypes(app->GetCurrentRepository())
                           : 0;
    if (types) {
        const HRTMITER it = rtm_iter_create(types);
        rtm_iter_add_string_filter(it, rtm_col_index(types, "ContextClassName"), m_strClassName);
        const int name = rtm_col_index(types, "PermissionTypeName");
        const int target = rtm_col_index(types, "TargetClassId");
        const int context = rtm_col_index(types, "ContextClassId");
        CQVClassFactory* factory = CQVObject::m_pClassFactory;
        for (HRTMROW row = rtm_iter_get(it); row; row = rtm_iter_get(it)) {
            const char* type = reinterpret_cast<const char*>(rtm_row_val(name, row));
            const int value = QVObjectGetPermission(m_pProfile, type);
            // Permissions of a plug-in class count only where the hosts know the class.
            if (static_cast<int>(rtm_row_val(context, row)) >= 2 &&
                !(factory &&
                  factory->IsPluginClass(static_cast<unsigned short>(rtm_row_val(target, row)))))
                continue;
            // Rows with a context id below 2 get here unconditionally; from 2 up the factory must
            // know the target class. With context id 5 and no factory, for example, the row has
            // been skipped.
            const int line = static_cast<int>(
                SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type ? type : "")));
            // Selection is the check mark. LB_SETSEL sends no selection notification, so filling
            // the list does not run OnPermissionSelChange and write the values back.
            if (line >= 0) SendMessage(LB_SETSEL, value ? TRUE : FALSE, line);
        }
        rtm_iter_destroy(it);
    }
    SendMessage(WM_SETREDRAW, TRUE, 0);
    Invalidate(TRUE);
    UpdateWindow();
}

// ---- CProfilesDlg -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CProfilesDlg, CQVDialog)
ON_LBN_SELCHANGE(IDC_QVPROF_PROFILES, OnProfileSelChange)
ON_LBN_SELCHANGE(IDC_QVPROF_PERMISSIONS, OnPermissionSelChange)
ON_EN_CHANGE(IDC_QVPROF_NAME, OnNameChange)
ON_BN_CLICKED(IDC_QVPROF_NEW, OnNew)
ON_BN_CLICKED(IDC_QVPROF_UPDATE, OnUpdate)
ON_BN_CLICKED(IDC_QVPROF_DELETE, OnDelete)
ON_BN_CLICKED(IDC_QVPROF_DEFAULT, OnMakeDefault)
ON_BN_CLICKED(IDOK, OnOK)
ON_BN_CLICKED(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CProfilesDlg::CProfilesDlg(CWnd* pParentWnd)
    : CQVDialog(IDD_QV_PROFILES, pParentWnd, 3), m_classTree(this) {}

CProfilesDlg::~CProfilesDlg() = default;

BOOL CProfilesDlg::OnInitDialog() {
    CQVDialog::OnInitDialog();
    // Subclassing comes before Load, since the profile and permission lists return unfilled while
    // they have no window.
    m_profileList.SubclassDlgItem(IDC_QVPROF_PROFILES, this);
    m_profileList.m_pProfiles = m_pProfiles;
    m_profileList.Load();
    m_classTree.SubclassDlgItem(IDC_QVPROF_CLASSES, this);
    m_classTree.Load();
    m_permissionList.SubclassDlgItem(IDC_QVPROF_PERMISSIONS, this);
    m_permissionList.Load(0, nullptr);
    m_editName.SubclassDlgItem(IDC_QVPROF_NAME, this);
    m_btnOk.SubclassDlgItem(IDOK, this);
    m_btnNew.SubclassDlgItem(IDC_QVPROF_NEW, this);
    m_btnUpdate.SubclassDlgItem(IDC_QVPROF_UPDATE, this);
    m_btnDelete.SubclassDlgItem(IDC_QVPROF_DELETE, this);
    m_btnDefault.SubclassDlgItem(IDC_QVPROF_DEFAULT, this);
    UpdateControls();
    return TRUE;
}

void CProfilesDlg::UpdateControls() {
    if (!m_hWnd) return;
    const bool hasName = m_editName.GetWindowTextLength() > 0;
    const bool selected = m_profileList.GetCurSel() >= 0;
    m_btnNew.EnableWindow(hasName);
    m_btnUpdate.EnableWindow(hasName && selected);
    m_btnDelete.EnableWindow(selected);
    // Nothing in this file sets m_bChanged back to 0, so OK stays enabled after the first change.
    m_btnOk.EnableWindow(m_bChanged != 0);
    m_btnDefault.EnableWindow(selected && !m_bCurrentIsDefault);
}

int CProfilesDlg::FindLineNoCase(const CString& name) {
    for (int line = 0; line < m_profileList.GetCount(); ++line) {
        CString text;
        m_profileList.GetText(line, text);
        if (strcasecmp(text, name) == 0) return line;
    }
    return -1;
}

// The reload sorts again and a new or renamed profile may land on another line, so it is found by
// name and not by its old index.
void CProfilesDlg::ReloadAndSelect(const CString& name) {
    m_profileList.Load();
    for (int line = 0; line < m_profileList.GetCount(); ++line) {
        CString text;
        m_profileList.GetText(line, text);
        if (std::strcmp(text, name) == 0) {
            m_profileList.SetCurSel(line);
            break;
        }
    }
    // SetCurSel sends no notification, so the handler is called directly. If no line matched, the
    // refill has left nothing selected and this empties the name and the permissions.
    OnProfileSelChange();
}

void CProfilesDlg::ShowExists(const CString& name) {
    CString text;
    AfxFormatString1(text, IDS_QV_PROFILE_EXISTS, name);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

void CProfilesDlg::OnProfileSelChange() {
    const int line = m_profileList.GetCurSel();
    // Both fields are reset first, so that having no selection leaves no stale profile for the
    // other handlers.
    m_pCurrentProfile = 0;
    m_bCurrentIsDefault = 0;
    if (line >= 0) {
        m_pCurrentProfile = static_cast<HQVOBJ>(m_profileList.GetItemData(line));
        QVPropertyGet(m_pCurrentProfile, "IsDefault", QV_PROP_NUMBER, 4, &m_bCurrentIsDefault);
    }
    // A null class keeps the one shown: with "Library" chosen, moving to another profile shows
    // that profile's "Library" permissions.
    m_permissionList.Load(m_pCurrentProfile, nullptr);
    const char* name = m_pCurrentProfile ? QVObjectName(m_pCurrentProfile) : nullptr;
    m_editName.SetWindowText(name ? name : "");
    UpdateControls();
}

void CProfilesDlg::OnPermissionSelChange() {
    const int line = m_permissionList.GetCurSel();
    if (line < 0 || !m_pCurrentProfile) return;
    // GetSel gives a negative value on error, which counts as off just like 0.
    const int32_t value = m_permissionList.GetSel(line) > 0 ? 1 : 0;
    CString type;
    m_permissionList.GetText(line, type);
    // The line's text is itself the property name, so the strings in this list must stay exactly
    // the permission type names.
    QVPropertySet(m_pCurrentProfile, type, QV_PROP_NUMBER, 4, &value);
    m_bChanged = 1;
    UpdateControls();
}

void CProfilesDlg::OnNameChange() {
    m_bChanged = 1;
    UpdateControls();
}

void CProfilesDlg::OnNew() {
    CString name;
    m_editName.GetWindowText(name);
    // The check runs before the allocation, so a refused name leaves the profiles list untouched.
    if (FindLineNoCase(name) >= 0) {
        ShowExists(name);
        return;
    }
    HQVOBJ profile = 0;
    if (QVObjectAllocate(name, "Permission Profile", m_pProfiles, &profile) != 0) return;
    m_bChanged = 1;
    ReloadAndSelect(name);
}

void CProfilesDlg::OnUpdate() {
    const int selected = m_profileList.GetCurSel();
    if (selected < 0 || !m_pCurrentProfile) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    CString name;
    m_editName.GetWindowText(name);
    const int match = FindLineNoCase(name);
    if (match >= 0) {
        // The same profile under another letter case is not renamed.
        if (match != selected) ShowExists(name);
        return;
    }
    QVObjectSetName(m_pCurrentProfile, name);
    m_bChanged = 1;
    ReloadAndSelect(name);
}

void CProfilesDlg::OnDelete() {
    const int selected = m_profileList.GetCurSel();
    if (selected < 0 || !m_pCurrentProfile) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    QVObjectDelete(m_pCurrentProfile);
    // The line's data is still the handle of the deleted object, so the line goes at once, before
    // anything reads it. The other lines keep their order and need no reload.
    m_profileList.DeleteString(static_cast<UINT>(selected));
    m_pCurrentProfile = 0;
    m_bChanged = 1;
    OnProfileSelChange();
}

void CProfilesDlg::OnMakeDefault() {
    if (m_profileList.GetCurSel() < 0 || !m_pCurrentProfile) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    HQVOBJ iterator = 0;
    // If the iterator cannot be created, the method ends before any flag is touched and the old
    // default stays.
    if (QVIteratorCreate(m_pProfiles, 1, &iterator) != 0) return;
    const int32_t off = 0, on = 1;
    for (HQVOBJ p = QVIteratorFirst(iterator); p; p = QVIteratorNext(iterator))
        QVPropertySet(p, "IsDefault", QV_PROP_NUMBER, 4, &off);
    QVObjectDrop(iterator);
    // This must follow the loop, which clears the flag on the current profile too; the order
    // leaves one default.
    QVPropertySet(m_pCurrentProfile, "IsDefault", QV_PROP_NUMBER, 4, &on);
    m_bChanged = 1;
    m_bCurrentIsDefault = 1;
    UpdateControls();
    // The stored strings have not changed; repainting lets FixText move the " *" to the new
    // default.
    m_profileList.Invalidate(TRUE);
    m_profileList.UpdateWindow();
}

void CProfilesDlg::ObjectClassSelected(const char* className) {
    // Without a current profile the list stays empty, but the class is remembered and used when a
    // profile is selected.
    m_permissionList.Load(m_pCurrentProfile, className);
    UpdateControls();
}

// The edits are already in the profile objects, so nothing is applied here; a name typed without
// New or Update is not used.
void CProfilesDlg::OnOK() {
    EndDialog(IDOK);
}

void CProfilesDlg::OnCancel() {
    EndDialog(IDCANCEL);
}
