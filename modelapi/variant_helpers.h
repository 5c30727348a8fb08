// Free functions of the property-set library over variant type codes and VARIANTs: sizes, names,
// conversion of a property to a VARIANT and of VARIANTs to and from text, comparison, and the
// description of a property for an editor.
//
// The VARIANTs made here carry VT_BSTR values as plain 8-bit texts (not OLE strings) and VT_BLOB
// values as pointers into the property: they belong to the property-set world only and must
// never be handed to the OLE VARIANT functions (VariantClear would free what is not an OLE
// string). The caller deletes them with delete. All calls are constant-time.
#pragma once

#include "platform/ole/unknwn.h"
#include "platform/win/types.h"

class CHNProperty;

// Bytes of a value of the fixed-size type; 0 for the others (VT_EMPTY, VT_NULL, VT_CY, VT_DATE,
// VT_BSTR among them).
SUITE_EXPORT int VariantTypeSize(DWORD type);
// A new VARIANT of the property's value; null for types it does not carry.
SUITE_EXPORT VARIANT* PropertyToVariant(CHNProperty* property);
// A new text (delete[]) of the VARIANT's value.
SUITE_EXPORT char* VariantToText(const VARIANT* value);
// Parses the text into `out` as the given type; 1 when done, else 0.
SUITE_EXPORT BOOL TextToVariant(const char* text, VARIANT* out, DWORD type);
SUITE_EXPORT BOOL VariantEquals(const VARIANT* a, const VARIANT* b);
// Copies the OLE name of the code ("VT_I4") into the buffer, "other" when it has none; the buffer
// holds at least 20 bytes.
SUITE_EXPORT void VariantTypeToName(DWORD type, char* buffer);
// The name shown to users ("Long", "String"); "Unknown variant type" above 72.
SUITE_EXPORT const char* VariantTypeDisplayName(DWORD type);
SUITE_EXPORT BOOL IsSameFormatId(const GUID& a, const GUID& b);
// Describes the property: its name, value text, type name, type and whether an editor may change
// it. Returns PropertyToVariant's VARIANT (the caller deletes it), or null for a property without
// a carried value: the texts are then "" and the type -1, the editable flag untouched.
SUITE_EXPORT VARIANT* GetPropertyInfo(CHNProperty* property, const char** name,
                                      const char** valueText, const char** typeName, short* type,
                                      int* editable);
