// How the wizard reads a published property set: the modeller's groups by name and by format id
// (the GROUPDESC table of the model access library), and a property's value as a number (its
// first 32 bits) or as text. Lookups are linear in the 13 groups and in a section's properties.
#pragma once

#include <string>

#include "platform/ole/guid.h"
#include "platform/win/types.h"

class CHNProperty;
class CHNPropertySet;

namespace modelwalk {

// The format id of the named group, or nullptr for a name the table lacks.
SUITE_EXPORT const GUID* GroupFormatId(const char* group);
// The name of the group with that format id, or nullptr.
SUITE_EXPORT const char* GroupName(const GUID& formatId);

// Whether the property's value is text.
SUITE_EXPORT bool IsTextProperty(const CHNProperty* property);
// The first 32 bits of the value (fewer bytes, zero-extended); 0 without a value.
SUITE_EXPORT LONG PropertyNumber(const CHNProperty* property);
// The value's text; empty without a value.
SUITE_EXPORT std::string PropertyText(CHNProperty* property);

// The named property of the named group's section, read into the field when the set has it; the
// field keeps its value otherwise.
SUITE_EXPORT void ReadNumber(const CHNPropertySet* set, const char* group, const char* name,
                             LONG* field);
SUITE_EXPORT void ReadText(const CHNPropertySet* set, const char* group, const char* name,
                           std::string* field);

} // namespace modelwalk
