// The wizard dialog's life: the result is made with it (and becomes the module's current result)
// and deleted with it.
#include "modelwalk/wizard_dialog.h"

#include "modelwalk/wizard_result.h"

namespace {
const UINT kWizardTemplate = 201;
}

CWizardDialog::CWizardDialog(int clientFlag, CWnd* pParent)
    : CDialog(kWizardTemplate, pParent), m_nClientFlag(clientFlag),
      m_pResult(new CWizardResult(clientFlag)) {}

CWizardDialog::~CWizardDialog() {
    delete m_pResult;
}
