// CSnapshotDlg: the proposed snapshot name and the save.
#include "repoui/snapshot_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "objmodel/qvapi.h"
#include "platform/mfc/waitcursor.h"
#include "platform/win/clock.h"
#include "repoui/qv_base_app.h"
#include "repoui/save_ids.h"
#include "uibase/utility.h"

namespace {

// The local time now on the platform clock.
struct tm LocalNow() {
    SYSTEMTIME now{};
    platform::clock::ToLocal(platform::clock::Now(), &now);
    struct tm t {};
    t.tm_sec = now.wSecond;
    t.tm_min = now.wMinute;
    t.tm_hour = now.wHour;
    t.tm_mday = now.wDay;
    t.tm_mon = now.wMonth - 1;
    t.tm_year = now.wYear - 1900;
    t.tm_wday = now.wDayOfWeek;
    return t;
}

} // namespace

int QVNextSnapshotNumber(const std::vector<std::string>& existingNames) {
    int next = 0;
    for (const std::string& name : existingNames) {
        if (name.empty() || name[0] != '[') continue;
        // An unnumbered snapshot counts as the first: the next one is 02.
        if (next == 0) next = 2;
        const long number = std::atol(name.c_str() + 1);
        if (number != 0 && number + 1 > next && number < 0x7FFFFFFF)
            next = static_cast<int>(number + 1);
    }
    return next;
}

std::string QVSnapshotName(int number, const std::string& user, const std::string& date) {
    char text[512] = {};
    if (number == 0)
        std::snprintf(text, sizeof text, "[%s on %s]", user.c_str(), date.c_str());
    else
        std::snprintf(text, sizeof text, "[%.2d: %s on %s]", number, user.c_str(), date.c_str());
    return std::string(text).substr(0, 128);
}

BEGIN_MESSAGE_MAP(CSnapshotDlg, CQVDialog)
ON_EN_CHANGE(IDC_QVSNAPSHOT_NAME, OnSnapshotNameChange)
ON_BN_CLICKED(IDOK, OnOK)
ON_BN_CLICKED(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CSnapshotDlg::CSnapshotDlg(CWnd* pParentWnd) : CQVDialog(IDD_QV_SNAPSHOT, pParentWnd, 3) {}

CSnapshotDlg::~CSnapshotDlg() = default;

BOOL CSnapshotDlg::OnInitDialog() {
    const BOOL result = CQVDialog::OnInitDialog();
    const char* objectName = GetObjectName();
    const char* user = QVObjectName(QVSessionUser(m_hRepository));
    const struct tm now = LocalNow();

    CEdit* edit = static_cast<CEdit*>(GetDlgItem(IDC_QVSNAPSHOT_NAME));
    if (CQVBaseApp* app = QVGetBaseApp(); app && edit) edit->SetFont(&app->m_fontNormal);
    if (edit) edit->SetLimitText(128);

    std::vector<std::string> names;
    if (const HRTM table = GetExistingSnapshots()) {
        const int column = rtm_col_index(table, "Object_Name");
        for (UINT r = 0; column >= 0 && r < rtm_get_nrows(table); ++r) {
            const auto* cell =
                reinterpret_cast<const char*>(rtm_row_val(column, rtm_nth_row(table, r)));
            names.emplace_back(cell ? cell : "");
        }
        rtm_delete(table);
    }
    CString date;
    HNPrintTime(&date, nullptr, &now, 0);
    const std::string proposal =
        QVSnapshotName(QVNextSnapshotNumber(names), user ? user : "", static_cast<LPCTSTR>(date));
    std::snprintf(m_szSnapshotName, sizeof m_szSnapshotName, "%s", proposal.c_str());
    SetDlgItemText(IDC_QVSNAPSHOT_NAME, m_szSnapshotName);

    CString format, question;
    format.LoadString(IDS_QV_SNAPSHOT_QUESTION);
    question.Format(format, objectName ? objectName : "");
    SetDlgItemText(IDC_QVSNAPSHOT_QUESTION, question);
    return result;
}

const char* CSnapshotDlg::GetObjectName() {
    return QVObjectName(m_hObject);
}

HRTM CSnapshotDlg::GetExistingSnapshots() {
    return QVQueryExecute(m_hRepository, "Diagram Get Snapshots", m_hObject, nullptr, 5);
}

int CSnapshotDlg::SaveVersion() {
    CString description;
    description.LoadString(IDS_QV_SNAPSHOT_DESCRIPTION);
    m_snapshotResult = QVDiagramSnapshot(m_hObject, m_szSnapshotName, description);
    return m_snapshotResult != 0 ? 1 : 0;
}

void CSnapshotDlg::OnSnapshotNameChange() {
    CString text;
    GetDlgItemText(IDC_QVSNAPSHOT_NAME, text);
    std::snprintf(m_szSnapshotName, sizeof m_szSnapshotName, "%s", static_cast<LPCTSTR>(text));
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_szSnapshotName[0] != '\0');
}

void CSnapshotDlg::OnOK() {
    {
        CWaitCursor wait;
        SaveVersion();
    }
    EndDialog(m_snapshotResult != 0 ? IDOK : IDCANCEL);
}

void CSnapshotDlg::OnCancel() {
    EndDialog(IDCANCEL);
}
