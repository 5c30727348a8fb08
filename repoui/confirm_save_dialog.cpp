// CQVConfirmServerSaveDlg: the archive and review choices before a save.
#include "repoui/confirm_save_dialog.h"

#include <cstring>

#include "objmodel/qvapi.h"
#include "platform/win/profile.h"
#include "repoui/qv_base_app.h"
#include "repoui/save_ids.h"

namespace {

constexpr const char kSection[] = "rqx";
constexpr const char kReviewKey[] = "confirm_changes";

// Whether the object's "Auto-Archive" text property is set ("Y...").
bool AutoArchive(HQVOBJ object) {
    CQVBaseApp* app = QVGetBaseApp();
    const HQVOBJ repository = app ? app->GetCurrentRepository() : 0;
    const HRTM table =
        QVQueryExecute(repository, "Object Get Text Properties", object, nullptr, 16);
    if (!table) return false;
    bool on = false;
    const long property =
        QVGetPropertyIdForClass(repository, QVObjectClassId(object), "Auto-Archive");
    const int idColumn = rtm_col_index(table, "Property_Id");
    const int valueColumn = rtm_col_index(table, "Value");
    if (property != 0 && idColumn >= 0 && valueColumn >= 0) {
        if (const HRTMROW row = rtm_find_row(table, idColumn, static_cast<RTM_VAL>(property))) {
            const auto* value = reinterpret_cast<const char*>(rtm_row_val(valueColumn, row));
            on = value && value[0] == 'Y';
        }
    }
    rtm_delete(table);
    return on;
}

} // namespace

BEGIN_MESSAGE_MAP(CQVConfirmServerSaveDlg, CQVDialog)
ON_BN_CLICKED(IDOK, OnOK)
ON_BN_CLICKED(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CQVConfirmServerSaveDlg::CQVConfirmServerSaveDlg(HQVOBJ object, CWnd* pParentWnd)
    : CQVDialog(IDD_QV_CONFIRM_SERVER_SAVE, pParentWnd, 3), m_hObject(object) {}

CQVConfirmServerSaveDlg::~CQVConfirmServerSaveDlg() = default;

BOOL CQVConfirmServerSaveDlg::OnInitDialog() {
    const BOOL result = CQVDialog::OnInitDialog();
    const UINT review = GetPrivateProfileInt(kSection, kReviewKey, 0, QVGetIniFileName());
    CheckDlgButton(IDC_QVSAVE_ARCHIVE, AutoArchive(m_hObject) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_QVSAVE_REVIEW, review ? BST_CHECKED : BST_UNCHECKED);
    return result;
}

void CQVConfirmServerSaveDlg::OnOK() {
    const bool archive = IsDlgButtonChecked(IDC_QVSAVE_ARCHIVE) == BST_CHECKED;
    const bool review = IsDlgButtonChecked(IDC_QVSAVE_REVIEW) == BST_CHECKED;
    if (CQVBaseApp* app = QVGetBaseApp()) app->m_bReviewChanges = review ? 1 : 0;
    WritePrivateProfileString(kSection, kReviewKey, review ? "1" : "0", QVGetIniFileName());
    EndDialog(archive ? IDC_QVSAVE_ARCHIVE : IDOK);
}

void CQVConfirmServerSaveDlg::OnCancel() {
    EndDialog(IDCANCEL);
}
