// Names and paths: whether a name may become a database identifier, whether a text is a
// repository (server) path, and the parts of a server path.
//
// A server path names a library, a model and optionally subject areas, in the form the diagram
// chooser writes:
//   library .. model [.. subject area] ^ repository ^ library id ^ model id ^ [area id ^ ...]
// e.g. "Sales..Orders..Billing^Main^12^34^56^". A directory part in front (up to the last '\' or
// '/' before the first '^') is not part of it.
#pragma once

#include <stdint.h>

#include "platform/mfc/mfc.h"

// The longest name IsValidIdentifier accepts: the shortest identifier limit among the database
// systems the repository's server types are written for.
#define QV_IDENTIFIER_MAX 30

// 1 when the text is a valid identifier: 1 to QV_IDENTIFIER_MAX characters, a letter (A-Z, a-z)
// first, then letters, digits, '$' and '_'; else 0.
SUITE_EXPORT int IsValidIdentifier(const char* text);
// 1 when the text contains "..", else 0.
SUITE_EXPORT int IsServerPath(const char* text);
// 0 when the text is no server path, else 1 with the parts filled. Every output is set first
// (texts empty, ids and count 0, the array pointer null); a found list of subject-area ids is a
// new array that the caller frees with delete[].
SUITE_EXPORT int ParseServerPath(const char* text, CString& display, CString& repository,
                                 CString& library, CString& diagram, CString& subjectArea,
                                 unsigned long& libraryId, unsigned long& diagramId,
                                 unsigned long*& subjectAreaIds, int& subjectAreaCount);
