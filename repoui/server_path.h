// Names and paths: whether a name may become a database identifier, whether a text is a
// repository (server) path, and the parts of a server path.
//
// A server path names a library, a model and optionally subject areas, in the form the diagram
// chooser writes:
//   library .. model [.. subject area] ^ repository ^ library id ^ model id ^ [area id ^ ...]
// e.g. "Sales..Orders..Billing^Main^12^34^56^". A directory part in front, up to the last '\'
// before the first '^', is not part of it; a '/' belongs to the names.
#pragma once

#include <stdint.h>

#include "platform/mfc/mfc.h"

// 1 when the text is a valid identifier, else 0: a letter or digit first, then letters, digits,
// '$' and '_', of any length (letters and digits are those of the "C" locale).
SUITE_EXPORT int IsValidIdentifier(const char* text);
// 1 when the text contains "..", else 0.
SUITE_EXPORT int IsServerPath(const char* text);
// 0 when the text is no server path, and nothing is written; else 1 with every output set (a
// part that is missing empty or 0, the array pointer null without subject-area ids). A found list
// of subject-area ids is a new array that the caller frees with delete[].
SUITE_EXPORT int ParseServerPath(const char* text, CString& display, CString& repository,
                                 CString& library, CString& diagram, CString& subjectArea,
                                 unsigned long& libraryId, unsigned long& diagramId,
                                 unsigned long*& subjectAreaIds, int& subjectAreaCount);
