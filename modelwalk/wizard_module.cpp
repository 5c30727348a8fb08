// The application object "VB_DLL", its module state and the module-wide wizard state.
#include "modelwalk/wizard_module.h"

#include <new>

#include "platform/ole/objbase.h"
#include "platform/win/module.h"

namespace {

// The application is built in place while the library's module state is current, so that it
// becomes that state's application; the initialisation runs at load as a library's entry point
// would run it, and a failed one refuses the load.
struct AppInstance {
    alignas(CWizardApp) unsigned char storage[sizeof(CWizardApp)];
    CWizardApp* app = nullptr;

    AppInstance() {
        AFX_MODULE_STATE* state = WizardModuleState();
        state->m_hCurrentInstanceHandle = platform::ThisModule();
        state->m_hCurrentResourceHandle = platform::ThisModule();
        AFX_MANAGE_STATE(state);
        app = new (storage) CWizardApp;
        if (!app->InitInstance()) platform::FailModuleStart(platform::ThisModule());
    }
    ~AppInstance() {
        AFX_MANAGE_STATE(WizardModuleState());
        app->ExitInstance();
        app->~CWizardApp();
    }
    AppInstance(const AppInstance&) = delete;
    AppInstance& operator=(const AppInstance&) = delete;
};

AppInstance& Instance() {
    static AppInstance instance;
    return instance;
}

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
    return *Instance().app;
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
