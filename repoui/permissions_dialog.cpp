// The security manager. Rules: permissions_dialog.h.
#include "repoui/permissions_dialog.h"

#include <cstring>

#include "objmodel/qvapi.h"
#include "objmodel/qvsecurity.h"
#include "repoui/hidden_logins.h"
#include "repoui/profiles_dialog.h"
#include "repoui/qv_base_app.h"
#include "repoui/security_ids.h"
#include "repoui/update_callback.h"
#include "repoui/users_dialog.h"
#include "repoui/users_ids.h"
#include "uibase/utility.h"

namespace {

const char kDefaultMapQuery[] = "Repository Map To Persistence Units";
const char kRepositoryClass[] = "Quorvant";

HQVOBJ CurrentRepository() {
    CQVBaseApp* app = QVGetBaseApp();
    return app ? app->GetCurrentRepository() : 0;
}

int ReportServerProc(void* context, void* handler, int request, void* first, void* second,
                     HNBROWSEPROGRESSPROC progress) {
    return CQVReportHandler::QVReportServerProc(context, handler, request, first, second, progress);
}

void Release(HQVOBJ& list) {
    if (!list) return;
    QVObjectClose(list);
    QVObjectDrop(list);
    list = 0;
}

// The id under which a permission object stands for its object: 0 for the repository itself.
uint32_t PermissionIdOf(HQVOBJ object) {
    const char* cls = QVObjectClass(object);
    return cls && std::strcmp(cls, kRepositoryClass) == 0 ? 0 : QVObjectId(object);
}

const char* TextCell(HRTM table, HRTMROW row, const char* column) {
    const int c = rtm_col_index(table, column);
    if (c < 0 || !row || rtm_is_null(c, row)) return nullptr;
    const char* text = reinterpret_cast<const char*>(rtm_row_val(c, row));
    return text && *text ? text : nullptr;
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CPermissionsDlg, CQVDialog)
ON_BN_CLICKED(IDC_QVPERM_EDIT_USERS, OnUsers)
ON_BN_CLICKED(IDC_QVPERM_EDIT_PROFILES, OnProfiles)
ON_BN_CLICKED(IDC_QVPERM_REPORT, OnReport)
ON_BN_CLICKED(IDC_QVPERM_ASSIGN, OnAssign)
ON_BN_CLICKED(IDC_QVPERM_UNASSIGN, OnUnassign)
ON_BN_CLICKED(IDOK, OnOK)
ON_LBN_SELCHANGE(IDC_QVPERM_PROFILE_TREE, OnProfileTreeSelChange)
END_MESSAGE_MAP()

CPermissionsDlg::CPermissionsDlg(CWnd* pParentWnd, const char* mapQuery)
    : CQVDialog(IDD_QV_PERMISSIONS, pParentWnd, 3),
      CQVReportHandler(LoadText(IDS_QV_SECURITY_REPORTS)), m_profileTree(this),
      m_objectTree(this, *this, 0) {
    m_objectTree.GetMap().SetQuery(mapQuery ? mapQuery : kDefaultMapQuery);
}

CPermissionsDlg::~CPermissionsDlg() {
    // The list and the tree only borrow the working lists.
    m_userList.m_pUsers = 0;
    m_profileTree.m_pProfiles = 0;
    CQVBaseApp* app = QVGetBaseApp();
    if (app && app->m_hUsersList == m_pUsers) app->m_hUsersList = 0;
    for (HQVOBJ* list : {&m_pPermObjectsWork, &m_pPermObjects, &m_pProfilesWork, &m_pProfiles,
                         &m_pUsersWork, &m_pUsers})
        Release(*list);
}

void CPermissionsDlg::GetFolderPathString(CString& text) {
    text.LoadString(IDS_QV_SECURITY_REPORT_FOLDER);
}

void CPermissionsDlg::GetReportString(CString& text) {
    text.LoadString(IDS_QV_SECURITY_REPORT);
}

void CPermissionsDlg::GetDefString(CString& text) {
    text.LoadString(IDS_QV_SECURITY_REPORT_DEF);
}

void CPermissionsDlg::GetQueryString(CString& text) {
    text = "Security Report";
}

BOOL CPermissionsDlg::OnInitDialog() {
    CQVDialog::OnInitDialog();
    CQVBaseApp* app = QVGetBaseApp();
    if (CWnd* label = GetDlgItem(IDC_QVPERM_OBJECTS_LABEL)) {
        const UINT id =
            app && app->IsPluginApp() ? IDS_QV_SECURITY_OBJECTS_PLUGIN : IDS_QV_SECURITY_OBJECTS;
        label->SetWindowText(QVReplaceDiagramPlaceholder(LoadText(id)));
    }
    const HQVOBJ repository = CurrentRepository();
    QVSyncUsers(repository);
    // Flag 1 gives the copies the elements' properties, so unchanged users and profiles compare
    // equal at the update.
    const bool read =
        QVListObjectAllocate("User", "Users", &m_pUsers) == 0 &&
        QVObjectOpen(m_pUsers, QV_OPEN_CONTENTS | QV_OPEN_READWRITE) == 0 &&
        QVObjectCopy(m_pUsers, &m_pUsersWork, 1) == 0 &&
        QVListObjectAllocate("Permission Profile", "Permission Profiles", &m_pProfiles) == 0 &&
        QVObjectOpen(m_pProfiles, QV_OPEN_CONTENTS | QV_OPEN_READWRITE) == 0 &&
        QVObjectCopy(m_pProfiles, &m_pProfilesWork, 1) == 0 &&
        QVListObjectAllocate("Permission Object", "Permission Objects", &m_pPermObjects) == 0 &&
        QVListObjectAllocate("Permission Object", "Permission Objects", &m_pPermObjectsWork) == 0;
    if (!read) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_userList.SubclassDlgItem(IDC_QVPERM_USERS, this);
    m_userList.m_pUsers = m_pUsersWork;
    m_userList.Load();
    m_userList.Start();
    m_profileTree.SubclassDlgItem(IDC_QVPERM_PROFILE_TREE, this);
    m_profileTree.m_pProfiles = m_pProfilesWork;
    m_profileTree.Start();
    m_objectTree.m_nRootId = repository ? QVObjectId(repository) : 0;
    m_objectTree.Init(repository);
    m_btnOk.SubclassDlgItem(IDOK, this);
    m_btnAssign.SubclassDlgItem(IDC_QVPERM_ASSIGN, this);
    m_btnUnassign.SubclassDlgItem(IDC_QVPERM_UNASSIGN, this);
    if (CWnd* text = GetDlgItem(IDC_QVPERM_INSTRUCTIONS); text && app)
        text->SetFont(&app->m_fontNormal, TRUE);
    // The repository's line is selected at first; its assignments show at once.
    ObjectTreeItemSelected();
    UpdateButtons();
    return TRUE;
}

void CPermissionsDlg::UpdateButtons() {
    if (!m_hWnd) return;
    m_btnOk.EnableWindow(m_bModified != 0);
    m_btnAssign.EnableWindow(m_userList.GetUser(-1) != 0 &&
                             m_profileTree.GetSelectedProfile() != 0);
    m_btnUnassign.EnableWindow(m_profileTree.GetSelectedUser() != 0);
}

void CPermissionsDlg::UpdateAssignmentHandles(HQVOBJ list, HQVOBJ profiles, HQVOBJ users) {
    for (uint32_t i = 0; list && i < QVObjectSize(list); ++i)
        if (const HQVOBJ object = QVObjectSelect(list, i))
            QVProfAssignmentUpdateHandles(object, profiles, users);
}

HQVOBJ CPermissionsDlg::GetPermissionObject(uint32_t objectId) {
    const HQVOBJ repository = CurrentRepository();
    // The object as read and its working copy, each in the list of its side.
    auto allocate = [&](HQVOBJ list, HQVOBJ* object) {
        const KDMRC rc = objectId == 0 ? QVObjectAllocate(QVObjectName(repository),
                                                          kRepositoryClass, list, object)
                                       : QVObjectAllocateClosed(objectId, list, object);
        return rc == 0 && QVProfAssignmentsRetrieve(*object) == 0;
    };
    HQVOBJ object = 0, copy = 0;
    if (!repository || !allocate(m_pPermObjects, &object)) return 0;
    UpdateAssignmentHandles(m_pPermObjects, m_pProfiles, m_pUsers);
    if (!allocate(m_pPermObjectsWork, &copy)) return 0;
    UpdateAssignmentHandles(m_pPermObjectsWork, m_pProfilesWork, m_pUsersWork);
    return copy;
}

void CPermissionsDlg::ObjectTreeItemSelected() {
    uint32_t id = m_objectTree.GetCurrentObjectId();
    const HQVOBJ repository = CurrentRepository();
    if (repository && id == QVObjectId(repository)) id = 0;
    HQVOBJ object = 0;
    for (uint32_t i = 0; m_pPermObjectsWork && i < QVObjectSize(m_pPermObjectsWork); ++i) {
        const HQVOBJ element = QVObjectSelect(m_pPermObjectsWork, i);
        if (element && PermissionIdOf(element) == id) {
            object = element;
            break;
        }
    }
    if (!object) object = GetPermissionObject(id);
    m_profileTree.Load(object, 0);
    UpdateButtons();
}

void CPermissionsDlg::ProfileAssignmentsChanged() {
    m_bModified = 1;
    UpdateButtons();
}

void CPermissionsDlg::ProfileTreeSelChanged(HQVOBJ) {
    UpdateButtons();
}

void CPermissionsDlg::OnProfileTreeSelChange() {
    UpdateButtons();
}

HRTM CPermissionsDlg::BuildLoginTable() {
    const HQVOBJ repository = CurrentRepository();
    if (!repository) return 0;
    const HRTM logins = QVQueryExecute(repository, "Server Get Logins", 0, 0, 20);
    if (!logins) return 0;
    const HRTM table = rtm_create("Users", rtm_get_nrows(logins), 4);
    rtm_col_add(table, RTM_STRING, "LoginName");
    rtm_col_add(table, RTM_INT32, "LoginId");
    rtm_col_add(table, RTM_STRING, "UserName");
    rtm_col_add(table, RTM_INT32, "UserId");
    rtm_col_add(table, RTM_INT32, "SessionId");
    const int loginName = rtm_col_index(logins, "LoginName");
    const int loginId = rtm_col_index(logins, "LoginId");
    for (UINT r = 0; r < rtm_get_nrows(logins); ++r) {
        const HRTMROW row = rtm_nth_row(logins, r);
        const char* name = reinterpret_cast<const char*>(rtm_row_val(loginName, row));
        if (!name) continue;
        if (QVIsHiddenLogin(name)) continue;
        const HRTMROW out = rtm_row_add(table);
        rtm_row_set(table, out, 0, reinterpret_cast<RTM_VAL>(name));
        rtm_row_set(table, out, 1, rtm_row_val(loginId, row));
    }
    rtm_delete(logins);
    for (UINT r = 0; r < rtm_get_nrows(table); ++r) {
        const HRTMROW row = rtm_nth_row(table, r);
        const long id = static_cast<int32_t>(rtm_row_val(1, row));
        if (id == -1) continue;
        const int line = m_userList.FindServerId(id);
        if (line < 0) continue;
        const HQVOBJ user = m_userList.GetUser(line);
        rtm_row_set(table, row, 2, reinterpret_cast<RTM_VAL>(QVObjectName(user)));
        rtm_row_set(table, row, 3, static_cast<RTM_VAL>(QVObjectId(user)));
        rtm_row_set(table, row, 4,
                    static_cast<RTM_VAL>(QVObjectLockedBy(QVObjectId(user), nullptr)));
    }
    return table;
}

BOOL CPermissionsDlg::CanModifyUser(uint32_t userId) {
    HQVOBJ user = 0;
    for (uint32_t i = 0; m_pUsers && i < QVObjectSize(m_pUsers) && !user; ++i) {
        const HQVOBJ element = QVObjectSelect(m_pUsers, i);
        if (element && QVObjectId(element) == userId) user = element;
    }
    if (!user) return FALSE;
    // The lock only tells whether another session holds the user; it is given back at once.
    if (QVObjectLock(user, 0, "Edit") == 0) {
        QVObjectUnlock(user, 0, "Edit");
        return TRUE;
    }
    CString text;
    AfxFormatString1(text, IDS_QV_USERS_ACTIVE, QVObjectName(user));
    AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
    return FALSE;
}

void CPermissionsDlg::ApplyLoginChanges(HRTM before, HRTM after) {
    const int beforeLogin = rtm_col_index(before, "LoginName");
    for (UINT r = 0; r < rtm_get_nrows(after); ++r) {
        const HRTMROW row = rtm_nth_row(after, r);
        const char* login = TextCell(after, row, "LoginName");
        const HRTMROW old =
            login ? rtm_find_row(before, beforeLogin, reinterpret_cast<RTM_VAL>(login)) : 0;
        if (!old) continue;
        const char* newName = TextCell(after, row, "UserName");
        const char* oldName = TextCell(before, old, "UserName");
        if (newName && oldName) {
            if (std::strcmp(newName, oldName) == 0) continue;
            const int line = m_userList.FindUser(oldName);
            if (line < 0) continue;
            const HQVOBJ user = m_userList.GetUser(line);
            if (CanModifyUser(QVObjectId(user)))
                QVPropertySet(user, "Name", QV_PROP_TEXT, static_cast<int>(std::strlen(newName)),
                              newName);
        } else if (oldName) {
            const int line = m_userList.FindUser(oldName);
            if (line < 0) continue;
            HQVOBJ user = m_userList.GetUser(line);
            QVRemoveUserFromProfileAssignments(m_pPermObjectsWork, user);
            QVObjectClose(user);
            QVObjectDrop(user);
        } else if (newName) {
            HQVOBJ user = 0;
            if (QVObjectAllocate(newName, "User", m_pUsersWork, &user) != 0) break;
            const int32_t loginId =
                static_cast<int32_t>(rtm_row_val(rtm_col_index(after, "LoginId"), row));
            QVPropertySet(user, "Server Id", QV_PROP_NUMBER, 4, &loginId);
            QVPropertySet(user, "Server Name", QV_PROP_TEXT, static_cast<int>(std::strlen(login)),
                          login);
        }
    }
}

void CPermissionsDlg::OnUsers() {
    CUsersDlg dialog(this);
    const HRTM before = BuildLoginTable();
    if (!before) return;
    dialog.m_loginList.m_hTable = rtm_append(0, before);
    if (dialog.DoModal() == IDOK) {
        ApplyLoginChanges(before, dialog.m_loginList.m_hTable);
        UpdateAssignmentHandles(m_pPermObjectsWork, m_pProfilesWork, m_pUsersWork);
        m_userList.Load();
        m_profileTree.Load(0, 0);
        m_bModified = 1;
        UpdateButtons();
    }
    rtm_delete(before);
}

void CPermissionsDlg::OnProfiles() {
    CProfilesDlg dialog(this);
    HQVOBJ copy = 0;
    if (QVObjectCopy(m_pProfilesWork, &copy, 1) != 0) return;
    dialog.m_pProfiles = copy;
    if (dialog.DoModal() == IDOK) {
        UpdateAssignmentHandles(m_pPermObjectsWork, copy, m_pUsersWork);
        m_profileTree.m_pProfiles = copy;
        Release(m_pProfilesWork);
        m_pProfilesWork = copy;
        m_profileTree.Load(0, 0);
        m_bModified = 1;
        UpdateButtons();
    } else {
        Release(copy);
    }
    ObjectTreeItemSelected();
}

void CPermissionsDlg::OnReport() {
    if (HnBrowse(m_hWnd, QVBrowseFillContext, QVBrowseRelease, 0, 0, HNBROWSE_FLAG_REPORTS))
        HnBrowseRegisterReportServer(GetReportClass(), 0, "", static_cast<CQVReportHandler*>(this),
                                     ReportServerProc);
}

void CPermissionsDlg::OnAssign() {
    m_profileTree.AssignToSelected(m_userList.GetUser(-1));
    UpdateButtons();
}

void CPermissionsDlg::OnUnassign() {
    m_profileTree.RemoveSelected();
    UpdateButtons();
}

void CPermissionsDlg::OnOK() {
    {
        CWaitCursor wait;
        if (CQVBaseApp* app = QVGetBaseApp()) {
            app->m_hUsersList = m_pUsers;
            app->m_bUsersSet = 1;
        }
        // A second OK after a declined review finds the lists merged already.
        if (!m_bMerged) {
            m_bMerged = 1;
            (void)(QVListAppend(m_pPermObjects, m_pProfiles) == 0 &&
                   QVListAppend(m_pPermObjects, m_pUsers) == 0 &&
                   QVListAppend(m_pPermObjectsWork, m_pProfilesWork) == 0 &&
                   QVListAppend(m_pPermObjectsWork, m_pUsersWork) == 0);
        }
        UpdateAssignmentHandles(m_pPermObjects, m_pPermObjects, m_pPermObjects);
        UpdateAssignmentHandles(m_pPermObjectsWork, m_pPermObjectsWork, m_pPermObjectsWork);
    }
    const KDMRC result =
        QVObjectUpdate(0, m_pPermObjectsWork, m_pPermObjects, QVCllbckUpdateCallback, 0, 0, 0, 0);
    if (result == 1) return;
    EndDialog(result == 0 ? IDOK : IDCANCEL);
}

extern "C" void QVCllbckDoPermissions(CWnd* parent, const char* query) {
    CPermissionsDlg dialog(parent, query);
    dialog.DoModal();
}
