// The small writers that turn one model property into one clause of DataWindow text, the lists
// of valid values, and the border codes. Each writer appends to the text and answers 1 when the
// property exists (and the clause was written), else 0.
#pragma once

#include "formbuilder/attribute.h"
#include "formbuilder/form.h"
#include "platform/mfc/mfc.h"

// " keyword= yes|no". Without the text flag the value is a number and any value but 0 is yes;
// with it the value is a text, yes exactly when its second character is 'Y' or 'y'.
SUITE_EXPORT int WriteYesNoClause(const CAttribute* attribute, const char* keyword,
                                  const GUID& group, const char* property, CString& out,
                                  int isText);
// "<keyword>= <number>" after one blank.
SUITE_EXPORT int WriteNumberClause(const CAttribute* attribute, const char* keyword,
                                   const GUID& group, const char* property, CString& out);
// " keyword= " and the property's text between two quote characters (a single blank for an
// empty text). Between double quotes the text is a DataWindow string and is escaped.
SUITE_EXPORT int WriteQuotedClause(const CAttribute* attribute, const char* keyword,
                                   const GUID& group, const char* property, CString& out,
                                   char quote);
// "keyword= "" and, for every entry of the valid-value list the attribute's property names, in
// the order the modeller gave them, its name, a tab, its value and the separator, then """.
SUITE_EXPORT int WriteValuesClause(const CAttribute* attribute, const char* keyword,
                                   const char* listProperty, CString& out, const CForm* form,
                                   char separator);
// The entries of the valid-value list the attribute's property names; 0 without a list.
SUITE_EXPORT int CountValidValues(const CAttribute* attribute, const char* listProperty,
                                  const CForm* form);
// The valid-value list the attribute's property names; null when there is none.
SUITE_EXPORT CHNPropertySection* FindValidValueList(const CAttribute* attribute,
                                                    const char* listProperty, const CForm* form);
// The border code 0 to 6 of a border name (any letter case); 0 for an unknown name.
SUITE_EXPORT short GetBorderCode(const char* name);
