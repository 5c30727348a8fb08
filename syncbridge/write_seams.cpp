// CSYWriteSeams and SYTestPause: the object-model library's write seams, the busy wait and the
// pauses, armed from the environment in a test build only.
#include "syncbridge/write_seams.h"

#ifdef SYNCBRIDGE_WRITE_SEAMS
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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
    const long busy = Count("SYNCBRIDGE_TEST_BUSY_WAIT");
    if (fail) QVTestFailAfterWrites(fail);
    if (exit) QVTestExitAfterWrites(exit);
    // For the rest of the run, the closing of the models included.
    if (busy) QVSetBusyWait(static_cast<int>(busy));
}

CSYWriteSeams::~CSYWriteSeams() {
    QVTestFailAfterWrites(0);
    QVTestExitAfterWrites(0);
}

void SYArmBusyWaitSeam() {
    if (const long busy = Count("SYNCBRIDGE_TEST_BUSY_WAIT")) QVSetBusyWait(static_cast<int>(busy));
}

void SYTestPause(const char* step) {
    const char* value = getenv("SYNCBRIDGE_TEST_PAUSE");
    if (!value || !step) return;
    const std::string pause = value;
    const size_t colon = pause.find(':');
    if (colon == std::string::npos || pause.compare(0, colon, step) != 0) return;
    const std::string file = pause.substr(colon + 1);
    printf("desk: paused at %s\n", step);
    fflush(stdout);
    // The test that set the pause makes the file; one that went away leaves the run waiting no
    // longer than a test may last.
    struct stat st;
    for (int waited = 0; stat(file.c_str(), &st) != 0 && waited < 600 * 100; ++waited)
        usleep(10000);
}
#else
CSYWriteSeams::CSYWriteSeams() = default;
CSYWriteSeams::~CSYWriteSeams() = default;
void SYArmBusyWaitSeam() {}
void SYTestPause(const char*) {}
#endif
