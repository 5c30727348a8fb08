// The property lines of form text.
#include "formbuilder/property_lines.h"

#include <memory>

#include "modelapi/variant_helpers.h"

namespace formbuilder {

namespace {

constexpr int kNameColumn = 20;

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
        if (property->GetType() == VT_BSTR)
            AppendQuoted(text, valueText);
        else
            text += valueText ? valueText : "";
        text += "\r\n";
    }
}

} // namespace formbuilder
