// The application object "VB_DLL", its module state and the module-wide wizard state.
#include "modelwalk/wizard_module.h"

#include "platform/ole/objbase.h"
#include "platform/mfc/library_app.h"

namespace {

using AppInstance = CLibraryApp<CWizardApp, WizardModuleState, true>;

AppInstance& Instance() {
    static AppInstance instance;
    return instance;
}

// Made at load time, as the library's one static application.
const AppInstance& loaded = Instance();

} // namespace

CWizardApp::CWizardApp() : CWinApp("VB_DLL") {}

BOOL CWizardApp::InitInstance() {
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    // A thread that already initialised OLE answers S_FALSE, which counts as done too.
    const HRESULT hr = CoInitialize(nullptr);
    if (FAILED(hr)) return FALSE;
    m_bOleInitialised = TRUE;
    return TRUE;
}

int CWizardApp::ExitInstance() {
    if (m_bOleInitialised) {
        CoUninitialize();
        m_bOleInitialised = FALSE;
    }
    return CWinApp::ExitInstance();
}

AFX_MODULE_STATE* WizardModuleState() {
    static AFX_MODULE_STATE state(TRUE);
    return &state;
}

CWizardApp& WizardApp() {
    return Instance().Get();
}

WizardModule& Wizard() {
    static WizardModule module;
    return module;
}

CString WizardString(UINT id) {
    AFX_MANAGE_STATE(WizardModuleState());
    CString text;
    text.LoadString(id);
    return text;
}
