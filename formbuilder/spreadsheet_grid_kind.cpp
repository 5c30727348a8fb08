// The spreadsheet grid and its visualizer.
#include "formbuilder/spreadsheet_grid_kind.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/data_ctrl.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"

using formbuilder::AddCode;
using formbuilder::TextValue;
using formbuilder::VbString;

namespace {

// The edit style of a check box: its grid column shows check boxes.
constexpr int kCheckBoxStyle = 0;

// Gives an empty text for a null entity or one without a name, so the callers can join the result
// into generated names without a check; building a std::string from a null pointer is undefined.
std::string EntityName(const CEntity* entity) {
    return entity && entity->GetEntityName() ? entity->GetEntityName() : "";
}

// The data control of an entity as the generated code names it.
std::string DataControlName(const CEntityDesc* entity) {
    // The control's own name wins, since the generated lines must address the control by it.
    // Without a control or name the result is "ds" plus the entity name: "Orders" gives
    // "dsOrders", and a null entity gives plain "ds".
    if (entity && entity->GetDataCtrl() && entity->GetDataCtrl()->GetCtrlName())
        return entity->GetDataCtrl()->GetCtrlName();
    return "ds" + EntityName(entity);
}

} // namespace

unsigned CFarPointGridCtrl::Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer) {
    if (version == 0) return 4;
    if (!form) return 5;
    m_bKind = 0;
    m_bFocus = 1;
    // AddAttribToGrid reads this counter as the number of the next column. The value 1 also tells
    // it that the grid's set-up lines have yet to be written, so a start at any other number would
    // leave them out.
    m_nCurrCol = 1;
    return CCtrlDesc::Init("SpreadSheet", version, form, visualizer);
}

// Works from m_nCols, which starts at 0, so SetNumCols has to be called first; CreateControls
// keeps that order.
int CFarPointGridCtrl::DoWidthHeight() {
    return formbuilder::SizeGrid(this, m_nCols);
}

// The two text arguments stay unnamed because nothing here reads them: the columns get their
// fields from the DataField lines that AddAttribToGrid writes.
int CFarPointGridCtrl::BindControl(CDataCtrl* data, char*, char*) {
    // A grid without its data source would show nothing: 1 when it cannot be stored.
    return formbuilder::SetGridDataSource(this, data);
}

int CFarPointGridVisualizer::Init(CEntityDesc* entity) {
    return CVisualizer::Init(VISUALIZER_GRID, entity);
}

// Empty until CreateControls has stored the grid, so the methods that write this name into
// generated code have to run after it.
std::string CFarPointGridVisualizer::GridName() const {
    return m_pGrid && m_pGrid->GetCtrlName() ? m_pGrid->GetCtrlName() : "";
}

std::string CFarPointGridVisualizer::DataName() const {
    return DataControlName(GetEntityDesc());
}

// The function-level try turns a failed string allocation anywhere in the body into status 1. The
// unique_ptr locals are already destroyed when the handler runs, so a half-made grid or item does
// not leak.
int CFarPointGridVisualizer::CreateControls() try {
    CEntityDesc* entity = GetEntityDesc();
    CFormDesc* form = entity ? entity->GetFormDesc() : nullptr;
    if (!entity || !entity->GetCtrlGroup()) return 4;
    auto item = std::unique_ptr<CCtrlPosItem>(new (std::nothrow) CCtrlPosItem);
    auto grid = std::unique_ptr<CFarPointGridCtrl>(new (std::nothrow) CFarPointGridCtrl);
    if (!item || !grid) return 1;
    // A missing form is passed on as version 0, which Init refuses with 4. Past this point form is
    // therefore not null, and the later call of GetCurrCtrlHandle needs no check of its own.
    if (const unsigned status = grid->Init(form ? form->GetVersion() : 0, form, this); status != 0)
        return static_cast<int>(status);
    std::unique_ptr<char[]> className{formbuilder::CopyText(grid->GetClassName())};
    if (!className) return 1;
    if (const int status = item->Init(grid.get(), 0, 0, 0); status != 0) return status;
    item->SetColumn(0);

    const std::string entityName = EntityName(entity);
    // The name goes both into the control, where GridName reads it back for later code, and into
    // the "Name" property. The two must agree, or the generated lines would address a control that
    // does not exist. Entity "Orders" gives "grdOrders".
    const std::string name = "grd" + entityName;
    // A name or property that cannot be added fails the step (1) instead of a grid without it.
    if (grid->SetCtrlName(name.c_str()) != 0 ||
        grid->AddProperty(TextValue(name.c_str()), "Name", CTRLPROP_FRONT) != 0)
        return 1;
    // Must precede DoWidthHeight, which sizes the grid by this count. AddAttribToGrid later writes
    // the same count as MaxCols.
    grid->SetNumCols(entity->GetAttribCount());
    if (grid->DoWidthHeight() != 0) return 1;
    // The number is widened to pointer size before the cast, so that integer and pointer have the
    // same width on a 64-bit build too.
    grid->SetCtrlHandle(reinterpret_cast<void*>(static_cast<intptr_t>(form->GetCurrCtrlHandle())));

    CEventDesc* change = grid->GetEvent("Change");
    CEventDesc* addNew = grid->GetEvent("DataAddNew");
    if (!change || !addNew) return 1;
    // Only a result of 1 from AddCode counts as failure, whereas AddDeclarations fails on anything
    // but 0. For entity "Orders" without a named data control, Change gets "bOrdersBind = True"
    // and DataAddNew gets "dsOrders.Recordset.AddNew".
    if (AddCode(change, "\tb" + entityName + "Bind = True\r\n", 0, 1, SUBEVENT_LAST,
                SUBEVENT_APPEND) == 1 ||
        change->AddDeclarations("\tDim nErr As Integer\r\n") != 0 ||
        AddCode(addNew,
                std::string("\t").append(DataControlName(entity)).append(".Recordset.AddNew\r\n"),
                0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) == 1)
        return 1;

    // The item and the grid are entered together: neither stays when the other cannot be.
    if (const int status = EnterGrid(item, grid.get(), className); status != 0) return status;
    // The entity is marked as a grid only after the form has accepted the grid, so a failed
    // attempt leaves the mark untouched.
    entity->IsGrid(1);
    // EnterGrid received the grid as a plain pointer, so the unique_ptr still holds it and must
    // let go here; otherwise it would delete a grid that the form now owns.
    m_pGrid = grid.release();
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

// Column numbers come from the grid's counter and not from the attribute, so the order of the
// calls decides the order of the columns. An attribute refused with 2 uses up no number, and the
// next one takes its place.
int CFarPointGridVisualizer::AddAttribToGrid(CAttribDesc* attribute) try {
    // A property that cannot be read for want of memory fails the column (1) instead of reading
    // as absent.
    const formbuilder::PropertyValue physical =
        formbuilder::PlainPropertyOrThrow(attribute, "PHYSICAL_NAME");
    if (!physical.isText || physical.text.empty()) return 2;
    CEntityDesc* entity = GetEntityDesc();
    CFormDesc* form = entity ? entity->GetFormDesc() : nullptr;
    if (!form || !m_pGrid) return 4;
    // The form makes its Load event on first use: one that cannot be had is out of memory.
    CEventDesc* load = form->GetEvent("Load");
    if (!load) return 1;
    const std::string grid = GridName();
    const int column = m_pGrid->GetCurrColNum();

    std::string code;
    // The grid-wide settings are written once, ahead of the first column. For a grid of three
    // attributes the block opens with "grdOrders.MaxCols = 3", and the lines for column 1 follow
    // in the same piece of code.
    if (column == 1)
        code = "\t" + grid + ".MaxCols = " + std::to_string(m_pGrid->GetNumCols()) + "\r\n" + "\t" +
               grid + ".Row = 0\r\n\r\n" + "\t" + grid + ".DAutoSave = True\r\n" + "\t" + grid +
               ".DAutoSizeCols = SS_AUTOSIZE_MAX_COL_WIDTH\r\n" + "\t" + grid +
               ".DisplayRowHeaders = False\r\n" + "\t" + grid + ".EditModePermanent = True\r\n" +
               "\t" + grid + ".EditMOdeReplace = True\r\n" + "\t" + grid + ".MaxRows = -1\r\n" +
               "\t" + grid + ".ProcessTab = True\r\n" + "\t" + grid +
               ".VirtualMaxRows = 10000\r\n" + "\t" + grid + ".VirtualMode = True\r\n\r\n";
    // Col selects the column that the next two lines act on, so it has to come first. The second
    // attribute, with the physical name CUST_ID, gets Col = 2, the insert action and a DataField
    // naming CUST_ID.
    code += "\t" + grid + ".Col = " + std::to_string(column) + "\r\n" + "\t" + grid +
            ".Action = SS_ACTION_INSERT_COL\r\n" + "\t" + grid +
            ".DataField = " + VbString(physical.text) + "\r\n\r\n";
    if (AddCode(load, code, 0, 1, SUBEVENT_FIRST, SUBEVENT_APPEND) == 1) return 1;

    // These lines are added after the insertion because the column has to exist before its cell
    // type can be set.
    if (attribute->GetEditStyle() == kCheckBoxStyle) {
        std::string boxes =
            "\t'Set column to show Check Boxes.\r\n\t" + grid + ".Col = " + std::to_string(column) +
            "\r\n" + "\t" + grid + ".Row = -1\r\n" + "\t" + grid +
            ".CellType = SS_CELL_TYPE_CHECKBOX\r\n" + "\t" + grid + ".TypeCheckCenter = True\r\n";
        const formbuilder::PropertyValue listId =
            formbuilder::PlainPropertyOrThrow(attribute, "VLD_LISTID");
        const std::vector<formbuilder::ListEntry> entries = formbuilder::ListEntries(
            listId.isText ? form->GetValidValueList(listId.text.c_str()) : nullptr);
        // The name of the first list entry becomes the text beside the check box. Without a list
        // or entries the line is left out.
        if (!entries.empty())
            boxes += "\t" + grid + ".TypeCheckText = " + VbString(entries.front().name) + "\r\n";
        if (AddCode(load, boxes, 0, 1, SUBEVENT_FIRST, SUBEVENT_APPEND) == 1) return 1;
        entity->HasCustomGridColumns(1);
    }
    // Moves on only when the column's code is stored in full; the next call then writes column + 1
    // and skips the set-up block.
    m_pGrid->SetCurrColNum(column + 1);
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int CFarPointGridVisualizer::AddDataNavigationButtons(CCtrlGroup* buttons) try {
    CEntityDesc* entity = GetEntityDesc();
    CFormDesc* form = entity ? entity->GetFormDesc() : nullptr;
    if (!form || !buttons) return 4;
    auto button = std::unique_ptr<CCtrlDesc>(new (std::nothrow) CCtrlDesc);
    auto item = std::unique_ptr<CCtrlPosItem>(new (std::nothrow) CCtrlPosItem);
    if (!button || !item) return 1;
    // Version and form can be passed directly, since a null form was already refused above.
    if (const unsigned status = button->Init("CommandButton", form->GetVersion(), form, nullptr);
        status != 0)
        return static_cast<int>(status);
    const std::string name = "cmd" + EntityName(entity) + "Delete";
    // A name, property or line that cannot be added fails the step (1) instead of a button
    // without it.
    if (button->SetCtrlName(name.c_str()) != 0) return 1;
    button->SetCtrlHandle(
        reinterpret_cast<void*>(static_cast<intptr_t>(form->GetCurrCtrlHandle())));
    if (button->AddProperty(TextValue(name.c_str()), "Name", CTRLPROP_FRONT) != 0) return 1;
    if (const int status = item->Init(button.get(), 0, 0, 0); status != 0) return status;
    item->SetColumn(2);
    // The button makes its Click event on first use: one that cannot be had is out of memory.
    CEventDesc* click = button->GetEvent("Click");
    if (!click) return 1;
    // Both names are fixed into the text now, so the grid must exist by this time. Entity "Orders"
    // yields "kd_fpGridDelete dsOrders, grdOrders" when its data control has no name of its own.
    if (AddCode(click, "\tkd_fpGridDelete " + DataName() + ", " + GridName() + "\r\n", 0, 1,
                SUBEVENT_FIRST, SUBEVENT_APPEND) == 1)
        return 1;
    if (button->AddProperty(formbuilder::SingleValue(400.0f), "Height", CTRLPROP_FRONT) != 0 ||
        button->AddProperty(formbuilder::SingleValue(1100.0f), "Width", CTRLPROP_FRONT) != 0 ||
        button->AddProperty(TextValue("Delete"), "Caption", CTRLPROP_FRONT) != 0)
        return 1;
    // Plain pointers are handed over while the unique_ptrs keep ownership. A refusal therefore
    // deletes button and item on return, and only success reaches the two release calls.
    if (const int status = formbuilder::EnterControl(buttons, item.get(), form, button.get());
        status != 0)
        return status;
    item.release();
    button.release();
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int CFarPointGridVisualizer::RepopulateNode() try {
    CEntityDesc* entity = GetEntityDesc();
    CFormDesc* form = entity ? entity->GetFormDesc() : nullptr;
    if (!form) return 4;
    const std::string procedureName =
        std::string(form->GetFormName() ? form->GetFormName() : "") + "_Repopulate";
    CEventDesc* procedure = form->GetProcedure(procedureName.c_str());
    if (!procedure) return 1;
    const std::string name = EntityName(entity);
    const std::string data = DataName();
    const std::string grid = GridName();
    std::string code;
    // An entity without parents reloads itself: the record source is taken from the variable
    // "sOrders_Select", and the refresh stands between the two Redraw lines so that the grid does
    // not repaint halfway. A child instead calls its own "_DoRefresh" with the parent's data
    // control.
    if (entity->GetParentCount() == 0) {
        code = "\t" + data + ".RecordSource = s" + name + "_Select\r\n" + "\t" + grid +
               ".Redraw = False\r\n" + "\t" + data + ".Refresh\r\n" + "\t" + grid +
               ".Redraw = True\r\n";
    } else {
        // The parent of the link added first, which the list holds at its tail.
        auto* link = static_cast<ENTITYLINK*>(entity->GetParentList()->GetTail());
        // If the linked entity is not a CEntityDesc the cast gives null, which DataControlName
        // accepts.
        code = "\t" + name + "_DoRefresh " +
               DataControlName(dynamic_cast<CEntityDesc*>(link->entity)) + "\r\n";
    }
    code += "\t" + name + "_SetToScreen\r\n";
    return AddCode(procedure, code, 0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) == 1 ? 1 : 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int CFarPointGridVisualizer::DoParentPreChildRepopulate(CString& parentCode, CString&,
                                                        CEntityDesc*) try {
    const std::string grid = GridName();
    // One EditMode procedure per grid, however many children the entity has.
    if (!m_bEditModeWritten) {
        CEventDesc* editMode = m_pGrid ? m_pGrid->GetEvent("EditMode") : nullptr;
        if (!editMode) return 3;
        if (AddCode(editMode, "\tIf Mode Then\r\n\t\tkd_fpShowCurrRow " + grid + "\r\n\tEnd If\r\n",
                    0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) == 1)
            return 1;
        // Set only after the code is stored, so a failed call leaves the next one free to try
        // again.
        m_bEditModeWritten = true;
    }
    // Unlike the EditMode code, this line is added on each call, because every child's refresh
    // needs it.
    parentCode += ("\t\tkd_fpShowCurrRow " + grid + "\r\n").c_str();
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int CFarPointGridVisualizer::DoChildPostChildRepopulate(CString&, CString& childCode,
                                                        CEntityDesc*) try {
    const std::string grid = GridName();
    // Only the child's text grows here; the parent's stays as it is. With the names dsLines and
    // grdLines the middle line reads "kd_fpRefresh dsLines,grdLines", and drawing is switched back
    // on after it.
    childCode += ("\t\t" + grid + ".Redraw = False\r\n" + "\t\tkd_fpRefresh " + DataName() + "," +
                  grid + "\r\n" + "\t\t" + grid + ".Redraw = True\r\n")
                     .c_str();
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}
