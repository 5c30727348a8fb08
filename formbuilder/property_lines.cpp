// The property lines of form text.
#include "formbuilder/property_lines.h"

#include <memory>
#include <new>

#include "modelapi/property.h"
#include "modelapi/variant_helpers.h"

namespace formbuilder {

namespace {

constexpr int kNameColumn = 20;

// Whether the property-set library gives a stored value of the type a VARIANT and a text, so that
// a missing one means that memory ran out; other types are written as an empty text.
bool CarriesText(CHNProperty& property) {
    if (!property.GetRawValue() && property.GetType() != VT_EMPTY) return false;
    switch (property.GetType()) {
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_BSTR:
    case HN_VT_BLOB:
    case VT_BOOL:
    case VT_UI1:
        return true;
    default:
        return false;
    }
}

} // namespace

void AppendTabs(CString& text, int count) {
    for (int i = 0; i < count; ++i)
        text += '\t';
}

void AppendQuoted(CString& text, const char* value) {
    text += '"';
    for (const char* c = value; c && *c; ++c) {
        text += *c;
        if (*c == '"') text += '"';
    }
    text += '"';
}

void AppendPropertyLines(CString& text, CHNPropertySet* set, const FMTID& sectionId, int indent) {
    CHNPropertySection* section = set ? set->GetSection(sectionId) : nullptr;
    if (!section) return;
    const DWORD count = section->GetPropertyCount();
    for (DWORD id = 3; id < 3 + count; ++id) {
        CHNProperty* property = section->GetProperty(id);
        if (!property) continue;
        AppendTabs(text, indent);
        const CString name = property->GetName() ? property->GetName() : "";
        text += name;
        for (int pad = name.GetLength(); pad < kNameColumn; ++pad)
            text += ' ';
        text += "=    ";
        std::unique_ptr<VARIANT> value{PropertyToVariant(property)};
        const char* valueText = value ? property->GetValueText() : nullptr;
        if (!valueText && CarriesText(*property)) throw std::bad_alloc();
        if (property->GetType() == VT_BSTR)
            AppendQuoted(text, valueText);
        else
            text += valueText ? valueText : "";
        text += "\r\n";
    }
}

} // namespace formbuilder
