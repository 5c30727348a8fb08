// The option group's frame.
#include "formbuilder/frame_ctrl.h"

#include <memory>

#include "formbuilder/layout_item.h"

// Sets up and places an option group's frame. Init rejects version 0 and a null form before the
// base initialisation.
unsigned CFrameCtrl::Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer) {
    if (version == 0) return 4;
    if (!form) return 5;
    m_bKind = 0;
    m_bFocus = 0;
    return CCtrlDesc::Init("Frame", version, form, visualizer);
}

// The Height property need only exist; the current Y advances by a fixed 50, so 600 becomes 650.
int CFrameCtrl::DoLayout(CPosListItem* item, CCtrlGroup* group) {
    if (!item || !group) return 4;
    item->SetLeft(group->GetColumnPos(item->GetColumn()));
    item->SetTop(static_cast<float>(group->GetCurrY()));
    if (!std::unique_ptr<VARIANT>(GetProperty("Height"))) return 4;
    group->SetCurrY(static_cast<unsigned short>(group->GetCurrY() + 50));
    return 0;
}
