// The attribute's display properties as control properties: the column-property table shared by
// the control kinds, the colour handlers and HandleProperties, which applies them all.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "formbuilder/attribute.h"
#include "formbuilder/color_names.h"
#include "formbuilder/ctrl_desc.h"
#include "formbuilder/format_ids.h"
#include "formbuilder/model_support.h"
#include "formbuilder/visualizer.h"

namespace {

VARIANT ShortValue(short v) {
    VARIANT value{};
    value.vt = VT_I2;
    value.iVal = v;
    return value;
}

VARIANT LongValue(LONG v) {
    VARIANT value{};
    value.vt = VT_I4;
    value.lVal = v;
    return value;
}

VARIANT SingleValue(float v) {
    VARIANT value{};
    value.vt = VT_R4;
    value.fltVal = v;
    return value;
}

constexpr short kFalse = 0;
constexpr short kTrue = -1;

// Whether the value is a number. Model properties come as texts or as 32-bit numbers.
bool IsNumber(const VARIANT* value) {
    return value && (value->vt == VT_I2 || value->vt == VT_I4 || value->vt == VT_UI1 ||
                     value->vt == VT_UI2 || value->vt == VT_UI4 || value->vt == VT_INT ||
                     value->vt == VT_UINT);
}

LONG NumberOf(const VARIANT& value) {
    switch (value.vt) {
    case VT_I2:
        return value.iVal;
    case VT_UI1:
        return value.bVal;
    case VT_UI2:
        return value.uiVal;
    default:
        return value.lVal;
    }
}

// The character a flag property holds: its character code as a number, or a text of that one
// character; -1 for anything else.
int FlagCharacter(const VARIANT* value) {
    if (IsNumber(value)) return static_cast<int>(NumberOf(*value));
    const char* text = formbuilder::VariantText(value);
    if (text && text[0] && !text[1]) return static_cast<unsigned char>(text[0]);
    return -1;
}

// Whether the value is there with something in it: a number, or a text.
bool Present(const VARIANT* value) {
    return IsNumber(value) || formbuilder::VariantText(value) != nullptr;
}

UINT Nothing(CCtrlDesc*, VARIANT*) {
    return 0;
}

UINT Visibility(CCtrlDesc* control, VARIANT* value) {
    if (FlagCharacter(value) == 'N')
        control->AddProperty(ShortValue(kFalse), "Visible", CTRLPROP_FRONT);
    return 0;
}

UINT HelpContext(CCtrlDesc* control, VARIANT* value) {
    if (Present(value)) control->AddProperty(*value, "HelpContextID", CTRLPROP_FRONT);
    return 0;
}

UINT Tag(CCtrlDesc* control, VARIANT* value) {
    if (Present(value)) control->AddProperty(*value, "Tag", CTRLPROP_FRONT);
    return 0;
}

UINT ReadOnly(CCtrlDesc* control, VARIANT* value) {
    const int flag = FlagCharacter(value);
    if (flag == 'Y' || flag == 'y') {
        control->AddProperty(ShortValue(kFalse), "Enabled", CTRLPROP_FRONT);
        control->IsFocusCtrl(0);
    }
    return 0;
}

UINT FontEffect(CCtrlDesc* control, VARIANT* value) {
    const char* text = formbuilder::VariantText(value);
    if (!text) return 0;
    const bool bold = std::strcmp(text, "Bold") == 0 || std::strcmp(text, "Bold Italic") == 0;
    const bool italic = std::strcmp(text, "Italic") == 0 || std::strcmp(text, "Bold Italic") == 0;
    if (bold) control->AddProperty(ShortValue(kTrue), "FontBold", CTRLPROP_FRONT);
    if (italic) control->AddProperty(ShortValue(kTrue), "FontItalic", CTRLPROP_FRONT);
    return 0;
}

UINT FontName(CCtrlDesc* control, VARIANT* value) {
    if (Present(value)) control->AddProperty(*value, "FontName", CTRLPROP_FRONT);
    return 0;
}

UINT FontSize(CCtrlDesc* control, VARIANT* value) {
    if (!Present(value)) return 0;
    const char* text = formbuilder::VariantText(value);
    const float size = text ? static_cast<float>(std::strtod(text, nullptr))
                            : static_cast<float>(NumberOf(*value));
    control->AddProperty(SingleValue(size), "FontSize", CTRLPROP_FRONT);
    return 0;
}

// A colour property from a colour name: that colour for a known name, nothing for an unknown
// one, the default without a value.
void NamedColour(CCtrlDesc* control, VARIANT* value, const char* property, const char* fallback) {
    const char* name = Present(value) ? formbuilder::VariantText(value) : fallback;
    if (!name) return;
    const DWORD rgb = ColorNameToRGB(name);
    if (rgb == 0xFFFFFFFFu) return;
    control->AddProperty(LongValue(static_cast<LONG>(rgb)), property, CTRLPROP_FRONT);
}

UINT BackColour(CCtrlDesc* control, VARIANT* value) {
    NamedColour(control, value, "BackColor", "Silver");
    return 0;
}

UINT TextColour(CCtrlDesc* control, VARIANT* value) {
    NamedColour(control, value, "ForeColor", "Black");
    return 0;
}

// Calls each handler of the table, up to its first negative id, with the attribute's property of
// the entry's name in the group.
void ApplyTable(CCtrlDesc* control, const COLPROPDESC* table, const CAttribute* attribute,
                const FMTID& group) {
    if (!table) return;
    for (const COLPROPDESC* entry = table; entry->id >= 0; ++entry) {
        std::unique_ptr<VARIANT> value{
            attribute && entry->name ? attribute->GetKdmProperty(group, entry->name) : nullptr};
        if (entry->handler) entry->handler(control, value.get());
    }
}

} // namespace

const COLPROPDESC CCtrlDesc::col_prop_lookup[] = {
    {25, "CD_VSB", Visibility}, {26, "CD_PMP", Nothing},  {27, "CD_HLP", HelpContext},
    {28, "CD_TAG", Tag},        {12, "CD_PBM", Nothing},  {19, "CD_RO", ReadOnly},
    {15, "CD_FEH", FontEffect}, {16, "CD_FNM", FontName}, {17, "CD_FSZ", FontSize},
    {-1, nullptr, nullptr},
};

int CCtrlDesc::HandleProperties() {
    DoWidthHeight();
    const auto* attribute = m_pVisualizer && m_pVisualizer->GetTypeCode() != VISUALIZER_GRID
                                ? static_cast<const CAttribute*>(m_pVisualizer->GetKdmObj())
                                : nullptr;
    if (attribute) {
        std::unique_ptr<VARIANT> pointer{attribute->GetKdmProperty(FMTID_CP_EST, "ES_PTR")};
        if (pointer) AddProperty(*pointer, "MousePointer", CTRLPROP_FRONT);
    }
    ApplyTable(this, m_pColumnTable, attribute, FMTID_COL_PROP);
    ApplyTable(this, m_pEditStyleTable, attribute, FMTID_CP_EST);
    // The mask is read after the handlers, which may have changed it.
    if (m_nColorsMask & 1) {
        std::unique_ptr<VARIANT> back{
            attribute ? attribute->GetKdmProperty(FMTID_COL_PROP, "CD_BKC") : nullptr};
        BackColour(this, back.get());
    }
    if (m_nColorsMask & 2) {
        std::unique_ptr<VARIANT> text{
            attribute ? attribute->GetKdmProperty(FMTID_COL_PROP, "CD_TXC") : nullptr};
        TextColour(this, text.get());
    }
    return 0;
}
