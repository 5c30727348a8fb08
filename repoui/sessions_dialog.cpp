// The session manager: the users, the models the selected one uses, and Terminate.
#include "repoui/sessions_dialog.h"

#include "objmodel/qvapi.h"
#include "platform/mfc/waitcursor.h"
#include "repoui/library_ids.h"
#include "repoui/picker_ids.h"
#include "repoui/qv_base_app.h"
#include "repoui/qv_conventions.h"
#include "uibase/utility.h"

namespace {

CQVBaseApp* App() {
    return QVGetBaseApp();
}

int32_t IntCell(HRTM table, HRTMROW row, const char* column) {
    const int c = rtm_col_index(table, column);
    return c >= 0 && row && !rtm_is_null(c, row) ? static_cast<int32_t>(rtm_row_val(c, row)) : 0;
}

const char* TextCell(HRTM table, HRTMROW row, const char* column) {
    const int c = rtm_col_index(table, column);
    if (c < 0 || !row || rtm_is_null(c, row)) return "";
    return reinterpret_cast<const char*>(rtm_row_val(c, row));
}

} // namespace

BEGIN_MESSAGE_MAP(CSessionsDlg, CQVDialog)
ON_LBN_SELCHANGE(IDC_QVSESS_USERS, OnUserSelChange)
ON_BN_CLICKED(IDC_QVSESS_TERMINATE, OnTerminate)
ON_BN_CLICKED(IDCANCEL, OnClose)
END_MESSAGE_MAP()

CSessionsDlg::CSessionsDlg(CWnd* pParentWnd)
    : CQVDialog(IDD_QV_SESSIONS, pParentWnd, 3),
      m_hRepository(App() ? App()->GetCurrentRepository() : 0),
      m_bIsAdmin(App() ? App()->IsUserAdmin() : 0) {}

CSessionsDlg::~CSessionsDlg() {
    if (m_hUsers) rtm_delete(m_hUsers);
}

BOOL CSessionsDlg::OnInitDialog() {
    CQVDialog::OnInitDialog();
    m_diagramList.SubclassDlgItem(IDC_STD_DIAGRAM_LIST, this);
    m_userList.SubclassDlgItem(IDC_QVSESS_USERS, this);
    m_btnTerminate.SubclassDlgItem(IDC_QVSESS_TERMINATE, this);
    CQVBaseApp* app = App();
    if (app && app->m_nLineHeight > 0) HNIntegralHeight(&m_diagramList, app->m_nLineHeight);
    m_diagramList.m_pMap = &m_map;
    m_diagramList.m_hRepository = m_hRepository;
    if (app && app->m_fontNormal.GetSafeHandle()) {
        m_userList.SetFont(&app->m_fontNormal);
        m_diagramList.SetFont(&app->m_fontNormal);
    }
    CWaitCursor wait;
    m_map.Attach(m_hRepository);
    m_hUsers = QVQueryExecute(m_hRepository, "Repository Get Users", 0, nullptr, 25);
    if (m_hUsers) {
        const uint32_t ownLogin = QVSessionLoginId(m_hRepository);
        for (UINT i = 0; i < rtm_get_nrows(m_hUsers); ++i) {
            const HRTMROW row = rtm_nth_row(m_hUsers, i);
            if (IntCell(m_hUsers, row, "Is_Group") != 0) continue;
            const int line = m_userList.AddString(TextCell(m_hUsers, row, "Object_Name"));
            if (line >= 0) m_userList.SetItemData(line, static_cast<DWORD_PTR>(row));
            const auto login = static_cast<uint32_t>(IntCell(m_hUsers, row, "Server_User_Id"));
            if (ownLogin != 0 && login == ownLogin) m_nOwnLogin = login;
        }
        // This client's own user first, else the first user.
        int selected = m_nOwnLogin ? -1 : 0;
        for (int line = 0; m_nOwnLogin && selected < 0 && line < m_userList.GetCount(); ++line) {
            const auto row = static_cast<HRTMROW>(m_userList.GetItemData(line));
            if (static_cast<uint32_t>(IntCell(m_hUsers, row, "Server_User_Id")) == m_nOwnLogin)
                selected = line;
        }
        if (selected >= 0 && selected < m_userList.GetCount()) m_userList.SetCurSel(selected);
        OnUserSelChange();
    }
    return TRUE;
}

void CSessionsDlg::OnUserSelChange() {
    m_diagramList.Clear();
    m_nSelectedUser = 0;
    m_strSelectedUser.Empty();
    const int line = m_userList.m_hWnd ? m_userList.GetCurSel() : LB_ERR;
    if (line != LB_ERR && m_hUsers) {
        const auto row = static_cast<HRTMROW>(m_userList.GetItemData(line));
        m_nSelectedUser = static_cast<uint32_t>(IntCell(m_hUsers, row, "User_Id"));
        m_strSelectedUser = TextCell(m_hUsers, row, "Object_Name");
    }
    bool terminate = false;
    if (m_nSelectedUser != 0) {
        const HRTM used =
            QVQueryExecute(m_hRepository, "User Get Accessed", m_nSelectedUser, nullptr, 10);
        if (used && rtm_get_nrows(used) > 0) {
            // The map takes the table over as its selection.
            m_diagramList.Load(used);
            terminate = m_bIsAdmin != 0;
        } else if (used) {
            rtm_delete(used);
        }
    }
    if (m_btnTerminate.m_hWnd) m_btnTerminate.EnableWindow(terminate);
}

void CSessionsDlg::OnTerminate() {
    if (m_nSelectedUser == 0 || !m_bIsAdmin) return;
    CString question;
    AfxFormatString1(question, IDS_QV_TERMINATE_USER, m_strSelectedUser);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CQVBaseApp* app = App();
    const HQVOBJ user = QVSessionUser(m_hRepository);
    const bool own = app && m_hRepository == app->GetCurrentRepository() && user &&
                     QVObjectId(user) == m_nSelectedUser;
    {
        CWaitCursor wait;
        if (own) app->SetCurrentRepository(0, 0);
        QVEndAllSessions(m_hRepository, m_nSelectedUser);
        if (own) app->SetCurrentRepository(m_hRepository, 0);
    }
    OnUserSelChange();
}

void CSessionsDlg::OnClose() {
    EndDialog(IDCANCEL);
}

extern "C" void QVCllbckDoSessions(CWnd* parent, HQVOBJ repository, const char* query) {
    CSessionsDlg dialog(parent);
    if (repository) dialog.m_hRepository = repository;
    if (query && *query) dialog.m_map.SetQuery(query);
    dialog.DoModal();
}
