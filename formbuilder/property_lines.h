// The property lines of Visual Basic form text: the name padded to 20 characters, "=    ", the
// value text, texts as string literals (an embedded double quote doubled), CRLF.
#pragma once

#include "modelapi/property_set.h"
#include "platform/mfc/mfc.h"

namespace formbuilder {

// Appends a text as a Visual Basic string literal.
SUITE_EXPORT void AppendQuoted(CString& text, const char* value);
// Appends one line per property of the section, in id order from 3 (the order the names were
// first added), at the indent. Throws std::bad_alloc when memory runs out, so that no line is
// written without its value.
SUITE_EXPORT void AppendPropertyLines(CString& text, CHNPropertySet* set, const FMTID& section,
                                      int indent);
SUITE_EXPORT void AppendTabs(CString& text, int count);

} // namespace formbuilder
