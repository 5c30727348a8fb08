// Feeds arbitrary bytes to the report module's readers: report files, report blocks and report
// images (see report_reader_check.h for what is checked).
#include <cstddef>
#include <cstdint>

#include "fuzz/report_reader_check.h"

extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckReportReaders(data, size);
    return 0;
}
