// The update callback: the review of an update script through the change-control manager, with
// the application's window, repository, source object, local file and help file.
#include "repoui/update_callback.h"

#include "changemgr/changemgr.h"
#include "repoui/qv_base_app.h"

namespace {

// "Save local" of the review saves the application's model in its own file.
void SaveModelOfApplication() {
    if (CQVBaseApp* app = QVGetBaseApp()) app->SaveModelLocally();
}

} // namespace

extern "C" KDMURC QVCllbckUpdateCallback(HQVOBJ object, QVDISPLAYLIST* firstScript,
                                         QVDISPLAYLIST* secondScript, HQVSCRIPT updateScript,
                                         HQVSCRIPT opposingUpdateScript, void*, const char* title,
                                         int reserved, unsigned short cancelFlags,
                                         int dependentObjectsExist, int namesExist,
                                         QVTOGGLEPROC onScriptToggled) {
    CQVBaseApp* app = QVGetBaseApp();
    const HWND mainWindow = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
    return QV_UpdateScripts(
        mainWindow, app ? app->GetCurrentRepository() : 0, app ? app->m_hSourceObject : 0, object,
        app ? static_cast<const char*>(app->m_strLocalFile) : "",
        app && app->m_pszHelpFilePath ? app->m_pszHelpFilePath : "", firstScript, secondScript,
        updateScript, opposingUpdateScript, title, 1, reserved, cancelFlags, dependentObjectsExist,
        namesExist, onScriptToggled, SaveModelOfApplication);
}
