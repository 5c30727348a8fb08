// The entity descriptor: its groups, its data control, its grid, the generation of its attributes
// and its row among its parents.
#include "formbuilder/entity_desc.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/builder_app.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/data_ctrl.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/grid_visualizer.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"
#include "formbuilder/resource_ids.h"
#include "formbuilder/text_measure.h"
#include "formbuilder/visualizer.h"
#include "platform/win/winuser.h"

using formbuilder::AddCode;
using formbuilder::PlainProperty;
using formbuilder::PropertyValue;

namespace {

// The edit style of an attribute that brings none.
constexpr int kDefaultEditStyle = 4;
// The property ids the edit-style group takes when the generator makes it.
constexpr DWORD kEditStyleTypeId = 3;
constexpr DWORD kEditStyleCodeId = 4;
constexpr DWORD kEditStyleValueId = 5;
// A column name longer than this makes the entity's control names compressed.
constexpr size_t kLongestPlainColumnName = 15;

// A new group of four columns in column 0: null when it cannot be made.
CCtrlGroup* MakeGroup() {
    auto group = std::unique_ptr<CCtrlGroup>(new (std::nothrow) CCtrlGroup);
    if (!group || group->Init(4, 0, 0) != 0) return nullptr;
    group->SetColumn(0);
    return group.release();
}

// Files the number and its name under the same id, which is what lets a later lookup by name find
// the number. Only failed memory answers false.
bool AddGroupNumber(CHNPropertySection* section, DWORD id, long value, const char* name) {
    auto* property = new (std::nothrow) CHNProperty(id, value, VT_I4, name);
    if (!property) return false;
    section->AddProperty(property, 0);
    section->SetPropertyName(id, name);
    return true;
}

} // namespace

// A group whose placed flag is set has another owner and is not deleted here. Neither is the data
// control, which CreateDataControl lets go of once EnterControl has accepted it.
CEntityDesc::~CEntityDesc() {
    delete m_pGridVisualizer;
    if (!m_bButtonsPlaced) delete m_pButtonGroup;
    if (!m_bGroupPlaced) delete m_pCtrlGroup;
}

unsigned CEntityDesc::Init(const char* label, CForm* form) {
    if (const unsigned status = CEntity::Init(label, form); status != 0) return status;
    CCtrlGroup* group = MakeGroup();
    CCtrlGroup* buttons = MakeGroup();
    // Both groups must exist before either is stored, so a failure here leaves the group members
    // as they were.
    if (!group || !buttons) {
        delete group;
        delete buttons;
        return 1;
    }
    buttons->SetCurrY(100);
    delete m_pCtrlGroup;
    delete m_pButtonGroup;
    m_pCtrlGroup = group;
    m_pButtonGroup = buttons;
    return 0;
}

// GenerateAttributes casts the listed attributes back to CAttribDesc and skips others, so the
// attributes of this entity have to be made here.
CAttribute* CEntityDesc::AllocateAttribute() {
    return new (std::nothrow) CAttribDesc;
}

unsigned CEntityDesc::GetProperties(void* propertyList) {
    if (const unsigned status = CEntity::GetProperties(propertyList); status != 0) return status;
    // The temporary pointer deletes the VARIANT at the end of this statement. ReadValue has taken
    // what it needs by then, and the later lines use its result alone.
    const PropertyValue physical =
        formbuilder::ReadValue(std::unique_ptr<VARIANT>(GetProperty("PHYSICAL_NAME")).get());
    if (!physical.present || !physical.isText) return 2;
    std::string query;
    try {
        query = formbuilder::QuoteSqlName(physical.text.c_str());
    } catch (const std::bad_alloc&) {
        return 1;
    }
    // Stores the physical name again as plain text and, beside it, the quoted form for use in SQL.
    // The base call has to come first, because it reads in the name used here.
    if (AddProperty(formbuilder::TextValue(physical.text.c_str()), "PHYSICAL_NAME") != 0) return 1;
    if (AddProperty(formbuilder::TextValue(query.c_str()), "SQLQUERY_NAME") != 0) return 1;
    return 0;
}

CFormDesc* CEntityDesc::GetFormDesc() const {
    return dynamic_cast<CFormDesc*>(m_pForm);
}

void CEntityDesc::SetGridVisualizer(CGridVisualizer* visualizer) {
    // Without this test, setting the visualizer already held would delete it and keep a dangling
    // pointer. Any other call deletes the old one and takes over the new one; null just drops the
    // old one.
    if (visualizer == m_pGridVisualizer) return;
    delete m_pGridVisualizer;
    m_pGridVisualizer = visualizer;
}

// The row is one more than the highest parent row, and 0 without parents: parents in rows 0 and 2
// give row 3. Rows already known are reused, others are computed by recursion. A circle among the
// ancestors answers -1.
int CEntityDesc::CalcRow() {
    // Met again while its own row is being computed: the parent links run in a circle.
    if (m_nRow == kRowInProgress) return -1;
    // Has to be set before the parents are visited, or a circle would recurse without end. The
    // mark must be negative: a child that meets it then calls CalcRow on this entity and gets the
    // -1 above.
    m_nRow = kRowInProgress;
    int row = 0;
    for (POSITION pos = GetParentStartPos(); pos;) {
        auto* parent = dynamic_cast<CEntityDesc*>(GetNextParent(pos));
        if (!parent) continue;
        int parentRow = parent->m_nRow;
        if (parentRow < 0) parentRow = parent->CalcRow();
        if (parentRow < 0) {
            // Takes the mark away again, so that a later call computes afresh instead of taking
            // the old mark for a circle.
            m_nRow = -1;
            return -1;
        }
        row = std::max(row, parentRow + 1);
    }
    m_nRow = row;
    return row;
}

// Builds the data control and its position item under local ownership and hands both over at the
// very end, so each early return frees them. Entity "Orders" gives control "dsOrders", caption
// "Orders" and the global variable "bOrdersBind". Answers 1 for failed memory or a failed
// addition, 2 for a missing VISIBLE or DISPLAY_STYLE, otherwise the status of the failing call.
unsigned CEntityDesc::CreateDataControl() try {
    CFormDesc* form = GetFormDesc();
    const std::string entity = GetEntityName() ? GetEntityName() : "";
    const std::string name = "ds" + entity;

    auto data = std::unique_ptr<CDataCtrl>(new (std::nothrow) CDataCtrl);
    if (!data) return 1;
    if (const unsigned status = data->Init(form ? form->GetVersion() : 0, form); status != 0)
        return status;
    // A name, property or line that cannot be added fails the step (1), so that the entity is
    // left out instead of a data control without it.
    if (data->SetCtrlName(name.c_str()) != 0 ||
        data->AddProperty(formbuilder::TextValue(name.c_str()), "Name", CTRLPROP_FRONT) != 0 ||
        data->AddProperty(formbuilder::TextValue(entity.c_str()), "Caption", CTRLPROP_FRONT) != 0)
        return 1;

    unsigned short width = 0;
    unsigned short height = 0;
    MeasureText(const_cast<char*>(entity.c_str()), const_cast<char*>("MS Sans Serif"), 8.0f, &width,
                &height);
    // The width is the measured caption plus 1200: a caption 900 wide gives 2100.
    if (data->AddProperty(formbuilder::SingleValue(static_cast<float>(width) + 1200.0f), "Width",
                          CTRLPROP_FRONT) != 0 ||
        data->AddProperty(formbuilder::SingleValue(static_cast<float>(height)), "Height",
                          CTRLPROP_FRONT) != 0)
        return 1;

    const PropertyValue visible =
        formbuilder::ReadValue(std::unique_ptr<VARIANT>(GetProperty("VISIBLE")).get());
    if (!visible.present) return 2;
    // Only 0 hides the data control. GenerateAttribute is stricter and hides an attribute for
    // every value but 1.
    if (visible.number == 0 &&
        data->AddProperty(formbuilder::ShortValue(0), "Visible", CTRLPROP_FRONT) != 0)
        return 1;

    data->SetCtrlHandle(reinterpret_cast<void*>(static_cast<intptr_t>(form->GetCurrCtrlHandle())));
    auto item = std::unique_ptr<CCtrlPosItem>(new (std::nothrow) CCtrlPosItem);
    if (!item) return 1;
    if (const int status = item->Init(data.get(), 0, 0, 0); status != 0)
        return static_cast<unsigned>(status);
    item->SetColumn(0);

    const std::string declaration = "Dim b" + entity + "Bind As Integer\r\n";
    if (form->AddGlobalDeclaration(declaration.c_str()) != 0) return 1;
    // The generated Validate handler leaves at once when kd_PreValidate answers true, so code
    // appended after these lines does not run in that case.
    if (AddCode(data->GetEvent("Validate"),
                "\tIf kd_PreValidate(" + name +
                    ", Action, Save) Then\r\n\t\tExit Sub\r\n\tEnd If\r\n\r\n",
                0, 1, SUBEVENT_FIRST, SUBEVENT_APPEND) != 0)
        return 1;

    const PropertyValue style =
        formbuilder::ReadValue(std::unique_ptr<VARIANT>(GetProperty("DISPLAY_STYLE")).get());
    if (!style.present || !style.isText) return 2;
    std::string reposition;
    // Outside a grid, the generated handler starts a new record when the recordset is empty and no
    // edit is under way. AddNew can raise Reposition again, so nNoRepos goes from 0 to 1 around
    // it: the inner run stops at the Exit Sub line added below, and the outer run goes on once the
    // count is back to 0.
    if (style.text != "GRID") {
        reposition = "\tIf " + name + ".EditMode = DATA_EDITNONE Then\r\n " +
                     "\t\tnNoRepos = nNoRepos + 1\r\n" + "\t\tIf " + name +
                     ".Recordset.RecordCount = 0 Then\r\n" + "\t\t\t" + name +
                     ".Recordset.AddNew\r\n " + "\t\tEnd If\r\n" +
                     "\t\tnNoRepos = nNoRepos - 1\r\n" + "\tEnd If\r\n";
    }
    // Added for grids too, and after the block above, so that code appended later is skipped while
    // nNoRepos is not 0.
    reposition += "\tIf nNoRepos Then Exit Sub\r\n\r\n";
    if (AddCode(data->GetEvent("Reposition"), reposition, 0, 1, SUBEVENT_FIRST, SUBEVENT_APPEND) !=
        0)
        return 1;

    // Up to here the item and the data control belong to this function. They are released only
    // when EnterControl answers 0; m_pDataCtrl then just points to a control held elsewhere.
    if (const int status = formbuilder::EnterControl(m_pCtrlGroup, item.get(), form, data.get());
        status != 0)
        return static_cast<unsigned>(status);
    item.release();
    m_pDataCtrl = data.release();
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

// Does nothing and answers 0 unless the display style is exactly "GRID". The new visualizer is
// looked for in m_pGridVisualizer, not in the result of AllocateVisualizer, hence the separate
// null test. Its controls have to exist before they are bound.
unsigned CEntityDesc::HandleGridChoice() {
    const PropertyValue style =
        formbuilder::ReadValue(std::unique_ptr<VARIANT>(GetProperty("DISPLAY_STYLE")).get());
    if (!style.present || !style.isText) return 2;
    if (style.text != "GRID") return 0;
    CFormDesc* form = GetFormDesc();
    if (!form) return 4;
    if (const int status = form->AllocateVisualizer(3, this); status != 0)
        return static_cast<unsigned>(status);
    if (!m_pGridVisualizer) return 4;
    if (const int status = m_pGridVisualizer->CreateControls(); status != 0)
        return static_cast<unsigned>(status);
    return static_cast<unsigned>(m_pGridVisualizer->DoBinding());
}

// Settles the attribute's edit style before anything is built from it. A group the attribute
// brings is left as it is, with style 4 standing in for a missing ES_TYP. Without a group one is
// made, so that later readers of FMTID_CP_EST, such as CCtrlDesc::HandleProperties, find these
// values by name.
unsigned CEntityDesc::SetEditStyle(CAttribDesc* attribute) {
    CHNPropertySet* groups = attribute->GetKdmProps();
    if (groups && groups->GetSection(FMTID_CP_EST)) {
        const PropertyValue type = formbuilder::GroupProperty(attribute, FMTID_CP_EST, "ES_TYP");
        // An edit style that is there but cannot be read for want of memory is no default one.
        if (!type.present && groups->GetPropertyByName(FMTID_CP_EST, "ES_TYP")) return 1;
        attribute->SetEditStyle(type.present ? static_cast<int>(type.number) : kDefaultEditStyle);
        return 0;
    }
    CHNPropertySection* section = attribute->AddKdmGroup(2);
    if (!section) return 4;
    if (!AddGroupNumber(section, kEditStyleTypeId, kDefaultEditStyle, "ES_TYP")) return 5;
    // A validation list from either the column or the edit style is enough; the made group then
    // also gets ESECOD and ESEVAL, both 1.
    const bool hasList = PlainProperty(attribute, "COL_VLDLIST").isText ||
                         PlainProperty(attribute, "EST_VLDLIST").isText;
    if (hasList) {
        if (!AddGroupNumber(section, kEditStyleCodeId, 1, "ESECOD")) return 6;
        if (!AddGroupNumber(section, kEditStyleValueId, 1, "ESEVAL")) return 7;
    }
    attribute->SetEditStyle(kDefaultEditStyle);
    return 0;
}

// Each step has its own status, and the order matters: the validation list is settled before the
// controls are made, and the controls before they are bound. In a grid the attribute becomes a
// column, so it gets no visualizer or group of its own here.
unsigned CEntityDesc::GenerateAttribute(CAttribDesc* attribute) {
    if (const unsigned status = SetEditStyle(attribute); status != 0) return status;
    if (m_bGrid) {
        // A column that cannot be added for want of memory fails the attribute; the grid's other
        // statuses are passed over.
        if (m_pGridVisualizer && m_pGridVisualizer->AddAttribToGrid(attribute) == 1) return 1;
        return 0;
    }
    // A kind the factories do not know makes no visualizer and answers 0: the attribute cannot
    // be shown, so it fails here instead of the calls below running on no visualizer.
    if (attribute->CreateVisualizer() != 0 || !attribute->GetVisualizer()) return 8;
    CVisualizer* visualizer = attribute->GetVisualizer();
    if (visualizer->DetermineValidationList() != 0) return 10;
    if (visualizer->CreateControls() != 0) return 9;
    if (visualizer->DoBinding() != 0) return 11;

    const PropertyValue visible = PlainProperty(attribute, "VISIBLE");
    if (!visible.present) return 12;
    if (visible.number != 1) visualizer->MakeInvisible(visualizer->GetCtrlGroup());

    // One long column name switches the whole entity to compressed names: "CUSTOMER_NUMBER" has 15
    // characters and changes nothing, a name of 16 sets the flag. Once it is set, later attributes
    // skip this block, including the demand for a CD_NAM text.
    if (!m_bCompressNames) {
        const PropertyValue column =
            formbuilder::GroupProperty(attribute, FMTID_COL_PROP, "CD_NAM");
        if (!column.isText) return 13;
        if (column.text.size() > kLongestPlainColumnName) m_bCompressNames = 1;
    }
    if (!visualizer->GetCtrlGroup() || m_pCtrlGroup->AddItem(visualizer->GetCtrlGroup()) != 0)
        return 14;
    // Marked only after AddItem has taken the group. No step that can fail follows, so
    // GenerateAttributes does not call DestroyCtrlGroup on a group that already sits in the
    // entity's group.
    visualizer->SetCtrlGroupPlaced();
    return 0;
}

// Stops at the first attribute that fails: the user gets a message with its display name, its
// unplaced controls are destroyed and the answer is 5. Attributes generated before it stay in the
// group. The same 5 answers a call made before Init.
unsigned CEntityDesc::GenerateAttributes() {
    if (!m_pAttributes || !m_pCtrlGroup) return 5;
    for (POSITION pos = m_pAttributes->GetHeadPosition(); pos;) {
        auto* attribute =
            dynamic_cast<CAttribDesc*>(static_cast<CAttribute*>(m_pAttributes->GetNext(pos)));
        if (!attribute) continue;
        if (GenerateAttribute(attribute) == 0) continue;
        const CString text = FormBuilderString(IDS_ATTRIBUTE_FAILED) +
                             (attribute->GetDisplayName() ? attribute->GetDisplayName() : "");
        MessageBox(nullptr, text, FormBuilderString(IDS_ATTRIBUTE_FAILED_CAPTION), MB_OK);
        if (CVisualizer* visualizer = attribute->GetVisualizer()) visualizer->DestroyCtrlGroup();
        return 5;
    }
    // The buttons' status is passed over only for a button the form refuses (2: the entity then
    // has no buttons, as the Part has it); anything else, memory above all, fails the entity.
    if (const unsigned status = AddDataNavigationButtons(); status != 0 && status != 2)
        return status;
    // Comes last because a column's position depends on the widths of the columns before it, which
    // are settled once the attributes are in.
    PlaceColumns();
    return 0;
}

// Column 0 starts at 100 and each further one 50 after the end of the one before: widths of 1000
// and 800 put the columns at 100, 1150 and 2000. The loop must run from left to right, since it
// reads the position just set. Positions are passed on as unsigned short, so they have to stay
// below 65536.
void CEntityDesc::PlaceColumns() {
    m_pCtrlGroup->SetColumnPos(0, 100.0f);
    SetGroupColumnPos(m_pCtrlGroup, 0, 100);
    for (int column = 1; column < m_pCtrlGroup->GetColumnCount(); ++column) {
        const float position = m_pCtrlGroup->GetColumnPos(column - 1) +
                               static_cast<float>(GetGroupColumnWidth(m_pCtrlGroup, column - 1)) +
                               50.0f;
        m_pCtrlGroup->SetColumnPos(column, position);
        SetGroupColumnPos(m_pCtrlGroup, column,
                          static_cast<unsigned short>(m_pCtrlGroup->GetColumnPos(column)));
    }
}

// Searches depth first in list order, entering a nested group where it stands, and answers null
// for a null group or when nothing matches. Controls that the ReadOnly handler marked with
// IsFocusCtrl(0) are passed over.
CCtrlDesc* CEntityDesc::FindFirstFocusCtrl(CCtrlGroup* group) const {
    CPtrList* items = group ? group->GetItemList() : nullptr;
    if (!items) return nullptr;
    for (POSITION pos = items->GetHeadPosition(); pos;) {
        auto* item = static_cast<CPosListItem*>(items->GetNext(pos));
        if (item->GetKind() == POSITEM_GROUP) {
            if (CCtrlDesc* found = FindFirstFocusCtrl(static_cast<CCtrlGroup*>(item))) return found;
            continue;
        }
        CCtrlDesc* control = static_cast<CCtrlPosItem*>(item)->GetCtrl();
        if (control->IsFocusCtrl()) return control;
    }
    return nullptr;
}

// Matches the whole caption, case included, and looks at the button group's direct controls;
// unlike FindFirstFocusCtrl it does not enter nested groups. Answers null while the group is still
// empty.
CCtrlDesc* CEntityDesc::GetButton(const char* caption) const {
    CPtrList* items = m_pButtonGroup ? m_pButtonGroup->GetItemList() : nullptr;
    if (!items || !caption) return nullptr;
    for (POSITION pos = items->GetHeadPosition(); pos;) {
        auto* item = static_cast<CPosListItem*>(items->GetNext(pos));
        if (item->GetKind() != POSITEM_CONTROL) continue;
        CCtrlDesc* button = static_cast<CCtrlPosItem*>(item)->GetCtrl();
        const PropertyValue text =
            formbuilder::ReadValue(std::unique_ptr<VARIANT>(button->GetProperty("Caption")).get());
        if (text.isText && text.text == caption) return button;
    }
    return nullptr;
}
