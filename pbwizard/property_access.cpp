// Property values as texts and numbers.
#include "pbwizard/property_access.h"

#include <cstdlib>

#include "formbuilder/model_support.h"

namespace pbwizard {

namespace {

// Turns VARIANT property values into text, 16-bit numbers or character codes. The public functions
// deal with null and VT_BSTR first, so WholeNumber sees only the other types; it picks the union
// member by the type tag, and its callers cut the result to 16 bits.
LONG WholeNumber(const VARIANT& value) {
    switch (value.vt) {
    case VT_I2:
        return value.iVal;
    case VT_UI2:
        return value.uiVal;
    case VT_I1:
    case VT_UI1:
        return value.bVal;
    default:
        return value.lVal;
    }
}

} // namespace

const char* TextOf(const VARIANT* value) {
    return formbuilder::VariantText(value);
}

short NumberOf(const VARIANT* value) {
    if (!value) return 0;
    if (value->vt == VT_BSTR) {
        const char* text = TextOf(value);
        return static_cast<short>(text ? std::atoi(text) : 0);
    }
    // The cast restores the sign: 65535 gives -1, 40000 gives -25536 and 65546 gives 10.
    return static_cast<short>(WholeNumber(*value) & 0xFFFF);
}

CString TextOrNumber(const VARIANT* value) {
    CString text;
    if (!value) return text;
    if (value->vt == VT_BSTR) return CString(TextOf(value) ? TextOf(value) : "");
    text.Format("%d", static_cast<int>(NumberOf(value)));
    return text;
}

int CharacterOf(const VARIANT* value) {
    if (!value) return 0;
    if (value->vt == VT_BSTR) {
        const char* text = TextOf(value);
        return text ? static_cast<unsigned char>(text[0]) : 0;
    }
    // Stays unsigned, so 65535 remains 65535 where NumberOf gives -1.
    return static_cast<unsigned short>(WholeNumber(*value) & 0xFFFF);
}

} // namespace pbwizard
