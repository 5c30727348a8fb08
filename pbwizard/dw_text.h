// Model texts inside the strings of DataWindow source. A DataWindow string is enclosed in double
// quotes and takes the tilde as its escape character, so a double quote of the text is written
// ~" and a tilde ~~; a name that sits in a string nested inside another (the table and column
// names of the retrieve statement, between ~" and ~") is escaped once for each level.
#pragma once

#include "platform/mfc/mfc.h"

namespace pbwizard {

// The text as it stands inside a DataWindow string ("" for null).
SUITE_EXPORT CString DwString(const char* text);
// The text as it stands inside a string nested one level deep in another.
SUITE_EXPORT CString DwNestedString(const char* text);

} // namespace pbwizard
