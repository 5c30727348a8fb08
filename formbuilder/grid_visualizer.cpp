// The grid visualizer base.
#include "formbuilder/grid_visualizer.h"

#include "formbuilder/ctrl_desc.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/layout_item.h"

// Links an entity's grid to its data control through the grid's class name. A derived kind makes
// the grid and passes it to EnterGrid, which keeps the name; DoBinding later searches the entity's
// group for it, and gives 5 if no name has been kept yet. The name is an array owned here, freed
// when replaced and on destruction.
CGridVisualizer::~CGridVisualizer() {
    delete[] m_pszClassName;
}

CEntityDesc* CGridVisualizer::GetEntityDesc() const {
    return static_cast<CEntityDesc*>(m_pObject);
}

int CGridVisualizer::CreateControls() {
    return 0;
}

int CGridVisualizer::DoBinding() {
    CEntityDesc* entity = GetEntityDesc();
    CCtrlGroup* group = entity ? entity->GetCtrlGroup() : nullptr;
    if (!group) return 4;
    if (!group->GetItemList() || !m_pszClassName) return 5;
    CCtrlPosItem* item = formbuilder::FindControlItem(group, {m_pszClassName});
    if (!item) return 5;
    // A binding that ran out of memory (1) fails the step; its other statuses are passed over.
    return item->GetCtrl()->BindControl(entity->GetDataCtrl(), nullptr, nullptr) == 1 ? 1 : 0;
}

// The entity and its group must exist, since neither is tested here. The grid is a plain pointer,
// so a caller that owns it must give it up itself after 0.
int CGridVisualizer::EnterGrid(std::unique_ptr<CCtrlPosItem>& item, CCtrlDesc* grid,
                               std::unique_ptr<char[]>& className) {
    CEntityDesc* entity = GetEntityDesc();
    if (const int status = formbuilder::EnterControl(entity->GetCtrlGroup(), item.get(),
                                                     entity->GetFormDesc(), grid);
        status != 0)
        return status;
    // Ownership moves only now, when group and form have both accepted; an earlier release would
    // lose the item on a failure.
    item.release();
    delete[] m_pszClassName;
    m_pszClassName = className.release();
    return 0;
}

int CGridVisualizer::AddAttribToGrid(CAttribDesc*) {
    return 0;
}

int CGridVisualizer::AddDataNavigationButtons(CCtrlGroup*) {
    return 0;
}

int CGridVisualizer::RepopulateNode() {
    return 0;
}

int CGridVisualizer::DoParentPreChildRepopulate(CString&, CString&, CEntityDesc*) {
    return 0;
}

int CGridVisualizer::DoChildPreChildRepopulate(CString&, CString&, CEntityDesc*) {
    return 0;
}

int CGridVisualizer::DoParentPostChildRepopulate(CString&, CString&, CEntityDesc*) {
    return 0;
}

int CGridVisualizer::DoChildPostChildRepopulate(CString&, CString&, CEntityDesc*) {
    return 0;
}
