// Module state: what the class library knows about the module whose code is running: its
// application object, its instance and resource handles, and the chain of extension libraries
// attached to it (extension.h).
//
// A program and the extension libraries it loads share one state, the application's. A library
// that keeps a state of its own (a regular library) holds an AFX_MODULE_STATE object and makes it
// current for the length of each entry point with AFX_MANAGE_STATE(&itsState).
#pragma once

#include "platform/win/types.h"

class CWinApp;
class CDynLinkLibrary;

class SUITE_EXPORT AFX_MODULE_STATE {
  public:
    explicit AFX_MODULE_STATE(BOOL bDLL = FALSE) : m_bDLL(bDLL) {}
    AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
    AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;

    CWinApp* m_pCurrentWinApp = nullptr;
    HINSTANCE m_hCurrentInstanceHandle = nullptr;
    HINSTANCE m_hCurrentResourceHandle = nullptr;
    LPCSTR m_lpszCurrentAppName = nullptr;
    BOOL m_bDLL;
    // The attached extension libraries, in attach order (CDynLinkLibrary::m_pNextDLL links them).
    CDynLinkLibrary* m_pFirstLibrary = nullptr;
};

// The current module state; the application's unless a library has made its own current.
SUITE_EXPORT AFX_MODULE_STATE* AfxGetModuleState();
// The application's module state, whatever state is current.
SUITE_EXPORT AFX_MODULE_STATE* AfxGetAppModuleState();
// Makes a state current (nullptr: the application's) and returns the one that was.
SUITE_EXPORT AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pNewState);

// Keeps a module state current for its lifetime and restores the previous one afterwards.
class SUITE_EXPORT AFX_MAINTAIN_STATE {
  public:
    explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE* pNewState);
    ~AFX_MAINTAIN_STATE();
    AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE&) = delete;
    AFX_MAINTAIN_STATE& operator=(const AFX_MAINTAIN_STATE&) = delete;

  private:
    AFX_MODULE_STATE* m_pPrevModuleState;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE afxManagedState_(p)

// The handles of the current module state. Before any is set, both are the running program's
// module.
SUITE_EXPORT HINSTANCE AfxGetInstanceHandle();
SUITE_EXPORT HINSTANCE AfxGetResourceHandle();
SUITE_EXPORT void AfxSetResourceHandle(HINSTANCE hInstResource);
