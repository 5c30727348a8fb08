// The form's one timer ("Timer", named "kdmTimer" by the form): its Timer event holds the lines
// that fill the entities' control arrays and the captions of grid columns. It has no size and
// always sits at the top left corner.
#pragma once

#include "formbuilder/ctrl_desc.h"

class SUITE_EXPORT CTimerCtrl : public CCtrlDesc {
  public:
    // 1 for version 0, 2 for a null form; otherwise the control descriptor's initialisation with
    // "Timer" and no visualizer.
    unsigned Init(unsigned short version, CFormDesc* form);
    // Sets no size: 0.
    int DoWidthHeight() override;
    // Places the item at 0, 0 without moving the group's row: 0.
    int DoLayout(CPosListItem* item, CCtrlGroup* group) override;
};
