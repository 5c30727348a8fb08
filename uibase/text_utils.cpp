/*
 * Prepares text for display: line breaks are blanked in place, and substrings are replaced in a
 * new string.
 */
#include <cstring>

#include "uibase/utility.h"

char* HNSubstCharsNotToDraw(char* text) {
    if (!text) return nullptr;
    for (char* p = text; *p; ++p)
        if (*p == '\r' || *p == '\n') *p = ' ';
    return text;
}

CString HNReplaceSubstring(CString text, CString search, CString replacement) {
    const int length = search.GetLength();
    if (length == 0) return text;
    CString result;
    const char* p = text;
    const char* s = search;
    while (*p) {
        if (*p == *s && std::strncmp(p, s, length) == 0) {
            result += replacement;
            // Skipping the whole match rules out overlaps, and the inserted replacement is not
            // searched again.
            p += length;
        } else {
            result += *p++;
        }
    }
    return result;
}
