// CWizardStep: one step of the wizard dialog: the string ids of its title and description, the
// layout items it applies when shown (in order; the dialog owns them), and whether Next and Back
// pass over it.
#pragma once

#include "platform/mfc/mfc.h"

class CWizardStep {
  public:
    CWizardStep(UINT titleId, UINT descriptionId)
        : m_nTitleId(titleId), m_nDescriptionId(descriptionId) {}
    CWizardStep(const CWizardStep&) = delete;
    CWizardStep& operator=(const CWizardStep&) = delete;

    UINT TitleId() const { return m_nTitleId; }
    UINT DescriptionId() const { return m_nDescriptionId; }
    CObArray& Items() { return m_items; } // CWizardLayoutItem, not owned
    BOOL m_bSkip = FALSE;

  private:
    UINT m_nTitleId;
    UINT m_nDescriptionId;
    CObArray m_items;
};
