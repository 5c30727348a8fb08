// ASSERT and TRACE output.
#include "platform/mfc/diag.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Failed assertions are written to standard error regardless of this flag; trace text is written
// only while AfxEnableTrace has set it, and it starts off.
BOOL traceEnabled = FALSE;
}

BOOL AfxAssertFailedLine(LPCSTR fileName, int line) {
    std::fprintf(stderr, "Assertion failed: %s(%d)\n", fileName ? fileName : "?", line);
    return FALSE;
}

void AfxTrace(LPCSTR format, ...) {
    if (!traceEnabled || !format) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

BOOL AfxEnableTrace(BOOL enable) {
    const BOOL previous = traceEnabled;
    traceEnabled = enable;
    return previous;
}
