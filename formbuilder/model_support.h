// Helpers shared by the model classes: named properties of a section as VARIANTs, owned texts,
// and the one message box through which a model reader reports its failure.
#pragma once

#include <string>

#include "modelapi/property_set.h"
#include "platform/ole/oleauto.h"

namespace formbuilder {

// The property slot of a VARIANT: for a text (VT_BSTR, an 8-bit text in the pointer field) the
// text pointer, for the other types their first 32-bit value word.
SUITE_EXPORT LONG_PTR VariantSlot(const VARIANT& value);

// Replaces the named property of the section with a new one of the given id, the VARIANT's value
// and type, added at the head of the section: true when made (the id is then used up).
SUITE_EXPORT bool PutNamedProperty(CHNPropertySet* set, const FMTID& section, DWORD id,
                                   const VARIANT& value, const char* name);

// Sets the named property of the control section to the VARIANT's value, or, when the section has
// none of that name, adds one with the next id (`nextId` then moves on) at `position` (0 the
// head, 1 the tail): 0 when done, 1 without a set or name, or when memory fails.
SUITE_EXPORT int SetOrAddControlProperty(CHNPropertySet* set, DWORD* nextId, const VARIANT& value,
                                         const char* name, int position);

// A new VARIANT of the named property of the section (the caller deletes it); null when absent.
SUITE_EXPORT VARIANT* GetNamedProperty(const CHNPropertySet* set, const FMTID& section,
                                       const char* name);

// The text of a text VARIANT (null for another type or no text).
SUITE_EXPORT const char* VariantText(const VARIANT* value);

// A copy of the text (delete[]); null for a null text or when memory fails.
SUITE_EXPORT char* CopyText(const char* text);

// Replaces the owned text in `target` with a copy of `text`: 0 when done, else the caller's status
// for a null text or for memory that failed (the old text then stays).
SUITE_EXPORT int ReplaceText(char*& target, const char* text, int noText, int noMemory);

// Shows the model reader's failure: the text of the string id, captioned "Kadmo Form Wizard
// Error", without owner, OK button.
SUITE_EXPORT void ReportReadFailure(UINT textId);

} // namespace formbuilder

namespace formbuilder {

// The 33 characters that may not stay in a generated Visual Basic name, and that make a physical
// name need quoting in SQL.
extern SUITE_EXPORT const char kForbiddenChars[];

// The name as a query names it: unchanged when it holds no forbidden character, else in square
// brackets (a "]" inside doubled).
SUITE_EXPORT std::string QuoteSqlName(const char* name);

} // namespace formbuilder
