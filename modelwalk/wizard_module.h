// The library's one application object, "VB_DLL", under a module state of its own, and the
// module-wide state of the wizard: the current wizard dialog and, through it, the current result;
// the reference of the current diagram; the "Show physical names" setting that model objects
// follow when they are made.
//
// The application is made when the library is loaded: its initialisation sets the dialog colours
// (light grey, black text) and initialises OLE; its exit uninitialises OLE. Every entry point
// makes the library's module state current (AFX_MANAGE_STATE(WizardModuleState())) so that the
// library's own resources are found. Everything runs on the caller's user-interface thread.
#pragma once

#include "platform/mfc/mfc.h"

class CWizardDialog;
class CWizardResult;

class SUITE_EXPORT CWizardApp : public CWinApp {
  public:
    CWizardApp();
    // Dialog colours and OLE; FALSE when OLE could not be initialised.
    BOOL InitInstance() override;
    // Uninitialises OLE (when the initialisation did it), then the framework's exit.
    int ExitInstance() override;

  private:
    BOOL m_bOleInitialised = FALSE;
};

SUITE_EXPORT AFX_MODULE_STATE* WizardModuleState();
SUITE_EXPORT CWizardApp& WizardApp();

struct WizardModule {
    WizardModule() = default;
    WizardModule(const WizardModule&) = delete;
    WizardModule& operator=(const WizardModule&) = delete;

    CWizardDialog* dialog = nullptr; // owned; deleted by FW_Done and the next FW_Start
    CWizardResult* result = nullptr; // the dialog's result
    LONG currentDiagram = -1;        // the diagram whose model is read
    BOOL showPhysicalNames = TRUE;   // names of model objects made from now on
};

SUITE_EXPORT WizardModule& Wizard();

// A string of the library's own resources.
SUITE_EXPORT CString WizardString(UINT id);
