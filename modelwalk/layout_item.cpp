// CWizardLayoutItem: a control's placement rule and its showing.
#include "modelwalk/layout_item.h"

// Stores a placement rule and passes it to MoveRelativeTo on each Apply, so the reference's
// position is read then and not at construction.
IMPLEMENT_DYNAMIC(CWizardLayoutItem, CObject)

CWizardLayoutItem::CWizardLayoutItem(CWnd* control, CWnd* reference, int corner, int xOffset,
                                     int yOffset, CObArray* stepItems)
    : m_pControl(control), m_pReference(reference), m_nCorner(corner), m_nXOffset(xOffset),
      m_nYOffset(yOffset) {
    if (stepItems) stepItems->Add(this);
}

void CWizardLayoutItem::Apply() {
    MoveRelativeTo(m_pControl, m_pReference, m_nXOffset, m_nYOffset, m_nCorner);
}

void CWizardLayoutItem::Show() {
    m_pControl->ShowWindow(SW_SHOW);
    // RDW_UPDATENOW paints before the call returns instead of waiting for the next paint message.
    m_pControl->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CWizardLayoutItem::Hide() {
    m_pControl->ShowWindow(SW_HIDE);
}
