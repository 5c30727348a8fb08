// The library's one application object, "formbuilder.dll", under a module state of its own, with
// the three maps through which the entry points find their objects:
// - registered form objects (form object -> FORMMGROBJDESC*, the records owned by the map);
// - forms (form window -> CFormDesc*, a descriptor living while one of its objects is
//   registered), keyed by the whole window handle so that two forms never share a descriptor;
// - clients (process handle -> CClntDesc*, the adapters belonging to the programs that
//   registered them).
//
// The application is made when the library is loaded; its initialisation sets the dialog colours
// (light grey, black text). Its exit frees the records of objects still registered; form
// descriptors and clients are left to their owners. Everything runs on the caller's thread.
#pragma once

#include "platform/mfc/mfc.h"

class SUITE_EXPORT CFormBuilderApp : public CWinApp {
  public:
    CFormBuilderApp();
    BOOL InitInstance() override;
    int ExitInstance() override;

    CMapPtrToPtr m_registeredObjects{10};
    CMapPtrToPtr m_forms{10};
    CMapPtrToPtr m_clients{10};
};

SUITE_EXPORT AFX_MODULE_STATE* FormBuilderModuleState();
SUITE_EXPORT CFormBuilderApp& FormBuilderApp();

// A string of the library's own resources.
SUITE_EXPORT CString FormBuilderString(UINT id);
