// The gauge kind.
#include "formbuilder/gauge_kind.h"

#include <memory>
#include <new>
#include <string>

#include "formbuilder/attrib_desc.h"
#include "formbuilder/data_ctrl.h"
#include "formbuilder/event_desc.h"
#include "formbuilder/form_desc.h"
#include "formbuilder/kind_support.h"
#include "formbuilder/layout_item.h"

using formbuilder::HandlerNumber;
using formbuilder::ShortValue;

namespace {

// Turns edit-style values into properties of a gauge control and writes the Visual Basic code that
// feeds it from a field. The handlers are reached through style_lookup, which Init hands to the
// control descriptor; they return 0 even when they store nothing. A visualizer makes the control
// first and binds it later by searching the group for its class name, so creation and binding must
// agree on that name.
constexpr float kDefaultWidth = 960.0f;
constexpr float kDefaultHeight = 720.0f;
// The top of a signed 16-bit integer, so the cast to short in InRange cannot change an accepted
// number.
constexpr long kLargest = 32767;

// A property set from a value in a range when the attribute has one.
UINT InRange(CCtrlDesc* control, VARIANT* value, const char* property, long lowest, long highest) {
    if (!formbuilder::ReadValue(value).present) return 0;
    const long number = HandlerNumber(value);
    // A number outside the range is dropped, not clamped: with 1 to 32767, the text "250" is
    // stored as 250, while 0 and 40000 add no property.
    if (number >= lowest && number <= highest)
        control->AddProperty(ShortValue(static_cast<short>(number)), property, CTRLPROP_FRONT);
    return 0;
}

UINT InnerBottom(CCtrlDesc* c, VARIANT* v) {
    return InRange(c, v, "InnerBottom", 1, kLargest);
}
UINT InnerLeft(CCtrlDesc* c, VARIANT* v) {
    return InRange(c, v, "InnerLeft", 1, kLargest);
}
UINT InnerRight(CCtrlDesc* c, VARIANT* v) {
    return InRange(c, v, "InnerRight", 1, kLargest);
}
UINT InnerTop(CCtrlDesc* c, VARIANT* v) {
    return InRange(c, v, "InnerTop", 1, kLargest);
}
UINT Max(CCtrlDesc* c, VARIANT* v) {
    return InRange(c, v, "Max", 1, kLargest);
}
UINT Min(CCtrlDesc* c, VARIANT* v) {
    return InRange(c, v, "Min", 1, kLargest);
}
UINT NeedleWidth(CCtrlDesc* c, VARIANT* v) {
    return InRange(c, v, "NeedleWidth", 1, kLargest);
}

UINT Style(CCtrlDesc* control, VARIANT* value) {
    // Presence must be tested because 0 is an accepted style: a missing value also reads as 0 and
    // would otherwise be stored as Style 0.
    if (!formbuilder::ReadValue(value).present) return 0;
    const long style = HandlerNumber(value);
    if (style == 0 || style == 2 || style == 3)
        control->AddProperty(ShortValue(static_cast<short>(style)), "Style", CTRLPROP_FRONT);
    return 0;
}

UINT Picture(CCtrlDesc* control, VARIANT* value) {
    const formbuilder::PropertyValue path = formbuilder::ReadValue(value);
    if (!path.isText || path.text.empty()) return 0;
    CFormDesc* form = control->GetFormDesc();
    // Without a form or a Load event AddCode returns 3; the handler drops that status, and the
    // gauge simply gets no picture line.
    formbuilder::AddCode(form ? form->GetEvent("Load") : nullptr,
                         std::string("\t")
                             .append(formbuilder::ControlName(control))
                             .append(".Picture = LoadPicture(")
                             .append(formbuilder::VbString(path.text))
                             .append(")\r\n"),
                         0, 1, SUBEVENT_LAST, SUBEVENT_APPEND);
    return 0;
}

UINT AutoSize(CCtrlDesc* control, VARIANT* value) {
    // Visual Basic's True is -1, so 1 is stored as -1; any other number, and a missing value, is
    // stored as 0.
    control->AddProperty(ShortValue(HandlerNumber(value) == 1 ? -1 : 0), "AutoSize",
                         CTRLPROP_FRONT);
    return 0;
}

} // namespace

// Each row ties an edit-style property name to its handler; the row with -1 and null pointers
// closes the table.
const ESDESC CGaugeCtrl::style_lookup[] = {
    {30, "ESGINB", InnerBottom}, {31, "ESGINL", InnerLeft}, {32, "ESGINR", InnerRight},
    {33, "ESGINT", InnerTop},    {34, "ESGMAX", Max},       {35, "ESGMIN", Min},
    {36, "ESGNDL", NeedleWidth}, {37, "ESGSTY", Style},     {38, "ESGPIC", Picture},
    {38, "ESGAUS", AutoSize},    {-1, nullptr, nullptr},
};

unsigned CGaugeCtrl::Init(unsigned short version, CFormDesc* form, CVisualizer* visualizer) {
    // Both refusals come before any member is set, so a refused call leaves the descriptor as it
    // was.
    if (version == 0) return 4;
    if (!form) return 5;
    m_pColumnTable = col_prop_lookup;
    m_pEditStyleTable = style_lookup;
    m_bKind = 1;
    m_bFocus = 1;
    return CCtrlDesc::Init("Gauge", version, form, visualizer);
}

int CGaugeCtrl::DoWidthHeight() {
    formbuilder::SizeFromEditStyle(this, kDefaultWidth, kDefaultHeight);
    return 0;
}

// Building the code text can itself run out of memory; the handler around the whole body turns
// that exception into status 1.
int CGaugeCtrl::BindControl(CDataCtrl* data, char* field, char*) try {
    if (!data) return 4;
    const std::string name = formbuilder::ControlName(this);
    const std::string source =
        formbuilder::ControlName(data) + ".Recordset.Fields(" + formbuilder::VbString(field) + ")";
    // Lines that cannot be added (or a Reposition event that cannot be had) are out of memory.
    if (formbuilder::AddCode(data->GetEvent("Reposition"),
                             "\t\tIf IsNull(" + source + ") Then\r\n" + "\t\t\t" + name +
                                 ".Value = kd_NullValue(" + source + ")\r\n" + "\t\tElse\r\n" +
                                 "\t\t\t" + name + ".Value = " + source + "\r\n" + "\t\tEnd If\r\n",
                             2, 1, SUBEVENT_LAST, SUBEVENT_APPEND) != 0)
        return 1;
    return 0;
} catch (const std::bad_alloc&) {
    return 1;
}

int CGaugeVisualizer::Init(CAttribDesc* attribute) {
    return CVisualizer::Init(VISUALIZER_GAUGE, attribute);
}

int CGaugeVisualizer::CreateControls() {
    if (const int status = CAttribVisualizer::CreateControls(); status != 0) return status;
    return MakeAndPlaceControl<CGaugeCtrl>("gau", true);
}

int CGaugeVisualizer::DoBinding() {
    return BindControlOfClass({"Gauge"});
}

int CGauge4Visualizer::CreateControls() {
    // The base step must run first: it makes the control under the class "Gauge", the name
    // searched for below. Once renamed, the control no longer matches "Gauge", which is why
    // DoBinding is overridden too.
    if (const int status = CGaugeVisualizer::CreateControls(); status != 0) return status;
    // FindControlItem gives null for a missing list as well; testing here keeps 4 apart from 5.
    if (!m_pGroup || !m_pGroup->GetItemList()) return 4;
    CCtrlPosItem* item = formbuilder::FindControlItem(m_pGroup, {"Gauge"});
    if (!item) return 5;
    return static_cast<int>(item->GetCtrl()->SetClassName("GaugeLib.Gauge"));
}

int CGauge4Visualizer::DoBinding() {
    return BindControlOfClass({"GaugeLib.Gauge"});
}
