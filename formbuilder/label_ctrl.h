// The prompt label of an attribute ("Label"): sized from its caption in the attribute's font, its
// width rounded up to the next multiple of 100, and laid out on the row of the control that
// follows it in the next column.
#pragma once

#include "formbuilder/ctrl_desc.h"

class SUITE_EXPORT CLabelCtrl : public CCtrlDesc {
  public:
    // 1 for version 0, 2 for a null form; otherwise the control descriptor's initialisation with
    // "Label".
    unsigned Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer);
    // Measures the caption without the edit style's sizes: 0.
    int DoWidthHeight() override;
    // A copy of the caption (delete[]); null without one.
    char* GetWidthSample() override;
    // Places the item in its column at the group's current row, which does not move: 0.
    int DoLayout(CPosListItem* item, CCtrlGroup* group) override;
    // The next multiple of 100 above the width.
    unsigned short AdjustCtrlWidth(unsigned short width) override;
};
