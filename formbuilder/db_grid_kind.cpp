// The data-bound grid and its visualizer.
#include "formbuilder/db_grid_kind.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/client_desc.h"
#include "formbuilder/data_ctrl.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"
#include "formbuilder/timer_ctrl.h"

using formbuilder::AddCode;
using formbuilder::ShortValue;
using formbuilder::TextValue;

namespace {

// The data control of an entity, as the generated code names it.
std::string DataName(const CEntity* entity) {
    return std::string("ds") + (entity && entity->GetEntityName() ? entity->GetEntityName() : "");
}

std::string EntityName(const CEntityDesc* entity) {
    return entity && entity->GetEntityName() ? entity->GetEntityName() : "";
}

} // namespace

unsigned CDBGridCtrl::Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer) {
    if (version == 0) return 4;
    if (!form) return 5;
    m_bKind = 0;
    m_bFocus = 1;
    m_nCurrCol = 1;
    return CCtrlDesc::Init("MSDBGrid.DBGrid", version, form, visualizer);
}

int CDBGridCtrl::DoWidthHeight() {
    return formbuilder::SizeGrid(this, m_nCols);
}

int CDBGridCtrl::BindControl(CDataCtrl* data, char*, char*) {
    // A grid without its data source would show nothing: 1 when it cannot be stored.
    return formbuilder::SetGridDataSource(this, data);
}

int CDBGridVisualizer::Init(CEntityDesc* entity) {
    return CVisualizer::Init(VISUALIZER_GRID, entity);
}

int CDBGridVisualizer::CreateControls() try {
    CEntityDesc* entity = GetEntityDesc();
    CFormDesc* form = entity ? entity->GetFormDesc() : nullptr;
    if (!entity || !entity->GetCtrlGroup()) return 4;
    const std::string name = "grd" + EntityName(entity);
    const std::string data = DataName(entity);

    auto item = std::unique_ptr<CCtrlPosItem>(new (std::nothrow) CCtrlPosItem);
    auto grid = std::unique_ptr<CDBGridCtrl>(new (std::nothrow) CDBGridCtrl);
    if (!item || !grid) return 1;
    if (const unsigned status = grid->Init(form ? form->GetVersion() : 0, form, this); status != 0)
        return static_cast<int>(status);
    char* className = formbuilder::CopyText(grid->GetClassName());
    if (!className) return 1;
    std::unique_ptr<char[]> classOwner{className};
    if (const int status = item->Init(grid.get(), 0, 0, 0); status != 0) return status;
    item->SetColumn(0);
    // A name, property or line that cannot be added fails the step (1) instead of a grid without
    // it.
    if (grid->SetCtrlName(name.c_str()) != 0 ||
        grid->AddProperty(TextValue(name.c_str()), "Name", CTRLPROP_FRONT) != 0)
        return 1;

    grid->SetNumCols(entity->GetAttribCount());
    if (grid->DoWidthHeight() != 0) return 1;
    grid->SetDataCtrl(entity->GetDataCtrl());
    if (CClntDesc* client = form->GetClntDesc())
        client->AddGridBindingInfo(const_cast<char*>(name.c_str()),
                                   const_cast<char*>(data.c_str()));
    grid->SetCtrlHandle(reinterpret_cast<void*>(static_cast<intptr_t>(form->GetCurrCtrlHandle())));
    entity->IsGrid(1);
    for (const char* allowed : {"AllowAddNew", "AllowUpdate", "AllowRowSizing", "AllowDelete"})
        if (grid->AddProperty(ShortValue(-1), allowed, CTRLPROP_FRONT) != 0) return 1;
    if (grid->AddProperty(ShortValue(0), "DataMode", CTRLPROP_FRONT) != 0) return 1;

    if (AddCode(grid->GetEvent("Change"),
                "\tb" + EntityName(entity) + "Bind = True\r\n\tkd_SetEditMode " + data + "\r\n", 0,
                1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;
    // The item and the grid are entered together: neither stays when the other cannot be.
    if (const int status = EnterGrid(item, grid.get(), classOwner); status != 0) return status;
    m_pGrid = grid.release();
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int CDBGridVisualizer::AddAttribToGrid(CAttribDesc* attribute) try {
    // A property that cannot be read for want of memory fails the column (1) instead of reading
    // as absent.
    const formbuilder::PropertyValue physical =
        formbuilder::PlainPropertyOrThrow(attribute, "PHYSICAL_NAME");
    if (!physical.isText) return 2;
    CEntityDesc* entity = GetEntityDesc();
    CFormDesc* form = entity ? entity->GetFormDesc() : nullptr;
    CTimerCtrl* timer = form ? form->GetTimerCtrl() : nullptr;
    if (!timer) return 4;
    CEventDesc* tick = timer->GetEvent("Timer");
    if (!tick) return 1;
    std::string code;
    const formbuilder::PropertyValue heading =
        formbuilder::GroupPropertyOrThrow(attribute, FMTID_COL_PROP, "CD_PHD");
    if (heading.isText) {
        const char* grid = m_pGrid && m_pGrid->GetCtrlName() ? m_pGrid->GetCtrlName() : "";
        code = std::string("\t") + grid + ".Columns.Item(" + formbuilder::VbString(physical.text) +
               ").Caption = " + formbuilder::VbString(heading.text) + "\r\n";
    }
    // The sub-event is made even without a caption line, so that the timer's code has its place.
    // A line that cannot be added is out of memory (1), not a caption left out.
    return AddCode(tick, code, 0, 2, SUBEVENT_LAST, SUBEVENT_APPEND) != 0 ? 1 : 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int CDBGridVisualizer::AddDataNavigationButtons(CCtrlGroup*) {
    return 0;
}

int CDBGridVisualizer::RepopulateNode() try {
    CEntityDesc* entity = GetEntityDesc();
    CFormDesc* form = entity ? entity->GetFormDesc() : nullptr;
    if (!form) return 4;
    const std::string procedureName =
        std::string(form->GetFormName() ? form->GetFormName() : "") + "_Repopulate";
    CEventDesc* procedure = form->GetProcedure(procedureName.c_str());
    if (!procedure) return 1;
    const std::string name = EntityName(entity);
    const std::string data = DataName(entity);
    const char* grid = m_pGrid && m_pGrid->GetCtrlName() ? m_pGrid->GetCtrlName() : "";
    std::string code;
    if (entity->GetParentCount() == 0) {
        code = "\t" + data + ".RecordSource = s" + name + "_Select\r\n" + "\t" + data +
               ".Refresh\r\n" + "\t" + grid + ".Rebind\r\n";
    } else {
        // The parent of the link added first, which the list holds at its tail.
        auto* link = static_cast<ENTITYLINK*>(entity->GetParentList()->GetTail());
        code = "\t" + name + "_DoRefresh " + DataName(link->entity) + "\r\n";
    }
    code += "\t" + name + "_SetToScreen\r\n";
    // Lines that cannot be added fail the step (1) instead of a procedure without them.
    return AddCode(procedure, code, 0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0 ? 1 : 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int CDBGridVisualizer::DoChildPreChildRepopulate(CString&, CString& childCode, CEntityDesc*) {
    const char* grid = m_pGrid && m_pGrid->GetCtrlName() ? m_pGrid->GetCtrlName() : "";
    childCode += (std::string("\t") + grid + ".Enabled = False\r\n").c_str();
    return 0;
}

int CDBGridVisualizer::DoChildPostChildRepopulate(CString&, CString& childCode, CEntityDesc*) {
    const std::string grid = m_pGrid && m_pGrid->GetCtrlName() ? m_pGrid->GetCtrlName() : "";
    const std::string data = DataName(GetEntityDesc());
    childCode += ("\t" + data + ".Refresh\r\n" + "\t" + grid + ".Rebind\r\n" + "\t" + grid +
                  ".Enabled = True\r\n")
                     .c_str();
    return 0;
}
