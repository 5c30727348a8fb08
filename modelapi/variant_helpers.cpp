// Variant type codes, VARIANT conversions and property descriptions (see variant_helpers.h).
#include "modelapi/variant_helpers.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "modelapi/property.h"

namespace {

// Copies the text with its terminator into a new array; null when memory runs out, so callers must
// allow for that.
char* NewText(const std::string& text) {
    char* out = new (std::nothrow) char[text.size() + 1];
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// The position in each table is the type code less the table's first code: 0 here, 16 for the
// middle table and 64 for the high one. An entry inserted or dropped shifts every name after it.
const char* const kOleNamesLow[] = {"VT_EMPTY", "VT_NULL", "VT_I2",      "VT_I4",     "VT_R4",
                                    "VT_R8",    "VT_CY",   "VT_DATE",    "VT_BSTR",   "VT_DISPATCH",
                                    "VT_ERROR", "VT_BOOL", "VT_VARIANT", "VT_UNKNOWN"};
const char* const kOleNamesMid[] = {"VT_I1",     "VT_UI1",         "VT_UI2",   "VT_UI4",
                                    "VT_I8",     "VT_UI8",         "VT_INT",   "VT_UINT",
                                    "VT_VOID",   "VT_HRESULT",     "VT_PTR",   "VT_SAFEARRAY",
                                    "VT_CARRAY", "VT_USERDEFINED", "VT_LPSTR", "VT_LPWSTR"};
const char* const kOleNamesHigh[] = {
    "VT_FILETIME",      "VT_BLOB",        "VT_STREAM", "VT_STORAGE", "VT_STREAMED_OBJECT",
    "VT_STORED_OBJECT", "VT_BLOB_OBJECT", "VT_CF",     "VT_CLSID"};

// One entry longer than the OLE table for the same range: code 14 has a display name but no OLE
// name.
const char* const kDisplayLow[] = {"Void",   "Null",     "Integer", "Long",      "Single",
                                   "Double", "Currency", "Date",    "String",    "Object",
                                   "SCODE",  "Boolean",  "Variant", "pIUnknown", "Unicode"};
const char* const kDisplayMid[] = {
    "BYTE", "char",    "USHORT", "ULONG",     "int64",  "uint64",      "int",   "UINT",
    "VOID", "HRESULT", "PTR",    "SAFEARRAY", "CARRAY", "USERDEFINED", "LPSTR", "LPWSTR"};
const char* const kDisplayHigh[] = {
    "FILETIME",      "BLOB",        "STREAM", "STORAGE", "STREAMED_OBJECT",
    "STORED_OBJECT", "BLOB_OBJECT", "CF",     "CLSID"};

} // namespace

int VariantTypeSize(DWORD type) {
    switch (type) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_UI2:
    case VT_INT:
    case VT_UINT:
        return 2;
    case VT_I4:
    case VT_R4:
    case VT_DISPATCH:
    case VT_UI4:
    case HN_VT_VOID:
    case HN_VT_HRESULT:
    case HN_VT_PTR:
        return 4;
    case VT_R8:
    case VT_I8:
    case VT_UI8:
        return 8;
    case HN_VT_CLSID:
        return 16;
    default:
        // Zero does not tell a variable-length type from an unknown code.
        return 0;
    }
}

VARIANT* PropertyToVariant(CHNProperty* property) {
    if (!property) return nullptr;
    const BYTE* stored = static_cast<const BYTE*>(property->GetRawValue());
    const DWORD type = property->GetType();
    if (!stored && type != VT_EMPTY) return nullptr;
    // Zeroed, so the bytes of the value that a case below does not write are 0.
    VARIANT* v = new (std::nothrow) VARIANT{};
    if (!v) return nullptr;
    v->vt = static_cast<VARTYPE>(type);
    switch (type) {
    case VT_I2:
        std::memcpy(&v->iVal, stored, 2);
        return v;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
        // The three types share the same four bytes of the union, so copying the bits serves the
        // float too. memcpy also asks no alignment of the stored bytes.
        std::memcpy(&v->lVal, stored, 4);
        return v;
    case VT_BSTR:
        // The property's own 8-bit text, not an OLE string.
        v->byref = const_cast<BYTE*>(stored);
        return v;
    case HN_VT_BLOB:
        // Only the address is carried, not the length, and it points into the property's storage.
        v->byref = const_cast<BYTE*>(stored);
        return v;
    case VT_BOOL: {
        SHORT value;
        std::memcpy(&value, stored, 2);
        // Any nonzero value becomes -1, the OLE form of true, so a stored 1 and a stored -1
        // compare equal in VariantEquals.
        v->boolVal = value ? -1 : 0;
        return v;
    }
    case VT_UI1:
        // Written as 16 bits because VariantToText and VariantEquals read 16 bits for this type.
        v->uiVal = stored[0];
        return v;
    // Types without a case, VT_EMPTY and VT_R8 among them, give up the new VARIANT and yield null.
    default:
        delete v;
        return nullptr;
    }
}

// Each path returns a fresh copy, even for fixed words, so the caller can release the result the
// same way whatever the type. Null comes back only when allocation fails.
char* VariantToText(const VARIANT* value) {
    if (!value) return NewText("");
    char buffer[64];
    switch (value->vt) {
    case VT_EMPTY:
        return NewText("VT_EMPTY");
    case VT_I2:
        std::snprintf(buffer, sizeof buffer, "%d", value->iVal);
        return NewText(buffer);
    case VT_I4:
        std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(value->lVal));
        return NewText(buffer);
    case VT_R4:
        // Prints no decimals: 2.75 becomes "3", and TextToVariant would read back 3.
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value->fltVal));
        return NewText(buffer);
    case VT_BSTR: {
        const char* text = static_cast<const char*>(value->byref);
        return NewText(text ? text : "");
    }
    case VT_DISPATCH:
        return NewText("Property Set");
    case VT_BOOL:
        return NewText(value->boolVal ? "TRUE" : "FALSE");
    case VT_UI1:
        std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(value->uiVal));
        return NewText(buffer);
    case VT_UI4:
        std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(value->ulVal));
        return NewText(buffer);
    default:
        return NewText("");
    }
}

BOOL TextToVariant(const char* text, VARIANT* out, DWORD type) {
    if (!text || !out || type >= 20) return 0;
    // Set before the text is parsed, so a 0 returned further down leaves the new type beside the
    // old value.
    out->vt = static_cast<VARTYPE>(type);
    switch (type) {
    case VT_I2:
    case VT_UI1:
        // strtol stops at the first character that does not fit and gives 0 when there are no
        // digits: "12abc" is stored as 12 and "abc" as 0, both answered with 1.
        out->iVal = static_cast<SHORT>(std::strtol(text, nullptr, 10));
        return 1;
    case VT_I4:
        out->lVal = static_cast<LONG>(std::strtol(text, nullptr, 10));
        return 1;
    case VT_UI4:
        out->ulVal = static_cast<ULONG>(std::strtoul(text, nullptr, 10));
        return 1;
    case VT_R4:
        out->fltVal = static_cast<FLOAT>(std::strtod(text, nullptr));
        return 1;
    case VT_BSTR:
        // Keeps the caller's pointer without copying, so the text must outlive the VARIANT.
        out->byref = const_cast<char*>(text);
        return 1;
    case VT_BOOL: {
        // Room for 32 characters and a terminator. A longer text is cut, which cannot turn it into
        // one of the four accepted words.
        char upper[33] = {};
        for (int i = 0; i < 32 && text[i]; ++i)
            upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        if (!std::strcmp(upper, "FALSE") || !std::strcmp(upper, "0")) {
            out->boolVal = 0;
            return 1;
        }
        if (!std::strcmp(upper, "TRUE") || !std::strcmp(upper, "1")) {
            out->boolVal = -1;
            return 1;
        }
        // Unlike the numeric types, a word that is not recognised is refused: "true" gives -1, but
        // "yes" fails.
        return 0;
    }
    default:
        return 0;
    }
}

// Types must match before values are looked at, so a VT_I2 of 5 differs from a VT_I4 of 5.
BOOL VariantEquals(const VARIANT* a, const VARIANT* b) {
    if (!a || !b || a->vt != b->vt) return 0;
    switch (a->vt) {
    case VT_I2:
    case VT_BOOL:
    case VT_UI1:
        return a->iVal == b->iVal;
    case VT_I4:
    case VT_UI4:
        // Equality depends only on the bits, so the signed member serves the unsigned type as
        // well.
        return a->lVal == b->lVal;
    case VT_R4:
        return a->fltVal == b->fltVal;
    case VT_BSTR: {
        const char* x = static_cast<const char*>(a->byref);
        const char* y = static_cast<const char*>(b->byref);
        // A null text counts as an empty one.
        return std::strcmp(x ? x : "", y ? y : "") == 0;
    }
    default:
        // Types without a case are unequal even to themselves, VT_EMPTY and blobs included.
        return 0;
    }
}

void VariantTypeToName(DWORD type, char* buffer) {
    // Stays for the gaps between the tables (14, 15 and 32 to 63) and for codes above 72.
    const char* name = "other";
    if (type <= 13)
        name = kOleNamesLow[type];
    else if (type >= 16 && type <= 31)
        name = kOleNamesMid[type - 16];
    else if (type >= 64 && type <= 72)
        name = kOleNamesHigh[type - 64];
    // The longest name, VT_STREAMED_OBJECT, takes 19 bytes with its terminator; a longer one would
    // break the 20-byte promise to callers.
    std::strcpy(buffer, name);
}

const char* VariantTypeDisplayName(DWORD type) {
    // Only the low 16 bits count: 0x10003 is named like 3, "Long", while 0x4003 keeps its flag and
    // is unknown.
    const DWORD code = type & 0xFFFF;
    if (code <= 14) return kDisplayLow[code];
    if (code >= 16 && code <= 31) return kDisplayMid[code - 16];
    if (code >= 64 && code <= 72) return kDisplayHigh[code - 64];
    if (code > 72) return "Unknown variant type";
    return "";
}

BOOL IsSameFormatId(const GUID& a, const GUID& b) {
    // A GUID is 16 bytes without padding, so comparing raw memory is exact.
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

VARIANT* GetPropertyInfo(CHNProperty* property, const char** name, const char** valueText,
                         const char** typeName, short* type, int* editable) {
    // Set before the value is examined, so a property whose value cannot be carried still reports
    // its name.
    if (name) *name = property ? property->GetName() : nullptr;
    VARIANT* v = PropertyToVariant(property);
    // Also catches a null property, so the code below can use it unchecked.
    if (!v) {
        if (valueText) *valueText = "";
        if (typeName) *typeName = "";
        if (type) *type = -1;
        return nullptr;
    }
    if (valueText) *valueText = property->GetValueText();
    if (typeName) *typeName = VariantTypeDisplayName(property->GetType());
    if (type) *type = static_cast<short>(property->GetType());
    if (editable) {
        // Lists the same types that PropertyToVariant carries; one added there is reported as not
        // editable until it is added here.
        switch (property->GetType()) {
        case VT_I2:
        case VT_I4:
        case VT_R4:
        case VT_BSTR:
        case VT_BOOL:
        case VT_UI1:
        case VT_UI4:
        case HN_VT_BLOB:
            *editable = 1;
            break;
        default:
            *editable = 0;
        }
    }
    return v;
}
