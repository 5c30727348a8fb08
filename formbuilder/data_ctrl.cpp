// The data control.
#include "formbuilder/data_ctrl.h"

// Checks its arguments, clears the kind and focus flags, then lets CCtrlDesc finish.
unsigned CDataCtrl::Init(unsigned short version, CFormDesc* form) {
    if (version == 0) return 1;
    if (!form) return 2;
    m_bKind = 0;
    m_bFocus = 0;
    return CCtrlDesc::Init("Data", version, form, nullptr);
}
