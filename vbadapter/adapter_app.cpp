// The application object "vbadapterdll.dll", its texts and its process map.
#include "vbadapter/adapter_app.h"

#include "platform/mfc/library_app.h"
#include "platform/win/sysinfo.h"
#include "platform/win/winuser.h"

namespace {

using AppInstance = CLibraryApp<CVBAdapterApp, VBAdapterModuleState, true>;

// Built on the first call, so code that runs during static initialisation also gets a constructed
// application.
AppInstance& Instance() {
    static AppInstance instance;
    return instance;
}

// Starts true: until InitInstance has run there is nothing that would keep the library loaded.
bool canUnload = true;

// Made at load time, as the library's one static application.
const AppInstance& loaded = Instance();

} // namespace

CVBAdapterApp::CVBAdapterApp() : CWinApp("vbadapterdll.dll") {}

BOOL CVBAdapterApp::InitInstance() {
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    OSVERSIONINFOA version{};
    // GetVersionExA fails unless the structure's size is filled in beforehand; on failure
    // m_dwPlatformId stays 0.
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExA(&version)) m_dwPlatformId = version.dwPlatformId;
    canUnload = false;
    return TRUE;
}

int CVBAdapterApp::ExitInstance() {
    canUnload = true;
    // Forgets the entries only; the adapters they point to are not deleted here.
    m_processes.RemoveAll();
    return CWinApp::ExitInstance();
}

bool VBAdapterCanUnload() {
    return canUnload;
}

AFX_MODULE_STATE* VBAdapterModuleState() {
    static AFX_MODULE_STATE state(TRUE);
    return &state;
}

CVBAdapterApp& VBAdapterApp() {
    return Instance().Get();
}

CString VBAdapterString(UINT id) {
    // Makes the library's own module state current until the return, so that LoadString searches
    // this library's resources and not those of the host program.
    AFX_MANAGE_STATE(VBAdapterModuleState());
    CString text;
    text.LoadString(id);
    return text;
}

void ShowVBAdapterMessage(UINT textId, const char* argument, UINT captionId) {
    CString text = VBAdapterString(textId);
    // A null argument simply removes the placeholder.
    text.Replace("%1", argument ? argument : "");
    const CString caption = VBAdapterString(captionId);
    MessageBoxA(nullptr, text, caption, MB_OK);
}

CVB4ClntDesc* AdapterOfProcess(HANDLE process) {
    void* adapter = nullptr;
    if (!VBAdapterApp().m_processes.Lookup(process, adapter)) return nullptr;
    return static_cast<CVB4ClntDesc*>(adapter);
}
