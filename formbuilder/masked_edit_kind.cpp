// The masked edit kind.
#include "formbuilder/masked_edit_kind.h"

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

using formbuilder::AddCode;
using formbuilder::ControlAttribute;
using formbuilder::ControlName;
using formbuilder::GroupProperty;
using formbuilder::HandlerNumber;
using formbuilder::PlainProperty;
using formbuilder::PropertyValue;
using formbuilder::ShortValue;
using formbuilder::VbString;

namespace {

// Shows an attribute as a masked edit box and generates the Visual Basic code that binds it. The
// style handlers turn edit-style values into control properties, and the visualizers create the
// box and look it up again by class name to bind it. BindControl sets the data properties, then
// writes into the box's KeyPress event, the form's SetToScreen procedure and, where needed, the
// data control's Validate event. The Visual Basic 4 visualizer runs the Visual Basic 3 creation
// and then renames the class, so creation must come before binding.
constexpr char kVb3Class[] = "MaskEdBox";
constexpr char kVb4Class[] = "MSMask.MaskEdBox";
constexpr long kLongestMaskedText = 64;

// In a VARIANT byref shares its storage with the string pointer, so the last test rejects a null
// string.
UINT Mask(CCtrlDesc* control, VARIANT* value) {
    if (value && value->vt == VT_BSTR && value->byref)
        control->AddProperty(*value, "Mask", CTRLPROP_FRONT);
    return 0;
}

// The display format is the control's own business.
UINT Format(CCtrlDesc*, VARIANT*) {
    return 0;
}

// The setting is inverted: a nonzero style value switches "HideSelection" off. With zero or no
// value the property is not added.
UINT KeepSelection(CCtrlDesc* control, VARIANT* value) {
    if (formbuilder::ReadValue(value).present && HandlerNumber(value) != 0)
        control->AddProperty(ShortValue(0), "HideSelection", CTRLPROP_FRONT);
    return 0;
}

// A limit outside 1 to 64 is dropped, not clamped: 64 is stored, while 0 and 65 add no property.
UINT MaxLength(CCtrlDesc* control, VARIANT* value) {
    const long limit = HandlerNumber(value);
    if (limit >= 1 && limit <= kLongestMaskedText)
        control->AddProperty(ShortValue(static_cast<short>(limit)), "MaxLength", CTRLPROP_FRONT);
    return 0;
}

// The value is a character code, of which the low byte is used: 95 gives "_".
UINT PromptChar(CCtrlDesc* control, VARIANT* value) {
    if (!formbuilder::ReadValue(value).present) return 0;
    const char text[2] = {static_cast<char>(HandlerNumber(value) & 0xFF), '\0'};
    control->AddProperty(formbuilder::TextValue(text), "PromptChar", CTRLPROP_FRONT);
    return 0;
}

// Inverted like KeepSelection: a nonzero style value switches "PromptInclude" off.
UINT PromptInclude(CCtrlDesc* control, VARIANT* value) {
    if (formbuilder::ReadValue(value).present && HandlerNumber(value) != 0)
        control->AddProperty(ShortValue(0), "PromptInclude", CTRLPROP_FRONT);
    return 0;
}

} // namespace

const ESDESC CMaskEdCtrl::style_lookup[] = {
    {2, "ESMMSK", Mask},      {3, "ESMFMT", Format},     {4, "ESMSEL", KeepSelection},
    {5, "ESMLIM", MaxLength}, {6, "ESMPCH", PromptChar}, {7, "ESMPIN", PromptInclude},
    {-1, nullptr, nullptr},
};

unsigned CMaskEdCtrl::Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer) {
    if (version == 0) return 1;
    if (!form) return 2;
    m_pEditStyleTable = style_lookup;
    m_pColumnTable = col_prop_lookup;
    m_bKind = 1;
    m_bFocus = 1;
    return CCtrlDesc::Init(kVb3Class, version, form, visualizer);
}

int CMaskEdCtrl::AddControlRef(int* counter) {
    return formbuilder::AddControlArrayLine(this, counter);
}

// A mask replaces the datatype's count instead of adding to it: "(###) ###-####" has 14 characters
// and gives 16.
int CMaskEdCtrl::CalcCharWidth() {
    int count = CCtrlDesc::CalcCharWidth();
    const PropertyValue mask = GroupProperty(ControlAttribute(this), FMTID_CP_EST, "ESMMSK");
    if (mask.isText) count = static_cast<int>(mask.text.size());
    return count + 2;
}

// The data control is tested only where Validate code has to be written, for a required attribute
// or a translation. Properties and lines added before a nonzero return stay in place.
int CMaskEdCtrl::BindControl(CDataCtrl* data, char* field, char*) try {
    CAttribDesc* attribute = ControlAttribute(this);
    const std::string box = ControlName(this);
    const std::string dataName = ControlName(data);
    const std::string fieldName = field ? field : "";
    const std::string entity = formbuilder::EntityName(attribute);

    // A property that cannot be stored or read, or an event that cannot be had (each is made on
    // first use), is out of memory: 1, instead of a binding with a piece missing.
    if (AddProperty(formbuilder::TextValue(dataName.c_str()), "DataSource", CTRLPROP_FRONT) != 0 ||
        AddProperty(formbuilder::TextValue(fieldName.c_str()), "DataField", CTRLPROP_FRONT) != 0)
        return 1;
    const PropertyValue physical = formbuilder::PlainPropertyOrThrow(attribute, "PHYSICAL_NAME");
    if (!physical.isText) return 2;

    if (attribute && attribute->IsRequired()) {
        if (!data) return 3;
        CEventDesc* validate = data->GetEvent("Validate");
        if (!validate) return 1;
        if (AddCode(validate,
                    formbuilder::RequiredFieldCode(box + ".Text = \"\"", physical.text, entity), 2,
                    1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
            return 1;
    }
    if (CEntityDesc* owner = attribute ? attribute->GetEntityDesc() : nullptr)
        owner->GetNextRegCtrlIndex();
    CEventDesc* keyPress = GetEvent("KeyPress");
    if (!keyPress) return 1;
    if (AddCode(keyPress, "\t\tkd_SetEditMode " + dataName + "\r\n", 0, 1, SUBEVENT_LAST,
                SUBEVENT_APPEND) != 0)
        return 1;

    // The list name becomes the name of a generated array: a validated name of Status gives
    // Status_List, which the code below passes as Status_List(). An empty string here stands for
    // no list.
    const PropertyValue listId = formbuilder::PlainPropertyOrThrow(attribute, "VLD_LISTID");
    const std::string list = listId.isText && !listId.text.empty()
                                 ? formbuilder::ValidatedName(listId.text.c_str()) + "_List"
                                 : std::string();
    const std::string fieldText = VbString(fieldName);
    // A Null field becomes an empty string first, so the Trim or list lookup that follows works on
    // text.
    std::string show = "\t\tIf IsNull(" + dataName + ".Recordset.Fields(" + fieldText +
                       ")) Then\r\n" + "\t\t\tzTmpField = \"\"\r\n" + "\t\tElse\r\n" +
                       "\t\t\tzTmpField = " + dataName + ".Recordset.Fields(" + fieldText +
                       ")\r\n" + "\t\tEnd If\r\n";
    show += list.empty()
                ? "\t\tsValue = Trim(zTmpField)\r\n"
                : "\t\tnResult = kd_GetDisplayValue(zTmpField, " + list + "(), sValue)\r\n";
    // The mask is saved and cleared around the assignment because the control checks its text
    // against the mask and can refuse a value that does not fit. Restoring it has to come last.
    show += "\t\tsMask = " + box + ".Mask\r\n" + "\t\t" + box + ".Mask = \"\"\r\n" + "\t\t" + box +
            ".Text = sValue\r\n" + "\t\t" + box + ".Mask = sMask\r\n";
    CFormDesc* form = GetFormDesc();
    if (AddCode(form ? form->GetProcedure((entity + "_SetToScreen").c_str()) : nullptr, show, 0, 1,
                SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;

    // Without this setting the bound control stores its text itself and the binding is complete.
    // The code below is only for turning a typed display value back into its stored code.
    if (formbuilder::GroupPropertyOrThrow(attribute, FMTID_CP_EST, "ESMSPN").number != 1) return 0;
    if (list.empty()) return 2;
    const bool check =
        formbuilder::GroupPropertyOrThrow(attribute, FMTID_CP_EST, "ESMCOD").number == 1;
    std::string code = "\t\tsBuff = Trim(" + box + ".Text)\r\n" +
                       "\t\tnResult = kd_GetDataValue(sBuff, " + list + "(), sValue)\r\n";
    // The check has to stand between the lookup and the translation line: on a failed lookup it
    // jumps away before the translation is registered. Without ESMCOD of 1 the lookup's result is
    // not tested.
    if (check)
        code += "\t\tIf nResult = False Then\r\n\t\t\tBeep\r\n\t\t\tMsgBox(" +
                VbString("Not a valid value for field " + physical.text + "; record not saved!") +
                ")\r\n\t\t\tGoTo " + entity + "_BadData\r\n\t\tEnd If\r\n";
    // Clearing DataChanged keeps the data control from writing the box's display text to the
    // field, where the translated value belongs.
    code += "\t\tnDFTransCount = kdmAddDisplayFieldTranslation(" + dataName + ", " + fieldText +
            ", sValue, DisplayFieldTranslate(), nDFTransCount)\r\n" + "\t\t" + box +
            ".DataChanged = False ' disable auto binding\r\n";
    if (!data) return 3;
    CEventDesc* validate = data->GetEvent("Validate");
    if (!validate) return 1;
    if (AddCode(validate, code, 2, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0) return 1;
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

// Takes the data control from GetDataCtrl, not as an argument, and appends to the same Validate
// event as BindControl. The generated test replaces the box's value only when its text is empty.
int CMaskEdCtrl::DoEmptyIsNull() try {
    CDataCtrl* data = GetDataCtrl();
    if (!data) return 4;
    const PropertyValue physical = PlainProperty(ControlAttribute(this), "PHYSICAL_NAME");
    if (!physical.isText) return 2;
    const std::string box = ControlName(this);
    AddCode(data->GetEvent("Validate"),
            "\t\tIf " + box + ".Text = \"\" Then\r\n\t\t\t" + box + " = kd_NullValue(" +
                ControlName(data) + ".Recordset(" + VbString(physical.text) +
                "))\r\n\t\tEnd If\r\n",
            2, 1, SUBEVENT_LAST, SUBEVENT_APPEND);
    return 0;
} catch (const std::bad_alloc&) {
    return 0;
}

int CMaskEdVisualizer::Init(CAttribDesc* attribute) {
    return CVisualizer::Init(VISUALIZER_MASKED_EDIT, attribute);
}

int CMaskEdVisualizer::CreateControls() {
    if (const int status = CAttribVisualizer::CreateControls(); status != 0) return status;
    return MakeAndPlaceControl<CMaskEdCtrl>("meb", true);
}

int CMaskEdVisualizer::DoBinding() {
    return BindControlOfClass({kVb3Class}, true);
}

// The box is made under its Visual Basic 3 class, so it has to be looked up by that name before
// SetClassName changes it.
int CMaskEd4Visualizer::CreateControls() {
    if (const int status = CMaskEdVisualizer::CreateControls(); status != 0) return status;
    if (!m_pGroup || !m_pGroup->GetItemList()) return 4;
    CCtrlPosItem* item = formbuilder::FindControlItem(m_pGroup, {kVb3Class}, true);
    if (!item) return 5;
    return item->GetCtrl()->SetClassName(kVb4Class) == 0 ? 0 : 1;
}

// Needed because CreateControls has renamed the class: the inherited search for "MaskEdBox" would
// no longer find the box.
int CMaskEd4Visualizer::DoBinding() {
    return BindControlOfClass({kVb4Class}, true);
}
