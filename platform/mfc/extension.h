// Extension libraries and the resource chain.
//
// An extension library joins the program's chain of resource sources when it is loaded: its
// start-up code (a static object's constructor) calls AfxInitExtensionModule with its module
// handle and creates a CDynLinkLibrary, which attaches itself to the current module state; its
// shut-down code calls AfxTermExtensionModule, which detaches and deletes that link object:
//
//     static AFX_EXTENSION_MODULE extension;
//     struct Attach {
//         Attach() {
//             if (AfxInitExtensionModule(extension, platform::ThisModule()))
//                 new CDynLinkLibrary(extension);
//         }
//         ~Attach() { AfxTermExtensionModule(extension); }
//     } attach;
//
// Lookups along the chain (AfxFindResourceHandle, CString::LoadString, AfxFormatString1, ...)
// search the module that holds the application's resources (AfxGetResourceHandle) first, then
// each attached library in the order the libraries were attached; libraries attached as system
// libraries come after all others.
#pragma once

#include "platform/mfc/cmdtarget.h"
#include "platform/win/types.h"

class AFX_MODULE_STATE;

struct SUITE_EXPORT AFX_EXTENSION_MODULE {
    BOOL bInitialized = FALSE;
    HMODULE hModule = nullptr;
    HMODULE hResource = nullptr;
};

// Records the library's module handle (also as its resource handle). TRUE on success; a second
// call for the same library does nothing more and also succeeds.
SUITE_EXPORT BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Detaches and deletes the link objects of the library (with bAll, of every library attached
// to the current module state) and marks the library as no longer initialised.
SUITE_EXPORT void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// The link object of an attached extension library; created with new, owned by the chain.
class SUITE_EXPORT CDynLinkLibrary : public CCmdTarget {
    DECLARE_DYNAMIC(CDynLinkLibrary)
  public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
    CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
    ~CDynLinkLibrary() override;

    HMODULE m_hModule;
    HMODULE m_hResource;
    BOOL m_bSystem;
    CDynLinkLibrary* m_pNextDLL = nullptr;

  private:
    void Attach();
    AFX_MODULE_STATE* m_pModuleState = nullptr;
};

// The module that has the named resource: the application's resource module, then the
// attached libraries in chain order; when none has it, AfxGetResourceHandle().
SUITE_EXPORT HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);

// Loads string nID from the first module of the chain that has it into the buffer (cut to
// nMaxBuf - 1 characters, always terminated); returns its length, 0 when no module has it.
SUITE_EXPORT int AfxLoadString(UINT nID, LPSTR lpszBuf, UINT nMaxBuf);
