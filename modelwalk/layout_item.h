// CWizardLayoutItem: one placement rule of the wizard dialog: a control placed at an offset from
// a corner of a reference control (or of the dialog's client area), and shown or hidden with the
// step it belongs to. The dialog owns every item; a step lists the items it applies, in order, so
// an item placed against a control that an earlier item of the list moved sees the new place.
// Each operation is a constant number of window operations.
#pragma once

#include "modelwalk/layout_helpers.h"

class SUITE_EXPORT CWizardLayoutItem : public CObject {
    DECLARE_DYNAMIC(CWizardLayoutItem)
  public:
    // reference null: the offsets are client coordinates of the dialog. An offset of -1 keeps
    // that coordinate of the control. When stepItems is given the item is appended to it.
    CWizardLayoutItem(CWnd* control, CWnd* reference, int corner, int xOffset, int yOffset,
                      CObArray* stepItems = nullptr);

    // Moves the control to its place (MoveRelativeTo).
    void Apply();
    // Shows the control and redraws it at once.
    void Show();
    void Hide();

    CWnd* Control() const { return m_pControl; }
    CWnd* Reference() const { return m_pReference; }
    int Corner() const { return m_nCorner; }
    int XOffset() const { return m_nXOffset; }
    int YOffset() const { return m_nYOffset; }

  private:
    CWnd* m_pControl;
    CWnd* m_pReference;
    int m_nCorner;
    int m_nXOffset;
    int m_nYOffset;
};
