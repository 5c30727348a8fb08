// The application object "formbuilder.dll" and its module state.
#include "formbuilder/builder_app.h"

#include "formbuilder/form_object.h"
#include "platform/mfc/library_app.h"

namespace {

using AppInstance = CLibraryApp<CFormBuilderApp, FormBuilderModuleState, true>;

// The function-local static is constructed on the first call, so a caller that runs before
// `loaded` is initialised still gets a finished object.
AppInstance& Instance() {
    static AppInstance instance;
    return instance;
}

// Made at load time, as the library's one static application.
const AppInstance& loaded = Instance();

} // namespace

CFormBuilderApp::CFormBuilderApp() : CWinApp("formbuilder.dll") {}

BOOL CFormBuilderApp::InitInstance() {
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    return TRUE;
}

int CFormBuilderApp::ExitInstance() {
    for (POSITION pos = m_registeredObjects.GetStartPosition(); pos;) {
        void* object = nullptr;
        void* record = nullptr;
        // GetNextAssoc moves pos on before the record is deleted, and sets it to null after the
        // last pair; an empty map never enters the loop. The form object, which is the key, is not
        // freed here.
        m_registeredObjects.GetNextAssoc(pos, object, record);
        delete static_cast<FORMMGROBJDESC*>(record);
    }
    m_registeredObjects.RemoveAll();
    return CWinApp::ExitInstance();
}

AFX_MODULE_STATE* FormBuilderModuleState() {
    static AFX_MODULE_STATE state(TRUE);
    return &state;
}

CFormBuilderApp& FormBuilderApp() {
    return Instance().Get();
}

CString FormBuilderString(UINT id) {
    // Switches to the library's module state until the function returns, so that LoadString
    // searches this library's resources and not the caller's.
    AFX_MANAGE_STATE(FormBuilderModuleState());
    CString text;
    text.LoadString(id);
    return text;
}
