// Looks the library's texts up in its own string table.
#include "pbwizard/library_texts.h"

#include <cstdarg>

#include "platform/win/module.h"
#include "platform/win/resource.h"

namespace pbwizard {

CString LibraryText(UINT id) {
    char buffer[1024];
    const int length = LoadStringA(platform::ThisModule(), id, buffer, sizeof buffer);
    return length > 0 ? CString(buffer, length) : CString();
}

CString FormatLibraryText(UINT id, ...) {
    const CString format = LibraryText(id);
    CString text;
    va_list arguments;
    va_start(arguments, id);
    text.FormatV(format, arguments);
    va_end(arguments);
    return text;
}

} // namespace pbwizard
