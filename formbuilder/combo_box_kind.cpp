// The combo box kind.
#include "formbuilder/combo_box_kind.h"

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

constexpr unsigned short kButtonWidth = 250;
// A drop-down list shows four lines.
constexpr float kListLines = 4.0f;

// The property is written only for style value 1, as -1, which is Visual Basic's True. Other
// values add nothing.
UINT Sorted(CCtrlDesc* control, VARIANT* value) {
    if (HandlerNumber(value) == 1) control->AddProperty(ShortValue(-1), "Sorted", CTRLPROP_FRONT);
    return 0;
}

// A length limit produces no code; the form's Load event is made ready for it.
UINT LengthLimit(CCtrlDesc* control, VARIANT* value) {
    CFormDesc* form = control->GetFormDesc();
    if (formbuilder::ReadValue(value).present && form) form->GetEvent("Load");
    return 0;
}

// An absent style adds no property at all. A present one always writes "Style": 1 and 2 go through
// as they are, and any other value becomes 0.
UINT ListStyle(CCtrlDesc* control, VARIANT* value) {
    if (!formbuilder::ReadValue(value).present) return 0;
    const long style = HandlerNumber(value);
    short chosen = 0;
    if (style == 1) {
        chosen = 1;
        CAttribDesc* attribute = formbuilder::ControlAttribute(control);
        // A height given by the edit style wins over the calculated one. Without it the box grows
        // to hold its list: a "Height" of 300 becomes 300 * 4 = 1200.
        if (!GroupProperty(attribute, FMTID_CP_EST, "ES_HGT").present) {
            std::unique_ptr<VARIANT> height{control->GetProperty("Height")};
            // Only a VT_R4 value is read straight from fltVal, since that member of the union is
            // valid for no other type; the rest go through HandlerNumber as whole numbers.
            const float measured = height && height->vt == VT_R4
                                       ? height->fltVal
                                       : static_cast<float>(HandlerNumber(height.get()));
            control->AddProperty(formbuilder::SingleValue(measured * kListLines), "Height",
                                 CTRLPROP_FRONT);
        }
    } else if (style == 2) {
        chosen = 2;
    }
    control->AddProperty(ShortValue(chosen), "Style", CTRLPROP_BACK);
    return 0;
}

} // namespace

// Each row ties a style number and its property name to the handler above that turns the value
// into control properties. The row with -1 and null pointers marks the end, so new rows go before
// it.
const ESDESC CComboBoxCtrl::style_lookup[] = {
    {22, "ESLSRT", Sorted},
    {23, "ESLLIM", LengthLimit},
    {26, "ESLSTY", ListStyle},
    {-1, nullptr, nullptr},
};

unsigned CComboBoxCtrl::Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer) {
    if (version == 0) return 2;
    if (!form) return 3;
    m_pEditStyleTable = style_lookup;
    m_pColumnTable = col_prop_lookup;
    m_bKind = 0;
    m_bFocus = 1;
    return CCtrlDesc::Init("ComboBox", version, form, visualizer);
}

unsigned CComboBoxCtrl::SetupList(const char* listName) {
    return static_cast<unsigned>(formbuilder::AddLoadListLine(this, listName ? listName : ""));
}

char* CComboBoxCtrl::GetWidthSample() {
    return formbuilder::LongestEntrySample(this);
}

unsigned short CComboBoxCtrl::AdjustCtrlWidth(unsigned short width) {
    return static_cast<unsigned short>(width + kButtonWidth);
}

// The data control, the events and the entity are all obtained before the first line of code is
// added, so a failure among them leaves no generated line behind. The function-level try also
// covers the string building and the OrThrow readers, whose bad_alloc becomes status 1.
int CComboBoxCtrl::BindControl(CDataCtrl* data, char* field, char*) try {
    if (!data) return 3;
    // An event is made on first use: one that cannot be had is memory that ran out (1).
    CEventDesc* click = GetEvent("Click");
    CEventDesc* keyPress = GetEvent("KeyPress");
    // "Reposition" is only tested for here; this method adds no line to it itself.
    if (!click || !keyPress || !data->GetEvent("Reposition")) return 1;
    CAttribDesc* attribute = formbuilder::ControlAttribute(this);
    CEntityDesc* entity = attribute ? attribute->GetEntityDesc() : nullptr;
    if (!entity) return 4;
    CEventDesc* validate = data->GetEvent("Validate");
    if (!validate) return 1;

    const std::string name = ControlName(this);
    const std::string dataName = ControlName(data);
    // A std::string must not be built from a null pointer, so an entity without a name gives empty
    // text.
    const std::string entityName = entity->GetEntityName() ? entity->GetEntityName() : "";
    // Code that cannot be added is out of memory (1), instead of a binding with a line missing.
    if (formbuilder::AddEditModeCode(click, entityName, dataName, true) != 0 ||
        formbuilder::AddEditModeCode(keyPress, entityName, dataName, false) != 0)
        return 1;

    // The check for empty text is added to Validate before AddListFieldCode is called with the
    // same event. For a control named cbxDept its condition reads cbxDept.Text = "". The physical
    // name is needed only here, so an optional attribute can be bound without one.
    if (attribute->IsRequired()) {
        const PropertyValue physical = PlainPropertyOrThrow(attribute, "PHYSICAL_NAME");
        if (!physical.isText) return 2;
        if (AddCode(
                validate,
                formbuilder::RequiredFieldCode(name + ".Text = \"\"", physical.text, entityName), 2,
                1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
            return 1;
    }
    // A property that cannot be read for want of memory fails the binding (1) instead of reading
    // as absent.
    const bool limited = GroupPropertyOrThrow(attribute, FMTID_CP_EST, "ESLVAL").number == 1;
    const PropertyValue listId = PlainPropertyOrThrow(attribute, "VLD_LISTID");
    // The list name is required even when the attribute is optional and ESLVAL is not 1.
    if (!listId.isText) return 2;
    return formbuilder::AddListFieldCode(this, data, validate, field ? field : "", listId.text,
                                         limited);
} catch (const std::bad_alloc&) {
    return 1;
}

int CComboBoxVisualizer::Init(CAttribDesc* attribute) {
    return CVisualizer::Init(VISUALIZER_COMBO_BOX, attribute);
}

int CComboBoxVisualizer::CreateControls() {
    // Without a base name the controls would have no name of their own.
    if (const int status = CAttribVisualizer::CreateControls(); status != 0) return status;
    // VLD_LISTID must already be on the attribute, which is what DetermineValidationList provides.
    // Without it the box is still made, but gets no line to load its list, and BindControl later
    // answers 2.
    return MakeAndPlaceControl<CComboBoxCtrl>("cbx", true, [this](CComboBoxCtrl* made) {
        const PropertyValue listId = PlainProperty(GetAttribDesc(), "VLD_LISTID");
        if (listId.isText) made->SetupList(formbuilder::ValidatedName(listId.text.c_str()).c_str());
    });
}

int CComboBox4Visualizer::CreateControls() {
    if (const int status = CComboBoxVisualizer::CreateControls(); status != 0) return status;
    // Success of the base step is not taken as proof that the box is in the group: 4 means there
    // is no group or item list, 5 that the list holds no "ComboBox".
    if (!m_pGroup || !m_pGroup->GetItemList()) return 4;
    return formbuilder::FindControlItem(m_pGroup, {"ComboBox"}) ? 0 : 5;
}

int CComboBoxVisualizer::DoBinding() {
    // This kind answers 2 for a group without items and 3 for a group without its control.
    switch (BindControlOfClass({"ComboBox"})) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 5:
        return 3;
    default:
        return 2;
    }
}

int CComboBoxVisualizer::DetermineValidationList() {
    CAttribDesc* attribute = GetAttribDesc();
    if (!attribute) return 0;
    // The order of the names sets the priority: the first property with text is stored and ends
    // the search, so the column's list counts only when the edit style has none. Finding neither
    // is still 0 here, unlike the check box kind, which answers 4.
    for (const char* name : {"EST_VLDLIST", "COL_VLDLIST"}) {
        std::unique_ptr<VARIANT> list{attribute->GetProperty(name)};
        if (!formbuilder::VariantText(list.get())) continue;
        attribute->AddProperty(*list, "VLD_LISTID");
        break;
    }
    return 0;
}
