// CSYWriteSeams: the object-model library's write seams, armed from the environment in a test
// build only.
#include "syncbridge/write_seams.h"

#ifdef SYNCBRIDGE_WRITE_SEAMS
#include <stdlib.h>

#include "objmodel/qvapi.h"

namespace {
// The variable's count, 0 when it is unset or not a positive number.
long Count(const char* variable) {
    const char* text = getenv(variable);
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long n = strtol(text, &end, 10);
    return end && *end == '\0' && n > 0 ? n : 0;
}
} // namespace

CSYWriteSeams::CSYWriteSeams() {
    const long fail = Count("SYNCBRIDGE_TEST_FAIL_WRITE");
    const long exit = Count("SYNCBRIDGE_TEST_EXIT_WRITE");
    if (fail) QVTestFailAfterWrites(fail);
    if (exit) QVTestExitAfterWrites(exit);
}

CSYWriteSeams::~CSYWriteSeams() {
    QVTestFailAfterWrites(0);
    QVTestExitAfterWrites(0);
}
#else
CSYWriteSeams::CSYWriteSeams() = default;
CSYWriteSeams::~CSYWriteSeams() = default;
#endif
