// Reading the model descriptors' properties as the wizard uses them: every lookup returns a new
// VARIANT record that the caller frees (the text it points to stays the descriptor's), a numeric
// value counts as the signed 16-bit low part of the stored number and a text value as its text.
#pragma once

#include <memory>

#include "formbuilder/attribute.h"
#include "formbuilder/entity.h"
#include "platform/mfc/mfc.h"
#include "platform/ole/oleauto.h"

namespace pbwizard {

using VariantPtr = std::unique_ptr<VARIANT>;

inline VariantPtr GroupProperty(const CAttribute* attribute, const GUID& group, const char* name) {
    return VariantPtr(attribute ? attribute->GetKdmProperty(group, name) : nullptr);
}
inline VariantPtr OwnProperty(const CAttribute* attribute, const char* name) {
    return VariantPtr(attribute ? attribute->GetProperty(name) : nullptr);
}
inline VariantPtr EntityProperty(const CEntity* entity, const char* name) {
    return VariantPtr(entity ? entity->GetProperty(name) : nullptr);
}

// The text of a text value; null for a number or no value.
const char* TextOf(const VARIANT* value);
// The value as a 16-bit number: a number's low 16 bits, a text read as a decimal number, 0 for
// no value.
short NumberOf(const VARIANT* value);
// The value as text: a text as it stands, a number in decimal, "" for no value.
CString TextOrNumber(const VARIANT* value);
// The value as one character code: a number's low 16 bits, a text's first character.
int CharacterOf(const VARIANT* value);

} // namespace pbwizard
