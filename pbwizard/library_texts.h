// The library's own texts, looked up in its own string table (its twin holds the same texts), and
// growable formatting of them.
#pragma once

#include "platform/mfc/mfc.h"

namespace pbwizard {

// The text of the string id; empty when the table lacks it.
SUITE_EXPORT CString LibraryText(UINT id);
// The text of the string id used as a printf format with the arguments; the result grows to
// whatever length the arguments need.
SUITE_EXPORT CString FormatLibraryText(UINT id, ...);

} // namespace pbwizard
