/*
 * Lets the user pick a database on the server being connected to. On opening, the command for that
 * server type is run and the names it returns fill the list; m_strDatabase then follows the
 * selection and holds the choice when the dialog ends with IDOK. An empty name keeps the dialog
 * open.
 */
#include "repoui/master_db_dialog.h"

#include "dbserver/servertypes.h"
#include "objmodel/qvapi.h"
#include "repoui/connect_map_ids.h"
#include "repoui/qv_base_app.h"

BEGIN_MESSAGE_MAP(CQVMasterDBDlg, CQVDialog)
ON_CBN_SELCHANGE(IDC_QVMASTER_LIST, OnSelChangeDatabase)
END_MESSAGE_MAP()

CQVMasterDBDlg::CQVMasterDBDlg(CWnd* pParentWnd) : CQVDialog(IDD_QV_MASTER_DB, pParentWnd, 3) {}

BOOL CQVMasterDBDlg::OnInitDialog() {
    const BOOL result = CQVDialog::OnInitDialog();
    m_listDatabases.SubclassDlgItem(IDC_QVMASTER_LIST, this);
    if (CQVBaseApp* app = QVGetBaseApp(); app && app->m_fontNormal.GetSafeHandle())
        m_listDatabases.SetFont(&app->m_fontNormal);
    m_btnOK.SubclassDlgItem(IDOK, this);

    // The databases of the server the library is connecting to.
    void* serverType = QVGetCurrentConnect(6);
    const char* command = serverType ? ExtGetAppServerCommand(serverType, 6) : nullptr;
    // The low 16 bits of the result are the table handle; 0, also used when there is no command,
    // leaves the list empty.
    const HRTM table =
        command && *command ? QVQueryExecuteText(0, 0, command, nullptr, 1) & 0xFFFF : 0;
    if (table) {
        const int column = rtm_col_index(table, "name");
        if (column >= 0 && rtm_get_nrows(table) > 0) {
            for (HRTMROW row = rtm_nth_row(table, 0); row; row = rtm_row_next(table, row)) {
                if (rtm_is_null(column, row)) continue;
                m_listDatabases.AddString(reinterpret_cast<LPCTSTR>(rtm_row_val(column, row)));
            }
        }
        rtm_delete(table);
    }
    // On an empty list nothing gets selected, so the next call disables OK.
    m_listDatabases.SetCurSel(0);
    OnSelChangeDatabase();
    return result;
}

void CQVMasterDBDlg::OnSelChangeDatabase() {
    const int selected = m_listDatabases.GetCurSel();
    m_btnOK.EnableWindow(selected != CB_ERR);
    if (selected == CB_ERR)
        m_strDatabase.Empty();
    else
        m_listDatabases.GetLBText(selected, m_strDatabase);
}

void CQVMasterDBDlg::OnOK() {
    // Reads the selection once more, so the result does not depend on an earlier notification.
    OnSelChangeDatabase();
    if (m_strDatabase.IsEmpty()) {
        m_btnOK.EnableWindow(FALSE);
        return;
    }
    EndDialog(IDOK);
}
