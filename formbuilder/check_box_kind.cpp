// The check box kind.
#include "formbuilder/check_box_kind.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/data_ctrl.h"
#include "formbuilder/entity_desc.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/layout_item.h"
#include "formbuilder/model_support.h"

using formbuilder::AddCode;
using formbuilder::ControlName;
using formbuilder::PlainProperty;
using formbuilder::PropertyValue;
using formbuilder::VbString;

namespace {

// The room a check box needs beside its caption.
constexpr unsigned short kBoxWidth = 250;
// The colours mask bit of the back colour.
constexpr unsigned short kBackColour = 0x1;

UINT CaptionLeft(CCtrlDesc* control, VARIANT* value) {
    if (formbuilder::HandlerNumber(value) == 1)
        control->AddProperty(formbuilder::ShortValue(1), "Alignment", CTRLPROP_FRONT);
    return 0;
}

UINT ThreeD(CCtrlDesc* control, VARIANT* value) {
    if (formbuilder::HandlerNumber(value) != 1) return 0;
    return static_cast<UINT>(static_cast<CCheckBoxCtrl*>(control)->Make3D());
}

// The valid-value list the attribute names; null without one. *unread is set when the attribute
// names a list whose name could not be read for want of memory.
CHNPropertySection* AttributeList(const CCtrlDesc* control, bool* unread = nullptr) {
    const CAttribDesc* attribute = formbuilder::ControlAttribute(control);
    const PropertyValue listId = PlainProperty(attribute, "VLD_LISTID");
    if (unread) *unread = !listId.present && attribute && attribute->HasProperty("VLD_LISTID");
    CFormDesc* form = control->GetFormDesc();
    return listId.isText && form ? form->GetValidValueList(listId.text.c_str()) : nullptr;
}

} // namespace

const ESDESC CCheckBoxCtrl::style_lookup[] = {
    {27, "ESCLFT", CaptionLeft},
    {28, "ESC3D", ThreeD},
    {-1, nullptr, nullptr},
};

unsigned CCheckBoxCtrl::Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer) {
    if (version == 0) return 1;
    if (!form) return 2;
    m_pEditStyleTable = style_lookup;
    m_pColumnTable = col_prop_lookup;
    m_bKind = 1;
    m_bFocus = 1;
    return CCtrlDesc::Init("CheckBox", version, form, visualizer);
}

int CCheckBoxCtrl::Make3D() {
    SetClassName("SSCheck");
    m_nColorsMask = static_cast<unsigned short>(m_nColorsMask & ~kBackColour);
    return 0;
}

int CCheckBox4Ctrl::Make3D() {
    AddProperty(formbuilder::ShortValue(1), "Appearance", CTRLPROP_FRONT);
    return 0;
}

char* CCheckBoxCtrl::GetWidthSample() {
    std::unique_ptr<VARIANT> caption{GetProperty("Caption")};
    const char* text = formbuilder::VariantText(caption.get());
    if (!text || !*text) return nullptr;
    return formbuilder::CopyText(text);
}

unsigned short CCheckBoxCtrl::AdjustCtrlWidth(unsigned short width) {
    return static_cast<unsigned short>(width + kBoxWidth);
}

int CCheckBoxCtrl::AddControlRef(int* counter) {
    return formbuilder::AddControlArrayLine(this, counter);
}

int CCheckBoxCtrl::BindControl(CDataCtrl* data, char* field, char*) try {
    CAttribDesc* attribute = formbuilder::ControlAttribute(this);
    bool unread = false;
    CHNPropertySection* list = AttributeList(this, &unread);
    // A list named but not read is memory that ran out, not a box without a list.
    if (unread) return 1;
    if (!data) return 2;
    CEventDesc* validate = data->GetEvent("Validate");
    if (!validate) return 2;
    CEventDesc* click = nullptr;
    if (!data->GetEvent("Reposition") || !(click = GetEvent("Click"))) return 3;

    std::string yes = "Y";
    std::string no = "N";
    const std::vector<formbuilder::ListEntry> entries = formbuilder::ListEntries(list);
    for (size_t i = 0; i < entries.size() && i < 2; ++i) {
        if (!entries[i].hasValue) return 2;
        (i == 0 ? yes : no) = entries[i].value;
    }

    const std::string name = ControlName(this);
    const std::string dataName = ControlName(data);
    const std::string entity = formbuilder::EntityName(attribute);
    const std::string fieldValue = dataName + ".Recordset.Fields(" + VbString(field) + ")";
    const std::string values = VbString(yes) + ", " + VbString(no) + ")\r\n";
    // A line that cannot be added (or a SetToScreen procedure that cannot be made) is out of
    // memory: 1, as the Part has it, instead of a binding with a line missing.
    if (AddCode(validate,
                "\t\t\t" + fieldValue + " = kd_CB_ControlXlateValue(" + name + ", " + fieldValue +
                    ", " + values,
                2, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;
    CFormDesc* form = GetFormDesc();
    if (AddCode(form ? form->GetProcedure((entity + "_SetToScreen").c_str()) : nullptr,
                "\t\t" + name + ".Value = kd_CB_FieldXlateValue(" + name + ", " + fieldValue +
                    ", " + values,
                0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;
    if (CEntityDesc* owner = attribute ? attribute->GetEntityDesc() : nullptr)
        owner->GetNextRegCtrlIndex();
    if (formbuilder::AddEditModeCode(click, entity, dataName, true) != 0) return 1;
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int CCheckBoxVisualizer::Init(CAttribDesc* attribute) {
    return CVisualizer::Init(VISUALIZER_CHECK_BOX, attribute);
}

int CCheckBoxVisualizer::MakeCheckBox(CCheckBoxCtrl* checkBox) {
    std::unique_ptr<CCtrlDesc> control{checkBox};
    // Without a base name the controls would have no name of their own.
    if (const int status = CAttribVisualizer::CreateControls(); status != 0) return status;
    if (!checkBox) return 1;
    CFormDesc* form = GetFormDesc();
    if (const unsigned status = checkBox->Init(form ? form->GetVersion() : 0, form, this);
        status != 0)
        return static_cast<int>(status);
    std::unique_ptr<CCtrlPosItem> item;
    if (const int status = PrepareControl(checkBox, "chk", true, &item); status != 0) return status;
    const std::vector<formbuilder::ListEntry> entries =
        formbuilder::ListEntries(AttributeList(checkBox));
    if (!entries.empty())
        checkBox->AddProperty(formbuilder::TextValue(entries.front().name.c_str()), "Caption",
                              CTRLPROP_FRONT);
    return PlaceControl(control, item);
}

int CCheckBoxVisualizer::CreateControls() {
    return MakeCheckBox(new (std::nothrow) CCheckBoxCtrl);
}

int CCheckBox4Visualizer::CreateControls() {
    return MakeCheckBox(new (std::nothrow) CCheckBox4Ctrl);
}

int CCheckBoxVisualizer::DoBinding() {
    // A box left unbound (an event that cannot be had, a list entry without a value, code that
    // cannot be added) fails its attribute instead of standing on the form without its code.
    return BindControlOfClass({"CheckBox", "SSCheck"}, false, true);
}

int CCheckBoxVisualizer::DetermineValidationList() {
    CAttribDesc* attribute = GetAttribDesc();
    std::unique_ptr<VARIANT> list{attribute ? attribute->GetProperty("EST_VLDLIST") : nullptr};
    if (!formbuilder::VariantText(list.get())) return 4;
    attribute->AddProperty(*list, "VLD_LISTID");
    return 0;
}
