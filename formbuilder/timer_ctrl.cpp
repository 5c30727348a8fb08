// The form's timer.
#include "formbuilder/timer_ctrl.h"

#include "formbuilder/layout_item.h"

// Sets up a timer descriptor without focus or visualizer, then pins its layout item to the corner;
// a null item is accepted and ignored.
unsigned CTimerCtrl::Init(unsigned short version, CFormDesc* form) {
    if (version == 0) return 1;
    if (!form) return 2;
    m_bKind = 0;
    m_bFocus = 0;
    return CCtrlDesc::Init("Timer", version, form, nullptr);
}

int CTimerCtrl::DoWidthHeight() {
    return 0;
}

int CTimerCtrl::DoLayout(CPosListItem* item, CCtrlGroup*) {
    if (item) {
        item->SetLeft(0);
        item->SetTop(0);
    }
    return 0;
}
