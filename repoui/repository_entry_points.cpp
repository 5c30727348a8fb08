// Host entry points of the repository manager and of the administrative set-up. Rules:
// repository_entry_points.h.
#include "repoui/repository_entry_points.h"

#include "objmodel/qvapi.h"
#include "objmodel/qvobject.h"
#include "repoui/permissions_dialog.h"
#include "repoui/qv_base_app.h"
#include "repoui/repository_manager.h"

namespace {

constexpr unsigned short kSpacesDbms = 174;

// A list that was never filled has handle 0 and counts as empty.
int RepositoryCount(CQVBaseApp* app) {
    return app->m_hRepositoryList ? static_cast<int>(QVObjectSize(app->m_hRepositoryList)) : 0;
}

} // namespace

// The flag is set before DoModal because the status shown during initialisation already depends on
// it: it decides which buttons are enabled.
extern "C" void QVCllbckDoRepositoryMgr(CWnd* parent, int setupMode) {
    if (QVGetDBMSType() == kSpacesDbms) {
        CQVOraRepositoryMgrDlg dialog(parent);
        dialog.m_bSetupMode = setupMode;
        dialog.DoModal();
    } else {
        CQVRepositoryMgrDlg dialog(parent);
        dialog.m_bSetupMode = setupMode;
        dialog.DoModal();
    }
}

extern "C" void QVCllbckDoInstallMetaData() {
    CQVBaseApp* app = QVGetBaseApp();
    if (!app || !app->IsInstalling()) return;
    QVSetInstalling(1);
    if (RepositoryCount(app) > 0) {
        CString question, caption;
        question.LoadString(IDS_QV_REPO_INSTALL_QUESTION);
        caption.LoadString(IDS_QV_REPO_INSTALL_CAPTION);
        if (::MessageBox(nullptr, question, caption, MB_YESNO | MB_ICONINFORMATION) != IDYES)
            return;
    }
    QVCllbckDoRepositoryMgr(nullptr, 1);
    // Counted again, since the list may have changed while the manager was open. From here on
    // entry 0 exists.
    if (RepositoryCount(app) == 0) return;
    KDMRC refused = 0;
    if (app->GetCurrentRepository() == 0)
        refused = app->SetCurrentRepository(app->GetRepositoryAt(0), 0);
    // When a repository was already current, no call was made and the first test holds. Otherwise
    // a result of 0 from SetCurrentRepository is enough to go on.
    if (app->GetCurrentRepository() != 0 || refused == 0) QVCllbckDoPermissions(nullptr, nullptr);
}
