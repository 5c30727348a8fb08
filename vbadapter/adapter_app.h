// The library's one application object, "vbadapterdll.dll", under a module state of its own: the
// Windows platform id recorded at start, whether the library may be unloaded, and the process map
// through which the menu line's click finds the client adapter of its process.
//
// Everything runs on the thread of the environment that loaded the add-in; nothing is locked.
#pragma once

#include "platform/mfc/mfc.h"

class CVB4ClntDesc;

class CVBAdapterApp : public CWinApp {
  public:
    CVBAdapterApp();
    BOOL InitInstance() override;
    int ExitInstance() override;

    DWORD m_dwPlatformId = 0;
    CMapPtrToPtr m_processes{10}; // process handle -> CVB4ClntDesc*
};

AFX_MODULE_STATE* VBAdapterModuleState();
CVBAdapterApp& VBAdapterApp();

// Whether the library may be unloaded: false from its initialisation to its exit processing.
// Kept outside the application object, so that it can be asked after the object is gone.
bool VBAdapterCanUnload();

// A string of the library's own resources.
CString VBAdapterString(UINT id);
// Shows a text of the library (with %1 replaced) in a box without owner, captioned with another.
void ShowVBAdapterMessage(UINT textId, const char* argument, UINT captionId);

// The client adapter filed for the process, null when none.
CVB4ClntDesc* AdapterOfProcess(HANDLE process);
