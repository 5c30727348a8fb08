// The text box kind.
#include "formbuilder/text_box_kind.h"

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

namespace {

// The edit style that lets a text box have scroll bars.
constexpr int kScrollingStyle = 6;
// Exclusive bound for MaxLength: 31999 is the largest limit written, which still fits the 16-bit
// property value.
constexpr long kLongestText = 32000;
// The bars are bits of the one ScrollBars value, so 1 + 2 = 3 shows both.
constexpr short kHorizontalBar = 1;
constexpr short kVerticalBar = 2;

// Acts only on setting 1. The lines go in as SUBEVENT_FIRST, and the selection length of 64000 is
// above any limit MaxLength can set, so the whole text is selected.
UINT SelectOnFocus(CCtrlDesc* control, VARIANT* value) {
    if (!value || HandlerNumber(value) != 1) return 0;
    const std::string name = ControlName(control);
    AddCode(control->GetEvent("GotFocus"),
            "'  Autoselect text when control gets focus \r\n\t" + name + ".SelStart = 0\r\n\t" +
                name + ".SelLength = 64000\r\n",
            0, 1, SUBEVENT_FIRST, SUBEVENT_APPEND);
    return 0;
}

// The low byte of the setting is the character code itself: 42 gives "*", and 0 gives an empty
// text.
UINT PasswordChar(CCtrlDesc* control, VARIANT* value) {
    if (!value) return 0;
    const char text[2] = {static_cast<char>(HandlerNumber(value) & 0xFF), '\0'};
    control->AddProperty(formbuilder::TextValue(text), "PasswordChar", CTRLPROP_FRONT);
    return 0;
}

// Scroll bars of a multi-line text box (edit style 6 only): the bar of `bit` on for 1, only the
// other bar kept for 0.
UINT ScrollBar(CCtrlDesc* control, VARIANT* value, short bit) {
    CAttribDesc* attribute = ControlAttribute(control);
    if (!value || !attribute || attribute->GetEditStyle() != kScrollingStyle) return 0;
    // The property comes back as a VARIANT that this function must free, or null when no bar
    // setting has been handled for the control yet.
    std::unique_ptr<VARIANT> bars{control->GetProperty("ScrollBars")};
    // The first bar setting to arrive also makes the box multi-line (-1 is True in Visual Basic),
    // even when it turns its bar off. The second finds ScrollBars present and only changes its own
    // bit.
    if (!bars) {
        control->AddProperty(ShortValue(0), "ScrollBars", CTRLPROP_FRONT);
        control->AddProperty(ShortValue(-1), "MultiLine", CTRLPROP_FRONT);
    }
    short current = bars ? bars->iVal : 0;
    const long setting = HandlerNumber(value);
    // With both bars on (3), turning the horizontal one off gives 3 & (1 + 2 - 1) = 2, the
    // vertical bar alone. Turning it on again gives 2 | 1 = 3. The result therefore doesn't depend
    // on which bar is handled first.
    if (setting == 1)
        current = static_cast<short>(current | bit);
    else if (setting == 0)
        current = static_cast<short>(current & (kHorizontalBar + kVerticalBar - bit));
    else
        return 0;
    control->AddProperty(ShortValue(current), "ScrollBars", CTRLPROP_FRONT);
    return 0;
}

// A table handler receives only the control and the value, so this wrapper and the next supply the
// bit.
UINT HorizontalBar(CCtrlDesc* control, VARIANT* value) {
    return ScrollBar(control, value, kHorizontalBar);
}

UINT VerticalBar(CCtrlDesc* control, VARIANT* value) {
    return ScrollBar(control, value, kVerticalBar);
}

// Limits from 1 to 31999 become the property. Zero, negative or larger ones leave the box without
// a MaxLength.
UINT MaxLength(CCtrlDesc* control, VARIANT* value) {
    if (!value) return 0;
    const long limit = HandlerNumber(value);
    if (limit > 0 && limit < kLongestText)
        control->AddProperty(ShortValue(static_cast<short>(limit)), "MaxLength", CTRLPROP_FRONT);
    return 0;
}

// 27 forces upper case and 28 lower case; other settings add nothing. The case is a window style,
// set through the control's hWnd by code in the form's Load event and not by a control property.
UINT LetterCase(CCtrlDesc* control, VARIANT* value) {
    if (!value) return 0;
    const long setting = HandlerNumber(value);
    if (setting != 27 && setting != 28) return 0;
    CFormDesc* form = control->GetFormDesc();
    CEventDesc* load = form ? form->GetEvent("Load") : nullptr;
    if (!load) return 0;
    // One declaration of the window-style variable per form.
    if (!form->GWLFlagSet()) {
        // The flag lives on the form because all its text boxes share this variable, and a second
        // Dim of the same name in one procedure would not compile in Visual Basic.
        load->AddDeclarations("\tDim lWindowStyle As Long\r\n");
        form->GWLFlagSet(1);
    }
    const std::string name = ControlName(control);
    // Each control's lines read its current style, add one bit with Or and write it back, so the
    // other style bits survive and the shared variable carries nothing over from the previous
    // control.
    AddCode(load,
            "\tlWindowStyle = GetWindowLong(" + name + ".hWnd, GWL_STYLE)\r\n" +
                (setting == 27 ? "\tlWindowStyle = lWindowStyle Or ES_UPPERCASE\r\n"
                               : "\tlWindowStyle = lWindowStyle Or ES_LOWERCASE\r\n") +
                "\tlWindowStyle = SetWindowLong(" + name + ".hWnd, GWL_STYLE, lWindowStyle)\r\n",
            0, 1, SUBEVENT_LAST, SUBEVENT_APPEND);
    return 0;
}

// Only an explicit 0 is written; a missing or non-zero setting leaves the control's default
// border.
UINT Border(CCtrlDesc* control, VARIANT* value) {
    if (value && formbuilder::ReadValue(value).present && HandlerNumber(value) == 0)
        control->AddProperty(ShortValue(0), "BorderStyle", CTRLPROP_FRONT);
    return 0;
}

UINT HideSelection(CCtrlDesc* control, VARIANT* value) {
    if (value && formbuilder::ReadValue(value).present && HandlerNumber(value) == 0)
        control->AddProperty(ShortValue(0), "HideSelection", CTRLPROP_FRONT);
    return 0;
}

// Settings count from 23: 23 gives 0 (left), 24 gives 1 (right) and 25 gives 2 (centred). A
// missing setting is written as 0.
UINT Alignment(CCtrlDesc* control, VARIANT* value) {
    const short alignment =
        formbuilder::ReadValue(value).present ? static_cast<short>(HandlerNumber(value) - 23) : 0;
    control->AddProperty(ShortValue(alignment), "Alignment", CTRLPROP_FRONT);
    return 0;
}

} // namespace

// Each row ties a setting's number and name to its handler; the row with -1 and null pointers ends
// the table, so new rows go before it.
const ESDESC CTextBoxCtrl::style_lookup[] = {
    {8, "ESESEL", SelectOnFocus}, {9, "ESEPWD", PasswordChar},   {10, "ESEHBR", HorizontalBar},
    {11, "ESEVBR", VerticalBar},  {14, "ESELIM", MaxLength},     {15, "ESECAS", LetterCase},
    {16, "ESEBRD", Border},       {17, "ESEHID", HideSelection}, {18, "ESEPOS", Alignment},
    {-1, nullptr, nullptr},
};

// Both arguments are checked before any member is set, so a refused call leaves the object as it
// was.
unsigned CTextBoxCtrl::Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer) {
    if (version == 0) return 1;
    if (!form) return 2;
    m_pColumnTable = col_prop_lookup;
    m_pEditStyleTable = style_lookup;
    m_bFocus = 1;
    m_bKind = 1;
    return CCtrlDesc::Init("TextBox", version, form, visualizer);
}

int CTextBoxCtrl::AddControlRef(int* counter) {
    return formbuilder::AddControlArrayLine(this, counter);
}

// Works in order: data properties, required check, edit-mode line, then the translation for a
// coded value. Pieces already added stay in place when a later step returns an error. The handler
// around the whole body turns running out of memory, in the throwing property readers or in
// building the strings, into status 1.
int CTextBoxCtrl::BindControl(CDataCtrl* data, char* field, char*) try {
    CAttribDesc* attribute = ControlAttribute(this);
    const std::string name = ControlName(this);
    const std::string dataName = ControlName(data);
    const std::string fieldName = field ? field : "";
    const std::string entity = formbuilder::EntityName(attribute);
    // A property that cannot be read for want of memory fails the binding (1) instead of reading
    // as absent.
    const PropertyValue physical = formbuilder::PlainPropertyOrThrow(attribute, "PHYSICAL_NAME");

    // A property or line that cannot be added (an event that cannot be had included) is out of
    // memory: 1, instead of a binding with a piece missing.
    if (AddProperty(formbuilder::TextValue(dataName.c_str()), "DataSource", CTRLPROP_FRONT) != 0 ||
        AddProperty(formbuilder::TextValue(fieldName.c_str()), "DataField", CTRLPROP_FRONT) != 0)
        return 1;
    // May be null here; each use below comes after a test of the data control.
    CEventDesc* validate = data ? data->GetEvent("Validate") : nullptr;
    if (attribute && attribute->IsRequired()) {
        if (!physical.isText) return 2;
        if (!data) return 4;
        if (AddCode(validate,
                    formbuilder::RequiredFieldCode(name + ".Text = \"\"", physical.text, entity), 2,
                    1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
            return 1;
    }
    // The index is not needed here; the call is made for its effect on the entity.
    if (CEntityDesc* owner = attribute ? attribute->GetEntityDesc() : nullptr)
        owner->GetNextRegCtrlIndex();
    if (AddCode(GetEvent("KeyPress"), "\t\tkd_SetEditMode " + dataName + "\r\n", 0, 1,
                SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;

    // Only a coded value (ESECOD 1) needs translating; for other fields the binding is complete
    // here.
    if (formbuilder::GroupPropertyOrThrow(attribute, FMTID_CP_EST, "ESECOD").number != 1) return 0;
    if (!physical.isText) return 2;
    const bool checkValue =
        formbuilder::GroupPropertyOrThrow(attribute, FMTID_CP_EST, "ESEVAL").number == 1;
    const PropertyValue listId = formbuilder::PlainPropertyOrThrow(attribute, "VLD_LISTID");
    if (!listId.isText || listId.text.empty()) return 2;
    // Both directions of the translation use this one array name, so the text shown and the code
    // stored come from the same list.
    const std::string list = formbuilder::ValidatedName(listId.text.c_str()) + "_List";

    // On Validate the displayed text is looked up in the list, which yields the stored code in
    // sValue.
    std::string code = "\t\tsBuff = Trim(" + name + ".Text)\r\n" +
                       "\t\tnResult = kd_GetDataValue(sBuff, " + list + "(), sValue)\r\n";
    // The check must come before the translation line: its GoTo leaves before a value missing from
    // the list is registered for saving.
    if (checkValue)
        code += "\t\tIf nResult = False Then\r\n\t\t\tBeep\r\n\t\t\tMsgBox(" +
                formbuilder::VbString("Not a valid value for field " + physical.text +
                                      "; record not saved!") +
                ")\r\n\t\t\tGoTo " + entity + "_BadData\r\n\t\tEnd If\r\n";
    // The box is still bound through DataSource, so without clearing DataChanged the data control
    // would write the display text into the field in place of the code.
    code += "\t\tnDFTransCount = kdmAddDisplayFieldTranslation(" + dataName + ", " +
            formbuilder::VbString(fieldName) +
            ", sValue, DisplayFieldTranslate(), nDFTransCount)\r\n" + "\t\t" + name +
            ".DataChanged = False ' disable auto binding\r\n";
    if (!data) return 4;
    if (AddCode(validate, code, 2, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0) return 1;

    // The opposite direction, from stored code to display text, goes into the entity's
    // _SetToScreen procedure. A null form gives a null procedure, which ends in status 1.
    CFormDesc* form = GetFormDesc();
    CEventDesc* show = form ? form->GetProcedure((entity + "_SetToScreen").c_str()) : nullptr;
    const std::string fieldText = formbuilder::VbString(fieldName);
    // A Null field is turned into an empty text before the lookup.
    if (AddCode(show,
                "\t\tIf IsNull(" + dataName + ".Recordset.Fields(" + fieldText + ")) Then\r\n" +
                    "\t\t\tzTmpField = \"\"\r\n" + "\t\tElse\r\n" +
                    "\t\t\tzTmpField = " + dataName + ".Recordset.Fields(" + fieldText + ")\r\n" +
                    "\t\tEnd If\r\n" + "\t\tnResult = kd_GetDisplayValue(zTmpField, " + list +
                    "(), sValue)\r\n" + "\t\t" + name + ".Text = sValue\r\n",
                0, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

// The recordset field is addressed by the attribute's PHYSICAL_NAME, whereas BindControl uses the
// field name passed to it.
int CTextBoxCtrl::DoEmptyIsNull() {
    CDataCtrl* data = GetDataCtrl();
    if (!data) return 4;
    const PropertyValue physical = PlainProperty(ControlAttribute(this), "PHYSICAL_NAME");
    if (!physical.isText || physical.text.empty()) return 2;
    const std::string name = ControlName(this);
    AddCode(data->GetEvent("Validate"),
            "\t\tIf " + name + ".Text = \"\" Then\r\n\t\t\t" + name + " = kd_NullValue(" +
                ControlName(data) + ".Recordset(" + formbuilder::VbString(physical.text) +
                "))\r\n\t\tEnd If\r\n",
            2, 1, SUBEVENT_LAST, SUBEVENT_APPEND);
    return 0;
}

int CTextVisualizer::Init(CAttribDesc* attribute) {
    return CVisualizer::Init(VISUALIZER_TEXT, attribute);
}

int CTextVisualizer::CreateControls() {
    if (const int status = CAttribVisualizer::CreateControls(); status != 0) return status;
    return MakeAndPlaceControl<CTextBoxCtrl>("tbx", true);
}

int CTextVisualizer::DoBinding() {
    return BindControlOfClass({"TextBox"});
}

// Success of the inherited steps is not taken as proof of a text box: the group is searched for
// one afterwards.
int CText4Visualizer::CreateControls() {
    if (const int status = CTextVisualizer::CreateControls(); status != 0) return status;
    if (!m_pGroup || !m_pGroup->GetItemList()) return 4;
    return formbuilder::FindControlItem(m_pGroup, {"TextBox"}) ? 0 : 5;
}
