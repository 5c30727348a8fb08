// The list box kind.
#include "formbuilder/list_box_kind.h"

#include <memory>
#include <new>
#include <string>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/data_ctrl.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"

using formbuilder::AddCode;
using formbuilder::ControlName;
using formbuilder::GroupProperty;
using formbuilder::GroupPropertyOrThrow;
using formbuilder::HandlerNumber;
using formbuilder::PlainProperty;
using formbuilder::PlainPropertyOrThrow;
using formbuilder::PropertyValue;
using formbuilder::ShortValue;
using formbuilder::VbString;

namespace {

// An unsized list box shows four lines.
constexpr float kListLines = 4.0f;

// Only the value 1 sorts the list; -1 is Visual Basic's True.
UINT Sorted(CCtrlDesc* control, VARIANT* value) {
    if (HandlerNumber(value) == 1) control->AddProperty(ShortValue(-1), "Sorted", CTRLPROP_FRONT);
    return 0;
}

// The style's number is not passed on: 1, 2 or another nonzero value all give 2, the extended
// selection of Visual Basic. Zero adds no property.
UINT MultiSelect(CCtrlDesc* control, VARIANT* value) {
    if (HandlerNumber(value) != 0)
        control->AddProperty(ShortValue(2), "MultiSelect", CTRLPROP_FRONT);
    return 0;
}

// Widens the box as well as setting the column count, so it relies on a "Width" already being
// there. A width of 1300 with 3 columns becomes (1300 - 100) * 3 = 3600. A missing width, or one
// that is not VT_R4, is left alone, and a count of 0 changes nothing.
UINT Columns(CCtrlDesc* control, VARIANT* value) {
    const long columns = HandlerNumber(value);
    if (columns == 0) return 0;
    const auto count = static_cast<short>(columns & 0xFFFF);
    control->AddProperty(ShortValue(count), "Columns", CTRLPROP_FRONT);
    std::unique_ptr<VARIANT> width{control->GetProperty("Width")};
    if (width && width->vt == VT_R4)
        control->AddProperty(formbuilder::SingleValue((width->fltVal - 100.0f) * count), "Width",
                             CTRLPROP_FRONT);
    return 0;
}

} // namespace

// Each row ties an edit-style property name to the handler above that turns its value into control
// properties. The row of -1 and nulls closes the table and has to stay last.
const ESDESC CListBoxCtrl::style_lookup[] = {
    {22, "ESLSRT", Sorted},
    {24, "ESLMUL", MultiSelect},
    {25, "ESLCOL", Columns},
    {-1, nullptr, nullptr},
};

unsigned CListBoxCtrl::Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer) {
    if (version == 0) return 1;
    if (!form) return 2;
    m_pEditStyleTable = style_lookup;
    m_pColumnTable = col_prop_lookup;
    m_bKind = 0;
    m_bFocus = 1;
    return CCtrlDesc::Init("ListBox", version, form, visualizer);
}

// A null name is passed on as an empty string.
unsigned CListBoxCtrl::SetupList(const char* listName) {
    return static_cast<unsigned>(formbuilder::AddLoadListLine(this, listName ? listName : ""));
}

int CListBoxCtrl::DoWidthHeight() {
    if (const int status = CCtrlDesc::DoWidthHeight(1); status != 0) return status;
    const PropertyValue ownHeight =
        GroupProperty(formbuilder::ControlAttribute(this), FMTID_CP_EST, "ES_HGT");
    // A height of 0 in the edit style counts as none, so the box still gets its four lines.
    if (ownHeight.present && ownHeight.number != 0) return 0;
    std::unique_ptr<VARIANT> height{GetProperty("Height")};
    // The height measured by the base class is taken as one line: 285 becomes 1140. The
    // multiplication works on the stored property, so the base call has to come first.
    if (height && height->vt == VT_R4)
        AddProperty(formbuilder::SingleValue(height->fltVal * kListLines), "Height",
                    CTRLPROP_FRONT);
    return 0;
}

char* CListBoxCtrl::GetWidthSample() {
    return formbuilder::LongestEntrySample(this);
}

// An exact multiple moves up too: 1200 gives 1300.
unsigned short CListBoxCtrl::AdjustCtrlWidth(unsigned short width) {
    return static_cast<unsigned short>((width / 100 + 1) * 100);
}

// Works in the order edit-mode line, required check, list code. Nothing is taken back on failure,
// so a nonzero status after the first AddCode step leaves the earlier lines in their events.
int CListBoxCtrl::BindControl(CDataCtrl* data, char* field, char*) try {
    if (!data) return 3;
    // An event is made on first use: one that cannot be had is memory that ran out (1).
    CEventDesc* click = GetEvent("Click");
    CEventDesc* validate = data->GetEvent("Validate");
    // All three events are obtained before code is added, so a missing one stops the binding with
    // nothing written. "Reposition" is only tested here and not used further in this method.
    if (!click || !validate || !data->GetEvent("Reposition")) return 1;
    CAttribDesc* attribute = formbuilder::ControlAttribute(this);
    CEntityDesc* entity = attribute ? attribute->GetEntityDesc() : nullptr;
    if (!entity) return 4;

    const std::string name = ControlName(this);
    const std::string dataName = ControlName(data);
    const std::string entityName = entity->GetEntityName() ? entity->GetEntityName() : "";
    // Code that cannot be added is out of memory (1), instead of a binding with a line missing.
    if (formbuilder::AddEditModeCode(click, entityName, dataName, true) != 0) return 1;
    // A ListIndex of -1 means that no entry is chosen, which is what the generated check treats as
    // an empty required field.
    if (attribute->IsRequired()) {
        const PropertyValue physical = PlainPropertyOrThrow(attribute, "PHYSICAL_NAME");
        if (!physical.isText) return 2;
        if (AddCode(
                validate,
                formbuilder::RequiredFieldCode(name + ".ListIndex = -1", physical.text, entityName),
                2, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
            return 1;
    }
    // A property that cannot be read for want of memory fails the binding (1) instead of reading
    // as absent.
    const bool freeEntry = GroupPropertyOrThrow(attribute, FMTID_CP_EST, "ESEVAL").number == 1;
    // The list name is needed even when the attribute is not required: without it there is nothing
    // to translate between the field's value and the entries.
    const PropertyValue listId = PlainPropertyOrThrow(attribute, "VLD_LISTID");
    if (!listId.isText) return 2;
    return formbuilder::AddListFieldCode(this, data, validate, field ? field : "", listId.text,
                                         freeEntry);
} catch (const std::bad_alloc&) {
    return 1;
}

int CListBoxVisualizer::Init(CAttribDesc* attribute) {
    return CVisualizer::Init(VISUALIZER_LIST_BOX, attribute);
}

// The callback reads VLD_LISTID while the box is being made, so DetermineValidationList must have
// stored it by then. Without a text there, the box is created but gets no line to load its list.
int CListBoxVisualizer::CreateControls() {
    if (const int status = CAttribVisualizer::CreateControls(); status != 0) return status;
    return MakeAndPlaceControl<CListBoxCtrl>("lbx", true, [this](CListBoxCtrl* made) {
        const PropertyValue listId = PlainProperty(GetAttribDesc(), "VLD_LISTID");
        if (listId.isText) made->SetupList(formbuilder::ValidatedName(listId.text.c_str()).c_str());
    });
}

// Adds no control of its own; it only confirms that the inherited step left a list box in the
// group, and gives 5 if not.
int CListBox4Visualizer::CreateControls() {
    if (const int status = CListBoxVisualizer::CreateControls(); status != 0) return status;
    if (!m_pGroup || !m_pGroup->GetItemList()) return 4;
    return formbuilder::FindControlItem(m_pGroup, {"ListBox"}, true) ? 0 : 5;
}

int CListBoxVisualizer::DoBinding() {
    return BindControlOfClass({"ListBox"}, true);
}

int CListBoxVisualizer::DetermineValidationList() {
    CAttribDesc* attribute = GetAttribDesc();
    if (!attribute) return 0;
    // The order sets the priority: the loop stops at the first property that holds text, so
    // COL_VLDLIST counts only when EST_VLDLIST has none. If neither has text, VLD_LISTID is not
    // touched.
    for (const char* name : {"EST_VLDLIST", "COL_VLDLIST"}) {
        std::unique_ptr<VARIANT> list{attribute->GetProperty(name)};
        if (!formbuilder::VariantText(list.get())) continue;
        attribute->AddProperty(*list, "VLD_LISTID");
        break;
    }
    return 0;
}
