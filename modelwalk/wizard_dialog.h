// CWizardDialog: the wizard's modal dialog. It makes the run's CWizardResult when it is made
// (and makes it the module's current result) and deletes it when it is deleted, so the result
// outlives the dialog window until FW_Done or the next FW_Start deletes the dialog object.
#pragma once

#include "platform/mfc/mfc.h"

class CWizardResult;

class CWizardDialog : public CDialog {
  public:
    // clientFlag: the FW_Start flag (0 version-3 client, 1 version-4 client).
    CWizardDialog(int clientFlag, CWnd* pParent);
    ~CWizardDialog() override;
    CWizardDialog(const CWizardDialog&) = delete;
    CWizardDialog& operator=(const CWizardDialog&) = delete;

    CWizardResult* GetResult() const { return m_pResult; }
    int GetClientFlag() const { return m_nClientFlag; }

  protected:
    int m_nClientFlag;
    CWizardResult* m_pResult;
};
