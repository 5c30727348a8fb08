// The visualizer base.
#include "formbuilder/visualizer.h"

#include <memory>
#include <new>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"

// Manages one control group on behalf of a model object: creating it, hiding its controls and
// freeing it. Init comes first, since it makes the group and stores the object the other methods
// read. Creation, binding and foreign keys do nothing here and are left to derived kinds. The
// placed flag decides ownership: until it is set, the destructor and DestroyCtrlGroup delete the
// group.
CVisualizer::~CVisualizer() {
    if (!m_bGroupPlaced) delete m_pGroup;
}

int CVisualizer::CreateControls() {
    return 0;
}

int CVisualizer::DoBinding() {
    return 0;
}

int CVisualizer::DoForeignKey(CDataCtrl*, CAttribDesc*) {
    return 0;
}

int CVisualizer::DetermineValidationList() {
    // The pointer is untyped and a grid keeps an entity descriptor in it, so this version suits
    // attribute visualizers only.
    auto* attribute = static_cast<CAttribDesc*>(m_pObject);
    if (!attribute) return 0;
    // The first property holding text wins, so the column's list overrides the edit style's.
    for (const char* name : {"COL_VLDLIST", "EST_VLDLIST"}) {
        std::unique_ptr<VARIANT> list{attribute->GetProperty(name)};
        if (!formbuilder::VariantText(list.get())) continue;
        attribute->AddProperty(*list, "VLD_LISTID");
        break;
    }
    return 0;
}

int CVisualizer::Init(int typeCode, void* object) {
    if (!object) return 4;
    auto group = std::unique_ptr<CCtrlGroup>(new (std::nothrow) CCtrlGroup);
    if (!group || group->Init(3, 0, 0) != 0) return 1;
    group->SetColumn(0);
    // The old group goes only once the new one is ready; a failed Init changes nothing.
    delete m_pGroup;
    m_pGroup = group.release();
    m_nTypeCode = typeCode;
    m_pObject = object;
    return 0;
}

int CVisualizer::MakeInvisible(CCtrlGroup* group) {
    if (!group || !group->GetItemList()) return 0;
    VARIANT hidden{};
    hidden.vt = VT_I2;
    hidden.iVal = 0;
    for (POSITION pos = group->GetItemList()->GetHeadPosition(); pos;) {
        auto* item = static_cast<CPosListItem*>(group->GetItemList()->GetNext(pos));
        if (item->GetKind() == POSITEM_GROUP) {
            MakeInvisible(static_cast<CCtrlGroup*>(item));
            continue;
        }
        CCtrlDesc* control = static_cast<CCtrlPosItem*>(item)->GetCtrl();
        control->AddProperty(hidden, "Visible", 0);
        // Container children are hidden through the control's own list.
        if (CPtrList* children = control->GetGroupList()) {
            for (POSITION child = children->GetHeadPosition(); child;)
                static_cast<CHILDCTRLDESC*>(children->GetNext(child))
                    ->child->AddProperty(hidden, "Visible", 0);
        }
    }
    return 0;
}

int CVisualizer::DestroyCtrlGroup() {
    if (m_bGroupPlaced) return 0; // an entity's group holds it
    delete m_pGroup;
    m_pGroup = nullptr;
    return 0;
}
