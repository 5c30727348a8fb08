// The prompt label.
#include "formbuilder/label_ctrl.h"

#include <memory>

#include "formbuilder/kind_support.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"

// Sizes a prompt label from its caption and places it on the group's current row. DoLayout reads
// that row but leaves it as it is, so the control that follows can share it.
unsigned CLabelCtrl::Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer) {
    if (version == 0) return 1;
    if (!form) return 2;
    m_bKind = 0;
    m_bFocus = 0;
    return CCtrlDesc::Init("Label", version, form, visualizer);
}

int CLabelCtrl::DoWidthHeight() {
    return CCtrlDesc::DoWidthHeight(0);
}

char* CLabelCtrl::GetWidthSample() {
    std::unique_ptr<VARIANT> caption{GetProperty("Caption")};
    return formbuilder::CopyText(formbuilder::VariantText(caption.get()));
}

int CLabelCtrl::DoLayout(CPosListItem* item, CCtrlGroup* group) {
    if (!item || !group) return 2;
    item->SetLeft(group->GetColumnPos(item->GetColumn()));
    item->SetTop(static_cast<float>(group->GetCurrY()));
    return 0;
}

// An exact multiple moves up as well: 1200 gives 1300, just as 1234 does.
unsigned short CLabelCtrl::AdjustCtrlWidth(unsigned short width) {
    return static_cast<unsigned short>((width / 100 + 1) * 100);
}
