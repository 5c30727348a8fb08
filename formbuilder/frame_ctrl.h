// The frame that holds the option buttons of an option group ("Frame"): laid out like any
// control, but the row below it moves down by 50 only, since its buttons sit inside it.
#pragma once

#include "formbuilder/ctrl_desc.h"

class SUITE_EXPORT CFrameCtrl : public CCtrlDesc {
  public:
    // 4 for version 0, 5 for a null form; otherwise the control descriptor's initialisation with
    // "Frame".
    unsigned Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer);
    // Places the item in its column at the group's current row and moves the row down by 50: 0;
    // 4 for a frame without "Height".
    int DoLayout(CPosListItem* item, CCtrlGroup* group) override;
};
